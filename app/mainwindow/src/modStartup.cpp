#include "mainwindow/modStartup.h"

#include "mainwindow/frmMain.h"

#include "mainwindow/WindowPlacement.h"
#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/DialogPlacement.h"
#include "shell/ErrorHandler.h"
#include "shell/ProgramInfo.h"
#include "shell/QtDesktop.h"
#include "shell/ShellUtils.h"
#include "shell/frmSplash.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"
#include "suite/QtSuiteDialogs.h"
#include "units/UnitConversion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

// Far beyond any screen, far below where a placement's sums would overflow.
constexpr double kMaxTwips = 1 << 24;

// A stored whole number of twips, or the default when the text is none;
// limited to +-kMaxTwips (the screen then limits it further).
int twipsSetting(const Session& session, const QString& key, const QString& fallback) {
  QString value;
  session.obPDS->GetSetting(key, value, fallback, QString());
  bool ok = false;
  const double v = value.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return fallback.toInt();
  return static_cast<int>(std::clamp(v, -kMaxTwips, kMaxTwips));
}

QRect pixelsOf(const QRect& twips) {
  return QRect(PixelsFromTwips(twips.x()), PixelsFromTwips(twips.y()),
               PixelsFromTwips(twips.width()), PixelsFromTwips(twips.height()));
}

// True when the window has been placed by the user before: its position is
// in the settings.
bool hasStoredPlacement(const Session& session) {
  for (const char* key : {"MainLeft", "MainTop"}) {
    QString value;
    session.obPDS->GetSetting(QString::fromLatin1(key), value, QString(), QString());
    if (!value.trimmed().isEmpty()) return true;
  }
  return false;
}

// The free areas of this machine's screens, the primary one first.
QList<QRect> screenAreas() {
  QList<QRect> areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    areas << primary->availableGeometry();
  for (const QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) areas << s->availableGeometry();
  return areas;
}

// Where the main window opens (pixels) and whether it opens maximized: where
// the user left it; on the first start (nothing stored) at the size its
// panes ask for in the middle of the screen. A stored value that is no
// number counts as missing, and the window is kept on the screen.
void placeMainWindow(const Session& session, frmMain& window) {
  const QList<QRect> areas = screenAreas();
  QRect placement;
  if (!hasStoredPlacement(session)) {
    placement = areas.isEmpty()
                    ? QRect(QPoint(0, 0), window.FullSizeHint())
                    : FirstStartPlacement(window.FullSizeHint(), areas.front(), FrameEstimate());
  } else {
    placement = PlacementOnScreen(
        pixelsOf(QRect(twipsSetting(session, QStringLiteral("MainLeft"), "0"),
                       twipsSetting(session, QStringLiteral("MainTop"), "0"),
                       twipsSetting(session, QStringLiteral("MainWidth"), "12000"),
                       twipsSetting(session, QStringLiteral("MainHeight"), "9000"))),
        areas, FrameEstimate());
  }
  // The point is the frame's corner.
  window.resize(placement.size());
  MoveFrame(&window, placement.topLeft());
  QString maximized;
  session.obPDS->GetSetting(QStringLiteral("MainMaximized"), maximized, QStringLiteral("0"),
                            QString());
  if (maximized.trimmed() == QStringLiteral("1")) window.setWindowState(Qt::WindowMaximized);
}

} // namespace

ProgramState::ProgramState() : session(std::make_unique<QtDesktop>()) {}
ProgramState::~ProgramState() = default;

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() {
  if (m_server != nullptr) m_server->close();
}

QString SingleInstance::DefaultName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  return QStringLiteral("LNW50-") + user;
}

bool SingleInstance::becomePrimary() {
  {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(500)) {
      socket.write("raise\n");
      socket.flush();
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
      return false;
    }
  }
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(m_name)) {
    // A server left behind by an ended run: take its place.
    QLocalServer::removeServer(m_name);
    m_server->listen(m_name);
  }
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        if (s->readAll().startsWith("raise")) emit raiseRequested();
        s->disconnectFromServer();
      });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
  });
  return true;
}

namespace {

// Watches a window: when it is activated while another window takes the
// input, that window is brought forward (once the activation is over).
class InputRelay : public QObject {
public:
  InputRelay(QWidget* watched, std::function<QWidget*()> taking)
      : QObject(watched), m_watched(watched), m_taking(std::move(taking)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == m_watched && e->type() == QEvent::WindowActivate)
      QMetaObject::invokeMethod(
          this,
          [this] {
            QWidget* target = m_taking();
            if (target != nullptr && target != m_watched && target->isVisible() &&
                m_watched->isActiveWindow())
              TakeInput(target);
          },
          Qt::QueuedConnection);
    return false;
  }

private:
  QWidget* m_watched;
  std::function<QWidget*()> m_taking;
};

