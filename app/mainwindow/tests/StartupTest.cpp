// Start-up with and without a project, the single instance, the settings,
// the engine objects and the close sequence.
#include "MainWindowTestSupport.h"

#include "common/Error.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/modStartup.h"
#include "shell/DialogPlacement.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

// With no project chosen at start, the window must come up as after Project New: a single system
// under the project node, bearing the default name of resource string 307 in both the name box and
// the tree, with no change counted and no box shown.
TEST_F(MainWindowTest, StartsWithoutProjectOnNewProjectAndSizesFirstSystem) {
  frmMain& w = Open();
  // The checks below read state that start-up fills in, so they mean nothing unless start-up
  // finished.
  ASSERT_TRUE(w.StartupDone());
  EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("LNW50 - ")));
  EXPECT_EQ(w.ProjectNode()->childCount(), 1);
  // Its system bears the default name, as after Project New.
  EXPECT_EQ(w.sysNameBox()->text(), session.obResource->GetString(307));
  EXPECT_EQ(w.ProjectNode()->child(0)->text(0), session.obResource->GetString(307));
  // The refrigerant combo is compared by its item data, not by its position in the list, so type 0
  // is checked whatever its place.
  EXPECT_EQ(cbo("cboRefType")->currentData().toInt(), 0);
  EXPECT_EQ(w.tabs()->tabText(3), session.obResource->GetString(807));
  // A new project takes the refrigerant's default temperatures.
  EXPECT_EQ(unc("uncSatSucTemp")->Value(), 40.0);
  EXPECT_EQ(unc("uncSatCondTemp")->Value(), 105.0);
  EXPECT_FALSE(session.Document.Modified());
  EXPECT_GT(w.SystemId(), 0);
  // boxes records each message the recording desktop was asked to show, so empty means start-up
  // asked the user nothing.
  EXPECT_TRUE(boxes.boxes().empty());
}

// Both status panels are overwritten with a marker, and the test then waits for the clock to
// rewrite them, which proves a running timer rather than a value set once at load.
TEST_F(MainWindowTest, StatusBarTimeFollowsTheClock) {
  frmMain& w = Open();
  auto* time = w.findChild<QLabel*>(QStringLiteral("staMain.Panels.Panel4"));
  auto* date = w.findChild<QLabel*>(QStringLiteral("staMain.Panels.Panel3"));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(time->text().isEmpty());
  // The marker text cannot come from the clock, so any other text afterwards is a fresh write.
  time->setText(QStringLiteral("stale"));
  date->setText(QStringLiteral("stale"));
  QElapsedTimer waited;
  waited.start();
  // The loop ends at the first rewrite of the time panel or after 3000 ms; each pass handles
  // pending events for at most 50 ms so the timer can fire.
  while (time->text() == QStringLiteral("stale") && waited.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_NE(time->text(), QStringLiteral("stale"));
  EXPECT_NE(date->text(), QStringLiteral("stale"));
}

// Closes the window as the user would, answering the save question.
bool CloseWith(frmMain& w, int answer, lnw::shell::testing::RecordingDesktop& boxes) {
  // The answer is queued before Form_QueryUnload so the recording desktop returns it to the save
  // question; the tests read true as the window staying open, false as the close going on.
  boxes.queueAnswer(answer);
  return w.Form_QueryUnload();
}

// Alpha is saved on Yes, and a fresh session then picks it at start-up and must show the stored
// capacity of 25, with nothing counted as modified.
TEST_F(MainWindowTest, OpensTheSavedProjectWithItsOwnValues) {
  Open();
  Enter("uncSysCap", 25.0);
  EXPECT_TRUE(session.Document.Modified());
  dialogs->names.push_back(QStringLiteral("Alpha"));
  EXPECT_FALSE(CloseWith(*window, lnw::ui::kAnswerYes, boxes));
  EXPECT_FALSE(session.obPDS); // released after the environment closed
  window.reset();

  ResetGlobals();
  NewSuite();
  // choices feeds the project picked when opening, while names, used above, feeds the name asked
  // for when saving.
  dialogs->choices.push_back(QStringLiteral("Alpha"));
  frmMain& w = Open();
  ASSERT_TRUE(w.StartupDone());
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 25.0);
  // Loading the project must clear bOpeningProject and must not count the loaded values as a
  // change.
  EXPECT_FALSE(session.bOpeningProject);
  EXPECT_FALSE(session.Document.Modified());
}

