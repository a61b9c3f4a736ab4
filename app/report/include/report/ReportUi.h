// What the report and its viewer ask of the desktop: message boxes, the
// error windows, the save-file dialog, opening a file with the user's
// program for it, the print dialogs and the help. ReportUi is the report's
// view of the session's desktop (shell/DesktopServices.h), through which
// each of them goes.
#pragma once

#include "common/Error.h"
#include "resources/MessageBox.h"
#include "shell/DesktopServices.h"
#include "shell/ErrorHandler.h"

#include <QPrinter>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace lnw::report {

using shell::SaveFileRequest;

// The report's printer: a Qt printer, which the desktop's print dialogs reach
// as the core's DesktopPrinter (the session keeps it so, Session::obPrinter).
class ReportPrinter final : public QPrinter, public shell::DesktopPrinter {
public:
  ReportPrinter() : QPrinter(QPrinter::HighResolution) {}
};

class ReportUi {
public:
  explicit ReportUi(shell::DesktopServices& desktop) : m_desktop(desktop) {}

  // A message box (style: lnw::ui buttons | icon); returns the lnw::ui answer.
  int MsgBox(const QString& text, int style, const QString& title = {}) const;
  // The standard error box (number, description, module and method).
  void ReportError(const Error& error, const QString& moduleName, const QString& methodName) const;
  // The unexpected-error window of an event handler.
  void DisplayError(const Error& error, const QString& moduleName, const QString& methodName) const;
  // The save-file dialog (it asks nothing about existing files); nullopt
  // when cancelled.
  std::optional<QString> GetSaveFileName(QWidget* parent, const SaveFileRequest& request) const;
  // Opens a file with the user's program for its type; false when nothing
  // could be started.
  bool OpenDocument(const QString& path) const;
  // The print dialog on `printer` for pages minPage..maxPage, and the print
  // set-up dialog; true when confirmed (the printer then holds the choices).
  bool ShowPrintDialog(QWidget* parent, ReportPrinter& printer, int minPage, int maxPage) const;
  bool ShowPrintSetupDialog(QWidget* parent, ReportPrinter& printer) const;
  // Opens the program's help at a context; nothing when there is no page.
  void ShowHelpContext(QWidget* parent, int context) const;

private:
  shell::DesktopServices& m_desktop;
};

// The error being handled, as the shell takes it (ErrorHandler.h).
using shell::CurrentError;

// The program's own error number (0x80040000).
inline constexpr std::int32_t kAppError = shell::kAppErrorBase;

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
