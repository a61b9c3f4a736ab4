// What a set of the suite's dialogs asks unless it asks otherwise: the
// questions with fewer answers put as the Yes/No/Cancel question.
#include "suite/SuiteDialogs.h"

namespace lnw::suite {

SuiteDialogs::Answer SuiteDialogs::askYesNo(const QString& title, const QString& text, Answer) {
  return askYesNoCancel(title, text) == Yes ? Yes : No;
}

SuiteDialogs::ChangedChoice SuiteDialogs::askReplaceChanged(const QString& title,
                                                            const QString& text) {
  switch (askYesNoCancel(title, text + "\n\nYes replaces it with this project; No saves this "
                                       "project under another name.")) {
  case Yes:
    return ChangedChoice::Replace;
  case No:
    return ChangedChoice::OtherName;
  default:
    return ChangedChoice::Cancel;
  }
}

} // namespace lnw::suite
