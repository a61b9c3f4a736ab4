// The mixture solvers' shortcuts (MixtureShortcuts: the start from a near
// composition's built-in curve and its end, the curve trace's steps cut to
// its end's band and its turns) change no answer: a sweep of user mixtures
// asked by every flash pair and every bubble and dew point with them on and
// with them off answers alike.
#include "FlashCalls.h"
#include "Fluid.h"
#include "Mixture.h"

#include <common/Error.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lnw::refprop;
using lnw::refprop::test::bin;

// What one request answered: its error number (0: an answer) and its values
// (a flash's T, p, D, h, s and q; a bubble or dew point's T, p, Dl, Dv and
// its phases' first mole fractions).
struct Reply {
  std::int32_t ierr = 0;
  double v[6] = {};
};

// A request: a flash of two givens, or a bubble (kph 1) or dew point of T
// (givenT) or p.
struct Request {
  bool flash = true;
  FlashInputs in = FlashInputs::TP;
  double a = 0, b = 0;
  bool givenT = true;
  int kph = 1;
};

Reply ask(const Mixture& m, const Request& r, const Composition& z) {
  Reply out;
  try {
    if (r.flash) {
      const Flash f = m.flash(r.in, r.a, r.b, z).f;
      out.v[0] = f.T, out.v[1] = f.p, out.v[2] = f.D, out.v[3] = f.h, out.v[4] = f.s;
      out.v[5] = f.q;
    } else {
      const SatPoint s = r.givenT ? m.satT(r.a, r.kph, z) : m.satP(r.a, r.kph, z);
      out.v[0] = s.T, out.v[1] = s.p, out.v[2] = s.Dl, out.v[3] = s.Dv, out.v[4] = s.xl[0];
      out.v[5] = s.xv[0];
    }
  } catch (const lnw::Error& e) {
    out.ierr = e.number();
  }
  return out;
}

// Turns every shortcut off for its lifetime.
class WithoutShortcuts {
public:
  WithoutShortcuts() { mixtureShortcuts = {false, false}; }
  ~WithoutShortcuts() { mixtureShortcuts = {}; }
  WithoutShortcuts(const WithoutShortcuts&) = delete;
  WithoutShortcuts& operator=(const WithoutShortcuts&) = delete;
};

// The side of a vapour fraction: a liquid, two phases, a vapour (or above
// the critical temperature).
int side(double q) { return q < 0 ? 0 : q <= 1 ? 1 : 2; }

} // namespace

