#include "resources/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace lnw::ui {
namespace {

int firstAnswerOf(int buttons) {
  switch (buttons) {
  case kAbortRetryIgnore:
    return kAnswerAbort;
  case kYesNoCancel:
  case kYesNo:
    return kAnswerYes;
  case kRetryCancel:
    return kAnswerRetry;
  default:
    return kAnswerOK;
  }
}

} // namespace

MessageRequest BoxOf(const QString& text, int style, const QString& title) {
  MessageRequest r;
  r.text = text;
  r.buttons = style & 0x0F;
  r.icon = style & 0x70;
  r.title = title;
  return r;
}

int ShowMessageBox(const MessageRequest& r) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "[%s] %s\n", r.title.toUtf8().constData(), r.text.toUtf8().constData());
    return firstAnswerOf(r.buttons);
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
  switch (r.buttons) {
  case kOKCancel:
    buttons = QMessageBox::Ok | QMessageBox::Cancel;
    break;
  case kAbortRetryIgnore:
    buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    break;
  case kYesNoCancel:
    buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    break;
  case kYesNo:
    buttons = QMessageBox::Yes | QMessageBox::No;
    break;
  case kRetryCancel:
    buttons = QMessageBox::Retry | QMessageBox::Cancel;
    break;
  default:
    buttons = QMessageBox::Ok;
    break;
  }
  box.setStandardButtons(buttons);
  switch (box.exec()) {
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

} // namespace lnw::ui
