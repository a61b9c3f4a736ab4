// Shell procedures the main window relies on: engine messages, refrigerant
// limits, entry checks, list helpers, program summary, splash, help and file
// utilities, form translation.
#include "MainWindowTestSupport.h"

#include "common/Error.h"
#include "shell/DialogPlacement.h"
#include "shell/FormTranslation.h"
#include "shell/ProgramInfo.h"
#include "shell/frmSplash.h"
#include "shell/modQuenErrMsgs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>

#include <sys/utsname.h>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

// Sentence appended to every engine-error help box; its two leading spaces separate it from the
// resource text, so the expected message is the resource string followed directly by this
// constant.
const char* const kHelpSentence = "  Please click Help button for details.";

// Each engine error number raised from the pipe-sizing source must open exactly one help box. Its
// text comes from the paired resource entry, it opens the paired help context, it keeps the
// caller's title and it uses the information icon.
TEST_F(MainWindowTest, EngineErrorsShowTheirMessageAndHelpTopic) {
  // Messages must be loaded into the session first, because the expected texts are read back from
  // the same resource object the message procedure uses.
  LoadErrorMessages(session);
  struct Case {
    std::int32_t number;
    std::int32_t resource;
    std::int32_t context;
  };
  // For example, 32753 must show resource string 453 plus the help sentence and open context 6230.
  // Two numbers share context 6000, so a context need not be unique to one error.
  for (const Case& c : {Case{32767, 450, 6200}, Case{32753, 453, 6230}, Case{32764, 454, 6000},
                        Case{32762, 456, 6320}, Case{32754, 464, 6000}}) {
    // Cleared for each case so the size check counts only the box raised by this call.
    helpBoxes.clear();
    ShowQuenErrorMessage(session, lnw::Error(c.number, "Lindor.CalcPipeSizes"), "frmMain",
                         "CalcSucResults", QStringLiteral("Sizing Suction Line"));
    ASSERT_EQ(helpBoxes.size(), 1u) << c.number;
    EXPECT_EQ(helpBoxes[0].text,
              session.obResource->GetString(c.resource) + QString::fromLatin1(kHelpSentence));
    EXPECT_EQ(helpBoxes[0].helpContext, c.context);
    EXPECT_EQ(helpBoxes[0].title, QStringLiteral("Sizing Suction Line"));
    EXPECT_EQ(helpBoxes[0].icon, lnw::ui::kInformation);
  }
  // Below the engine range: the standard kind, titled with the program.
  ShowQuenErrorMessage(session, lnw::Error(3024, "DAO", "File not found"), "frmMain", "CalcResults",
                       QStringLiteral("ignored"));
  // A number below the engine range goes to the ordinary message boxes, not to helpBoxes. The
  // caller's title is replaced by the program's title, so the "ignored" title passed above never
  // appears.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("LNW50"));
  // The standard text is a heading followed by number, description and method lines, each ending
  // in CR LF. The method line comes last, which is why it is checked with endsWith.
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(
      QStringLiteral("The following error condition occurred:  \r\n")));
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Number: 3024\r\n")));
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Description:  File not found")));
  EXPECT_TRUE(boxes.boxes()[0].text.endsWith(QStringLiteral("Method Name: CalcResults\r\n")));
}

// A correction refused beside a combination that the fitted curves do not
// cover has its temperatures within their ranges: the message names them.
TEST_F(MainWindowTest, TheCorrectionRangeMessageNamesTheUncoveredTemperatures) {
  LoadErrorMessages(session);
  // Only the words naming both temperatures and the coverage phrase are checked, not the whole
  // text, so the message may word the rest freely.
  ShowQuenErrorMessage(session, lnw::Error(32758, "Lindor.CalcPipeSizes"), "frmMain",
                       "CalcSucResults", QStringLiteral("Sizing Suction Line"));
  ASSERT_EQ(helpBoxes.size(), 1u);
  for (const char* words : {"Sat. Suction", "Sat. Condensing", "do not cover"})
    EXPECT_TRUE(helpBoxes[0].text.contains(QString::fromLatin1(words))) << words;
}

