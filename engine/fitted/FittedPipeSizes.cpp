// Fitted-curve method data: the pipe size lists. The procedures store
// constants only.

#include "common/Error.h"
#include "engine/SizingTables.h"

#include <array>
#include <span>

namespace lnw::engine {

namespace {

// The copper sizes of the fitted-curve lists: outside diameter (in), inside
// flow area (sq in), nominal and metric labels. R-22 and R-410a offer the
// first 14 (3/8 to 5 1/8 in), R-134a all 15 (up to 6 1/8 in).
struct CopperSize {
  float od, area;
  const char* name;
  const char* metric;
};
constexpr std::array<CopperSize, 15> kCopperSizes{{
    {0.375f, 0.078f, "3/8\"", "10 mm"},
    {0.5f, 0.146f, "1/2\"", "13 mm"},
    {0.625f, 0.233f, "5/8\"", "16 mm"},
    {0.75f, 0.348f, "3/4\"", "19 mm"},
    {0.875f, 0.484f, "7/8\"", "22 mm"},
    {1.125f, 0.825f, "1 1/8\"", "29 mm"},
    {1.375f, 1.256f, "1 3/8\"", "35 mm"},
    {1.625f, 1.78f, "1 5/8\"", "41 mm"},
    {2.125f, 3.094f, "2 1/8\"", "54 mm"},
    {2.625f, 4.77f, "2 5/8\"", "67 mm"},
    {3.125f, 6.812f, "3 1/8\"", "79 mm"},
    {3.625f, 9.213f, "3 5/8\"", "92 mm"},
    {4.125f, 11.97f, "4 1/8\"", "105 mm"},
    {5.125f, 18.7f, "5 1/8\"", "130 mm"},
    {6.125f, 26.8f, "6 1/8\"", "156 mm"},
}};

// Re-creates the size list with the first `count` copper sizes.
void loadCopperSizes(SizingTables& t, int count) {
  const std::span<const CopperSize> sizes(kCopperSizes.data(), static_cast<std::size_t>(count));
  t.PipeODs.redim(count);
  t.PipeFlowAreas.redim(count);
  t.PipeSizeNames.redim(count);
  t.PipeSizeNamesMetric.redim(count);
  int i = 0;
  for (const CopperSize& s : sizes) {
    t.PipeODs(i) = s.od;
    t.PipeFlowAreas(i) = s.area;
    t.PipeSizeNames(i) = s.name;
    t.PipeSizeNamesMetric(i) = s.metric;
    ++i;
  }
}

} // namespace

void SizingTables::InitR22PipeSizesFit() {
  withSource("Lindor.InitR22PipeSizes", [&] { loadCopperSizes(*this, 14); });
}

void SizingTables::InitR134aPipeSizesFit() {
  withSource("Lindor.InitR134aPipeSizes", [&] { loadCopperSizes(*this, 15); });
}

void SizingTables::InitR410aPipeSizes() {
  withSource("Lindor.InitR410aPipeSizes", [&] { loadCopperSizes(*this, 14); });
}

} // namespace lnw::engine
