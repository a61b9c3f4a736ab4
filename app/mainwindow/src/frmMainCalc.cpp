// Main window: the calculation driver and the results tab with its pipe-size
// overrides.
#include "mainwindow/frmMain.h"

#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {} // namespace

// ---------------------------------------------------------------------------
// Calculation driver

void frmMain::fillResultList(QComboBox* list) {
  ComboListControl control(list);
  m_presenter.FillSizeList(control, m_session.nCurRefrigType,
                           MethodOfText(txtPipeSizingMethod->text()));
}

void frmMain::fillResultLists() {
  for (QComboBox* list : m_sizeList)
    fillResultList(list);
}

bool frmMain::CalcResults() { return m_presenter.CalcResults(m_bInitializing); }

void frmMain::ShowCalculationFailure(const QString& failure) {
  lblResCalcError->setText(failure.isEmpty() ? QString()
                                             : lnw::CResource::ReplaceTopicText(res(853), failure));
  lblResCalcError->setVisible(!failure.isEmpty());
}

void frmMain::ShowResultsStale(const QString& reason) {
  // Results of entries since changed are not read as current: greyed, the
  // reason above them (no note while the tab shows no results).
  const bool stale = !reason.isEmpty() && m_resultsShown;
  lblResStale->setText(stale ? reason : QString());
  lblResStale->setVisible(stale);
  fraResults->setEnabled(!stale);
}

void frmMain::showNoResults() {
  m_resultsShown = false;
  ShowResultsStale(QString());
  for (QWidget* w : m_sizeList)
    w->hide();
  for (QWidget* w : m_result)
    w->hide();
  for (const RiserRows& rows : m_riserRows) {
    for (QWidget* w :
         {static_cast<QWidget*>(rows.section[0]), static_cast<QWidget*>(rows.section[1]),
          static_cast<QWidget*>(rows.section[2]), static_cast<QWidget*>(rows.totals),
          static_cast<QWidget*>(rows.minCapHeading), static_cast<QWidget*>(rows.na)})
      w->hide();
  }
  for (QWidget* w : {lblResLiqAllSec, lblResLiqSC, lblResLiqTot, lblResLiqNA})
    w->hide();
}

bool frmMain::showWipedResults() {
  for (QComboBox* list : m_sizeList)
    ComboListControl(list).Clear();
  fillResultLists();
  return AssignResultsToControls();
}

bool frmMain::AssignSavedResults() { return m_presenter.ShowSavedResults(); }

// ---------------------------------------------------------------------------
// Results tab

std::int16_t frmMain::GetPipeIndex(QComboBox* list, std::int16_t size) {
  std::int16_t found = 0;
  Trap("frmMain", "GetPipeIndex", [&] {
    const int count = list->count();
    for (int i = 0; i < count; ++i) {
      if (list->itemData(i).toInt() == size) {
        found = static_cast<std::int16_t>(i);
        break;
      }
    }
  });
  return found;
}

bool frmMain::selectStored(QComboBox* list, std::int16_t stored) {
  if (stored > 0 && list->count() > 0) list->setCurrentIndex(GetPipeIndex(list, stored));
  return true;
}

bool frmMain::AssignResultsToControls() {
  return Trap("frmMain", "AssignResultsToControls", [&] {
    m_resultsShown = true;
    const bool select = !m_presenter.ReRating() || m_session.Document.CalcError != 0;
    if (select)
      for (int l = 0; l < kSizeListCount; ++l)
        selectStored(m_sizeList[l],
                     StoredSize(m_session.Document.Record, static_cast<SizeList>(l)));
    // The riser-B drops are never shown and keep what they hold.
    for (int r = 0; r < kResultCount; ++r)
      if (!IsRiserBDrop(static_cast<Result>(r)))
        m_result[r]->setValue(ResultRef(m_session.Document.Record, static_cast<Result>(r)));
    m_presenter.MarkLimits();
    auto field = [this](Result r) { return m_result[static_cast<int>(r)]; };
    for (Result r :
         {Result::SucPresFH, Result::SucPresPsiH, Result::SucPresFV1, Result::SucPresPsiV1,
          Result::SucPresPsiTot, Result::DisPresFH, Result::DisPresPsiH, Result::DisPresFV1,
          Result::DisPresPsiV1, Result::DisPresPsiTot, Result::LiqPresF, Result::LiqPresPsi,
          Result::LiqPresPsiTot, Result::SubCool})
      field(r)->TextBox()->setToolTip(QString());
  });
}