// SetLimits and SetDefault both return true on success; each refrigerant code sets its own
// saturated suction and condensing ranges and condensing default.
TEST_F(MainWindowTest, LimitsAndDefaultsFollowTheRefrigerant) {
  frmMain& w = Open();
  struct Case {
    std::int16_t code;
    double sstMin, sstMax, sctMin, sctMax, sctDefault;
  };
  // Code 4 raises the suction maximum to 50 and the condensing maximum to 150. Code 3 narrows
  // condensing to 70..100 with default 90. The saturated suction default stays 40 for every code.
  for (const Case& c : {Case{0, -40, 40, 80, 140, 105}, Case{4, -40, 50, 80, 150, 105},
                        Case{3, -40, 40, 70, 100, 90}}) {
    session.nCurRefrigType = c.code;
    ASSERT_TRUE(SetLimits(&w));
    ASSERT_TRUE(SetDefault(&w));
    EXPECT_EQ(unc("uncSatSucTemp")->Min(), c.sstMin);
    EXPECT_EQ(unc("uncSatSucTemp")->Max(), c.sstMax);
    EXPECT_EQ(unc("uncSatSucTemp")->Value(), 40.0);
    EXPECT_EQ(unc("uncSatCondTemp")->Min(), c.sctMin);
    EXPECT_EQ(unc("uncSatCondTemp")->Max(), c.sctMax);
    EXPECT_EQ(unc("uncSatCondTemp")->Value(), c.sctDefault);
  }
  // The minimum-load discharge field is left with a maximum of zero and the suction liquid
  // temperature with a value of zero.
  EXPECT_EQ(unc("uncDiscSCT")->Max(), 0.0); // no minimum-load limits
  EXPECT_EQ(unc("uncSucLiqTemp")->Value(), 0.0);
  // Code 2 is no refrigerant: the first field reports 32763 and nothing changes.
  session.nCurRefrigType = 2;
  // Recorded before the refused call so the test can prove that code 2 leaves the control
  // untouched.
  const double max = unc("uncSatSucTemp")->Max();
  // SetLimits returns false for code 2 and shows one box naming error 32763 and the AssignLimits
  // procedure.
  EXPECT_FALSE(SetLimits(&w));
  EXPECT_EQ(unc("uncSatSucTemp")->Max(), max);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("32763")));
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("AssignLimits")));
  // Restored so the string lookups below and later steps see a valid refrigerant.
  session.nCurRefrigType = 0;
  // Out-of-range indexes (5 here, -1 below) give empty strings rather than failing. Index 1 gives
  // resource 466 from GetPMString and the fixed text ASHRAE from GetPSMString.
  EXPECT_TRUE(GetPSMString(session, 5).isEmpty());
  EXPECT_TRUE(GetPMString(session, -1).isEmpty());
  EXPECT_EQ(GetPMString(session, 1), session.obResource->GetString(466));
  EXPECT_EQ(GetPSMString(session, 1), QStringLiteral("ASHRAE"));
}

TEST_F(MainWindowTest, EntryChecksSkipUnusedLinesAndStopAtTheFirstFailure) {
  frmMain& w = Open();
  // With the discharge line unchecked, ValidateUnitNums skips that line's fields, so a length of
  // 5000 past its limit does not fail.
  chk("chkDischarge")->setCheckState(Qt::Unchecked);
  unc("uncDiscLineLen")->setValue(5000.0); // over its limit, but the line is not used
  EXPECT_TRUE(ValidateUnitNums(session, &w));
  unc("uncHGlobeValves_1")->setValue(500.0); // a fitting count is always checked
  // The tab is moved away first, so the check below proves that a failure switches the tabs back
  // to index 0 and shows the single box with resource 814.
  w.tabs()->setCurrentIndex(2);
  EXPECT_FALSE(ValidateUnitNums(session, &w));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, session.obResource->GetString(814));
  EXPECT_EQ(w.tabs()->currentIndex(), 0);
  // Reset so the following checks fail only for the reason each one sets up.
  unc("uncHGlobeValves_1")->setValue(0.0);
  // R-717 skips the minimum-load and riser fields of lines in use.
  session.nCurRefrigType = 3;
  unc("uncSucSatSucTemp")->setValue(500.0);
  unc("uncSucVerRisLen")->setValue(5000.0);
  EXPECT_TRUE(ValidateUnitNums(session, &w));
  unc("uncLiqRiserLen")->setValue(5000.0);
  EXPECT_FALSE(ValidateUnitNums(session, &w));
  session.nCurRefrigType = 0;
}

