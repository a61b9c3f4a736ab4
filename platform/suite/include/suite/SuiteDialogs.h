// Dialogs of the suite environment, behind an interface: the store asks the
// user through it and knows no widgets. The program hands the store the Qt
// dialogs (suite/QtSuiteDialogs.h, library lnw_suite_dialogs); tests script
// the answers.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace lnw::suite {

class SuiteDialogs {
public:
  enum Answer { Yes, No, Cancel };
  virtual ~SuiteDialogs() = default;

  // A project name typed by the user; nullopt when cancelled.
  virtual std::optional<QString> askProjectName(const QString& title, const QString& prompt,
                                                const QString& initial) = 0;
  // One of the names; nullopt when cancelled. An empty preselected selects
  // none: the user has to pick one.
  virtual std::optional<QString> chooseProject(const QString& title, const QStringList& names,
                                               const QString& preselected) = 0;
  virtual Answer askYesNoCancel(const QString& title, const QString& text) = 0;
  // A question with the buttons Yes and No; defaultAnswer is the button that
  // Enter presses (No for a question whose Yes cannot be undone). Closing the
  // box answers No. By default asked as askYesNoCancel, Cancel meaning No.
  virtual Answer askYesNo(const QString& title, const QString& text, Answer defaultAnswer);
  // What to do with a stored project that another program saved since this
  // one opened or last saved it: replace it with this one, save this one
  // under another name, or cancel (the default). By default asked as
  // askYesNoCancel, Yes replacing and No choosing another name.
  enum class ChangedChoice { Replace, OtherName, Cancel };
  virtual ChangedChoice askReplaceChanged(const QString& title, const QString& text);
  virtual bool askOkCancel(const QString& title, const QString& text) = 0;
  virtual void showError(const QString& title, const QString& text) = 0;
  // File names for archives; nullopt when cancelled.
  virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& suggested) = 0;
  virtual std::optional<QString> chooseOpenFile(const QString& title, const QString& folder) = 0;
};

// Asks nothing: every question is answered Cancel (No, false), every file
// dialog is cancelled and errors go unseen. The store's dialogs when it is
// given none; the program hands it its Qt dialogs (suite/QtSuiteDialogs.h).
class NoSuiteDialogs : public SuiteDialogs {
public:
  std::optional<QString> askProjectName(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseProject(const QString&, const QStringList&,
                                       const QString&) override {
    return std::nullopt;
  }
  Answer askYesNoCancel(const QString&, const QString&) override { return Cancel; }
  bool askOkCancel(const QString&, const QString&) override { return false; }
  void showError(const QString&, const QString&) override {}
  std::optional<QString> chooseSaveFile(const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString&) override {
    return std::nullopt;
  }
};

// Answers from queues filled by a test; an empty queue cancels (or answers
// Cancel / No / false). Every shown error and question is kept, with the
// preselection of each project list, the default of each Yes/No question
// and the name each name box offered.
class ScriptedSuiteDialogs : public SuiteDialogs {
public:
  std::deque<std::optional<QString>> names;   // askProjectName
  std::deque<std::optional<QString>> choices; // chooseProject
  std::deque<Answer> answers;                 // askYesNoCancel, askYesNo
  std::deque<ChangedChoice> changed;          // askReplaceChanged
  std::deque<bool> okCancel;                  // askOkCancel
  std::deque<std::optional<QString>> files;   // chooseSaveFile, chooseOpenFile
  QStringList errors;
  QStringList questions;
  QStringList offered;         // the path each file dialog was opened with
  QStringList initials;        // the name each name box was opened with
  QStringList preselections;   // the preselected name of each project list
  std::deque<Answer> defaults; // the default button of each askYesNo

  std::optional<QString> askProjectName(const QString&, const QString&,
                                        const QString& initial) override {
    initials << initial;
    return pop(names);
  }
  std::optional<QString> chooseProject(const QString&, const QStringList&,
                                       const QString& preselected) override {
    preselections << preselected;
    return pop(choices);
  }
  Answer askYesNoCancel(const QString&, const QString& text) override {
    questions << text;
    if (answers.empty()) return Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  Answer askYesNo(const QString& title, const QString& text, Answer defaultAnswer) override {
    defaults.push_back(defaultAnswer);
    return askYesNoCancel(title, text) == Yes ? Yes : No;
  }
  ChangedChoice askReplaceChanged(const QString&, const QString& text) override {
    questions << text;
    if (changed.empty()) return ChangedChoice::Cancel;
    const ChangedChoice c = changed.front();
    changed.pop_front();
    return c;
  }
  bool askOkCancel(const QString&, const QString& text) override {
    questions << text;
    if (okCancel.empty()) return false;
    const bool a = okCancel.front();
    okCancel.pop_front();
    return a;
  }
  void showError(const QString&, const QString& text) override { errors << text; }
  std::optional<QString> chooseSaveFile(const QString&, const QString& suggested) override {
    offered << suggested;
    return pop(files);
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString& folder) override {
    offered << folder;
    return pop(files);
  }

private:
  static std::optional<QString> pop(std::deque<std::optional<QString>>& q) {
    if (q.empty() || !q.front()) {
      if (!q.empty()) q.pop_front();
      return std::nullopt;
    }
    QString v = std::move(*q.front());
    q.pop_front();
    return v;
  }
};

} // namespace lnw::suite
