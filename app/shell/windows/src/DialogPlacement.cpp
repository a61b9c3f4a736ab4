#include "shell/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace lnw::shell {
namespace {

// The window that a dialog without owner belongs to: the program's active
// window, else its main window.
QWidget* anchorOf(QWidget* dialog) {
  if (QWidget* owner = dialog->parentWidget(); owner != nullptr) return owner->window();
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != dialog && active->isVisible()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) != nullptr && w->isVisible()) return w;
  return nullptr;
}

// A window manager keeps a dialog with an owner over it: a dialog without a
// parent is made its anchor's own.
void ownBy(QWidget* dialog, QWidget* anchor) {
  if (anchor == nullptr || dialog->parentWidget() != nullptr) return;
  dialog->winId();
  if (dialog->windowHandle() != nullptr && anchor->windowHandle() != nullptr)
    dialog->windowHandle()->setTransientParent(anchor->windowHandle());
}

void fitTitle(QWidget* dialog) {
  const int needed = TitleBarWidth(dialog->windowTitle());
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    // A message box sizes itself when shown, from its layout: its row of
    // buttons, which spans the box, is made as wide as the title needs.
    auto* buttons = box->findChild<QDialogButtonBox*>();
    if (buttons == nullptr || box->layout() == nullptr) return;
    const QMargins m = box->layout()->contentsMargins();
    buttons->setMinimumWidth(std::max(0, needed - m.left() - m.right()));
    return;
  }
  if (dialog->minimumWidth() < needed && dialog->maximumWidth() >= needed)
    dialog->setMinimumWidth(needed);
  if (dialog->width() < needed && dialog->maximumWidth() >= needed)
    dialog->resize(needed, dialog->height());
}

// Centres a dialog of its present size on its anchor (or its screen), kept
// on that screen.
void centre(QWidget* dialog, QWidget* anchor) {
  const bool onScreen = dialog->property(kCentreOnScreen).toBool() || anchor == nullptr;
  QScreen* screen = onScreen ? dialog->screen() : anchor->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QPoint middle = onScreen ? area.center() : anchor->frameGeometry().center();
  dialog->move(CentredOn(dialog->size(), middle, area));
  if (!onScreen) ownBy(dialog, anchor);
}

class Placement : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type type = e->type();
    if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || qobject_cast<QDialog*>(w) == nullptr) return false;
    const bool filling = w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (type == QEvent::Show) {
      QWidget* anchor = anchorOf(w);
      if (filling)
        ownBy(w, anchor);
      else
        PlaceDialog(w, anchor);
      // A window the user must answer takes the keyboard once the program
      // shows it, whatever the window manager does with a window owned by a
      // disabled one.
      if (w->isModal() && !e->spontaneous()) {
        const QPointer<QWidget> shown(w);
        QMetaObject::invokeMethod(
            w,
            [shown] {
              if (shown != nullptr && shown->isVisible()) TakeInput(shown);
            },
            Qt::QueuedConnection);
      }
      return false;
    }
    if (filling) return false;
    // Should a message box still change its size in its own show handling,
    // it is centred again at that size, before the window manager maps it.
    if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible() && !m_centring &&
        (w->windowHandle() == nullptr || !w->windowHandle()->isExposed())) {
      m_centring = true;
      centre(w, anchorOf(w));
      m_centring = false;
    }
    return false;
  }

private:
  bool m_centring = false;
};

} // namespace

QPoint CentredOn(const QSize& size, const QPoint& middle, const QRect& screen) {
  QRect r(QPoint(0, 0), size);
  r.moveCenter(middle);
  if (screen.isValid()) {
    r.moveRight(std::min(r.right(), screen.right()));
    r.moveBottom(std::min(r.bottom(), screen.bottom()));
    r.moveLeft(std::max(r.left(), screen.left()));
    r.moveTop(std::max(r.top(), screen.top()));
  }
  return r.topLeft();
}

int TitleBarWidth(const QString& title) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics fm(font);
  // The window manager's title font may be a size larger than the program's
  // (a quarter more room for the text); the window menu's icon on the left,
  // three buttons on the right and the frame's margins take about ten text
  // lines' height together.
  return fm.horizontalAdvance(title) * 5 / 4 + 10 * fm.height();
}

void PlaceDialog(QWidget* dialog, QWidget* anchor) {
  fitTitle(dialog);
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    // A message box settles its size (its text wrapped) on a layout
    // request, which it would otherwise handle only once shown: it is asked
    // for it now, so that it is centred at the size it is shown with.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(box, &request);
  }
  centre(dialog, anchor);
}

void MoveFrame(QWidget* window, const QPoint& corner) {
  // The widget's own geometry first: a window shown with a geometry other
  // than its native window's is put where the widget's says, as its own
  // area's.
  window->move(corner);
  QWindow* handle = window->windowHandle();
  if (handle != nullptr && window->testAttribute(Qt::WA_WState_Created))
    handle->setFramePosition(corner);
}

void SetDialogHints(QWidget* dialog) {
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
}

int WindowFrameAllowance() {
  // A title bar of about two lines of the title font, and the frame's edges.
  const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
  return 2 * fm.height() + 8;
}

namespace {
// Once per process, as the application's focus is: the observer of the
// requests TakeInput makes.
std::function<void(QWidget*)>& takeInputObserver() {
  static std::function<void(QWidget*)> observer;
  return observer;
}
} // namespace

std::function<void(QWidget*)> ObserveTakeInput(std::function<void(QWidget*)> observer) {
  return std::exchange(takeInputObserver(), std::move(observer));
}

void TakeInput(QWidget* window) {
  if (window == nullptr) return;
  QWidget* w = window->window();
  if (const auto& observer = takeInputObserver()) observer(w);
  if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->raise();
  // The windows it owns (the help it opened) come forward with it.
  if (const QWindow* handle = w->windowHandle(); handle != nullptr)
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other != w && other->isVisible() && other->windowHandle() != nullptr &&
          other->windowHandle()->transientParent() == handle)
        other->raise();
  w->activateWindow();
}

void InstallDialogPlacement() {
  // Once per process, for Qt: one event filter on the application object.
  static Placement* placement = nullptr;
  if (placement != nullptr || QCoreApplication::instance() == nullptr) return;
  placement = new Placement(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(placement);
}

} // namespace lnw::shell
