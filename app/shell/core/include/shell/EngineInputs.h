// A system record in the engine's terms: the input record of one of its
// lines, the pipe sizes of its results as the engine gives them and as the
// record keeps them, and whether the sizes the record holds are those the
// engine chooses for its entries (or sizes the user picked instead).
#pragma once

#include "shell/modDataDef.h"

#include <array>
#include <cstdint>
#include <optional>

namespace lnw::engine {
class CInputs;
class CPipeSizing;
} // namespace lnw::engine

namespace lnw::shell {

// A pipe size of the engine (outside diameter in inches, -1 for none) in the
// record's thousandths of an inch, and back. SizeFromEngine raises an
// overflow error under `source` for a size outside 16 bits.
std::int16_t SizeFromEngine(float size, const char* source);
float SizeToEngine(std::int16_t size);

// Whether the riser inputs of line 0 (suction), 1 (discharge) or 2 (liquid)
// (its riser length and the elbows of its riser) take part in its sizing:
// not on the suction and discharge lines of a refrigerant sized without
// risers, whose window hides them, whose check passes them by and whose
// report marks them as not applying. The liquid line's always do.
bool RiserInputsTaken(std::int16_t refrigerant, int line);
// The riser length of a line that its sizing takes: the record's, or 0 where
// the riser inputs take no part.
float RiserLengthInEffect(const SystemData& record, int line);

// Fills the input record of line 0 (suction), 1 (discharge) or 2 (liquid)
// from the system record and the project's double-riser arrangement; the
// caller clears the input record first. Riser inputs that take no part in
// the sizing (RiserInputsTaken) reach the engine as none: no riser length,
// no riser elbows, whatever the record keeps.
void RecordToInputs(const SystemData& record, std::int16_t doubleRiserConfig, int line,
                    engine::CInputs& in);

// Whether a calculation sizes the line: it is in use and has a length.
bool LineSized(const SystemData& record, int line);

// The sizes of a line's results: horizontal, riser A, riser B (the liquid
// line has its horizontal size only, its risers PIPE_SIZE_NONE).
using LineSizes = std::array<std::int16_t, 3>;
LineSizes RecordSizes(const SystemData& record, int line);

// The sizes of a line's results that are in effect, for the engine's input
// record of the line: a size of 0 or less is no size (PIPE_SIZE_NONE), and a
// line without a riser has no riser sizes (a rating leaves them 0, a sizing
// -1: both are none).
LineSizes SizesInEffect(LineSizes sizes, const engine::CInputs& in);

// Whether every size in effect of the record's results, on each line a
// calculation sizes, is the size the engine chooses for the record's
// entries: false when one of them was picked instead. The engine sizes the
// lines on records of its own, so the records bound to `sizing` stay bound
// as they were. Nothing when the engine cannot size the entries (it raised
// an error).
std::optional<bool> SizesAsCalculated(engine::CPipeSizing& sizing, const SystemData& record,
                                      std::int16_t doubleRiserConfig);

} // namespace lnw::shell
