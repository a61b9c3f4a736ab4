// What the tests under a window manager share: waiting for the window
// manager and the program to answer each other, the windows' stacking as
// the window manager keeps it, and a user's clicks and keys through the X
// server's test extension.
#pragma once

#include "../tests/MainWindowTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lnw::mainwindow::testing {

// Lets the window manager and the program answer each other until `done`
// holds, for 5 s at most.
inline bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000)
    QTest::qWait(20);
  QTest::qWait(100);
  return done();
}

// The window manager has put its frame around the window: the frame is
// larger than the window. A widget learns its frame's extents when its
// window moves or changes size; a window the window manager frames where it
// already stands (a box the program placed where the frame puts it) is told
// of no move, so the widget is asked to read them again, as a move would.
inline bool framed(const QWidget& w) {
  if (w.frameGeometry().size() != w.geometry().size()) return true;
  if (QWindow* window = w.windowHandle(); window != nullptr && w.isVisible()) {
    QMoveEvent moved(w.pos(), w.pos());
    QCoreApplication::sendEvent(window, &moved);
  }
  return w.frameGeometry().size() != w.geometry().size();
}

inline std::string describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

// The windows the window manager manages, bottom first, as it stacks them.
inline std::vector<WId> stacking() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  if (!xprop.waitForFinished(5000)) return {};
  std::vector<WId> ids;
  static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
  for (auto it = id.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())); it.hasNext();)
    ids.push_back(static_cast<WId>(it.next().captured(0).toULongLong(nullptr, 16)));
  return ids;
}

// True when the window manager stacks `upper` above `lower`.
inline bool above(const QWidget& upper, const QWidget& lower) {
  const std::vector<WId> ids = stacking();
  const auto u = std::find(ids.begin(), ids.end(), upper.winId());
  const auto l = std::find(ids.begin(), ids.end(), lower.winId());
  return u != ids.end() && l != ids.end() && u > l;
}

// What a user does with the mouse and keyboard, through the X server's test
// extension: a click or a double click at a point of the screen, a drag
// from there to another with the button held, or a key.
struct UserInput {
  const char* what; // "click", "double click", "drag" or "key"
  QPoint at;
  const char* key = nullptr;
  QPoint to = {}; // where a drag ends
};
// Asks the window manager to activate the window as a pager does (xdotool
// windowactivate), which its focus-stealing prevention lets through.
inline void xdotoolActivate(const QWidget& w) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QString::number(w.winId())});
  tool.waitForFinished(5000);
}

inline void xdotool(const UserInput& input) {
  const QString what = QString::fromLatin1(input.what);
  const auto point = [](const QPoint& p) {
    return QStringList{QString::number(p.x()), QString::number(p.y())};
  };
  QStringList arguments;
  if (what == QLatin1String("key")) {
    arguments << QStringLiteral("key") << QString::fromLatin1(input.key);
  } else {
    arguments << QStringLiteral("mousemove") << point(input.at);
    if (what == QLatin1String("click"))
      arguments << QStringLiteral("click") << QStringLiteral("1");
    else if (what == QLatin1String("double click"))
      arguments << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                << QStringLiteral("--delay") << QStringLiteral("80") << QStringLiteral("1");
    else // a drag: pressed, moved past the window manager's threshold in steps, released
      arguments << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                << QStringLiteral("0.2") << QStringLiteral("mousemove")
                << point((input.at + input.to) / 2) << QStringLiteral("sleep")
                << QStringLiteral("0.2") << QStringLiteral("mousemove") << point(input.to)
                << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
                << QStringLiteral("1");
  }
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(tool.waitForFinished(5000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

// Answers the message boxes the program shows with a user's keys (xdotool
// key), each once it is the active window: the first box with the first key,
// the next with the next, every later one with the last; keeps the boxes'
// texts. It watches from the program's own loops, each box's modal loop
// included.
class KeyOnEachBox {
public:
  explicit KeyOnEachBox(std::vector<const char*> keys) : m_keys(std::move(keys)) {
    QObject::connect(&m_watch, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box == m_answered || !box->isActiveWindow() || m_keys.empty()) return;
      m_answered = box;
      const std::size_t n = std::min<std::size_t>(texts.size(), m_keys.size() - 1);
      texts << box->text();
      xdotool({"key", {}, m_keys[n]});
    });
    m_watch.start(50);
  }
  QStringList texts;

private:
  std::vector<const char*> m_keys;
  QTimer m_watch;
  QPointer<QMessageBox> m_answered;
};

// A point of the window's title bar (the frame above its own area) that
// `covering` does not hide, or none when it hides the whole bar.
inline std::optional<QPoint> titleBarPoint(const QWidget& w, const QRect& covering = {}) {
  const QRect frame = w.frameGeometry();
  const int y = (frame.top() + w.geometry().top()) / 2;
  for (const int eighth : {4, 3, 5, 2, 6})
    if (const QPoint p(frame.left() + frame.width() * eighth / 8, y); !covering.contains(p))
      return p;
  return std::nullopt;
}

} // namespace lnw::mainwindow::testing
