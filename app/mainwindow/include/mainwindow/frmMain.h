// The program's main window: the menus, the toolbar, the tree of the
// project's systems, the input pane and the tab control with the suction,
// discharge and liquid tabs (LineTab.h) and the results tab with its
// pipe-size overrides (ResultsTab.h). The window moves values between its
// controls and the current-system record and wires the tabs to its presenter
// (SizingPresenter.h), which holds the sizing rules and drives the engine.
// The open project and its commands are the project core's
// (project/ProjectCommands.h): the window asks what they ask, shows the
// document and forwards.
//
// Every control's objectName is its control name (control arrays as
// <name>_<index>). Procedures return true on success; a failing procedure
// has reported its error and its callers abandon their sequence.
#pragma once

#include "mainwindow/EntryFields.h"
#include "mainwindow/ListPicks.h"
#include "mainwindow/SizingPresenter.h"
#include "project/ProjectCommands.h"
#include "shell/ProjectAdapters.h"

#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class quUnitNum;

namespace lnw::mainwindow {

class LineTab;
class ResultsTab;

class frmMain : public QMainWindow, private SizingView, private project::ProjectWindow {
  Q_OBJECT
public:
  // The window works on the session's record, flags, services and engine.
  explicit frmMain(lnw::shell::Session& session, QWidget* parent = nullptr);
  ~frmMain() override;

  // Hooks of commands built elsewhere. The preferences dialog returns what
  // the user chose (none: cancelled); the report shows the current system.
  using PreferencesDialog = std::function<std::optional<project::Preferences>(frmMain&)>;
  void setPreferencesDialog(PreferencesDialog dialog);
  void setReportCommand(std::function<bool(frmMain&)> report);
  lnw::shell::Session& session() const { return m_session; }

  // ---- Window shell ----
  std::int16_t SaveConfigData() const { return m_saveConfigData; }
  void setSaveConfigData(std::int16_t v) { m_saveConfigData = v; }
  void Form_Load();
  void Form_Activate();
  // The closing step; true cancels the closing.
  bool Form_QueryUnload();
  bool StartupDone() const { return m_startupDone; }
  bool Initializing() const { return m_bInitializing; }
  // True once the window's closing went through: the program is ending.
  bool Closed() const { return m_closed; }
  void mnuProjectExit_Click();
  void mnuProjectSave_Click();
  void mnuViewPref_Click();
  void mnuRepLineSizing_Click();
  void mnuHelpContents_Click();
  void mnuHelpAbout_Click();
  void mnuHelpContactHalvern_Click();
  void tlbMain_ButtonClick(int index);
  void OpenHelpPage(int which); // the web page commands, 0 to 5
  // The caption: title, text 812 and, once a project is open, its name in
  // brackets.
  QString WindowCaption(const QString& name) const;
  // Takes the entry being typed in the focused unit field, as leaving it
  // would (a command run by its key leaves no field).
  static void CommitFocusedEntry();
  // Placement as the settings keep it (twips, 15 to a pixel).
  void setPlacementTwips(int left, int top, int width, int height);
  int LeftTwips() const;
  int TopTwips() const;
  int WidthTwips() const;
  int HeightTwips() const;
  // What the settings keep of the window when the program ends: the place
  // and size (twips) of its normal state and whether it is maximized; none
  // while it is minimized.
  std::optional<project::Placement> PlacementToSave() const;
  // The size the window asks for on the first start: every pane and every
  // tab page whole, the panes hidden until the first activation counted in.
  QSize FullSizeHint();
  // ---- Project commands ----
  // The open project's commands (the window asks and shows for them).
  project::ProjectCommands& commands() { return m_commands; }
  bool LoadMRUList();
  // Asks whether to save a modified project and saves it through the suite.
  // The caller goes on only when neither cancelled nor failed is set.
  void CheckAndSaveProject(bool onlyIfModified, bool ask, bool beforeArchive, bool& cancelled,
                           bool& failed);
  void mnuProjectNew_Click();
  void mnuProjectOpen_Click();
  void mnuProjectSaveAs_Click();
  void mnuProjectDelete_Click();
  void mnuProjectProperties_Click();
  void mnuProjectArchive_Click();
  void mnuProjectRetrieve_Click();
  void mnuPrj_Click(int index);
  void UpdateProjectAfterProjectOpen();

