// The preferences dialog and the main window's Preferences command: the
// dialog shows what is in effect and gives back what the user chose; the
// command stores it.
#include "MainWindowTestSupport.h"

#include "mainwindow/frmPreferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

class PreferencesTest : public MainWindowTest {
protected:
  QString setting(const char* key, const char* scope) const {
    QString value;
    session.obPDS->GetSetting(QString::fromLatin1(key), value, QStringLiteral("none"),
                              QString::fromLatin1(scope));
    return value;
  }
  // The window's Preferences command with the dialog as the user left it
  // after pick.
  void choose(frmMain& w, const std::function<void(frmPreferences&)>& pick) {
    w.setPreferencesDialog([pick](frmMain& main) {
      frmPreferences dialog(PreferencesSetupOf(main.session()), &main);
      dialog.Form_Load();
      pick(dialog);
      dialog.cmdOK_Click();
      return dialog.Chosen();
    });
    w.mnuViewPref_Click();
    w.setPreferencesDialog({});
  }
  static QRadioButton* option(frmPreferences& d, const char* name) {
    return d.findChild<QRadioButton*>(QString::fromLatin1(name));
  }
};

TEST_F(PreferencesTest, UnitSystemAloneResetsNoResults) {
  frmMain& w = Open();
  frmPreferences dialog(PreferencesSetupOf(session), &w);
  dialog.Form_Load();
  EXPECT_TRUE(option(dialog, "optEnglish")->isChecked());
  EXPECT_TRUE(option(dialog, "optASHRAER410a")->isHidden());
  option(dialog, "optSIMetric")->setChecked(true);
  ASSERT_TRUE(dialog.cmdOK_Click());
  EXPECT_FALSE(dialog.NeedToResetDirtyFlag());
  ASSERT_TRUE(dialog.Chosen().has_value());
  EXPECT_EQ(dialog.Chosen()->unitSystem, 1);
  // The dialog itself stores and changes nothing.
  EXPECT_EQ(session.obUnitConversion->UnitSystem(), 0);
  EXPECT_EQ(setting("Metric", "XXXYY"), QStringLiteral("none"));
  // The command does.
  choose(w, [](frmPreferences& d) { option(d, "optSIMetric")->setChecked(true); });
  EXPECT_EQ(session.obUnitConversion->UnitSystem(), 1);
  EXPECT_EQ(setting("Metric", "XXXYY"), QStringLiteral("1"));
  EXPECT_EQ(unc("uncSysCap")->UnitLabelBox()->text(), QStringLiteral("kW"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 10.0); // the value itself stays in tons
  EXPECT_FALSE(session.Document.Modified());
  session.obUnitConversion->setUnitSystem(0);
}

TEST_F(PreferencesTest, DoubleRiserChangeIsStoredAndMarksEverySystem) {
  frmMain& w = Open();
  ShowResults();
  ASSERT_FALSE(session.Document.ResultsStale);
  choose(w, [](frmPreferences& d) { option(d, "optMethodBUBend")->setChecked(true); });
  EXPECT_EQ(session.Document.Prefs.nDoubleRiserConfig, 1);
  session.Document.Prefs.nDoubleRiserConfig = 0;
  ASSERT_TRUE(ReadPrefData(session));
  EXPECT_EQ(session.Document.Prefs.nDoubleRiserConfig, 1);
  EXPECT_TRUE(session.Document.Modified());
  // The results tab was showing: calculated again at once.
  EXPECT_FALSE(session.Document.ResultsStale);
  EXPECT_EQ(session.Engine.obSucInputs->DoubleRiserType(), 1);
}

TEST_F(PreferencesTest, PreferencesCancelStoresNothing) {
  frmMain& w = Open();
  frmPreferences dialog(PreferencesSetupOf(session), &w);
  dialog.Form_Load();
  option(dialog, "optMethodB2Ells")->setChecked(true);
  dialog.cmdCancel_Click();
  EXPECT_FALSE(dialog.Chosen().has_value());
  EXPECT_EQ(session.Document.Prefs.nDoubleRiserConfig, 0);
  EXPECT_TRUE(option(dialog, "optMethodA")->isChecked());
}

// The company name the report's header gives is set in the preferences:
// kept in the suite's settings, shown again by the dialog and in the
// program summary.
TEST_F(PreferencesTest, TheCompanyNameIsSetInThePreferences) {
  frmMain& w = Open();
  ASSERT_TRUE(session.obPDS->CompanyName().isEmpty());
  session.obProgramController = std::make_unique<ProgramController>();
  choose(w, [](frmPreferences& d) {
    d.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->setText(QStringLiteral(" Acme "));
  });
  EXPECT_EQ(session.obPDS->CompanyName(), QStringLiteral("Acme"));
  EXPECT_TRUE(
      session.obProgramController->Info().TextInfo().contains(QStringLiteral("Company: Acme")));
  EXPECT_FALSE(session.Document.Modified());
  frmPreferences dialog(PreferencesSetupOf(session), &w);
  dialog.Form_Load();
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtCompanyName"))->text(),
            QStringLiteral("Acme"));
  session.obProgramController.reset();
}

} // namespace
} // namespace lnw::mainwindow::testing
