// The refrigerants the system knows, in one constant table: code, display
// name, the property backend that answers their saturation questions and the
// name it knows them by, the sizing method and pipe material the program
// uses, whether their lines have risers, whether the program's list offers
// them, their saturation temperature range and the limits of the program's
// entry fields. The engine, the program's window and its report read it.
#pragma once

#include "engine/EngineTypes.h"
#include "engine/R717SatTable.h"
#include "propservice/PropertyBackend.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lnw::engine {

// Pipe material codes of the program's records.
enum ePipeMaterial : std::int16_t {
  PIPE_COPPER = 0,
  PIPE_STEEL = 1,
};

// The engine's own backend: the R-717 saturation table. The service's are
// named in propservice/PropertyBackend.h.
inline constexpr std::string_view kR717TableBackend = "R-717 table";

// Largest, smallest and default value of one entry field (eLimitField).
struct RefrigerantLimit {
  double Max, Min, Default;
};
using RefrigerantLimits = std::array<RefrigerantLimit, 7>;

struct RefrigerantInfo {
  std::int16_t Code;            // eRefrigerant
  std::string_view Name;        // display name
  std::string_view Backend;     // the property backend of its saturation data
  std::string_view BackendName; // the name its backend knows it by
  std::int16_t SizingMethod;    // eSizingMethod the program sizes its lines with
  bool MethodFixed;             // only that method has data for it
  std::int16_t PipeMaterial;    // ePipeMaterial
  bool HasRisers;               // its suction and discharge lines may rise
  bool Listed;                  // offered in the program's refrigerant list
  float MinTemperature;         // saturation range, deg F
  float MaxTemperature;
  RefrigerantLimits Limits; // the program's entry fields, by eLimitField
};

// In the order of the program's refrigerant list.
inline constexpr std::array<RefrigerantInfo, 4> kRefrigerants = {{
    {.Code = REFRIG_R22,
     .Name = "R-22",
     .Backend = propservice::kRefpropBackend,
     .BackendName = "r22",
     .SizingMethod = SIZING_ASHRAE,
     .MethodFixed = false,
     .PipeMaterial = PIPE_COPPER,
     .HasRisers = true,
     .Listed = true,
     .MinTemperature = -60.0f,
     .MaxTemperature = 160.0f,
     .Limits = {{{40, -40, 40},
                 {140, 80, 105},
                 {40, -40, 30},
                 {120, 80, 105},
                 {50, 10, 15},
                 {120, 50, 90},
                 {90, 30, 30}}}},
    {.Code = REFRIG_R134A,
     .Name = "R-134a",
     .Backend = propservice::kRefpropBackend,
     .BackendName = "r134a",
     .SizingMethod = SIZING_ASHRAE,
     .MethodFixed = false,
     .PipeMaterial = PIPE_COPPER,
     .HasRisers = true,
     .Listed = true,
     .MinTemperature = -60.0f,
     .MaxTemperature = 160.0f,
     .Limits = {{{40, 0, 40},
                 {130, 80, 105},
                 {40, 0, 30},
                 {120, 80, 105},
                 {50, 10, 15},
                 {120, 50, 90},
                 {90, 30, 30}}}},
    {.Code = REFRIG_R717,
     .Name = "R-717",
     .Backend = kR717TableBackend,
     .BackendName = "r717",
     .SizingMethod = SIZING_ASHRAE,
     .MethodFixed = true,
     .PipeMaterial = PIPE_STEEL,
     .HasRisers = false,
     .Listed = true,
     .MinTemperature = kR717SatTable.front().Temperature,
     .MaxTemperature = kR717SatTable.back().Temperature,
     .Limits =
         {{{40, -40, 40}, {100, 70, 90}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
    {.Code = REFRIG_R410A,
     .Name = "R-410a",
     .Backend = propservice::kFluvapBackend,
     .BackendName = "r410a",
     .SizingMethod = SIZING_FIT,
     .MethodFixed = true,
     .PipeMaterial = PIPE_COPPER,
     .HasRisers = true,
     .Listed = false,
     .MinTemperature = -60.0f,
     .MaxTemperature = 160.0f,
     .Limits = {{{50, -40, 40},
                 {150, 80, 105},
                 {40, -40, 30},
                 {120, 80, 105},
                 {50, 10, 15},
                 {150, 50, 90},
                 {90, 30, 30}}}},
}};

// The catalogue's entry of a code, or nullptr.
constexpr const RefrigerantInfo* FindRefrigerant(std::int16_t code) {
  for (const RefrigerantInfo& r : kRefrigerants)
    if (r.Code == code) return &r;
  return nullptr;
}

// Whether lines of the refrigerant may have risers; a code outside the
// catalogue is taken as one whose lines may.
constexpr bool SizedWithRisers(std::int16_t code) {
  const RefrigerantInfo* r = FindRefrigerant(code);
  return r == nullptr || r->HasRisers;
}

// Whether the refrigerant runs in steel pipe; a code outside the catalogue is
// taken as one in copper.
constexpr bool OnSteelPipe(std::int16_t code) {
  const RefrigerantInfo* r = FindRefrigerant(code);
  return r != nullptr && r->PipeMaterial == PIPE_STEEL;
}

// The sizing method a line of the refrigerant is sized with when the caller
// asked for `requested`: the refrigerant's own when only that one has data
// for it, else the one asked for.
constexpr std::int16_t SizingMethodFor(std::int16_t code, std::int16_t requested) {
  const RefrigerantInfo* r = FindRefrigerant(code);
  return r != nullptr && r->MethodFixed ? r->SizingMethod : requested;
}

} // namespace lnw::engine