// The start itself; Main traps what it raises.
StartResult startProgram(const StartupOptions& options, ProgramState& state) {
  Session& session = state.session;
  session.sAppPath = options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                     : options.programFolder;
  session.obUnitConversion = std::make_shared<UnitConversion>();
  lnw::ResourceOptions ro;
  ro.programFolder = lnw::suite::ProgramFilesFolder(session.sAppPath);
  ro.dataFolder = lnw::suite::DefaultDataFolder(session.sAppPath);
  const QString settingsFile = options.suite.settingsFile;
  ro.suiteValue = [settingsFile](const QString& name) {
    return lnw::suite::SuiteValue(name, settingsFile);
  };
  ro.unitConversion = session.obUnitConversion;
  ro.messageBox = session.BoxFunction();
  session.obResource = std::make_unique<lnw::CResource>(ro);
  if (session.obResource->FatalFailure()) return StartResult::Failed;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);

  if (options.singleInstance) {
    state.instance = std::make_unique<SingleInstance>(
        options.instanceName.isEmpty() ? SingleInstance::DefaultName() : options.instanceName);
    if (!state.instance->becomePrimary()) {
      QGuiApplication::restoreOverrideCursor();
      state.instance.reset();
      return StartResult::SecondInstance;
    }
  }
  session.sPSMFit = session.obResource->GetString(835);
  session.sPSMAshrae = session.obResource->GetString(836);
  session.sTitleText = session.obResource->GetString(812);

  state.mainWindow = std::make_unique<frmMain>(session);
  if (options.reportCommand) state.mainWindow->setReportCommand(options.reportCommand);
  state.mainWindow->Form_Load();
  // The program ends with its main window.
  QObject::connect(state.mainWindow.get(), &frmMain::closed, state.mainWindow.get(),
                   [w = state.mainWindow.get()] { EndProgram(w); });
  if (state.instance) {
    QObject::connect(state.instance.get(), &SingleInstance::raiseRequested, state.mainWindow.get(),
                     [&state] { RaiseProgram(state); });
  }
  // The main window activated while it waits for another window (the splash,
  // a dialog, a box, the report viewer): that window comes forward and takes
  // the keyboard, which a disabled window would only lose.
  new InputRelay(state.mainWindow.get(), [&state] {
    return WindowTakingInput(state.mainWindow.get(), state.splash.get());
  });
  if (!InitializeProgram(options, state)) {
    QGuiApplication::restoreOverrideCursor();
    return StartResult::Failed;
  }
  state.mainWindow->setAttribute(Qt::WA_ShowWithoutActivating);
  state.mainWindow->show();
  // The program cannot size anything without its engine: it says so and
  // ends.
  if (!TrapWith([&] { CreateEngineObjects(session.Engine, options.engineCreator); },
                [&] {
                  QGuiApplication::restoreOverrideCursor();
                  ReportTrappedError(session.Desktop(), "modMain", "Main");
                  if (state.splash) state.splash->close();
                  state.mainWindow->setSaveConfigData(kFalse16);
                }))
    return StartResult::Failed;
  state.mainWindow->setEnabled(false);
  state.splash->show();
  // The splash takes the keyboard: the window manager may have given it to
  // the main window shown after it, which is now disabled.
  TakeInput(state.splash.get());
  QGuiApplication::restoreOverrideCursor();
  return StartResult::Running;
}

} // namespace

StartResult Main(const StartupOptions& options, ProgramState& state) {
  StartResult result = StartResult::Failed;
  TrapWith([&] { result = startProgram(options, state); },
           [&state] {
             QGuiApplication::restoreOverrideCursor();
             ReportTrappedError(state.session.Desktop(), "modMain", "Main");
           });
  return result;
}

