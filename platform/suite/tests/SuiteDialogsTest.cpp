// The suite's Qt dialogs as a user meets them: a project list with nothing
// chosen beforehand, where Enter picks nothing, and a Yes/No question whose
// Enter presses the default given.
#include "suite/QtSuiteDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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

} // namespace
} // namespace lnw::suite
