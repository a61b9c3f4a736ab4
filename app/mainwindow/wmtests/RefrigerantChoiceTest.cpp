// The refrigerant picked as a user picks it under a window manager: clicks in
// the list's popup, keys and the wheel on the closed list, the question
// answered with a key. Cancel (Esc) asks nothing more and changes nothing:
// the list, the entries and the tab stay as they were; OK (Return) asks once.
#include "UnderAWindowManager.h"

#include "shell/DialogPlacement.h"
#include "shell/QtDesktop.h"
#include "shell/frmSplash.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProcess>
#include <QPushButton>

#include <functional>

namespace lnw::mainwindow::testing {
namespace {

class RefrigerantChoiceUnderAWindowManager : public ProgramStartTest {
protected:
  // The program started and past its splash, its window in front.
  frmMain& StartAndOpen() {
    session.obPDS.reset();
    lnw::shell::InstallDialogPlacement(); // as the program does
    EXPECT_EQ(Main(Options(), state), StartResult::Running);
    state.splash->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->click();
    QCoreApplication::processEvents();
    frmMain& w = *state.mainWindow;
    if (!w.StartupDone()) w.Form_Activate();
    EXPECT_TRUE(w.StartupDone());
    EXPECT_TRUE(waitFor([&w] { return framed(w) && w.isActiveWindow(); }));
    return w;
  }
};

TEST_F(RefrigerantChoiceUnderAWindowManager, CancelAsksNothingMoreAndChangesNothing) {
  frmMain& w = StartAndOpen();
  lnw::shell::Session& program = state.session;
  ASSERT_EQ(program.nCurRefrigType, 0);
  quUnitNum* suction = w.unc(QStringLiteral("uncSatSucTemp"));
  QComboBox* list = w.cbo(QStringLiteral("cboRefType"));
  const int r134a = list->findData(1);
  ASSERT_GE(r134a, 0);
  dialogs->names.push_back(QStringLiteral("Choices")); // the project's name at its first save
  const auto focusList = [&] {
    w.activateWindow();
    list->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.isActiveWindow() && list->hasFocus(); }));
  };
  const auto clickInPopup = [&] {
    xdotool({"click", list->mapToGlobal(list->rect().center())});
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
    const QRect entry = view->visualRect(view->model()->index(r134a, 0));
    xdotool({"click", view->viewport()->mapToGlobal(entry.center())});
  };
  // The wheel turned one notch towards the user over the list (X's button
  // 5).
  const auto wheel = [&] {
    const QPoint at = list->mapToGlobal(list->rect().center());
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(tool.waitForFinished(5000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  };
  const auto key = [&](const char* name) {
    focusList();
    xdotool({"key", {}, name});
  };
  struct Case {
    const char* what;
    std::function<void()> pick;
    bool ok; // Return on the question, else Esc (and Return on any after it)
  };
  const Case cases[] = {
      {"a click on the list, then on R-134a in its popup, Esc", clickInPopup, false},
      {"Down on the list, Esc", [&] { key("Down"); }, false},
      {"a letter on the list, Esc", [&] { key("r"); }, false},
      {"the wheel on the list, Esc", wheel, false},
      {"Down on the list, Return", [&] { key("Down"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An R-22 system with its suction temperature at 35 F, saved, the
    // results showing.
    ASSERT_EQ(list->currentData().toInt(), 0);
    suction->setValue(35.0);
    w.FieldLostFocus(QStringLiteral("uncSatSucTemp"));
    w.mnuProjectSave_Click();
    w.tabs()->setCurrentIndex(3);
    ASSERT_FALSE(program.Document.Modified());
    {
      lnw::shell::QtDesktop real; // the question is the desktop's own box
      const lnw::shell::testing::ScopedDesktop boxesShown(program, real);
      KeyOnEachBox answers(c.ok ? std::vector{"Return"} : std::vector{"Escape", "Return"});
      c.pick();
      ASSERT_TRUE(waitFor([&] { return !answers.texts.empty(); })) << "no question";
      // Time for a second question to come.
      QTest::qWait(1000);
      EXPECT_EQ(answers.texts.size(), 1) << answers.texts.join(u'|').toStdString();
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    const int kept = c.ok ? 1 : 0;
    EXPECT_EQ(list->currentData().toInt(), kept);
    EXPECT_EQ(program.nCurRefrigType, kept);
    EXPECT_EQ(program.Document.Record.System.nRefrigTypeIndex, kept);
    EXPECT_EQ(suction->Value(), c.ok ? 40.0 : 35.0);
    // A record shown starts on its first line's tab, as the defaults taken
    // are.
    EXPECT_EQ(w.tabs()->currentIndex(), c.ok ? 0 : 3);
    EXPECT_EQ(program.Document.Modified(), c.ok);
  }
}

} // namespace
} // namespace lnw::mainwindow::testing
