// Main window: copying between the controls, the current-system record and
// the engine's input and output records. Values stay in English units; only
// types change. Pipe sizes are thousandths of an inch in the record and
// inches in the engine.
#include "mainwindow/frmMain.h"

#include "mainwindow/LineTab.h"
#include "mainwindow/ResultsTab.h"
#include "mainwindow/modEngine.h"
#include "project/SystemNames.h"
#include "shell/ErrorHandler.h"
#include "shell/UnitHelpers.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using namespace lnw::shell;

namespace lnw::mainwindow {

namespace {

const char* const kSrc = "frmMain";

std::int16_t boxIn(const QCheckBox* c) {
  return c->checkState() == Qt::Checked ? kTrue16 : kFalse16;
}
void boxOut(QCheckBox* c, std::int16_t v) {
  c->setCheckState(v == kTrue16 ? Qt::Checked : Qt::Unchecked);
}

} // namespace

void frmMain::controlsInto(SystemData& d, bool exact) const {
  // Exactly (a value that does not fit its field raises), or as near as the
  // field goes (a record that is only compared).
  auto count = [exact](double v) -> double {
    return exact ? v : std::clamp(std::round(v), -32768.0, 32767.0);
  };
  auto number = [exact](double v) { return exact ? v : std::clamp(v, -3.0e38, 3.0e38); };
  SysDataSystem& s = d.System;
  s.sSystemName = txtSysName->text().toStdString();
  s.nRefrigTypeIndex = m_session.nCurRefrigType;
  s.nPipeSizingMethod = static_cast<std::int16_t>(MethodOfText(txtPipeSizingMethod->text()));
  s.nPipeMaterialIndex = m_nPipeMaterial;
  s.nSuctionLineUsed = boxIn(m_lineBox[0]);
  s.nDischargeLineUsed = boxIn(m_lineBox[1]);
  s.nLiquidLineUsed = boxIn(m_lineBox[2]);
  s.nCalculateCharge = boxIn(chkCalcCharge);
  for (int e = 0; e < kEntryCount; ++e) {
    const auto which = static_cast<Entry>(e);
    const double v = entry(which)->Value();
    SetEntryValue(d, which, IsCountEntry(which) ? count(v) : number(v));
  }
  for (Line line : kLines)
    for (int f = 0; f < kFittingCount; ++f)
      FittingRef(d, line, static_cast<Fitting>(f)) = lnw::checked::toInt16(
          count(lineTab(line).fitting(static_cast<Fitting>(f))->Value()), kSrc);
  // A refrigerant without risers: its lines hold no riser lengths.
  project::NormaliseRecord(d);
}

void frmMain::ControlsToRecord(SystemData& d) const { controlsInto(d, false); }

bool frmMain::ControlsToSysData() {
  if (m_presenter.Loading()) return true;
  const bool taken =
      Trap(kSrc, "ControlsToSysData", [&] { controlsInto(m_session.Document.Record, true); });
  return taken && ResToSysData();
}

bool frmMain::ResToSysData() {
  return Trap(kSrc, "ResToSysData", [&] {
    for (int l = 0; l < kSizeListCount; ++l) {
      QComboBox* c = m_results->sizeList(static_cast<SizeList>(l));
      if (!c->isHidden() && c->currentIndex() != -1)
        StoredSize(m_session.Document.Record, static_cast<SizeList>(l)) =
            lnw::checked::toInt16(c->currentData().toDouble(), kSrc);
    }
    for (int r = 0; r < kResultCount; ++r)
      ResultRef(m_session.Document.Record, static_cast<Result>(r)) =
          lnw::checked::toFloat(m_results->result(static_cast<Result>(r))->Value(), kSrc);
  });
}

bool frmMain::SysDataToControls() {
  const bool loaded = Trap(kSrc, "SysDataToControls", [&] {
    const QScopedValueRollback loading(m_presenter.Loading(), true);
    const SysDataSystem& s = m_session.Document.Record.System;
    // The field takes as many characters as a name may be typed with, and
    // shows a longer name another program stored whole.
    const QString name = QString::fromStdString(s.sSystemName);
    txtSysName->setMaxLength(std::max<int>(project::kSystemNameLength, name.size()));
    txtSysName->setText(name);
    refreshRefrigerantList(s.nRefrigTypeIndex);
    SelectComboByItemData(cboRefType, s.nRefrigTypeIndex, false);
    SetPipeSizingMethod();
    boxOut(m_lineBox[0], s.nSuctionLineUsed);
    boxOut(m_lineBox[1], s.nDischargeLineUsed);
    boxOut(m_lineBox[2], s.nLiquidLineUsed);
    boxOut(chkCalcCharge, s.nCalculateCharge);
    for (int e = 0; e < kEntryCount; ++e)
      entry(static_cast<Entry>(e))
          ->setValue(EntryValue(m_session.Document.Record, static_cast<Entry>(e)));
    for (Line line : kLines)
      for (int f = 0; f < kFittingCount; ++f)
        lineTab(line)
            .fitting(static_cast<Fitting>(f))
            ->setValue(FittingRef(m_session.Document.Record, line, static_cast<Fitting>(f)));
  });
  if (!loaded) return false;
  SelectFirstValidInputTab();
  return AssignSavedResults();
}

} // namespace lnw::mainwindow
