// The program's help: the pages shipped in the help folder, read into a
// catalog (titles, contents, index keywords, text for searching), and the
// window that shows them with a contents tree, an index and a search.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace lnw::shell {

// One page of the help.
struct HelpTopic {
  QString file;             // file name in the help folder, e.g. "3100.html"
  QString title;            // the page's title, without the help's own name
  QStringList keywords;     // its index entries: keywords and headings
  QString text;             // its text, for the search
  std::int32_t context = 0; // the context number its name gives, else 0
};

// A line of the contents: a page, or a heading with pages under it.
struct HelpContentsEntry {
  QString title;
  QString file; // empty for a heading
  std::vector<HelpContentsEntry> children;
};

// An entry of the index: a keyword and the pages it leads to.
struct HelpIndexEntry {
  QString keyword;
  std::vector<int> topics; // positions in Topics()
};

class HelpCatalog {
public:
  // Reads every page (*.html) of the folder.
  explicit HelpCatalog(const QString& folder);

  const QString& Folder() const { return m_folder; }
  const std::vector<HelpTopic>& Topics() const { return m_topics; }
  // The topic of a file name or a context number; -1 when there is none.
  int TopicOfFile(const QString& file) const;
  int TopicOfContext(std::int32_t context) const;

  // The contents: the list of the contents page (the page of context 1000),
  // then every page it does not name, by context number.
  const std::vector<HelpContentsEntry>& Contents() const { return m_contents; }
  // The index, sorted by keyword without regard to case.
  const std::vector<HelpIndexEntry>& Index() const { return m_index; }
  // The topics whose title or text hold every word of `words` (without
  // regard to case), those with the most hits first.
  std::vector<int> Search(const QString& words) const;

private:
  void readContents();
  void buildIndex();

  QString m_folder;
  std::vector<HelpTopic> m_topics;
  std::vector<HelpContentsEntry> m_contents;
  std::vector<HelpIndexEntry> m_index;
};

// The help window: contents, index and search on the left, the page on the
// right, with Back, Forward and Contents; the pages in the help's own style.
class HelpWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);
  ~HelpWindow() override;

  // Shows the page of a context number; a missing page shows a page that
  // says so. False when the page is missing.
  bool ShowContext(std::int32_t context);
  // Shows a page by file name (in the help folder); false when missing.
  bool ShowPage(const QString& file);

  const HelpCatalog& Catalog() const { return m_catalog; }
  // The file name of the page shown (empty for the missing-page notice).
  QString CurrentPage() const { return m_current; }
  QTextBrowser* Browser() const { return m_browser; }

  // The index: the first keyword that begins with `text`, selected; the
  // keyword found (empty when none).
  QString FindKeyword(const QString& text);
  // Opens the first page of the index entry of that keyword; false when the
  // index has no such keyword.
  bool OpenKeyword(const QString& keyword);
  // Runs a search: its results listed by title; the number of pages found.
  int RunSearch(const QString& words);
  // Opens a result of the last search, its first hit selected.
  bool OpenSearchResult(int row);

  // Keeps the window usable while a modal window is open: it becomes that
  // window's own (until it closes), since a modal window blocks every other.
  void FollowModal(QWidget* modal);
  // The modal window it belongs to (none while it is a window of its own).
  QWidget* Owner() const { return m_modal; }
  // How often it has asked to come in front of its owner again since it was
  // made (what it asks of the window system, for the tests).
  int ForwardRequests() const { return m_forwardRequests; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildContents();
  void buildIndex();
  void showMissing(const QString& what);
  void pageChanged(const QUrl& source);
  void selectInContents(const QString& file);
  // True when the event makes a window manager bring the owner forward.
  bool bringsOwnerForward(QObject* watched, const QEvent* event) const;
  // Comes in front of the owner again once the event loop is back.
  void comeForward();
  // The window manager has stacked the screen's windows anew: the help
  // comes back in front of its owner should the owner now lie over it.
  void stackingChanged();

  // The window manager's stacking of the windows of the screen, watched
  // while the help has an owner (X11 only: nothing elsewhere).
  class StackingWatch;

  HelpCatalog m_catalog;
  QString m_current;
  QString m_lastSearch;
  std::vector<int> m_results;
  QTabWidget* m_navigation = nullptr;
  QTreeWidget* m_contents = nullptr;
  QLineEdit* m_indexFind = nullptr;
  QTreeWidget* m_index = nullptr;
  QLineEdit* m_searchWords = nullptr;
  QListWidget* m_searchResults = nullptr;
  QTextBrowser* m_browser = nullptr;
  QPointer<QWidget> m_modal;
  bool m_forwardPending = false;
  int m_forwardRequests = 0;
  std::unique_ptr<StackingWatch> m_stacking;
};

// The program's one help window, made at the first call (in the help folder
// of the program) and reused after; it goes when the application quits.
HelpWindow& ProgramHelpWindow();
// The program's help window at the page of the context, brought to the front
// over the window the user works in (the help of QtDesktop).
void ShowProgramHelpWindow(std::int32_t context);

} // namespace lnw::shell
