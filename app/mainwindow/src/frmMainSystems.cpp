// Main window: adding, duplicating and deleting systems.
#include "mainwindow/frmMain.h"

#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/modMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

using namespace lnw::shell;

namespace lnw::mainwindow {

namespace {

// A number of a name suffix, read as a 16-bit integer.
std::int16_t suffixNumber(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) lnw::raise(13, "LNW50", "Type mismatch");
  if (v < -32768 || v > 32767) lnw::raise(lnw::kErrOverflow, "LNW50");
  return static_cast<std::int16_t>(v);
}

} // namespace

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
  return Trap("frmMain", "AddSystem", [&] {
    if (isSystemNode(tvwMain->currentItem()) && !SaveSystem()) return false;
    m_lSystemId = 0;
    QTreeWidgetItem* node = nullptr;
    {
      const QSignalBlocker block(tvwMain);
      node = addSystemNode(QString());
      sortSystemNodes();
      tvwMain->setCurrentItem(node);
    }
    // The default name, numbered above the highest number of the names that
    // contain it.
    const QString base = m_sDefaultSysName;
    bool inUse = false;
    int max = 0;
    for (int i = 0; i < m_obProjectNode->childCount(); ++i) {
      const QString text = m_obProjectNode->child(i)->text(0);
      if (m_obProjectNode->child(i) == node || !text.contains(base)) continue;
      inUse = true;
      int number = -1;
      if (text.contains('(') && text.contains(')')) {
        const int open = text.indexOf('(');
        number = suffixNumber(text.mid(open + 1, text.indexOf(')') - open - 1));
      }
      max = std::max(max, number);
    }
    const QString name = inUse ? base + QStringLiteral("(%1)").arg(max + 1) : base;
    {
      const QSignalBlocker block(tvwMain);
      node->setText(0, name);
      sortSystemNodes();
      tvwMain->setCurrentItem(node);
    }
    if (!ReadDefaultSysData(m_session) || !SetPipeSizingMethod()) return false;
    txtSysName->setText(name);
    SSTabMain->setCurrentIndex(0);
    if (!SysDataToControls() || !Lost_Focus_Events()) return false;
    txtSysName->setText(name);
    SelectSysNameText();
    if (isSystemNode(tvwMain->currentItem()) && !SaveSystem()) return false;
    GetId(txtSysName->text());
    UpdateDirtyFlag();
    return true;
  });
}

bool frmMain::DupSystem() {
  return Trap("frmMain", "DupSystem", [&] {
    UpdateDirtyFlag();
    QString source;
    if (isSystemNode(tvwMain->currentItem())) {
      if (!SaveSystem()) return false;
      source = tvwMain->currentItem()->text(0);
    }
    m_lSystemId = 0;
    QTreeWidgetItem* node = nullptr;
    {
      const QSignalBlocker block(tvwMain);
      node = addSystemNode(QString());
      tvwMain->setCurrentItem(node);
    }
    const QString base = source.contains(')') ? source.left(source.indexOf('(')) : source;
    if (source.contains(')') && !source.contains('(')) lnw::raise(lnw::kErrInvalidCall, "LNW50");
    int max = 0;
    for (int i = 0; i < m_obProjectNode->childCount(); ++i) {
      const QString text = m_obProjectNode->child(i)->text(0);
      if (!text.contains(base) || !text.contains('(')) continue;
      if (text.contains(')')) {
        const int open = text.indexOf('(');
        max = std::max<int>(max, suffixNumber(text.mid(open + 1, text.size() - open - 2)));
      }
    }
    const QString name = max > 0 ? base + QStringLiteral("(%1)").arg(max + 1)
                                 : source.left(47) + QStringLiteral("(1)");
    {
      const QSignalBlocker block(tvwMain);
      node->setText(0, name);
    }
    if (!source.isEmpty() && !ReadSysData(m_session, source)) return false;
    if (!SysDataToControls() || !Lost_Focus_Events()) return false;
    {
      const QSignalBlocker block(tvwMain);
      node->setText(0, name);
    }
    txtSysName->setText(node->text(0));
    {
      const QSignalBlocker block(tvwMain);
      sortSystemNodes();
      tvwMain->setCurrentItem(node);
    }
    SelectSysNameText();
    if (isSystemNode(tvwMain->currentItem()) && !SaveSystem()) return false;
    GetId(txtSysName->text());
    return true;
  });
}

bool frmMain::DeleteSystem() {
  return Trap("frmMain", "DeleteSystem", [&] {
    QTreeWidgetItem* node = tvwMain->currentItem();
    if (isSystemNode(node)) {
      const QString name = node->text(0);
      if (lnw::ui::MsgBox(res(363) + ' ' + name + '?', lnw::ui::kYesNo, res(810)) !=
          lnw::ui::kAnswerYes)
        return false;
      UpdateDirtyFlag();
      if (!GetSystemNames(m_session)) return false;
      bool found = false;
      for (std::size_t i = 0; i + 1 < m_session.sSystemNames.size(); ++i) {
        if (m_session.sSystemNames[i] != name) continue;
        found = true;
        if (!DeleteSystemRow(m_session.sProjectDbPath, m_session.nSystemIds[i]))
          lnw::ui::MsgBox(res(364), lnw::ui::kOKOnly, QString());
        break;
      }
      if (!found) lnw::raise(lnw::kErrSubscript, "LNW50");
      {
        const QSignalBlocker block(tvwMain);
        delete node;
      }
      if (m_obProjectNode->childCount() == 0) {
        {
          const QSignalBlocker block(tvwMain);
          tvwMain->setCurrentItem(m_obProjectNode);
        }
        if (!ReadDefaultSysData(m_session) || !SysDataToControls() || !Lost_Focus_Events() ||
            !AddSystem())
          return false;
        txtSysName->setText(QString::fromStdString(m_session.SysData.System.sSystemName));
      } else {
        QTreeWidgetItem* first = m_obProjectNode->child(0);
        {
          const QSignalBlocker block(tvwMain);
          tvwMain->setCurrentItem(first);
        }
        if (!ReadSysData(m_session, first->text(0)) || !SysDataToControls() || !Lost_Focus_Events())
          return false;
      }
    }
    GetId(txtSysName->text());
    return true;
  });
}

} // namespace lnw::mainwindow
