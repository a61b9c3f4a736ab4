// The suite's dialogs as Qt shows them (QInputDialog, QMessageBox,
// QFileDialog), in a library of their own (lnw_suite_dialogs) above the
// store: the program hands them to ProjectServices through SuiteOptions.
// The archive dialogs open in the folder of the archive chosen last; a
// project name asked again after it was refused (not to replace a project,
// or not usable) shows the name typed.
#pragma once

#include "suite/SuiteDialogs.h"

namespace lnw::suite {

class QtSuiteDialogs : public SuiteDialogs {
public:
  std::optional<QString> askProjectName(const QString& title, const QString& prompt,
                                        const QString& initial) override;
  std::optional<QString> chooseProject(const QString& title, const QStringList& names,
                                       const QString& preselected) override;
  Answer askYesNoCancel(const QString& title, const QString& text) override;
  Answer askYesNo(const QString& title, const QString& text, Answer defaultAnswer) override;
  ChangedChoice askReplaceChanged(const QString& title, const QString& text) override;
  bool askOkCancel(const QString& title, const QString& text) override;
  void showError(const QString& title, const QString& text) override;
  std::optional<QString> chooseSaveFile(const QString& title, const QString& suggested) override;
  std::optional<QString> chooseOpenFile(const QString& title, const QString& folder) override;

private:
  // The folder of the last archive written or read (empty: none yet).
  QString m_archiveFolder;
  // The name the user gave last, while the answer to it is being asked: a
  // No to replacing, or an error, refuses it and the next name box shows it.
  enum class NameState { None, Given, Refused };
  NameState m_nameState = NameState::None;
  QString m_lastName;
  // Any other dialog ends a name's round.
  void endNameRound() { m_nameState = NameState::None; }
};

} // namespace lnw::suite
