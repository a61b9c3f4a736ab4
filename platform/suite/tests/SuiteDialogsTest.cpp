// The suite's Qt dialogs as a user meets them: a project list with nothing
// chosen beforehand, where Enter picks nothing, a Yes/No question whose
// Enter presses the default given, a name asked again showing the name
// typed, and archive dialogs that open where the last archive went.
#include "suite/QtSuiteDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lnw::suite {
namespace {

void ensureApplication() {
  // Once per process, for Qt: the application object of the dialogs.
  static int argc = 1;
  static char name[] = "lnw_suite_dialog_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// Runs check on the next modal dialog once it shows.
void onNextDialog(std::function<void(QWidget*)> check) {
  QTimer::singleShot(0, [check = std::move(check)] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    check(d);
  });
}

void pressEnter(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST(QtSuiteDialogs, ProjectListWithoutPreselectionPicksNothingOnEnter) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  bool checked = false;
  onNextDialog([&](QWidget* d) {
    auto* list = d->findChild<QListWidget*>();
    auto* buttons = d->findChild<QDialogButtonBox*>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // Enter twice, on the list and on the dialog: nothing is chosen.
    for (QWidget* target : {static_cast<QWidget*>(list), d, static_cast<QWidget*>(list)}) {
      pressEnter(target);
      EXPECT_TRUE(d->isVisible());
    }
    EXPECT_TRUE(list->selectedItems().isEmpty());
    checked = true;
    static_cast<QDialog*>(d)->reject();
  });
  EXPECT_EQ(dialogs.chooseProject("Delete Project", {"Alpha", "Beta"}, QString()), std::nullopt);
  EXPECT_TRUE(checked);

  // A name chosen beforehand is taken with Enter.
  onNextDialog([](QWidget* d) { pressEnter(d); });
  EXPECT_EQ(dialogs.chooseProject("Open Project", {"Alpha", "Beta"}, "Beta"),
            std::optional<QString>("Beta"));
}

void pressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// In every list of projects (Open, with its last project chosen beforehand
// or none; Delete, none) a key that moves the current item selects it, as a
// click does, and Enter takes it; before any key, only what was chosen
// beforehand is selected.
TEST(QtSuiteDialogs, ProjectListsSelectTheItemTheKeysMoveTo) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  const QStringList names = {"Alpha", "Beta", "Gamma", "Delta"};
  const struct {
    const char* title;
    const char* preselected;
  } lists[] = {{"Open Project", "Beta"}, {"Open Project", ""}, {"Delete Project", ""}};
  const struct {
    int key;
    int from; // the row the key moves from
    int to;
  } keys[] = {{Qt::Key_Up, 0, 0},     {Qt::Key_Down, 0, 1},   {Qt::Key_Home, 0, 0},
              {Qt::Key_End, 0, 3},    {Qt::Key_PageUp, 0, 0}, {Qt::Key_PageDown, 0, 3},
              {Qt::Key_Up, 2, 1},     {Qt::Key_Down, 2, 3},   {Qt::Key_Home, 2, 0},
              {Qt::Key_PageUp, 3, 0}, {Qt::Key_End, 3, 3},    {Qt::Key_Down, 3, 3}};
  for (const auto& l : lists)
    for (const auto& k : keys) {
      SCOPED_TRACE(testing::Message()
                   << l.title << " '" << l.preselected << "' key " << k.key << " from " << k.from);
      const QString pre = QString::fromLatin1(l.preselected);
      bool checked = false;
      onNextDialog([&](QWidget* d) {
        auto* list = d->findChild<QListWidget*>();
        QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // As the dialog opens: the focus on the first item (or the one
        // chosen beforehand), selected only when chosen beforehand.
        ASSERT_EQ(list->currentRow(), pre.isEmpty() ? 0 : names.indexOf(pre));
        EXPECT_EQ(list->selectedItems().size(), pre.isEmpty() ? 0 : 1);
        EXPECT_EQ(ok->isEnabled(), !pre.isEmpty());
        // The focus moved where the key starts, nothing chosen.
        list->setCurrentRow(k.from, QItemSelectionModel::Clear);
        pressKey(list, k.key);
        EXPECT_EQ(list->currentRow(), k.to);
        EXPECT_EQ(list->selectedItems().size(), 1);
        if (!list->selectedItems().isEmpty()) {
          EXPECT_EQ(list->row(list->selectedItems().front()), k.to);
        }
        EXPECT_TRUE(ok->isEnabled());
        checked = true;
        pressEnter(list);
        // A list that took nothing is cancelled.
        if (d->isVisible()) static_cast<QDialog*>(d)->reject();
      });
      EXPECT_EQ(dialogs.chooseProject(l.title, names, pre), std::optional<QString>(names[k.to]));
      EXPECT_TRUE(checked);
    }
}

TEST(QtSuiteDialogs, YesNoQuestionEnterPressesTheDefault) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  for (const SuiteDialogs::Answer def : {SuiteDialogs::No, SuiteDialogs::Yes}) {
    bool checked = false;
    onNextDialog([&](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->defaultButton(),
                box->button(def == SuiteDialogs::No ? QMessageBox::No : QMessageBox::Yes));
      checked = true;
      pressEnter(box);
    });
    EXPECT_EQ(dialogs.askYesNo("Delete Project", "Delete the project \"Alpha\"?", def), def);
    EXPECT_TRUE(checked);
  }
}

