// Refrigerant loader: selects a pure refrigerant's number and coefficient
// sets, or loads a blend's tables for a temperature window (BlendTables.h).
#pragma once

#include <string>

namespace lnw::fluvap {

// name: 80 characters, in/out (first 8 upper-cased, aliases replaced);
// reftype out: "PURE", "MIX " or "NONE".
void mixtables(std::string& name, std::string& reftype, float twmin, float twmax);

} // namespace lnw::fluvap
