// Main window: the project commands and the recent-project entries of the
// Project menu. The commands are the project core's (ProjectCommands); the
// window asks what they ask, shows the document and forwards.
#include "mainwindow/frmMain.h"

#include "mainwindow/modEngine.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/modMain.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace lnw::shell;
using lnw::project::Outcome;

namespace lnw::mainwindow {

// ---------------------------------------------------------------------------
// What the project's commands ask of the window

project::Answer frmMain::Ask(const project::Question& question) {
  // The presenter turns the core's question into the message-box text, style and caption. The
  // desktop box's reply is mapped back to a project answer, so the window itself holds no wording.
  const SizingPresenter::Box box = m_presenter.QuestionBox(question);
  return SizingPresenter::AnswerOf(m_session.Desktop().MsgBox(box.text, box.style, box.caption));
}

QString frmMain::TypedName() {
  // The name is taken trimmed, and the field shows it so.
  const QString trimmed = txtSysName->text().trimmed();
  // The trimmed text is written back only when it differs. The signal blocker keeps handlers
  // connected to the field's signals from running on this rewrite.
  if (trimmed != txtSysName->text()) {
    const QSignalBlocker block(txtSysName);
    txtSysName->setText(trimmed);
  }
  return trimmed;
}

void frmMain::FocusName() {
  // Only an empty name with tab index 3 current moves the view to the first tab; otherwise the
  // current tab stays and only the name text is selected.
  if (txtSysName->text().trimmed().isEmpty() && SSTabMain->currentIndex() == 3)
    SSTabMain->setCurrentIndex(0);
  SelectSysNameText();
}

// The entries are checked first, reporting problems when storing or staying quiet otherwise.
// Because && short-circuits, a failed check leaves the current record untouched.
bool frmMain::TakeEntries(bool tell) {
  return m_presenter.CheckEntries(tell ? EntryCheck::Storing : EntryCheck::Quiet) &&
         ControlsToSysData();
}

// Fills the caller's record as near as its fields go, clamping values instead of raising, and
// leaves the document's own record alone.
void frmMain::ReadEntries(SystemData& record) const { ControlsToRecord(record); }

void frmMain::ApplyRefrigerantDefaults(std::int16_t refrigerant, SystemData& record) const {
  RefrigerantDefaults(m_session, refrigerant, record);
}

// Each bit is handled on its own, in this order: header, then systems list, then tab reset, then
// record. For example, ProjectChanged|RecordChanged shows the project, moves to tab 0 and only
// then shows the record.
void frmMain::Show(unsigned changes) {
  if ((changes & project::ProjectChanged) != 0) showProject();
  if ((changes & project::SystemsChanged) != 0) showSystems();
  // Another project starts on the first tab, before its record is shown.
  if ((changes & project::ProjectChanged) != 0 && (changes & project::RecordChanged) != 0)
    SSTabMain->setCurrentIndex(0);
  if ((changes & project::RecordChanged) != 0) showRecord();
  if ((changes & project::NewSystem) != 0) {
    SSTabMain->setCurrentIndex(0);
    SelectSysNameText();
  }
}

void frmMain::refreshHeader() {
  const QString name = m_session.Document.ProjectName();
  // The tree's project node may not exist yet; then only its text is skipped, while the title and
  // modified mark still update.
  if (m_obProjectNode != nullptr) m_obProjectNode->setText(0, name);
  setWindowTitle(WindowCaption(name));
  setWindowModified(m_session.Document.Modified());
}

void frmMain::showProject() {
  const bool open = m_session.Document.IsOpen();
  refreshHeader();
  LoadMRUList();
  enableProjectCommands(open);
  if (!open) {
    // No project: nothing to show or store until one is opened.
    SSTabMain->hide();
    fraWorkingPane->hide();
  } else if (m_startupDone) {
    fraWorkingPane->show();
    SSTabMain->show();
  }
}

void frmMain::enableProjectCommands(bool open) {
  for (QAction* a : m_projectActions)
    a->setEnabled(open);
}

// ---------------------------------------------------------------------------
// Commands

void frmMain::CheckAndSaveProject(bool onlyIfModified, bool ask, bool beforeArchive,
                                  bool& cancelled, bool& failed) {
  // Both flags are reset first so that every path out of the call sets them.
  cancelled = false;
  failed = false;
  Outcome outcome = Outcome::Failed;
  const bool done = Trap("frmMain", "CheckAndSaveProject", [&] {
    outcome = m_commands.CheckAndSaveProject(onlyIfModified, ask, beforeArchive);
  });
  // An exception caught by Trap counts as both cancelled and failed. Refused counts as cancelled
  // only, Failed as failed only, and Done leaves both false.
  cancelled = !done || outcome == Outcome::Cancelled || outcome == Outcome::Refused;
  failed = !done || outcome == Outcome::Failed;
}

bool frmMain::LoadMRUList() {
  return Trap("frmMain", "LoadMRUList", [&] {
    const QStringList recent = m_commands.RecentProjects();
    int j = 0;
    for (const QString& name : recent) {
      // The menu has five recent slots, indices 0 to 4; any further names are ignored.
      if (j > 4) break;
      mnuPrj[j]->setText(SizingPresenter::RecentProjectText(j + 1, name));
      mnuPrj[j]->setData(name);
      mnuPrj[j]->setEnabled(true);
      mnuPrj[j]->setVisible(true);
      ++j;
    }
    // The separator shows while there are entries.
    mnuProjectSeperator3->setVisible(j > 0);
    // Hides the unused slots so entries from a longer earlier list do not linger.
    for (; j <= 4; ++j)
      mnuPrj[j]->setVisible(false);
    return true;
  });
}

void frmMain::mnuProjectNew_Click() {
  Trap("frmMain", "mnuProjectNew_Click", [&] {
    if (m_commands.NewProject() != Outcome::Done) return;
    // The rerating flag is cleared only when a new project was actually made.
    m_presenter.ReRating() = false;
  });
}

void frmMain::mnuProjectOpen_Click() {
  Trap("frmMain", "mnuProjectOpen_Click", [&] {
    if (m_commands.OpenProject() == Outcome::Done) UpdateProjectAfterProjectOpen();
  });
}

void frmMain::mnuPrj_Click(int index) {
  Trap("frmMain", "mnuPrj_Click", [&] {
    // An index outside the five slots is ignored.
    if (index < 0 || index > 4) return;
    const QString name = mnuPrj[index]->data().toString();
    if (m_commands.OpenRecent(name) == Outcome::Done) UpdateProjectAfterProjectOpen();
  });
}

void frmMain::UpdateProjectAfterProjectOpen() {
  Trap("frmMain", "UpdateProjectAfterProjectOpen", [&] {
    SSTabMain->setCurrentIndex(0);
    if (m_lineBox[0]->checkState() == Qt::Checked) {
      if (!DisplayLineControls(0, true) || !HideOrShowVerCtrls()) return;
    } else if (!DisplayLineControls(0, false)) {
      return;
    }
    if (txtSysName->text().trimmed().isEmpty()) SetFocusToSysName();
  });
}

void frmMain::mnuProjectSave_Click() {
  Trap("frmMain", "mnuProjectSave_Click", [&] { m_commands.SaveProject(); });
}

void frmMain::mnuProjectSaveAs_Click() {
  Trap("frmMain", "mnuProjectSaveAs_Click", [&] {
    if (m_commands.SaveProjectAs() == Outcome::Done) SSTabMain->setCurrentIndex(0);
  });
}

void frmMain::mnuProjectDelete_Click() {
  Trap("frmMain", "mnuProjectDelete_Click", [&] { m_commands.DeleteProject(); });
}

void frmMain::mnuProjectProperties_Click() {
  Trap("frmMain", "mnuProjectProperties_Click", [&] { m_commands.RenameProject(); });
}

void frmMain::mnuProjectArchive_Click() {
  Trap("frmMain", "mnuProjectArchive_Click", [&] { m_commands.ArchiveProject(); });
}

void frmMain::mnuProjectRetrieve_Click() {
  Trap("frmMain", "mnuProjectRetrieve_Click", [&] {
    if (m_commands.RetrieveProject() != Outcome::Done) return;
    // The initializing flag is cleared only after a successful retrieve, before the post-open
    // update runs.
    m_bInitializing = false;
    UpdateProjectAfterProjectOpen();
  });
}

} // namespace lnw::mainwindow