// SelectComboByItemData selects the first item whose data matches. It returns false on an empty
// combo or when nothing matches, and a miss leaves the current index where it was.
TEST(ListHelpers, SelectComboByItemData) {
  QComboBox combo;
  EXPECT_FALSE(SelectComboByItemData(&combo, 1));
  combo.addItem(QStringLiteral("a"), 5);
  combo.addItem(QStringLiteral("b"), 7);
  combo.addItem(QStringLiteral("c"), 7);
  int picks = 0;
  // Counting currentIndexChanged shows that selecting the already-current item still raises the
  // signal: two calls for data 7 give two picks, both at index 1.
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&picks](int) { ++picks; });
  EXPECT_TRUE(SelectComboByItemData(&combo, 7));
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_TRUE(SelectComboByItemData(&combo, 7)); // the same item again is still a pick
  EXPECT_EQ(picks, 2);
  EXPECT_FALSE(SelectComboByItemData(&combo, 9));
  EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(ProgramSummary, TextAndOperatingSystemNames) {
  ProgramInfo info;
  // With no name set, the text is a space followed by the version. A name is trimmed and then
  // joined to the version with one space: "  Kelvaro " becomes "Kelvaro " plus the version.
  // Company and OS follow after blank CR LF lines.
  EXPECT_TRUE(info.TextInfo().startsWith(' ' + ProgramInfo::VersionText()));
  EXPECT_TRUE(info.TextInfo().endsWith(QStringLiteral("\r\n\r\nCompany: \r\n\r\nOS: ")));
  info.setAppName(QStringLiteral("  Kelvaro "));
  info.setCompanyName(QStringLiteral("Acme"));
  info.setWindowsVersion(QStringLiteral("Linux"));
  EXPECT_EQ(info.TextInfo(), QStringLiteral("Kelvaro ") + ProgramInfo::VersionText() +
                                 QStringLiteral("\r\n\r\nCompany: Acme\r\n\r\nOS: Linux"));
  // On Linux the operating system's text is the distribution's name (as
  // /etc/os-release gives it), then the kernel's name and release (as uname
  // gives them) and the processor's architecture.
  QString distribution;
  // Builds the expected distribution name independently of the code under test. mid(12) skips the
  // 12-character "PRETTY_NAME=" prefix, and quote marks are removed.
  QFile release(QStringLiteral("/etc/os-release"));
  ASSERT_TRUE(release.open(QIODevice::ReadOnly));
  for (const QByteArray& line : release.readAll().split('\n'))
    if (line.startsWith("PRETTY_NAME="))
      distribution = QString::fromUtf8(line.mid(12)).remove(u'"');
  ASSERT_FALSE(distribution.isEmpty());
  utsname kernel{};
  ASSERT_EQ(uname(&kernel), 0);
  // On Linux the result must be the distribution, " (Version linux ", the kernel release, a space
  // and the processor architecture, closed by a parenthesis.
  const QString os = OSVersion().DetermineWindowsVersion();
  EXPECT_EQ(os, distribution + QStringLiteral(" (Version linux ") +
                    QString::fromLocal8Bit(kernel.release) + ' ' +
                    QSysInfo::currentCpuArchitecture() + ')');
}

TEST(Splash, ModesVersionAndCopy) {
  QWidget main;
  lnw::shell::Session session;
  // Startup mode gives a splash 6960 twips high with the program-information frame hidden; about
  // mode shows that frame at a taller height.
  frmSplash splash(SplashSetupOf(session), &main);
  splash.SetStartupMode(true);
  splash.Form_Load();
  EXPECT_EQ(splash.HeightTwips(), 6960);
  EXPECT_TRUE(splash.findChild<QWidget*>(QStringLiteral("fraProgInfo"))->isHidden());

  frmSplash about(SplashSetupOf(session), &main);
  about.SetStartupMode(false);
  // The summary's lines end in CR LF, as the banners' do.
  const QString summary = QStringLiteral("Kelvaro 5.0.0.0\r\n\r\nCompany: \r\n\r\nOS: Linux");
  about.setProgramInfo(summary);
  about.Form_Load();
  // The design height where the screen has room for it (a screen 800 high).
  ASSERT_GE(about.screen()->availableGeometry().height(), 9560 / 15 + WindowFrameAllowance());
  EXPECT_NEAR(about.HeightTwips(), 9560, 15);
  EXPECT_FALSE(about.findChild<QWidget*>(QStringLiteral("fraProgInfo"))->isHidden());
  // Copying puts the summary between two lines of 70 dashes, joined by CR LF, on the application
  // clipboard.
  about.cmdCopyToCB_Click();
  const QString dashes(70, '-');
  EXPECT_EQ(QApplication::clipboard()->text(),
            dashes + QStringLiteral("\r\n") + summary + QStringLiteral("\r\n") + dashes);

  // The main window is disabled first, so the check proves that Continue on the startup splash is
  // what enables it again.
  main.setEnabled(false);
  splash.findChild<QPushButton*>(QStringLiteral("cmdContinue"))->click();
  EXPECT_TRUE(main.isEnabled());
}

