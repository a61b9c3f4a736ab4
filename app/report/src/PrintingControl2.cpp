/*
 * Shows the print and print set-up dialogs on the session's shared printer, lays the report's
 * pages out on that printer's paper and sends the chosen pages to it.
 * ShowPrintOptionsWindowAndPrint runs CD_ShowPrinter, then SetPrintOptions_TER to re-lay the pages
 * on the chosen paper, then clamps the range again and prints; ShowPrintSetupWindow runs only the
 * dialog and, when it is confirmed, the re-layout. CurrentPrinter makes the session's printer on
 * first use, so each dialog afterwards starts from the settings the last confirmed one left.
 * Errors in the dialog step are shown in a box there and become a false return; errors in the
 * other steps are rethrown with this module's and the method's names added to their source.
 */
#include "report/PrintingControl2.h"

#include "report/ReportPageView.h"
#include "report/ReportUi.h"
#include "shell/Session.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace lnw::report {

namespace {

// The module name that RethrowWithTrace puts in front of the method name in the source of every
// error passed on from this file.
constexpr const char* kModule = "PrintingControl2";

} // namespace

// Pulls a page range inside minPage to maxPage: the end is capped first, then the start is raised,
// and a start past the end drops to the end, but never below minPage. Example with pages 1 to 5: 0
// to 9 gives 1 to 5, and 7 to 9 gives 5 to 5.
void ClampPageRange(int& fromPage, int& toPage, int minPage, int maxPage) {
  if (toPage > maxPage) toPage = maxPage;
  if (fromPage < minPage) fromPage = minPage;
  if (fromPage > toPage) fromPage = std::max(minPage, toPage);
}

// Turns the printer's state into a code that CommDlgErrorDescription explains: 0 for a usable
// printer, otherwise one of two codes, chosen by whether any printer is installed at all.
int PrinterErrorCode(const QPrinter& printer) {
  if (printer.isValid()) return 0;
  if (QPrinterInfo::availablePrinters().isEmpty()) return 4103; // no printers
  return 4104;                                                  // no default printer
}

