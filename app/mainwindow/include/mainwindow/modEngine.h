// Making and releasing the engine objects of the session (one input and output
// record per line type, the sizing class and the refrigerant-property class);
// the adapter through which the engine fills a
// combo box; and the refrigerant limits and defaults of the main window's
// temperature fields.
#pragma once

#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "engine/ListControl.h"
#include "shell/Session.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QWidget;
class quUnitNum;

namespace lnw::mainwindow {

// Makes the engine objects of the session in start-up order (suction,
// discharge and liquid records, then the sizing and the property class).
// Raises on failure; the objects made before stay. A creator given (tests)
// runs instead of the constructors.
using EngineCreator = std::function<void(shell::EngineObjects&)>;
void CreateEngineObjects(shell::EngineObjects& engine, const EngineCreator& creator = {});
bool EngineObjectsCreated(const shell::EngineObjects& engine);
void ReleaseEngineObjects(shell::EngineObjects& engine);

// The engine's view of a QComboBox. The engine's fill leaves the list without
// a selection and raises no change of selection.
class ComboListControl : public engine::ListControl {
public:
  explicit ComboListControl(QComboBox* combo) : m_combo(combo) {}
  void Clear() override;
  void AddItem(const std::string& text) override;
  int ListCount() const override;
  int NewIndex() const override;
  void ItemData(int index, std::int32_t value) override;
  std::int32_t ItemData(int index) const override;

private:
  QComboBox* m_combo;
  int m_newIndex = -1;
};

// Limits and defaults of the six temperature fields of the main window from
// the engine's limits of the current refrigerant.
bool AssignLimits(const shell::Session& session, quUnitNum* field, std::int16_t limitField);
bool AssignDefault(const shell::Session& session, quUnitNum* field, std::int16_t limitField);
// The six fields in the order of kLimitEntries.
using LimitFields = std::array<quUnitNum*, 6>;
bool SetLimits(const shell::Session& session, const LimitFields& fields);
bool SetDefault(const shell::Session& session, const LimitFields& fields);
// The refrigerant's defaults of the six fields into the record's fields they
// show.
void RefrigerantDefaults(const shell::Session& session, std::int16_t refrigerant,
                         shell::SystemData& record);
// The main window's six fields, with the window's session.
bool SetLimits(QWidget* mainWindow);
bool SetDefault(QWidget* mainWindow);

} // namespace lnw::mainwindow
