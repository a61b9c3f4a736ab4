// Shared codes of the sizing engine: export macro, error numbers and the
// enumerations of its public interface.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define VYMENG_API __attribute__((visibility("default")))
#else
#define VYMENG_API
#endif

namespace lnw::engine {

// Engine errors, raised without text and with the source "Lindor." followed
// by the procedure that raised them last.
enum eEngineError : std::int32_t {
  ERR_NO_PIPE_LARGE_ENOUGH = 32767,
  ERR_NO_LARGER_PIPE = 32766,
  ERR_NO_RISER_SOLUTION = 32765,
  ERR_LIMIT_FIELD = 32764,
  ERR_LIMIT_REFRIGERANT = 32763,
  ERR_TEMP_RANGE = 32762,
  ERR_PRESSURE_RANGE = 32761,
  ERR_PIPE_NOT_IN_LIST = 32760,
  ERR_CORR_FACTOR_KIND0 = 32759,
  ERR_CORR_FACTOR_RANGE = 32758,
  ERR_FITTING_SIZE = 32757,
  ERR_TABLE_RANGE = 32756,
  ERR_RISER_CONDITIONS = 32755,
  ERR_NO_SECTION_SIZE = 32754,
  ERR_NO_STREET_ELBOW = 32753,
};

enum eRefrigerant : std::int16_t {
  REFRIG_R22 = 0,
  REFRIG_R134A = 1,
  REFRIG_R717 = 3,
  REFRIG_R410A = 4,
};

enum eLineType : std::int16_t {
  LINE_SUCTION = 0,
  LINE_DISCHARGE = 1,
  LINE_LIQUID = 2,
};

enum eSizingMethod : std::int16_t {
  SIZING_FIT = 0,
  SIZING_ASHRAE = 1,
};

// Section of a line whose equivalent length is asked for.
enum eEqlType : std::int16_t {
  EQL_WHOLE_LINE = 0,
  EQL_HORIZONTAL = 1,
  EQL_RISER = 2,
  EQL_RISER_A = 3,
  EQL_RISER_B = 4,
};

// Double riser arrangement (CInputs::DoubleRiserType).
enum eDoubleRiserType : std::int16_t {
  RISER_METHOD_A = 0,
  RISER_METHOD_B_U_BEND = 1,
  RISER_METHOD_B_TWO_ELLS = 2,
};

// Correction factor asked of CPipeSizing::GetCorrFactor.
enum eCorrFactorKind : std::int16_t {
  CORR_CAPACITY = 0,     // handbook method: capacity at the condensing temperature
  CORR_MIN_CAPACITY = 1, // minimum capacity of a riser
  CORR_CAPACITY_FIT = 2, // fitted curves: capacity at the suction and condensing temperatures
  CORR_LENGTH = 3,       // fitted curves: length at the allowed drop
};

// Outside diameter (in) of the 3/4 in size, which the fitted curves never
// choose as a discharge riser or as riser B of a double riser.
inline constexpr float kThreeQuarterInchOD = 0.75f;

// How CPipeSizing::ValidatePipeOD asks about a size: as the line's own pipe,
// or as a riser that returns oil at minimum load (a single riser, riser A).
enum ePipeOrientation : std::int16_t {
  HORIZONTAL_PIPE = 0,
  VERTICAL_PIPE = 1,
};

enum eLimitField : std::int16_t {
  LIMIT_SST = 0,
  LIMIT_SCT = 1,
  LIMIT_MLC_SST = 2,
  LIMIT_MLC_SCT = 3,
  LIMIT_MLC_SUCTION_SH = 4,
  LIMIT_MLC_LIQUID_TEMP = 5,
  LIMIT_MLC_DISCHARGE_SH = 6,
};

} // namespace lnw::engine
