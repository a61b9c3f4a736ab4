// Message boxes of the program: their buttons, icons and answers, and the
// box of a program without windows. The program shows its boxes through the
// session's desktop (shell/DesktopServices.h; the desktop's own Qt box is
// shell/QtDesktop.h); the texts (CResource) show theirs through the box
// function they are given.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace lnw::ui {

// Buttons, icons, the default button and answers, combined as style =
// buttons | icon | default button.
enum Style : int {
  kOKOnly = 0,
  kOKCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
  kNoIcon = 0,
  kCritical = 16,
  kQuestion = 32,
  kExclamation = 48,
  kInformation = 64,
  // The button Enter presses: the first unless the second or third is named.
  kDefaultButton1 = 0,
  kDefaultButton2 = 256,
  kDefaultButton3 = 512,
};
enum Answer : int {
  kAnswerOK = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

struct MessageRequest {
  QString text;
  int buttons = kOKOnly;
  int icon = kNoIcon;
  QString title;
  // The button Enter presses, counted from 0 in the order of the buttons.
  int defaultButton = 0;
};

// A box of a style buttons | icon | default button.
MessageRequest BoxOf(const QString& text, int style = kOKOnly, const QString& title = {});

// Shows a box and returns the answer.
using MessageBoxFunction = std::function<int(const MessageRequest&)>;

// The answers of the buttons of a kind of box (kOKOnly to kRetryCancel), in
// the order of the buttons; another kind is an OK box.
std::vector<int> ButtonAnswers(int buttons);
// The answer Esc gives: the box's cancelling button (Cancel, No, Abort; OK
// alone).
int EscapeAnswer(int buttons);
// The answer of the box's default button (the first when the box has no
// button of that number).
int DefaultAnswer(const MessageRequest& box);

// The box of a program without windows: written to standard error as
// "[title] text" and answered with its default button.
int WriteMessageBox(const MessageRequest& box);

} // namespace lnw::ui