TEST(Splash, VersionTextIsTheVersionFilesValueOrTheProgramsOwnVersion) {
  // The program's own version, major.minor, when the file gives none.
  const QString own = frmSplash::DefaultVersionText();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(own).hasMatch())
      << own.toStdString();
  QTemporaryDir dir;
  EXPECT_EQ(frmSplash::ReadVersionText(dir.path()), own); // no file
  // Section and key names match in any case. Spaces around a value are trimmed and surrounding
  // quotes removed. Only the first key in the Version section counts: the fifth case ignores
  // [Other]'s 9 and the later 5.02, giving 5.01.
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {
      {"[Version]\nLNW50=5.00\n", "5.00"},
      {"[Version]\nLNW50=5.00, Rev A\n", "5.00, Rev A"},        // commas are part of the value
      {"[version]\r\nlnw50 = 5.00, Rev B \r\n", "5.00, Rev B"}, // names in any case
      {"[VERSION]\nLnw50=\"5.10; beta\"\n", "5.10; beta"},
      {"; comment\n[Other]\nLNW50=9\n[Version]\nOther=1\nLNW50=5.01\nLNW50=5.02\n", "5.01"},
      {"[Version]\nLNW50=\n", nullptr},    // empty value
      {"[Other]\nLNW50=5.00\n", nullptr},  // no such section
      {"[Version]\nLNW5=5.00\n", nullptr}, // no such key
  };
  for (const auto& c : cases) {
    // The same file is rewritten with Truncate on each pass so no earlier case's text remains.
    QFile f(dir.filePath(QStringLiteral("LNW50.ver")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.file);
    f.close();
    EXPECT_EQ(frmSplash::ReadVersionText(dir.path()), c.shown ? QString::fromLatin1(c.shown) : own)
        << c.file;
  }
  // A value longer than the reader's buffer is cut to 254 characters.
  QFile f(dir.filePath(QStringLiteral("LNW50.ver")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // 300 characters are written, and the reader returns only the first 254.
  f.write("[Version]\nLNW50=" + QByteArray(300, 'x') + "\n");
  f.close();
  EXPECT_EQ(frmSplash::ReadVersionText(dir.path()), QString(254, 'x'));
}

// Enter, Esc and the window's close box each leave the splash as OK does:
// the splash goes and the main window is enabled and shown.
TEST(Splash, EnterEscAndCloseBoxPressOk) {
  enum class Way { Enter, Escape, CloseBox };
  for (Way way : {Way::Enter, Way::Escape, Way::CloseBox}) {
    // A fresh main window, session and splash for each way, so the state one way leaves cannot
    // satisfy the next way's checks.
    QWidget main;
    lnw::shell::Session session;
    frmSplash splash(SplashSetupOf(session), &main);
    splash.SetStartupMode(true);
    splash.ShowSplashForm();
    // Disabled as during startup, so each way must both hide the splash and enable the main window
    // again.
    main.setEnabled(false);
    ASSERT_TRUE(splash.isVisible());
    switch (way) {
    case Way::Enter: {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(&splash, &press);
      break;
    }
    case Way::Escape: {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&splash, &press);
      break;
    }
    case Way::CloseBox:
      splash.close();
      break;
    }
    // The way is streamed as a number so a failure names the case that broke.
    EXPECT_FALSE(splash.isVisible()) << static_cast<int>(way);
    EXPECT_TRUE(main.isEnabled()) << static_cast<int>(way);
    EXPECT_TRUE(main.isVisible()) << static_cast<int>(way);
  }
}

TEST(Splash, AClickOnTheSummarySelectsItAll) {
  QWidget main;
  lnw::shell::Session session;
  frmSplash about(SplashSetupOf(session), &main);
  about.SetStartupMode(false);
  const QString summary = QStringLiteral("Kelvaro 5.0\r\nCompany: Acme\r\nOS: Linux");
  about.setProgramInfo(summary);
  about.Form_Load();
  about.show();
  auto* box = about.findChild<QPlainTextEdit*>(QStringLiteral("txtprogInfo"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->textCursor().hasSelection());
  // A press and release at (10, 10) in viewport coordinates, sent straight to the viewport, with
  // the global position mapped from it; the release carries no held buttons.
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, box->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, box->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box->viewport(), &release);
  EXPECT_TRUE(box->textCursor().hasSelection());
  // The selection must run from 0 to the full text length, so a single click selects the whole
  // summary for copying.
  EXPECT_EQ(box->textCursor().selectionStart(), 0);
  EXPECT_EQ(box->textCursor().selectionEnd(), box->toPlainText().size());
  about.close();
}

TEST(FileUtilities, ExistenceAndTemporaryFiles) {
  QTemporaryDir dir;
  // FileExists is true for a directory and false for an empty path. It also accepts wildcard
  // patterns, matching only file names that exist in that directory.
  EXPECT_TRUE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(QString()));
  QFile f(dir.filePath(QStringLiteral("a.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(FileExists(dir.filePath(QStringLiteral("*.txt"))));
  EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("*.doc"))));
  // Two calls give distinct paths of existing, empty files whose names begin with VYM; the test
  // removes them afterwards.
  const QString a = CreateTempFile();
  const QString b = CreateTempFile();
  EXPECT_NE(a, b);
  for (const QString& p : {a, b}) {
    EXPECT_TRUE(QFileInfo(p).fileName().startsWith(QStringLiteral("VYM")));
    EXPECT_TRUE(QFileInfo(p).exists());
    EXPECT_EQ(QFileInfo(p).size(), 0);
    QFile::remove(p);
  }
}

