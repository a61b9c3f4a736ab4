#include "shell/HelpWindow.h"

#include "shell/DialogPlacement.h"
#include "shell/ShellUtils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <QXmlStreamReader>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#ifdef LNW_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace lnw::shell {
namespace {

// The help's own name, which page titles carry after the topic's.
const QString kTitleSuffix = QStringLiteral(" - LNW50 Help");
const QString kWindowTitle = QStringLiteral("LNW50 Help");
// The style sheet every page links and the window applies.
const QString kStyleSheet = QStringLiteral("help.css");

QString plainText(const QString& html) {
  return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

QString readPage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

HelpTopic readTopic(const QString& folder, const QString& file) {
  const QString html = readPage(QDir(folder).filePath(file));
  HelpTopic t;
  t.file = file;
  bool numeric = false;
  const int context = QFileInfo(file).completeBaseName().toInt(&numeric);
  t.context = numeric ? context : 0;
  static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                        QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::CaseInsensitiveOption);
  t.title = plainText(title.match(html).captured(1));
  if (t.title.endsWith(kTitleSuffix)) t.title.chop(kTitleSuffix.size());
  if (t.title.isEmpty()) t.title = file;
  static const QRegularExpression keywords(
      QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
      QRegularExpression::CaseInsensitiveOption);
  for (const QString& k : keywords.match(html).captured(1).split(u','))
    if (const QString word = plainText(k); !word.isEmpty()) t.keywords << word;
  // The headings of the page are index entries too.
  static const QRegularExpression headings(QStringLiteral("<h[12][^>]*>(.*?)</h[12]>"),
                                           QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::CaseInsensitiveOption);
  for (auto it = headings.globalMatch(html); it.hasNext();)
    if (const QString h = plainText(it.next().captured(1));
        !h.isEmpty() && !t.keywords.contains(h, Qt::CaseInsensitive))
      t.keywords << h;
  QTextDocument document;
  document.setHtml(html);
  t.text = document.toPlainText();
  return t;
}

// The contents list of the contents page: <ul class="contents"> with an
// item per page (a link) or per heading (text and a list of its own).
std::vector<HelpContentsEntry> parseList(QXmlStreamReader& x);

void parseItem(QXmlStreamReader& x, HelpContentsEntry& entry) {
  while (!x.atEnd()) {
    x.readNext();
    if (x.isCharacters() && entry.title.isEmpty()) {
      entry.title = x.text().toString().simplified();
    } else if (x.isStartElement() && x.name() == QLatin1String("a")) {
      entry.file = x.attributes().value(QLatin1String("href")).toString();
      entry.title = x.readElementText().simplified();
    } else if (x.isStartElement() && x.name() == QLatin1String("ul")) {
      entry.children = parseList(x);
    } else if (x.isEndElement() && x.name() == QLatin1String("li")) {
      return;
    }
  }
}

std::vector<HelpContentsEntry> parseList(QXmlStreamReader& x) {
  std::vector<HelpContentsEntry> entries;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("li")) {
      HelpContentsEntry entry;
      parseItem(x, entry);
      entries.push_back(std::move(entry));
    } else if (x.isEndElement() && x.name() == QLatin1String("ul")) {
      break;
    }
  }
  return entries;
}

void collectFiles(const std::vector<HelpContentsEntry>& entries, QStringList& files) {
  for (const HelpContentsEntry& e : entries) {
    if (!e.file.isEmpty()) files << e.file;
    collectFiles(e.children, files);
  }
}

} // namespace

HelpCatalog::HelpCatalog(const QString& folder) : m_folder(folder) {
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
  for (const QString& file : files)
    m_topics.push_back(readTopic(folder, file));
  std::sort(m_topics.begin(), m_topics.end(), [](const HelpTopic& a, const HelpTopic& b) {
    return a.context != b.context ? a.context < b.context : a.file < b.file;
  });
  readContents();
  buildIndex();
}

int HelpCatalog::TopicOfFile(const QString& file) const {
  for (std::size_t i = 0; i < m_topics.size(); ++i)
    if (m_topics[i].file == file) return static_cast<int>(i);
  return -1;
}

int HelpCatalog::TopicOfContext(std::int32_t context) const {
  for (std::size_t i = 0; i < m_topics.size(); ++i)
    if (m_topics[i].context == context) return static_cast<int>(i);
  return -1;
}