  // ---- Calculation driver ----
  bool CalcResults();
  bool AssignSavedResults();
  const QString& CalcStepText() const { return m_presenter.CalcStepText(); }
  // The rules behind the window: the entries, the sizing, the command boxes.
  SizingPresenter& presenter() { return m_presenter; }

  // ---- Results tab ----
  bool AssignResultsToControls();
  bool SucControlsOnResTab();
  bool DisControlsOnResTab();
  bool LiqControlsOnResTab();
  std::int16_t GetPipeIndex(QComboBox* list, std::int16_t storedSize);
  void ResultListClick(int list); // 0..6 in the order of the seven lists
  bool ReRating() const { return m_presenter.ReRating(); }
  // Row of a control in the results tab's grid (-1: not in it).
  int ResultsRow(const QWidget* w) const;

  // ---- Input pane and line tabs ----
  // The user or code chose the entry `index` of the refrigerant list.
  void cboRefType_Click(int index);
  bool SetPipeSizingMethod();
  bool Lost_Focus_Events();
  bool HideOrShowVerCtrls();
  bool DisplayLinesUsed();
  bool DisplayLineControls(std::int16_t line, bool visible);
  void SelectFirstValidInputTab();
  void chkLine_Click(int line);
  void chkLine_KeyPress(int line, int key);
  void chkCalcCharge_Click();
  void SSTabMain_Click();
  void SSTabMain_GotFocus();
  void SSTabMain_KeyDown(int key);
  // The next (1) or the previous (-1) page of the tab control, the first
  // after the last.
  void TurnTab(int step);
  // The help of where the focus is: the topic of the tab shown while the tab
  // control has the focus, the contents otherwise.
  void ShowHelpWhereFocused();
  void FieldLostFocus(const QString& name);
  std::int16_t PipeMaterial() const { return m_nPipeMaterial; }

  // ---- System tree and names ----
  bool InitializeTreeView();
  bool SaveSystem();
  bool CheckForDupName(bool showMessage);
  void GetId(const QString& name);
  void UpdateDirtyFlag();
  void SetFocusToSysName();
  void SelectSysNameText();
  void tvwMain_NodeClick();
  // A press on the tree before its selection changes; right shows the menu.
  void tvwMain_MouseDown(bool rightButton, const QPoint& pos);
  // Key in the tree; true when the key is consumed.
  bool tvwMain_KeyDown(int key);
  void tvwMain_DblClick();
  void txtSysName_Change();
  void txtSysName_GotFocus();
  // Leaving the name field stores the system shown; false when the store
  // was refused.
  bool txtSysName_Validate();
  void txtSysName_LostFocus();
  bool LoadSystem(const QString& name); // the load chain
  std::optional<std::int32_t> SystemId() const { return m_session.Document.CurrentId(); }
  QTreeWidgetItem* ProjectNode() const { return m_obProjectNode; }

  // ---- Adding, duplicating and deleting systems ----
  bool AddSystem();
  bool DupSystem();
  bool DeleteSystem();
  void mnuSysAdd_Click();
  void mnuSysDuplicate_Click();
  void mnuSysDelete_Click();

  // ---- Data mapping ----
  bool ControlsToSysData();
  // The entries of the controls into a record, unchecked (values that do
  // not fit their field are taken as near as they go).
  void ControlsToRecord(lnw::shell::SystemData& record) const;
  // The same, exactly: a value that does not fit its field raises.
  void controlsInto(lnw::shell::SystemData& record, bool exact) const;
  bool ResToSysData();
  bool SysDataToControls();

  // The six temperature fields whose limits follow the refrigerant.
  std::array<quUnitNum*, 6> LimitFieldControls() const;
  quUnitNum* entry(Entry e) const;

