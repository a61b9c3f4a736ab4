#include "resources/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lnw::ui {
namespace {

// The buttons of a kind of box in their order, and the one Esc presses.
struct ButtonSet {
  std::vector<QMessageBox::StandardButton> buttons;
  QMessageBox::StandardButton escape;
};

ButtonSet buttonsOf(int kind) {
  switch (kind) {
  case kOKCancel:
    return {{QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel};
  case kAbortRetryIgnore:
    return {{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, QMessageBox::Abort};
  case kYesNoCancel:
    return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Cancel};
  case kYesNo:
    return {{QMessageBox::Yes, QMessageBox::No}, QMessageBox::No};
  case kRetryCancel:
    return {{QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Cancel};
  default:
    return {{QMessageBox::Ok}, QMessageBox::Ok};
  }
}

int answerOf(int button) {
  switch (button) {
  case QMessageBox::Ok:
    return kAnswerOK;
  case QMessageBox::Abort:
    return kAnswerAbort;
  case QMessageBox::Retry:
    return kAnswerRetry;
  case QMessageBox::Ignore:
    return kAnswerIgnore;
  case QMessageBox::Yes:
    return kAnswerYes;
  case QMessageBox::No:
    return kAnswerNo;
  default:
    return kAnswerCancel;
  }
}

// The default button of a box, within its buttons.
QMessageBox::StandardButton defaultOf(const ButtonSet& set, int index) {
  const auto i = static_cast<std::size_t>(index);
  return i < set.buttons.size() ? set.buttons[i] : set.buttons.front();
}

} // namespace

void KeepLinesWhole(QMessageBox& box) {
  const QString text = box.text();
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr || Qt::mightBeRichText(text)) return;
  const QFontMetrics metrics(box.font());
  int longest = 0;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
    longest = std::max(longest, metrics.horizontalAdvance(line));
  const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  const int room = screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : longest;
  // The box takes the width its widest item needs: a spacer as wide as the
  // longest line, in the text's column.
  const int at = grid->indexOf(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
  if (at < 0) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  grid->addItem(
      new QSpacerItem(std::min(longest, room), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
      grid->rowCount(), column);
}

MessageRequest BoxOf(const QString& text, int style, const QString& title) {
  MessageRequest r;
  r.text = text;
  r.buttons = style & 0x0F;
  r.icon = style & 0x70;
  r.title = title;
  r.defaultButton = (style & 0x300) >> 8;
  return r;
}

int ShowMessageBox(const MessageRequest& r) {
  const ButtonSet set = buttonsOf(r.buttons);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "[%s] %s\n", r.title.toUtf8().constData(), r.text.toUtf8().constData());
    return answerOf(defaultOf(set, r.defaultButton));
  }
  QMessageBox box;
  box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
  box.setText(r.text);
  switch (r.icon) {
  case kCritical:
    box.setIcon(QMessageBox::Critical);
    break;
  case kQuestion:
    box.setIcon(QMessageBox::Question);
    break;
  case kExclamation:
    box.setIcon(QMessageBox::Warning);
    break;
  case kInformation:
    box.setIcon(QMessageBox::Information);
    break;
  default:
    break;
  }
  QMessageBox::StandardButtons buttons;
  for (QMessageBox::StandardButton b : set.buttons)
    buttons |= b;
  box.setStandardButtons(buttons);
  box.setDefaultButton(defaultOf(set, r.defaultButton));
  box.setEscapeButton(set.escape);
  KeepLinesWhole(box);
  return answerOf(box.exec());
}

} // namespace lnw::ui
