// Main window: construction of the controls, loading, the start-up sequence
// of the first activation, the close sequence and the small commands.
#include "mainwindow/frmMain.h"

#include "mainwindow/ResultsTab.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/frmPreferences.h"
#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/DialogPlacement.h"
#include "shell/ErrorHandler.h"
#include "shell/FormTranslation.h"
#include "shell/ProgramInfo.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/frmContactSupport.h"
#include "shell/frmSplash.h"
#include "shell/modMain.h"
#include "shell/modQuenErrMsgs.h"
#include "unitentry/quUnitNum.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

// The six web pages of the Help menu, stored without a scheme.
const char* const kWebPages[6] = {kSupportWebPage,
                                  "www.halvern-dextrel.com/software/downloads",
                                  "www.halvern-dextrel.com/newsletter",
                                  "www.vantrel-software.com/training",
                                  "www.vantrel-software.com",
                                  "www.halvern-dextrel.com/commercial"};

} // namespace

// Stores the callable that mnuViewPref_Click uses in place of building its own frmPreferences. An
// empty callable brings back the built-in dialog.
void frmMain::setPreferencesDialog(PreferencesDialog dialog) {
  m_preferencesDialog = std::move(dialog);
}
// Stores the command that mnuRepLineSizing_Click runs once m_commands.Report() returns Done.
// Without one, the menu item stops after Report().
void frmMain::setReportCommand(std::function<bool(frmMain&)> report) {
  m_reportCommand = std::move(report);
}

// Looks the text up by its id through the session, the same source the m_texts lambda uses.
QString frmMain::res(std::int32_t id) const { return m_session.Text(id); }

// A nonzero helpContext shows a box that carries that help context. Zero shows a plain box whose
// buttons are OK only, combined with the icon flag given.
void frmMain::ShowMessage(const QString& text, int icon, const QString& title,
                          std::int32_t helpContext) {
  if (helpContext != 0)
    m_session.Desktop().HelpBox({text, icon, title, helpContext});
  else
    m_session.Desktop().MsgBox(text, lnw::ui::kOKOnly | icon, title);
}

// Passes the error to the shell's reporter, shown on this session's desktop.
void frmMain::ReportError(const lnw::Error& error, const QString& module,
                          const QString& procedure) {
  lnw::shell::ReportError(m_session.Desktop(), error, module, procedure);
}

// Hands the engine error to the shell's engine message box together with the step text and the
// note.
void frmMain::ShowEngineError(const lnw::Error& error, const QString& module,
                              const QString& procedure, const QString& stepText,
                              const QString& note) {
  ShowQuenErrorMessage(m_session, error, module, procedure, stepText, note);
}

// Returns the value the entry field holds now, not a value stored in the document.
double frmMain::ShownValue(Entry e) const { return entry(e)->Value(); }

void frmMain::SetEntryMax(Entry e, double max) {
  // A limit that follows another entry never falls below the entry's own
  // least value: its range always exists, also while the entry it follows
  // lies outside its own limits (which the check names first).
  quUnitNum* f = entry(e);
  // For example, a max of 10 with the field's Min at 20 sets the max to 20, so the range shrinks
  // to the single value 20 and is never empty.
  f->setMax(std::max(max, f->Min()));
}

// Sets the result field's upper limit, marks it by MarkLimit against the button-face colour that
// result fields use as their normal background, and sets the hint that explains the mark.
void frmMain::MarkResult(Result r, double limit, bool overLimit, const QString& tip) {
  quUnitNum* field = m_results->result(r);
  field->setMax(limit);
  MarkLimit(field, overLimit, ButtonFaceColor());
  field->setHint(tip);
}

// Formats a value as the given entry would show it. The unit is appended only when its label box
// is visible and has text, so a display text "12.5" with unit "U" gives "12.5 U", and a hidden
// unit label gives just "12.5".
QString frmMain::ValueText(Entry e, double value) const {
  const quUnitNum* f = entry(e);
  const QString unit = f->UnitLabelBox()->isHidden() ? QString() : f->UnitLabelBox()->text();
  return unit.isEmpty() ? f->DisplayText(value) : f->DisplayText(value) + ' ' + unit;
}

