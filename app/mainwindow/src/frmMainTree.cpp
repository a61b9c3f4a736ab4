// Main window: the tree of the project's systems and the system name box.
// The tree shows the document's list in its order and highlights the system
// the form shows; picking a node or typing a name runs the project core's
// commands.
#include "mainwindow/frmMain.h"

#include "mainwindow/modEngine.h"
#include "shell/ErrorHandler.h"

#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace lnw::shell;
using lnw::project::Outcome;
using lnw::project::Telling;

namespace lnw::mainwindow {

namespace {

// A node's key ("p" for the project, digits and "s" for a system) and the
// store id of its system.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

QString keyOf(const QTreeWidgetItem* node) {
  return node != nullptr ? node->data(0, kKeyRole).toString() : QString();
}

} // namespace

bool frmMain::isProjectNode(const QTreeWidgetItem* node) const { return keyOf(node).contains('p'); }
bool frmMain::isSystemNode(const QTreeWidgetItem* node) const { return keyOf(node).contains('s'); }

std::optional<std::int32_t> frmMain::idOf(const QTreeWidgetItem* node) const {
  if (isProjectNode(node)) {
    // The project node shows the first system.
    const auto& systems = m_session.Document.Systems();
    if (systems.empty()) return std::nullopt;
    return systems.front().id;
  }
  if (!isSystemNode(node)) return std::nullopt;
  return node->data(0, kIdRole).toInt();
}

QTreeWidgetItem* frmMain::nodeOf(std::optional<std::int32_t> id) const {
  if (m_obProjectNode == nullptr || !id) return nullptr;
  for (int i = 0; i < m_obProjectNode->childCount(); ++i)
    if (m_obProjectNode->child(i)->data(0, kIdRole).toInt() == id) return m_obProjectNode->child(i);
  return nullptr;
}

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
  return node;
}

void frmMain::showSystems() {
  const project::ProjectDocument& doc = m_session.Document;
  const QSignalBlocker block(tvwMain);
  if (!doc.IsOpen()) {
    tvwMain->clear();
    m_obProjectNode = nullptr;
    return;
  }
  if (m_obProjectNode == nullptr) {
    tvwMain->clear();
    m_obProjectNode = new QTreeWidgetItem(tvwMain);
    m_obProjectNode->setData(0, kKeyRole, QStringLiteral("p"));
  }
  tvwMain->show();
  m_obProjectNode->setText(0, doc.ProjectName());
  // One node per system, in the document's order; a node keeps its key for
  // as long as its system is listed.
  QTreeWidgetItem* selected = tvwMain->currentItem();
  QHash<std::int32_t, QTreeWidgetItem*> byId;
  for (int i = 0; i < m_obProjectNode->childCount(); ++i)
    byId.insert(m_obProjectNode->child(i)->data(0, kIdRole).toInt(), m_obProjectNode->child(i));
  QList<QTreeWidgetItem*> ordered;
  for (const project::SystemEntry& e : doc.Systems()) {
    QTreeWidgetItem* node = byId.take(e.id);
    if (node == nullptr) {
      node = addSystemNode(e.name);
      node->setData(0, kIdRole, e.id);
    }
    node->setText(0, e.name);
    ordered << node;
  }
  for (QTreeWidgetItem* gone : byId) {
    if (gone == selected) selected = nullptr;
    delete gone;
  }
  bool inOrder = m_obProjectNode->childCount() == ordered.size();
  for (int i = 0; inOrder && i < ordered.size(); ++i)
    inOrder = m_obProjectNode->child(i) == ordered[i];
  if (!inOrder) {
    m_obProjectNode->takeChildren();
    m_obProjectNode->addChildren(ordered);
  }
  m_obProjectNode->setExpanded(true);
  // The tree highlights the system the form shows; the project node stands
  // for the first system. While a key moves the tree it moves the highlight
  // itself.
  QTreeWidgetItem* shown = nodeOf(doc.CurrentId());
  const bool projectShowsIt = selected == m_obProjectNode && shown == firstSystemNode();
  if (m_bSwitchingSystem && selected != nullptr) {
    tvwMain->setCurrentItem(selected);
  } else if (!projectShowsIt && shown != nullptr) {
    tvwMain->setCurrentItem(shown);
  } else if (selected != nullptr) {
    tvwMain->setCurrentItem(selected);
  }
}

void frmMain::showRecord() {
  // The controls take the record: their changes are no edits of the user.
  const QScopedValueRollback opening(m_session.bOpeningProject, true);
  m_presenter.ForgetShownError();
  if (!SysDataToControls()) return;
  if (!SetLimits(this)) return;
  Lost_Focus_Events();
  HideOrShowVerCtrls();
  m_presenter.ShowEntryStates();
}

bool frmMain::InitializeTreeView() {
  return Trap("frmMain", "InitializeTreeView",
              [&] { return m_commands.ReloadSystems() == Outcome::Done; });
}

bool frmMain::LoadSystem(const QString& name) {
  return Trap("frmMain", "LoadSystem", [&] {
    const project::SystemEntry* e = m_session.Document.FindName(name);
    return e != nullptr && m_commands.LoadSystem(e->id) == Outcome::Done;
  });
}

