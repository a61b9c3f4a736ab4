// No built-in blends: the programs that write the built-in tables read every
// blend's files.
#include "BlendTables.h"

namespace lnw::fluvap {

std::span<const BuiltInBlend> builtInBlends() { return {}; }

} // namespace lnw::fluvap
