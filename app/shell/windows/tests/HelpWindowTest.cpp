// The program's own help window: a page opened by its context number, in the
// help's style; contents, index and search over the shipped pages; a missing
// page that says so.
#include "ShellTestSupport.h"

#include "shell/HelpWindow.h"
#include "shell/ShellUtils.h"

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

namespace lnw::shell::test {
namespace {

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

} // namespace
} // namespace lnw::shell::test
