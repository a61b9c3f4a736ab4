// Main window: the tree of the project's systems, the system name box,
// storing the current system and marking changes.
#include "mainwindow/frmMain.h"

#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

using namespace lnw::shell;

namespace lnw::mainwindow {

namespace {

constexpr int kKeyRole = Qt::UserRole;

QString keyOf(const QTreeWidgetItem* node) {
  return node != nullptr ? node->data(0, kKeyRole).toString() : QString();
}

} // namespace

bool frmMain::isProjectNode(const QTreeWidgetItem* node) const { return keyOf(node).contains('p'); }
bool frmMain::isSystemNode(const QTreeWidgetItem* node) const { return keyOf(node).contains('s'); }

QTreeWidgetItem* frmMain::firstSystemNode() const {
  return m_obProjectNode != nullptr && m_obProjectNode->childCount() > 0 ? m_obProjectNode->child(0)
                                                                         : nullptr;
}

QTreeWidgetItem* frmMain::lastSystemNode() const {
  return m_obProjectNode != nullptr && m_obProjectNode->childCount() > 0
             ? m_obProjectNode->child(m_obProjectNode->childCount() - 1)
             : nullptr;
}

QTreeWidgetItem* frmMain::addSystemNode(const QString& name) {
  auto* node = new QTreeWidgetItem(m_obProjectNode);
  node->setText(0, name);
  node->setData(0, kKeyRole, QString::number(m_nNextNodeKey) + 's');
  ++m_nNextNodeKey;
  m_obNewNode = node;
  return node;
}

void frmMain::sortSystemNodes() {
  if (m_obProjectNode != nullptr) m_obProjectNode->sortChildren(0, Qt::AscendingOrder);
}

bool frmMain::InitializeTreeView() {
  return Trap("frmMain", "InitializeTreeView", [&] {
    const QSignalBlocker block(tvwMain);
    tvwMain->clear();
    tvwMain->show();
    m_obProjectNode = new QTreeWidgetItem(tvwMain);
    m_obProjectNode->setData(0, kKeyRole, QStringLiteral("p"));
    m_obProjectNode->setText(0, m_session.obPDS && m_session.obPDS->CurrentProject()
                                    ? m_session.obPDS->CurrentProject()->ProjectName()
                                    : QString());
    m_obProjectNode->setExpanded(true);
    if (!GetSystemNames(m_session)) return false;
    for (std::size_t i = 0; i < m_session.nSystemIds.size(); ++i) {
      if (m_session.nSystemIds[i] < 1) break;
      addSystemNode(m_session.sSystemNames[i]);
    }
    m_obProjectNode->setExpanded(true);
    if (QTreeWidgetItem* first = firstSystemNode()) tvwMain->setCurrentItem(first);
    return true;
  });
}

bool frmMain::SetProjectData() {
  return ReadPrefData(m_session) && GetSystemNames(m_session) &&
         ReadSysData(m_session, m_session.sSystemNames.at(0));
}

bool frmMain::LoadSystem(const QString& name) {
  // A system loaded shows its own errors, even one shown before.
  m_presenter.ForgetShownError();
  if (!ReadSysData(m_session, name)) return false;
  if (!SysDataToControls()) return false;
  if (!SetLimits(this)) return false;
  if (!Lost_Focus_Events()) return false;
  if (!HideOrShowVerCtrls()) return false;
  GetId(txtSysName->text());
  return true;
}

void frmMain::tvwMain_NodeClick() {
  QTreeWidgetItem* node = tvwMain->currentItem();
  if (node == nullptr || node->text(0) == txtSysName->text()) return;
  Trap("frmMain", "tvwMain_NodeClick", [&] {
    m_presenter.ProjectOpening();
    QString name = node->text(0);
    if (isProjectNode(node)) {
      QTreeWidgetItem* first = firstSystemNode();
      name = first != nullptr ? first->text(0) : QString();
    }
    LoadSystem(name);
  });
  m_presenter.ProjectOpeningDone();
}

void frmMain::tvwMain_MouseDown(bool rightButton, const QPoint& pos) {
  m_presenter.ProjectOpening();
  Trap("frmMain", "tvwMain_MouseDown", [&] {
    txtSysName->setText(txtSysName->text().trimmed());
    if (!txtSysName->text().isEmpty() && CheckForDupName(false)) {
      QTreeWidgetItem* selected = tvwMain->currentItem();
      bool stored = true;
      if (isSystemNode(selected)) {
        m_bSwitchingSystem = false;
        GetId(selected->text(0));
        stored = SaveSystem();
      }
      if (stored && rightButton && tvwMain->itemAt(pos) != nullptr)
        showPopUp(isProjectNode(selected), tvwMain->viewport()->mapToGlobal(pos));
    }
  });
  m_presenter.ProjectOpeningDone();
}

void frmMain::showPopUp(bool projectNode, const QPoint& globalPos) {
  mnuPopAddSys->setVisible(projectNode);
  mnuPopDelSys->setVisible(!projectNode);
  mnuPopDupSys->setVisible(!projectNode);
  mnuPopUp->popup(globalPos);
}

bool frmMain::tvwMain_KeyDown(int key) {
  bool consumed = false;
  Trap("frmMain", "tvwMain_KeyDown", [&] {
    SSTabMain->setCurrentIndex(0);
    QTreeWidgetItem* node = tvwMain->currentItem();
    if (isProjectNode(node)) {
      if (key == 37 || key == 13) {
        node->setExpanded(true);
        consumed = true;
      }
    } else if (isSystemNode(node)) {
      const int index = m_obProjectNode->indexOfChild(node);
      if (key == 38) {
        m_presenter.ProjectOpening();
        m_bSwitchingSystem = true;
        if (SaveSystem()) {
          QTreeWidgetItem* previous = index > 0 ? m_obProjectNode->child(index - 1) : node;
          LoadSystem(previous->text(0));
        }
      } else if (key == 40) {
        m_presenter.ProjectOpening();
        if (node->text(0) == lastSystemNode()->text(0)) {
          consumed = true;
        } else {
          m_bSwitchingSystem = true;
          if (SaveSystem()) LoadSystem(m_obProjectNode->child(index + 1)->text(0));
        }
      } else if (key == 93) {
        showPopUp(false, tvwMain->viewport()->mapToGlobal(tvwMain->visualItemRect(node).center()));
      } else if (key == 46) {
        DeleteSystem();
      } else if (key == 37) {
        consumed = true;
      }
    }
  });
  m_bSwitchingSystem = false;
  m_presenter.ProjectOpeningDone();
  return consumed;
}

void frmMain::tvwMain_DblClick() {
  Trap("frmMain", "tvwmain_DblClick", [&] {
    if (isProjectNode(tvwMain->currentItem())) m_obProjectNode->setExpanded(true);
  });
}

bool frmMain::SaveSystem() {
  return Trap("frmMain", "SaveSystem", [&] {
    txtSysName->setText(txtSysName->text().trimmed());
    if (txtSysName->text().isEmpty()) {
      SetFocusToSysName();
      return false;
    }
    if (!CheckForDupName(false)) return false;
    if (!ControlsToSysData()) return false;
    m_presenter.SystemStoring(InvalidDataInSystem());
    if (!SaveSysData(m_session, m_lSystemId)) return false;
    // A new system has its row now: later stores update that row instead of
    // adding another.
    if (m_lSystemId == 0) GetId(txtSysName->text());
    return true;
  });
}

QStringList frmMain::otherSystemNames() const {
  QStringList names;
  if (m_obProjectNode == nullptr) return names;
  const QTreeWidgetItem* selected = tvwMain->currentItem();
  for (int i = 0; i < m_obProjectNode->childCount(); ++i) {
    const QTreeWidgetItem* node = m_obProjectNode->child(i);
    if (node != selected) names << node->text(0);
  }
  return names;
}

bool frmMain::CheckForDupName(bool showMessage) {
  return Trap("frmMain", "CheckForDupName", [&] {
    if (m_obProjectNode == nullptr) return true;
    const QTreeWidgetItem* selected = tvwMain->currentItem();
    if (selected == m_obProjectNode) return true;
    if (m_presenter.CheckSystemName(txtSysName->text(), otherSystemNames(),
                                    showMessage ? SizingPresenter::NameCheck::Storing
                                                : SizingPresenter::NameCheck::Silent))
      return true;
    SelectSysNameText();
    return false;
  });
}

void frmMain::GetId(const QString& name) {
  Trap("frmMain", "GetId", [&] {
    if (!GetSystemNames(m_session)) return;
    for (std::size_t i = 0; i + 1 < m_session.sSystemNames.size(); ++i) {
      if (m_session.sSystemNames[i] == name) {
        m_lSystemId = m_session.nSystemIds[i];
        return;
      }
    }
  });
}

void frmMain::UpdateDirtyFlag() {
  Trap("frmMain", "UpdateDirtyFlag", [&] { m_presenter.InputChanged(m_bInitializing); });
}

void frmMain::SetFocusToSysName() {
  Trap("frmMain", "SetFocusToSysName", [&] {
    if (SSTabMain->currentIndex() == 3) SSTabMain->setCurrentIndex(0);
    m_presenter.SystemNameMissing();
    txtSysName->setFocus();
  });
}

void frmMain::SelectSysNameText() {
  txtSysName->setFocus();
  txtSysName->setCursorPosition(0);
  txtSysName->selectAll();
}

void frmMain::txtSysName_Change() {
  Trap("frmMain", "txtSysName_Change", [&] {
    m_presenter.SystemNameChanged(m_bInitializing);
    if (m_bSwitchingSystem) return;
    QTreeWidgetItem* node = tvwMain->currentItem();
    if (node != nullptr && !keyOf(node).contains('p')) {
      const QSignalBlocker block(tvwMain);
      node->setText(0, txtSysName->text());
      sortSystemNodes();
      tvwMain->setCurrentItem(node);
    }
  });
}

void frmMain::txtSysName_GotFocus() {
  Trap("frmMain", "txtSysName_GotFocus", [&] {
    if (isProjectNode(tvwMain->currentItem())) {
      for (int i = 0; i < m_obProjectNode->childCount(); ++i) {
        QTreeWidgetItem* node = m_obProjectNode->child(i);
        if (node->text(0) == txtSysName->text()) {
          const QSignalBlocker block(tvwMain);
          tvwMain->setCurrentItem(node);
        }
      }
    }
    txtSysName->setCursorPosition(0);
    txtSysName->selectAll();
  });
}

// Leaving the name field (this and the next): an error on the way is not
// reported.
void frmMain::txtSysName_Validate() {
  TrapWith([&] { SaveSystem(); }, [] {});
}

void frmMain::txtSysName_LostFocus() {
  TrapWith(
      [&] {
        txtSysName->setText(txtSysName->text().trimmed());
        if (txtSysName->text().isEmpty()) {
          SetFocusToSysName();
          return;
        }
        QTreeWidgetItem* selected = tvwMain->currentItem();
        if (!keyOf(selected).contains('s')) return;
        if (!m_presenter.CheckSystemName(txtSysName->text(), otherSystemNames(),
                                         SizingPresenter::NameCheck::Leaving))
          SelectSysNameText();
      },
      [] {});
}

} // namespace lnw::mainwindow