// The descriptions are the texts the program has always shown for these
// codes, word for word.
QString CommDlgErrorDescription(int code) {
  // The parts of a longer description are joined with a carriage return, as in the other box texts
  // of this file.
  const QChar cr = QChar('\r');
  switch (code) {
  case 1:
    return QStringLiteral("The lStructSize member of the initialization structure for the "
                          "corresponding common dialog box is invalid.");
  case 2:
    return QStringLiteral("The common dialog box function failed during initialization. This "
                          "error often occurs when sufficient memory is not available.");
  case 3:
    return QStringLiteral("The ENABLETEMPLATE flag was set in the Flags member of the "
                          "initialization structure for the corresponding common dialog box, "
                          "but a corresponding template was not provided.");
  case 4:
    return QStringLiteral("The ENABLETEMPLATE flag was set in the Flags member of the "
                          "initialization structure for the corresponding common dialog box, "
                          "but a corresponding instance handle was not provide.");
  case 5:
    return QStringLiteral("The common dialog box function failed to load a specified string.");
  case 6:
    return QStringLiteral("The common dialog box function failed to find a specified resource.");
  case 7:
    return QStringLiteral("The common dialog box function failed to load a specified resource.");
  case 8:
    return QStringLiteral("The common dialog box function failed to lock a specified resource.");
  case 9:
    return QStringLiteral("The common dialog box function was unable to allocate memory for "
                          "internal structures.");
  case 10:
    return QStringLiteral("The common dialog box function was unable to lock the memory "
                          "associated with a handle.");
  case 11:
    return QStringLiteral("The ENABLEHOOK flag was set in the Flags member of the "
                          "initialization structure for the corresponding common dialog box, "
                          "but a pointer to a corresponding hook procedure was not provided.");
  case 12:
    return QStringLiteral("The RegisterWindowMessage function returned an error code when it "
                          "was called by the common dialog box function.");
  case 4097:
    return QStringLiteral("The DLG_PrintDialog function failed to load the required resources.");
  case 4098:
    return QStringLiteral("The DLG_PrintDialog function failed to parse the strings in the "
                          "[devices] section of the WIN.INI file.");
  case 4099:
    return QStringLiteral("The PD_RETURNDEFAULT flag was specified in the Flags member of the "
                          "PRINTDLG structure, but the hDevMode or hDevNames member was not "
                          "NULL.");
  case 4100:
    return QStringLiteral("The DLG_PrintDialog function failed to load the device driver for "
                          "the specified printer.");
  case 4101:
    return QStringLiteral("The printer driver failed to initialize a DEVMODE structure.") + cr +
           QStringLiteral("This error code applies only to printer drivers written for Windows "
                          "versions 3.0 and later.");
  case 4102:
    return QStringLiteral("The DLG_PrintDialog function failed during initialization, and there "
                          "is no more specific extended error code to describe the failure.");
  case 4103:
    return QStringLiteral("No printer drivers were found.");
  case 4104:
    return QStringLiteral("A default printer does not exist.");
  case 4105:
    return QStringLiteral("The data in the DEVMODE and DEVNAMES structures describes two "
                          "different printers.");
  case 4106:
    return QStringLiteral("The DLG_PrintDialog function failed when it attempted to create an "
                          "information context.");
  case 4107:
    return QStringLiteral("The [devices] section of the WIN.INI file did not contain an entry "
                          "for the requested printer.");
  case 4108:
    return QStringLiteral("You called the DLG_PrintDialog function with the DN_DEFAULTPRN flag "
                          "specified in the wDefault member of the DEVNAMES structure, but the "
                          "printer described by the other structure members did not match the "
                          "current default printer.") +
           cr + cr +
           QStringLiteral("This error occurs when the DEVNAMES structure is stored and the user "
                          "changes the default printer by using the Control Panel.");
  case 8193:
    return QStringLiteral("No fonts exist.");
  case 8194:
    return QStringLiteral("The size specified in the nSizeMax member of the CHOOSEFONT structure "
                          "is less than the size specified in the nSizeMin member.");
  case 12289:
    return QStringLiteral("An attempt to subclass a list box failed because sufficient memory "
                          "was not available.");
  case 12290:
    return QStringLiteral("A filename is invalid.");
  case 12291:
    return QStringLiteral("The buffer pointed to by the lpstrFile member of the OPENFILENAME "
                          "structure is too small for the filename specified by the user.");
  // 65535 and -1 are the same 16-bit value read unsigned and signed, so they share one text.
  case 65535:
  case -1:
    return QStringLiteral("The dialog box could not be created.") + cr +
           QStringLiteral("The common dialog box function’s call to the DialogBox function "
                          "failed. For example, this error occurs if the common dialog box call "
                          "specifies an invalid window handle.");
  // Any code not listed above gets this one text instead of an empty description.
  default:
    return QStringLiteral("Unknown Error");
  }
}

// Returns true for any non-zero code, whether or not the box is shown, so callers can treat the
// result as "stop" and still choose to stay silent; code 0 returns false and shows nothing.
bool ReportCommDlgError(const ReportUi& ui, int code, bool showMessage,
                        const QString& functionName) {
  if (code == 0) return false;
  if (showMessage) {
    const QChar cr = QChar('\r');
    // The box text the program has always shown for a print dialog error.
    ui.MsgBox(QStringLiteral("COMDLG32.DLL encountered the following error while calling the '") +
                  functionName + QStringLiteral("' function:") + cr + cr +
                  QStringLiteral("Error Number = ") + QString::number(code) + cr +
                  QStringLiteral("Error Description = ") + CommDlgErrorDescription(code),
              lnw::ui::kOKOnly | lnw::ui::kExclamation, QStringLiteral("  Common Dialog Error"));
  }
  return true;
}

