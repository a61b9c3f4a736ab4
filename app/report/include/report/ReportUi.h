// What the report and its viewer ask of the user interface: message boxes,
// the error windows, the save-file dialog, opening a file with the user's
// program for it, and the print dialogs. Behind one interface so that tests
// script the answers; QtReportUi is the program's own.
#pragma once

#include "common/Error.h"
#include "resources/MessageBox.h"
#include "shell/DesktopServices.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace lnw::shell {
struct Session;
}

namespace lnw::report {

struct SaveFileRequest {
  QString title;
  QString filter; // Qt form, e.g. "Report Files (*.rtf);;All Files (*)"
  QString folder; // initial folder; empty: the dialog's own choice
  QString fileName;
};

class ReportUi {
public:
  virtual ~ReportUi() = default;

  // A message box (style: lnw::ui buttons | icon); returns the lnw::ui answer.
  virtual int MsgBox(const QString& text, int style, const QString& title = {}) = 0;
  // The standard error box (number, description, module and method).
  virtual void ReportError(const Error& error, const QString& moduleName,
                           const QString& methodName) = 0;
  // The unexpected-error window of an event handler.
  virtual void DisplayError(const Error& error, const QString& moduleName,
                            const QString& methodName) = 0;
  // The save-file dialog, which asks nothing about existing files (the caller
  // asks once it knows the final name); nullopt when cancelled.
  virtual std::optional<QString> GetSaveFileName(QWidget* parent,
                                                 const SaveFileRequest& request) = 0;
  // Opens a file with the user's program for its type; false when nothing
  // could be started.
  virtual bool OpenDocument(const QString& path) = 0;
  // The print dialog on `printer` for pages minPage..maxPage; when confirmed
  // the printer holds the choices (printer, range, copies, collation).
  virtual bool ShowPrintDialog(QWidget* parent, QPrinter& printer, int minPage, int maxPage) = 0;
  // The print set-up dialog (printer, paper, orientation); when confirmed the
  // printer holds the choices.
  virtual bool ShowPrintSetupDialog(QWidget* parent, QPrinter& printer) = 0;
  // Opens the program's help at a context; nothing when there is no help.
  virtual void ShowHelpContext(QWidget* parent, int context) = 0;
};

// The program's dialogs: QMessageBox, QFileDialog, QDesktopServices,
// QPrintDialog and PrintSetupDialog.
class QtReportUi : public ReportUi {
public:
  // The pages and the error window go through the session's handlers.
  explicit QtReportUi(const shell::DesktopServices& desktop) : m_desktop(desktop) {}

  int MsgBox(const QString& text, int style, const QString& title = {}) override;
  void ReportError(const Error& error, const QString& moduleName,
                   const QString& methodName) override;
  void DisplayError(const Error& error, const QString& moduleName,
                    const QString& methodName) override;
  std::optional<QString> GetSaveFileName(QWidget* parent, const SaveFileRequest& request) override;
  bool OpenDocument(const QString& path) override;
  bool ShowPrintDialog(QWidget* parent, QPrinter& printer, int minPage, int maxPage) override;
  bool ShowPrintSetupDialog(QWidget* parent, QPrinter& printer) override;
  void ShowHelpContext(QWidget* parent, int context) override;

private:
  const shell::DesktopServices& m_desktop;
};

// The file the print dialog offers for printing to a file: the printer's
// document name (the report's system) as a PDF, in the folder of the last
// file printed to while it exists, else in the user's documents folder.
QString PrintToFileName(const QPrinter& printer);

// The interface the session gives the report, or the desktop's.
ReportUi& CurrentReportUi(const lnw::shell::Session& session, ReportUi& desktop);

// Turns the exception being handled into an error of the program: an
// lnw::Error as it is, anything else as error 0x80040000 with its text.
Error CurrentError();

// The program's own error number (0x80040000).
constexpr std::int32_t kAppError = static_cast<std::int32_t>(0x80040000u);

// Inside a catch block: raises the error being handled again with
// "LNW.<module>.<method>", a line break and its previous source as source.
[[noreturn]] void RethrowWithTrace(const char* module, const char* method);
// Raises the program's own error with a description.
[[noreturn]] void RaiseReportError(const std::string& description, const char* source = "LNW");

// Shows the wait cursor for as long as it lives (or until Restore); the
// cursor comes back on every path.
class WaitCursor {
public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  void Restore();

private:
  bool active_ = false;
};

} // namespace lnw::report
