// The main window as a user sees it at the default size and at a large one:
// system names read whole in the tree, captions stand beside their fields,
// fields keep a working width, and small dialogs show their titles whole,
// centred on the window.
#include "MainWindowTestSupport.h"

#include "mainwindow/frmPreferences.h"
#include "shell/DialogPlacement.h"
#include "shell/frmContactSupport.h"
#include "suite/QtSuiteDialogs.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

// A name of ten characters, as systems are typically named.
const QString kTenCharacters = QStringLiteral("RTU-12(10)");

struct WindowSize {
  int width;
  int height;
};
constexpr WindowSize kSizes[] = {{800, 600}, {1600, 1000}};

class Layout : public MainWindowTest {
protected:
  frmMain& OpenAt(WindowSize size) {
    frmMain& w = Open();
    w.resize(size.width, size.height);
    w.show();
    QCoreApplication::processEvents();
    return w;
  }

  // Saves a picture of the window when LNW_GRAB_DIR names a folder.
  static void Grab(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("LNW_GRAB_DIR");
    if (!folder.isEmpty()) w.grab().save(folder + '/' + name + QStringLiteral(".png"));
  }
};

TEST_F(Layout, TheTreeShowsATenCharacterSystemNameWhole) {
  for (const WindowSize size : kSizes) {
    frmMain& w = OpenAt(size);
    QTreeWidget* tree = w.findChild<QTreeWidget*>(QStringLiteral("tvwMain"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* system = w.ProjectNode()->child(0);
    ASSERT_NE(system, nullptr);
    system->setText(0, kTenCharacters);
    QCoreApplication::processEvents();
    const QRect item = tree->visualItemRect(system);
    const int iconRoom = tree->iconSize().width() > 0 ? tree->iconSize().width() + 4 : 0;
    const int needed =
        item.left() + iconRoom + 8 + QFontMetrics(tree->font()).horizontalAdvance(kTenCharacters);
    EXPECT_LE(needed, tree->viewport()->width()) << size.width << "x" << size.height;
    Grab(w, QStringLiteral("main-%1x%2").arg(size.width).arg(size.height));
    for (int tab = 1; tab < 4; ++tab) {
      w.tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      Grab(w, QStringLiteral("main-%1x%2-tab%3").arg(size.width).arg(size.height).arg(tab));
    }
    window.reset();
  }
}

TEST_F(Layout, CaptionsStayBesideTheirFieldsAndFieldsKeepAWorkingWidth) {
  for (const WindowSize size : kSizes) {
    frmMain& w = OpenAt(size);
    for (int tab = 0; tab < 3; ++tab) {
      w.tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      int checked = 0;
      for (quUnitNum* f : w.findChildren<quUnitNum*>()) {
        if (!f->isVisible() || f->CaptionLabel()->isHidden() || f->CaptionLabel()->text().isEmpty())
          continue;
        QLabel* caption = f->CaptionLabel();
        // The text as shown: a mnemonic's mark is no character of it.
        const int captionText =
            caption->fontMetrics().horizontalAdvance(caption->text().remove(u'&'));
        const int captionRight = caption->mapTo(&w, QPoint(0, 0)).x() + captionText;
        const int boxLeft = f->TextBox()->mapTo(&w, QPoint(0, 0)).x();
        // The caption's text ends near its box: at most the room the longest
        // caption of its column takes more, and a little spacing.
        EXPECT_GE(boxLeft, captionRight) << f->objectName().toStdString();
        EXPECT_LE(boxLeft - captionRight, caption->width() - captionText + 16)
            << f->objectName().toStdString() << " at " << size.width;
        EXPECT_LE(caption->width(), captionText + 260) << f->objectName().toStdString();
        // A field keeps a working width: room for its number, never the
        // whole window.
        EXPECT_GE(f->TextBox()->width(), f->TextBox()->fontMetrics().horizontalAdvance("0000"))
            << f->objectName().toStdString();
        EXPECT_LE(f->TextBox()->width(), 260) << f->objectName().toStdString();
        ++checked;
      }
      EXPECT_GT(checked, 8) << "tab " << tab;
    }
    // The input pane's own fields: the name box and the lists keep a working
    // width beside their captions.
    for (const char* name : {"txtSysName", "cboRefType", "txtPipeSizingMethod"}) {
      QWidget* field = w.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(field, nullptr);
      EXPECT_LE(field->width(), 420) << name << " at " << size.width;
      EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance("R-134a") + 20) << name;
    }
    const std::pair<const char*, const char*> pairs[] = {
        {"lblSysName", "txtSysName"},
        {"lblRefType", "cboRefType"},
        {"lblPipeSizingMethod", "txtPipeSizingMethod"}};
    for (const auto& [label, field] : pairs) {
      QLabel* l = w.findChild<QLabel*>(QString::fromLatin1(label));
      QWidget* f = w.findChild<QWidget*>(QString::fromLatin1(field));
      const int textRight = l->mapTo(&w, QPoint(0, 0)).x() +
                            l->fontMetrics().horizontalAdvance(l->text().remove(u'&'));
      const int gap = f->mapTo(&w, QPoint(0, 0)).x() - textRight;
      EXPECT_GE(gap, 0) << label;
      EXPECT_LE(gap, 200) << label << " at " << size.width;
    }
    // The room goes to the tree as the window grows.
    if (size.width > 1000) {
      QTreeWidget* tree = w.findChild<QTreeWidget*>(QStringLiteral("tvwMain"));
      EXPECT_GE(tree->width(), 250);
    }
    window.reset();
  }
}

// At every size the panes share the room: the input pane's two columns each
// take half of it, the frames of a line tab spread over the page's width
// (side by side once there is room), each frame only as tall as its rows.
TEST_F(Layout, PanesShareTheRoomAndFramesAreAsTallAsTheirRows) {
  for (const WindowSize size : kSizes) {
    frmMain& w = OpenAt(size);
    QWidget* pane = w.findChild<QWidget*>(QStringLiteral("fraWorkingPane"));
    ASSERT_NE(pane, nullptr);
    // The right-hand column begins in the middle of the pane.
    const int rightColumn = w.lbl(QStringLiteral("lblRefType"))->mapTo(pane, QPoint(0, 0)).x();
    EXPECT_NEAR(rightColumn, pane->width() / 2, 12) << size.width;
    for (int tab = 0; tab < 3; ++tab) {
      w.tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      auto* scroll = qobject_cast<QScrollArea*>(w.tabs()->currentWidget());
      ASSERT_NE(scroll, nullptr);
      QWidget* viewport = scroll->viewport();
      int left = viewport->width();
      int right = 0;
      int frames = 0;
      for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
        if (!g->isVisible() || !viewport->isAncestorOf(g)) continue;
        ++frames;
        const QRect r(g->mapTo(viewport, QPoint(0, 0)), g->size());
        left = std::min(left, r.left());
        right = std::max(right, r.right());
        EXPECT_LE(g->height(), g->sizeHint().height() + 2)
            << g->objectName().toStdString() << " at " << size.width;
      }
      EXPECT_GE(frames, 3) << "tab " << tab;
      // Across the page, whatever its width.
      EXPECT_GE(right - left, viewport->width() * 9 / 10) << "tab " << tab << " at " << size.width;
      // On a wide window every frame shows whole without scrolling.
      if (size.width > 1000) {
        EXPECT_LE(scroll->widget()->height(), viewport->height()) << "tab " << tab;
      }
    }
    window.reset();
  }
}

