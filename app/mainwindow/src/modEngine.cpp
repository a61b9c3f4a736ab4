/*
 * Creates and releases the session's engine objects, adapts a combo box to an indexed list
 * interface, and applies refrigerant limits and defaults from the refrigerant property object to
 * six unit-entry fields or to a system record. kLimitIndexes pairs each of the six field slots,
 * and each of the six record fields in RefrigerantDefaults, with a limit index, so those lists
 * must keep that order. Trap wraps the per-field work, so a missing property object or a failing
 * call gives false, and the list walks stop at the first field that fails.
 */
#include "mainwindow/modEngine.h"

#include "mainwindow/frmMain.h"

#include "shell/ErrorHandler.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

namespace lnw::mainwindow {

namespace {

// The limit indexes of the six fields, in the order both walks visit them.
constexpr std::int16_t kLimitIndexes[6] = {engine::LIMIT_SST,     engine::LIMIT_SCT,
                                           engine::LIMIT_MLC_SST, engine::LIMIT_MLC_LIQUID_TEMP,
                                           engine::LIMIT_MLC_SST, engine::LIMIT_MLC_SCT};

} // namespace

// A non-empty creator replaces the default construction entirely; without one, all eight objects
// are made fresh.
void CreateEngineObjects(shell::EngineObjects& e, const EngineCreator& creator) {
  if (creator) {
    creator(e);
    return;
  }
  e.obSucInputs = std::make_shared<engine::CInputs>();
  e.obSucOutputs = std::make_shared<engine::COutputs>();
  e.obDisInputs = std::make_shared<engine::CInputs>();
  e.obDisOutputs = std::make_shared<engine::COutputs>();
  e.obLiqInputs = std::make_shared<engine::CInputs>();
  e.obLiqOutputs = std::make_shared<engine::COutputs>();
  e.obPipeSizing = std::make_shared<engine::CPipeSizing>();
  e.obRefrigProp = std::make_shared<engine::CRefrigProp>();
}

// Resetting drops only this holder's references; an object also shared elsewhere lives on.
void ReleaseEngineObjects(shell::EngineObjects& e) {
  e.obPipeSizing.reset();
  e.obRefrigProp.reset();
  e.obSucInputs.reset();
  e.obSucOutputs.reset();
  e.obDisInputs.reset();
  e.obDisOutputs.reset();
  e.obLiqInputs.reset();
  e.obLiqOutputs.reset();
}

// True only when all eight objects are set, so a creator that leaves any of them empty shows up
// here.
bool EngineObjectsCreated(const shell::EngineObjects& e) {
  return e.obSucInputs && e.obSucOutputs && e.obDisInputs && e.obDisOutputs && e.obLiqInputs &&
         e.obLiqOutputs && e.obPipeSizing && e.obRefrigProp;
}

// Signals are blocked so that clearing reports no selection change; a NewIndex of -1 means nothing
// has been added since.
void ComboListControl::Clear() {
  const QSignalBlocker block(m_combo);
  m_combo->clear();
  m_newIndex = -1;
}

// After three adds, NewIndex is 2 and no item is selected, because each add clears the selection.
void ComboListControl::AddItem(const std::string& text) {
  const QSignalBlocker block(m_combo);
  m_combo->addItem(QString::fromStdString(text));
  m_newIndex = m_combo->count() - 1;
  m_combo->setCurrentIndex(-1);
}

int ComboListControl::ListCount() const { return m_combo->count(); }

int ComboListControl::NewIndex() const { return m_newIndex; }

void ComboListControl::ItemData(int index, std::int32_t value) {
  // An index outside 0 to count − 1 raises kErrInvalidCall.
  if (index < 0 || index >= m_combo->count()) lnw::raise(lnw::kErrInvalidCall, "ComboBox");
  m_combo->setItemData(index, value);
}

std::int32_t ComboListControl::ItemData(int index) const {
  if (index < 0 || index >= m_combo->count()) lnw::raise(lnw::kErrInvalidCall, "ComboBox");
  return m_combo->itemData(index).toInt();
}

// Max and min are looked up for the session's current refrigerant. A missing property object
// raises 91, which Trap reports, and the function then returns false.
bool AssignLimits(const shell::Session& session, quUnitNum* field, std::int16_t limitField) {
  return Trap(session.Desktop(), "modMain", "AssignLimits", [&] {
    if (!session.Engine.obRefrigProp)
      lnw::raise(91, shell::kDefaultErrorSource, "Object variable not set");
    field->setMax(
        session.Engine.obRefrigProp->RefrigMinMax(session.nCurRefrigType, limitField)->Max());
    field->setMin(
        session.Engine.obRefrigProp->RefrigMinMax(session.nCurRefrigType, limitField)->Min());
  });
}

// Same lookup as AssignLimits, but it sets the field's value to the refrigerant's default.
bool AssignDefault(const shell::Session& session, quUnitNum* field, std::int16_t limitField) {
  return Trap(session.Desktop(), "modMain", "AssignDefault", [&] {
    if (!session.Engine.obRefrigProp)
      lnw::raise(91, shell::kDefaultErrorSource, "Object variable not set");
    field->setValue(
        session.Engine.obRefrigProp->RefrigMinMax(session.nCurRefrigType, limitField)->Default());
  });
}

// Stops at the first null field or failed assignment; the fields before it keep their new limits.
bool SetLimits(const shell::Session& session, const LimitFields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == nullptr || !AssignLimits(session, fields[i], kLimitIndexes[i])) return false;
  return true;
}

bool SetDefault(const shell::Session& session, const LimitFields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == nullptr || !AssignDefault(session, fields[i], kLimitIndexes[i])) return false;
  return true;
}

// Not wrapped in Trap, so a missing property object or a failed float conversion reaches the
// caller. It uses the refrigerant passed in, not the session's current one.
void RefrigerantDefaults(const shell::Session& session, std::int16_t refrigerant,
                         shell::SystemData& record) {
  if (!session.Engine.obRefrigProp)
    lnw::raise(91, shell::kDefaultErrorSource, "Object variable not set");
  float* fields[6] = {&record.System.fSystemSST, &record.System.fSystemSCT,
                      &record.Suction.fMinSST,   &record.Suction.fLiqTempOrGSH,
                      &record.Discharge.fMinSST, &record.Discharge.fMinSHorSCT};
  for (std::size_t i = 0; i < 6; ++i)
    *fields[i] = lnw::checked::toFloat(
        session.Engine.obRefrigProp->RefrigMinMax(refrigerant, kLimitIndexes[i])->Default(),
        shell::kDefaultErrorSource);
}

// Gives false when the widget is null or is not a frmMain.
bool SetLimits(QWidget* mainWindow) {
  auto* w = qobject_cast<frmMain*>(mainWindow);
  return w != nullptr && SetLimits(w->session(), w->LimitFieldControls());
}

bool SetDefault(QWidget* mainWindow) {
  auto* w = qobject_cast<frmMain*>(mainWindow);
  return w != nullptr && SetDefault(w->session(), w->LimitFieldControls());
}

} // namespace lnw::mainwindow
