// Main window: construction of the controls, loading, the start-up sequence
// of the first activation, the close sequence and the small commands.
#include "mainwindow/frmMain.h"

#include "mainwindow/frmPreferences.h"
#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/FormTranslation.h"
#include "shell/ProgramInfo.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/frmContactSupport.h"
#include "shell/frmSplash.h"
#include "shell/modMain.h"
#include "shell/modQuenErrMsgs.h"
#include "suite/ProjectServices.h"
#include "units/quUnitNum.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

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

void frmMain::setPreferencesDialog(std::function<bool(frmMain&)> dialog) {
  m_preferencesDialog = std::move(dialog);
}
void frmMain::setReportCommand(std::function<bool(frmMain&)> report) {
  m_reportCommand = std::move(report);
}

QString frmMain::res(std::int32_t id) const { return m_session.Text(id); }

void frmMain::ShowMessage(const QString& text, int icon, const QString& title,
                          std::int32_t helpContext) {
  if (helpContext != 0)
    MsgBoxWithHelp(m_session.Desktop, text, icon, title, helpContext);
  else
    lnw::ui::MsgBox(text, lnw::ui::kOKOnly | icon, title);
}

void frmMain::ReportError(const lnw::Error& error, const QString& module,
                          const QString& procedure) {
  lnw::shell::ReportError(error, module, procedure);
}

void frmMain::ShowEngineError(const lnw::Error& error, const QString& module,
                              const QString& procedure, const QString& stepText) {
  ShowQuenErrorMessage(m_session, error, module, procedure, stepText);
}

double frmMain::ShownValue(Entry e) const { return entry(e)->Value(); }

void frmMain::SetEntryMax(Entry e, double max) { entry(e)->setMax(max); }

void frmMain::MarkResult(Result r, double limit, bool overLimit) {
  quUnitNum* field = m_result[static_cast<std::size_t>(r)];
  field->setMax(limit);
  SetTextBoxBackColor(field, overLimit ? kLimitColor : ButtonFaceColor());
}

frmMain::frmMain(lnw::shell::Session& session, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_engine(session.Engine),
      m_presenter(session, *this, m_engine) {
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
  edit->setVisible(false);
  mnuPopDelSys = mnuPopUp->addAction(QStringLiteral("Delete System"));
  mnuPopDelSys->setObjectName(QStringLiteral("mnuPopDelSys"));
  mnuPopDupSys = mnuPopUp->addAction(QStringLiteral("Duplicate System"));
  mnuPopDupSys->setObjectName(QStringLiteral("mnuPopDupSys"));

  alignCaptions();
  resize(800, 600);
  connectSignals();
  connectSystemCommands();

  // Notes which window was active last, so that the window can tell a
  // return from one of its message boxes from a real activation.
  class ActivationWatcher : public QObject {
  public:
    explicit ActivationWatcher(frmMain* w) : QObject(w), m_window(w) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::WindowActivate && o != m_window && o->isWidgetType() &&
          static_cast<QWidget*>(o)->isWindow())
        m_window->m_returnFromBox = qobject_cast<QMessageBox*>(o) != nullptr;
      return false;
    }

  private:
    frmMain* m_window;
  };
  m_activationWatcher = new ActivationWatcher(this);
  qApp->installEventFilter(m_activationWatcher);
}

frmMain::~frmMain() = default;

