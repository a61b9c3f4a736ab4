/*
 * Turns a combined style into a box request, maps a box's buttons to their answers, and answers a
 * box without a window by writing it to standard error and taking its default button.
 */
#include "resources/MessageBox.h"

#include <cstdio>

namespace lnw::ui {

MessageRequest BoxOf(const QString& text, int style, const QString& title) {
  MessageRequest r;
  r.text = text;
  // Each part of the style has its own bits: 292 (kYesNo | kQuestion | kDefaultButton2) gives
  // buttons 4, icon 32 and default button 256 >> 8 = 1.
  r.buttons = style & 0x0F;
  r.icon = style & 0x70;
  r.title = title;
  r.defaultButton = (style & 0x300) >> 8;
  return r;
}

std::vector<int> ButtonAnswers(int buttons) {
  switch (buttons) {
  case kOKCancel:
    return {kAnswerOK, kAnswerCancel};
  case kAbortRetryIgnore:
    return {kAnswerAbort, kAnswerRetry, kAnswerIgnore};
  case kYesNoCancel:
    return {kAnswerYes, kAnswerNo, kAnswerCancel};
  case kYesNo:
    return {kAnswerYes, kAnswerNo};
  case kRetryCancel:
    return {kAnswerRetry, kAnswerCancel};
  default:
    return {kAnswerOK};
  }
}

int EscapeAnswer(int buttons) {
  switch (buttons) {
  case kOKCancel:
  case kYesNoCancel:
  case kRetryCancel:
    return kAnswerCancel;
  case kAbortRetryIgnore:
    return kAnswerAbort;
  case kYesNo:
    return kAnswerNo;
  default:
    return kAnswerOK;
  }
}

int DefaultAnswer(const MessageRequest& box) {
  const std::vector<int> answers = ButtonAnswers(box.buttons);
  const auto i = static_cast<std::size_t>(box.defaultButton);
  // A default button past the last one, such as 2 on a Yes/No box, falls back to the first.
  return i < answers.size() ? answers[i] : answers.front();
}

int WriteMessageBox(const MessageRequest& box) {
  std::fprintf(stderr, "[%s] %s\n", box.title.toUtf8().constData(), box.text.toUtf8().constData());
  return DefaultAnswer(box);
}

} // namespace lnw::ui