TEST_F(MainWindowTest, ClosePromptCancelKeepsTheWindowOpen) {
  Open();
  Enter("uncSysCap", 30.0);
  // Cancel keeps everything: exactly one box, the save question titled by string 329, the
  // environment still held and the document still modified.
  EXPECT_TRUE(CloseWith(*window, lnw::ui::kAnswerCancel, boxes));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, session.obResource->GetString(329));
  EXPECT_TRUE(session.obPDS);
  EXPECT_TRUE(session.Document.Modified());
}

TEST_F(MainWindowTest, ClosePromptNoClosesWithoutSaving) {
  Open();
  Enter("uncSysCap", 30.0);
  // No lets the close go on but writes nothing; the checks below show that neither the placement
  // nor any project was stored.
  EXPECT_FALSE(CloseWith(*window, lnw::ui::kAnswerNo, boxes));
  EXPECT_TRUE(session.obPDS); // the environment is neither closed nor released
  QString left;
  // The third argument, none, comes back when no MainLeft is stored, which is what proves the
  // placement was not written.
  session.obPDS->GetSetting(QStringLiteral("MainLeft"), left, QStringLiteral("none"), QString());
  EXPECT_EQ(left, QStringLiteral("none"));
  EXPECT_TRUE(session.obPDS->ProjectNames().isEmpty());
}

TEST_F(MainWindowTest, ClosePromptYesSavesAndWritesThePlacement) {
  Open();
  // The placement is given in twips, and MainWidth is read back below as 12000, so the setting
  // holds the width in twips unchanged.
  window->setPlacementTwips(1500, 1500, 12000, 9000);
  Enter("uncSysCap", 30.0);
  dialogs->names.push_back(QStringLiteral("Beta"));
  EXPECT_FALSE(CloseWith(*window, lnw::ui::kAnswerYes, boxes));
  EXPECT_FALSE(session.obPDS);
  // The close released obPDS, so NewSuite opens the stored environment again to read what was
  // written.
  NewSuite();
  EXPECT_EQ(session.obPDS->ProjectNames(), QStringList{QStringLiteral("Beta")});
  QString width;
  session.obPDS->GetSetting(QStringLiteral("MainWidth"), width, QString(), QString());
  EXPECT_EQ(width, QStringLiteral("12000"));
}

TEST_F(MainWindowTest, CloseWithoutChangesAsksNothing) {
  Open();
  // An unmodified document closes with no question and releases obPDS.
  EXPECT_FALSE(window->Form_QueryUnload());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(session.obPDS);
}

TEST_F(MainWindowTest, FailedProjectSaveKeepsTheWindowOpenAndTheProjectUnsaved) {
  Open();
  Enter("uncSysCap", 30.0);
  // Yes, but the user cancels the name of the new project.
  EXPECT_TRUE(CloseWith(*window, lnw::ui::kAnswerYes, boxes));
  EXPECT_TRUE(session.obPDS);
  EXPECT_TRUE(session.Document.Modified());
}

TEST_F(MainWindowTest, FailedSystemStoreKeepsTheWindowOpen) {
  Open();
  Enter("uncSysCap", 30.0);
  // Deleting the working copy's file makes storing the system fail after the Yes; the failure is
  // the second recorded box, titled LNW50.
  ASSERT_TRUE(QFile::remove(session.Document.DatabasePath));
  EXPECT_TRUE(CloseWith(*window, lnw::ui::kAnswerYes, boxes));
  EXPECT_TRUE(session.obPDS);
  EXPECT_TRUE(session.Document.Modified());
  ASSERT_GE(boxes.boxes().size(), 2u); // the question, then the store's error box
  EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("LNW50"));
}

