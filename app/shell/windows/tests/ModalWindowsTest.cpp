// The program's modal windows and the help beside them: a modal dialog or box
// takes the keyboard once shown; the help goes with the modal window it was
// opened from, to the modal window beneath when that one closes, and comes
// back in front of it whatever the user clicks in it.
#include "ShellTestSupport.h"

#include "shell/DialogPlacement.h"
#include "shell/HelpWindow.h"
#include "shell/ShellUtils.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace lnw::shell::test {
namespace {

// The windows TakeInput is asked to bring forward while it lives.
class TakeInputRecord {
public:
  TakeInputRecord() : m_before(ObserveTakeInput([this](QWidget* w) { windows.push_back(w); })) {}
  ~TakeInputRecord() { ObserveTakeInput(m_before); }
  TakeInputRecord(const TakeInputRecord&) = delete;
  TakeInputRecord& operator=(const TakeInputRecord&) = delete;
  std::vector<QWidget*> windows;

private:
  std::function<void(QWidget*)> m_before;
};

void settle() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

TEST(ModalWindows, EveryModalDialogAndBoxTakesTheKeyboardOnceShown) {
  InstallDialogPlacement();
  QWidget owner;
  owner.show();
  struct Case {
    const char* what;
    std::function<std::unique_ptr<QDialog>()> make;
    bool modal;
  };
  const Case cases[] = {
      {"a modal dialog", [&owner] { return std::make_unique<QDialog>(&owner); }, true},
      {"a box",
       [&owner] {
         return std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("LNW50"),
                                              QStringLiteral("Text"), QMessageBox::Ok, &owner);
       },
       true},
      {"a box without owner",
       [] {
         return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("LNW50"),
                                              QStringLiteral("Text"),
                                              QMessageBox::Yes | QMessageBox::No);
       },
       true},
      // Just outside the rule: a window the user need not answer.
      {"a dialog that is not modal", [&owner] { return std::make_unique<QDialog>(&owner); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TakeInputRecord taken;
    std::unique_ptr<QDialog> dialog = c.make();
    if (c.modal)
      dialog->open();
    else
      dialog->show();
    settle();
    ASSERT_TRUE(dialog->isVisible());
    const std::vector<QWidget*> expected =
        c.modal ? std::vector<QWidget*>{dialog.get()} : std::vector<QWidget*>{};
    EXPECT_EQ(taken.windows, expected);
    dialog->hide();
  }
}

// A modal window with a menu bar and a field, as the report viewer and the
// preferences are.
class ModalOwner : public QDialog {
public:
  explicit ModalOwner(QWidget* parent = nullptr) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    file = menuBar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Print"));
    layout->setMenuBar(menuBar);
    field = new QLineEdit(this);
    layout->addWidget(field);
    setWindowModality(Qt::ApplicationModal);
  }
  QMenuBar* menuBar;
  QMenu* file;
  QLineEdit* field;
};

const QWindow* ownerOf(const HelpWindow& help) {
  return help.windowHandle() != nullptr ? help.windowHandle()->transientParent() : nullptr;
}

// One modal window over another, the help opened from the upper one: as
// each closes the help goes with the one beneath, then is a window of its
// own, shown all the while.
TEST(ModalWindows, TheHelpGoesWithTheModalWindowBeneathWhenItsOwnerCloses) {
  HelpWindow help(HelpFolder());
  ModalOwner lower;
  lower.show();
  ModalOwner upper(&lower);
  upper.show();
  settle();
  ASSERT_EQ(QApplication::activeModalWidget(), &upper);
  help.FollowModal(QApplication::activeModalWidget());
  help.show();
  settle();
  EXPECT_EQ(help.Owner(), &upper);
  EXPECT_EQ(ownerOf(help), upper.windowHandle());
  upper.hide();
  settle();
  EXPECT_EQ(help.Owner(), &lower);
  EXPECT_EQ(ownerOf(help), lower.windowHandle());
  EXPECT_TRUE(help.isVisible());
  lower.hide();
  settle();
  EXPECT_EQ(help.Owner(), nullptr);
  EXPECT_EQ(ownerOf(help), nullptr);
  EXPECT_TRUE(help.isVisible());
  EXPECT_TRUE(help.isWindow());
}

// A window manager may stack a modal window over the windows it owns that
// are not modal each time it brings it forward: for a click anywhere in it,
// as its menu closes and as it is activated. The help asks to come back in
// front after each, and for nothing done in another window or in itself.
TEST(ModalWindows, TheHelpComesBackInFrontOfItsOwnerWhateverIsClickedThere) {
  HelpWindow help(HelpFolder());
  QWidget other;
  other.show();
  ModalOwner owner;
  owner.show();
  settle();
  help.FollowModal(&owner);
  help.show();
  settle();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool forward;
  };
  const Case cases[] = {
      {"a click on the menu bar opens its menu",
       [&owner] {
         QTest::mouseClick(owner.menuBar, Qt::LeftButton, {},
                           owner.menuBar->actionGeometry(owner.file->menuAction()).center());
       },
       true},
      {"Esc closes the menu",
       [] {
         QWidget* menu = QApplication::activePopupWidget();
         ASSERT_NE(menu, nullptr);
         QTest::keyClick(menu, Qt::Key_Escape);
       },
       true},
      {"a click in a field", [&owner] { QTest::mouseClick(owner.field, Qt::LeftButton); }, true},
      {"a click in the help itself",
       [&help] { QTest::mouseClick(help.Browser()->viewport(), Qt::LeftButton); }, false},
      {"a click in another window", [&other] { QTest::mouseClick(&other, Qt::LeftButton); }, false},
      {"the help activated",
       [&help] {
         help.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
       },
       false},
      {"the owner activated (the task bar, a second start)",
       [&owner] {
         owner.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = help.ForwardRequests();
    c.act();
    settle();
    EXPECT_EQ(help.ForwardRequests() - before, c.forward ? 1 : 0);
  }
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  owner.hide();
  settle();
  EXPECT_EQ(help.Owner(), nullptr);
  help.hide();
}

} // namespace
} // namespace lnw::shell::test