// Binaries of user mixtures (the azeotropic pairs with, an
// R-744 pair, an R-32/R-134a pair, R-32/R-125 a rounding off R-410A's
// composition, whose built-in curves start its points), two compositions,
// temperatures from 225 K to the end of their curves; states made by TPFLSH
// across the glide and either side of it, each asked by every flash pair and
// its T's and p's bubble and dew points, with the shortcuts on and off. The
// same verdict (error number, the side of q) always, and the same values to
// 1e-10 of each (of R T, of R near 0; most of them bit for bit): Newton's
// method started from another point of the curve (a near composition's, or
// one the trace put elsewhere) settles the same root within what its
// tolerance leaves of the last digits (some 1e-11).
TEST(UserMixture, ShortcutsChangeNoAnswer) {
  const struct {
    const char* a;
    const char* b;
    double x1[2];
  } pairs[] = {{"r134a", "r290", {0.3, 0.7}},   {"r32", "r290", {0.3, 0.7}},
               {"r125", "r290", {0.3, 0.7}},    {"r143a", "r290", {0.3, 0.7}},
               {"r290", "r717", {0.3, 0.7}},    {"r134a", "r717", {0.3, 0.7}},
               {"r32", "r744", {0.3, 0.7}},     {"r32", "r134a", {0.3, 0.7}},
               {"r32", "r125", {0.69762, 0.30}}};
  constexpr double kR = 8.314462618;
  int asked = 0, answered = 0, identical = 0, verdicts = 0, values = 0;
  double worst = 0;
  for (const auto& pair : pairs) {
    std::vector<std::shared_ptr<const Fluid>> fluids;
    for (const char* f : {pair.a, pair.b})
      fluids.push_back(std::make_shared<Fluid>(Fluid::load(bin(std::string(f) + ".fld"))));
    // Two objects: each works out the reference state's offsets of a
    // composition (from its bubble point) with the shortcuts as it is asked.
    const MixingFile mixing = MixingFile::load(bin("hmx.bnc"));
    const Mixture m(fluids, mixing, "ASH"), without(fluids, mixing, "ASH");
    for (const double x1 : pair.x1) {
      const Composition z{x1, 1.0 - x1};
      for (const double T : {225.0, 250.0, 275.0, 300.0, 325.0, 340.0}) {
        // States across the glide of T and either side of it.
        std::vector<double> ps;
        const Reply pb = ask(m, {false, FlashInputs::TP, T, 0, true, 1}, z);
        const Reply pd = ask(m, {false, FlashInputs::TP, T, 0, true, 2}, z);
        if (pb.ierr == 0 && pd.ierr == 0 && pb.v[1] > pd.v[1]) {
          for (const double w : {0.25, 0.75})
            ps.push_back(std::exp(std::log(pd.v[1]) + w * std::log(pb.v[1] / pd.v[1])));
          ps.push_back(1.3 * pb.v[1]);
          ps.push_back(0.7 * pd.v[1]);
        } else {
          ps.push_back(3000.0);
        }
        for (const double p : ps) {
          const Reply s = ask(m, {true, FlashInputs::TP, T, p}, z);
          if (s.ierr != 0) continue;
          const double D = s.v[2], h = s.v[3], en = s.v[4];
          const Request requests[] = {
              {true, FlashInputs::TP, T, p},           {true, FlashInputs::PH, p, h},
              {true, FlashInputs::PS, p, en},          {true, FlashInputs::PD, p, D},
              {true, FlashInputs::TD, T, D},           {true, FlashInputs::DH, D, h},
              {true, FlashInputs::DS, D, en},          {false, FlashInputs::TP, T, 0, true, 1},
              {false, FlashInputs::TP, T, 0, true, 2}, {false, FlashInputs::TP, p, 0, false, 1},
              {false, FlashInputs::TP, p, 0, false, 2}};
          for (const Request& r : requests) {
            ++asked;
            const Reply on = ask(m, r, z);
            Reply off;
            {
              const WithoutShortcuts shortcutsOff;
              off = ask(without, r, z);
            }
            const std::string label = std::string(pair.a) + "/" + pair.b + " " +
                                      std::to_string(x1) + " from " + std::to_string(T) + " K, " +
                                      std::to_string(p) + " kPa, request " +
                                      std::to_string(&r - requests);
            if (on.ierr != off.ierr || (r.flash && side(on.v[5]) != side(off.v[5]))) {
              if (++verdicts <= 3)
                ADD_FAILURE() << label << ": " << on.ierr << " q " << on.v[5] << " with, "
                              << off.ierr << " q " << off.v[5] << " without the shortcuts";
              continue;
            }
            if (on.ierr != 0) continue;
            ++answered;
            if (std::memcmp(on.v, off.v, sizeof on.v) == 0) {
              ++identical;
              continue;
            }
            // Each value to 1e-10 of itself, h of R T and s of R near 0, q
            // and the mole fractions of 1.
            const double floors[2][6] = {{0, 0, 0, kR * on.v[0], kR, 1}, {0, 0, 0, 0, 1, 1}};
            double off_by = 0;
            for (int k = 0; k < 6; ++k) {
              const double scale = std::max(std::fabs(on.v[k]), floors[r.flash ? 0 : 1][k]);
              off_by = std::max(off_by, std::fabs(on.v[k] - off.v[k]) / scale);
            }
            worst = std::max(worst, off_by);
            if (!(off_by <= 1e-10) && ++values <= 3)
              ADD_FAILURE() << label << ": values " << off_by << " apart: T " << on.v[0] << " / "
                            << off.v[0] << ", p " << on.v[1] << " / " << off.v[1];
          }
        }
      }
    }
  }
  RecordProperty("worst", std::to_string(worst));
  std::printf("shortcut sweep: %d asked, %d answered, %d bit for bit, worst %.3g\n", asked,
              answered, identical, worst);
  EXPECT_EQ(verdicts, 0);
  EXPECT_EQ(values, 0);
  EXPECT_GE(answered, 1500) << "of " << asked;
}