void frmMain::buildMenus() {
  // The standard commands carry the desktop's keys, shown in the menus. A
  // command run by its key first takes the entry being typed, as leaving the
  // field would.
  auto addItem = [this](QMenu* menu, const char* name, const char* caption,
                        QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (key != QKeySequence::UnknownKey) {
      QList<QKeySequence> keys = QKeySequence::keyBindings(key);
      // A desktop whose window manager closes programs itself (its own Quit
      // key unset) still gets the common Ctrl+Q.
      if (keys.isEmpty() && key == QKeySequence::Quit) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
      a->setShortcuts(keys);
      connect(a, &QAction::triggered, this, [] { CommitFocusedEntry(); });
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
  connect(addItem(mnuProject, "mnuProjectSave", "&Save", QKeySequence::Save), &QAction::triggered,
          this, [this] { mnuProjectSave_Click(); });
  connect(addItem(mnuProject, "mnuProjectSaveAs", "Save &As..."), &QAction::triggered, this,
          [this] { mnuProjectSaveAs_Click(); });
  connect(addItem(mnuProject, "mnuProjectDelete", "&Delete"), &QAction::triggered, this,
          [this] { mnuProjectDelete_Click(); });
  mnuProject->addSeparator();
  connect(addItem(mnuProject, "mnuProjectProperties", "Properties"), &QAction::triggered, this,
          [this] { mnuProjectProperties_Click(); });
  mnuProject->addSeparator();
  connect(addItem(mnuProject, "mnuProjectArchive", "Ar&chive..."), &QAction::triggered, this,
          [this] { mnuProjectArchive_Click(); });
  connect(addItem(mnuProject, "mnuProjectRetrieve", "&Retrieve..."), &QAction::triggered, this,
          [this] { mnuProjectRetrieve_Click(); });
  mnuProjectSeperator3 = mnuProject->addSeparator();
  mnuProjectSeperator3->setObjectName(QStringLiteral("mnuProjectSeperator3"));
  mnuProjectSeperator3->setVisible(false);
  for (int i = 0; i < 5; ++i) {
    mnuPrj[i] = mnuProject->addAction(QStringLiteral("Project %1").arg(i + 1));
    mnuPrj[i]->setObjectName(QStringLiteral("mnuPrj_%1").arg(i));
    mnuPrj[i]->setVisible(false);
    connect(mnuPrj[i], &QAction::triggered, this, [this, i] { mnuPrj_Click(i); });
  }
  mnuProject->addSeparator();
  connect(addItem(mnuProject, "mnuProjectExit", "E&xit", QKeySequence::Quit), &QAction::triggered,
          this, [this] { mnuProjectExit_Click(); });

  QMenu* sys = bar->addMenu(QStringLiteral("&System"));
  sys->setObjectName(QStringLiteral("mnuSystem"));
  mnuSysAdd = addItem(sys, "mnuSysAdd", "&Add");
  addItem(sys, "mnuSysEdit", "&Edit")->setVisible(false);
  mnuSysDelete = addItem(sys, "mnuSysDelete", "&Delete");
  mnuSysDuplicate = addItem(sys, "mnuSysDuplicate", "Dupli&cate");

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  connect(addItem(view, "mnuViewPref", "&Preferences..."), &QAction::triggered, this,
          [this] { mnuViewPref_Click(); });

  QMenu* reports = bar->addMenu(QStringLiteral("&Report"));
  reports->setObjectName(QStringLiteral("mnuReports"));
  connect(addItem(reports, "mnuRepLineSizing", "&Line Sizing Report..."), &QAction::triggered, this,
          [this] { mnuRepLineSizing_Click(); });

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  QAction* contents = addItem(help, "mnuHelpContents", "&Contents and Index");
  connect(contents, &QAction::triggered, this, [this] { mnuHelpContents_Click(); });
  // The menu shows the help key; the key itself opens the topic of the tab
  // that has the focus (connectSignals), so the item's own shortcut is only
  // live while its menu is open.
  contents->setShortcuts(QKeySequence::HelpContents);
  contents->setShortcutContext(Qt::WidgetShortcut);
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

void frmMain::buildToolbar() {
  tlbMain = new QToolBar(this);
  tlbMain->setObjectName(QStringLiteral("tlbMain"));
  tlbMain->setMovable(false);
  addToolBar(Qt::TopToolBarArea, tlbMain);
  // Buttons 1, 7, 9 and 11 are separators.
  const char* names[12][2] = {{nullptr, nullptr},
                              {"New", "Create New Project"},
                              {"Open", "Open Project"},
                              {"Save", "Save Project"},
                              {"Archive", "Archive Project"},
                              {"Retrieve", "Retrieve Project"},
                              {nullptr, nullptr},
                              {"Preferences", "Modify Program Preferences"},
                              {nullptr, nullptr},
                              {"Report", "Generate Line Sizing Report"},
                              {nullptr, nullptr},
                              {"Help", "Help"}};
  for (int i = 0; i < 12; ++i) {
    QAction* a = nullptr;
    if (names[i][0] == nullptr) {
      a = tlbMain->addSeparator();
    } else {
      a = tlbMain->addAction(QString::fromLatin1(names[i][0]));
      a->setToolTip(QString::fromLatin1(names[i][1]));
      a->setProperty("Tag", QString::fromLatin1(names[i][1]));
      const int index = i + 1;
      connect(a, &QAction::triggered, this, [this, index] { tlbMain_ButtonClick(index); });
    }
    a->setObjectName(QStringLiteral("tlbMain.Buttons.Button%1").arg(i + 1));
  }
}

std::array<quUnitNum*, 6> frmMain::LimitFieldControls() const {
  return {entry(Entry::SatSucTemp), entry(Entry::SatCondTemp), entry(Entry::SucSatSucTemp),
          entry(Entry::SucLiqTemp), entry(Entry::DiscSST),     entry(Entry::DiscSCT)};
}

quUnitNum* frmMain::unc(const QString& name) const { return findChild<quUnitNum*>(name); }
QComboBox* frmMain::cbo(const QString& name) const { return findChild<QComboBox*>(name); }
QCheckBox* frmMain::chk(const QString& name) const { return findChild<QCheckBox*>(name); }
QLabel* frmMain::lbl(const QString& name) const { return findChild<QLabel*>(name); }
QGroupBox* frmMain::fra(const QString& name) const { return findChild<QGroupBox*>(name); }

QString frmMain::WindowCaption(const QString& name) const {
  // Before a project is open there is no name to show in brackets.
  const QString title =
      QString::fromLatin1(kProgramTitle) + QStringLiteral(" - ") + m_session.sTitleText;
  return name.isEmpty() ? title : title + QStringLiteral(" - [") + name + ']';
}

void frmMain::CommitFocusedEntry() {
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (box != nullptr && qobject_cast<quUnitNum*>(box->parentWidget()) != nullptr)
    emit box->editingFinished();
}

void frmMain::setPlacementTwips(int left, int top, int width, int height) {
  move(PixelsFromTwips(left), PixelsFromTwips(top));
  resize(PixelsFromTwips(width), PixelsFromTwips(height));
}
int frmMain::LeftTwips() const { return TwipsFromPixels(pos().x()); }
int frmMain::TopTwips() const { return TwipsFromPixels(pos().y()); }
int frmMain::WidthTwips() const { return TwipsFromPixels(geometry().width()); }
int frmMain::HeightTwips() const { return TwipsFromPixels(geometry().height()); }

void frmMain::Form_Load() {
  Trap("frmMain", "Form_Load", [&] {
    if (m_session.obResource) LoadResStrings(*m_session.obResource, this);
    alignCaptions();
    m_saveConfigData = kTrue16;
    m_sDefaultSysName = res(307);
    tvwMain->hide();
    fraWorkingPane->hide();
    SSTabMain->hide();
    setWindowTitle(WindowCaption(QString()));
  });
}

bool frmMain::event(QEvent* e) {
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
  if (m_startupDone) {
    Lost_Focus_Events();
    return;
  }
  const QScopedValueRollback initializing(m_bInitializing, true);
  Trap("frmMain", "Form_Activate", [&] {
    if (!m_session.obPDS) return;
    std::int32_t count = 0;
    std::int32_t r =
        m_session.obPDS->StartupProjectQuery(count, QString::fromLatin1(kProgramShortName));
    bool newTried = false; // a new project that failed fails again
    if (r == lnw::suite::kDone && count > 0) {
      r = m_session.obPDS->OpenProject(QString(), QString::fromLatin1(kProgramShortName), true);
      if (r == lnw::suite::kCancelled) {
        r = m_session.obPDS->NewProject();
        newTried = true;
        m_session.bResultsStale = true;
        m_presenter.ProjectOpeningDone();
      } else if (r == lnw::suite::kDone) {
        m_presenter.ProjectOpening();
      }
    }
    if (count == 0) {
      r = m_session.obPDS->NewProject();
      newTried = true;
    }
    if (r != lnw::suite::kDone) {
      if (!newTried) r = m_session.obPDS->NewProject();
      if (r != lnw::suite::kDone) {
        // Which file, and why.
        const QString why = m_session.obPDS->LastError();
        lnw::ui::MsgBox(res(803) + QStringLiteral("\r\n") +
                            (why.isEmpty() ? QString() : why + QStringLiteral("\r\n")) + res(306),
                        lnw::ui::kOKOnly | lnw::ui::kExclamation,
                        m_session.obPDS->ProgramShortName());
        close();
        return;
      }
    }
    if (!SetFilePaths(m_session)) return;
    if (!InitializeTreeView()) return;
    const QString projectName = m_session.obPDS->CurrentProject()
                                    ? m_session.obPDS->CurrentProject()->ProjectName()
                                    : QString();
    m_obProjectNode->setText(0, projectName);
    setWindowTitle(WindowCaption(projectName));
    if (!LoadMRUList()) return;
    LoadErrorMessages(m_session);
    fraWorkingPane->show();
    SSTabMain->show();
    SSTabMain->setCurrentIndex(0);
    for (quUnitNum* f : m_result)
      SetTextBoxBackColor(f, ButtonFaceColor());
    if (!SetProjectData()) return;
    {
      ComboListControl list(cboRefType);
      m_session.Engine.obRefrigProp->LoadRefrigerantCombo(list);
    }
    if (!FetchUnitConversions(m_session, this)) return;
    if (!SysDataToControls()) return;
    GetId(txtSysName->text());
    chkLine_Click(0);
    chkLine_Click(1);
    chkLine_Click(2);
    if (!SetLimits(this)) return;
    if (!m_presenter.IsProjectOpening() && !SetDefault(this)) return;
    if (!Lost_Focus_Events()) return;
    txtSysName->setText(txtSysName->text().trimmed());
    if (txtSysName->text().isEmpty()) {
      SetFocusToSysName();
      return;
    }
    if (!CheckForDupName(true)) return;
    for (int i = 0; i < 4; ++i)
      SSTabMain->setTabText(i, res(804 + i));
    SelectSysNameText();
    m_bInitializing = false;
    m_presenter.ProjectLoaded();
    m_startupDone = true;
    Lost_Focus_Events();
  });
}

void frmMain::closeEvent(QCloseEvent* e) {
  if (m_closing) {
    e->accept();
    return;
  }
  m_closing = true;
  const bool cancel = Form_QueryUnload();
  m_closing = false;
  if (cancel) {
    e->ignore();
    return;
  }
  m_closing = true; // closed: later activations start nothing
  e->accept();
}

bool frmMain::Form_QueryUnload() {
  return Trap("frmMain", "Form_QueryUnload", [&] {
    if (!m_session.obPDS) return false;
    m_session.obPDS->setProjectDirty(m_presenter.ProjectDirty());
    auto* project = m_session.obPDS->CurrentProject();
    if (project == nullptr) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
      return false;
    }
    if (SizingPresenter::ShouldSave(true, m_session.obPDS->ProjectDirty(),
                                    project->ProjectModified())) {
      const auto q = m_presenter.SaveChangesQuestion(project->ProjectName());
      const int answer = lnw::ui::MsgBox(q.text, q.buttons, q.caption);
      if (answer == lnw::ui::kAnswerNo) return false;
      if (answer != lnw::ui::kAnswerYes) return true;
      txtSysName->setText(txtSysName->text().trimmed());
      if (txtSysName->text().isEmpty()) {
        SetFocusToSysName();
        return true;
      }
      if (!CheckForDupName(true)) return true;
    }
    GetId(txtSysName->text());
    // A system or project that cannot be stored keeps the window open, so
    // that nothing is lost without the user knowing.
    if (!SaveSystem()) return true;
    bool cancelled = false;
    bool failed = false;
    CheckAndSaveProject(true, false, false, cancelled, failed);
    if (cancelled || failed) return true;
    if (m_saveConfigData != 0 && !isMinimized() && !isMaximized()) {
      m_session.obPDS->SaveSetting(QStringLiteral("MainLeft"), QString::number(LeftTwips()),
                                   QString());
      m_session.obPDS->SaveSetting(QStringLiteral("MainTop"), QString::number(TopTwips()),
                                   QString());
      m_session.obPDS->SaveSetting(QStringLiteral("MainWidth"), QString::number(WidthTwips()),
                                   QString());
      m_session.obPDS->SaveSetting(QStringLiteral("MainHeight"), QString::number(HeightTwips()),
                                   QString());
    }
    if (m_session.obPDS->CloseEnvironment() == lnw::suite::kCancelled) return true;
    m_session.obPDS.reset();
    return false;
  });
}

void frmMain::mnuProjectExit_Click() { close(); }

void frmMain::mnuViewPref_Click() {
  Trap("frmMain", "mnuViewPref_Click", [&] {
    txtSysName->setText(txtSysName->text().trimmed());
    if (txtSysName->text().isEmpty()) {
      SetFocusToSysName();
      return;
    }
    if (!CheckForDupName(true)) return;
    GetId(txtSysName->text());
    bool changed = false;
    if (m_preferencesDialog) {
      changed = m_preferencesDialog(*this);
    } else {
      frmPreferences dialog(m_session, this, this);
      dialog.Form_Load();
      dialog.exec();
      changed = dialog.NeedToResetDirtyFlag();
    }
    if (changed) {
      ResetDirtyFlagForAllSystems(m_session, kTrue16);
      UpdateDirtyFlag();
      if (SSTabMain->currentIndex() == 3) CalcResults();
    }
  });
}

void frmMain::mnuRepLineSizing_Click() {
  Trap("frmMain", "mnuRepLineSizing_Click", [&] {
    if (m_presenter.ResultsStale()) {
      if (!CalcResults()) return;
    } else if (!ControlsToSysData()) {
      return; // the record also takes what changed without touching the results (the name)
    }
    if (m_reportCommand) m_reportCommand(*this);
  });
}

void frmMain::mnuHelpContents_Click() { ShowHtmlHelp(m_session.Desktop, help::kContents); }

void frmMain::mnuHelpContactHalvern_Click() {
  Trap("frmMain", "mnuHelpContactHalvern_Click", [&] {
    frmContactSupport support(this, &m_session);
    support.setPDS(m_session.obPDS.get());
    support.exec();
  });
}

void frmMain::mnuHelpAbout_Click() {
  Trap("frmMain", "mnuHelpAbout_Click", [&] {
    frmSplash about(this, this);
    about.SetStartupMode(false);
    about.setProgramVersion(QString::fromLatin1(kProgramVersion));
    about.setProgramInfo(m_session.obProgramController
                             ? m_session.obProgramController->Info().TextInfo()
                             : QString());
    about.Form_Load();
    about.exec();
  });
}

void frmMain::OpenHelpPage(int which) {
  if (which >= 0 && which < 6)
    ShowWebPage(m_session.Desktop, QString::fromLatin1(kWebPages[which]));
}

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
      ShowHtmlHelp(m_session.Desktop, help::kContents);
      break;
    default:
      break; // separators
    }
  });
}

} // namespace lnw::mainwindow
