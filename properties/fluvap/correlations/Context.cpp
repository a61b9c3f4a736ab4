#include "Context.h"

namespace lnw::fluvap {

namespace detail {
Context context;
} // namespace detail

void resetContext() { detail::context = Context{}; }

} // namespace lnw::fluvap
