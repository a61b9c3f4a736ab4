/*
 * Error helpers and a thin wrapper over the desktop services that the report code uses.
 * RethrowWithTrace and RaiseReportError throw the program's Error type, and WaitCursor shows the
 * wait cursor for as long as it is in scope. Each ReportUi method passes its call to the desktop
 * it was built on, turning a parent widget into the desktop's window first where one is taken.
 */
#include "report/ReportUi.h"

#include "shell/ShellUtils.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

namespace lnw::report {

// Used from catch blocks: rethrows the error in flight with "LNW.module.method" put before its
// source and a CRLF. A report error raised in SetPrintOptions_TER and passed on by
// ShowPrintOptionsWindowAndPrint thus names ShowPrintOptionsWindowAndPrint first, then
// SetPrintOptions_TER, then any source the error had.
void RethrowWithTrace(const char* module, const char* method) {
  Error e = CurrentError();
  std::string source = std::string("LNW.") + module + "." + method;
  if (!e.source().empty()) source += "\r\n" + e.source();
  e.setSource(source);
  throw e;
}

void RaiseReportError(const std::string& description, const char* source) {
  throw Error(kAppError, source, description);
}

WaitCursor::WaitCursor() {
  // Only a GUI application has a cursor to override; elsewhere the object does nothing and Restore
  // stays a no-op.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    active_ = true;
  }
}

WaitCursor::~WaitCursor() { Restore(); }

// Restores at most once, so an early Restore followed by the destructor does not pop a cursor set
// by other code.
void WaitCursor::Restore() {
  if (!active_) return;
  active_ = false;
  QGuiApplication::restoreOverrideCursor();
}

int ReportUi::MsgBox(const QString& text, int style, const QString& title) const {
  return m_desktop.MsgBox(text, style, title);
}

void ReportUi::ReportError(const Error& error, const QString& moduleName,
                           const QString& methodName) const {
  shell::ReportError(m_desktop, error, moduleName, methodName);
}

void ReportUi::DisplayError(const Error& error, const QString& moduleName,
                            const QString& methodName) const {
  shell::DisplayError(m_desktop, error, moduleName, methodName);
}

std::optional<QString> ReportUi::GetSaveFileName(QWidget* parent,
                                                 const SaveFileRequest& request) const {
  return m_desktop.GetSaveFileName(shell::DesktopWindow(parent), request);
}

bool ReportUi::OpenDocument(const QString& path) const {
  return m_desktop.OpenUrl(QUrl::fromLocalFile(path));
}

bool ReportUi::ShowPrintDialog(QWidget* parent, ReportPrinter& printer, int minPage,
                               int maxPage) const {
  return m_desktop.ShowPrintDialog(shell::DesktopWindow(parent), printer, minPage, maxPage);
}

bool ReportUi::ShowPrintSetupDialog(QWidget* parent, ReportPrinter& printer) const {
  return m_desktop.ShowPrintSetupDialog(shell::DesktopWindow(parent), printer);
}

// The widget is not used; help is shown through the desktop alone.
void ReportUi::ShowHelpContext(QWidget*, int context) const {
  shell::ShowHelpContext(m_desktop, context);
}

} // namespace lnw::report
