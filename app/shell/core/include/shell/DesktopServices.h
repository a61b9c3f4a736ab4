// The desktop as the program reaches it: message boxes (plain, with a Help
// button, or with an address to copy), the "Unexpected Error" window, the
// save-file, print and print set-up dialogs, the help, pages and web
// addresses, the programs it starts and the busy pointer. The session hands
// one out (Session::Desktop()): the program's QtDesktop (shell/QtDesktop.h,
// the shell's windows), a test's recording one
// (shell/testing/RecordingDesktop.h) with scripted answers, or, in a session
// made without windows, the ConsoleDesktop below. The interface names the
// window and printer of the dialogs in types of its own (DesktopWindow,
// DesktopPrinter), which only the desktop's side looks into: nothing here
// needs widgets.
#pragma once

#include "resources/MessageBox.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

class QObject;

namespace lnw::shell {

// The window a dialog belongs to, as the core hands it on: a window of the
// desktop's own (on the Qt desktop a widget), which the core never looks
// into; none: the dialog has no owner.
class DesktopWindow {
public:
  DesktopWindow() = default;
  explicit DesktopWindow(QObject* window) : m_window(window) {}
  QObject* Object() const { return m_window; }

private:
  QObject* m_window = nullptr;
};

// The printer the print dialogs work on, as the core hands it on: the
// report makes it, a printer of the desktop's own kind as well (on the Qt
// desktop a QPrinter), and the session keeps it for the run
// (Session::obPrinter). The core never looks into it.
class DesktopPrinter {
public:
  virtual ~DesktopPrinter() = default;

protected:
  DesktopPrinter() = default;
  DesktopPrinter(const DesktopPrinter&) = default;
  DesktopPrinter& operator=(const DesktopPrinter&) = default;
};

// A message box with an OK and a Help button.
struct HelpBoxRequest {
  QString text;
  int icon = 0;
  QString title;
  std::int32_t helpContext = 0;
};

// A box about an address the desktop could not open (a web page, an e-mail
// address): the text, then the address, which can be selected and copied.
struct AddressBoxRequest {
  QString text;
  QString address;
  int icon = 0;
  QString title;
};

// What the "Unexpected Error" window shows: number, description and source
// (module.method, CR LF, the error's own source).
struct ErrorWindowRequest {
  std::int32_t number = 0;
  QString description;
  QString source;
};

// The save-file dialog.
struct SaveFileRequest {
  QString title;
  QString filter; // Qt form, e.g. "Report Files (*.rtf);;All Files (*)"
  QString folder; // initial folder; empty: the dialog's own choice
  QString fileName;
};

// What running a program and waiting for it gives besides its exit status.
inline constexpr int kProgramNotStarted = -1;   // not on the path, or could not start
inline constexpr int kProgramStillRunning = -2; // not ended in time (left running)
inline constexpr int kProgramCrashed = -3;      // ended abnormally

class DesktopServices {
public:
  virtual ~DesktopServices() = default;

  // ---- Boxes and windows (modal; each returns when the user closes it) ----
  // A message box; the answer (lnw::ui::Answer).
  virtual int ShowBox(const ui::MessageRequest& box) = 0;
  // The same from a style of buttons | icon.
  int MsgBox(const QString& text, int style = ui::kOKOnly, const QString& title = {}) {
    return ShowBox(ui::BoxOf(text, style, title));
  }
  // A box with OK and Help: Help opens the help at the box's context and
  // leaves the box open.
  virtual void HelpBox(const HelpBoxRequest& box) = 0;
  // A box with an address to copy (a Copy button puts it on the clipboard).
  virtual void AddressBox(const AddressBoxRequest& box) = 0;
  // The "Unexpected Error" window; a window that cannot be shown is passed
  // over.
  virtual void ErrorWindow(const ErrorWindowRequest& error) = 0;

  // ---- Dialogs ----
  // The save-file dialog, which asks nothing about existing files (the caller
  // asks once it knows the final name); nullopt when cancelled.
  virtual std::optional<QString> GetSaveFileName(DesktopWindow parent,
                                                 const SaveFileRequest& request) = 0;
  // The print dialog on `printer` for pages minPage..maxPage; when confirmed
  // the printer holds the choices (printer, range, copies, collation). A
  // printer the desktop cannot reach is never confirmed.
  virtual bool ShowPrintDialog(DesktopWindow parent, DesktopPrinter& printer, int minPage,
                               int maxPage) = 0;
  // The print set-up dialog (printer, paper, orientation); when confirmed the
  // printer holds the choices.
  virtual bool ShowPrintSetupDialog(DesktopWindow parent, DesktopPrinter& printer) = 0;

  // ---- Help, pages and programs ----
  // The program's help at a context number.
  virtual void ShowHelp(std::int32_t context) = 0;
  // Opens a URL (a page, a document, a web address, a mailto: address); true
  // when the desktop took it.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Starts a program with its arguments (no shell between), detached; true
  // when it was started.
  virtual bool Launch(const QString& program, const QStringList& args) = 0;
  // Runs a program with its arguments (no shell between) and waits at most
  // timeoutMs for it to end: its exit status or one of kProgramNotStarted,
  // kProgramStillRunning, kProgramCrashed.
  virtual int Run(const QString& program, const QStringList& args, int timeoutMs) = 0;

  // ---- The pointer ----
  // The busy pointer (an hourglass) on, or back to what it was; the calls
  // nest (BusyPointer below).
  virtual void SetBusy(bool busy) = 0;
};

// The busy pointer of a desktop for the length of a scope.
class BusyPointer {
public:
  explicit BusyPointer(DesktopServices& desktop) : m_desktop(desktop) { m_desktop.SetBusy(true); }
  ~BusyPointer() { m_desktop.SetBusy(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

private:
  DesktopServices& m_desktop;
};

// The plain message box that stands for a help box (its text, OK), an
// address box (the text, two line breaks and the address, OK) or the error
// window (the description, a line break and the source, titled "Unexpected
// Error") where they cannot be shown as themselves.
ui::MessageRequest PlainBox(const HelpBoxRequest& box);
ui::MessageRequest PlainBox(const AddressBoxRequest& box);
ui::MessageRequest PlainBox(const ErrorWindowRequest& error);

// The desktop of a session made without windows (a tool, a test of the
// core): every box is written to standard error and answered with its
// default button, and so are the help and address boxes and the error window
// as their plain boxes; the dialogs are cancelled; no help, page or program
// is opened or started.
class ConsoleDesktop final : public DesktopServices {
public:
  int ShowBox(const ui::MessageRequest& box) override;
  void HelpBox(const HelpBoxRequest& box) override;
  void AddressBox(const AddressBoxRequest& box) override;
  void ErrorWindow(const ErrorWindowRequest& error) override;
  std::optional<QString> GetSaveFileName(DesktopWindow parent,
                                         const SaveFileRequest& request) override;
  bool ShowPrintDialog(DesktopWindow parent, DesktopPrinter& printer, int minPage,
                       int maxPage) override;
  bool ShowPrintSetupDialog(DesktopWindow parent, DesktopPrinter& printer) override;
  void ShowHelp(std::int32_t context) override;
  bool OpenUrl(const QUrl& url) override;
  bool Launch(const QString& program, const QStringList& args) override;
  int Run(const QString& program, const QStringList& args, int timeoutMs) override;
  void SetBusy(bool busy) override;
};

} // namespace lnw::shell