TEST(QtSuiteDialogs, ChangedProjectQuestionDefaultsToCancel) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  onNextDialog([](QWidget* d) {
    auto* box = qobject_cast<QMessageBox*>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttons().size(), 3);
    pressEnter(box);
  });
  EXPECT_EQ(dialogs.askReplaceChanged("Save Project", "Changed by another program."),
            SuiteDialogs::ChangedChoice::Cancel);
}

// A project's name in a box is shown as typed: a name that looks like
// markup is not taken for it.
TEST(QtSuiteDialogs, ABoxShowsItsTextAsItIs) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  const QString text = "A project named \"<b>Plant</b> &lt;1&gt;\" already exists.";
  const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
      {"yes, no or cancel", [&] { dialogs.askYesNoCancel("Save Project As", text); }},
      {"yes or no", [&] { dialogs.askYesNo("Delete Project", text, SuiteDialogs::No); }},
      {"changed", [&] { dialogs.askReplaceChanged("Save Project", text); }},
      {"ok or cancel", [&] { dialogs.askOkCancel("Archive Project", text); }},
      {"error", [&] { dialogs.showError("LNW50", text); }},
  };
  for (const auto& [what, show] : boxes) {
    bool checked = false;
    onNextDialog([&, what = what](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      ASSERT_NE(box, nullptr) << what;
      EXPECT_EQ(box->textFormat(), Qt::PlainText) << what;
      EXPECT_EQ(box->text(), text) << what;
      checked = true;
      box->reject();
    });
    show();
    EXPECT_TRUE(checked) << what;
  }
}

// A name refused (No to replacing the project of that name, or not usable)
// is asked again showing the name typed; a name taken is not offered again.
TEST(QtSuiteDialogs, ANameAskedAgainShowsTheNameTyped) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  QStringList offered;
  auto typeName = [&offered](const QString& typed) {
    onNextDialog([&offered, typed](QWidget* d) {
      auto* input = qobject_cast<QInputDialog*>(d);
      ASSERT_NE(input, nullptr);
      offered << input->textValue();
      input->setTextValue(typed);
      input->accept();
    });
  };
  auto answer = [](QMessageBox::StandardButton button) {
    onNextDialog([button](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
  };
  typeName(QStringLiteral("Beta"));
  EXPECT_EQ(dialogs.askProjectName("Save Project As", "Project name:", "Alpha"),
            std::optional<QString>("Beta"));
  answer(QMessageBox::No);
  EXPECT_EQ(dialogs.askYesNoCancel("Save Project As", "Replace \"Beta\"?"), SuiteDialogs::No);
  typeName(QStringLiteral("Gam/ma"));
  dialogs.askProjectName("Save Project As", "Project name:", "Alpha");
  answer(QMessageBox::Ok);
  dialogs.showError("Save Project As", "\"Gam/ma\" cannot be used as a project name.");
  typeName(QStringLiteral("Gamma"));
  dialogs.askProjectName("Save Project As", "Project name:", "Alpha");
  answer(QMessageBox::Yes);
  EXPECT_EQ(dialogs.askYesNoCancel("Save Project As", "Replace \"Gamma\"?"), SuiteDialogs::Yes);
  typeName(QStringLiteral("Delta"));
  dialogs.askProjectName("Save Project As", "Project name:", "Alpha");
  EXPECT_EQ(offered, (QStringList{"Alpha", "Beta", "Gam/ma", "Alpha"}));
}

// Archive and Retrieve open their file dialogs in the folder of the archive
// written or read last.
TEST(QtSuiteDialogs, ArchiveDialogsOpenWhereTheLastArchiveWent) {
  ensureApplication();
  QtSuiteDialogs dialogs;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString home = QDir::homePath();
  QStringList folders;
  auto choose = [&folders](const QString& file) {
    onNextDialog([&folders, file](QWidget* d) {
      auto* dialog = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      folders << QDir(dialog->directory()).absolutePath();
      if (file.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(file);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  };
  const QString archive = QDir(elsewhere.path()).filePath("Alpha.zip");
  choose(archive);
  EXPECT_EQ(dialogs.chooseSaveFile("Archive Project", QDir(home).filePath("Alpha.zip")),
            std::optional<QString>(archive));
  choose(QString());
  EXPECT_EQ(dialogs.chooseOpenFile("Retrieve Project", home), std::nullopt);
  choose(QString());
  dialogs.chooseSaveFile("Archive Project", QDir(home).filePath("Beta.zip"));
  ASSERT_EQ(folders.size(), 3);
  EXPECT_EQ(folders[0], QDir(home).absolutePath());
  EXPECT_EQ(folders[1], QDir(elsewhere.path()).absolutePath());
  EXPECT_EQ(folders[2], QDir(elsewhere.path()).absolutePath());
}

} // namespace
} // namespace lnw::suite