// Builds the menus and the toolbar before the central area and the status bar. showToolbarKeys,
// called further down, finds menu items and toolbar buttons by object name, so it must run after
// both exist. Project commands start disabled until a project is open.
frmMain::frmMain(lnw::shell::Session& session, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_engine(session.Engine),
      m_texts([&session](std::int32_t id) { return session.Text(id); }),
      m_presenter(session.Document, m_texts, *this, m_engine), m_database(session),
      m_suite(session), m_commands(session.Document, m_database, m_suite, *this) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("LNW50"));
  buildMenus();
  buildToolbar();
  buildCentral();

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("staMain"));
  setStatusBar(status);
  QLabel* datePanel = nullptr;
  QLabel* timePanel = nullptr;
  // Four panels: the first two stretch with the window (factor 1), and the date and time panels
  // (indices 2 and 3) keep their natural width.
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(status);
    panel->setObjectName(QStringLiteral("staMain.Panels.Panel") + QString::number(i + 1));
    if (i == 2) datePanel = panel;
    if (i == 3) timePanel = panel;
    status->addPermanentWidget(panel, i < 2 ? 1 : 0);
  }
  // The date and time panels follow the clock for as long as the window is open.
  auto showClock = [datePanel, timePanel] {
    datePanel->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    timePanel->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
  };
  showClock();
  // The timer is a child of the status bar and the connection uses the status bar as its context,
  // so both end with the status bar. A one-second interval keeps the minute shown at most a second
  // late.
  auto* clock = new QTimer(status);
  clock->setObjectName(QStringLiteral("tmrClock"));
  clock->setInterval(1000);
  connect(clock, &QTimer::timeout, status, showClock);
  clock->start();

  mnuPopUp = new QMenu(this);
  mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
  mnuPopAddSys = mnuPopUp->addAction(QStringLiteral("Add System"));
  mnuPopAddSys->setObjectName(QStringLiteral("mnuPopAddSys"));
  auto* edit = mnuPopUp->addAction(QStringLiteral("Edit System"));
  edit->setObjectName(QStringLiteral("mnuPopEditSys"));
  // Edit System is hidden and is not kept in a member.
  edit->setVisible(false);
  mnuPopDelSys = mnuPopUp->addAction(QStringLiteral("Delete System"));
  mnuPopDelSys->setObjectName(QStringLiteral("mnuPopDelSys"));
  mnuPopDupSys = mnuPopUp->addAction(QStringLiteral("Duplicate System"));
  mnuPopDupSys->setObjectName(QStringLiteral("mnuPopDupSys"));

  // alignCaptions and showToolbarKeys run again in Form_Load, once the resource texts have
  // replaced the captions set here.
  alignCaptions();
  showToolbarKeys();
  resize(800, 600);
  connectSignals();
  connectSystemCommands();

  // Notes which window was active last, so that the window can tell a
  // return from one of its message boxes from a real activation.
  class ActivationWatcher : public QObject {
  public:
    explicit ActivationWatcher(frmMain* w) : QObject(w), m_window(w) {}
    // Runs for each event in the application. Every activation of another top-level window records
    // whether that window is a message box, so a normal dialog clears the flag. event() reads the
    // flag and resets it on the main window's next activation.
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::WindowActivate && o != m_window && o->isWidgetType() &&
          static_cast<QWidget*>(o)->isWindow())
        m_window->m_returnFromBox = qobject_cast<QMessageBox*>(o) != nullptr;
      // Returning false lets every event go on to its target unchanged.
      return false;
    }

  private:
    frmMain* m_window;
  };
  // The watcher is parented to the window, so it is deleted together with it. Qt drops an event
  // filter from the application when the filter object is destroyed.
  m_activationWatcher = new ActivationWatcher(this);
  qApp->installEventFilter(m_activationWatcher);

  // The title marks a project with changes not saved.
  m_session.Document.OnModifiedChanged([this](bool modified) { setWindowModified(modified); });
  // The callback fires only on changes, so the current state is applied once here.
  setWindowModified(m_session.Document.Modified());
  enableProjectCommands(false);
}

// Clears the document's callback so that it cannot reach this window after it is destroyed.
frmMain::~frmMain() { m_session.Document.OnModifiedChanged({}); }