bool InitializeProgram(const StartupOptions& options, ProgramState& state) {
  Session& session = state.session;
  return TrapWith(
      [&] {
        if (session.obPDS) return true;
        lnw::suite::SuiteOptions suite = options.suite;
        // The suite asks the user through the program's dialogs.
        if (!suite.dialogs) suite.dialogs = std::make_shared<lnw::suite::QtSuiteDialogs>();
        // The suite opens, creates and retrieves only projects that the
        // program can load.
        if (!suite.checkProject)
          suite.checkProject = [&session](const QString& db, QString* why) {
            return CheckProjectData(session, db, why);
          };
        session.obPDS = std::make_unique<lnw::suite::ProjectServices>(suite);
        const std::int32_t r = session.obPDS->InitEnvironment(
            session.sAppPath, QString::fromLatin1(kProgramShortName), options.arguments.join(' '));
        if (r == lnw::suite::kCancelled) {
          state.mainWindow->setSaveConfigData(kFalse16);
          return false;
        }
        if (r == lnw::suite::kFailed) {
          session.Desktop().MsgBox(
              session.Text(825) + QStringLiteral("\r\n") + session.Text(826) + session.Text(827),
              lnw::ui::kOKOnly | lnw::ui::kCritical, QString::fromLatin1(kProgramTitle));
          state.mainWindow->setSaveConfigData(kFalse16);
          return false;
        }
        session.obProgramController = std::make_unique<ProgramController>();
        session.obProgramController->CollectProgramInfo(session.obPDS.get(),
                                                        QString::fromLatin1(kProductTitle));

        // Placed before the splash it owns is shown, which gives it its
        // native window: until then the point given is the frame's corner
        // whatever Qt does with the window afterwards.
        placeMainWindow(session, *state.mainWindow);
        state.splash = std::make_unique<frmSplash>(SplashSetupOf(session), state.mainWindow.get());
        state.splash->SetStartupMode(true);
        state.splash->setProgramVersion(QString::fromLatin1(kProgramVersion));
        state.splash->setProgramInfo(session.obProgramController->Info().TextInfo());
        state.splash->ShowSplashForm();
        if (auto* l = state.splash->findChild<QLabel*>(QStringLiteral("lblInitializing")))
          l->setText(session.Text(831));
        if (auto* ok = state.splash->findChild<QPushButton*>(QStringLiteral("cmdContinue"))) {
          ok->setEnabled(true);
          ok->setFocus();
        }

        QString metric;
        session.obPDS->GetSetting(QStringLiteral("Metric"), metric, QStringLiteral("0"),
                                  QStringLiteral("XXXYY"));
        bool ok = false;
        const int system = metric.trimmed().toInt(&ok);
        session.obUnitConversion->setUnitSystem(ok && system == 1 ? UNIT_SYSTEM_SI
                                                                  : UNIT_SYSTEM_ENGLISH);
        return true;
      },
      [&] {
        ReportTrappedError(session.Desktop(), "modMain", "InitializeProgram");
        if (state.mainWindow) state.mainWindow->setSaveConfigData(kFalse16);
      });
}

QWidget* WindowTakingInput(QWidget* mainWindow, QWidget* splash) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (splash != nullptr && splash->isVisible()) return splash;
  return mainWindow;
}

void RaiseProgram(ProgramState& state) {
  frmMain* w = state.mainWindow.get();
  // A main window that has closed (its project with it) is never shown
  // again: the program is ending.
  if (w == nullptr || w->Closed()) return;
  // The window the user answers (a dialog, a box, the report viewer, the
  // splash), never the disabled main window beneath it; before the main
  // window is shown, a box of the start-up.
  QWidget* target = WindowTakingInput(w, state.splash.get());
  if (w->isVisible()) {
    // Restored to its normal size and place, from the task bar or from
    // filling the screen.
    if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
      w->showNormal();
    w->raise();
  } else if (target == w) {
    return;
  }
  // Then, in front of it, that window with the help it opened, active.
  TakeInput(target);
}

void EndProgram(QWidget* mainWindow) {
  // Every other window of the program closes with the main window: the
  // modal ones first, innermost first (each ends its own loop), then the
  // rest (the help among them); one that refuses its close is hidden.
  const auto shut = [](QWidget* w) {
    const QPointer<QWidget> guard(w);
    w->close();
    if (guard != nullptr && guard->isVisible()) guard->hide();
  };
  const qsizetype windows = QApplication::topLevelWidgets().size();
  for (qsizetype i = 0; i <= windows; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == mainWindow) break;
    shut(modal);
  }
  QList<QPointer<QWidget>> others;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != mainWindow) others << w;
  for (const QPointer<QWidget>& w : others)
    if (w != nullptr && w->isVisible()) shut(w);
  // The run ends here whatever windows are left; with no event loop running
  // (start-up has failed, a test) there is nothing to end.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void ShutdownProgram(ProgramState& state) {
  state.splash.reset();
  state.mainWindow.reset();
  state.instance.reset();
  state.session.obPDS.reset();
  state.session.obProgramController.reset();
}

void ReleaseProgramObjects(ProgramState& state) {
  Session& session = state.session;
  // Before the application object ends: the texts keep a database connection.
  ReleaseEngineObjects(session.Engine);
  session.obResource.reset();
  session.obPDS.reset();
  session.obProgramController.reset();
}

} // namespace lnw::mainwindow
