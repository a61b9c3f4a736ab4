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
// The largest magnitude of an input number: far beyond every entry limit,
// far below what single precision and the engine's arithmetic can hold.
inline constexpr float kLargestInput = 1.0e6f;

// The first value of a system record that lies outside its field's domain:
// refrigerant code (0, 1, 3, 4), sizing method and pipe material (0, 1),
// flags (-1, 0), fitting counts (0 or more), pipe sizes (0 to
// kLargestPipeSize, or PIPE_SIZE_NONE), every number finite; input numbers
// at most kLargestInput in magnitude, capacities, lengths, drops and charges
// not negative. Nothing when all are inside.
std::optional<DomainFault> SystemDomainFault(const SystemData& d);
// The same for the preferences: sizing methods (0, 1) and the double riser
// arrangement (0 to 2).
std::optional<DomainFault> PreferencesDomainFault(const ProjectPrefs& p);

} // namespace lnw::shell
