// Printing the report shown in the viewer, and choosing the printer. The
// program has one current printer for its whole run: a confirmed print or
// page set-up dialog changes it, and every later one starts from it.
#pragma once

#include "report/ReportUi.h"

#include <QSizeF>
#include <QString>

class QLocale;
class QPageSize;
class QPrinter;
class QWidget;

namespace lnw::shell {
struct Session;
}

namespace lnw::report {

class ReportPageView;

// The program's current printer, kept by the session (made on first use,
// upright, on the default paper).
ReportPrinter& CurrentPrinter(lnw::shell::Session& session);
// The paper of a locale: US Letter in the territories that use it (the
// United States, Canada, Mexico and others of the Americas, the
// Philippines), A4 elsewhere.
QPageSize LocalePaper(const QLocale& locale);
// The paper of the default printer, or of the locale when there is no
// default printer (or it names no paper). The report's preview, its printout
// and its Rich Text all use the current printer's paper, which starts so.
QPageSize DefaultPaper(const QLocale& locale);
// A printer's paper in inches, turned as the printer's orientation has it.
QSizeF PaperInches(const QPrinter& printer);

// The print dialog (or, with printSetup, the print set-up dialog) on the
// current printer. The page range is first brought inside minPage..maxPage;
// a confirmed print dialog gives back the range chosen. A printer that cannot
// print shows the common-dialog error box; any other error shows the
// function's own error box. True when the user confirmed the dialog; the
// printer chosen, with its settings, is then the current printer.
bool CD_ShowPrinter(lnw::shell::Session& session, QWidget* owner, bool printSetup, int& fromPage,
                    int& toPage, int minPage, int maxPage, bool collate);

// The print dialog for the pages of the shown document (all pages, collated,
// the current printer's copies); when confirmed, the chosen range is printed
// with the chosen copies and collation. A failed print raises an error.
void ShowPrintOptionsWindowAndPrint(lnw::shell::Session& session, QWidget* owner,
                                    ReportPageView* handle);
// The print set-up dialog on the current printer (printer, paper,
// orientation); when confirmed and `handle` is not null the control is given
// the printer and lays its pages out on the printer's paper.
void ShowPrintSetupWindow(lnw::shell::Session& session, QWidget* owner, ReportPageView* handle);
// Hands the current printer and its paper to the control; raises 0x80040000
// "Error setting printer selection." when the printer cannot be used. The wait cursor shows
// while it runs and is restored on every path.
void SetPrintOptions_TER(lnw::shell::Session& session, ReportPageView* handle);

// Brings a page range inside minPage..maxPage: a to page above the max
// becomes the max and a from page below the min the min; a from page beyond
// the document (or the to page) comes back to the to page.
void ClampPageRange(int& fromPage, int& toPage, int minPage, int maxPage);

// The print dialog's error code of a printer it handed back: 0 when the
// printer can print, "no printers" when the desktop has none, "no default
// printer" otherwise.
int PrinterErrorCode(const QPrinter& printer);
// The description of a print-dialog error code ("Unknown Error" for one not
// known).
QString CommDlgErrorDescription(int code);
// True when code is an error (not 0); with showMessage, the error box names
// the dialog function, the number and the description.
bool ReportCommDlgError(const ReportUi& ui, int code, bool showMessage,
                        const QString& functionName);

} // namespace lnw::report
