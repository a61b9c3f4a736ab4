#include "report/ReportUi.h"

#include "shell/Session.h"

#include "report/PrintSetupDialog.h"
#include "report/frmReportViewer.h"

#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/ShellUtils.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include <exception>
#include <new>

namespace lnw::report {

ReportUi& CurrentReportUi(const lnw::shell::Session& session, ReportUi& desktop) {
  return session.obReportUi != nullptr ? *session.obReportUi : desktop;
}

Error CurrentError() {
  try {
    throw;
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return Error(7, "LNW", "Out of memory");
  } catch (const std::exception& e) {
    return Error(kAppError, "LNW", e.what());
  } catch (...) {
    return Error(kAppError, "LNW", "Unknown error");
  }
}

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
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    active_ = true;
  }
}

WaitCursor::~WaitCursor() { Restore(); }

void WaitCursor::Restore() {
  if (!active_) return;
  active_ = false;
  QGuiApplication::restoreOverrideCursor();
}

int QtReportUi::MsgBox(const QString& text, int style, const QString& title) {
  return ui::MsgBox(text, style, title);
}

void QtReportUi::ReportError(const Error& error, const QString& moduleName,
                             const QString& methodName) {
  shell::ReportError(error, moduleName, methodName);
}

void QtReportUi::DisplayError(const Error& error, const QString& moduleName,
                              const QString& methodName) {
  shell::DisplayError(m_desktop, error, moduleName, methodName);
}

std::optional<QString> QtReportUi::GetSaveFileName(QWidget* parent,
                                                   const SaveFileRequest& request) {
  const QString start =
      request.folder.isEmpty() ? request.fileName : QDir(request.folder).filePath(request.fileName);
  const QString path = QFileDialog::getSaveFileName(parent, request.title, start, request.filter,
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

bool QtReportUi::OpenDocument(const QString& path) {
  return shell::OpenUrl(m_desktop, QUrl::fromLocalFile(path));
}

QString PrintToFileName(const QPrinter& printer) {
  const QFileInfo last(printer.outputFileName());
  const QString folder = !printer.outputFileName().isEmpty() && last.absoluteDir().exists()
                             ? last.absolutePath()
                             : frmReportViewer::DocumentsFolder();
  const QString name = printer.docName().isEmpty() ? QStringLiteral("report") : printer.docName();
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

namespace {

// Puts the report's own file name into the print dialog's file box once the
// dialog has filled it with its own proposal (when it is shown).
class PrintFileProposal : public QObject {
public:
  PrintFileProposal(QPrintDialog& dialog, QString name)
      : QObject(&dialog), m_name(std::move(name)) {
    dialog.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* box = watched->findChild<QLineEdit*>(QStringLiteral("filename")))
        box->setText(m_name);
    return false;
  }

private:
  QString m_name;
};

} // namespace

bool QtReportUi::ShowPrintDialog(QWidget* parent, QPrinter& printer, int minPage, int maxPage) {
  QPrintDialog dialog(&printer, parent);
  new PrintFileProposal(dialog, PrintToFileName(printer));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setMinMax(minPage, maxPage);
  return dialog.exec() == QDialog::Accepted;
}

bool QtReportUi::ShowPrintSetupDialog(QWidget* parent, QPrinter& printer) {
  PrintSetupDialog dialog(printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtReportUi::ShowHelpContext(QWidget*, int context) {
  shell::ShowHelpContext(m_desktop, context);
}

} // namespace lnw::report
