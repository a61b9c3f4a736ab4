// Main window: the project commands of the suite environment and the
// recent-project entries of the Project menu.
#include "mainwindow/frmMain.h"

#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

using namespace lnw::shell;

namespace lnw::mainwindow {

namespace {

// The hourglass for the time of a suite call.
struct Hourglass {
  Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};

QString projectName(const Session& s) {
  return s.obPDS && s.obPDS->CurrentProject() ? s.obPDS->CurrentProject()->ProjectName()
                                              : QString();
}

} // namespace

void frmMain::refreshHeader() {
  if (m_obProjectNode != nullptr) m_obProjectNode->setText(0, projectName(m_session));
  setWindowTitle(WindowCaption(projectName(m_session)));
}

bool frmMain::showOpenedProject() {
  if (!SetFilePaths(m_session) || !LoadMRUList() || !rebuildTree()) return false;
  {
    const QSignalBlocker block(tvwMain);
    tvwMain->setCurrentItem(m_obProjectNode->child(0));
  }
  refreshHeader();
  SSTabMain->show();
  SSTabMain->setCurrentIndex(0);
  return true;
}

bool frmMain::rebuildTree() {
  {
    const QSignalBlocker block(tvwMain);
    tvwMain->clear();
    m_obProjectNode = nullptr;
  }
  return InitializeTreeView();
}

void frmMain::dropUnloadedProject() {
  if (m_session.obPDS) m_session.obPDS->CloseProject();
  m_session.sProjectDbPath.clear();
  {
    const QSignalBlocker block(tvwMain);
    tvwMain->clear();
    m_obProjectNode = nullptr;
  }
  m_lSystemId = 0;
  SSTabMain->hide();
  setWindowTitle(WindowCaption(QString()));
  m_presenter.ProjectSaved();
  LoadMRUList();
}

bool frmMain::selectedSystemId() {
  m_lSystemId = 0;
  if (tvwMain->currentItem() != nullptr) GetId(tvwMain->currentItem()->text(0));
  return m_lSystemId != 0;
}

QString frmMain::firstSystemName() const {
  return m_obProjectNode != nullptr && m_obProjectNode->childCount() > 0
             ? m_obProjectNode->child(0)->text(0)
             : QString();
}

void frmMain::CheckAndSaveProject(bool onlyIfModified, bool ask, bool beforeArchive,
                                  bool& cancelled, bool& failed) {
  cancelled = false;
  failed = false;
  const bool done = Trap("frmMain", "CheckAndSaveProject", [&] {
    if (!m_session.obPDS || m_session.obPDS->CurrentProject() == nullptr) return;
    auto* project = m_session.obPDS->CurrentProject();
    m_session.obPDS->setProjectDirty(m_presenter.ProjectDirty());
    if (!SizingPresenter::ShouldSave(onlyIfModified, m_session.obPDS->ProjectDirty(),
                                     project->ProjectModified()))
      return;
    if (SizingPresenter::ShouldAskToSave(onlyIfModified, ask)) {
      if (!beforeArchive) {
        const auto q = m_presenter.SaveChangesQuestion(project->ProjectName());
        const int a = lnw::ui::MsgBox(q.text, q.buttons, q.caption);
        if (a == lnw::ui::kAnswerNo) {
          m_session.obPDS->setProjectDirty(false);
          project->setProjectModified(false);
          m_presenter.ProjectSaved();
          return;
        }
        if (a != lnw::ui::kAnswerYes) {
          cancelled = true;
          return;
        }
        txtSysName->setText(txtSysName->text().trimmed());
        if (txtSysName->text().isEmpty()) {
          m_bBadSystemName = true;
          SetFocusToSysName();
          return;
        }
        if (!CheckForDupName(true)) {
          m_bBadSystemName = true;
          return;
        }
        // A system that cannot be stored stops the command: replacing the
        // project now would lose its changes without a word.
        if (!SaveSystem()) {
          failed = true;
          return;
        }
      } else {
        const auto q = m_presenter.SaveBeforeArchiveQuestion(project->ProjectName());
        const int a = lnw::ui::MsgBox(q.text, q.buttons, q.caption);
        if (a != lnw::ui::kAnswerOK) {
          cancelled = true;
          return;
        }
      }
    }
    for (;;) {
      std::int32_t r = 0;
      {
        Hourglass wait;
        QString t1, t2;
        r = m_session.obPDS->SaveProject(t1, t2);
      }
      if (r == lnw::suite::kDone) {
        if (ask) lnw::ui::MsgBox(res(330), lnw::ui::kOKOnly | lnw::ui::kInformation, res(331));
        if (!LoadMRUList() || !SetFilePaths(m_session)) return;
        refreshHeader();
        m_session.obPDS->setProjectDirty(false);
        if (m_session.obPDS->CurrentProject() != nullptr)
          m_session.obPDS->CurrentProject()->setProjectModified(false);
        m_presenter.ProjectSaved();
        return;
      }
      if (r == lnw::suite::kCancelled) return;
      const int a = lnw::ui::MsgBox(res(332) + QStringLiteral("\r\n\r\n") + res(333) + ' ' +
                                        projectName(m_session),
                                    lnw::ui::kRetryCancel | lnw::ui::kCritical,
                                    m_session.obPDS->ProgramShortName() + ' ' + res(334));
      if (a != lnw::ui::kAnswerRetry) {
        failed = true;
        return;
      }
    }
  });
  if (!done) {
    cancelled = true;
    failed = true;
  }
}

bool frmMain::LoadMRUList() {
  return Trap("frmMain", "LoadMRUList", [&] {
    if (!m_session.obPDS || m_session.obPDS->RecentProjectList().Count() == 0) {
      for (auto* a : mnuPrj)
        a->setVisible(false);
      mnuProjectSeperator3->setVisible(false);
      return true;
    }
    const auto& recent = m_session.obPDS->RecentProjectList();
    int j = 0;
    for (std::int32_t i = 1; i <= recent.Count() && j <= 4; ++i) {
      const auto& entry = recent.Item(i);
      if (entry.ProgramShortName != m_session.obPDS->ProgramShortName()) continue;
      mnuProjectSeperator3->setVisible(true);
      mnuPrj[j]->setText(QStringLiteral("&%1-%2").arg(j + 1).arg(entry.ProjectName));
      mnuPrj[j]->setEnabled(true);
      mnuPrj[j]->setVisible(true);
      ++j;
    }
    for (; j <= 4; ++j)
      mnuPrj[j]->setVisible(false);
    return true;
  });
}

void frmMain::mnuProjectNew_Click() {
  Trap("frmMain", "mnuProjectNew_Click", [&] {
    bool cancelled = false;
    bool failed = false;
    CheckAndSaveProject(true, true, false, cancelled, failed);
    if (m_bBadSystemName) {
      m_bBadSystemName = false;
      return;
    }
    if (cancelled || failed) return;
    std::int32_t r = 0;
    {
      Hourglass wait;
      r = m_session.obPDS->NewProject();
    }
    // The suite has told why; the open project stays as it is.
    if (r != lnw::suite::kDone) return;
    const bool loaded = [&] {
      if (!showOpenedProject()) return false;
      m_lSystemId = 1;
      if (!ReadSysData(m_session, firstSystemName())) return false;
      {
        ComboListControl list(cboRefType);
        m_session.Engine.obRefrigProp->LoadRefrigerantCombo(list);
      }
      return SysDataToControls() && selectedSystemId();
    }();
    if (!loaded) {
      dropUnloadedProject();
      return;
    }
    if (QTreeWidgetItem* first = m_obProjectNode->child(0)) {
      const QSignalBlocker block(tvwMain);
      first->setText(0, m_sDefaultSysName);
    }
    txtSysName->setText(m_sDefaultSysName);
    SelectSysNameText();
    m_presenter.ProjectSaved();
    m_presenter.ReRating() = false;
  });
}

void frmMain::mnuProjectOpen_Click() {
  Trap("frmMain", "mnuProjectOpen_Click", [&] {
    bool cancelled = false;
    bool failed = false;
    CheckAndSaveProject(true, true, false, cancelled, failed);
    if (m_bBadSystemName) {
      m_bBadSystemName = false;
    } else if (!cancelled && !failed) {
      std::int32_t r = 0;
      {
        Hourglass wait;
        r = m_session.obPDS->OpenProject(QString(), QString::fromLatin1(kProgramShortName), false);
      }
      if (r == lnw::suite::kDone) UpdateProjectAfterProjectOpen();
    }
  });
  m_presenter.ProjectOpeningDone();
}

void frmMain::mnuPrj_Click(int index) {
  m_presenter.ProjectOpening();
  Trap("frmMain", "mnuPrj_Click", [&] {
    bool cancelled = false;
    bool failed = false;
    CheckAndSaveProject(true, true, false, cancelled, failed);
    if (m_bBadSystemName) {
      m_bBadSystemName = false;
    } else if (!cancelled && !failed && index >= 0 && index <= 4) {
      const QString name = mnuPrj[index]->text().mid(3);
      {
        Hourglass wait;
        m_session.obPDS->OpenProject(name, QString(), false);
      }
      UpdateProjectAfterProjectOpen();
    }
  });
  m_presenter.ProjectOpeningDone();
}

void frmMain::UpdateProjectAfterProjectOpen() {
  bool loaded = false;
  Trap("frmMain", "UpdateProjectAfterProjectOpen", [&] {
    m_presenter.ProjectOpening();
    if (!showOpenedProject()) return;
    if (!ReadPrefData(m_session) || !ReadSysData(m_session, firstSystemName()) ||
        !SysDataToControls() || !SetLimits(this) || !Lost_Focus_Events())
      return;
    if (m_lineBox[0]->checkState() == Qt::Checked) {
      if (!DisplayLineControls(0, true) || !HideOrShowVerCtrls()) return;
    } else if (!DisplayLineControls(0, false)) {
      return;
    }
    if (!selectedSystemId()) return;
    loaded = true;
    txtSysName->setText(txtSysName->text().trimmed());
    if (!txtSysName->text().isEmpty()) {
      if (CheckForDupName(true)) m_presenter.ProjectSaved();
    } else {
      SetFocusToSysName();
    }
  });
  // Never the window of one project on the path of another.
  if (!loaded) dropUnloadedProject();
}

void frmMain::mnuProjectSave_Click() {
  Trap("frmMain", "mnuProjectSave_Click", [&] {
    if (m_session.obPDS->CurrentProject() == nullptr) return;
    GetId(txtSysName->text());
    if (!SaveSystem()) return;
    bool cancelled = false;
    bool failed = false;
    CheckAndSaveProject(false, true, false, cancelled, failed);
  });
}

void frmMain::mnuProjectSaveAs_Click() {
  Trap("frmMain", "mnuProjectSaveAs_Click", [&] {
    if (m_session.obPDS->CurrentProject() == nullptr) return;
    GetId(txtSysName->text());
    if (!SaveSystem()) return;
    for (;;) {
      std::int32_t r = 0;
      {
        Hourglass wait;
        QString t1, t2;
        r = m_session.obPDS->SaveProjectAs(t1, t2);
      }
      if (!SetFilePaths(m_session) || !LoadMRUList()) return;
      refreshHeader();
      if (r == lnw::suite::kDone) {
        SSTabMain->setCurrentIndex(0);
        m_session.obPDS->setProjectDirty(false);
        m_presenter.ProjectSaved();
        return;
      }
      if (r != lnw::suite::kFailed) return;
      if (lnw::ui::MsgBox(res(309), lnw::ui::kRetryCancel | lnw::ui::kCritical,
                          m_session.obPDS->ProgramShortName()) != lnw::ui::kAnswerRetry)
        return;
    }
  });
}

void frmMain::mnuProjectDelete_Click() {
  Trap("frmMain", "mnuProjectDelete_Click", [&] {
    const QString before = projectName(m_session);
    {
      Hourglass wait;
      QString t;
      m_session.obPDS->DeleteProject(t, true);
    }
    if (projectName(m_session).toUpper() == before.toUpper()) return;
    const bool loaded = [&] {
      if (m_session.obPDS->CurrentProject() == nullptr || !showOpenedProject() ||
          !ReadSysData(m_session, firstSystemName()))
        return false;
      {
        ComboListControl list(cboRefType);
        m_session.Engine.obRefrigProp->LoadRefrigerantCombo(list);
      }
      return SysDataToControls() && selectedSystemId();
    }();
    if (!loaded) dropUnloadedProject();
  });
}

void frmMain::mnuProjectProperties_Click() {
  Trap("frmMain", "mnuProjectProperties_Click", [&] {
    m_session.obPDS->ProjectProperties();
    refreshHeader();
  });
}

void frmMain::mnuProjectArchive_Click() {
  Trap("frmMain", "mnuProjectArchive_Click", [&] {
    if (m_session.obPDS->CurrentProject() == nullptr) return;
    GetId(txtSysName->text());
    if (!SaveSystem()) return;
    bool cancelled = false;
    bool failed = false;
    CheckAndSaveProject(true, true, true, cancelled, failed);
    if (cancelled || failed) return;
    QString t;
    const std::int32_t r = m_session.obPDS->ArchiveProject(t);
    if (!SetFilePaths(m_session) || !LoadMRUList()) return;
    refreshHeader();
    if (r == lnw::suite::kDone) m_presenter.ProjectSaved();
  });
}

void frmMain::mnuProjectRetrieve_Click() {
  Trap("frmMain", "mnuProjectRetrieve_Click", [&] {
    auto* project = m_session.obPDS->CurrentProject();
    if (project != nullptr && !project->ArchiveInfo().trimmed().isEmpty()) {
      const QString gap = QStringLiteral("  ");
      if (lnw::ui::MsgBox(res(310) + gap + res(311) + gap + res(312) + gap + res(313) + gap +
                              res(314),
                          lnw::ui::kYesNo | lnw::ui::kQuestion, res(808)) != lnw::ui::kAnswerYes)
        return;
    }
    QString t;
    if (m_session.obPDS->RetrieveProject(t, true) != lnw::suite::kDone) return;
    m_presenter.ProjectOpening();
    if (!SetFilePaths(m_session) || !LoadMRUList() || !rebuildTree() ||
        !ReadSysData(m_session, firstSystemName()) || !SysDataToControls() || !SetLimits(this) ||
        !Lost_Focus_Events()) {
      dropUnloadedProject();
      return;
    }
    refreshHeader();
    m_lSystemId = 0;
    GetId(txtSysName->text());
    if (m_lSystemId == 0) {
      dropUnloadedProject();
      return;
    }
    m_bInitializing = false;
    m_presenter.ProjectLoaded();
  });
}

} // namespace lnw::mainwindow