bool frmMain::layoutLine(int line) {
  return line == 0   ? SucControlsOnResTab()
         : line == 1 ? DisControlsOnResTab()
                     : LiqControlsOnResTab();
}

namespace {

// Texts of a riser line's arrangements: not used, no length, the
// horizontal caption without riser, the captions with one riser
// (horizontal, A) and with two (horizontal, A, B).
const std::int32_t kLayoutTexts[2][8] = {{352, 345, 346, 347, 348, 349, 350, 351},
                                         {360, 353, 354, 355, 356, 357, 358, 359}};

} // namespace

bool frmMain::riserLineLayout(int line) {
  if (m_session.Document.CalcError != 0) return false;
  return Trap("frmMain", line == 0 ? "SucControlsOnResTab" : "DisControlsOnResTab", [&] {
    const std::int32_t* ids = kLayoutTexts[line];
    const Line l = line == 0 ? Line::Suction : Line::Discharge;
    RiserRows& rows = m_riserRows[static_cast<std::size_t>(line)];
    const int base = line == 0 ? 0 : 9; // first result field of the line
    auto list = [&](Section s) { return m_sizeList[static_cast<std::size_t>(ListOf(l, s))]; };
    auto result = [&](int offset) { return m_result[static_cast<std::size_t>(base + offset)]; };
    const RiserLayout layout =
        LayoutOf(m_lineBox[static_cast<std::size_t>(line)]->checkState() == Qt::Checked,
                 entry(line == 0 ? Entry::SucTotLineLen : Entry::DiscLineLen)->Value(),
                 entry(line == 0 ? Entry::SucVerRisLen : Entry::DiscRiserLen)->Value(),
                 m_session.nCurRefrigType,
                 StoredSize(m_session.Document.Record, ListOf(l, Section::RiserB)));
    const bool shown = layout != RiserLayout::NotUsed && layout != RiserLayout::NoLength;
    const bool risers = layout == RiserLayout::SingleRiser || layout == RiserLayout::DoubleRiser;
    for (QWidget* w :
         {static_cast<QWidget*>(rows.section[0]), static_cast<QWidget*>(list(Section::Horizontal)),
          static_cast<QWidget*>(result(0)), static_cast<QWidget*>(result(1)),
          static_cast<QWidget*>(rows.totals), static_cast<QWidget*>(rows.totalF),
          static_cast<QWidget*>(rows.totalPsi)})
      w->setVisible(shown);
    for (QWidget* w :
         {static_cast<QWidget*>(rows.section[1]), static_cast<QWidget*>(list(Section::RiserA)),
          static_cast<QWidget*>(result(2)), static_cast<QWidget*>(result(3)),
          static_cast<QWidget*>(rows.minCapHeading), static_cast<QWidget*>(result(8))})
      w->setVisible(risers);
    rows.section[2]->setVisible(layout == RiserLayout::DoubleRiser);
    list(Section::RiserB)->setVisible(layout == RiserLayout::DoubleRiser);
    rows.na->setVisible(!shown);
    switch (layout) {
    case RiserLayout::NotUsed:
      rows.na->setText(res(ids[0]));
      break;
    case RiserLayout::NoLength:
      rows.na->setText(res(ids[1]));
      break;
    case RiserLayout::NoRiser:
      rows.section[0]->setText(res(ids[2]));
      placeTotals(l, 1);
      break;
    case RiserLayout::SingleRiser:
      rows.section[0]->setText(res(ids[3]));
      rows.section[1]->setText(res(ids[4]));
      placeTotals(l, 2);
      break;
    case RiserLayout::DoubleRiser:
      rows.section[0]->setText(res(ids[5]));
      rows.section[1]->setText(res(ids[6]));
      rows.section[2]->setText(res(ids[7]));
      placeTotals(l, 3);
      break;
    }
  });
}