TEST_F(MainWindowTest, HelpOpensAtItsContextAndTheViewersHelpOnlyWhereThePageIs) {
  // ShowHtmlHelp records each context it opens and returns true even for 9999, which has no page.
  EXPECT_TRUE(ShowHtmlHelp(session.Desktop(), 6100));
  // The help window opens at a missing page too, and says so there.
  EXPECT_TRUE(ShowHtmlHelp(session.Desktop(), 9999));
  EXPECT_EQ(helpContexts, (std::vector<std::int32_t>{6100, 9999}));
  // ShowHelpContext opens nothing for 9999, so the recorded list stays at two; neither call hands
  // a URL to a browser.
  ShowHelpContext(session.Desktop(), 9999);
  EXPECT_EQ(helpContexts.size(), 2u);
  EXPECT_TRUE(urls.empty()); // no web browser is needed
}

TEST_F(MainWindowTest, FormListsFromTheResourceDatabaseKeepTheirEntryNumbers) {
  QWidget form;
  form.setObjectName(QStringLiteral("frmMain"));
  auto* list = new QComboBox(&form);
  list->setObjectName(QStringLiteral("cboRefType"));
  session.obResource->setCurrentForm(QStringLiteral("frmMain"));
  // LoadComboBox fills the list from the resource database for the current form and the control's
  // name across entries 0..32768. Each item keeps its entry number as data, so R-717 carries 3,
  // the refrigerant code used above.
  ASSERT_TRUE(LoadComboBox(*session.obResource, list, 0, 32768));
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(2), QStringLiteral("R-717"));
  EXPECT_EQ(list->itemData(2).toInt(), 3);
  QString name, index;
  // A trailing _N suffix is split into the base name and the index text; a name without one gives
  // an empty index.
  SplitControlName(QStringLiteral("uncH90LongRadiusElbows_2"), name, index);
  EXPECT_EQ(name, QStringLiteral("uncH90LongRadiusElbows"));
  EXPECT_EQ(index, QStringLiteral("2"));
  SplitControlName(QStringLiteral("uncSysCap"), name, index);
  EXPECT_TRUE(index.isEmpty());
}

} // namespace
} // namespace lnw::mainwindow::testing

#include "shell/frmContactSupport.h"

#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QUrlQuery>