// The suite's small dialogs show their titles whole and open centred on the
// main window.
// A row of the results tab reads across at every size: on a wide window the
// minimum capacity stays near the drops of its row, and every result shows.
TEST_F(Layout, ResultRowsReadAcrossAtEverySize) {
  for (const WindowSize size : kSizes) {
    frmMain& w = OpenAt(size);
    ShowResults();
    QCoreApplication::processEvents();
    ASSERT_FALSE(session.Document.CalcError);
    QWidget* list = cbo("cboResSucAllSec");
    QWidget* minCap = unc("uncRSucMinCap");
    ASSERT_TRUE(list->isVisible());
    ASSERT_TRUE(minCap->isVisible());
    const int from = list->mapTo(&w, QPoint(0, 0)).x();
    const int to = minCap->mapTo(&w, QPoint(minCap->width(), 0)).x();
    // No wider than about 130 characters of the window's font.
    EXPECT_LE(to - from, w.fontMetrics().averageCharWidth() * 130) << size.width;
    EXPECT_LE(to, w.width()) << size.width;
    Grab(w, QStringLiteral("results-%1").arg(size.width));
    window.reset();
  }
}

TEST_F(Layout, SmallDialogsShowTheirTitlesWholeCentredOnTheWindow) {
  InstallDialogPlacement();
  frmMain& w = OpenAt(kSizes[0]);
  w.move(40, 30);
  QCoreApplication::processEvents();
  lnw::suite::QtSuiteDialogs suite;
  struct Seen {
    QString title;
    QRect geometry;
  };
  std::vector<Seen> seen;
  auto closeNext = [&seen] {
    QTimer::singleShot(0, [&seen] {
      QWidget* d = QApplication::activeModalWidget();
      if (d == nullptr) return;
      seen.push_back({d->windowTitle(), d->geometry()});
      static_cast<QDialog*>(d)->reject();
    });
  };
  for (const char* title : {"Save Project As", "Project Properties", "New Project"}) {
    closeNext();
    suite.askProjectName(QString::fromLatin1(title), QStringLiteral("Project name:"),
                         QStringLiteral("Project 1"));
  }
  closeNext();
  suite.chooseProject(QStringLiteral("Open Project"), {QStringLiteral("A")}, QString());
  closeNext();
  suite.askOkCancel(QStringLiteral("Retrieve Project Archive"), QStringLiteral("Go on?"));
  ASSERT_EQ(seen.size(), 5u);
  // The program's own small windows, shown as they are shown.
  {
    frmPreferences preferences(PreferencesSetupOf(session), &w);
    frmContactSupport support(SupportSetupOf(session), &w);
    for (QDialog* d : std::initializer_list<QDialog*>{&preferences, &support}) {
      d->show();
      QCoreApplication::processEvents();
      seen.push_back({d->windowTitle(), d->geometry()});
      d->hide();
    }
  }
  for (const Seen& s : seen) {
    EXPECT_GE(s.geometry.width(), TitleBarWidth(s.title)) << s.title.toStdString();
    const QPoint offset = s.geometry.center() - w.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 8) << s.title.toStdString();
    EXPECT_LE(std::abs(offset.y()), 40) << s.title.toStdString();
  }
}