  // Controls by name, for tests and checks of the control names.
  quUnitNum* unc(const QString& name) const;
  QComboBox* cbo(const QString& name) const;
  QCheckBox* chk(const QString& name) const;
  QLabel* lbl(const QString& name) const;
  QGroupBox* fra(const QString& name) const;
  QTabWidget* tabs() const { return SSTabMain; }
  QTreeWidget* tree() const { return tvwMain; }
  QLineEdit* sysNameBox() const { return txtSysName; }

signals:
  // The window has closed (its closing step went through): the program ends
  // with it.
  void closed();

protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Tab and Shift+Tab go along the window's one chain (tabChain).
  bool focusNextPrevChild(bool next) override;

private:
  void buildMenus();
  void buildToolbar();
  // The toolbar's tips with the keys of their commands (after the texts).
  void showToolbarKeys();
  // The toolbar's captions beside or under the icons, as the width allows.
  void fitToolbar();
  void buildCentral();
  void buildInputPane(QWidget* host);
  void buildTabs(QWidget* host);
  LineTab& lineTab(Line line) const { return *m_lineTab[static_cast<std::size_t>(index(line))]; }
  // Captions of the entries of one box share one width (again after their
  // texts changed).
  void alignCaptions();
  void placeNotInUseNote();
  // Every entry field of the input pane and line tabs (results excluded), in
  // the order they were made.
  std::vector<quUnitNum*> entryFields() const;
  // The controls the keyboard goes through, in reading order: the tree, the
  // input pane row by row, the tab control, then the fields of every page
  // (only those of the page shown can take the focus).
  std::vector<QWidget*> tabChain() const;
  void connectSignals();
  void connectSystemCommands();
  void fillResultList(QComboBox* list);
  void fillResultLists();
  // The results tab after an engine error wiped the results.
  bool showWipedResults();
  // The results tab with no results (none current for the system shown).
  void showNoResults();
  // The results tab after a line was rated anew.
  bool refreshRatedLine(Line line);

  void refreshRefrigerantList(std::int16_t code);
  // The controls are taking a record (or the window is being made): a change
  // of theirs is no choice of the user's.
  bool showingRecord() const;
  bool layoutLine(int line);
  bool riserLineLayout(int line);
  QTreeWidgetItem* firstSystemNode() const;
  QTreeWidgetItem* lastSystemNode() const;
  QTreeWidgetItem* addSystemNode(const QString& name);
  bool isProjectNode(const QTreeWidgetItem* node) const;
  bool isSystemNode(const QTreeWidgetItem* node) const;
  void showPopUp(bool projectNode, const QPoint& globalPos);
  bool recalcIfResultsTab();
  void refreshHeader();
  // What the document shows: its project (header, recent entries, the
  // commands that need a project), its systems (the tree, highlighting the
  // system shown) and the record of the system shown.
  void showProject();
  void showSystems();
  void showRecord();
  // The commands that need a project follow whether one is open.
  void enableProjectCommands(bool open);
  QTreeWidgetItem* nodeOf(std::optional<std::int32_t> id) const;
  // The store id of a node's system (none for no system).
  std::optional<std::int32_t> idOf(const QTreeWidgetItem* node) const;

  // A text of the resource database.
  QString res(std::int32_t id) const;
  // Runs body; an error it raises is reported in the standard error box on
  // the session's desktop under the module and procedure, and gives false.
  template <class Body> bool Trap(const char* module, const char* procedure, Body&& body) {
    return lnw::mainwindow::Trap(m_session.Desktop(), module, procedure, body);
  }

  // What the presenter asks of the window.
  void ShowMessage(const QString& text, int icon, const QString& title,
                   std::int32_t helpContext) override;
  void ReportError(const lnw::Error& error, const QString& module,
                   const QString& procedure) override;
  void ShowEngineError(const lnw::Error& error, const QString& module, const QString& procedure,
                       const QString& stepText, const QString& note) override;
  double ShownValue(Entry e) const override;
  void SetEntryMax(Entry e, double max) override;
  void MarkResult(Result r, double limit, bool overLimit, const QString& tip) override;
  QString ValueText(Entry e, double value) const override;
  bool ShowWipedResults() override { return showWipedResults(); }
  EntryState DescribeEntry(const EntryRef& field) const override;
  EntryState CheckEntry(const EntryRef& field) override;
  void FocusEntry(const EntryRef& field) override;
  void ShowEntryState(const EntryRef& field, bool marked, const QString& tip) override;
  bool LineInUse(Line line) const override;
  std::int16_t ShownRefrigerant() const override { return m_session.nCurRefrigType; }
  bool EntriesToRecord() override { return ControlsToSysData(); }
  void FillSizeLists() override { fillResultLists(); }
  bool ShowResults() override { return AssignResultsToControls(); }
  bool LayoutLine(Line line) override { return layoutLine(index(line)); }
  void ShowNoResults() override { showNoResults(); }
  void ShowCalculationFailure(const QString& failure) override;
  void ShowResultsStale(const QString& reason) override;

