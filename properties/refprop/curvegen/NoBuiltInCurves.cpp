// The stand-in of the built-in curves for the program that writes them.
#include "Mixture.h"

namespace lnw::refprop {

std::span<const Mixture::BuiltInCurve> Mixture::builtInCurves() { return {}; }

} // namespace lnw::refprop
