// No built-in lines: the program that writes the table works every
// refrigerant's out.
#include "PureLines.h"

namespace lnw::fluvap {

const BuiltInPureLines* builtInPureLines(int) { return nullptr; }

} // namespace lnw::fluvap
