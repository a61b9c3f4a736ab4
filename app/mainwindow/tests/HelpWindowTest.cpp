// The program's help from the main window: one help window, reused, usable
// over a modal dialog; the entry pages against the entries of the window.
// The help window itself is tested with the shell's windows.
#include "MainWindowTestSupport.h"

#include "shell/HelpWindow.h"
#include "shell/ShellUtils.h"

#include <QApplication>
#include <QDialog>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

TEST_F(MainWindowTest, HelpOpensOneWindowOfTheProgramAtTheContext) {
  desktop.onHelp = ShowProgramHelpWindow; // the program's own help window
  ASSERT_TRUE(ShowHtmlHelp(session.Desktop(), help::kSuctionTab));
  HelpWindow& first = ProgramHelpWindow();
  EXPECT_TRUE(first.isVisible());
  EXPECT_EQ(first.CurrentPage(), QStringLiteral("3100.html"));
  ShowHelpContext(session.Desktop(), help::kReportViewer);
  EXPECT_EQ(&ProgramHelpWindow(), &first);
  EXPECT_EQ(first.CurrentPage(), QStringLiteral("10355.html"));
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<HelpWindow*>(w) != nullptr) ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(urls.empty());

  // Over a modal dialog (a Help button's) it stays usable: it belongs to the
  // dialog while the dialog is open, and to the program again after.
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  ASSERT_TRUE(ShowHtmlHelp(session.Desktop(), help::kPreferencesGeneral));
  EXPECT_EQ(first.parentWidget(), &dialog);
  EXPECT_TRUE(first.isWindow());
  dialog.hide();
  EXPECT_EQ(first.parentWidget(), nullptr);
  EXPECT_TRUE(first.isVisible());
  EXPECT_EQ(first.CurrentPage(), QStringLiteral("1140.html"));
  first.hide();
}

// Each entry page names the entries of its tab and gives their limits, in
// English and in SI units, as the entries' own tips give them: fixed limits
// in full, limits that follow another entry by their lower end, and the
// design temperatures for each refrigerant of the list.
TEST_F(MainWindowTest, TheHelpPagesGiveTheEntriesAndTheirLimits) {
  frmMain& w = Open();
  const HelpCatalog catalog(HelpFolder());
  const auto page = [&catalog](std::int32_t context) {
    const int topic = catalog.TopicOfContext(context);
    return topic < 0 ? QString() : catalog.Topics()[topic].text.simplified();
  };
  // The page of an entry, by its name; 0 for none.
  const auto pageOf = [](const QString& name) -> std::int32_t {
    for (const char* system : {"uncSysCap", "uncMinSysCap", "uncSatSucTemp", "uncSatCondTemp"})
      if (name == QLatin1String(system)) return help::kContents;
    if (name.startsWith(QLatin1String("uncSuc")) || name.endsWith(QLatin1String("_0")))
      return help::kSuctionTab;
    if (name.startsWith(QLatin1String("uncDisc")) || name.endsWith(QLatin1String("_1")))
      return help::kDischargeTab;
    if (name.startsWith(QLatin1String("uncLiq")) || name.endsWith(QLatin1String("_2")))
      return help::kLiquidTab;
    return 0;
  };
  // Entries whose upper limit follows another entry or the refrigerant.
  const QStringList following = {"uncMinSysCap",     "uncSatSucTemp",    "uncSatCondTemp",
                                 "uncSucVerRisLen",  "uncDiscRiserLen",  "uncLiqRiserLen",
                                 "uncLiqVerDropLen", "uncSucSatSucTemp", "uncSucLiqTemp",
                                 "uncDiscSST",       "uncDiscSCT"};
  const auto units = [&](std::int32_t system) {
    w.setPreferencesDialog([this, system](frmMain&) {
      return std::optional(project::Preferences{
          session.Document.Prefs, static_cast<std::int16_t>(system), session.obPDS->CompanyName()});
    });
    w.mnuViewPref_Click();
  };
  const auto refrigerant = [&](int code) {
    QComboBox* list = cbo("cboRefType");
    list->setCurrentIndex(list->findData(code));
  };
  int checked = 0;
  for (std::int32_t system : {UNIT_SYSTEM_ENGLISH, UNIT_SYSTEM_SI}) {
    units(system);
    for (int code : {0, 1, 3}) {
      refrigerant(code);
      for (quUnitNum* f : w.findChildren<quUnitNum*>()) {
        const QString name = f->objectName();
        const std::int32_t context = pageOf(name);
        if (context == 0 || f->isHidden() || name.startsWith(QLatin1String("uncR"))) continue;
        const QString tip = f->TextBox()->toolTip();
        const auto colon = tip.indexOf(QStringLiteral(": "));
        ASSERT_GT(colon, 0) << name.toStdString();
        QString caption = tip.left(colon);
        caption.remove(QStringLiteral(" (Riser)"));
        const QString range = tip.mid(colon + 2);
        const QString text = page(context);
        EXPECT_TRUE(text.contains(caption)) << context << ": " << caption.toStdString();
        const bool follows = following.contains(name);
        const bool temperature =
            name == QLatin1String("uncSatSucTemp") || name == QLatin1String("uncSatCondTemp");
        // The lower end and its unit ("-40.0 °F"), or the whole range.
        const QString unit = range.section(QLatin1Char(' '), -1);
        const QString expected =
            follows && !temperature
                ? range.section(QStringLiteral(" to "), 0, 0) +
                      (f->UnitLabelBox()->isHidden() ? QString() : QStringLiteral(" ") + unit)
                : range;
        EXPECT_TRUE(text.contains(expected))
            << context << ": " << caption.toStdString() << ": " << expected.toStdString();
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 150);
  units(UNIT_SYSTEM_ENGLISH);
  w.setPreferencesDialog({});
}

} // namespace
} // namespace lnw::mainwindow::testing
