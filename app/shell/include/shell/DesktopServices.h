// The seams through which a session reaches the desktop: the programs and
// pages it opens, its help, the boxes with a Help button, the "Unexpected
// Error" window, and the error kept by SaveError. Every handler left empty means the
// desktop's own; a test sets handlers on its own session.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

namespace lnw::shell {

// Opens a URL (a page, a document, a web address); true when it was handed
// to the system.
using OpenUrlHandler = std::function<bool(const QUrl&)>;

// Starts a program of the desktop detached; true when it was started.
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& args)>;

// Runs a program and waits at most timeoutMs; its exit status (see RunProgram).
using ProgramRunner =
    std::function<int(const QString& program, const QStringList& args, int timeoutMs)>;

// A message box with an OK and a Help button.
struct HelpBoxRequest {
  QString text;
  int icon = 0;
  QString title;
  std::int32_t helpContext = 0;
};
using HelpBoxHandler = std::function<void(const HelpBoxRequest&)>;

// Shows the program's help at a context number.
using HelpHandler = std::function<void(std::int32_t context)>;

// The "Unexpected Error" window: number, description and the source shown
// (module.method CR LF source).
using ErrorWindowHandler =
    std::function<void(std::int32_t number, const QString& description, const QString& source)>;

// The error SaveError keeps until the next RaiseError raises it.
struct SavedError {
  bool saved = false;
  std::int32_t number = 0;
  std::string source;
  std::string description;
};

struct DesktopServices {
  OpenUrlHandler openUrl;
  HelpHandler help;
  HelpBoxHandler helpBox;
  ProgramLauncher launcher;
  ProgramRunner runner;
  ErrorWindowHandler errorWindow;
  SavedError savedError;
};

} // namespace lnw::shell
