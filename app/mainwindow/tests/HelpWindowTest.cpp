// The program's own help window: a page opened by its context number, in the
// help's style; contents, index and search over the shipped pages; a missing
// page that says so; one window, reused, usable over a modal dialog.
#include "MainWindowTestSupport.h"

#include "shell/HelpWindow.h"
#include "shell/ShellUtils.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

QString PageOf(const HelpCatalog& catalog, int topic) { return catalog.Topics()[topic].file; }

TEST(HelpWindow, OpensThePageOfAContextInTheHelpsStyle) {
  HelpWindow w(HelpFolder());
  ASSERT_TRUE(w.ShowContext(help::kSuctionTab));
  EXPECT_EQ(w.CurrentPage(), QStringLiteral("3100.html"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("LNW50 Help - Suction Line"));
  const QString text = w.Browser()->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("For R-717 the riser"))) << text.toStdString();
  // The heading in the colour the help's style sheet gives it.
  const QTextBlock heading = w.Browser()->document()->begin();
  ASSERT_EQ(heading.text(), QStringLiteral("Suction Line"));
  EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x1d, 0x4f, 0x91));
  // A link of the page leads on, and Back comes back.
  ASSERT_TRUE(w.ShowPage(QStringLiteral("3400.html")));
  w.Browser()->backward();
  EXPECT_EQ(w.CurrentPage(), QStringLiteral("3100.html"));
}

TEST(HelpWindow, AMissingPageSaysSo) {
  HelpWindow w(HelpFolder());
  EXPECT_FALSE(w.ShowContext(9999));
  EXPECT_TRUE(w.CurrentPage().isEmpty());
  const QString text = w.Browser()->toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Page not found"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("topic 9999")));
  EXPECT_FALSE(w.ShowPage(QStringLiteral("nothing.html")));
  EXPECT_TRUE(w.Browser()->toPlainText().contains(QStringLiteral("nothing.html")));
}

TEST(HelpWindow, TheContentsListEveryPageOnceByItsTitle) {
  HelpWindow w(HelpFolder());
  const HelpCatalog& catalog = w.Catalog();
  ASSERT_GE(catalog.Topics().size(), 18u);
  auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("tvwContents"));
  ASSERT_NE(tree, nullptr);
  QStringList files;
  QStringList headings;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    const QString file = (*it)->data(0, Qt::UserRole).toString();
    if (file.isEmpty()) {
      headings << (*it)->text(0);
      continue;
    }
    files << file;
    const int topic = catalog.TopicOfFile(file);
    ASSERT_GE(topic, 0) << file.toStdString();
    EXPECT_EQ((*it)->text(0), catalog.Topics()[topic].title);
    EXPECT_FALSE((*it)->text(0).contains(QStringLiteral("LNW50 Help")) && topic != 0);
  }
  for (const HelpTopic& t : catalog.Topics())
    EXPECT_EQ(files.count(t.file), 1) << t.file.toStdString();
  EXPECT_TRUE(headings.contains(QStringLiteral("The main window")));
  EXPECT_TRUE(headings.contains(QStringLiteral("Messages")));
  // A click on a page opens it.
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("6230.html")) {
      emit tree->itemClicked(*it, 0);
      break;
    }
  EXPECT_EQ(w.CurrentPage(), QStringLiteral("6230.html"));
}

TEST(HelpWindow, TheIndexFindsAKeyword) {
  HelpWindow w(HelpFolder());
  // Typing finds the first keyword that begins so.
  EXPECT_EQ(w.FindKeyword(QStringLiteral("sigh")), QStringLiteral("sight glass"));
  EXPECT_TRUE(w.FindKeyword(QStringLiteral("qqq")).isEmpty());
  ASSERT_TRUE(w.OpenKeyword(QStringLiteral("Sight Glass")));
  EXPECT_EQ(w.CurrentPage(), QStringLiteral("3300.html"));
  // A heading of a page is in the index too.
  ASSERT_TRUE(w.OpenKeyword(QStringLiteral("Moving through the report")));
  EXPECT_EQ(w.CurrentPage(), QStringLiteral("10355.html"));
  // A keyword of several pages leads to each of them.
  const HelpCatalog& c = w.Catalog();
  for (const HelpIndexEntry& e : c.Index())
    if (e.keyword == QStringLiteral("preferences")) {
      QStringList pages;
      for (int t : e.topics)
        pages << PageOf(c, t);
      EXPECT_TRUE(pages.contains(QStringLiteral("1140.html")));
      EXPECT_TRUE(pages.contains(QStringLiteral("1160.html")));
    }
}

