// Placement of the program's small windows: every dialog and message box
// opens centred on the window it belongs to (its owner, else the program's
// active window) and wide enough to show its title whole; one without a
// parent is made that window's own (a maximized one too), so that the window
// manager keeps it in front of it; a modal one takes the keyboard once shown
// (TakeInput). The start-up splash asks to be centred on the screen instead
// (kCentreOnScreen). Installed once on the application; the dialogs
// themselves need nothing.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace lnw::shell {

// A window with this dynamic property set true is centred on its screen.
inline constexpr const char* kCentreOnScreen = "lnwCentreOnScreen";

// Installs the placement on the application (once; later calls do nothing).
void InstallDialogPlacement();

// The width a window needs for its title bar to show `title` whole: the text
// in the title font and room for the window menu and the title-bar buttons.
int TitleBarWidth(const QString& title);

// Places a top-level dialog as the placement does when it is shown: wide
// enough for its title, centred on its owner (or `anchor` when it has none),
// kept on the anchor's screen.
void PlaceDialog(QWidget* dialog, QWidget* anchor);

// Where a window of that size goes to stand centred on `middle`: its
// top-left corner, kept within `screen` (when valid), its top-left corner
// first.
QPoint CentredOn(const QSize& size, const QPoint& middle, const QRect& screen);

// Puts a top-level window's frame (its title bar and edges, once the window
// manager has framed it) with its top-left corner at `corner`. Qt takes a
// point given to move() as the frame's only while the window has no native
// window yet; once it has one (a dialog it owns has been shown, say), as the
// window's own area, whose title bar then lies above the point. For a window
// that has one, Qt's own window is asked to place its frame: that holds
// unless the window is moved or resized again before it is shown (Qt then
// places its own area), so a window is best placed before it gets one.
void MoveFrame(QWidget* window, const QPoint& corner);

// Gives a dialog the window hints of a dialog: a title and a close button,
// no minimize or maximize button (window managers show all three unless the
// window names the ones it has).
void SetDialogHints(QWidget* dialog);

// Gives a window the user answers the keyboard: out of the task bar, raised
// with the windows it owns (the help it opened), then activated.
void TakeInput(QWidget* window);
// Sees each window TakeInput is about to bring forward (tests: what the
// program asks of the window system where the platform cannot show it);
// an empty function: none. The observer it replaces is returned.
std::function<void(QWidget*)> ObserveTakeInput(std::function<void(QWidget*)> observer);

// Room a window manager's title bar and frame take above and below a
// window: what a window must leave free of a screen's height to be shown
// whole on it.
int WindowFrameAllowance();

} // namespace lnw::shell
