// Mixtures through the exported routines, and one fluid per thread.
#include "Mixture.h"
#include "FlashCalls.h"
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using lnw::refprop::test::Answer;
using lnw::refprop::test::flashOf;
using lnw::refprop::test::Givens;

std::string bin(const std::string& file) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / file).string();
}

std::int32_t setupList(const std::string& list, std::int32_t nc, std::string* message = nullptr,
                       const std::string& mixing = bin("hmx.bnc"), const std::string& ref = "ASH") {
  std::string hfld = list, hfmix = mixing, hrf = ref, herr(lnw::refprop::kErrLength, ' ');
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  hrf.resize(lnw::refprop::kRefFieldLength, ' ');
  std::int32_t ierr = -1, l1 = lnw::refprop::kFluidFieldLength, l2 = lnw::refprop::kMixFieldLength,
               l3 = lnw::refprop::kRefFieldLength, l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  if (message != nullptr) *message = herr;
  return ierr;
}

std::int32_t setupPure(const std::string& fluid) { return setupList(bin(fluid + ".fld"), 1); }

// A blend by mass fractions: its component list and mole fractions.
struct Blend {
  const char* name;
  std::vector<const char*> files;
  std::vector<double> massFractions;
  std::vector<double> molarMasses;

  std::string list() const {
    std::string l;
    for (const char* f : files)
      l += bin(std::string(f) + ".fld") + "|";
    return l;
  }
  std::array<double, 20> moles() const {
    std::array<double, 20> x{};
    double sum = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
      sum += x[i] = massFractions[i] / molarMasses[i];
    for (std::size_t i = 0; i < files.size(); ++i)
      x[i] /= sum;
    return x;
  }
  std::int32_t setup() const { return setupList(list(), static_cast<std::int32_t>(files.size())); }
};

const Blend kR410A{"r410a", {"r32", "r125"}, {0.5, 0.5}, {52.024, 120.0214}};
const Blend kR407C{
    "r407c", {"r32", "r125", "r134a"}, {0.23, 0.25, 0.52}, {52.024, 120.0214, 102.032}};
const Blend kR404A{
    "r404a", {"r125", "r143a", "r134a"}, {0.44, 0.52, 0.04}, {120.0214, 84.041, 102.032}};
const Blend kR507A{"r507a", {"r125", "r143a"}, {0.5, 0.5}, {120.0214, 84.041}};
// A binary with a wide glide.
const Blend kR32R134a{"r32/r134a", {"r32", "r134a"}, {0.3, 0.7}, {52.024, 102.032}};

struct Sat {
  double p = 0, Dl = 0, Dv = 0;
  std::array<double, 20> xl{}, xv{};
  std::int32_t ierr = -1;
};