TEST(HelpWindow, TheSearchFindsAWordInThePages) {
  HelpWindow w(HelpFolder());
  const int found = w.RunSearch(QStringLiteral("flash GAS"));
  ASSERT_EQ(found, 1);
  ASSERT_TRUE(w.OpenSearchResult(0));
  EXPECT_EQ(w.CurrentPage(), QStringLiteral("3300.html"));
  // The first hit is selected.
  EXPECT_EQ(w.Browser()->textCursor().selectedText().toLower(), QStringLiteral("flash"));
  // A word of many pages: each page once, those with the most hits first.
  const std::vector<int> riser = w.Catalog().Search(QStringLiteral("riser"));
  EXPECT_GE(riser.size(), 5u);
  EXPECT_EQ(w.RunSearch(QStringLiteral("riser")), static_cast<int>(riser.size()));
  EXPECT_EQ(w.RunSearch(QStringLiteral("nosuchwordanywhere")), 0);
  EXPECT_FALSE(w.OpenSearchResult(0));
}

// The search lists the pages with the most hits of its words first, pages
// of as many hits in the order of the contents' numbers, and leaves out a
// page that lacks one of the words.
TEST(HelpWindow, TheSearchRanksThePagesByTheirHits) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const char* const bodies[][2] = {
      {"2001", "A valve and a pipe."},       {"2002", "Valve, valve, valve; one pipe."},
      {"2003", "The valve and the valve."},  {"2004", "VALVE valve Valve and a pipe."},
      {"2005", "Only a pipe, no fittings."}, {"2006", "valve valve valve valve, no tube."},
  };
  for (const auto& [name, body] : bodies) {
    QFile page(folder.filePath(QStringLiteral("%1.html").arg(QLatin1String(name))));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QStringLiteral("<!DOCTYPE html>\n<html><head><title>Page %1</title></head>"
                              "<body><p>%2</p></body></html>\n")
                   .arg(QLatin1String(name), QLatin1String(body))
                   .toUtf8());
  }
  const HelpCatalog catalog(folder.path());
  auto pages = [&](const std::vector<int>& topics) {
    QStringList files;
    for (int t : topics)
      files << PageOf(catalog, t);
    return files;
  };
  EXPECT_EQ(pages(catalog.Search(QStringLiteral("valve"))),
            (QStringList{"2006.html", "2002.html", "2004.html", "2003.html", "2001.html"}));
  // Every word counts, and a page without one of them is left out.
  EXPECT_EQ(pages(catalog.Search(QStringLiteral("pipe valve"))),
            (QStringList{"2002.html", "2004.html", "2001.html"}));
}

TEST(HelpWindow, PagesAreHtmlThatReadWellInABrowserToo) {
  const QDir folder(HelpFolder());
  const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
  ASSERT_GE(pages.size(), 18);
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("help.css"))));
  for (const QString& name : pages) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">")))
        << name.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << name.toStdString();
    EXPECT_TRUE(html.contains(
        QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">")))
        << name.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<meta name=\"keywords\" content=\"")))
        << name.toStdString();
    EXPECT_TRUE(html.trimmed().endsWith(QStringLiteral("</body>\n</html>"))) << name.toStdString();
    // Every opened element of the body is closed again.
    for (const char* tag : {"p", "ul", "li", "h1", "h2", "a"})
      EXPECT_EQ(html.count(QStringLiteral("<%1>").arg(QLatin1String(tag))) +
                    html.count(QStringLiteral("<%1 ").arg(QLatin1String(tag))),
                html.count(QStringLiteral("</%1>").arg(QLatin1String(tag))))
          << name.toStdString() << " <" << tag << ">";
  }
}

TEST(HelpWindow, EscAndTheCloseKeyCloseIt) {
  // Wherever the focus is: the page, the contents, the index's keyword box.
  const char* focus[] = {"brwPage", "tvwContents", "txtIndexFind"};
  int closed = 0;
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    for (const char* name : focus) {
      HelpWindow w(HelpFolder());
      ASSERT_TRUE(w.ShowContext(help::kContents));
      w.show();
      w.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
      auto* target = w.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(target, nullptr) << name;
      if (auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabNavigation")))
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->widget(i)->isAncestorOf(target)) tabs->setCurrentIndex(i);
      target->setFocus();
      QTest::keySequence(target, key);
      EXPECT_FALSE(w.isVisible()) << name << " " << key.toString().toStdString();
      if (!w.isVisible()) ++closed;
    }
  EXPECT_EQ(closed, 6);
}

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