  // What the project's commands ask of the window.
  project::Answer Ask(const project::Question& question) override;
  QString TypedName() override;
  void FocusName() override;
  bool TakeEntries(bool tell) override;
  void ReadEntries(lnw::shell::SystemData& record) const override;
  void ApplyRefrigerantDefaults(std::int16_t refrigerant,
                                lnw::shell::SystemData& record) const override;
  void UseUnitSystem(std::int16_t unitSystem) override;
  bool Calculate() override { return CalcResults(); }
  QString CalculationFailure() const override { return m_presenter.CalculationFailure(); }
  void Show(unsigned changes) override;
  quUnitNum* fieldOf(const EntryRef& field) const;

  // Form state.
  lnw::shell::Session& m_session;
  PreferencesDialog m_preferencesDialog;
  std::function<bool(frmMain&)> m_reportCommand;
  std::int16_t m_saveConfigData = 0;
  SessionEngine m_engine;
  TextTable m_texts;
  SizingPresenter m_presenter;
  lnw::shell::SessionProjectDatabase m_database;
  lnw::shell::SessionProjectSuite m_suite;
  project::ProjectCommands m_commands;
  bool m_bInitializing = false;
  bool m_bSwitchingSystem = false;
  // The window sets a size list itself (back to the size in effect, or to
  // the sizes of a calculation): no pick of the user's.
  bool m_settingSizes = false;
  // The activation or the leaving of the name box is under way.
  bool m_activating = false;
  bool m_leavingName = false;
  // Leaving the name field has just told that the name is missing (until the
  // event that left it has been handled).
  bool m_nameMissingTold = false;
  bool m_startupDone = false;
  bool m_resultsTabEntered = false;
  QString m_sDefaultSysName;
  std::int16_t m_nPipeMaterial = 0;
  std::int16_t m_nNextNodeKey = 0;
  QTreeWidgetItem* m_obProjectNode = nullptr;
  bool m_closing = false;
  bool m_closed = false;
  // Where the client area stood from the frame's corner the last time the
  // window was in its normal state (null before that).
  QPoint m_normalFrameOffset;
  // The toolbar's width with its captions beside the icons.
  int m_toolbarBesideWidth = 0;
  // True when the window last active before this one was one of the
  // program's message boxes: returning from a box is no new activation.
  bool m_returnFromBox = false;
  // Which signals of the refrigerant list are the user's choices.
  ListPicks m_refPicks;
  // The help menu closes on its contents item (chosen, not pressed as a key).
  bool m_contentsChosen = false;
  QObject* m_activationWatcher = nullptr;

  // Controls.
  QToolBar* tlbMain = nullptr;
  QTreeWidget* tvwMain = nullptr;
  QWidget* fraWorkingPane = nullptr;
  QTabWidget* SSTabMain = nullptr;
  QLineEdit* txtSysName = nullptr;
  QComboBox* cboRefType = nullptr;
  QLineEdit* txtPipeSizingMethod = nullptr;
  QLabel* lblNA = nullptr;
  QMenu* mnuPopUp = nullptr;
  QAction* mnuPopAddSys = nullptr;
  QAction* mnuPopDelSys = nullptr;
  QAction* mnuPopDupSys = nullptr;
  QAction* mnuSysAdd = nullptr;
  QAction* mnuSysDelete = nullptr;
  QAction* mnuSysDuplicate = nullptr;
  QMenu* mnuProject = nullptr;
  // The commands that need an open project.
  std::vector<QAction*> m_projectActions;
  // The separator above the recent projects, under the name (and spelling)
  // it has always had.
  QAction* mnuProjectSeperator3 = nullptr;
  QAction* mnuPrj[5] = {};
  std::array<QCheckBox*, 3> m_lineBox{};
  QCheckBox* chkCalcCharge = nullptr;
  // The input pane's entries, and its captions' column.
  EntryFields m_paneFields;
  CaptionColumns m_paneCaptions;
  // The pages of the tab control.
  std::array<LineTab*, 3> m_lineTab{};
  ResultsTab* m_results = nullptr;
};

} // namespace lnw::mainwindow