// The paper comes from the locale's territory alone and the language plays no part, so English in
// the United Kingdom gives A4 and Spanish in Mexico gives Letter.
QPageSize LocalePaper(const QLocale& locale) {
  // The territories whose paper is US Letter; the rest of the world uses A4.
  static constexpr QLocale::Territory kLetter[] = {
      QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,   QLocale::PuertoRico,
      QLocale::Belize,       QLocale::Chile,     QLocale::Colombia, QLocale::CostaRica,
      QLocale::Guatemala,    QLocale::Nicaragua, QLocale::Panama,   QLocale::Philippines,
      QLocale::ElSalvador,   QLocale::Venezuela};
  const QLocale::Territory territory = locale.territory();
  for (QLocale::Territory t : kLetter)
    if (t == territory) return QPageSize(QPageSize::Letter);
  return QPageSize(QPageSize::A4);
}

// The default printer's own default paper comes first; the locale's paper is used when there is no
// default printer or it reports no valid size.
QPageSize DefaultPaper(const QLocale& locale) {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (!printer.isNull()) {
    const QPageSize paper = printer.defaultPageSize();
    if (paper.isValid()) return paper;
  }
  return LocalePaper(locale);
}

// The full page, margins included, in the layout's orientation: a portrait A4 gives about 8.27 by
// 11.69 inches, Letter 8.5 by 11.
QSizeF PaperInches(const QPrinter& printer) {
  // From millimetres, which name the papers of either system exactly (inches
  // are rounded to hundredths).
  return printer.pageLayout().fullRect(QPageLayout::Millimeter).size() / 25.4;
}

// Returns the session's printer, making and storing it on first use; the reference stays valid
// while the session holds that object, so callers keep it across the dialogs.
ReportPrinter& CurrentPrinter(lnw::shell::Session& session) {
  // A printer of another type found in the session is replaced by a new ReportPrinter, not reused.
  auto* current = dynamic_cast<ReportPrinter*>(session.obPrinter.get());
  if (current == nullptr) {
    auto printer = std::make_shared<ReportPrinter>();
    printer->setCollateCopies(true);
    // The paper of the default printer, or of the user's country when there
    // is none (the printer's own default would be A4 everywhere).
    printer->setPageSize(DefaultPaper(QLocale::system()));
    printer->setPageOrientation(QPageLayout::Portrait);
    current = printer.get();
    // The raw pointer was taken before the move, because printer is empty once moved into the
    // session.
    session.obPrinter = std::move(printer);
  }
  return *current;
}

// Shows the print dialog, or with printSetup the set-up dialog, on the current printer and returns
// true only when it was confirmed on a usable printer. For printing, fromPage and toPage go in as
// the proposal and come back as the user's range when one was chosen; set-up leaves them alone.
// Every error is shown here in a box and ends as false, so no exception leaves this function.
bool CD_ShowPrinter(lnw::shell::Session& session, QWidget* owner, bool printSetup, int& fromPage,
                    int& toPage, int minPage, int maxPage, bool collate) {
  const ReportUi ui(session.Desktop());
  try {
    // The page range comes inside the allowed pages before the dialog.
    if (!printSetup) ClampPageRange(fromPage, toPage, minPage, maxPage);
    ReportPrinter& printer = CurrentPrinter(session);
    if (!printSetup) {
      // The dialog opens on All pages, with the clamped proposal filled in as its from and to
      // pages.
      printer.setPrintRange(QPrinter::AllPages);
      printer.setFromTo(fromPage, toPage);
      printer.setCollateCopies(collate);
    }
    // The dialog works on the current printer: a confirmed dialog leaves
    // the printer and the settings chosen there current for the rest of the
    // run; a cancelled one changes nothing.
    const bool confirmed = printSetup ? ui.ShowPrintSetupDialog(owner, printer)
                                      : ui.ShowPrintDialog(owner, printer, minPage, maxPage);
    // A confirmed dialog on an unusable printer shows the printer error box and counts as
    // cancelled; a cancelled dialog passes code 0, so it shows no box.
    if (ReportCommDlgError(ui, confirmed ? PrinterErrorCode(printer) : 0, true,
                           QStringLiteral("DLG_PrintDialog")) ||
        !confirmed)
      return false;
    // Only an explicit page range with a start replaces the proposal; All pages keeps the whole
    // clamped proposal. A range without an end runs to the last page: 3 with no end in a 12-page
    // report gives 3 to 12.
    if (!printSetup && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
      fromPage = printer.fromPage();
      toPage = printer.toPage() > 0 ? printer.toPage() : maxPage;
    }
    return true;
  } catch (...) {
    // The box is built from the error in flight: its source says where it came from, and its
    // description is repeated in the title.
    const Error e = CurrentError();
    const QChar cr = QChar('\r');
    const QString description = QString::fromStdString(e.description());
    ui.MsgBox(QString::fromStdString(e.source()) +
                  QStringLiteral(" encountered the following error in the "
                                 "CD_ShowPrinter function:") +
                  cr + cr + QStringLiteral("Error Number = ") + QString::number(e.number()) + cr +
                  QStringLiteral("Error Description = ") + description,
              lnw::ui::kOKOnly | lnw::ui::kExclamation,
              QStringLiteral("  Error  -  ") + description);
    return false;
  }
}

