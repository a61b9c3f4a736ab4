#include "mainwindow/WindowPlacement.h"

#include "shell/DialogPlacement.h"

#include <algorithm>

namespace lnw::mainwindow {
namespace {

// The default size of a window, what the settings give when nothing is
// stored (12000 x 9000 twips).
constexpr QSize kDefaultSize(800, 600);

QSize framed(const QSize& client, const QMargins& frame) {
  return client + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// The client size that fits in `area` with its frame.
QSize fitting(const QSize& client, const QRect& area, const QMargins& frame) {
  const QSize room = area.size() - framed(QSize(0, 0), frame);
  return client.boundedTo(room.expandedTo(QSize(1, 1)));
}

} // namespace

QMargins FrameEstimate() {
  constexpr int kEdge = 4;
  return QMargins(kEdge, lnw::shell::WindowFrameAllowance() - kEdge, kEdge, kEdge);
}

QRect FirstStartPlacement(const QSize& wanted, const QRect& available, const QMargins& frame) {
  const QSize client = fitting(wanted.isValid() ? wanted : kDefaultSize, available, frame);
  const QSize outer = framed(client, frame);
  QPoint corner = available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                               (available.height() - outer.height()) / 2);
  corner.setX(std::max(corner.x(), available.left()));
  corner.setY(std::max(corner.y(), available.top()));
  return QRect(corner, client);
}

QRect PlacementOnScreen(const QRect& stored, const QList<QRect>& screens, const QMargins& frame) {
  if (screens.isEmpty()) return stored;
  QRect area = screens.front();
  QRect r = stored;
  if (r.width() < 200) r.setWidth(kDefaultSize.width());
  if (r.height() < 150) r.setHeight(kDefaultSize.height());
  const QRect outer(r.topLeft(), framed(r.size(), frame));
  for (const QRect& s : screens)
    if (s.intersects(outer)) {
      area = s;
      break;
    }
  r.setSize(fitting(r.size(), area, frame));
  // The framed window inside the area: its right and bottom edges first, so
  // that the title bar stays reachable when it cannot be wholly inside.
  QRect o(r.topLeft(), framed(r.size(), frame));
  if (o.right() > area.right()) o.moveRight(area.right());
  if (o.bottom() > area.bottom()) o.moveBottom(area.bottom());
  if (o.left() < area.left()) o.moveLeft(area.left());
  if (o.top() < area.top()) o.moveTop(area.top());
  return QRect(o.topLeft(), r.size());
}

KeptPlacement PlacementToKeep(Qt::WindowStates state, const QRect& frame, const QRect& client,
                              const QRect& normal, const QPoint& normalFrameOffset) {
  KeptPlacement kept;
  kept.maximized = state.testFlag(Qt::WindowMaximized);
  if (!kept.maximized || !normal.isValid()) {
    kept.normal = QRect(frame.topLeft(), client.size());
    return kept;
  }
  // The normal geometry is the client area's: its frame stands where the
  // frame stood around it in the normal state.
  const QPoint offset =
      normalFrameOffset.isNull() ? client.topLeft() - frame.topLeft() : normalFrameOffset;
  kept.normal = QRect(normal.topLeft() - offset, normal.size());
  return kept;
}

} // namespace lnw::mainwindow