namespace lnw::mainwindow::testing {
namespace {

TEST_F(MainWindowTest, SupportLinkOpensAMailWithTheProgramSummary) {
  // Program information must be collected before the link is clicked, since the mail body embeds
  // the controller's summary text.
  session.obProgramController = std::make_unique<lnw::shell::ProgramController>();
  session.obProgramController->CollectProgramInfo(session.obPDS.get(), QStringLiteral("Kelvaro"));
  lnw::shell::frmContactSupport support(SupportSetupOf(session));
  support.setPDS(session.obPDS.get());
  // One mailto URL is opened. Its body starts with the placeholder and three CR LF, contains the
  // summary, and ends with the system information marker and 30 dashes.
  support.lblEmailLink_Click();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].scheme(), QStringLiteral("mailto"));
  const QUrlQuery q(urls[0]);
  EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            QStringLiteral("LNW50 Customer Support Request"));
  const QString body = q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
  EXPECT_TRUE(
      body.startsWith(QStringLiteral("<PLEASE ENTER A DETAILED MESSAGE HERE>\r\n\r\n\r\n")));
  EXPECT_TRUE(body.contains(session.obProgramController->Info().TextInfo()));
  EXPECT_TRUE(body.endsWith(QStringLiteral("< SYSTEM INFORMATION >") + QString(30, '-')));
  // Code 26 has its own description; a code without one, such as 7, gets the generic text.
  EXPECT_EQ(lnw::shell::MailErrorDescription(7), QStringLiteral("Unknown error code."));
  EXPECT_EQ(lnw::shell::MailErrorDescription(26), QStringLiteral("Not supported."));
  // Reset so later tests using the fixture start without a controller.
  session.obProgramController.reset();
}

