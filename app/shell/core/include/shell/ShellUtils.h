// Small utilities of the program shell: file existence, the program's help
// pages opened by context number, web addresses, temporary files and the
// documents folder. The help, pages and addresses go through the session's
// desktop (DesktopServices.h), so that windows can be tested without a
// browser.
#pragma once

#include "shell/DesktopServices.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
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

// Shows the help at the page of the context (a missing page: a page saying
// so); true when the request was made, false after the standard error box.
bool ShowHtmlHelp(DesktopServices& desktop, std::int32_t context);
// Shows the help at the page of the context only when the page exists as a
// normal file.
void ShowHelpContext(DesktopServices& desktop, std::int32_t context);

// Puts "http://" in front of an address that does not begin with "http" and
// opens it.
bool OpenWebAddress(DesktopServices& desktop, const QString& address);
// Opens a web page as OpenWebAddress does; when no browser takes it, a box
// says so and gives the address to copy. True when a browser took it.
bool ShowWebPage(DesktopServices& desktop, const QString& address);

// Creates an empty file with a unique name ("VYM" prefix, ".TMP") in the
// system's temporary folder and returns its path. Raises the program error
// 0x80040000 when no file can be made.
QString CreateTempFile();

// The user's documents folder, or the home folder when there is none.
QString DocumentsFolder();

} // namespace lnw::shell
