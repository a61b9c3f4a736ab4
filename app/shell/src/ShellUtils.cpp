#include "shell/ShellUtils.h"

#include "resources/MessageBox.h"
#include "shell/DialogPlacement.h"
#include "shell/ErrorHandler.h"
#include "shell/HelpWindow.h"
#include "shell/modMain.h"
#include "shell/modQuenErrMsgs.h"
#include "suite/ProjectServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

namespace lnw::shell {
namespace {

bool messageHandlerInstalled() {
  auto current = lnw::ui::setMessageHandler({});
  const bool installed = static_cast<bool>(current);
  lnw::ui::setMessageHandler(std::move(current));
  return installed;
}

} // namespace

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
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

bool OpenUrl(const DesktopServices& desktop, const QUrl& url) {
  if (desktop.openUrl) return desktop.openUrl(url);
  return QDesktopServices::openUrl(url);
}

std::vector<std::int32_t> HelpContexts() {
  std::vector<std::int32_t> contexts = {help::kContents,           help::kPreferencesGeneral,
                                        help::kPreferencesProject, help::kSuctionTab,
                                        help::kDischargeTab,       help::kLiquidTab,
                                        help::kResultsTab,         help::kEngineError,
                                        help::kSuctionRiserOrder,  help::kDischargeRiserOrder,
                                        help::kSizeNotAvailable,   help::kReportViewer};
  for (int i = 0; i < kQuenMessageCount; ++i)
    contexts.push_back(QuenHelpContext(i));
  std::sort(contexts.begin(), contexts.end());
  contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
  return contexts;
}

namespace {

// Opens the help at a context: the session's handler, else the program's
// help window, brought to the front (and usable over a modal window).
void openHelp(const DesktopServices& desktop, std::int32_t context) {
  if (desktop.help) {
    desktop.help(context);
    return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  HelpWindow& window = ProgramHelpWindow();
  window.FollowModal(QApplication::activeModalWidget());
  window.ShowContext(context);
  if (!window.isVisible()) {
    // The first time, over the window the user works in.
    QWidget* over = QApplication::activeWindow();
    const QRect area =
        over != nullptr && over != &window
            ? over->frameGeometry()
            : (window.screen() != nullptr ? window.screen()->availableGeometry() : QRect());
    if (area.isValid()) {
      // Centred there, its title bar counted in, and kept on the screen.
      QRect r(window.pos(), window.size() + QSize(0, WindowFrameAllowance()));
      r.moveCenter(area.center());
      if (const QScreen* s = window.screen()) {
        const QRect screen = s->availableGeometry();
        r.moveRight(std::min(r.right(), screen.right()));
        r.moveBottom(std::min(r.bottom(), screen.bottom()));
        r.moveLeft(std::max(r.left(), screen.left()));
        r.moveTop(std::max(r.top(), screen.top()));
      }
      window.move(r.topLeft());
    }
  }
  window.showNormal();
  window.raise();
  window.activateWindow();
}

} // namespace

bool ShowHtmlHelp(const DesktopServices& desktop, std::int32_t context) {
  try {
    openHelp(desktop, context);
    return true;
  } catch (...) {
    ReportError(CurrentError(), QStringLiteral("modMain"), QStringLiteral("ShowHtmlHelp"));
    return false;
  }
}

void ShowHelpContext(const DesktopServices& desktop, std::int32_t context) {
  const QFileInfo page(HelpPagePath(context));
  if (page.isFile() && !page.isHidden()) openHelp(desktop, context);
}

bool LaunchProgram(const DesktopServices& desktop, const QString& program,
                   const QStringList& args) {
  if (desktop.launcher) return desktop.launcher(program, args);
  const QString path = QStandardPaths::findExecutable(program);
  return !path.isEmpty() && QProcess::startDetached(path, args);
}

int RunProgram(const DesktopServices& desktop, const QString& program, const QStringList& args,
               int timeoutMs) {
  if (desktop.runner) return desktop.runner(program, args, timeoutMs);
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return kProgramNotStarted;
  // The process object outlives a program that is still running and goes
  // when that program ends.
  auto* process = new QProcess;
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(path, args);
  if (!process->waitForStarted()) {
    delete process;
    return kProgramNotStarted;
  }
  // The wait cursor shows while the program is awaited.
  const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool finished = process->waitForFinished(timeoutMs);
  if (gui) QGuiApplication::restoreOverrideCursor();
  if (!finished) return kProgramStillRunning;
  const int status =
      process->exitStatus() == QProcess::NormalExit ? process->exitCode() : kProgramCrashed;
  process->deleteLater();
  return status;
}

bool OpenWebAddress(const DesktopServices& desktop, const QString& address) {
  QString a = address;
  if (!a.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
    a.prepend(QStringLiteral("http://"));
  return OpenUrl(desktop, QUrl(a));
}

bool ShowWebPage(const DesktopServices& desktop, const QString& address) {
  if (OpenWebAddress(desktop, address)) return true;
  QString url = address;
  if (!url.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
    url.prepend(QStringLiteral("http://"));
  AddressBox(QStringLiteral("No web browser could be started to show the page. You can open it "
                            "yourself: copy its address into your web browser."),
             url, lnw::ui::kInformation, QString::fromLatin1(kProgramTitle));
  return false;
}

void AddressBox(const QString& text, const QString& address, int icon, const QString& title) {
  if (messageHandlerInstalled() ||
      qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    lnw::ui::MsgBox(text + QStringLiteral("\r\n\r\n") + address, lnw::ui::kOKOnly | icon, title);
    return;
  }
  QMessageBox box;
  box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  box.setIcon(icon == lnw::ui::kCritical      ? QMessageBox::Critical
              : icon == lnw::ui::kExclamation ? QMessageBox::Warning
              : icon == lnw::ui::kQuestion    ? QMessageBox::Question
                                              : QMessageBox::Information);
  // The address on a line of its own, selectable with the mouse and the
  // keyboard.
  box.setTextFormat(Qt::RichText);
  QString html = text.toHtmlEscaped();
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  box.setText(html + QStringLiteral("<p><b>") + address.toHtmlEscaped() +
              QStringLiteral("</b></p>"));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setStandardButtons(QMessageBox::Ok);
  QPushButton* copy = box.addButton(QStringLiteral("&Copy Address"), QMessageBox::ActionRole);
  // Copy keeps the box open.
  copy->disconnect();
  QObject::connect(copy, &QPushButton::clicked, &box,
                   [address] { QGuiApplication::clipboard()->setText(address); });
  box.exec();
}

QString CreateTempFile() {
  try {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || folder.size() >= 512) return {};
    QTemporaryFile file(folder + QStringLiteral("/VYMXXXXXX.TMP"));
    file.setAutoRemove(false);
    if (!file.open())
      RaiseAppError("Failed to create temporary file. GetTempFileName() returned 0");
    const QString name = file.fileName();
    file.close();
    return name;
  } catch (...) {
    RaiseError(CurrentError(), "LNW", "TempFiles10", "CreateTempFile");
  }
}

void MsgBoxWithHelp(const DesktopServices& desktop, const QString& text, int icon,
                    const QString& title, std::int32_t helpContext) {
  HelpBoxRequest r{text, icon, title, helpContext};
  if (desktop.helpBox) {
    desktop.helpBox(r);
    return;
  }
  if (messageHandlerInstalled() ||
      qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    lnw::ui::MsgBox(text, lnw::ui::kOKOnly | icon, title);
    return;
  }
  QMessageBox box;
  box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  box.setText(text);
  switch (icon) {
  case lnw::ui::kCritical:
    box.setIcon(QMessageBox::Critical);
    break;
  case lnw::ui::kExclamation:
    box.setIcon(QMessageBox::Warning);
    break;
  case lnw::ui::kInformation:
    box.setIcon(QMessageBox::Information);
    break;
  case lnw::ui::kQuestion:
    box.setIcon(QMessageBox::Question);
    break;
  default:
    break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  QPushButton* help = box.addButton(QMessageBox::Help);
  // The Help button opens the page and keeps the box open.
  help->disconnect();
  QObject::connect(help, &QPushButton::clicked, &box,
                   [&desktop, helpContext] { ShowHtmlHelp(desktop, helpContext); });
  box.exec();
}

} // namespace lnw::shell
