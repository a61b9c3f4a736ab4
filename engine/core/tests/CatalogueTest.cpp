// The refrigerant catalogue: one entry a code, backends that exist, and the
// rules the engine and the program read from it.
#include "engine/RefrigerantCatalogue.h"
#include "propservice/PropertyBackend.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace lnw::engine;

TEST(RefrigerantCatalogue, OneEntryACodeAndKnownBackends) {
  std::set<std::int16_t> codes;
  for (const RefrigerantInfo& r : kRefrigerants) {
    SCOPED_TRACE(std::string(r.Name));
    EXPECT_TRUE(codes.insert(r.Code).second);
    EXPECT_EQ(FindRefrigerant(r.Code), &r);
    EXPECT_FALSE(r.BackendName.empty());
    EXPECT_LT(r.MinTemperature, r.MaxTemperature);
    if (r.Backend == kR717TableBackend) continue;
    // A service backend, the same one the service's Calc takes for the name,
    // so that every client of the service gets the same answers.
    EXPECT_NE(lnw::propservice::BackendByName(r.Backend), nullptr);
    EXPECT_EQ(lnw::propservice::BackendOfFluid(r.BackendName), r.Backend);
  }
  for (std::int16_t code : {-1, 2, 5, 7})
    EXPECT_EQ(FindRefrigerant(code), nullptr) << code;
}

// Both columns of the R-717 table rise strictly: the look-ups rely on it.
TEST(RefrigerantCatalogue, R717TableRises) {
  for (std::size_t k = 1; k < kR717SatTable.size(); ++k) {
    EXPECT_LT(kR717SatTable[k - 1].Temperature, kR717SatTable[k].Temperature) << k;
    EXPECT_LT(kR717SatTable[k - 1].Pressure, kR717SatTable[k].Pressure) << k;
  }
}

struct RuleCase {
  std::int16_t code;
  bool risers, steel;
  std::int16_t fitRequested, ashraeRequested; // SizingMethodFor of each request
};

TEST(RefrigerantCatalogue, RulesByCode) {
  const RuleCase cases[] = {
      {REFRIG_R22, true, false, SIZING_FIT, SIZING_ASHRAE},
      {REFRIG_R134A, true, false, SIZING_FIT, SIZING_ASHRAE},
      {REFRIG_R717, false, true, SIZING_ASHRAE, SIZING_ASHRAE},
      {REFRIG_R410A, true, false, SIZING_FIT, SIZING_FIT},
      {2, true, false, SIZING_FIT, SIZING_ASHRAE}, // outside the catalogue
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(SizedWithRisers(c.code), c.risers);
    EXPECT_EQ(OnSteelPipe(c.code), c.steel);
    EXPECT_EQ(SizingMethodFor(c.code, SIZING_FIT), c.fitRequested);
    EXPECT_EQ(SizingMethodFor(c.code, SIZING_ASHRAE), c.ashraeRequested);
  }
}
