/*
 * Loads the fifteen error messages into the session's table and shows an error either as the
 * critical standard box or as a help box with its message and help topic. Resources 450 to 464
 * fill the table through indexOfResource, and QuenMessageResource maps an index back to its
 * resource. Each entry ends with the help sentence, so a note can later be inserted before it.
 * LoadErrorMessages must run before ShowQuenErrorMessage, or every message shows an empty text.
 */
#include "shell/modQuenErrMsgs.h"

#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/ShellUtils.h"
#include "shell/modMain.h"

namespace lnw::shell {

namespace {

const char* const kHelpSentence = "Please click Help button for details.";

// Index of a resource id 450 to 464 in the message table: 453 belongs to the
// last index, the others follow in order.
int indexOfResource(std::int32_t id) {
  // Worked mapping: 450 → 0, 452 → 2, 453 → 14, 454 → 3, 464 → 13.
  if (id == 453) return 14;
  if (id < 453) return id - 450;
  return id - 451;
}

} // namespace

std::int32_t QuenMessageResource(int index) {
  if (index == 14) return 453;
  // Inverse of indexOfResource: index 2 → 452, 3 → 454, 13 → 464, 14 → 453.
  return index < 3 ? 450 + index : 451 + index;
}

void LoadErrorMessages(Session& s) {
  try {
    // Cleared first, so entries after a failed load stay empty rather than keeping older text.
    s.sQuenErrMsgs.fill(QString());
    for (std::int32_t id = 450; id <= 464; ++id) {
      const QString text = s.Text(id);
      s.sQuenErrMsgs[static_cast<std::size_t>(indexOfResource(id))] =
          text + QStringLiteral("  ") + QString::fromLatin1(kHelpSentence);
    }
  } catch (...) {
    // Entries loaded before the failure keep their text.
    ShowQuenErrorMessage(s, CurrentError(), QStringLiteral("ModQuenErrMsgs"),
                         QStringLiteral("LoadErrorMessages"), QString());
  }
}

std::int32_t QuenHelpContext(int index) {
  switch (index) {
  case 0:
    return 6200;
  case 1:
    return 6210;
  case 2:
    return 6220;
  case 5:
    return 6320;
  case 6:
    return 6330;
  case 14:
    return 6230;
  default:
    // Indexes without a topic of their own share the general topic 6000 with unknown numbers.
    return 6000;
  }
}

QString QuenStandardErrorText(const lnw::Error& error, const QString& moduleName,
                              const QString& methodName) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("The following error condition occurred:  ") + crlf +
         QStringLiteral("Please report this problem to Halvern Dextrel") + crlf + crlf +
         QStringLiteral("Error Details : ") + crlf + QStringLiteral("Number: ") +
         QString::number(error.number()) + crlf + QStringLiteral("Description:  ") +
         QString::fromStdString(error.description()) + crlf + crlf +
         QStringLiteral("Error Source Details:") + crlf + QStringLiteral("Module Name: ") +
         moduleName + crlf + QStringLiteral("Method Name: ") + methodName + crlf;
}

void ShowQuenErrorMessage(const Session& s, const lnw::Error& error, const QString& moduleName,
                          const QString& methodName, const QString& title, const QString& note) {
  // Numbers below the threshold are not messages of this table and get the standard text with only
  // an OK button.
  if (error.number() < QUEN_ERR_THRESHOLD) {
    s.Desktop().MsgBox(QuenStandardErrorText(error, moduleName, methodName),
                       lnw::ui::kOKOnly | lnw::ui::kCritical, QString::fromLatin1(kProgramTitle));
    return;
  }
  // 32752 and numbers above 32767 have no message of their own: they get the
  // general topic and an empty text, like a message that failed to load.
  const int index = 32767 - error.number();
  QString text;
  std::int32_t context = 6000;
  if (index >= 0 && index < kQuenMessageCount) {
    text = s.sQuenErrMsgs[static_cast<std::size_t>(index)];
    context = QuenHelpContext(index);
    // The note goes between the message and its closing sentence.
    const QString closing = QString::fromLatin1(kHelpSentence);
    if (!note.isEmpty() && text.endsWith(closing))
      text.insert(text.size() - closing.size(), note + QStringLiteral("  "));
    else if (!note.isEmpty())
      text += (text.isEmpty() ? QString() : QStringLiteral("  ")) + note;
  }
  s.Desktop().HelpBox({text, lnw::ui::kInformation, title, context});
}

} // namespace lnw::shell
