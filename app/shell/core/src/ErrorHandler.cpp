/*
 * Turns any caught exception into an lnw::Error, formats errors for message boxes and error
 * windows, and rethrows them with program.module.method locations prepended to their source.
 * CurrentError must be called inside a catch block, because it rethrows the active exception to
 * classify it. A SavedError holds one error from SaveError until RaiseSavedError throws it. A
 * handler can therefore run later steps that may fail and still raise the first error. RaiseError
 * with a saved error prefers the saved one over the current.
 */
#include "shell/ErrorHandler.h"

#include "resources/MessageBox.h"

#include <exception>
#include <new>

namespace lnw::shell {
namespace {

const char* const kCrLf = "\r\n";

} // namespace

// Valid only while an exception is being handled; with none active, the bare throw calls
// std::terminate. Catch order matters: lnw::Error comes first so it is returned unchanged, and
// bad_alloc comes before its base std::exception so an allocation failure gets its own number and
// text.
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

// The lines are joined with CRLF and one more CRLF is appended; the empty entries in the list
// become blank lines between the sections.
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

void ReportError(DesktopServices& desktop, const lnw::Error& error, const QString& moduleName,
                 const QString& methodName) {
  desktop.MsgBox(StandardErrorText(error, moduleName, methodName), ui::kOKOnly | ui::kCritical,
                 QStringLiteral("LNW50"));
}

// Puts this call site on its own line above the existing source. For example, "LNW50", "A", "B"
// and a source of "X" give "LNW50.A.B\r\nX", so each rethrow adds one line above the earlier ones.
std::string BuildErrorSource(const lnw::Error& current, const std::string& program,
                             const std::string& module, const std::string& method) {
  return program + "." + module + "." + method + kCrLf + current.source();
}

void RaiseError(const lnw::Error& current, const std::string& program, const std::string& module,
                const std::string& method) {
  throw lnw::Error(current.number(), BuildErrorSource(current, program, module, method),
                   current.description());
}

// When an error is saved, RaiseSavedError throws it and the current error is dropped; the throw
// below is reached only when nothing was saved.
void RaiseError(SavedError& saved, const lnw::Error& current, const std::string& program,
                const std::string& module, const std::string& method) {
  if (saved.saved) RaiseSavedError(saved, program, module, method);
  throw lnw::Error(current.number(), BuildErrorSource(current, program, module, method),
                   current.description());
}

void RaiseSavedError(SavedError& saved, const std::string& program, const std::string& module,
                     const std::string& method) {
  // The saved error is copied first because it is cleared before the throw. After this call saved
  // is not set and holds number kAppErrorBase.
  const SavedError s = saved;
  const lnw::Error asSaved(s.number, s.source, s.description);
  saved = SavedError{false, kAppErrorBase, {}, {}};
  throw lnw::Error(s.number, BuildErrorSource(asSaved, program, module, method), s.description);
}

void SaveError(SavedError& saved, const lnw::Error& current) {
  saved = SavedError{true, current.number(), current.source(), current.description()};
}

bool ErrorSaved(const SavedError& saved) { return saved.saved; }

void RaiseAppError(const std::string& description) {
  throw lnw::Error(kAppErrorBase, kDefaultErrorSource, description);
}

void RaiseAppErrorNumber(std::int32_t n, const std::string& description) {
  // n is ORed with kAppErrorBase, so a zero n gives kAppErrorBase itself and bits already in the
  // base are unchanged.
  throw lnw::Error(n | kAppErrorBase, kDefaultErrorSource, description);
}

void DisplayError(DesktopServices& desktop, const lnw::Error& error, const QString& moduleName,
                  const QString& methodName) {
  desktop.ErrorWindow(
      {error.number(), QString::fromStdString(error.description()),
       moduleName + "." + methodName + kCrLf + QString::fromStdString(error.source())});
}

} // namespace lnw::shell
