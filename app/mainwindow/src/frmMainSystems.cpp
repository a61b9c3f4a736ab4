// Main window: adding, duplicating and deleting systems (the project core's
// commands).
#include "mainwindow/frmMain.h"

#include "shell/ErrorHandler.h"

#include <QAction>
#include <QTreeWidget>

using namespace lnw::shell;
using lnw::project::Outcome;

namespace lnw::mainwindow {

void frmMain::connectSystemCommands() {
  auto hook = [this](QAction* a, void (frmMain::*op)()) {
    connect(a, &QAction::triggered, this, [this, op] { (this->*op)(); });
  };
  hook(mnuSysAdd, &frmMain::mnuSysAdd_Click);
  hook(mnuPopAddSys, &frmMain::mnuSysAdd_Click);
  hook(mnuSysDuplicate, &frmMain::mnuSysDuplicate_Click);
  hook(mnuPopDupSys, &frmMain::mnuSysDuplicate_Click);
  hook(mnuSysDelete, &frmMain::mnuSysDelete_Click);
  hook(mnuPopDelSys, &frmMain::mnuSysDelete_Click);
}

void frmMain::mnuSysAdd_Click() { AddSystem(); }
void frmMain::mnuSysDuplicate_Click() { DupSystem(); }
void frmMain::mnuSysDelete_Click() { DeleteSystem(); }

bool frmMain::AddSystem() {
  return Trap("frmMain", "AddSystem", [&] { return m_commands.AddSystem() == Outcome::Done; });
}

bool frmMain::DupSystem() {
  return Trap("frmMain", "DupSystem", [&] {
    // With the project selected the record shown (the first system) is
    // copied without being stored first.
    return m_commands.DuplicateSystem(!isSystemNode(tvwMain->currentItem())) == Outcome::Done;
  });
}

bool frmMain::DeleteSystem() {
  return Trap("frmMain", "DeleteSystem", [&] {
    if (!m_session.Document.IsOpen()) return false;
    // With the project selected nothing is deleted.
    if (!isSystemNode(tvwMain->currentItem())) return true;
    return m_commands.DeleteSystem() == Outcome::Done;
  });
}

} // namespace lnw::mainwindow
