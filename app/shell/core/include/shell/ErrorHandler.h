// Error reporting of the desktop program.
//
// Standard convention: a trapping procedure calls ReportError, which shows the
// standard error box, and then returns false. Trace convention: procedures
// below the user interface re-raise with RaiseError, prepending one line
// "program.module.method" to the error's source; the top-level handler calls
// DisplayError, which shows the "Unexpected Error" window.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "common/Error.h"
#include "shell/DesktopServices.h"

namespace lnw::shell {

// Base of the errors the program raises itself (0x80040000).
inline constexpr std::int32_t kAppErrorBase = static_cast<std::int32_t>(0x80040000u);
// Source of an error raised by the program's own code without one.
inline constexpr const char* kDefaultErrorSource = "LNW50";

// The error SaveError keeps (in the session) until the next RaiseError
// raises it.
struct SavedError {
  bool saved = false;
  std::int32_t number = 0;
  std::string source;
  std::string description;
};

// The error being handled, inside a catch block: an lnw::Error as it is, any
// other exception as an error of the program's own code (out of memory keeps
// its standard number 7).
lnw::Error CurrentError();

// Text of the standard error box.
QString StandardErrorText(const lnw::Error& error, const QString& moduleName,
                          const QString& methodName);
// Shows the standard error box (title "LNW50", stop icon, OK) on the desktop.
void ReportError(DesktopServices& desktop, const lnw::Error& error, const QString& moduleName,
                 const QString& methodName);

// "program.module.method", CR LF, then the error's source.
std::string BuildErrorSource(const lnw::Error& current, const std::string& program,
                             const std::string& module, const std::string& method);
// Raises the current error again with one more trace line.
[[noreturn]] void RaiseError(const lnw::Error& current, const std::string& program,
                             const std::string& module, const std::string& method);
// The same, but the saved error (Session::savedError) when one waits.
[[noreturn]] void RaiseError(SavedError& saved, const lnw::Error& current,
                             const std::string& program, const std::string& module,
                             const std::string& method);
[[noreturn]] void RaiseSavedError(SavedError& saved, const std::string& program,
                                  const std::string& module, const std::string& method);
// Keeps the error (in the session) so that clean-up work cannot lose it; the
// next RaiseError with it raises it.
void SaveError(SavedError& saved, const lnw::Error& current);
bool ErrorSaved(const SavedError& saved);
[[noreturn]] void RaiseAppError(const std::string& description);
[[noreturn]] void RaiseAppErrorNumber(std::int32_t n, const std::string& description);

// The "Unexpected Error" window on the desktop for an error of the trace
// convention.
void DisplayError(DesktopServices& desktop, const lnw::Error& error, const QString& moduleName,
                  const QString& methodName);

} // namespace lnw::shell