void HelpCatalog::readContents() {
  const int home = TopicOfContext(help::kContents);
  if (home >= 0) {
    const QString html = readPage(QDir(m_folder).filePath(m_topics[home].file));
    static const QRegularExpression list(QStringLiteral("<ul class=\"contents\">"));
    const qsizetype start = html.indexOf(list);
    if (start >= 0) {
      QXmlStreamReader x(html.mid(start));
      x.readNextStartElement(); // the list itself
      m_contents = parseList(x);
      if (x.hasError()) m_contents.clear();
    }
  }
  // A page's own title names it; a link to no page stays out.
  auto retitle = [this](auto& self, std::vector<HelpContentsEntry>& entries) -> void {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const HelpContentsEntry& e) {
                                   return !e.file.isEmpty() && TopicOfFile(e.file) < 0;
                                 }),
                  entries.end());
    for (HelpContentsEntry& e : entries) {
      if (!e.file.isEmpty()) e.title = m_topics[TopicOfFile(e.file)].title;
      self(self, e.children);
    }
  };
  retitle(retitle, m_contents);
  QStringList listed;
  collectFiles(m_contents, listed);
  for (const HelpTopic& t : m_topics)
    if (!listed.contains(t.file)) m_contents.push_back({t.title, t.file, {}});
}

void HelpCatalog::buildIndex() {
  std::map<QString, HelpIndexEntry> entries; // by the keyword in lower case
  for (std::size_t i = 0; i < m_topics.size(); ++i) {
    QStringList words = m_topics[i].keywords;
    words.prepend(m_topics[i].title);
    for (const QString& word : words) {
      HelpIndexEntry& e = entries[word.toLower()];
      if (e.keyword.isEmpty()) e.keyword = word;
      if (std::find(e.topics.begin(), e.topics.end(), static_cast<int>(i)) == e.topics.end())
        e.topics.push_back(static_cast<int>(i));
    }
  }
  for (auto& [key, entry] : entries)
    m_index.push_back(std::move(entry));
}

