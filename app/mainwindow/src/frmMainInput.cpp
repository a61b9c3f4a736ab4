// Main window: the input pane, the line tabs, their dependent limits and the
// change notification of the entry fields.
#include "mainwindow/frmMain.h"

#include "mainwindow/LineTab.h"
#include "mainwindow/ResultsTab.h"
#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "shell/ErrorHandler.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

using namespace lnw::shell;

namespace lnw::mainwindow {

void frmMain::connectSignals() {
  // A change of the selection, by the user or by code, is a click of the
  // list; so is the user choosing the entry already selected, which changes
  // no selection. A gesture of the user's tells its choice by both signals,
  // the second after the question the first may have asked: it is one click
  // (ListPicks.h), and its echo leaves the list where the click left it. The
  // gesture is over once the program waits for events again, which a
  // zero-delay timer started after the click (its question closed) marks. A
  // record being shown sets the list from what it holds: that is no gesture,
  // and no echo of one.
  const auto pick = [this](ListSignal told, int i) {
    if (i < 0) return;
    if (showingRecord()) {
      m_refPicks.Forget();
      cboRefType_Click(i);
      return;
    }
    if (!m_refPicks.Pick(told, i)) {
      if (i != m_refPicks.Shown() && m_refPicks.Shown() >= 0) {
        const QSignalBlocker block(cboRefType);
        cboRefType->setCurrentIndex(m_refPicks.Shown());
      }
      return;
    }
    cboRefType_Click(i);
    const unsigned gesture = m_refPicks.Settled(told, i, cboRefType->currentIndex());
    QTimer::singleShot(0, this, [this, gesture] { m_refPicks.Over(gesture); });
  };
  connect(cboRefType, &QComboBox::currentIndexChanged, this,
          [pick](int i) { pick(ListSignal::Changed, i); });
  connect(cboRefType, &QComboBox::activated, this,
          [pick](int i) { pick(ListSignal::Activated, i); });
  for (int line = 0; line < 3; ++line)
    connect(m_lineBox[static_cast<std::size_t>(line)], &QCheckBox::stateChanged, this,
            [this, line](int) { chkLine_Click(line); });
  connect(chkCalcCharge, &QCheckBox::stateChanged, this, [this](int) { chkCalcCharge_Click(); });
  connect(SSTabMain, &QTabWidget::currentChanged, this, [this](int) { SSTabMain_Click(); });
  connect(txtSysName, &QLineEdit::textChanged, this, [this] { txtSysName_Change(); });
  connect(tvwMain, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            if (current != nullptr) tvwMain_NodeClick();
          });
  connect(m_results, &ResultsTab::sizeListChanged, this,
          [this](SizeList list) { ResultListClick(static_cast<int>(list)); });
  // Ctrl+Page Down and Ctrl+Tab turn to the next page of the tab control,
  // Ctrl+Page Up and Ctrl+Shift+Tab to the one before, wherever the focus is
  // in the window.
  const std::pair<QList<QKeySequence>, int> turns[2] = {
      {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1},
      {{QKeySequence(Qt::CTRL | Qt::Key_PageUp),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
       -1}};
  for (const auto& [keys, step] : turns) {
    for (const QKeySequence& key : keys) {
      auto* turn = new QShortcut(key, this);
      turn->setContext(Qt::WindowShortcut);
      connect(turn, &QShortcut::activated, this, [this, step = step] { TurnTab(step); });
    }
  }
  for (quUnitNum* f : entryFields()) {
    connect(f, &quUnitNum::ValueChanged, this, [this] { UpdateDirtyFlag(); });
    f->TextBox()->installEventFilter(this);
    // Enter takes the entry as leaving it does: shown in the field's format,
    // the limits that follow it set, the results calculated again when the
    // results tab shows them.
    connect(f->TextBox(), &QLineEdit::returnPressed, this, [this, f] {
      CommitFocusedEntry();
      FieldLostFocus(f->objectName());
    });
  }
  // An entry is marked as it is typed while it cannot be used.
  for (const EntryRef& ref : SizingPresenter::AllEntries())
    connect(fieldOf(ref)->TextBox(), &QLineEdit::textEdited, this,
            [this, ref] { m_presenter.EntryTyped(ref); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    const bool realMove = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (watched == txtSysName && realMove) {
      if (!m_leavingName) {
        const QScopedValueRollback leaving(m_leavingName, true);
        const bool stored = txtSysName_Validate();
        // Storing has already reported an empty name and taken the focus
        // back; the user sees that message once, also when the press that
        // left the field goes on to pick another system in the tree. A name
        // left empty as it was stored is no name typed: nothing is told.
        if (!txtSysName->text().trimmed().isEmpty()) {
          txtSysName_LostFocus();
        } else if (!stored) {
          m_nameMissingTold = true;
          QTimer::singleShot(0, this, [this] { m_nameMissingTold = false; });
        }
      }
    } else if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      if (auto* field = qobject_cast<quUnitNum*>(box->parentWidget()); field != nullptr && realMove)
        FieldLostFocus(field->objectName());
    }
  } else if (t == QEvent::FocusIn) {
    if (watched == txtSysName) txtSysName_GotFocus();
    if (watched == SSTabMain->tabBar()) SSTabMain_GotFocus();
  } else if (t == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    for (int line = 0; line < 3; ++line)
      if (watched == m_lineBox[static_cast<std::size_t>(line)] &&
          (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        chkLine_KeyPress(line, 13);
        return true;
      }
    if (watched == SSTabMain->tabBar() && k->key() == Qt::Key_Tab &&
        !k->modifiers().testFlag(Qt::ShiftModifier)) {
      SSTabMain_KeyDown(9);
      // The focus is on the page's first field: the key has done its work
      // (Ctrl+Tab still turns the page).
      if (!k->modifiers().testFlag(Qt::ControlModifier) && focusWidget() != SSTabMain->tabBar())
        return true;
    }
    // The keys that move the focus through the window, and a modifier
    // pressed alone, are no keys of the tree: they leave the page shown.
    const bool navigation = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                            k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control ||
                            k->key() == Qt::Key_Alt || k->key() == Qt::Key_Meta;
    if (watched == tvwMain && !navigation) {
      int code = 0;
      switch (k->key()) {
      case Qt::Key_Left:
        code = 37;
        break;
      case Qt::Key_Up:
        code = 38;
        break;
      case Qt::Key_Down:
        code = 40;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        code = 13;
        break;
      case Qt::Key_Delete:
        code = 46;
        break;
      case Qt::Key_Menu:
        code = 93;
        break;
      default:
        code = k->key() & 0xFFFF;
        break;
      }
      if (tvwMain_KeyDown(code)) return true;
    }
  } else if (t == QEvent::Resize && watched == SSTabMain && lblNA->isVisible()) {
    placeNotInUseNote();
  } else if (t == QEvent::MouseButtonPress && watched == tvwMain->viewport()) {
    auto* m = static_cast<QMouseEvent*>(e);
    tvwMain_MouseDown(m->button() == Qt::RightButton, m->position().toPoint());
  } else if (t == QEvent::MouseButtonDblClick && watched == tvwMain->viewport()) {
    tvwMain_DblClick();
  }
  return QMainWindow::eventFilter(watched, e);
}

bool frmMain::focusNextPrevChild(bool next) {
  // One chain through the window: Qt's own focus chain loses its way
  // between the fields made as parts of a control and the order set on
  // their boxes. The next control of the chain that can take the focus now
  // (shown, enabled, taking Tab) gets it; after the last the first.
  const std::vector<QWidget*> chain = tabChain();
  const auto count = static_cast<std::ptrdiff_t>(chain.size());
  const auto at = std::find(chain.begin(), chain.end(), QApplication::focusWidget());
  if (at == chain.end()) return QMainWindow::focusNextPrevChild(next);
  std::ptrdiff_t i = at - chain.begin();
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    i = (i + (next ? 1 : count - 1)) % count;
    QWidget* w = chain[static_cast<std::size_t>(i)];
    if (!w->isVisible() || !w->isEnabled() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
      continue;
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A field of a page that scrolls is scrolled into view.
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
      if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
        scroll->ensureWidgetVisible(w);
        break;
      }
    return true;
  }
  return true;
}

void frmMain::refreshRefrigerantList(std::int16_t code) {
  // The list offers the engine's refrigerants; a stored system with another
  // refrigerant the engine knows gets an entry of its own, so that it is
  // shown, sized and stored with its own refrigerant.
  bool extra = false;
  for (int i = 0; i < cboRefType->count(); ++i) {
    const int data = cboRefType->itemData(i).toInt();
    if (data != 0 && data != 1 && data != 3 && data != code) extra = true;
  }
  const bool has = cboRefType->findData(static_cast<int>(code)) >= 0;
  const bool known = m_session.Engine.obRefrigProp != nullptr &&
                     !m_session.Engine.obRefrigProp->GetRefrigerantString(code).empty();
  if (!extra && (has || !known)) return;
  const QVariant previous = cboRefType->currentData();
  const QSignalBlocker block(cboRefType);
  ComboListControl list(cboRefType);
  m_session.Engine.obRefrigProp->LoadRefrigerantCombo(list);
  if (known && cboRefType->findData(static_cast<int>(code)) < 0)
    cboRefType->addItem(
        QString::fromStdString(m_session.Engine.obRefrigProp->GetRefrigerantString(code)),
        static_cast<int>(code));
  cboRefType->setCurrentIndex(previous.isValid() ? cboRefType->findData(previous) : -1);
}

bool frmMain::recalcIfResultsTab() {
  if (SSTabMain->currentIndex() == 3 && m_presenter.ResultsStale()) CalcResults();
  return true;
}

bool frmMain::showingRecord() const {
  return m_presenter.Loading() || m_session.bOpeningProject || m_bInitializing;
}

void frmMain::cboRefType_Click(int index) {
  Trap("frmMain", "cboRefType_Click", [&] {
    const auto picked = static_cast<std::int16_t>(cboRefType->itemData(index).toInt());
    if (!showingRecord() && m_session.Document.IsOpen()) {
      // The user picked a refrigerant: its defaults replace the entries,
      // after a question when that would change one; Cancel keeps both.
      const std::int16_t shown = m_session.nCurRefrigType;
      if (m_commands.ChangeRefrigerant(shown, picked) != project::Outcome::Done) {
        const QSignalBlocker block(cboRefType);
        cboRefType->setCurrentIndex(cboRefType->findData(static_cast<int>(shown)));
        return;
      }
      // The record shown holds the defaults (and the form with them).
      if (SSTabMain->currentIndex() == 3) CalcResults();
      return;
    }
    // A record being shown: the refrigerant's settings follow it.
    m_session.nCurRefrigType = picked;
    if (mainwindow::PipeMaterial material{}; MaterialOf(m_session.nCurRefrigType, material))
      m_nPipeMaterial = static_cast<std::int16_t>(material);
    if (!HideOrShowVerCtrls() || !SetPipeSizingMethod() || !SetLimits(this) || !Lost_Focus_Events())
      return;
    if (!m_presenter.Loading()) m_presenter.ShowEntryStates();
    if (SSTabMain->currentIndex() == 3 && !m_presenter.Loading()) CalcResults();
  });
}

bool frmMain::SetPipeSizingMethod() {
  return Trap("frmMain", "SetPipeSizingMethod", [&] {
    txtPipeSizingMethod->setText(m_presenter.MethodText(m_session.nCurRefrigType));
    return true;
  });
}

void frmMain::chkLine_Click(int line) {
  static const char* const procs[3] = {"chkSuction_Click", "chkDischarge_Click", "chkLiquid_Click"};
  Trap("frmMain", procs[line], [&] {
    UpdateDirtyFlag();
    if (!DisplayLinesUsed()) return;
    QCheckBox* box = m_lineBox[static_cast<std::size_t>(line)];
    if (box->checkState() == Qt::Checked) {
      if (!DisplayLineControls(static_cast<std::int16_t>(line), true)) return;
      if (line < 2 && !HideOrShowVerCtrls()) return;
    } else if (!DisplayLineControls(static_cast<std::int16_t>(line), false)) {
      return;
    }
    if (SSTabMain->currentIndex() == 3) CalcResults();
  });
}

void frmMain::chkLine_KeyPress(int line, int key) {
  if (key != 13) return;
  QCheckBox* box = m_lineBox[static_cast<std::size_t>(line)];
  box->setCheckState(box->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

void frmMain::chkCalcCharge_Click() {
  Trap("frmMain", "chkCalcCharge_click", [&] {
    UpdateDirtyFlag();
    const bool locked =
        SizingPresenter::ChargeEntriesLocked(chkCalcCharge->checkState() == Qt::Checked);
    for (Entry e : SizingPresenter::kChargeEntries)
      entry(e)->setLocked(locked);
  });
}

bool frmMain::DisplayLineControls(std::int16_t line, bool visible) {
  return Trap("frmMain", "DisplayLineControls", [&] {
    if (line >= 0 && line <= 2) lineTab(static_cast<Line>(line)).showFrames(visible);
    return true;
  });
}

bool frmMain::HideOrShowVerCtrls() {
  return Trap("frmMain", "HideOrShowVerCtrls", [&] {
    const bool flag = HasRisers(m_session.nCurRefrigType);
    for (Line line : {Line::Suction, Line::Discharge})
      if (LineInUse(line)) lineTab(line).showRisers(flag);
    return true;
  });
}

bool frmMain::DisplayLinesUsed() {
  return Trap("frmMain", "DisplayLinesUsed", [&] {
    const int tab = SSTabMain->currentIndex();
    if (tab >= 0 && tab <= 2) {
      if (m_lineBox[static_cast<std::size_t>(tab)]->checkState() == Qt::Unchecked) {
        lblNA->setText(res(335 + tab));
        placeNotInUseNote();
        lblNA->show();
        lblNA->raise();
      } else {
        lblNA->hide();
      }
    } else if (tab == 3) {
      lblNA->hide();
    }
    return true;
  });
}

void frmMain::SSTabMain_Click() {
  static const int helpContexts[4] = {help::kSuctionTab, help::kDischargeTab, help::kLiquidTab,
                                      help::kResultsTab};
  Trap("frmMain", "SSTabMain_Click", [&] {
    if (!CheckForDupName(false)) {
      SSTabMain->setCurrentIndex(0);
      return;
    }
    if (!DisplayLinesUsed()) return;
    const int tab = SSTabMain->currentIndex();
    if (tab == 3) {
      if (!m_resultsTabEntered) {
        if (!CalcResults()) return;
        m_resultsTabEntered = true;
      } else if (m_presenter.ResultsStale()) {
        if (!CalcResults()) return;
      }
    }
    if (tab >= 0 && tab <= 3) SSTabMain->setProperty("HelpContextID", helpContexts[tab]);
    if (tab >= 0 && tab <= 2 &&
        m_lineBox[static_cast<std::size_t>(tab)]->checkState() == Qt::Checked) {
      for (std::int16_t l = 0; l <= 3; ++l)
        if (!DisplayLineControls(l, l == tab)) return;
    }
    HideOrShowVerCtrls();
  });
}

void frmMain::TurnTab(int step) {
  // What is being typed is taken first, as leaving the entry would.
  CommitFocusedEntry();
  const int count = SSTabMain->count();
  SSTabMain->setCurrentIndex((SSTabMain->currentIndex() + step + count) % count);
  // A focus left on no field (the page's frame, a field the page hid) goes
  // to the page's first field. The window's own focus counts: turning the
  // page may have shown a box (an entry at fault), which has the
  // application's focus until the desktop activates the window again, and
  // has put the window's focus on the entry it names.
  QWidget* focus = focusWidget();
  if (focus == nullptr || !focus->isVisible() || qobject_cast<QAbstractScrollArea*>(focus) ||
      qobject_cast<QStackedWidget*>(focus))
    SSTabMain_KeyDown(9);
}

void frmMain::ShowHelpWhereFocused() {
  QWidget* focus = QApplication::focusWidget();
  const QVariant context = SSTabMain->property("HelpContextID");
  ShowHtmlHelp(m_session.Desktop(),
               focus != nullptr && SSTabMain->isAncestorOf(focus) && context.isValid()
                   ? context.toInt()
                   : help::kContents);
}

void frmMain::SSTabMain_GotFocus() {
  Trap("frmMain", "SSTabMain_GotFocus", [&] {
    const int tab = SSTabMain->currentIndex();
    if (tab >= 0 && tab <= 2) {
      const bool checked = m_lineBox[static_cast<std::size_t>(tab)]->checkState() == Qt::Checked;
      if (checked) {
        for (std::int16_t l = 0; l <= 3; ++l)
          if (!DisplayLineControls(l, l == tab)) return;
      } else {
        DisplayLineControls(static_cast<std::int16_t>(tab), false);
      }
    } else if (tab == 3) {
      for (std::int16_t l = 0; l <= 2; ++l)
        DisplayLineControls(l, false);
      DisplayLineControls(3, true);
    }
    HideOrShowVerCtrls();
  });
}

void frmMain::SSTabMain_KeyDown(int key) {
  if (key != 9) return;
  Trap("frmMain", "SSTabMain_KeyDown", [&] {
    const auto target = SizingPresenter::TabFocus(SSTabMain->currentIndex(), [this](SizeList l) {
      return !m_results->sizeList(l)->isHidden();
    });
    switch (target.kind) {
    case SizingPresenter::FocusTarget::EntryField:
      entry(target.entry)->setFocus();
      break;
    case SizingPresenter::FocusTarget::SizeListField:
      m_results->sizeList(target.list)->setFocus();
      break;
    case SizingPresenter::FocusTarget::SystemName:
      txtSysName->setFocus();
      break;
    case SizingPresenter::FocusTarget::Nowhere:
      break;
    }
  });
}

void frmMain::FieldLostFocus(const QString& name) {
  for (int i = 0; i < kEntryCount; ++i) {
    const auto e = static_cast<Entry>(i);
    if (EntryName(e) != name) continue;
    if (m_presenter.EntryLeft(e)) recalcIfResultsTab();
    return;
  }
}

bool frmMain::Lost_Focus_Events() {
  for (Entry e : SizingPresenter::LimitSources())
    FieldLostFocus(EntryName(e));
  return true;
}

quUnitNum* frmMain::fieldOf(const EntryRef& ref) const {
  return ref.fitting ? lineTab(ref.line).fitting(ref.count) : entry(ref.entry);
}

EntryState frmMain::DescribeEntry(const EntryRef& ref) const {
  quUnitNum* f = fieldOf(ref);
  EntryState state;
  // In plain words: the caption of the entry (of its row for a fitting), and
  // the tab it stands on.
  QString caption = f->Caption();
  if (ref.fitting) {
    // A riser column has no caption: its row's horizontal entry has.
    const Fitting row = ref.count == Fitting::LongRadiusV ? Fitting::LongRadiusH
                        : ref.count == Fitting::StandardV ? Fitting::StandardH
                        : ref.count == Fitting::StreetV   ? Fitting::StreetH
                                                          : ref.count;
    const LineTab& tab = lineTab(ref.line);
    caption = tab.fitting(row)->Caption().trimmed();
    if (row != ref.count) caption += QStringLiteral(" (") + tab.riserHeading()->text() + ')';
  } else if (ref.entry == Entry::SucVerRisLen || ref.entry == Entry::DiscRiserLen) {
    // Its caption is a label of its own.
    caption = lineTab(*LineOfEntry(ref.entry)).riserCaption()->text();
  }
  caption.remove(u'&');
  caption = caption.trimmed();
  while (caption.endsWith(u':'))
    caption.chop(1);
  const std::optional<Line> line =
      ref.fitting ? std::optional<Line>(ref.line) : LineOfEntry(ref.entry);
  if (line) state.place = SSTabMain->tabText(index(*line));
  state.caption = caption;
  state.whole = ref.fitting || IsCountEntry(ref.entry);
  state.unit = f->UnitLabelBox()->isHidden() ? QString() : f->UnitLabelBox()->text();
  state.minimum = f->DisplayText(f->Min());
  if (f->HasMax()) state.maximum = f->DisplayText(f->Max());
  return state;
}

EntryState frmMain::CheckEntry(const EntryRef& ref) {
  EntryState state = DescribeEntry(ref);
  state.valid = fieldOf(ref)->Validate();
  return state;
}

void frmMain::ShowEntryState(const EntryRef& ref, bool marked, const QString& tip) {
  quUnitNum* f = fieldOf(ref);
  // An entry keeps the desktop's own colours while it is not marked.
  if (HasLimitMark(f) != marked)
    MarkLimit(f, marked, QApplication::palette().color(QPalette::Base));
  if (f->Hint() != tip) f->setHint(tip);
}

void frmMain::FocusEntry(const EntryRef& ref) {
  const std::optional<Line> line =
      ref.fitting ? std::optional<Line>(ref.line) : LineOfEntry(ref.entry);
  if (line) SSTabMain->setCurrentIndex(index(*line));
  // The entry at fault takes the focus, wherever it stands, its text
  // selected: what the user types next is the correction, not an addition
  // to the value refused.
  QLineEdit* box = fieldOf(ref)->TextBox();
  box->setFocus();
  box->selectAll();
}

bool frmMain::LineInUse(Line line) const {
  return m_lineBox[static_cast<std::size_t>(index(line))]->checkState() == Qt::Checked;
}

void frmMain::SelectFirstValidInputTab() {
  int tab = 0;
  if (m_lineBox[0]->checkState() == Qt::Checked)
    tab = 0;
  else if (m_lineBox[1]->checkState() == Qt::Checked)
    tab = 1;
  else if (m_lineBox[2]->checkState() == Qt::Checked)
    tab = 2;
  SSTabMain->setCurrentIndex(tab);
}

} // namespace lnw::mainwindow