void frmMain::buildMenus() {
  // The standard commands carry the desktop's keys, shown in the menus. A
  // command run by its key first takes the entry being typed, as leaving the
  // field would.
  auto withKeys = [this](QAction* a, QList<QKeySequence> keys) {
    // WindowShortcut makes the keys work while any widget inside this window has the focus.
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // This connection is made before the caller connects the command itself. Qt calls slots in
    // connection order, so the focused entry is committed before the command runs.
    connect(a, &QAction::triggered, this, [] { CommitFocusedEntry(); });
  };
  // Uses the platform's bindings for a standard key, falling back to the common key when the
  // platform has none. With no standard key, the common key is used alone. An item with neither
  // gets no keys and no commit-before-run connection.
  auto addItem = [this, withKeys](QMenu* menu, const char* name, const char* caption,
                                  QKeySequence::StandardKey key = QKeySequence::UnknownKey,
                                  const QKeySequence& common = QKeySequence()) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (key != QKeySequence::UnknownKey) {
      QList<QKeySequence> keys = QKeySequence::keyBindings(key);
      // A desktop that leaves a key unset (a window manager that closes
      // programs itself has no Quit key) still gets the common one.
      if (keys.isEmpty() && !common.isEmpty()) keys << common;
      withKeys(a, keys);
    } else if (!common.isEmpty()) {
      withKeys(a, {common});
    }
    return a;
  };
  QMenuBar* bar = menuBar();
  mnuProject = bar->addMenu(QStringLiteral("&Project"));
  mnuProject->setObjectName(QStringLiteral("mnuProject"));
  connect(addItem(mnuProject, "mnuProjectNew", "&New", QKeySequence::New), &QAction::triggered,
          this, [this] { mnuProjectNew_Click(); });
  connect(addItem(mnuProject, "mnuProjectOpen", "&Open...", QKeySequence::Open),
          &QAction::triggered, this, [this] { mnuProjectOpen_Click(); });
  QAction* save = addItem(mnuProject, "mnuProjectSave", "&Save", QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { mnuProjectSave_Click(); });
  QAction* saveAs = addItem(mnuProject, "mnuProjectSaveAs", "Save &As...", QKeySequence::SaveAs,
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  connect(saveAs, &QAction::triggered, this, [this] { mnuProjectSaveAs_Click(); });
  connect(addItem(mnuProject, "mnuProjectDelete", "&Delete"), &QAction::triggered, this,
          [this] { mnuProjectDelete_Click(); });
  mnuProject->addSeparator();
  QAction* properties = addItem(mnuProject, "mnuProjectProperties", "&Properties");
  connect(properties, &QAction::triggered, this, [this] { mnuProjectProperties_Click(); });
  mnuProject->addSeparator();
  QAction* archive = addItem(mnuProject, "mnuProjectArchive", "Ar&chive...");
  connect(archive, &QAction::triggered, this, [this] { mnuProjectArchive_Click(); });
  connect(addItem(mnuProject, "mnuProjectRetrieve", "&Retrieve..."), &QAction::triggered, this,
          [this] { mnuProjectRetrieve_Click(); });
  // The separator starts hidden, as do the five project items below it.
  mnuProjectSeperator3 = mnuProject->addSeparator();
  mnuProjectSeperator3->setObjectName(QStringLiteral("mnuProjectSeperator3"));
  mnuProjectSeperator3->setVisible(false);
  for (int i = 0; i < 5; ++i) {
    // Captions are numbered from 1 while object names and the index given to mnuPrj_Click count
    // from 0 (mnuPrj_0 to mnuPrj_4).
    mnuPrj[i] = mnuProject->addAction(QStringLiteral("Project %1").arg(i + 1));
    mnuPrj[i]->setObjectName(QStringLiteral("mnuPrj_%1").arg(i));
    mnuPrj[i]->setVisible(false);
    connect(mnuPrj[i], &QAction::triggered, this, [this, i] { mnuPrj_Click(i); });
  }
  mnuProject->addSeparator();
  // Exit only calls close(), so it takes the same path through closeEvent as the window's own
  // close button.
  connect(addItem(mnuProject, "mnuProjectExit", "E&xit", QKeySequence::Quit,
                  QKeySequence(Qt::CTRL | Qt::Key_Q)),
          &QAction::triggered, this, [this] { mnuProjectExit_Click(); });

  // The system commands have keys of their own, which neither the desktop's
  // standard keys nor the entries' editing keys use.
  QMenu* sys = bar->addMenu(QStringLiteral("&System"));
  sys->setObjectName(QStringLiteral("mnuSystem"));
  // The system commands take only the common key, so they have the same keys on every desktop.
  mnuSysAdd = addItem(sys, "mnuSysAdd", "&Add", QKeySequence::UnknownKey,
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  addItem(sys, "mnuSysEdit", "&Edit")->setVisible(false);
  mnuSysDelete = addItem(sys, "mnuSysDelete", "&Delete", QKeySequence::UnknownKey,
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
  mnuSysDuplicate = addItem(sys, "mnuSysDuplicate", "Dupli&cate", QKeySequence::UnknownKey,
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  QAction* preferences = addItem(view, "mnuViewPref", "&Preferences...");
  connect(preferences, &QAction::triggered, this, [this] { mnuViewPref_Click(); });

  QMenu* reports = bar->addMenu(QStringLiteral("&Report"));
  reports->setObjectName(QStringLiteral("mnuReports"));
  QAction* report = addItem(reports, "mnuRepLineSizing", "&Line Sizing Report...");
  connect(report, &QAction::triggered, this, [this] { mnuRepLineSizing_Click(); });
  // The commands that need an open project.
  m_projectActions = {save,         saveAs,          properties,  archive, mnuSysAdd,
                      mnuSysDelete, mnuSysDuplicate, preferences, report};

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  // The window's one help key: chosen in the menu the item opens the
  // contents; its key opens the topic of the tab that has the focus.
  QAction* contents = addItem(help, "mnuHelpContents", "&Contents and Index",
                              QKeySequence::HelpContents, QKeySequence(Qt::Key_F1));
  // Records whether Contents was the menu's active item as the menu hides, before the chosen
  // action triggers. The zero-delay timer clears the flag once the event loop runs again, so the
  // F1 key pressed later always finds it false.
  connect(help, &QMenu::aboutToHide, this, [this, help, contents] {
    m_contentsChosen = help->activeAction() == contents;
    QTimer::singleShot(0, this, [this] { m_contentsChosen = false; });
  });
  // Triggered from the menu it opens the contents. Triggered by its key it opens the topic of the
  // focused tab.
  connect(contents, &QAction::triggered, this, [this] {
    if (m_contentsChosen)
      mnuHelpContents_Click();
    else
      ShowHelpWhereFocused();
  });
  help->addSeparator();
  connect(addItem(help, "mnuHelpContactHalvern", "Contact Software Support..."),
          &QAction::triggered, this, [this] { mnuHelpContactHalvern_Click(); });
  connect(addItem(help, "mnuHelpTrovixSupport", "Vantrel Support Web Site"), &QAction::triggered,
          this, [this] { OpenHelpPage(0); });
  help->addSeparator();
  connect(addItem(help, "mnuHelpCheckForProgramUpdates", "Check for Program Updates"),
          &QAction::triggered, this, [this] { OpenHelpPage(1); });
  help->addSeparator();
  connect(addItem(help, "mnuNewsletterSubscribe", "Vantrel Newsletter"), &QAction::triggered, this,
          [this] { OpenHelpPage(2); });
  connect(addItem(help, "mnuHelpTrovixSoftwareTraining", "Vantrel Software Training"),
          &QAction::triggered, this, [this] { OpenHelpPage(3); });
  connect(addItem(help, "mnuHelpTrovixSoftwareWebSite", "Vantrel Software Web Site"),
          &QAction::triggered, this, [this] { OpenHelpPage(4); });
  connect(addItem(help, "mnuHelpHalvernCommercialWebSite", "Halvern Commercial Web Site"),
          &QAction::triggered, this, [this] { OpenHelpPage(5); });
  help->addSeparator();
  connect(addItem(help, "mnuHelpAbout", "&About Kelvaro..."), &QAction::triggered, this,
          [this] { mnuHelpAbout_Click(); });
}

namespace {

// The toolbar's buttons by index (1, 7, 9 and 11 are separators): caption,
// tip, the desktop theme's icon and Qt's own in its place, and the menu item
// of the same command (whose key the tip names).
struct ToolbarButton {
  // Null for a separator entry; buildToolbar and showToolbarKeys test only this field to tell
  // separators apart.
  const char* caption;
  const char* tip;
  const char* themeIcon;
  // The icon used when the desktop theme has none under themeIcon.
  QStyle::StandardPixmap fallback;
  // Object name of the menu action whose shortcut showToolbarKeys adds to the tip.
  const char* menuItem;
};
// Array index i is button number i + 1, so the first entry is button 1, a separator, and the New
// button is button 2. tlbMain_ButtonClick switches on these button numbers.
const ToolbarButton kToolbarButtons[12] = {
    {},
    {"New", "Create New Project", "document-new", QStyle::SP_FileIcon, "mnuProjectNew"},
    {"Open", "Open Project", "document-open", QStyle::SP_DialogOpenButton, "mnuProjectOpen"},
    {"Save", "Save Project", "document-save", QStyle::SP_DialogSaveButton, "mnuProjectSave"},
    {"Archive", "Archive Project", "package-x-generic", QStyle::SP_DriveHDIcon,
     "mnuProjectArchive"},
    {"Retrieve", "Retrieve Project", "document-revert", QStyle::SP_BrowserReload,
     "mnuProjectRetrieve"},
    {},
    {"Preferences", "Modify Program Preferences", "preferences-system",
     QStyle::SP_FileDialogDetailedView, "mnuViewPref"},
    {},
    {"Report", "Generate Line Sizing Report", "document-print-preview",
     QStyle::SP_FileDialogContentsView, "mnuRepLineSizing"},
    {},
    {"Help", "Help", "help-contents", QStyle::SP_DialogHelpButton, "mnuHelpContents"},
};

} // namespace

void frmMain::buildToolbar() {
  tlbMain = new QToolBar(this);
  tlbMain->setObjectName(QStringLiteral("tlbMain"));
  tlbMain->setMovable(false);
  tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  addToolBar(Qt::TopToolBarArea, tlbMain);
  // Separators also receive the object name of their button number, so every number from 1 to 12
  // names one toolbar action.
  for (int i = 0; i < 12; ++i) {
    const ToolbarButton& b = kToolbarButtons[i];
    QAction* a = nullptr;
    if (b.caption == nullptr) {
      a = tlbMain->addSeparator();
    } else {
      a = tlbMain->addAction(
          QIcon::fromTheme(QString::fromLatin1(b.themeIcon), style()->standardIcon(b.fallback)),
          QString::fromLatin1(b.caption));
      a->setToolTip(QString::fromLatin1(b.tip));
      // Keeps the bare tip in the "Tag" property so that showToolbarKeys can rebuild the tip each
      // time it runs, without appending the key a second time.
      a->setProperty("Tag", QString::fromLatin1(b.tip));
      const int index = i + 1;
      connect(a, &QAction::triggered, this, [this, index] { tlbMain_ButtonClick(index); });
      // Buttons 4, 5, 8 and 10 (Save, Archive, Preferences and Report) join the commands that need
      // an open project.
      if (index == 4 || index == 5 || index == 8 || index == 10) m_projectActions.push_back(a);
    }
    a->setObjectName(QStringLiteral("tlbMain.Buttons.Button%1").arg(i + 1));
  }
}

void frmMain::showToolbarKeys() {
  // A button's tip (as the texts give it) names the key of its command.
  for (int i = 0; i < 12; ++i) {
    const ToolbarButton& b = kToolbarButtons[i];
    if (b.caption == nullptr) continue;
    // Finds buttons and menu items by object name, so a renamed item is skipped silently and its
    // tip keeps no key.
    auto* button = findChild<QAction*>(QStringLiteral("tlbMain.Buttons.Button%1").arg(i + 1));
    const auto* item = findChild<QAction*>(QString::fromLatin1(b.menuItem));
    if (button == nullptr || item == nullptr) continue;
    QString tip = button->property("Tag").toString();
    if (tip.isEmpty()) tip = button->text();
    // shortcut() gives only the first key of the item. For example, a tip of "Save Project" with
    // Ctrl+S becomes "Save Project (Ctrl+S)", shown in the platform's own notation.
    const QKeySequence key = item->shortcut();
    button->setToolTip(key.isEmpty()
                           ? tip
                           : tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                                 QStringLiteral(")"));
  }
  // The width of the buttons with their captions beside the icons, for
  // fitToolbar.
  const Qt::ToolButtonStyle style = tlbMain->toolButtonStyle();
  // Switches to captions beside the icons for the measurement. Invalidating the layout makes
  // sizeHint reflect that style, and the style in force before is restored afterwards.
  tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tlbMain->layout()->invalidate();
  m_toolbarBesideWidth = tlbMain->sizeHint().width();
  tlbMain->setToolButtonStyle(style);
  tlbMain->layout()->invalidate();
  fitToolbar();
}

// Runs on every resize from event(). For example, a measured width of 640 with a window 600 wide
// puts the captions under the icons, and widening the window to 640 puts them back beside.
void frmMain::fitToolbar() {
  // Captions beside the icons while the row has room for them, under them
  // otherwise.
  const Qt::ToolButtonStyle fits =
      width() >= m_toolbarBesideWidth ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon;
  // The style is set only when it changes, so the toolbar is not laid out again on every resize.
  if (tlbMain->toolButtonStyle() != fits) tlbMain->setToolButtonStyle(fits);
}

// Always six fields, in this fixed order.
std::array<quUnitNum*, 6> frmMain::LimitFieldControls() const {
  return {entry(Entry::SatSucTemp), entry(Entry::SatCondTemp), entry(Entry::SucSatSucTemp),
          entry(Entry::SucLiqTemp), entry(Entry::DiscSST),     entry(Entry::DiscSCT)};
}

// Each of these searches all descendants for the object name and returns null when none matches.
quUnitNum* frmMain::unc(const QString& name) const { return findChild<quUnitNum*>(name); }
QComboBox* frmMain::cbo(const QString& name) const { return findChild<QComboBox*>(name); }
QCheckBox* frmMain::chk(const QString& name) const { return findChild<QCheckBox*>(name); }
QLabel* frmMain::lbl(const QString& name) const { return findChild<QLabel*>(name); }
QGroupBox* frmMain::fra(const QString& name) const { return findChild<QGroupBox*>(name); }

// For example, a program title "T", title text "S" and name "P" give "T - S - [P][*]". Qt shows
// the final "[*]" as the modified mark while the window is marked modified and removes it
// otherwise.
QString frmMain::WindowCaption(const QString& name) const {
  // Before a project is open there is no name to show in brackets.
  const QString title =
      QString::fromLatin1(kProgramTitle) + QStringLiteral(" - ") + m_session.sTitleText;
  // The mark of a project with unsaved changes follows the name; a "[*]"
  // of the name itself is doubled, which the title shows as it was typed.
  return name.isEmpty()
             ? title
             : title + QStringLiteral(" - [") +
                   QString(name).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) +
                   QStringLiteral("][*]");
}

// Acts only when the focus is in the line edit of a quUnitNum. Emitting editingFinished runs the
// same handlers that leaving the field would run, and any other focused widget is left alone.
void frmMain::CommitFocusedEntry() {
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (box != nullptr && qobject_cast<quUnitNum*>(box->parentWidget()) != nullptr)
    emit box->editingFinished();
}

// Converts each twips value to pixels, sets the size and then places the window at the converted
// position.
void frmMain::setPlacementTwips(int left, int top, int width, int height) {
  resize(PixelsFromTwips(width), PixelsFromTwips(height));
  MoveFrame(this, QPoint(PixelsFromTwips(left), PixelsFromTwips(top)));
}
// pos() of a top-level window is the position of its frame, while geometry() is the client area.
// The stored placement therefore pairs a frame corner with a client size, the same pairing
// WindowPlacement uses.
int frmMain::LeftTwips() const { return TwipsFromPixels(pos().x()); }
int frmMain::TopTwips() const { return TwipsFromPixels(pos().y()); }
int frmMain::WidthTwips() const { return TwipsFromPixels(geometry().width()); }
int frmMain::HeightTwips() const { return TwipsFromPixels(geometry().height()); }

// A minimized window saves nothing. A maximized one saves its normal client rectangle, moved back
// by the frame offset. For example, a normal client at (108,130) with an offset of (4,26) is
// stored with its corner at (104,104), converted to twips.
std::optional<project::Placement> frmMain::PlacementToSave() const {
  if (isMinimized()) return std::nullopt;
  const KeptPlacement kept = PlacementToKeep(windowState(), frameGeometry(), geometry(),
                                             normalGeometry(), m_normalFrameOffset);
  return project::Placement{TwipsFromPixels(kept.normal.x()), TwipsFromPixels(kept.normal.y()),
                            TwipsFromPixels(kept.normal.width()),
                            TwipsFromPixels(kept.normal.height()), kept.maximized};
}

// Temporarily shows the three panes that are hidden until the first activation and invalidates
// every layout so that sizeHint counts them. It then hides the panes again and invalidates once
// more, leaving the layouts as they were.
QSize frmMain::FullSizeHint() {
  // The panes hidden until the first activation count as shown.
  std::vector<QWidget*> shown;
  for (QWidget* w :
       {static_cast<QWidget*>(tvwMain), fraWorkingPane, static_cast<QWidget*>(SSTabMain)})
    if (w->isHidden()) {
      w->setVisible(true);
      shown.push_back(w);
    }
  for (QLayout* l : findChildren<QLayout*>())
    l->invalidate();
  QSize hint = sizeHint();
  // A scrolling page asks for no more than a part of what it holds: the
  // window grows by what the largest page lacks.
  QSize lacking(0, 0);
  for (auto* scroll : SSTabMain->findChildren<QScrollArea*>()) {
    if (scroll->widget() == nullptr) continue;
    const int frame = 2 * scroll->frameWidth();
    const QSize whole = scroll->widget()->sizeHint() + QSize(frame, frame);
    // The shortfall is the maximum of each dimension separately over all pages. For example, a
    // scroll area hinting 300x200 whose content needs 400x500 with a 1-pixel frame lacks
    // (102,302).
    lacking = lacking.expandedTo(whole - scroll->sizeHint());
  }
  hint += lacking.expandedTo(QSize(0, 0));
  for (QWidget* w : shown)
    w->setVisible(false);
  for (QLayout* l : findChildren<QLayout*>())
    l->invalidate();
  return hint;
}

void frmMain::Form_Load() {
  Trap("frmMain", "Form_Load", [&] {
    // The resource texts replace captions, so the captions are aligned again and the toolbar tips
    // and width are measured again afterwards.
    if (m_session.obResource) LoadResStrings(*m_session.obResource, this);
    alignCaptions();
    showToolbarKeys();
    // Lets the close sequence save the window placement.
    m_saveConfigData = kTrue16;
    m_sDefaultSysName = res(307);
    m_commands.SetDefaultSystemName(m_sDefaultSysName);
    // The panes stay hidden until the first activation has opened a project.
    tvwMain->hide();
    fraWorkingPane->hide();
    SSTabMain->hide();
    setWindowTitle(WindowCaption(QString()));
  });
}

bool frmMain::event(QEvent* e) {
  if (e->type() == QEvent::Resize) fitToolbar();
  // The client's offset inside its frame is recorded only in the normal state and only once a
  // frame is known, that is when the frame differs from the client area. PlacementToSave needs
  // this offset for a maximized window.
  if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
      windowState() == Qt::WindowNoState && frameGeometry() != geometry())
    m_normalFrameOffset = geometry().topLeft() - frameGeometry().topLeft();
  // The message-box flag is consumed on every activation, so it affects only the activation
  // straight after a box closes. m_activating blocks a nested activation while Form_Activate runs,
  // and the rollback clears it even when Form_Activate returns early.
  if (e->type() == QEvent::WindowActivate && isEnabled() && !m_closing) {
    const bool fromBox = m_returnFromBox;
    m_returnFromBox = false;
    if (!m_activating && !fromBox) {
      const QScopedValueRollback activating(m_activating, true);
      Form_Activate();
    }
  }
  return QMainWindow::event(e);
}

void frmMain::Form_Activate() {
  // After a complete start-up, each activation only reruns the lost-focus handling.
  if (m_startupDone) {
    Lost_Focus_Events();
    return;
  }
  // Any early return below leaves m_startupDone false, so the next real activation runs the whole
  // sequence again from the start.
  const QScopedValueRollback initializing(m_bInitializing, true);
  Trap("frmMain", "Form_Activate", [&] {
    // What the loading of the project's first system needs: the engine's
    // messages, the result fields looking read-only, the refrigerants and
    // the units.
    LoadErrorMessages(m_session);
    // Result fields get the button-face background.
    for (quUnitNum* f : m_results->results())
      SetTextBoxBackColor(f, ButtonFaceColor());
    {
      ComboListControl list(cboRefType);
      m_session.Engine.obRefrigProp->LoadRefrigerantCombo(list);
    }
    // Without the unit conversions, start-up stops here and is retried on the next activation.
    if (!FetchUnitConversions(m_session, this)) return;
    bool storedProject = false;
    // Startup reports through storedProject whether the project came with stored values.
    const project::Outcome started = m_commands.Startup(storedProject);
    if (started == project::Outcome::NoProject) {
      // No project could be made: the program cannot go on (the box has
      // said why).
      close();
      return;
    }
    // Any outcome other than Done or NoProject stops start-up without closing the window.
    if (started != project::Outcome::Done) return;
    fraWorkingPane->show();
    SSTabMain->show();
    chkLine_Click(0);
    chkLine_Click(1);
    chkLine_Click(2);
    // An existing project keeps its stored values; a new project gets the
    // refrigerant's defaults.
    if (!SetLimits(this)) return;
    if (!storedProject && !SetDefault(this)) return;
    if (!Lost_Focus_Events()) return;
    txtSysName->setText(txtSysName->text().trimmed());
    // An empty name leaves start-up unfinished, with the focus in the name field.
    if (txtSysName->text().isEmpty()) {
      SetFocusToSysName();
      return;
    }
    if (!CheckForDupName(true)) return;
    // Tabs 0 to 3 take their captions from texts 804 to 807.
    for (int i = 0; i < 4; ++i)
      SSTabMain->setTabText(i, res(804 + i));
    SelectSysNameText();
    m_bInitializing = false;
    m_session.bOpeningProject = false;
    // Opening the project is not a change to it.
    m_session.Document.SetModified(false);
    m_startupDone = true;
    Lost_Focus_Events();
  });
}

// While m_closing is set, activations do not start anything. A close request that arrives while
// the query is running is accepted at once without asking again.
void frmMain::closeEvent(QCloseEvent* e) {
  if (m_closing) {
    e->accept();
    return;
  }
  m_closing = true;
  const bool cancel = Form_QueryUnload();
  m_closing = false;
  // A cancelled close clears m_closing, so the window behaves as open again.
  if (cancel) {
    e->ignore();
    return;
  }
  m_closing = true; // closed: later activations start nothing
  e->accept();
  // closed() is emitted only once, even if later close requests are accepted.
  if (!m_closed) {
    m_closed = true;
    emit closed();
  }
}

// Returns true to cancel the close.
bool frmMain::Form_QueryUnload() {
  return Trap("frmMain", "Form_QueryUnload", [&] {
    // With no project open, the other visible top-level windows are closed and the main window may
    // close.
    if (!m_session.Document.IsOpen()) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
      return false;
    }
    std::optional<project::Placement> placement;
    // The placement is handed to Quit only while saving the configuration is on.
    if (m_saveConfigData != 0) placement = PlacementToSave();
    // The program stays open unless the project was closed as the user
    // chose (saved, or its changes dropped by No).
    return m_commands.Quit(placement) != project::Outcome::Done;
  });
}