std::vector<int> HelpCatalog::Search(const QString& words) const {
  const QStringList wanted =
      words.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  std::vector<std::pair<qsizetype, int>> found; // hits, topic
  if (wanted.isEmpty()) return {};
  for (std::size_t i = 0; i < m_topics.size(); ++i) {
    const QString text = (m_topics[i].title + u'\n' + m_topics[i].text).toLower();
    qsizetype hits = 0;
    bool all = true;
    for (const QString& w : wanted) {
      const qsizetype n = text.count(w);
      if (n == 0) {
        all = false;
        break;
      }
      hits += n;
    }
    if (all) found.emplace_back(hits, static_cast<int>(i));
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> topics;
  for (const auto& f : found)
    topics.push_back(f.second);
  return topics;
}

// The window manager tells the X server the order in which it stacks the
// windows it manages (the root window's _NET_CLIENT_LIST_STACKING, bottom
// first); Qt shows no event for a change of it. A click on the frame of a
// window is handled by the window manager alone: the stacking it leaves is
// the one sign of it the program gets.
class HelpWindow::StackingWatch : public QAbstractNativeEventFilter {
public:
  explicit StackingWatch(HelpWindow& help) : m_help(help) {
#ifdef LNW_HAVE_XCB
    m_connection = x11Connection();
    if (m_connection == nullptr) return;
    m_stackingAtom = internAtom("_NET_CLIENT_LIST_STACKING");
    if (m_stackingAtom != XCB_ATOM_NONE) qApp->installNativeEventFilter(this);
#endif
  }
  ~StackingWatch() override {
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  StackingWatch(const StackingWatch&) = delete;
  StackingWatch& operator=(const StackingWatch&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
#ifdef LNW_HAVE_XCB
    if (type != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->atom != m_stackingAtom) return false;
    m_root = change->window;
    m_help.stackingChanged();
#else
    (void)type;
    (void)message;
#endif
    return false;
  }

  // Whether the window manager stacks `upper` over `lower` (both managed
  // windows), as it last listed them; none when it lists either not.
  std::optional<bool> Over(WId upper, WId lower) const {
#ifdef LNW_HAVE_XCB
    if (m_connection == nullptr || m_root == XCB_WINDOW_NONE) return std::nullopt;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, m_root, m_stackingAtom, XCB_ATOM_WINDOW, 0, kMostWindows);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
    if (reply == nullptr || reply->format != 32) return std::nullopt;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    int upperAt = -1, lowerAt = -1;
    for (int i = 0; i < count; ++i) {
      if (ids[i] == upper) upperAt = i;
      if (ids[i] == lower) lowerAt = i;
    }
    if (upperAt < 0 || lowerAt < 0) return std::nullopt;
    return upperAt > lowerAt;
#else
    (void)upper;
    (void)lower;
    return std::nullopt;
#endif
  }

private:
#ifdef LNW_HAVE_XCB
  // The list's length read at most (windows), far beyond a desktop's.
  static constexpr std::uint32_t kMostWindows = 65536;

  static xcb_connection_t* x11Connection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
  }

  xcb_atom_t internAtom(const char* name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_atom_t m_stackingAtom = XCB_ATOM_NONE;
  xcb_window_t m_root = XCB_WINDOW_NONE;
#endif
  HelpWindow& m_help;
};

HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QMainWindow(parent), m_catalog(folder) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(kWindowTitle);
  setAttribute(Qt::WA_DeleteOnClose, false);

  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("brwPage"));
  m_browser->setSearchPaths({folder});
  m_browser->setOpenExternalLinks(true);
  // The help's style, applied to every page shown (the pages link the same
  // sheet for a web browser).
  m_browser->document()->setDefaultStyleSheet(readPage(QDir(folder).filePath(kStyleSheet)));
  connect(m_browser, &QTextBrowser::sourceChanged, this,
          [this](const QUrl& url) { pageChanged(url); });

  auto* tools = addToolBar(QStringLiteral("Navigation"));
  tools->setObjectName(QStringLiteral("tlbHelp"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto action = [this, tools](const char* name, const QString& text, QStyle::StandardPixmap icon,
                              const char* theme, QKeySequence::StandardKey key) {
    QAction* a = tools->addAction(
        QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(icon)), text);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(key);
    return a;
  };
  QAction* back = action("actBack", QStringLiteral("Back"), QStyle::SP_ArrowBack, "go-previous",
                         QKeySequence::Back);
  QAction* forward = action("actForward", QStringLiteral("Forward"), QStyle::SP_ArrowForward,
                            "go-next", QKeySequence::Forward);
  QAction* home = action("actContents", QStringLiteral("Contents"), QStyle::SP_DirHomeIcon,
                         "go-home", QKeySequence::UnknownKey);
  back->setEnabled(false);
  forward->setEnabled(false);
  // Esc and the desktop's Close key (Ctrl+W where it has none) close the
  // help, as they close the program's other small windows.
  auto* closing = new QAction(QStringLiteral("Close"), this);
  closing->setObjectName(QStringLiteral("actClose"));
  QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape)};
  closeKeys << QKeySequence::keyBindings(QKeySequence::Close);
  if (!closeKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
    closeKeys << QKeySequence(Qt::CTRL | Qt::Key_W);
  closing->setShortcuts(closeKeys);
  closing->setShortcutContext(Qt::WindowShortcut);
  addAction(closing);
  connect(closing, &QAction::triggered, this, &QWidget::close);
  connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
  connect(home, &QAction::triggered, this, [this] { ShowContext(help::kContents); });
  connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("splHelp"));
  m_navigation = new QTabWidget(splitter);
  m_navigation->setObjectName(QStringLiteral("tabNavigation"));

  m_contents = new QTreeWidget;
  m_contents->setObjectName(QStringLiteral("tvwContents"));
  m_contents->setHeaderHidden(true);
  m_navigation->addTab(m_contents, QStringLiteral("&Contents"));
  connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (const QString file = item->data(0, Qt::UserRole).toString(); !file.isEmpty())
      ShowPage(file);
  });
  connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (const QString file = item->data(0, Qt::UserRole).toString(); !file.isEmpty())
      ShowPage(file);
  });

  auto* indexPage = new QWidget;
  auto* indexColumn = new QVBoxLayout(indexPage);
  auto* indexLabel = new QLabel(QStringLiteral("&Type in the keyword to find:"), indexPage);
  m_indexFind = new QLineEdit(indexPage);
  m_indexFind->setObjectName(QStringLiteral("txtIndexFind"));
  m_indexFind->setClearButtonEnabled(true);
  indexLabel->setBuddy(m_indexFind);
  m_index = new QTreeWidget(indexPage);
  m_index->setObjectName(QStringLiteral("tvwIndex"));
  m_index->setHeaderHidden(true);
  m_index->setRootIsDecorated(false);
  indexColumn->addWidget(indexLabel);
  indexColumn->addWidget(m_indexFind);
  indexColumn->addWidget(m_index, 1);
  m_navigation->addTab(indexPage, QStringLiteral("&Index"));
  connect(m_indexFind, &QLineEdit::textEdited, this, [this](const QString& t) { FindKeyword(t); });
  connect(m_indexFind, &QLineEdit::returnPressed, this, [this] {
    if (QTreeWidgetItem* item = m_index->currentItem()) emit m_index->itemActivated(item, 0);
  });
  auto openIndexItem = [this](QTreeWidgetItem* item) {
    if (const QString file = item->data(0, Qt::UserRole).toString(); !file.isEmpty())
      ShowPage(file);
    else if (item->childCount() > 0) {
      // Several pages: they are listed under it, the first one shown.
      item->setExpanded(true);
      ShowPage(item->child(0)->data(0, Qt::UserRole).toString());
    }
  };
  connect(m_index, &QTreeWidget::itemActivated, this, openIndexItem);
  connect(m_index, &QTreeWidget::itemClicked, this, openIndexItem);

  auto* searchPage = new QWidget;
  auto* searchColumn = new QVBoxLayout(searchPage);
  auto* searchLabel = new QLabel(QStringLiteral("Type in the &words to search for:"), searchPage);
  auto* searchRow = new QHBoxLayout;
  m_searchWords = new QLineEdit(searchPage);
  m_searchWords->setObjectName(QStringLiteral("txtSearchWords"));
  m_searchWords->setClearButtonEnabled(true);
  searchLabel->setBuddy(m_searchWords);
  auto* searchButton = new QPushButton(QStringLiteral("&Search"), searchPage);
  searchButton->setObjectName(QStringLiteral("cmdSearch"));
  searchRow->addWidget(m_searchWords, 1);
  searchRow->addWidget(searchButton);
  auto* searchCount = new QLabel(searchPage);
  searchCount->setObjectName(QStringLiteral("lblSearchCount"));
  m_searchResults = new QListWidget(searchPage);
  m_searchResults->setObjectName(QStringLiteral("lstSearchResults"));
  searchColumn->addWidget(searchLabel);
  searchColumn->addLayout(searchRow);
  searchColumn->addWidget(searchCount);
  searchColumn->addWidget(m_searchResults, 1);
  m_navigation->addTab(searchPage, QStringLiteral("&Search"));
  auto search = [this, searchCount] {
    const int n = RunSearch(m_searchWords->text());
    searchCount->setText(n == 0   ? QStringLiteral("No page holds these words.")
                         : n == 1 ? QStringLiteral("1 page found.")
                                  : QStringLiteral("%1 pages found.").arg(n));
  };
  connect(m_searchWords, &QLineEdit::returnPressed, this, search);
  connect(searchButton, &QPushButton::clicked, this, search);
  connect(m_searchResults, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenSearchResult(m_searchResults->row(item)); });
  connect(m_searchResults, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { OpenSearchResult(m_searchResults->row(item)); });

  // Turning to the index or the search puts the keyboard in its box.
  connect(m_navigation, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) m_indexFind->setFocus();
    if (tab == 2) m_searchWords->setFocus();
  });
  splitter->addWidget(m_navigation);
  splitter->addWidget(m_browser);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  setCentralWidget(splitter);

  buildContents();
  buildIndex();
  // A window of a good reading width, within the screen.
  const QFontMetrics fm(font());
  QSize size(fm.averageCharWidth() * 130, fm.height() * 40);
  if (const QScreen* s = screen())
    size =
        size.boundedTo(s->availableGeometry().size() * 9 / 10 - QSize(0, WindowFrameAllowance()));
  resize(size);
  splitter->setSizes({size.width() * 3 / 10, size.width() * 7 / 10});
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::buildContents() {
  auto add = [this](auto& self, const std::vector<HelpContentsEntry>& entries,
                    QTreeWidgetItem* parent) -> void {
    for (const HelpContentsEntry& e : entries) {
      auto* item =
          parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
      item->setText(0, e.title);
      item->setData(0, Qt::UserRole, e.file);
      item->setIcon(
          0, style()->standardIcon(e.file.isEmpty() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
      self(self, e.children, item);
    }
  };
  add(add, m_catalog.Contents(), nullptr);
  m_contents->expandAll();
}

void HelpWindow::buildIndex() {
  for (const HelpIndexEntry& e : m_catalog.Index()) {
    auto* item = new QTreeWidgetItem(m_index);
    item->setText(0, e.keyword);
    if (e.topics.size() == 1) {
      item->setData(0, Qt::UserRole, m_catalog.Topics()[e.topics.front()].file);
      continue;
    }
    for (int t : e.topics) {
      auto* topic = new QTreeWidgetItem(item);
      topic->setText(0, m_catalog.Topics()[t].title);
      topic->setData(0, Qt::UserRole, m_catalog.Topics()[t].file);
    }
  }
}

bool HelpWindow::ShowContext(std::int32_t context) {
  const int topic = m_catalog.TopicOfContext(context);
  if (topic < 0) {
    showMissing(QStringLiteral("topic %1").arg(context));
    return false;
  }
  return ShowPage(m_catalog.Topics()[topic].file);
}

bool HelpWindow::ShowPage(const QString& file) {
  const QString path = QDir(m_catalog.Folder()).filePath(file);
  if (!QFileInfo(path).isFile()) {
    showMissing(file);
    return false;
  }
  const QUrl url = QUrl::fromLocalFile(path);
  if (m_browser->source() == url)
    pageChanged(url);
  else
    m_browser->setSource(url);
  return true;
}

void HelpWindow::showMissing(const QString& what) {
  m_browser->setHtml(
      QStringLiteral("<h1>Page not found</h1><p>The help has no page for %1.</p>"
                     "<p>The help pages are installed in %2. Choose a page from the contents, "
                     "the index or the search.</p>")
          .arg(what.toHtmlEscaped(), QDir::toNativeSeparators(m_catalog.Folder()).toHtmlEscaped()));
  m_current.clear();
  setWindowTitle(kWindowTitle);
  m_contents->clearSelection();
}

void HelpWindow::pageChanged(const QUrl& source) {
  m_current = source.isLocalFile() ? QFileInfo(source.toLocalFile()).fileName() : QString();
  const int topic = m_catalog.TopicOfFile(m_current);
  setWindowTitle(topic >= 0 && m_catalog.Topics()[topic].context != help::kContents
                     ? kWindowTitle + QStringLiteral(" - ") + m_catalog.Topics()[topic].title
                     : kWindowTitle);
  selectInContents(m_current);
}

void HelpWindow::selectInContents(const QString& file) {
  for (QTreeWidgetItemIterator it(m_contents); *it != nullptr; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == file) {
      m_contents->setCurrentItem(*it);
      return;
    }
  m_contents->clearSelection();
}

QString HelpWindow::FindKeyword(const QString& text) {
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return {};
  for (int i = 0; i < m_index->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = m_index->topLevelItem(i);
    if (item->text(0).startsWith(wanted, Qt::CaseInsensitive)) {
      m_index->setCurrentItem(item);
      m_index->scrollToItem(item, QAbstractItemView::PositionAtTop);
      return item->text(0);
    }
  }
  return {};
}

bool HelpWindow::OpenKeyword(const QString& keyword) {
  for (const HelpIndexEntry& e : m_catalog.Index())
    if (e.keyword.compare(keyword, Qt::CaseInsensitive) == 0)
      return ShowPage(m_catalog.Topics()[e.topics.front()].file);
  return false;
}

int HelpWindow::RunSearch(const QString& words) {
  m_lastSearch = words;
  m_results = m_catalog.Search(words);
  m_searchResults->clear();
  for (int t : m_results)
    m_searchResults->addItem(m_catalog.Topics()[t].title);
  return static_cast<int>(m_results.size());
}

bool HelpWindow::OpenSearchResult(int row) {
  if (row < 0 || row >= static_cast<int>(m_results.size())) return false;
  if (!ShowPage(m_catalog.Topics()[m_results[row]].file)) return false;
  // The first hit of the first word, selected.
  const QString first =
      m_lastSearch.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
  m_browser->moveCursor(QTextCursor::Start);
  if (!first.isEmpty()) m_browser->find(first);
  return true;
}

void HelpWindow::FollowModal(QWidget* modal) {
  if (modal == this || modal == m_modal) return;
  const QRect placed = geometry();
  const bool shown = isVisible();
  if (m_modal != nullptr) qApp->removeEventFilter(this);
  m_modal = modal;
  // The desktop keeps it with the window that opened it, in front of it and
  // of whatever that window stays in front of, as it keeps a dialog with its
  // owner (the desktop keeps no plain window with another); without one it
  // is a window of its own, with the same buttons.
  const Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                  Qt::WindowCloseButtonHint;
  setParent(modal, (modal != nullptr ? Qt::Dialog : Qt::Window) | buttons);
  // What happens in the owner is watched at the application: its clicks
  // reach the widgets inside it, and its menus are windows of their own.
  if (modal != nullptr) qApp->installEventFilter(this);
  // The window manager may stack the owner over it without a sign to the
  // program (a click on the owner's title bar): its stacking is watched.
  m_stacking.reset(modal != nullptr ? new StackingWatch(*this) : nullptr);
  winId();
  if (modal != nullptr) modal->winId();
  if (QWindow* handle = windowHandle(); handle != nullptr)
    handle->setTransientParent(modal != nullptr ? modal->windowHandle() : nullptr);
  setGeometry(placed);
  if (shown) show();
}

bool HelpWindow::bringsOwnerForward(QObject* watched, const QEvent* event) const {
  if (!watched->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(watched);
  switch (event->type()) {
  case QEvent::WindowActivate:
    return widget == m_modal;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::NonClientAreaMouseButtonPress:
    return widget->window() == m_modal;
  case QEvent::Hide: {
    // A menu of the owner closes (the menu bar's, a field's own): the
    // desktop gives the owner back its keyboard and brings it forward.
    if (widget->windowType() != Qt::Popup) return false;
    const QWidget* w = widget;
    for (int depth = 0; w != nullptr && w->windowType() == Qt::Popup && depth < 16; ++depth)
      w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
    return w != nullptr && w == m_modal;
  }
  default:
    return false;
  }
}

void HelpWindow::comeForward() {
  if (m_forwardPending) return;
  m_forwardPending = true;
  // After the desktop has handled the event: a window manager may raise the
  // owner for a click only when the click is handed on, and Qt asks for it
  // when a menu closes.
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_forwardPending = false;
        if (!isVisible() || m_modal == nullptr) return;
        ++m_forwardRequests;
        raise();
      },
      Qt::QueuedConnection);
}

void HelpWindow::stackingChanged() {
  if (m_modal == nullptr || m_stacking == nullptr || !isVisible() || isMinimized() ||
      !m_modal->isVisible())
    return;
  if (m_stacking->Over(m_modal->winId(), winId()).value_or(false)) comeForward();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // The modal window closes: the help window goes with the modal window
  // under it (the one that opened that one), else it is the program's own
  // again.
  if (watched == m_modal && event->type() == QEvent::Hide) {
    QWidget* next = QApplication::activeModalWidget();
    FollowModal(next != m_modal ? next : nullptr);
    return false;
  }
  // The owner brought forward (clicked anywhere, its menu closed, activated):
  // a window manager may stack a modal window over the windows it owns that
  // are not modal (openbox does), so the help comes back in front of it.
  if (m_modal != nullptr && isVisible() && bringsOwnerForward(watched, event)) comeForward();
  return QMainWindow::eventFilter(watched, event);
}

HelpWindow& ProgramHelpWindow() {
  // One help window for the program, as a help viewer is one for the
  // desktop; it goes when the application quits.
  static QPointer<HelpWindow> window;
  if (window == nullptr) {
    window = new HelpWindow(HelpFolder());
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete window; });
  }
  return *window;
}

void ShowProgramHelpWindow(std::int32_t context) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  HelpWindow& window = ProgramHelpWindow();
  window.FollowModal(QApplication::activeModalWidget());
  window.ShowContext(context);
  if (!window.isVisible()) {
    // The first time, over the window the user works in.
    QWidget* over = QApplication::activeWindow();
    const QRect area =
        over != nullptr && over != &window
            ? over->frameGeometry()
            : (window.screen() != nullptr ? window.screen()->availableGeometry() : QRect());
    if (area.isValid()) {
      // Centred there, its title bar counted in, and kept on the screen.
      const QRect screen =
          window.screen() != nullptr ? window.screen()->availableGeometry() : QRect();
      MoveFrame(&window,
                CentredOn(window.size() + QSize(0, WindowFrameAllowance()), area.center(), screen));
    }
  }
  window.showNormal();
  window.raise();
  window.activateWindow();
}

} // namespace lnw::shell
