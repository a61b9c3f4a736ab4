/*
 * Shell helpers: file existence with wildcard patterns, help page paths and contexts, opening web
 * addresses, creating temporary files and finding the documents folder. Help and browser actions
 * go through DesktopServices, so the session's current desktop decides how they are shown.
 */
#include "shell/ShellUtils.h"

#include "shell/ErrorHandler.h"
#include "shell/modMain.h"
#include "shell/modQuenErrMsgs.h"
#include "suite/ProjectServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

namespace lnw::shell {

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  // A path containing * or ? is treated as a pattern on its last component only; the folder part
  // must exist literally. Hidden and system entries count as matches, while . and .. never do.
  if (path.contains('*') || path.contains('?')) {
    const QFileInfo info(path);
    const QDir dir = info.dir();
    if (!dir.exists()) return false;
    return !dir.entryList({info.fileName()},
                          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
  }
  return QFileInfo::exists(path);
}

QString HelpFolder() {
  return lnw::suite::ProgramFilesFolder(QCoreApplication::applicationDirPath()) +
         QStringLiteral("/help");
}

QString HelpPagePath(std::int32_t context) {
  return HelpFolder() + '/' + QString::number(context) + QStringLiteral(".html");
}

std::vector<std::int32_t> HelpContexts() {
  std::vector<std::int32_t> contexts = {help::kContents,           help::kPreferencesGeneral,
                                        help::kPreferencesProject, help::kSuctionTab,
                                        help::kDischargeTab,       help::kLiquidTab,
                                        help::kResultsTab,         help::kEngineError,
                                        help::kSuctionRiserOrder,  help::kDischargeRiserOrder,
                                        help::kSizeNotAvailable,   help::kReportViewer};
  // Adds the help context of each message in the message table, then sorts and drops duplicates,
  // so each context appears once in ascending order.
  for (int i = 0; i < kQuenMessageCount; ++i)
    contexts.push_back(QuenHelpContext(i));
  std::sort(contexts.begin(), contexts.end());
  contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
  return contexts;
}

bool ShowHtmlHelp(DesktopServices& desktop, std::int32_t context) {
  try {
    desktop.ShowHelp(context);
    return true;
  } catch (...) {
    // A failure is shown in a message box rather than thrown; the caller learns of it only through
    // the false result.
    ReportError(desktop, CurrentError(), QStringLiteral("modMain"), QStringLiteral("ShowHtmlHelp"));
    return false;
  }
}

void ShowHelpContext(DesktopServices& desktop, std::int32_t context) {
  // Does nothing when the page file is missing or hidden, and catches nothing, unlike
  // ShowHtmlHelp.
  const QFileInfo page(HelpPagePath(context));
  if (page.isFile() && !page.isHidden()) desktop.ShowHelp(context);
}

namespace {

QString webAddress(const QString& address) {
  QString a = address;
  if (!a.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
    a.prepend(QStringLiteral("http://"));
  return a;
}

} // namespace

bool OpenWebAddress(DesktopServices& desktop, const QString& address) {
  return desktop.OpenUrl(QUrl(webAddress(address)));
}

bool ShowWebPage(DesktopServices& desktop, const QString& address) {
  if (OpenWebAddress(desktop, address)) return true;
  // When no browser opens, the address is shown in an information box so the user can copy it; the
  // call still returns false.
  desktop.AddressBox({QStringLiteral("No web browser could be started to show the page. You can "
                                     "open it yourself: copy its address into your web browser."),
                      webAddress(address), lnw::ui::kInformation,
                      QString::fromLatin1(kProgramTitle)});
  return false;
}

QString CreateTempFile() {
  try {
    const QString folder = QDir::tempPath();
    // An empty temp path, or one of 512 characters or more, gives an empty name rather than an
    // error.
    if (folder.isEmpty() || folder.size() >= 512) return {};
    QTemporaryFile file(folder + QStringLiteral("/VYMXXXXXX.TMP"));
    // The file has to outlive the QTemporaryFile object, so auto-removal is off, and deleting it
    // is left to the caller.
    file.setAutoRemove(false);
    // The text the program has always given for this failure, the name of
    // the call in it included.
    if (!file.open())
      RaiseAppError("Failed to create temporary file. GetTempFileName() returned 0");
    const QString name = file.fileName();
    // Closed before returning, so the caller can open the file by its name.
    file.close();
    return name;
  } catch (...) {
    // Rethrows with LNW.TempFiles10.CreateTempFile prepended, including for the error raised just
    // above.
    RaiseError(CurrentError(), "LNW", "TempFiles10", "CreateTempFile");
  }
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when Qt gives no documents location or that location is not a
  // folder.
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

} // namespace lnw::shell