// Checks that the current printer is usable and re-lays the view's pages on its paper; a null view
// gets only the check. An unusable printer raises a report error, which reaches the caller with
// this method's name added to its source.
void SetPrintOptions_TER(lnw::shell::Session& session, ReportPageView* handle) {
  try {
    // The wait cursor lasts until the method returns or throws, because the destructor restores
    // it.
    WaitCursor wait;
    QPrinter& printer = CurrentPrinter(session);
    if (!printer.isValid()) RaiseReportError("Error setting printer selection.");
    // The pages are laid out on the printer's paper, turned as it is.
    if (handle) handle->SetPaperSize(PaperInches(printer));
  } catch (...) {
    RethrowWithTrace(kModule, "SetPrintOptions_TER");
  }
}

// The order matters: the dialog fixes the printer and its paper, the re-layout can change the page
// count, and only then is the range clamped to the pages as laid out. A cancelled dialog returns
// quietly; an empty report, a print failure or any error below is rethrown to the caller.
void ShowPrintOptionsWindowAndPrint(lnw::shell::Session& session, QWidget* owner,
                                    ReportPageView* handle) {
  try {
    const int pages = handle ? handle->PageCount() : 0;
    // A null view counts as a report with no pages and is refused before any dialog opens.
    if (pages < 1) RaiseReportError("The report has no pages to print.");
    int from = 1, to = pages;
    if (!CD_ShowPrinter(session, owner, false, from, to, 1, pages, true)) return;
    SetPrintOptions_TER(session, handle);

    QPrinter& printer = CurrentPrinter(session);
    // The range never goes beyond the document (laid out on the paper now).
    ClampPageRange(from, to, 1, handle->PageCount());
    // Copies and collation are read back from the printer after the dialog, so the user's choices
    // there are the ones printed.
    const int copies = printer.copyCount();
    const bool collate = printer.collateCopies();
    std::string why;
    WaitCursor wait;
    // The view fills why with the reason when printing fails, and that reason is added to the
    // error's text.
    if (!handle->Print(printer, from, to, copies, collate, &why))
      RaiseReportError("The report could not be printed. " + why);
  } catch (...) {
    RethrowWithTrace(kModule, "ShowPrintOptionsWindowAndPrint");
  }
}

// Set-up does not use the page arguments, so zeros are passed; the pages are re-laid only after a
// confirmed dialog and only when there is a view.
void ShowPrintSetupWindow(lnw::shell::Session& session, QWidget* owner, ReportPageView* handle) {
  try {
    int from = 0, to = 0;
    if (CD_ShowPrinter(session, owner, true, from, to, 0, 0, false) && handle)
      SetPrintOptions_TER(session, handle);
  } catch (...) {
    RethrowWithTrace(kModule, "ShowPrintSetupWindow");
  }
}

} // namespace lnw::report
