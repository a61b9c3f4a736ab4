// Small utilities of the program shell: file existence, the program's help
// pages opened by context number, web addresses, temporary files and message
// boxes with a Help button. Opening a page or an address, starting a program
// and the Help box go through the session's desktop services, so that windows
// can be tested without a browser.
#pragma once

#include "shell/DesktopServices.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

namespace lnw::shell {

// Window placements are kept in the settings in twips, 15 to a pixel.
inline constexpr int kTwipsPerPixel = 15;
constexpr int PixelsFromTwips(int twips) { return twips / kTwipsPerPixel; }
constexpr int TwipsFromPixels(int pixels) { return pixels * kTwipsPerPixel; }

// True when a file or folder of that path exists; a path with wildcards is
// true when any entry of its folder matches. False for an empty path.
bool FileExists(const QString& path);

// Folder of the help pages: "help" in the program's files folder.
QString HelpFolder();
// Page of a help context number: <help folder>/<context>.html.
QString HelpPagePath(std::int32_t context);

// Opens a URL (a page, a document, a web address). True when it was handed to
// the system. Without a handler of the session QDesktopServices opens it.
bool OpenUrl(const DesktopServices& desktop, const QUrl& url);

// The help context numbers of the program's windows and messages; each has
// a page in the help folder.
namespace help {
inline constexpr std::int32_t kContents = 1000;
inline constexpr std::int32_t kPreferencesGeneral = 1140;
inline constexpr std::int32_t kPreferencesProject = 1160;
inline constexpr std::int32_t kSuctionTab = 3100;
inline constexpr std::int32_t kDischargeTab = 3200;
inline constexpr std::int32_t kLiquidTab = 3300;
inline constexpr std::int32_t kResultsTab = 3400;
inline constexpr std::int32_t kEngineError = 6000;
inline constexpr std::int32_t kSuctionRiserOrder = 6100;
inline constexpr std::int32_t kDischargeRiserOrder = 6110;
inline constexpr std::int32_t kSizeNotAvailable = 6120;
inline constexpr std::int32_t kReportViewer = 10355;
} // namespace help
// Every context number the program opens help at (the engine messages'
// topics included).
std::vector<std::int32_t> HelpContexts();

// Shows the help window at the page of the context (a missing page: a page
// saying so); true when the request was made. Without a help handler of the
// session the program's own help window (HelpWindow.h) serves.
bool ShowHtmlHelp(const DesktopServices& desktop, std::int32_t context);
// Shows the help window at the page of the context only when the page
// exists as a normal file.
void ShowHelpContext(const DesktopServices& desktop, std::int32_t context);

// Starts a program of the desktop with its arguments (no shell between);
// true when it was started. Without a launcher of the session it is started
// detached when it is on the path.
bool LaunchProgram(const DesktopServices& desktop, const QString& program, const QStringList& args);

// Runs a program of the desktop with its arguments (no shell between) and
// waits for it to end, at most timeoutMs milliseconds. Returns its exit
// status; kProgramNotStarted when it is not on the path or could not be
// started; kProgramStillRunning when it had not ended in time (it is left
// running); kProgramCrashed when it ended abnormally. Without a runner of
// the session QProcess runs it; tests set their own.
inline constexpr int kProgramNotStarted = -1;
inline constexpr int kProgramStillRunning = -2;
inline constexpr int kProgramCrashed = -3;
int RunProgram(const DesktopServices& desktop, const QString& program, const QStringList& args,
               int timeoutMs);

// Puts "http://" in front of an address that does not begin with "http" and
// opens it.
bool OpenWebAddress(const DesktopServices& desktop, const QString& address);
// Opens a web page as OpenWebAddress does; when no browser takes it, a box
// says so and gives the address to copy. True when a browser took it.
bool ShowWebPage(const DesktopServices& desktop, const QString& address);

// A box about an address the desktop could not open (a web page, an e-mail
// address): the text, then the address, which can be selected and copied
// (a Copy button puts it on the clipboard). Goes through the message box
// handler of the program (tests record it there: the text, two line breaks
// and the address) when one is installed.
void AddressBox(const QString& text, const QString& address, int icon, const QString& title);

// Creates an empty file with a unique name ("VYM" prefix, ".TMP") in the
// system's temporary folder and returns its path. Raises the program error
// 0x80040000 when no file can be made.
QString CreateTempFile();

// A message box with an OK and a Help button: the Help button opens the help
// page of the context and leaves the box open. Goes through the message box
// handler of the program (tests record it there) unless the session has a
// help box handler.
void MsgBoxWithHelp(const DesktopServices& desktop, const QString& text, int icon,
                    const QString& title, std::int32_t helpContext);

} // namespace lnw::shell
