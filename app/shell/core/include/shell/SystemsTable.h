// The columns of the Systems table and the record fields they store, in the
// order in which the program reads and writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/modDataDef.h"

namespace lnw::shell {

using FieldRef = std::variant<std::string*, std::int16_t*, float*>;

struct ColumnRef {
  const char* column;
  FieldRef field;
};

// The 78 input columns, sSystemName first, in read order.
std::vector<ColumnRef> SystemInputColumns(SystemData& d);
// The system values after name, refrigerant, method and material (part of the
// inputs above): what a new system takes from the default data.
std::vector<ColumnRef> SystemValueColumns(SystemData& d);
// The line inputs of the three lines (part of the inputs above).
std::vector<ColumnRef> LineInputColumns(SystemData& d);
// The 29 result columns in read order (the column fSuctionVertBPDTemp stores
// the suction riser B drop as pressure).
std::vector<ColumnRef> SystemResultColumns(SystemData& d);
// Optional column of newer project databases: the suction riser B drop as a
// change of saturation temperature, which the 110 columns have no place for.
inline constexpr const char* kSuctionVertBSatTempColumn = "fSuctionVertBPDSatTemp";

// A value of a record outside the values its field can take.
struct DomainFault {
  std::string column; // the column that stores the field
  double value = 0;
};

// The largest pipe size of the engine's lists (12 in steel), thousandths of
// an inch.
inline constexpr std::int16_t kLargestPipeSize = 12000;
// The largest magnitude of an input number the engine is given: far beyond
// every entry limit, far below what single precision and the engine's
// arithmetic can hold.
inline constexpr float kLargestInput = 1.0e6f;

// The first value of a system record that the program cannot load or store:
// a refrigerant code it has no data for. Nothing when there is none.
std::optional<DomainFault> SystemDomainFault(const SystemData& d);

// The first input that cannot be sized: an amount (capacity, length, drop,
// charge) below 0, a fitting count below 0, a number beyond kLargestInput
// in magnitude. Nothing when there is none.
std::optional<DomainFault> InputFault(const SystemData& d);

// A record read from a project database made one the program can show and
// keep. A value outside its field's domain that can be told again is
// replaced: the sizing method and the pipe material follow the refrigerant,
// a flag other than 0 is true. Results with a pipe size outside the sizes
// (0 to kLargestPipeSize, or PIPE_SIZE_NONE) are dropped; the results of
// inputs that cannot be sized (InputFault) are out of date, and so are those
// of a line sized without its riser inputs that holds riser elbows, unless a
// size was picked (builds before this one sized such a line with them, so
// its stored sizes may not be those of its entries now). The inputs keep
// their values: the window shows them marked as outside their entries'
// limits until the user corrects them, and nothing is sized before.
void MakeUsable(SystemData& d);

} // namespace lnw::shell