// Bubble (kph 1) or dew (kph 2) temperature of p.
double satP(double p, int kph, std::array<double, 20> x) {
  double T = 0, Dl, Dv;
  std::array<double, 20> xl{}, xv{};
  std::int32_t k = kph, l = lnw::refprop::kErrLength, ierr = -1;
  char herr[lnw::refprop::kErrLength];
  SATPdll(&p, x.data(), &k, &T, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
  return ierr == 0 ? T : -1;
}

Sat satT(double T, int kph, std::array<double, 20> x) {
  Sat r;
  std::int32_t k = kph, l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  SATTdll(&T, x.data(), &k, &r.p, &r.Dl, &r.Dv, r.xl.data(), r.xv.data(), &r.ierr, herr, &l);
  return r;
}

// Bubble and dew pressures of the multi-fluid mixture model against the
// pseudo-pure equations of the same blends (Lemmon, E.W.: Pseudo-pure fluid
// equations of state for the refrigerant blends R-410A, R-404A, R-507A, and
// R-407C. Int. J. Thermophys. 24:991-1006, 2003), whose bubble and dew
// pressure equations were fitted to the mixture model (Lemmon, E.W.,
// Jacobsen, R.T.: J. Phys. Chem. Ref. Data 33:593-620, 2004): the shipped
// pseudo-pure fluid files carry them.
TEST(Mixture, BubbleAndDewPressuresAgreeWithThePseudoPureBlends) {
  for (const Blend* b : {&kR410A, &kR407C, &kR404A, &kR507A}) {
    for (double T : {220.0, 250.0, 280.0, 300.0, 320.0, 335.0}) {
      SCOPED_TRACE(std::string(b->name) + " " + std::to_string(T));
      ASSERT_EQ(setupPure(b->name), 0);
      const std::array<double, 20> none{};
      const Sat pb = satT(T, 1, none), pd = satT(T, 2, none);
      ASSERT_EQ(b->setup(), 0);
      const Sat mb = satT(T, 1, b->moles()), md = satT(T, 2, b->moles());
      ASSERT_EQ(mb.ierr, 0);
      ASSERT_EQ(md.ierr, 0);
      EXPECT_NEAR(mb.p, pb.p, 1e-3 * pb.p);
      EXPECT_NEAR(md.p, pd.p, 1e-3 * pd.p);
      EXPECT_NEAR(mb.Dl, pb.Dl, 2e-3 * pb.Dl);
      EXPECT_NEAR(md.Dv, pd.Dv, 2e-3 * pd.Dv);
      // The bubble and dew temperatures of those pressures.
      EXPECT_NEAR(satP(mb.p, 1, b->moles()), T, 1e-7);
      EXPECT_NEAR(satP(md.p, 2, b->moles()), T, 1e-7);
      // The bubble point's liquid is the blend, its vapour richer in the
      // more volatile R-32 or R-125 (but for the azeotrope R-507A).
      EXPECT_DOUBLE_EQ(mb.xl[0], b->moles()[0]);
      EXPECT_DOUBLE_EQ(md.xv[0], b->moles()[0]);
      if (b != &kR507A) {
        EXPECT_GT(mb.xv[0], mb.xl[0]);
        EXPECT_LT(md.xl[0], md.xv[0]);
      }
    }
  }
}

// Density of the phase kph (1 liquid, 2 vapour) of composition x at (T, p),
// solved from the equation of state alone; -1 when there is none.
double phaseDensity(double T, double p, std::array<double, 20> x, std::int32_t kph) {
  double D = 0;
  std::int32_t kguess = 0, ierr = -1, l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
  return ierr == 0 ? D : -1;
}

double pressureOf(double T, double D, std::array<double, 20> x) {
  double p = 0;
  PRESSdll(&T, &D, x.data(), &p);
  return p;
}

// A mixture has no bubble or dew point above its critical point: the
// 50/50 (molar) mixture's bubble and dew pressures rise to about
// 4.5 MPa at 342 K and stop there (121), instead of two dense phases at
// 4700 MPa, far beyond the range of the equation. Every point found has a
// vapour lighter than its liquid.
TEST(Mixture, NoSaturationAboveTheCriticalPoint) {
  ASSERT_EQ(kR410A.setup(), 0);
  std::array<double, 20> half{};
  half[0] = half[1] = 0.5;
  for (int kph = 1; kph <= 2; ++kph)
    for (double T : {310.0, 330.0, 341.0, 342.0, 343.0, 345.0, 366.0, 420.0, 342.0}) {
      SCOPED_TRACE(std::to_string(kph) + " " + std::to_string(T));
      const Sat s = satT(T, kph, half);
      if (T <= 342.0) {
        ASSERT_EQ(s.ierr, 0);
        EXPECT_LT(s.p, 4600.0);
        EXPECT_GT(s.Dl, s.Dv);
      } else {
        EXPECT_EQ(s.ierr, 121) << s.p;
      }
    }
  // Nor is there a vapour of a compressed liquid.
  EXPECT_EQ(phaseDensity(216.48, 12896.0, half, 2), -1);
  EXPECT_GT(phaseDensity(216.48, 12896.0, half, 1), 16.0);
}

// Each phase reported at a bubble or dew point (or by a two-phase flash) is
// the state of the equation at that phase's own composition, temperature and
// pressure: the density solved from (T, p, composition) agrees with it, and
// the equation's pressure at its density and composition is p.
void expectPhasesOfTheirCompositions(double T, double p, double Dl, double Dv,
                                     const std::array<double, 20>& xl,
                                     const std::array<double, 20>& xv) {
  const double dl = phaseDensity(T, p, xl, 1), dv = phaseDensity(T, p, xv, 2);
  EXPECT_NEAR(Dl, dl, 1e-3 * dl) << "liquid at " << T << " K, " << p << " kPa";
  EXPECT_NEAR(Dv, dv, 1e-3 * dv) << "vapour at " << T << " K, " << p << " kPa";
  EXPECT_NEAR(pressureOf(T, Dl, xl), p, 1e-3 * p);
  EXPECT_NEAR(pressureOf(T, Dv, xv), p, 1e-3 * p);
}

// At a bubble point (kph 1) the liquid has the composition of the mixture and
// the vapour is the incipient one; at a dew point (kph 2) the other way round.
// Both phases are at the same temperature and pressure.
TEST(Mixture, PhasesAtBubbleAndDewPointsAreThoseOfTheirCompositions) {
  int checked = 0;
  for (const Blend* b : {&kR32R134a, &kR410A, &kR407C}) {
    ASSERT_EQ(b->setup(), 0);
    const std::array<double, 20> z = b->moles();
    for (double T : {233.15, 250.0, 275.0, 300.0, 325.0}) {
      for (int kph : {1, 2}) {
        SCOPED_TRACE(std::string(b->name) + " " + std::to_string(T) + " K kph " +
                     std::to_string(kph));
        const Sat s = satT(T, kph, z);
        ASSERT_EQ(s.ierr, 0);
        // The bulk phase has the composition of the mixture.
        for (std::size_t i = 0; i < b->files.size(); ++i)
          EXPECT_DOUBLE_EQ((kph == 1 ? s.xl : s.xv)[i], z[i]);
        expectPhasesOfTheirCompositions(T, s.p, s.Dl, s.Dv, s.xl, s.xv);
        // The same point from its pressure.
        double p = s.p, T2 = 0, Dl = 0, Dv = 0;
        std::array<double, 20> xl{}, xv{};
        std::int32_t k = kph, l = lnw::refprop::kErrLength, ierr = -1;
        char herr[lnw::refprop::kErrLength];
        auto x = z;
        SATPdll(&p, x.data(), &k, &T2, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
        ASSERT_EQ(ierr, 0);
        EXPECT_NEAR(T2, T, 1e-7);
        EXPECT_NEAR(Dl, s.Dl, 1e-7 * s.Dl);
        EXPECT_NEAR(Dv, s.Dv, 1e-7 * s.Dv);
        expectPhasesOfTheirCompositions(T2, p, Dl, Dv, xl, xv);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 30);
}

// Random compositions of and R-134a (binaries among them) at
// random temperatures: every bubble and dew point found reports the phases
// of their own compositions, and most are found.
TEST(Mixture, RandomSaturationPointsReportThePhasesOfTheirCompositions) {
  ASSERT_EQ(kR407C.setup(), 0);
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int found = 0;
  const int tries = 60;
  for (int k = 0; k < tries; ++k) {
    std::array<double, 20> z{};
    for (std::size_t i = 0; i < 3; ++i)
      z[i] = unit(rng);
    if (k % 3 == 0) z[rng() % 3] = 0.0; // every third a binary
    double sum = z[0] + z[1] + z[2];
    for (std::size_t i = 0; i < 3; ++i)
      z[i] /= sum;
    const double T = 215.0 + 115.0 * unit(rng);
    const int kph = 1 + k % 2;
    SCOPED_TRACE(std::to_string(T) + " K kph " + std::to_string(kph) + " z " +
                 std::to_string(z[0]) + " " + std::to_string(z[1]) + " " + std::to_string(z[2]));
    const Sat s = satT(T, kph, z);
    if (s.ierr != 0) {
      // Only above the critical point of the composition.
      EXPECT_EQ(s.ierr, 121);
      EXPECT_GT(T, 320.0);
      continue;
    }
    ++found;
    expectPhasesOfTheirCompositions(T, s.p, s.Dl, s.Dv, s.xl, s.xv);
  }
  EXPECT_GE(found, tries * 9 / 10);
}

// R-32/R-125/R-134a (R-407C) at -40 C: the bubble pressure, the incipient
// vapour and its density at that pressure.
TEST(Mixture, IncipientVapourOfR407CAtMinus40C) {
  ASSERT_EQ(kR407C.setup(), 0);
  const std::array<double, 20> z{0.38111, 0.17956, 0.43933};
  const Sat b = satT(233.15, 1, z);
  ASSERT_EQ(b.ierr, 0);
  EXPECT_NEAR(b.p, 120.257, 1e-3);
  EXPECT_NEAR(b.xv[0], 0.5707, 5e-5);
  EXPECT_NEAR(b.xv[1], 0.2329, 5e-5);
  EXPECT_NEAR(b.xv[2], 0.1964, 5e-5);
  // About 0.065 mol/L; the vapour of the mixture's own composition at its dew
  // point (85.67 kPa) has 0.0459 mol/L.
  EXPECT_NEAR(b.Dv, 0.065, 0.001);
  expectPhasesOfTheirCompositions(233.15, b.p, b.Dl, b.Dv, b.xl, b.xv);
  const Sat d = satT(233.15, 2, z);
  ASSERT_EQ(d.ierr, 0);
  EXPECT_NEAR(d.p, 85.67, 0.01);
  EXPECT_NEAR(d.Dv, 0.0459, 0.0001);
  expectPhasesOfTheirCompositions(233.15, d.p, d.Dl, d.Dv, d.xl, d.xv);
}

// The flashes report the two phases of a two-phase state in the same way,
// close to the bubble point, in the middle and close to the dew point; at the
// bubble and dew enthalpies themselves the state is the single saturated
// phase of the mixture's composition.
TEST(Mixture, FlashPhasesAtTheEdgesOfTheTwoPhaseRegion) {
  int checked = 0;
  for (const Blend* b : {&kR32R134a, &kR407C}) {
    ASSERT_EQ(b->setup(), 0);
    std::array<double, 20> z = b->moles();
    for (double p : {150.0, 800.0, 2000.0}) {
      SCOPED_TRACE(std::string(b->name) + " " + std::to_string(p) + " kPa");
      double pp = p, Tb = 0, Td = 0, Dl = 0, Dv = 0, Dl2 = 0, Dv2 = 0;
      std::array<double, 20> xl{}, xv{};
      std::int32_t k1 = 1, k2 = 2, l = lnw::refprop::kErrLength, ierr = -1;
      char herr[lnw::refprop::kErrLength];
      SATPdll(&pp, z.data(), &k1, &Tb, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
      ASSERT_EQ(ierr, 0) << herr;
      SATPdll(&pp, z.data(), &k2, &Td, &Dl2, &Dv2, xl.data(), xv.data(), &ierr, herr, &l);
      ASSERT_EQ(ierr, 0) << herr;
      double hb = 0, hd = 0;
      ENTHALdll(&Tb, &Dl, z.data(), &hb);
      ENTHALdll(&Td, &Dv2, z.data(), &hd);
      ASSERT_GT(hd, hb);
      for (double f : {0.0, 1e-4, 0.5, 1 - 1e-4, 1.0}) {
        double h = hb + f * (hd - hb), T = 0, D = 0, fDl = 0, fDv = 0, q = 0, e = 0, s = 0, cv = 0,
               cp = 0, w = 0;
        PHFLSHdll(&pp, &h, z.data(), &T, &D, &fDl, &fDv, xl.data(), xv.data(), &q, &e, &s, &cv, &cp,
                  &w, &ierr, herr, &l);
        ASSERT_EQ(ierr, 0) << herr;
        if (f == 0.0 || f == 1.0) {
          // The saturated liquid or vapour of the mixture: one phase.
          EXPECT_NEAR(T, f == 0.0 ? Tb : Td, 1e-6);
          EXPECT_NEAR(D, f == 0.0 ? Dl : Dv2, 1e-6 * D);
          EXPECT_EQ(fDl, D);
          EXPECT_EQ(fDv, D);
        } else {
          EXPECT_GT(q, 0.0);
          EXPECT_LT(q, 1.0);
          EXPECT_GT(T, Tb);
          EXPECT_LT(T, Td);
          expectPhasesOfTheirCompositions(T, pp, fDl, fDv, xl, xv);
          // At the same temperature and pressure TPFLSHdll splits the same way.
          double D2 = 0, tDl = 0, tDv = 0, q2 = 0, h2 = 0;
          std::array<double, 20> xl2{}, xv2{};
          TPFLSHdll(&T, &pp, z.data(), &D2, &tDl, &tDv, xl2.data(), xv2.data(), &q2, &e, &h2, &s,
                    &cv, &cp, &w, &ierr, herr, &l);
          ASSERT_EQ(ierr, 0) << herr;
          EXPECT_NEAR(q2, q, 1e-6);
          EXPECT_NEAR(tDl, fDl, 1e-6 * fDl);
          EXPECT_NEAR(tDv, fDv, 1e-6 * fDv);
          expectPhasesOfTheirCompositions(T, pp, tDl, tDv, xl2, xv2);
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 30);
}

// Every thread computes with the fluid it set up itself.
TEST(Mixture, TwoThreadsAlternatingFluidsEachGetTheirOwn) {
  double T = 277.5944444444444; // 40 F
  ASSERT_EQ(setupPure("r22"), 0);
  const double p22 = satT(T, 1, {}).p;
  ASSERT_EQ(setupPure("r134a"), 0);
  const double p134 = satT(T, 1, {}).p;
  ASSERT_GT(std::fabs(p22 - p134), 100.0);
  auto worker = [&](bool startWith22, int& wrong) {
    for (int i = 0; i < 200; ++i) {
      const bool r22 = (i % 2 == 0) == startWith22;
      if (setupPure(r22 ? "r22" : "r134a") != 0) ++wrong;
      for (int k = 0; k < 3; ++k)
        if (satT(T, 1, {}).p != (r22 ? p22 : p134)) ++wrong;
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread a(worker, true, std::ref(wrongA)), b(worker, false, std::ref(wrongB));
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
  // A thread that set nothing up has no fluid.
  std::int32_t ierr = 0;
  std::thread([&] { ierr = satT(T, 1, {}).ierr; }).join();
  EXPECT_EQ(ierr, 7);
}

// The fugacity coefficients are the composition derivatives of the residual
// Helmholtz energy: ln phi_i = d(n ar)/dn_i at constant T and V, less ln Z.
TEST(Mixture, FugacitiesAreTheDerivativesOfTheHelmholtzEnergy) {
  using namespace lnw::refprop;
  std::vector<std::shared_ptr<const Fluid>> c;
  for (const char* f : {"r32", "r125", "r134a", "r22"})
    c.push_back(std::make_shared<Fluid>(Fluid::load(bin(std::string(f) + ".fld"))));
  const Mixture m(c, MixingFile::load(bin("hmx.bnc")), "DEF");
  const Composition x{0.3, 0.2, 0.4, 0.1};
  for (const double T : {250.0, 320.0})
    for (const double D : {0.5, 12.0}) {
      SCOPED_TRACE(std::to_string(T) + " K " + std::to_string(D) + " mol/L");
      double lnphi[kMaxComponents];
      m.lnPhi(T, D, x, lnphi);
      double R = 0;
      for (std::size_t i = 0; i < 4; ++i)
        R += x[i] * c[i]->gasConstant();
      const double Z = m.state(T, D, x).p / (D * R * T);
      // n ar(T, n/V, n/N) with V = 1/D for one mole.
      auto nar = [&](const Composition& n) {
        double N = 0;
        for (int i = 0; i < 4; ++i)
          N += n[static_cast<std::size_t>(i)];
        Composition z{};
        for (int i = 0; i < 4; ++i)
          z[static_cast<std::size_t>(i)] = n[static_cast<std::size_t>(i)] / N;
        return N * m.alphaR(T, N * D, z);
      };
      for (std::size_t i = 0; i < 4; ++i) {
        auto central = [&](double h) {
          Composition up = x, down = x;
          up[i] += h;
          down[i] -= h;
          return (nar(up) - nar(down)) / (2 * h);
        };
        // Central differences with Richardson's extrapolation.
        const double derivative = (4 * central(5e-5) - central(1e-4)) / 3;
        EXPECT_NEAR(lnphi[i], derivative - std::log(Z), 1e-8) << i;
      }
    }
}

// The mixture of the fluid files named, with the shipped mixing file.
lnw::refprop::Mixture mixtureOf(const std::vector<const char*>& files) {
  using namespace lnw::refprop;
  std::vector<std::shared_ptr<const Fluid>> fluids;
  for (const char* f : files)
    fluids.push_back(std::make_shared<Fluid>(Fluid::load(bin(std::string(f) + ".fld"))));
  return Mixture(fluids, MixingFile::load(bin("hmx.bnc")), "DEF");
}

// T, a negative distance below the end of the kph curve of the mole
// fractions z (its highest temperature, traced afresh), made the
// temperature that far below it; false where the curve is not traced to its
// end.
bool belowTheEnd(const lnw::refprop::Mixture& m, int kph, const lnw::refprop::Composition& z,
                 double& T) {
  const lnw::refprop::Mixture::TracedCurve curve = m.traceAfresh(kph, z);
  if (!curve.complete) return false;
  T += curve.Tend;
  return true;
}

// The derivatives of ln phi at a phase's density root of (T, p), in ln T, ln p
// and the amounts n_j (n d ln phi_i / d n_j), are those of ln phi itself by
// central differences (each side a density root of its own): both phases of
// bubble and dew points of a binary and a ternary, far from and within a
// twentieth of a kelvin of the end of their curves, where the phases'
// densities are a fraction apart and the derivatives large.
TEST(Mixture, LnPhiDerivativesAreThoseOfLnPhi) {
  using namespace lnw::refprop;
  const struct {
    std::vector<const char*> files;
    std::vector<double> x;
    int kph;
    double T; // below 0: that far below the end of the curve
  } cases[] = {{{"r32", "r134a"}, {0.3, 0.7}, 1, 280.0},
               {{"r32", "r134a"}, {0.3, 0.7}, 2, -0.05},
               {{"r32", "r125", "r134a"}, {0.5, 0.2, 0.3}, 2, 300.0},
               {{"r32", "r125", "r134a"}, {0.5, 0.2, 0.3}, 1, -0.05}};
  for (const auto& c : cases) {
    const Mixture m = mixtureOf(c.files);
    const int n = static_cast<int>(c.x.size());
    Composition z{};
    std::copy(c.x.begin(), c.x.end(), z.begin());
    double T = c.T;
    if (T < 0) {
      ASSERT_TRUE(belowTheEnd(m, c.kph, z, T));
    }
    const SatPoint sat = m.satT(T, c.kph, z);
    for (int kph = 1; kph <= 2; ++kph) {
      SCOPED_TRACE(std::string(c.files[1]) + " " + std::to_string(n) + " components, " +
                   std::to_string(T) + " K, " + (c.kph == 1 ? "bubble " : "dew ") +
                   (kph == 1 ? "liquid" : "vapour"));
      const Composition x = kph == 1 ? sat.xl : sat.xv;
      const double p = sat.p, D = kph == 1 ? sat.Dl : sat.Dv;
      Mixture::PhiDerivatives d;
      ASSERT_TRUE(m.lnPhiDerivatives(T, D, p, x, d));
      // ln phi at (T, p) of the amounts a, at the density root near D.
      auto lnPhiOf = [&](double t, double pp, Composition a, double* out) {
        double sum = 0;
        for (int i = 0; i < n; ++i)
          sum += a[static_cast<std::size_t>(i)];
        for (int i = 0; i < n; ++i)
          a[static_cast<std::size_t>(i)] /= sum;
        m.lnPhi(t, m.density(t, pp, kph, D, a), a, out, pp);
      };
      // Central differences with Richardson's extrapolation, of steps h and
      // 2h in ln T, ln p or the amount n_j (of one mole in all).
      auto central = [&](int what, double* out) {
        double f[4][kMaxComponents];
        const double h =
            what < 2 ? 1e-5 : 1e-5 * std::max(x[static_cast<std::size_t>(what - 2)], 1e-3);
        const double steps[4] = {h, -h, 2 * h, -2 * h};
        for (int k = 0; k < 4; ++k) {
          Composition a = x;
          double t = T, pp = p;
          if (what == 0) t = T * std::exp(steps[k]);
          if (what == 1) pp = p * std::exp(steps[k]);
          if (what >= 2) a[static_cast<std::size_t>(what - 2)] += steps[k];
          lnPhiOf(t, pp, a, f[k]);
        }
        for (int i = 0; i < n; ++i)
          out[i] = (8 * (f[0][i] - f[1][i]) - (f[2][i] - f[3][i])) / (12 * h);
      };
      auto expectClose = [&](const char* what, int j, const double* analytic, int stride) {
        double diff[kMaxComponents], scale = 0;
        central(j, diff);
        for (int i = 0; i < n; ++i)
          scale = std::max(scale, std::fabs(diff[i]));
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(analytic[i * stride], diff[i], 1e-6 * std::max(scale, 1.0))
              << what << " of ln phi " << i << (j >= 2 ? " in n " + std::to_string(j - 2) : "");
      };
      expectClose("ln T", 0, d.lnT, 1);
      expectClose("ln p", 1, d.lnP, 1);
      for (int j = 0; j < n; ++j)
        expectClose("n", j + 2, d.n + j, n);
    }
  }
}

// The Jacobian of the split equations (equal fugacities and the balance, in
// ln K, ln T and ln p) is that of the equations themselves by central
// differences: at a bubble point (vapour fraction 0), a dew point (1) and a
// split of the ratios of a bubble point with a vapour fraction between.
TEST(Mixture, SplitJacobianIsThatOfTheSplitEquations) {
  using namespace lnw::refprop;
  const struct {
    std::vector<const char*> files;
    std::vector<double> x;
    double T, beta;
  } cases[] = {{{"r32", "r134a"}, {0.3, 0.7}, 280.0, 0.0},
               {{"r32", "r125", "r134a"}, {0.5, 0.2, 0.3}, 300.0, 1.0},
               {{"r32", "r125", "r134a"}, {0.5, 0.2, 0.3}, 330.0, 0.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x.size()) + " components, beta " + std::to_string(c.beta));
    const Mixture m = mixtureOf(c.files);
    const int n = static_cast<int>(c.x.size()), cols = n + 2;
    Composition z{};
    std::copy(c.x.begin(), c.x.end(), z.begin());
    const SatPoint sat = m.satT(c.T, c.beta == 1.0 ? 2 : 1, z);
    // The unknowns: ln K of the point's phases, ln T and ln p.
    double w[kMaxComponents + 2];
    for (int i = 0; i < n; ++i)
      w[i] = std::log(sat.xv[static_cast<std::size_t>(i)] / sat.xl[static_cast<std::size_t>(i)]);
    w[n] = std::log(sat.T);
    w[n + 1] = std::log(sat.p);
    double F[kMaxComponents + 1], J[(kMaxComponents + 1) * (kMaxComponents + 2)];
    ASSERT_TRUE(m.splitAt(sat.T, sat.p, w, c.beta, z, F, J));
    auto equations = [&](const double* v, double* out) {
      double unused[(kMaxComponents + 1) * (kMaxComponents + 2)];
      m.splitAt(std::exp(v[n]), std::exp(v[n + 1]), v, c.beta, z, out, unused);
    };
    for (int k = 0; k < cols; ++k) {
      const double h = 1e-5;
      double f[4][kMaxComponents + 1];
      const double steps[4] = {h, -h, 2 * h, -2 * h};
      for (int s = 0; s < 4; ++s) {
        double v[kMaxComponents + 2];
        std::copy(w, w + cols, v);
        v[k] += steps[s];
        equations(v, f[s]);
      }
      for (int i = 0; i <= n; ++i) {
        const double diff = (8 * (f[0][i] - f[1][i]) - (f[2][i] - f[3][i])) / (12 * h);
        EXPECT_NEAR(J[i * cols + k], diff, 1e-6 * std::max(std::fabs(diff), 1.0))
            << "equation " << i << ", unknown " << k;
      }
    }
  }
}

// Flashes from every pair of inputs give back the state they came from, in
// the liquid, inside the two-phase region and in the vapour.
TEST(Mixture, FlashesGiveBackTheirState) {
  ASSERT_EQ(kR407C.setup(), 0);
  std::array<double, 20> x = kR407C.moles(), xl{}, xv{};
  struct Case {
    double T, p, q; // q: the phase expected (-998 liquid, 998 vapour, else 0..1)
  } cases[] = {{250, 1000, -998}, {300, 1200, 0.5}, {330, 1000, 998}};
  char herr[255];
  std::int32_t l = 255;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.p) + " kPa");
    double T = c.T, p = c.p, D, Dl, Dv, q, e, h, s, cv, cp, w, T2 = 0, p2 = 0, D2 = 0;
    std::int32_t ierr = -1;
    TPFLSHdll(&T, &p, x.data(), &D, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &s, &cv, &cp, &w,
              &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << herr;
    if (c.q > 0 && c.q < 1) {
      EXPECT_GT(q, 0.0);
      EXPECT_LT(q, 1.0);
      EXPECT_GT(Dl, D);
      EXPECT_LT(Dv, D);
      // Mass balance of the split: z = (1 - q) x + q y.
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR((1 - q) * xl[i] + q * xv[i], x[i], 1e-9);
    } else {
      EXPECT_EQ(q, c.q);
    }
    double o[8];
    PHFLSHdll(&p, &h, x.data(), &T2, &D2, &o[0], &o[1], xl.data(), xv.data(), &o[2], &o[3], &o[4],
              &o[5], &o[6], &o[7], &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << herr;
    EXPECT_NEAR(T2, T, 1e-7);
    PSFLSHdll(&p, &s, x.data(), &T2, &D2, &o[0], &o[1], xl.data(), xv.data(), &o[2], &o[3], &o[4],
              &o[5], &o[6], &o[7], &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << herr;
    EXPECT_NEAR(T2, T, 1e-7);
    PDFLSHdll(&p, &D, x.data(), &T2, &o[0], &o[1], xl.data(), xv.data(), &o[2], &o[3], &o[4], &o[5],
              &o[6], &o[7], &o[7], &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << herr;
    EXPECT_NEAR(T2, T, 1e-7);
    TDFLSHdll(&T, &D, x.data(), &p2, &o[0], &o[1], xl.data(), xv.data(), &o[2], &o[3], &o[4], &o[5],
              &o[6], &o[7], &o[7], &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << herr;
    EXPECT_NEAR(p2, p, 1e-7 * p);
    DHFLSHdll(&D, &h, x.data(), &T2, &p2, &o[0], &o[1], xl.data(), xv.data(), &o[2], &o[3], &o[4],
              &o[5], &o[6], &o[7], &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << herr;
    EXPECT_NEAR(T2, T, 1e-6);
    EXPECT_NEAR(p2, p, 1e-6 * p);
    // The single-phase routines in the phase of the state.
    if (c.q < 0 || c.q > 1) {
      std::int32_t kph = c.q < 0 ? 1 : 2, kguess = 0;
      PHFL1dll(&p, &h, x.data(), &kph, &T2, &D2, &ierr, herr, &l);
      ASSERT_EQ(ierr, 0) << herr;
      EXPECT_NEAR(T2, T, 1e-7);
      TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D2, &ierr, herr, &l);
      ASSERT_EQ(ierr, 0) << herr;
      EXPECT_NEAR(D2, D, 1e-9 * D);
      double h2 = 0, s2 = 0, p3 = 0;
      ENTHALdll(&T, &D, x.data(), &h2);
      ENTROdll(&T, &D, x.data(), &s2);
      PRESSdll(&T, &D, x.data(), &p3);
      EXPECT_NEAR(h2, h, 1e-9 * std::fabs(h) + 1e-9);
      EXPECT_NEAR(s2, s, 1e-9 * std::fabs(s) + 1e-9);
      EXPECT_NEAR(p3, p, 1e-7 * p);
    }
  }
}

// Every flash answers the state of its givens or fails with its number: from
// the states of (T, p) of the mixtures offered as blends, on their bubble
// lines (a liquid a millionth above the bubble pressure and a percent
// above), just below their dew lines and inside the two-phase region, at
// 220 K and within 3 K of the end of their saturation curves, every other
// pair of givens is flashed (the slow ones of a density with h or s on the
// bubble line and in the middle of the region); an answer is the state it
// came from: the temperature and pressure that the other properties fix.
TEST(Mixture, EveryFlashAnswersTheStateOfItsGivens) {
  int answered = 0, refused = 0, wrong = 0;
  for (const Blend* blend : {&kR407C, &kR404A, &kR507A, &kR410A}) {
    ASSERT_EQ(blend->setup(), 0);
    const std::array<double, 20> z = blend->moles();
    // The end of the saturation curves: the highest temperature with both a
    // bubble and a dew point, to a fifth of a kelvin.
    double lo = 330, hi = 380;
    ASSERT_EQ(satT(lo, 1, z).ierr, 0);
    while (hi - lo > 0.2) {
      const double m = 0.5 * (lo + hi);
      (satT(m, 1, z).ierr == 0 && satT(m, 2, z).ierr == 0 ? lo : hi) = m;
    }
    for (double T : {220.0, lo - 3, lo - 1.2}) {
      const Sat b = satT(T, 1, z), d = satT(T, 2, z);
      ASSERT_EQ(b.ierr, 0);
      ASSERT_EQ(d.ierr, 0);
      const double pressures[] = {
          b.p * (1 + 1e-6),        d.p + 0.5 * (b.p - d.p), b.p * 1.01,
          d.p + 0.1 * (b.p - d.p), d.p + 0.9 * (b.p - d.p), d.p * (1 - 1e-3)};
      for (std::size_t k = 0; k < std::size(pressures); ++k) {
        const double p = pressures[k];
        const Answer ref = flashOf(Givens::TP, T, p, z);
        ASSERT_EQ(ref.ierr, 0) << blend->name << " " << T << " K " << p << " kPa";
        const struct {
          Givens g;
          double a, b;
          const char* name;
        } asks[] = {{Givens::PH, p, ref.h, "PH"},     {Givens::PS, p, ref.s, "PS"},
                    {Givens::PD, p, ref.D, "PD"},     {Givens::TD, T, ref.D, "TD"},
                    {Givens::DH, ref.D, ref.h, "DH"}, {Givens::DS, ref.D, ref.s, "DS"}};
        for (const auto& ask : asks) {
          if ((ask.g == Givens::DH || ask.g == Givens::DS) && k > 1) continue;
          const Answer r = flashOf(ask.g, ask.a, ask.b, z);
          if (r.ierr != 0) {
            ++refused;
            EXPECT_GT(r.ierr, 0);
            continue;
          }
          ++answered;
          if (std::fabs(r.T - T) > 1e-4 || std::fabs(r.p - p) > 1e-5 * p) {
            if (++wrong <= 10)
              ADD_FAILURE() << blend->name << " " << ask.name << "(" << ask.a << ", " << ask.b
                            << ") of " << T << " K, " << p << " kPa answered " << r.T << " K, "
                            << r.p << " kPa";
          }
        }
      }
    }
  }
  // Every state of the sweep exists, and is answered: across R-507A's glide
  // at 220 K, far below a millionth of a kelvin, too.
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(answered, 336);
}

// A liquid on the bubble line (the bubble point's own density, its h and s
// from the flash of T and D) flashed by its density with h or s is the
// equation's own state of those givens: its temperature to the root's
// tolerance and no vapour, where a split of the givens answers a vapour
// fraction of the fugacities' last digits and a temperature a few hundred
// times further off.
TEST(Mixture, DensityFlashOfABubbleLineLiquidIsTheLiquid) {
  int asked = 0;
  for (const Blend* blend : {&kR407C, &kR404A, &kR507A, &kR410A}) {
    ASSERT_EQ(blend->setup(), 0);
    const std::array<double, 20> z = blend->moles();
    for (double T : {230.0, 260.0, 291.67, 310.0}) {
      const Sat b = satT(T, 1, z);
      ASSERT_EQ(b.ierr, 0) << blend->name << " " << T << " K";
      const Answer ref = flashOf(Givens::TD, T, b.Dl, z);
      ASSERT_EQ(ref.ierr, 0) << blend->name << " " << T << " K";
      for (const Givens g : {Givens::DH, Givens::DS}) {
        // Afresh, as the first request of the mixture.
        ASSERT_EQ(blend->setup(), 0);
        const Answer r = flashOf(g, b.Dl, g == Givens::DH ? ref.h : ref.s, z);
        ++asked;
        ASSERT_EQ(r.ierr, 0) << blend->name << " " << T << " K";
        EXPECT_NEAR(r.T, T, 1e-12 * T) << blend->name << (g == Givens::DH ? " DH " : " DS ") << T;
        EXPECT_LE(r.q, 0.0) << blend->name << (g == Givens::DH ? " DH " : " DS ") << T;
      }
    }
  }
  EXPECT_EQ(asked, 32);
}

// The single-phase flash of (p, h) where its phase has no state: an enthalpy
// inside the two-phase region, a liquid's in the vapour or a vapour's in the
// liquid, and a liquid below the triple-point pressure, are refused as no
// state of that phase (201), for a pure fluid, a pseudo-pure blend and a
// mixture alike; the equation's limits (1 and 2) are those of enthalpies
// beyond its range, and the phase's own enthalpies are answered.
TEST(PhaseFlash, NoStateOfThePhaseIsNoLimitOfTheEquation) {
  struct Fluid {
    const char* name;
    std::function<std::int32_t()> setup;
    std::array<double, 20> z;
  };
  const Fluid fluids[] = {{"r22", [] { return setupPure("r22"); }, {}},
                          {"r407c", [] { return setupPure("r407c"); }, {}},
                          {"r410a mixture", [] { return kR410A.setup(); }, kR410A.moles()}};
  // Where h lies: a fraction of the way from the saturated liquid's to the
  // vapour's (or an absolute enthalpy, J/mol), the phase asked for and the
  // number expected.
  const struct Case {
    double f;
    bool absolute;
    std::int32_t kph, ierr;
  } cases[] = {{0.5, false, 1, 201},  {0.5, false, 2, 201}, {1.2, false, 1, 201},
               {-0.2, false, 2, 201}, {-0.2, false, 1, 0},  {1.2, false, 2, 0},
               {-1e6, true, 1, 1},    {1e7, true, 2, 2}};
  for (const Fluid& fluid : fluids) {
    ASSERT_EQ(fluid.setup(), 0);
    std::array<double, 20> z = fluid.z;
    double p = 500, Tb = satP(p, 1, z), Td = satP(p, 2, z);
    ASSERT_GT(Tb, 0);
    // The saturated liquid's and vapour's enthalpies at p.
    double hl = 0, hv = 0, D = 0, T = 0;
    std::int32_t kph = 1, kguess = 0, ierr = -1, l = lnw::refprop::kErrLength;
    char herr[lnw::refprop::kErrLength];
    TPRHOdll(&Tb, &p, z.data(), &kph, &kguess, &D, &ierr, herr, &l);
    ENTHALdll(&Tb, &D, z.data(), &hl);
    kph = 2;
    TPRHOdll(&Td, &p, z.data(), &kph, &kguess, &D, &ierr, herr, &l);
    ENTHALdll(&Td, &D, z.data(), &hv);
    ASSERT_GT(hv, hl);
    for (const Case& c : cases) {
      double h = c.absolute ? c.f : hl + c.f * (hv - hl);
      kph = c.kph;
      PHFL1dll(&p, &h, z.data(), &kph, &T, &D, &ierr, herr, &l);
      const std::string message(herr, static_cast<std::size_t>(l));
      EXPECT_EQ(ierr, c.ierr) << fluid.name << " kph " << c.kph << " h " << h << ": " << message;
      if (ierr == 201) {
        EXPECT_EQ(message.find("limit"), std::string::npos) << message;
      }
    }
    // Below the triple-point pressure there is no liquid.
    if (fluid.z[0] == 0) {
      double low = 1e-6, h = hv;
      kph = 1;
      PHFL1dll(&low, &h, z.data(), &kph, &T, &D, &ierr, herr, &l);
      EXPECT_EQ(ierr, 201) << fluid.name;
    }
  }
}

// Above a mixture's bubble and dew curves (at a pressure above all they
// reach) it has one phase at every temperature, the liquid's continued: the
// single-phase flash of (p, h) answers that state whichever phase is asked,
// as it does for a pure fluid or blend above its critical pressure.
TEST(PhaseFlash, AboveAMixturesCurvesEitherPhaseAskedIsTheOne) {
  const struct Case {
    const Blend* blend;
    double T, p;
  } cases[] = {{&kR404A, 437.122, 14763.0},
               {&kR404A, 300.0, 8000.0},
               {&kR407C, 432.591, 12401.0},
               {&kR407C, 360.0, 6000.0},
               {&kR410A, 400.0, 9000.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.blend->setup(), 0);
    std::array<double, 20> z = c.blend->moles();
    const Answer s = flashOf(Givens::TP, c.T, c.p, z);
    ASSERT_EQ(s.ierr, 0) << c.blend->name << " " << c.T << " K " << c.p << " kPa";
    for (const std::int32_t kph : {1, 2}) {
      double p = c.p, h = s.h, T = 0, D = 0;
      std::int32_t k = kph, ierr = -1, l = lnw::refprop::kErrLength;
      char herr[lnw::refprop::kErrLength];
      PHFL1dll(&p, &h, z.data(), &k, &T, &D, &ierr, herr, &l);
      const std::string label = std::string(c.blend->name) + " " + std::to_string(c.T) + " K " +
                                std::to_string(c.p) + " kPa kph " + std::to_string(kph);
      EXPECT_EQ(ierr, 0) << label << ": " << std::string(herr, static_cast<std::size_t>(l));
      EXPECT_NEAR(T, c.T, 1e-9 * c.T) << label;
      EXPECT_NEAR(D, s.D, 1e-8 * s.D) << label;
    }
  }
}

// The reference state ASH of a mixture: h = s = 0 for its bubble-point
// liquid at -40 C, as for the pseudo-pure blend.
TEST(Mixture, ReferenceStateOfTheComposition) {
  ASSERT_EQ(kR407C.setup(), 0);
  const Sat b = satT(233.15, 1, kR407C.moles());
  ASSERT_EQ(b.ierr, 0);
  double T = 233.15, D = b.Dl, h = 1, s = 1;
  auto x = kR407C.moles();
  ENTHALdll(&T, &D, x.data(), &h);
  ENTROdll(&T, &D, x.data(), &s);
  EXPECT_NEAR(h, 0.0, 1e-6);
  EXPECT_NEAR(s, 0.0, 1e-9);
  // The enthalpy of vaporisation at 0 C agrees with the pseudo-pure blend's.
  auto latent = [](const std::array<double, 20>& comp) {
    const Sat l = satT(273.15, 1, comp), v = satT(273.15, 2, comp);
    double T = 273.15, Dl = l.Dl, Dv = v.Dv, hl = 0, hv = 0;
    auto c = comp;
    ENTHALdll(&T, &Dl, c.data(), &hl);
    ENTHALdll(&T, &Dv, c.data(), &hv);
    return hv - hl;
  };
  const double mixture = latent(kR407C.moles());
  ASSERT_EQ(setupPure("r407c"), 0);
  EXPECT_NEAR(mixture, latent({}), 2e-3 * mixture);
}

// A mixture file names the components, and its composition serves the calls
// that pass none.
TEST(Mixture, MixtureFileSetsUpItsComponentsAndComposition) {
  const auto dir = std::filesystem::temp_directory_path() / "lnw_refprop_mixfile";
  std::filesystem::create_directories(dir);
  const auto x = kR407C.moles();
  {
    std::ofstream out(dir / "r407c-true.mix");
    out.precision(17);
    out << "R-407C\nby the multi-fluid model\n3\nr32.fld\nR125.FLD\nr134a.fld\n"
        << x[0] << "\n"
        << x[1] << "\n"
        << x[2] << "\n";
  }
  ASSERT_EQ(kR407C.setup(), 0);
  const Sat listed = satT(280, 2, x);
  std::string msg;
  ASSERT_EQ(setupList((dir / "r407c-true.mix").string(), 1, &msg), 0) << msg;
  const Sat filed = satT(280, 2, {});
  ASSERT_EQ(filed.ierr, 0);
  EXPECT_DOUBLE_EQ(filed.p, listed.p);
  double wm = 0;
  std::array<double, 20> none{};
  WMOLdll(none.data(), &wm);
  EXPECT_NEAR(wm, 86.2036, 1e-3);
  // A composition passed with the call is used instead.
  EXPECT_EQ(satT(280, 2, kR410A.moles()).ierr, 0);
  EXPECT_NE(satT(280, 2, {0.5, 0.5, 0.0}).p, filed.p);
  struct Bad {
    const char* text;
    std::int32_t code;
  } bad[] = {{"a\nb\n0\n", 112},
             {"a\nb\n2\nr32.fld\nr125.fld\n0.5\nhalf\n", 112},
             {"a\nb\n2\nr32.fld\nr125.fld\n0.5\n", 112},
             {"a\nb\n2\nr32.fld\nr125.fld\n0\n0\n", 112},
             {"a\nb\n2\nr32.fld\nnosuch.fld\n0.5\n0.5\n", 101}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    std::ofstream(dir / "bad.mix") << b.text;
    EXPECT_EQ(setupList((dir / "bad.mix").string(), 1, &msg), b.code) << msg;
  }
  EXPECT_EQ(setupList((dir / "missing.mix").string(), 1, &msg), 111);
  std::filesystem::remove_all(dir);
}

TEST(Mixture, FailuresGiveTheirNumbers) {
  std::string msg;
  // A pseudo-pure blend is no component.
  EXPECT_EQ(setupList(bin("r32.fld") + "|" + bin("r410a.fld"), 2, &msg), 104);
  EXPECT_NE(msg.find("pseudo-pure"), std::string::npos) << msg;
  // Mixing-parameter files: missing (none beside the library either is not
  // tested here), cut short, malformed.
  const auto dir = std::filesystem::temp_directory_path() / "lnw_refprop_mixing";
  std::filesystem::create_directories(dir);
  const std::string two = bin("r32.fld") + "|" + bin("r125.fld");
  std::ofstream(dir / "short.bnc") << "pair R-32 R-125 linear 28.95 -0.006008 1.0 -\n";
  EXPECT_EQ(setupList(two, 2, &msg, (dir / "short.bnc").string()), 112);
  EXPECT_NE(msg.find("end"), std::string::npos) << msg;
  std::ofstream(dir / "bad.bnc") << "pair R-32 R-125 linear 28.95 x 1.0 -\nend\n";
  EXPECT_EQ(setupList(two, 2, &msg, (dir / "bad.bnc").string()), 112);
  std::ofstream(dir / "nodep.bnc") << "pair R-32 R-125 linear 28.95 -0.006 1.0 KWX\nend\n";
  EXPECT_EQ(setupList(two, 2, &msg, (dir / "nodep.bnc").string()), 112);
  std::filesystem::remove_all(dir);
  // Compositions that are no compositions, and states without a solution.
  ASSERT_EQ(kR410A.setup(), 0);
  EXPECT_EQ(satT(300, 1, {}).ierr, 6);
  std::array<double, 20> negative{0.5, -0.5};
  EXPECT_EQ(satT(300, 1, negative).ierr, 6);
  std::array<double, 20> nan{0.5, std::nan("")};
  EXPECT_EQ(satT(300, 1, nan).ierr, 6);
  EXPECT_EQ(satT(360, 1, kR410A.moles()).ierr, 121); // above the critical point
  EXPECT_EQ(satT(std::nan(""), 1, kR410A.moles()).ierr, 6);
  double wm = 0;
  auto x = kR410A.moles();
  WMOLdll(x.data(), &wm);
  EXPECT_NEAR(wm, 72.5854, 1e-3);
  std::array<double, 20> none{};
  WMOLdll(none.data(), &wm);
  EXPECT_EQ(wm, 0.0);
  // No transport model for mixtures.
  double T = 300, D = 10, eta = 1, tcx = 1;
  std::int32_t ierr = 0, l = 255;
  char herr[255];
  TRNPRPdll(&T, &D, x.data(), &eta, &tcx, &ierr, herr, &l);
  EXPECT_EQ(ierr, 531);
  EXPECT_NE(std::string(herr, 255).find("corresponding-states"), std::string::npos);
  EXPECT_EQ(eta, 0.0);
  EXPECT_EQ(tcx, 0.0);
  // The surface tension is the mole-fraction average of the components'.
  double sigma = 0, s32 = 0, s125 = 0;
  T = 280;
  SURFTdll(&T, &D, x.data(), &sigma, &ierr, herr, &l);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(setupPure("r32"), 0);
  SURFTdll(&T, &D, x.data(), &s32, &ierr, herr, &l);
  ASSERT_EQ(setupPure("r125"), 0);
  SURFTdll(&T, &D, x.data(), &s125, &ierr, herr, &l);
  EXPECT_NEAR(sigma, x[0] * s32 + x[1] * s125, 1e-12);
}

} // namespace

// The flashes of a density with h or s whose givens no state above the lower
// temperature limit takes (R-407C at 155 to 170 K, below its components'
// highest triple point) are refused with 1, the split of the givens solved
// within the flash's range of temperatures as its own search is. (Once the
// split was solved wherever it settled, and these answered at those
// temperatures.)
TEST(Mixture, DensityFlashesBelowTheLowerLimitAreRefused) {
  ASSERT_EQ(kR407C.setup(), 0);
  const std::array<double, 20> z = {0.381107, 0.179565, 0.439328};
  const struct Case {
    Givens g;
    double D, value;
  } cases[] = {{Givens::DH, 0.00168718493, -1292.4995},
               {Givens::DH, 2.91115495, -8630.76732},
               {Givens::DH, 13.653859, -6784.08561},
               {Givens::DS, 0.000902166406, 65.3703337}};
  for (const Case& c : cases) {
    const Answer r = flashOf(c.g, c.D, c.value, z);
    EXPECT_EQ(r.ierr, 1) << c.D << " " << c.value << ": " << r.T << " K";
  }
}

// R-507A's mixture a millikelvin or so below the end of its curves, inside
// its narrow glide (states of TPFLSH at 0.2 and 0.8 of the way from the
// bubble to the dew pressure): the density flash with h answers them at its
// first attempt, its bubble and dew points of the temperatures it tries
// found from the traced curve whatever Jacobian the points before them left.
TEST(Mixture, DensityFlashesNearTheEndOfANarrowGlideAnswerAtOnce) {
  using namespace lnw::refprop;
  std::vector<std::shared_ptr<const Fluid>> c;
  for (const char* f : {"r125", "r143a"})
    c.push_back(std::make_shared<Fluid>(Fluid::load(bin(std::string(f) + ".fld"))));
  const Composition z{0.41184, 0.58816};
  const struct Case {
    double D, h;
  } cases[] = {{4.9921655911676712, 19043.131664504854}, // 1.0 mK below, 0.2
               {4.9959733409014389, 19038.777272416057}, // 1.3 mK below, 0.2
               {4.9983251357527196, 19036.084891960465}, // 1.5 mK below, 0.2
               {4.90798350270979, 19138.039226560937}};  // 1.5 mK below, 0.8
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.D) + " mol/L " + std::to_string(k.h) + " J/mol");
    const Mixture m(c, MixingFile::load(bin("hmx.bnc")), "ASH");
    const PhaseFlash r = m.flash(FlashInputs::DH, k.D, k.h, z);
    EXPECT_TRUE(meetsGivens(FlashInputs::DH, k.D, k.h, r.f));
    EXPECT_GT(r.f.q, 0.0);
    EXPECT_LT(r.f.q, 1.0);
    EXPECT_EQ(m.freshRetries(), 0u);
  }
}
