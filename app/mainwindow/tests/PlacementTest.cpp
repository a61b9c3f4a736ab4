// Where the main window opens and what is kept of it: the first start at the
// size its panes ask for, a stored placement kept on the screen without
// creeping from one start to the next, a maximized window kept as maximized
// with its normal place and size.
#include "MainWindowTestSupport.h"

#include "mainwindow/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace lnw::mainwindow::testing {
namespace {

const QMargins kFrame(2, 24, 2, 2);
const QRect kSmall(0, 0, 800, 600);
const QRect kLarge(0, 0, 1600, 1000);

TEST(WindowPlacement, TheFirstStartTakesTheSizeAskedForCentredAndOnTheScreen) {
  struct Case {
    QSize wanted;
    QRect screen;
    QRect expected; // the frame's corner and the client size
  };
  const Case cases[] = {
      // Room enough: the whole size, the framed window in the middle.
      {{1100, 780}, kLarge, {QPoint(248, 97), QSize(1100, 780)}},
      // A small screen: as large as the screen allows with the frame.
      {{1100, 780}, kSmall, {QPoint(0, 0), QSize(796, 574)}},
      // Wider than the screen, not taller.
      {{1700, 500}, kLarge.translated(100, 40), {QPoint(100, 277), QSize(1596, 500)}},
      // No size asked for: the default size.
      {{}, kLarge, {QPoint(398, 187), QSize(800, 600)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstStartPlacement(c.wanted, c.screen, kFrame), c.expected)
        << c.wanted.width() << "x" << c.wanted.height() << " on " << c.screen.width();
}

TEST(WindowPlacement, AStoredPlacementIsKeptOnTheScreen) {
  const QList<QRect> two{kSmall, QRect(800, 0, 1600, 1000)};
  struct Case {
    QRect stored;
    QList<QRect> screens;
    QRect expected;
  };
  const Case cases[] = {
      // Inside the screen: as it was, even as wide as the screen allows.
      {{100, 50, 600, 400}, {kSmall}, {100, 50, 600, 400}},
      {{0, 0, 796, 574}, {kSmall}, {0, 0, 796, 574}},
      // Larger than the screen: no larger than it with the frame.
      {{0, 0, 1200, 900}, {kSmall}, {0, 0, 796, 574}},
      // Off every screen: brought back whole.
      {{-5000, 9000, 600, 400}, {kSmall}, {0, 174, 600, 400}},
      // Partly off the right edge: moved in.
      {{500, 100, 600, 400}, {kSmall}, {196, 100, 600, 400}},
      // On the second screen: kept there.
      {{1000, 100, 1200, 800}, two, {1000, 100, 1200, 800}},
      // Too small to be meant: the default size.
      {{10, 10, 50, 40}, {kLarge}, {10, 10, 800, 600}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlacementOnScreen(c.stored, c.screens, kFrame), c.expected)
        << c.stored.x() << "," << c.stored.y() << " " << c.stored.width() << "x"
        << c.stored.height();
}

// With the frame openbox puts round a window (its _NET_FRAME_EXTENTS: 1
// left, 1 right, a 20 px title bar, 5 below), on a small and a common
// screen: the whole frame on the screen at the first start and for every
// stored corner, the one an earlier start kept above the screen among them.
TEST(WindowPlacement, TheWholeFrameOfOpenboxIsOnTheScreen) {
  const QMargins openbox(1, 20, 1, 5);
  const auto frameOf = [&openbox](const QRect& placed) {
    return QRect(placed.topLeft(), placed.size() + QSize(openbox.left() + openbox.right(),
                                                         openbox.top() + openbox.bottom()));
  };
  int checked = 0;
  for (const QRect screen : {QRect(0, 0, 800, 600), QRect(0, 0, 1280, 1024)}) {
    for (const QSize wanted : {QSize(1100, 780), QSize(640, 480), QSize()}) {
      const QRect frame = frameOf(FirstStartPlacement(wanted, screen, FrameEstimate()));
      EXPECT_TRUE(screen.contains(frame))
          << screen.width() << ": " << frame.x() << "," << frame.y();
      ++checked;
    }
    struct Stored {
      const char* what;
      QRect placement; // pixels: the frame's corner, the window's size
    };
    const Stored stored[] = {
        {"the title bar above the screen", {-1, -20, 780, 560}},
        {"far off to the top left", {-6000, -6000, 600, 400}},
        {"far off to the bottom right", {90000, 90000, 600, 400}},
        {"larger than the screen", {0, 0, 2000, 1500}},
        {"the screen's corner", {0, 0, 600, 400}},
    };
    for (const Stored& c : stored) {
      SCOPED_TRACE(c.what);
      const QRect placed = PlacementOnScreen(c.placement, {screen}, FrameEstimate());
      const QRect frame = frameOf(placed);
      EXPECT_TRUE(screen.contains(frame))
          << screen.width() << ": " << frame.x() << "," << frame.y();
      EXPECT_GE(placed.top(), screen.top());
      ++checked;
    }
  }
  EXPECT_EQ(checked, 16);
}

TEST(WindowPlacement, WhatIsKeptOfTheWindowAtTheEnd) {
  // Normal: the frame's corner and the window's own size.
  const QRect frame(100, 50, 604, 426);
  const QRect client(102, 74, 600, 400);
  KeptPlacement kept = PlacementToKeep(Qt::WindowNoState, frame, client, client, QPoint(2, 24));
  EXPECT_EQ(kept.normal, QRect(100, 50, 600, 400));
  EXPECT_FALSE(kept.maximized);
  // Maximized: the normal geometry, its frame where it stood in the normal
  // state, and the mark.
  const QRect maxFrame(0, 0, 800, 600);
  const QRect maxClient(0, 22, 800, 578);
  kept = PlacementToKeep(Qt::WindowMaximized | Qt::WindowActive, maxFrame, maxClient, client,
                         QPoint(2, 24));
  EXPECT_EQ(kept.normal, QRect(100, 50, 600, 400));
  EXPECT_TRUE(kept.maximized);
  // Never normal in this run: the frame of the maximized window stands in.
  kept = PlacementToKeep(Qt::WindowMaximized, maxFrame, maxClient, client, QPoint());
  EXPECT_EQ(kept.normal, QRect(102, 52, 600, 400));
}

TEST(WindowPlacement, AWindowDoesNotCreepFromOneStartToTheNext) {
  // A window kept and placed again, start after start, stays where it was.
  int checked = 0;
  for (const QRect stored : {QRect(0, 0, 796, 574), QRect(30, 20, 780, 560),
                             QRect(500, 300, 1096, 674), QRect(0, 0, 1596, 974)}) {
    QRect placed = stored;
    for (int start = 0; start < 5; ++start) {
      placed = PlacementOnScreen(placed, {kLarge}, kFrame);
      const QRect frame(placed.topLeft(), placed.size() + QSize(kFrame.left() + kFrame.right(),
                                                                kFrame.top() + kFrame.bottom()));
      const QRect client(placed.topLeft() + QPoint(kFrame.left(), kFrame.top()), placed.size());
      placed = PlacementToKeep(Qt::WindowNoState, frame, client, client,
                               QPoint(kFrame.left(), kFrame.top()))
                   .normal;
      EXPECT_EQ(placed, stored) << "start " << start;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 20);
}

// Every line tab shows whole at the size the window asks for on the first
// start: no scroll bar.
TEST_F(MainWindowTest, TheFirstStartSizeShowsEveryTabWithoutScrolling) {
  window = std::make_unique<frmMain>(session);
  window->Form_Load();
  const QSize hint = window->FullSizeHint();
  // The panes stay hidden until the first activation.
  EXPECT_TRUE(window->tabs()->isHidden());
  window->resize(hint);
  window->Form_Activate();
  window->show();
  int pages = 0;
  for (int tab = 0; tab < 3; ++tab) {
    window->tabs()->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(window->tabs()->currentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "tab " << tab;
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "tab " << tab;
    ++pages;
  }
  EXPECT_EQ(pages, 3);
  // A smaller window scrolls the suction tab.
  window->tabs()->setCurrentIndex(0);
  window->resize(hint - QSize(0, hint.height() / 3));
  QCoreApplication::processEvents();
  EXPECT_TRUE(qobject_cast<QScrollArea*>(window->tabs()->currentWidget())
                  ->verticalScrollBar()
                  ->isVisible());
}

// The window maximized at the end keeps its normal place and size and comes
// back maximized.
TEST_F(MainWindowTest, AMaximizedWindowIsKeptMaximizedWithItsNormalPlacement) {
  Open();
  window->setPlacementTwips(1500, 1200, 9000, 6000);
  window->show();
  QCoreApplication::processEvents();
  const QPoint corner = window->pos();
  const QSize size = window->size(); // no smaller than the window can be
  window->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->isMaximized());
  const std::optional<project::Placement> kept = window->PlacementToSave();
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->maximized);
  EXPECT_EQ(kept->width, lnw::shell::TwipsFromPixels(size.width()));
  EXPECT_EQ(kept->height, lnw::shell::TwipsFromPixels(size.height()));
  EXPECT_GT(window->width(), size.width());
  EXPECT_EQ(kept->left, lnw::shell::TwipsFromPixels(corner.x()));
  EXPECT_EQ(kept->top, lnw::shell::TwipsFromPixels(corner.y()));
  // Minimized: nothing is kept.
  window->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->PlacementToSave().has_value());
}

} // namespace
} // namespace lnw::mainwindow::testing