TEST_F(MainWindowTest, TheCaptionNamesAProjectOnlyOnceOneIsOpen) {
  window = std::make_unique<frmMain>(session);
  window->Form_Load();
  const QString loaded = window->windowTitle();
  EXPECT_EQ(loaded, QStringLiteral("LNW50 - ") + session.sTitleText);
  EXPECT_FALSE(loaded.contains(u'[')) << loaded.toStdString();
  window->Form_Activate();
  const QString open = window->windowTitle();
  EXPECT_TRUE(open.startsWith(loaded + QStringLiteral(" - ["))) << open.toStdString();
  EXPECT_TRUE(open.endsWith(u']'));
  EXPECT_FALSE(open.contains(QStringLiteral("[System]")));
}

TEST_F(MainWindowTest, StandardCommandsCarryTheDesktopsKeysAndCtrlSSaves) {
  frmMain& w = Open();
  const std::pair<const char*, QKeySequence::StandardKey> commands[] = {
      {"mnuProjectNew", QKeySequence::New},
      {"mnuProjectOpen", QKeySequence::Open},
      {"mnuProjectSave", QKeySequence::Save},
      {"mnuProjectExit", QKeySequence::Quit},
      {"mnuHelpContents", QKeySequence::HelpContents}};
  for (const auto& [name, key] : commands) {
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty() && key == QKeySequence::Quit) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    ASSERT_FALSE(keys.isEmpty()) << name;
    // The menu shows the key beside the command.
    EXPECT_EQ(a->shortcut(), keys.front()) << name;
    EXPECT_FALSE(a->shortcut().toString(QKeySequence::NativeText).isEmpty()) << name;
  }
  // No two commands share a key.
  QList<QKeySequence> seen;
  for (QAction* a : w.findChildren<QAction*>())
    for (const QKeySequence& k : a->shortcuts()) {
      EXPECT_FALSE(seen.contains(k)) << k.toString().toStdString();
      seen << k;
    }

  // Ctrl+S while a capacity is being typed saves it with the system.
  ASSERT_TRUE(ShowActive(w));
  quUnitNum* capacity = unc("uncSysCap");
  capacity->TextBox()->setFocus();
  capacity->TextBox()->selectAll();
  QTest::keyClicks(capacity->TextBox(), QStringLiteral("12.5"));
  ASSERT_EQ(capacity->TextBox()->text(), QStringLiteral("12.5"));
  dialogs->names.push_back(QStringLiteral("Alpha")); // the new project's name
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
  EXPECT_EQ(capacity->Value(), 12.5);
  const QString name = w.sysNameBox()->text();
  session.Document.Record.System.fSystemCapacity = 0.0f;
  ASSERT_TRUE(ReadSysData(session, name));
  EXPECT_EQ(session.Document.Record.System.fSystemCapacity, 12.5f);
  EXPECT_FALSE(session.Document.Modified());
}

