// The suite's dialogs as Qt shows them (QInputDialog, QMessageBox,
// QFileDialog), in a library of their own (lnw_suite_dialogs) above the
// store: the program hands them to ProjectServices through SuiteOptions.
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
};

} // namespace lnw::suite