void frmMain::mnuProjectExit_Click() { close(); }

// Requires an open project with a system name that is not empty and not a duplicate. An empty
// optional from the dialog means it was cancelled.
void frmMain::mnuViewPref_Click() {
  Trap("frmMain", "mnuViewPref_Click", [&] {
    if (!m_session.Document.IsOpen()) return;
    txtSysName->setText(txtSysName->text().trimmed());
    if (txtSysName->text().isEmpty()) {
      SetFocusToSysName();
      return;
    }
    if (!CheckForDupName(true)) return;
    std::optional<project::Preferences> chosen;
    if (m_preferencesDialog) {
      chosen = m_preferencesDialog(*this);
    } else {
      frmPreferences dialog(PreferencesSetupOf(m_session), this);
      dialog.Form_Load();
      dialog.exec();
      chosen = dialog.Chosen();
    }
    if (!chosen) return;
    // Compared before the preferences are applied. The results are recalculated only when the
    // project's preferences changed and the results tab (index 3) is current.
    const bool changed = chosen->project != m_session.Document.Prefs;
    if (m_commands.ChangePreferences(*chosen) != project::Outcome::Done) return;
    // The program summary names the company chosen.
    if (m_session.obProgramController)
      m_session.obProgramController->Info().setCompanyName(chosen->companyName.trimmed());
    if (changed && SSTabMain->currentIndex() == 3) CalcResults();
  });
}

