// The preferences dialog and the main window's Preferences command.
#include "MainWindowTestSupport.h"

#include "mainwindow/frmPreferences.h"

#include <QLabel>
#include <QRadioButton>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

TEST_F(MainWindowTest, UnitSystemAloneResetsNoResults) {
  frmMain& w = Open();
  frmPreferences dialog(session, &w);
  dialog.Form_Load();
  EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optEnglish"))->isChecked());
  EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optASHRAER410a"))->isHidden());
  dialog.findChild<QRadioButton*>(QStringLiteral("optSIMetric"))->setChecked(true);
  ASSERT_TRUE(dialog.cmdOK_Click());
  EXPECT_FALSE(dialog.NeedToResetDirtyFlag());
  EXPECT_EQ(session.obUnitConversion->UnitSystem(), 1);
  QString metric;
  session.obPDS->GetSetting(QStringLiteral("Metric"), metric, QString(), QStringLiteral("XXXYY"));
  EXPECT_EQ(metric, QStringLiteral("1"));
  EXPECT_EQ(unc("uncSysCap")->UnitLabelBox()->text(), QStringLiteral("kW"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 10.0); // the value itself stays in tons
  session.obUnitConversion->setUnitSystem(0);
}

TEST_F(MainWindowTest, DoubleRiserChangeIsStoredAndMarksEverySystem) {
  frmMain& w = Open();
  ShowResults();
  ASSERT_FALSE(session.bResultsStale);
  w.setPreferencesDialog([](frmMain& main) {
    frmPreferences dialog(main.session(), &main);
    dialog.Form_Load();
    dialog.findChild<QRadioButton*>(QStringLiteral("optMethodBUBend"))->setChecked(true);
    dialog.cmdOK_Click();
    return dialog.NeedToResetDirtyFlag();
  });
  w.mnuViewPref_Click();
  w.setPreferencesDialog({});
  EXPECT_EQ(session.PrefData.nDoubleRiserConfig, 1);
  session.PrefData.nDoubleRiserConfig = 0;
  ASSERT_TRUE(ReadPrefData(session));
  EXPECT_EQ(session.PrefData.nDoubleRiserConfig, 1);
  EXPECT_TRUE(session.bProjectDirty);
  // The results tab was showing: calculated again at once.
  EXPECT_FALSE(session.bResultsStale);
  EXPECT_EQ(session.Engine.obSucInputs->DoubleRiserType(), 1);
}

TEST_F(MainWindowTest, PreferencesCancelStoresNothing) {
  frmMain& w = Open();
  frmPreferences dialog(session, &w);
  dialog.Form_Load();
  dialog.findChild<QRadioButton*>(QStringLiteral("optMethodB2Ells"))->setChecked(true);
  dialog.cmdCancel_Click();
  EXPECT_EQ(session.PrefData.nDoubleRiserConfig, 0);
  EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optMethodA"))->isChecked());
}

} // namespace
} // namespace lnw::mainwindow::testing