bool frmMain::SucControlsOnResTab() { return riserLineLayout(0); }

bool frmMain::DisControlsOnResTab() { return riserLineLayout(1); }

bool frmMain::LiqControlsOnResTab() {
  if (m_session.Document.CalcError != 0) return false;
  return Trap("frmMain", "LiqControlsOnResTab", [&] {
    bool visible = false;
    if (m_lineBox[2]->checkState() != Qt::Checked) {
      lblResLiqNA->setText(res(362));
    } else if (entry(Entry::LiqLineLen)->Value() != 0.0) {
      visible = true;
    } else {
      lblResLiqNA->setText(res(361));
    }
    auto field = [this](Result r) { return m_result[static_cast<std::size_t>(r)]; };
    for (QWidget* w :
         {static_cast<QWidget*>(lblResLiqAllSec),
          static_cast<QWidget*>(m_sizeList[static_cast<std::size_t>(SizeList::LiqAllSec)]),
          static_cast<QWidget*>(field(Result::LiqPresF)),
          static_cast<QWidget*>(field(Result::LiqPresPsi)),
          static_cast<QWidget*>(field(Result::LiqPresFTot)),
          static_cast<QWidget*>(field(Result::LiqPresPsiTot)),
          static_cast<QWidget*>(field(Result::SubCool)), static_cast<QWidget*>(lblResLiqSC),
          static_cast<QWidget*>(lblResLiqTot)})
      w->setVisible(visible);
    lblResLiqNA->setVisible(!visible);
  });
}

void frmMain::ResultListClick(int index) {
  if (m_presenter.Loading()) return;
  const auto which = static_cast<SizeList>(index);
  QComboBox* list = m_sizeList[index];
  if (list->currentIndex() < 0) return; // emptied: not a pick
  // The procedure names the error box shows, spelt as the program has always
  // shown them.
  static const char* const procs[kSizeListCount] = {
      "cboResSucAllSec_Click", "cboResSucVerA_Click", "cboResSucVerB_Click",
      "cboResDisAllSec_Click", "cboresdisVerA_Click", "cboResdisVerB_Click",
      "cboResLiqAllSec_Click"};
  Trap("frmMain", procs[index], [&] {
    const std::int16_t picked =
        lnw::checked::toInt16(list->itemData(list->currentIndex()).toDouble(), "frmMain");
    const Line line = LineOf(which);
    const bool riserBShown =
        line != Line::Liquid &&
        !m_sizeList[static_cast<int>(ListOf(line, Section::RiserB))]->isHidden();
    const PickOutcome outcome =
        m_presenter.PickSize(which, picked, riserBShown, !list->isHidden(), !m_revertingPick);
    const std::int16_t stored = StoredSize(m_session.Document.Record, which);
    // Brings back the size in effect; the list's own handler rates it again,
    // which is no pick of the user's.
    auto revert = [&](std::int16_t size) {
      const QScopedValueRollback reverting(m_revertingPick, true);
      list->setCurrentIndex(GetPipeIndex(list, size));
    };
    switch (outcome) {
    case PickOutcome::Refused:
      if (stored == PIPE_SIZE_NONE)
        fillResultList(list);
      else
        revert(stored != 0 ? stored : picked);
      return;
    case PickOutcome::Rated:
      refreshRatedLine(line);
      return;
    case PickOutcome::Invalid:
    case PickOutcome::Failed:
      break;
    }
    if (m_session.Document.CalcError == 0 && stored > 0) {
      revert(stored);
    } else if (stored == PIPE_SIZE_NONE) {
      ComboListControl(list).Clear();
      m_presenter.ClearPickedSize(which);
      fillResultList(list);
    }
  });
}

bool frmMain::refreshRatedLine(Line line) {
  if (!AssignResultsToControls()) return false;
  if (!layoutLine(index(line))) return false;
  m_presenter.ReRating() = false;
  return true;
}

} // namespace lnw::mainwindow
