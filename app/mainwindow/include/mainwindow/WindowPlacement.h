// Where the main window opens and what the settings keep of it when the
// program ends. A placement is in pixels as the settings hold it (in twips):
// its top-left is the window frame's top-left, its size the window's own
// size without the frame.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace lnw::mainwindow {

// The room the window manager's frame is expected to take around a window
// that is not shown yet: its title bar above, thin edges on the other sides.
QMargins FrameEstimate();

// The first start (nothing stored): the window's own size, no larger than the
// free area of the screen less the frame, the framed window centred there.
QRect FirstStartPlacement(const QSize& wanted, const QRect& available, const QMargins& frame);

// A stored placement kept on the screens of this machine: on the screen it
// touches (else the primary one, the first of `screens`), no larger than its
// free area less the frame, moved into it. A size too small to be meant is
// the default's.
QRect PlacementOnScreen(const QRect& stored, const QList<QRect>& screens, const QMargins& frame);

// What the settings keep at the end: the placement of the window's normal
// state, and whether it is maximized.
struct KeptPlacement {
  QRect normal;
  bool maximized = false;
};

// The window's state and geometries as Qt gives them: `frame` its frame
// geometry, `client` its geometry, `normal` its normal geometry (the client
// geometry it takes back when no longer maximized) and `normalFrameOffset`
// how far its client area stood from the frame's corner the last time it was
// in its normal state (null when it never was).
KeptPlacement PlacementToKeep(Qt::WindowStates state, const QRect& frame, const QRect& client,
                              const QRect& normal, const QPoint& normalFrameOffset);

} // namespace lnw::mainwindow