void frmMain::tvwMain_NodeClick() {
  QTreeWidgetItem* node = tvwMain->currentItem();
  if (node == nullptr || !m_session.Document.IsOpen()) return;
  const std::optional<std::int32_t> id = idOf(node);
  if (!id || id == m_session.Document.CurrentId()) return;
  if (m_nameMissingTold) {
    // The press that left an empty name has told so: it moves to no other
    // system (the tree goes back once the press has ended).
    QTimer::singleShot(0, this, [this] { showSystems(); });
    return;
  }
  // The system shown is stored before another is shown; a store that is
  // refused keeps the tree on it (also once the tree has ended the mouse
  // press that moved it).
  Trap("frmMain", "tvwMain_NodeClick", [&] {
    if (m_commands.SwitchSystem(*id) != Outcome::Done)
      QTimer::singleShot(0, this, [this] { showSystems(); });
  });
}

void frmMain::tvwMain_MouseDown(bool rightButton, const QPoint& pos) {
  if (!rightButton || !m_session.Document.IsOpen()) return;
  Trap("frmMain", "tvwMain_MouseDown", [&] {
    QTreeWidgetItem* selected = tvwMain->currentItem();
    if (tvwMain->itemAt(pos) == nullptr) return;
    // The menu is for the selected node, once the system shown is stored.
    if (m_commands.StoreSystem(Telling::NotNames) != Outcome::Done) return;
    showPopUp(isProjectNode(selected), tvwMain->viewport()->mapToGlobal(pos));
  });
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
      // Up and Down store and show the neighbour before the tree moves its
      // selection there; a store that is refused keeps the tree where it is.
      auto move = [&](QTreeWidgetItem* to) {
        const QScopedValueRollback switching(m_bSwitchingSystem, true);
        const std::optional<std::int32_t> id = idOf(to);
        if (!id) return;
        const Outcome o = id == m_session.Document.CurrentId()
                              ? (m_commands.StoreSystem(Telling::NotNames) == Outcome::Done
                                     ? m_commands.LoadSystem(*id)
                                     : Outcome::Refused)
                              : m_commands.SwitchSystem(*id);
        consumed = o != Outcome::Done;
      };
      if (key == 38) {
        move(index > 0 ? m_obProjectNode->child(index - 1) : node);
      } else if (key == 40) {
        if (node == lastSystemNode())
          consumed = true;
        else
          move(m_obProjectNode->child(index + 1));
      } else if (key == 93) {
        showPopUp(false, tvwMain->viewport()->mapToGlobal(tvwMain->visualItemRect(node).center()));
      } else if (key == 46) {
        DeleteSystem();
      } else if (key == 37) {
        consumed = true;
      }
    }
  });
  if (consumed) showSystems();
  return consumed;
}

void frmMain::tvwMain_DblClick() {
  Trap("frmMain", "tvwmain_DblClick", [&] {
    if (isProjectNode(tvwMain->currentItem())) m_obProjectNode->setExpanded(true);
  });
}

bool frmMain::SaveSystem() {
  return Trap("frmMain", "SaveSystem",
              [&] { return m_commands.StoreSystem(Telling::NotNames) == Outcome::Done; });
}

bool frmMain::CheckForDupName(bool showMessage) {
  return Trap("frmMain", "CheckForDupName", [&] {
    const project::ProjectDocument& doc = m_session.Document;
    if (!doc.IsOpen() || isProjectNode(tvwMain->currentItem())) return true;
    if (!doc.NameTaken(txtSysName->text(), doc.CurrentId())) return true;
    m_presenter.SystemNameTaken(showMessage ? SizingPresenter::NameCheck::Storing
                                            : SizingPresenter::NameCheck::Silent);
    SelectSysNameText();
    return false;
  });
}

void frmMain::GetId(const QString& name) {
  Trap("frmMain", "GetId", [&] {
    if (const project::SystemEntry* e = m_session.Document.FindName(name))
      m_session.Document.SetCurrentId(e->id);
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
  // A name typed renames the system shown (and its node) while no other
  // system has it; the controls taking a record type nothing.
  if (m_presenter.Loading() || m_bInitializing || m_session.bOpeningProject) return;
  Trap("frmMain", "txtSysName_Change", [&] { m_commands.RenameSystem(txtSysName->text()); });
}

void frmMain::txtSysName_GotFocus() {
  Trap("frmMain", "txtSysName_GotFocus", [&] {
    if (isProjectNode(tvwMain->currentItem())) {
      if (QTreeWidgetItem* shown = nodeOf(m_session.Document.CurrentId())) {
        const QSignalBlocker block(tvwMain);
        tvwMain->setCurrentItem(shown);
      }
    }
    txtSysName->setCursorPosition(0);
    txtSysName->selectAll();
  });
}

// Leaving the name field (this and the next): an error on the way is not
// reported.
bool frmMain::txtSysName_Validate() {
  return TrapWith(
      [&] {
        return !m_session.Document.IsOpen() ||
               m_commands.StoreSystem(Telling::Quietly) == Outcome::Done;
      },
      [] {});
}

void frmMain::txtSysName_LostFocus() {
  TrapWith(
      [&] {
        if (!m_session.Document.IsOpen()) return;
        txtSysName->setText(txtSysName->text().trimmed());
        if (txtSysName->text().isEmpty()) {
          SetFocusToSysName();
          return;
        }
        if (!isSystemNode(tvwMain->currentItem())) return;
        if (m_session.Document.NameTaken(txtSysName->text(), m_session.Document.CurrentId())) {
          m_presenter.SystemNameTaken(SizingPresenter::NameCheck::Leaving);
          SelectSysNameText();
        }
      },
      [] {});
}

} // namespace lnw::mainwindow