// The unit system is set only when a conversion object exists. The controls are refreshed before
// the limits are set again and the presenter is told.
void frmMain::UseUnitSystem(std::int16_t unitSystem) {
  if (m_session.obUnitConversion) m_session.obUnitConversion->setUnitSystem(unitSystem);
  RefreshUnitControls(this);
  SetLimits(this);
  m_presenter.UnitsChanged();
}

void frmMain::mnuRepLineSizing_Click() {
  Trap("frmMain", "mnuRepLineSizing_Click", [&] {
    if (m_commands.Report() == project::Outcome::Done && m_reportCommand) m_reportCommand(*this);
  });
}

void frmMain::mnuHelpContents_Click() { ShowHtmlHelp(m_session.Desktop(), help::kContents); }

void frmMain::mnuHelpContactHalvern_Click() {
  Trap("frmMain", "mnuHelpContactHalvern_Click", [&] {
    // The support dialog runs modally with the session's PDS object.
    frmContactSupport support(SupportSetupOf(m_session), this);
    support.setPDS(m_session.obPDS.get());
    support.exec();
  });
}

void frmMain::mnuHelpAbout_Click() {
  Trap("frmMain", "mnuHelpAbout_Click", [&] {
    // The splash runs as a modal About box, not in start-up mode. The program information is empty
    // when there is no program controller.
    frmSplash about(SplashSetupOf(m_session), this, this);
    about.SetStartupMode(false);
    about.setProgramVersion(QString::fromLatin1(kProgramVersion));
    about.setProgramInfo(m_session.obProgramController
                             ? m_session.obProgramController->Info().TextInfo()
                             : QString());
    about.Form_Load();
    about.exec();
  });
}

// Indices outside 0 to 5 are ignored.
void frmMain::OpenHelpPage(int which) {
  if (which >= 0 && which < 6)
    ShowWebPage(m_session.Desktop(), QString::fromLatin1(kWebPages[which]));
}

// index is the button number from buildToolbar. Buttons 1, 7, 9 and 11 are separators, which never
// trigger. Button 12 always opens the help contents, unlike the F1 key, which opens the topic of
// the focused tab.
void frmMain::tlbMain_ButtonClick(int index) {
  Trap("frmMain", "tlbMain_ButtonClick", [&] {
    switch (index) {
    case 2:
      mnuProjectNew_Click();
      break;
    case 3:
      mnuProjectOpen_Click();
      break;
    case 4:
      mnuProjectSave_Click();
      break;
    case 5:
      mnuProjectArchive_Click();
      break;
    case 6:
      mnuProjectRetrieve_Click();
      break;
    case 8:
      mnuViewPref_Click();
      break;
    case 10:
      mnuRepLineSizing_Click();
      break;
    case 12:
      ShowHtmlHelp(m_session.Desktop(), help::kContents);
      break;
    default:
      break; // separators
    }
  });
}

} // namespace lnw::mainwindow