TEST_F(MainWindowTest, SupportWindowShowsItsTextsWhole) {
  lnw::shell::frmContactSupport support(SupportSetupOf(session));
  // A label fits when the width of its plain text in its own font is no more than its contents
  // width; a missing widget counts as not fitting.
  auto fits = [&support](const char* name) {
    auto* w = support.findChild<QWidget*>(QString::fromLatin1(name));
    if (w == nullptr) return false;
    // The text shown: a link's without its markup.
    const QString text =
        QTextDocumentFragment::fromHtml(w->property("text").toString()).toPlainText();
    return w->fontMetrics().horizontalAdvance(text) <= w->contentsRect().width();
  };
  EXPECT_TRUE(fits("lblEmailText"));
  EXPECT_TRUE(fits("lblEmailLink"));
  EXPECT_TRUE(fits("lblWebText"));
  EXPECT_TRUE(fits("lblWebLink"));
  EXPECT_TRUE(support.findChild<QWidget*>(QStringLiteral("lblEmailLink"))->font().underline());
  auto* info = support.findChild<QPlainTextEdit*>(QStringLiteral("txtInfo"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(MainWindowTest, WebAddressesGetASchemeOnlyWhenTheyLackOne) {
  lnw::shell::OpenWebAddress(session.Desktop(), QStringLiteral("www.example.com"));
  lnw::shell::OpenWebAddress(session.Desktop(), QStringLiteral("HTTPS://example.com/a"));
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].toString(), QStringLiteral("http://www.example.com"));
  EXPECT_EQ(urls[1].scheme(), QStringLiteral("https"));
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

TEST_F(MainWindowTest, EveryHelpContextOfTheProgramHasAPage) {
  // The list must not be empty, must include each listed topic, and every context must map through
  // HelpPagePath to an existing file.
  const std::vector<std::int32_t> contexts = lnw::shell::HelpContexts();
  ASSERT_FALSE(contexts.empty());
  for (std::int32_t c : {1000, 1140, 1160, 3100, 3400, 6100, 6120, 6200, 6230, 10355})
    EXPECT_NE(std::find(contexts.begin(), contexts.end(), c), contexts.end()) << c;
  for (std::int32_t c : contexts) {
    const QString page = lnw::shell::HelpPagePath(c);
    EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
  }
  // The report viewer's topic opens its page.
  lnw::shell::ShowHelpContext(session.Desktop(), lnw::shell::help::kReportViewer);
  EXPECT_EQ(helpContexts, std::vector<std::int32_t>{lnw::shell::help::kReportViewer});
}

TEST_F(MainWindowTest, HelpNeedsNoWebBrowser) {
  // No browser starts: the help still opens, in the program's own window.
  desktop.openUrlResult = false;
  EXPECT_TRUE(lnw::shell::ShowHtmlHelp(session.Desktop(), lnw::shell::help::kContents));
  lnw::shell::ShowHelpContext(session.Desktop(), lnw::shell::help::kReportViewer);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(helpContexts, (std::vector<std::int32_t>{lnw::shell::help::kContents,
                                                     lnw::shell::help::kReportViewer}));
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

TEST_F(MainWindowTest, SupportMailGoesToTheDesktopComposerWithAddressSubjectBodyAndAttachment) {
  // Status 0 means the composer succeeded, so SendEmail returns true with no mailto fallback and
  // no box.
  runnerStatus = 0;
  const QString body = QStringLiteral("line 1\r\nline 2");
  EXPECT_TRUE(lnw::shell::SendEmail(session.Desktop(),
                                    QString::fromLatin1(lnw::shell::kSupportEmail),
                                    {QStringLiteral("/tmp/archive.zip")}, {QStringLiteral("a")},
                                    QStringLiteral("LNW50 Customer Support Request"), body));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].first, QStringLiteral("xdg-email"));
  // Arguments run --utf8, subject, body, then each attachment after --attach, with the address
  // last; CR LF in the body becomes LF.
  EXPECT_EQ(launches[0].second,
            (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                         QStringLiteral("LNW50 Customer Support Request"), QStringLiteral("--body"),
                         QStringLiteral("line 1\nline 2"), QStringLiteral("--attach"),
                         QStringLiteral("/tmp/archive.zip"),
                         QString::fromLatin1(lnw::shell::kSupportEmail)}));
  EXPECT_TRUE(urls.empty());
  EXPECT_TRUE(boxes.boxes().empty());
  // A composer still showing its window when the wait ends took the message.
  runnerStatus = lnw::shell::kProgramStillRunning;
  EXPECT_TRUE(lnw::shell::SendEmail(session.Desktop(), QStringLiteral("a@b.example"), {QString()},
                                    {QString()}, QStringLiteral("S"), body));
  EXPECT_TRUE(boxes.boxes().empty());
  // Without the composer the mailto: address carries the same message.
  runnerStatus = lnw::shell::kProgramNotStarted;
  EXPECT_TRUE(lnw::shell::SendEmail(session.Desktop(), QStringLiteral("a@b.example"), {QString()},
                                    {QString()}, QStringLiteral("S"), body));
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].path(), QStringLiteral("a@b.example"));
  EXPECT_FALSE(QUrlQuery(urls[0]).hasQueryItem(QStringLiteral("attach")));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainWindowTest, SupportMailThatFailsSaysWhyInTheDesktopsWordsAndGivesTheAddress) {
  const QString body = QStringLiteral("text");
  // The composer's exit status and what the box says of it.
  const struct {
    int status;
    const char* why;
  } cases[] = {{4, "No e-mail program could be started."},
               {2, "The file to attach to the message was not found."},
               {3, "No e-mail program is set up on this computer."},
               {1, "The e-mail program did not accept the message."},
               {lnw::shell::kProgramCrashed, "No e-mail program could be started."}};
  for (const auto& c : cases) {
    boxes.clear();
    runnerStatus = c.status;
    EXPECT_FALSE(lnw::shell::SendEmail(session.Desktop(), QStringLiteral("a@b.example"),
                                       {QString()}, {QString()}, QStringLiteral("S"), body));
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.status;
    const auto& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, QStringLiteral("Send E-Mail"));
    EXPECT_EQ(box.icon, lnw::ui::kExclamation);
    EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.why))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("MAPI"))) << box.text.toStdString();
    // The address to write to, on a line of its own at the end.
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\n\r\na@b.example"))) << box.text.toStdString();
    // A composer that ran and failed is not followed by the mailto fallback, so no URL is
    // recorded.
    EXPECT_TRUE(urls.empty()); // a composer that failed is not tried again another way
  }
  // Neither the composer nor the desktop takes the message.
  boxes.clear();
  runnerStatus = lnw::shell::kProgramNotStarted;
  // With both the composer and the desktop refusing, SendEmail returns false and shows one box
  // with the could-not-start reason.
  desktop.openUrlResult = false;
  EXPECT_FALSE(lnw::shell::SendEmail(session.Desktop(), QStringLiteral("a@b.example"), {QString()},
                                     {QString()}, QStringLiteral("S"), body));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Send E-Mail"));
  EXPECT_TRUE(
      boxes.boxes()[0].text.contains(QStringLiteral("No e-mail program could be started.")));
}

} // namespace
} // namespace lnw::mainwindow::testing
