// Main window: the calculation driver and the results tab with its pipe-size
// overrides.
#include "mainwindow/frmMain.h"

#include "mainwindow/ResultsTab.h"
#include "mainwindow/modEngine.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>

using namespace lnw::shell;

namespace lnw::mainwindow {

// ---------------------------------------------------------------------------
// Calculation driver

void frmMain::fillResultList(QComboBox* list) {
  ComboListControl control(list);
  m_presenter.FillSizeList(control, m_session.nCurRefrigType,
                           MethodOfText(txtPipeSizingMethod->text()));
}

void frmMain::fillResultLists() {
  for (QComboBox* list : m_results->sizeLists())
    fillResultList(list);
}

bool frmMain::CalcResults() {
  // While a record is being shown its controls are half filled (the limits
  // of its refrigerant may be set before its values): nothing is calculated
  // or checked until it is shown whole, so no box names an entry the user
  // has not touched.
  if (m_presenter.Loading() || m_session.bOpeningProject) return false;
  return m_presenter.CalcResults(m_bInitializing);
}

void frmMain::ShowCalculationFailure(const QString& failure) { m_results->showFailure(failure); }

void frmMain::ShowResultsStale(const QString& reason) { m_results->showStale(reason); }

void frmMain::showNoResults() { m_results->showNoResults(); }

bool frmMain::showWipedResults() {
  for (QComboBox* list : m_results->sizeLists())
    ComboListControl(list).Clear();
  fillResultLists();
  return AssignResultsToControls();
}

bool frmMain::AssignSavedResults() { return m_presenter.ShowSavedResults(); }

// ---------------------------------------------------------------------------
// Results tab

std::int16_t frmMain::GetPipeIndex(QComboBox* list, std::int16_t size) {
  std::int16_t found = 0;
  Trap("frmMain", "GetPipeIndex", [&] { found = ResultsTab::IndexOfSize(list, size); });
  return found;
}

bool frmMain::AssignResultsToControls() {
  return Trap("frmMain", "AssignResultsToControls", [&] {
    // The lists take the sizes of the record: they rate them again, and none
    // is a pick of the user's.
    const QScopedValueRollback setting(m_settingSizes, true);
    const project::ProjectDocument& doc = m_session.Document;
    m_results->showResults(doc.Record, !m_presenter.ReRating() || doc.CalcError);
    m_presenter.MarkLimits();
    m_results->clearDropTips();
  });
}

bool frmMain::layoutLine(int line) {
  return line == 0   ? SucControlsOnResTab()
         : line == 1 ? DisControlsOnResTab()
                     : LiqControlsOnResTab();
}

bool frmMain::riserLineLayout(int line) {
  if (m_session.Document.CalcError) return false;
  return Trap("frmMain", line == 0 ? "SucControlsOnResTab" : "DisControlsOnResTab", [&] {
    const Line l = line == 0 ? Line::Suction : Line::Discharge;
    const RiserLayout layout = LayoutOf(
        LineInUse(l), entry(line == 0 ? Entry::SucTotLineLen : Entry::DiscLineLen)->Value(),
        entry(line == 0 ? Entry::SucVerRisLen : Entry::DiscRiserLen)->Value(),
        m_session.nCurRefrigType,
        StoredSize(m_session.Document.Record, ListOf(l, Section::RiserB)));
    m_results->showRiserLine(l, layout);
  });
}

bool frmMain::SucControlsOnResTab() { return riserLineLayout(0); }

bool frmMain::DisControlsOnResTab() { return riserLineLayout(1); }

bool frmMain::LiqControlsOnResTab() {
  if (m_session.Document.CalcError) return false;
  return Trap("frmMain", "LiqControlsOnResTab", [&] {
    m_results->showLiquidLine(LineInUse(Line::Liquid), entry(Entry::LiqLineLen)->Value() != 0.0);
  });
}

void frmMain::ResultListClick(int index) {
  if (m_presenter.Loading()) return;
  const auto which = static_cast<SizeList>(index);
  QComboBox* list = m_results->sizeList(which);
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
        line != Line::Liquid && !m_results->sizeList(ListOf(line, Section::RiserB))->isHidden();
    const PickOutcome outcome =
        m_presenter.PickSize(which, picked, riserBShown, !list->isHidden(), !m_settingSizes);
    const std::int16_t stored = StoredSize(m_session.Document.Record, which);
    // Brings back the size in effect; the list's own handler rates it again,
    // which is no pick of the user's.
    auto revert = [&](std::int16_t size) {
      const QScopedValueRollback reverting(m_settingSizes, true);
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
    if (!m_session.Document.CalcError && stored > 0) {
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