TEST_F(MainWindowTest, EmptyFirstSystemNameStopsStartUpUntilTheNextActivation) {
  frmMain& first = Open();
  // The system is saved first so the record holds it; its name is then cleared and written back
  // before the project is saved.
  ASSERT_TRUE(first.SaveSystem());
  session.Document.Record.System.sSystemName.clear(); // sorts before "System 1"
  ASSERT_TRUE(SaveSysData(session, 0));
  dialogs->names.push_back(QStringLiteral("Nameless"));
  // The project is saved as Nameless so that the next start opens a project whose first system has
  // an empty name.
  first.mnuProjectSave_Click();
  ASSERT_EQ(session.obPDS->ProjectNames(), QStringList{QStringLiteral("Nameless")});
  window.reset();

  ResetGlobals();
  NewSuite();
  boxes.clear();
  dialogs->choices.push_back(QStringLiteral("Nameless"));
  frmMain& w = Open();
  // Start-up stops without finishing, but it no longer counts as initializing, and its last box is
  // string 321.
  EXPECT_FALSE(w.StartupDone());
  EXPECT_FALSE(w.Initializing());
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, session.obResource->GetString(321));
  // The next activation runs the whole start-up again.
  dialogs->choices.push_back(QStringLiteral("Nameless"));
  boxes.clear();
  // Activation reruns the whole start-up, which takes the second queued choice and stops again
  // with exactly one box.
  w.Form_Activate();
  EXPECT_FALSE(w.StartupDone());
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(SingleInstance, SecondStartAsksTheFirstToRaiseItsWindow) {
  // The process id in the name keeps test runs that happen at the same time from sharing one
  // instance name.
  const QString name = QStringLiteral("lnw50-test-%1").arg(QCoreApplication::applicationPid());
  SingleInstance first(name);
  ASSERT_TRUE(first.becomePrimary());
  bool raised = false;
  QObject::connect(&first, &SingleInstance::raiseRequested, [&raised] { raised = true; });
  SingleInstance second(name);
  // The second instance fails to become primary; the loop below then pumps events for up to 3 s
  // until the first emits raiseRequested.
  EXPECT_FALSE(second.becomePrimary());
  QElapsedTimer t;
  t.start();
  while (!raised && t.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(raised);
}

TEST_F(ProgramStartTest, StartsAtTheSplashWithDefaultPlacementAndEnglishUnits) {
  // obPDS is released so that Main sets up the environment itself, as a real start does.
  session.obPDS.reset();
  // As in a real start, the window loads before the engine objects exist.
  EXPECT_FALSE(EngineObjectsCreated(state.session.Engine));
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(EngineObjectsCreated(state.session.Engine));
  ASSERT_TRUE(state.mainWindow);
  // Until OK is pressed on the splash, the main window stays disabled while the splash is shown.
  EXPECT_FALSE(state.mainWindow->isEnabled());
  EXPECT_TRUE(state.splash->isVisible());
  // The first start (no placement stored): the size the window's panes ask
  // for, no larger than the screen with the frame, in the middle of the
  // screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The client size plus the frame must fit the available screen. For example, a hint of 1000x800
  // with 10 px of side frame and 30 px of top and bottom frame on a 1280x800 screen is bounded to
  // 1000x770.
  const QMargins frame = FrameEstimate();
  const QSize size = state.mainWindow->size();
  EXPECT_EQ(size,
            state.mainWindow->FullSizeHint().boundedTo(
                screen.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())));
  const QRect framed(state.mainWindow->pos(),
                     size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
  // The centre of the framed rectangle may lie at most 4 pixels (Manhattan distance) from the
  // screen's centre, which allows for rounding and for the frame being only estimated.
  EXPECT_LE((framed.center() - screen.center()).manhattanLength(), 4)
      << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
  // Unit system 0, the English units, is used when no Metric setting is stored.
  EXPECT_EQ(state.session.obUnitConversion->UnitSystem(), 0);
  // OK on the splash enables the main window.
  state.splash->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->click();
  EXPECT_TRUE(state.mainWindow->isEnabled());
  // Start-up finishes on the first activation after the splash, not inside Main.
  state.mainWindow->Form_Activate();
  EXPECT_TRUE(state.mainWindow->StartupDone());
}

TEST_F(ProgramStartTest, AStoredPlacementIsWhereTheWindowOpens) {
  // The stored values are in twips and come back unchanged through the window's twips accessors.
  const std::pair<const char*, const char*> stored[] = {
      {"MainLeft", "1500"}, {"MainTop", "1200"}, {"MainWidth", "9000"}, {"MainHeight", "6000"}};
  for (const auto& [key, value] : stored)
    session.obPDS->SaveSetting(QString::fromLatin1(key), QString::fromLatin1(value), QString());
  session.obPDS.reset();
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  EXPECT_EQ(state.mainWindow->LeftTwips(), 1500);
  EXPECT_EQ(state.mainWindow->TopTwips(), 1200);
  EXPECT_EQ(state.mainWindow->WidthTwips(), 9000);
  EXPECT_EQ(state.mainWindow->HeightTwips(), 6000);
}

// The window maximized at the end comes back maximized, its normal place
// and size the stored ones.
TEST_F(ProgramStartTest, AMaximizedWindowComesBackMaximized) {
  const std::pair<const char*, const char*> stored[] = {{"MainLeft", "1500"},
                                                        {"MainTop", "1200"},
                                                        {"MainWidth", "9000"},
                                                        {"MainHeight", "6000"},
                                                        {"MainMaximized", "1"}};
  for (const auto& [key, value] : stored)
    session.obPDS->SaveSetting(QString::fromLatin1(key), QString::fromLatin1(value), QString());
  session.obPDS.reset();
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  // The window opens maximized, and its normal geometry gives the restore size: 9000x6000 twips
  // come back as 600x400, that is 15 twips per pixel.
  EXPECT_TRUE(state.mainWindow->isMaximized());
  // Its normal place and size are the stored ones.
  EXPECT_EQ(state.mainWindow->normalGeometry().size(), QSize(600, 400));
}

// A non-numeric width, a far off-screen left and top, and a Metric value that is not a number must
// each fall back to defaults without a box.
TEST_F(ProgramStartTest, CorruptSettingsFallBackToDefaultsAndStayOnScreen) {
  session.obPDS->SaveSetting(QStringLiteral("MainWidth"), QStringLiteral("wide"), QString());
  session.obPDS->SaveSetting(QStringLiteral("MainLeft"), QStringLiteral("-90000"), QString());
  session.obPDS->SaveSetting(QStringLiteral("MainTop"), QStringLiteral("900000"), QString());
  session.obPDS->SaveSetting(QStringLiteral("Metric"), QStringLiteral("metric"),
                             QStringLiteral("XXXYY"));
  session.obPDS.reset();
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect g = state.mainWindow->geometry();
  EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
  EXPECT_EQ(state.session.obUnitConversion->UnitSystem(), 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

// 2147483647 (INT_MAX) in every placement key must not overflow into a negative or empty geometry;
// the window is kept on the screen with a positive size.
TEST_F(ProgramStartTest, HugePlacementSettingsAreKeptOnScreen) {
  for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
    session.obPDS->SaveSetting(QString::fromLatin1(key), QStringLiteral("2147483647"), QString());
  session.obPDS.reset();
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect g = state.mainWindow->geometry();
  EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
  EXPECT_GT(g.width(), 0);
  EXPECT_GT(g.height(), 0);
}

// An empty LNW50.ro in the data folder makes InitEnvironment return -1; the window then opens no
// project, calls the error dialog once, and shows one box naming the file, the reason and string
// 306.
TEST_F(MainWindowTest, UnusableDefaultDataEndsTheStartSayingWhichFileAndWhy) {
  const QString data = dir.filePath(QStringLiteral("data"));
  QDir().mkpath(data);
  QFile empty(QDir(data).filePath(QStringLiteral("LNW50.ro")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  lnw::suite::SuiteOptions o = SuiteOpts();
  o.dataFolder = data;
  session.obPDS = std::make_unique<lnw::suite::ProjectServices>(o);
  ASSERT_EQ(session.obPDS->InitEnvironment(QCoreApplication::applicationDirPath(),
                                           QStringLiteral("LNW50"), QString()),
            -1);
  Open();
  EXPECT_EQ(session.obPDS->CurrentProject(), nullptr);
  EXPECT_EQ(dialogs->errors.size(), 1); // tried once
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const QString text = boxes.boxes()[0].text;
  EXPECT_TRUE(text.contains(empty.fileName()) && text.contains(QStringLiteral("is empty")) &&
              text.contains(session.obResource->GetString(306)))
      << text.toStdString();
}

TEST_F(ProgramStartTest, MetricSettingStartsInSIUnits) {
  session.obPDS->SaveSetting(QStringLiteral("Metric"), QStringLiteral("1"),
                             QStringLiteral("XXXYY"));
  session.obPDS.reset();
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  EXPECT_EQ(state.session.obUnitConversion->UnitSystem(), 1);
  // The unit system is set back to 0 so that the SI setting does not carry into later tests
  // through the session's conversion object.
  state.session.obUnitConversion->setUnitSystem(0);
}

TEST_F(ProgramStartTest, FailureToCreateTheEngineEndsTheProgramWithAMessage) {
  session.obPDS.reset();
  StartupOptions o = Options();
  // The creator throws error 429; Main must return Failed and show a single box that gives the
  // number and names Main.
  o.engineCreator = [](lnw::shell::EngineObjects&) {
    throw lnw::Error(429, "LNW50", "ActiveX component can't create object");
  };
  EXPECT_EQ(Main(o, state), StartResult::Failed);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("429")));
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Main")));
}

TEST_F(ProgramStartTest, SecondStartShowsNoWindow) {
  session.obPDS.reset();
  // A primary already holding the same instance name makes Main return SecondInstance, with no
  // main window created.
  SingleInstance first(Options().instanceName);
  ASSERT_TRUE(first.becomePrimary());
  EXPECT_EQ(Main(Options(), state), StartResult::SecondInstance);
  EXPECT_FALSE(state.mainWindow);
}

} // namespace
} // namespace lnw::mainwindow::testing