TEST_F(MainWindowTest, ToolbarButtonsShowIconsCaptionsAndTheirKeys) {
  frmMain& w = Open();
  auto* bar = w.findChild<QToolBar*>(QStringLiteral("tlbMain"));
  ASSERT_NE(bar, nullptr);
  struct Case {
    int button;
    const char* tip;     // the texts' tip
    const char* command; // the menu item whose key the tip names, or none
  };
  const Case cases[] = {{2, "Create New Project", "mnuProjectNew"},
                        {3, "Open Project", "mnuProjectOpen"},
                        {4, "Save Project", "mnuProjectSave"},
                        {5, "Archive Project", nullptr},
                        {6, "Retrieve Project", nullptr},
                        {8, "Modify Program Preferences", nullptr},
                        {10, "Generate Line Sizing Report", nullptr},
                        {12, "Help", "mnuHelpContents"}};
  int checked = 0;
  for (const Case& c : cases) {
    auto* a = w.findChild<QAction*>(QStringLiteral("tlbMain.Buttons.Button%1").arg(c.button));
    ASSERT_NE(a, nullptr) << c.button;
    EXPECT_FALSE(a->icon().isNull()) << c.button;
    EXPECT_FALSE(a->text().isEmpty()) << c.button;
    QString tip = QString::fromLatin1(c.tip);
    if (c.command != nullptr)
      tip += QStringLiteral(" (") +
             w.findChild<QAction*>(QString::fromLatin1(c.command))
                 ->shortcut()
                 .toString(QKeySequence::NativeText) +
             QStringLiteral(")");
    EXPECT_EQ(a->toolTip(), tip) << c.button;
    ++checked;
  }
  EXPECT_EQ(checked, 8);
  // Captions beside the icons at a width that has room for them, under them
  // where the row has not (captions of another language, longer).
  w.show();
  w.resize(1200, 700);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  for (const Case& c : cases)
    w.findChild<QAction*>(QStringLiteral("tlbMain.Buttons.Button%1").arg(c.button))
        ->setText(QStringLiteral("Longer Caption %1").arg(c.button));
  w.Form_Load();
  w.resize(800, 600);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  w.resize(2400, 700);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

} // namespace
} // namespace lnw::mainwindow::testing
