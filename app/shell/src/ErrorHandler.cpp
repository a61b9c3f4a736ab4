#include "shell/ErrorHandler.h"

#include "resources/MessageBox.h"
#include "shell/frmDisplayError.h"

#include <QApplication>

#include <exception>
#include <new>

namespace lnw::shell {
namespace {

const char* const kCrLf = "\r\n";

} // namespace

lnw::Error CurrentError() {
  try {
    throw;
  } catch (const lnw::Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return lnw::Error(7, kDefaultErrorSource, "Out of memory");
  } catch (const std::exception& e) {
    return lnw::Error(kAppErrorBase, kDefaultErrorSource, e.what());
  } catch (...) {
    return lnw::Error(kAppErrorBase, kDefaultErrorSource, "Unknown error");
  }
}

QString StandardErrorText(const lnw::Error& error, const QString& moduleName,
                          const QString& methodName) {
  QStringList lines;
  lines << "The following error condition occurred:"
        << "Please report this problem to Halvern Dextrel"
        << ""
        << "Error Details : "
        << "Number: " + QString::number(error.number())
        << "Description: " + QString::fromStdString(error.description()) << ""
        << "Error Source Details: "
        << "Module Name: " + moduleName << "Method Name: " + methodName;
  return lines.join(kCrLf) + kCrLf;
}

void ReportError(const lnw::Error& error, const QString& moduleName, const QString& methodName) {
  ui::MsgBox(StandardErrorText(error, moduleName, methodName), ui::kOKOnly | ui::kCritical,
             QStringLiteral("LNW50"));
}

std::string BuildErrorSource(const lnw::Error& current, const std::string& program,
                             const std::string& module, const std::string& method) {
  return program + "." + module + "." + method + kCrLf + current.source();
}

void RaiseError(const lnw::Error& current, const std::string& program, const std::string& module,
                const std::string& method) {
  throw lnw::Error(current.number(), BuildErrorSource(current, program, module, method),
                   current.description());
}

void RaiseError(DesktopServices& desktop, const lnw::Error& current, const std::string& program,
                const std::string& module, const std::string& method) {
  if (desktop.savedError.saved) RaiseSavedError(desktop, program, module, method);
  throw lnw::Error(current.number(), BuildErrorSource(current, program, module, method),
                   current.description());
}

void RaiseSavedError(DesktopServices& desktop, const std::string& program,
                     const std::string& module, const std::string& method) {
  const SavedError s = desktop.savedError;
  const lnw::Error asSaved(s.number, s.source, s.description);
  desktop.savedError = SavedError{false, kAppErrorBase, {}, {}};
  throw lnw::Error(s.number, BuildErrorSource(asSaved, program, module, method), s.description);
}

void SaveError(DesktopServices& desktop, const lnw::Error& current) {
  desktop.savedError = SavedError{true, current.number(), current.source(), current.description()};
}

bool ErrorSaved(const DesktopServices& desktop) { return desktop.savedError.saved; }

void RaiseAppError(const std::string& description) {
  throw lnw::Error(kAppErrorBase, kDefaultErrorSource, description);
}

void RaiseAppErrorNumber(std::int32_t n, const std::string& description) {
  throw lnw::Error(n | kAppErrorBase, kDefaultErrorSource, description);
}

void DisplayError(const DesktopServices& desktop, const lnw::Error& error,
                  const QString& moduleName, const QString& methodName) {
  const QString source =
      moduleName + "." + methodName + kCrLf + QString::fromStdString(error.source());
  const QString description = QString::fromStdString(error.description());
  if (desktop.errorWindow) {
    desktop.errorWindow(error.number(), description, source);
    return;
  }
  try {
    frmDisplayError w(QApplication::activeWindow());
    w.SetErrorNumber(error.number());
    w.SetErrorDescription(description);
    w.SetErrorSource(source);
    w.exec();
  } catch (...) {
    // A window that cannot be shown is passed over.
  }
}

} // namespace lnw::shell
