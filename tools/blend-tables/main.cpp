// blend-tables: writes the five table files of a blend.
//
//   blend-tables <folder> <stem> poly
//       a fixture whose columns are low-order polynomials (exact under the
//       library's bicubic patches);
//   blend-tables <folder> <stem> pure <refrigerant> <tlow> <thigh> <tmax> <step>
//       a pure refrigerant of the library, tabulated as a blend without glide;
//   blend-tables <folder> <stem> mixture <fluid folder> <comp1:mass,...> <pseudo-pure file>
//       a blend from our REFPROP-compatible library's mixture model of the
//       components' fluid files in <fluid folder> (with its hmx.bnc), mass
//       fractions in any unit; the pseudo-pure fluid file of the same blend
//       gives the viscosity, thermal conductivity, surface tension and the
//       critical point, which the mixture model does not.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BlendTableWriter.h"
#include "PureSource.h"
#include "refprop/refprop.h"

namespace {

using lnw::fluvap::tables::Axis;
using lnw::fluvap::tables::SatNode;
using lnw::fluvap::tables::ShNode;

constexpr double kPsiaPerKpa = 1.0 / 6.894757293168;
constexpr double kLbFt3PerKgM3 = 1.0 / 16.01846337;
constexpr double kBtuLbPerKjKg = 1.0 / 2.326;
constexpr double kBtuLbRPerKjKgK = 1.0 / 4.1868;
constexpr double kLbmFtHrPerPaS = 2419.088311;
constexpr double kBtuHrFtFPerWmK = 1.0 / 1.730734666;
constexpr double kFtPerM = 1.0 / 0.3048;
constexpr double kLbfFtPerNm = 0.0685217659;

double kelvin(double f) { return (f + 459.67) / 1.8; }
double fahrenheit(double k) { return k * 1.8 - 459.67; }

using Comp = std::array<double, lnw::refprop::kMaxComponents>;

// A routine's error arguments.
struct Err {
  std::int32_t ierr = 0, lerr = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  void check(const std::string& what) const {
    if (ierr == 0) return;
    std::string msg(herr, static_cast<std::size_t>(lerr));
    while (!msg.empty() && msg.back() == ' ')
      msg.pop_back();
    throw std::runtime_error(what + ": " + std::to_string(ierr) + " " + msg);
  }
};

void fill(char* buf, std::size_t n, const std::string& s) {
  std::memset(buf, ' ', n);
  std::memcpy(buf, s.data(), std::min(n, s.size()));
}

// Sets up the calling thread's fluid: nc fluid files separated by "|".
void setUp(std::int32_t nc, const std::string& files, const std::string& mixing,
           const std::string& ref) {
  char hfld[lnw::refprop::kFluidFieldLength];
  char hfmix[lnw::refprop::kMixFieldLength];
  char hrf[lnw::refprop::kRefFieldLength];
  Err e;
  fill(hfld, sizeof hfld, files);
  fill(hfmix, sizeof hfmix, mixing);
  fill(hrf, sizeof hrf, ref);
  std::int32_t l1 = sizeof hfld, l2 = sizeof hfmix, l3 = sizeof hrf;
  SETUPdll(&nc, hfld, hfmix, hrf, &e.ierr, e.herr, &l1, &l2, &l3, &e.lerr);
  if (e.ierr > 0) e.check("cannot set up " + files);
}

double molarMass(Comp x) {
  double wm = 0;
  WMOLdll(x.data(), &wm);
  return wm;
}

struct Saturation {
  double p = 0, Dl = 0, Dv = 0;
  Comp xl{}, xv{};
};

Saturation saturation(double tk, Comp x, std::int32_t kph) {
  Saturation s;
  Err e;
  SATTdll(&tk, x.data(), &kph, &s.p, &s.Dl, &s.Dv, s.xl.data(), s.xv.data(), &e.ierr, e.herr,
          &e.lerr);
  e.check("saturation at " + std::to_string(fahrenheit(tk)) + " F");
  return s;
}

// Density of the phase kph of x at (T, p).
double density(double tk, double pkpa, Comp x, std::int32_t kph) {
  double d = 0;
  std::int32_t kguess = 0;
  Err e;
  TPRHOdll(&tk, &pkpa, x.data(), &kph, &kguess, &d, &e.ierr, e.herr, &e.lerr);
  e.check("density at " + std::to_string(fahrenheit(tk)) + " F");
  return d;
}

double pressure(double tk, double d, Comp x) {
  double p = 0;
  PRESSdll(&tk, &d, x.data(), &p);
  return p;
}

// What the mixture model lacks, from the pseudo-pure fluid of the same blend:
// the viscosity and thermal conductivity of its liquid on the bubble line and
// of its vapour on the dew line at each saturated temperature, and of its
// superheated vapour at each node of the superheat grid (at its own dew
// pressure); the surface tension of its liquid; its critical point.
class PseudoPureTransport {
public:
  struct Values {
    double visc = 0, cond = 0, sigma = 0;
  };
  PseudoPureTransport(const std::string& fluid, const Axis& satT, const Axis& shTs, const Axis& shT)
      : satT_(satT), shTs_(shTs), shT_(shT) {
    setUp(1, fluid, "HMX.BNC", "ASH");
    for (int i = 0; i < satT.nodes(); ++i) {
      double tk = kelvin(satT.node(i));
      const Saturation l = saturation(tk, x_, 1), v = saturation(tk, x_, 2);
      Values lv = at(tk, l.Dl), vv = at(tk, v.Dv);
      Err e;
      double sigma = 0, dl = l.Dl;
      SURFTdll(&tk, &dl, x_.data(), &sigma, &e.ierr, e.herr, &e.lerr);
      lv.sigma = e.ierr == 0 ? sigma : 0.0;
      liquid_.push_back(lv);
      vapour_.push_back(vv);
    }
    for (int i = 0; i < shTs.nodes(); ++i) {
      const double tsk = kelvin(shTs.node(i));
      const Saturation d = saturation(tsk, x_, 2);
      std::vector<Values> row;
      for (int j = 0; j < shT.nodes(); ++j) {
        const double tk = kelvin(shT.node(j));
        row.push_back(tk <= tsk ? at(tsk, d.Dv) : at(tk, density(tk, d.p, x_, 2)));
      }
      superheat_.push_back(row);
    }
    // The critical point of the fluid file ("critical Tc pc Dc").
    std::ifstream in(fluid);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("critical ", 0) == 0) {
        std::istringstream f(line.substr(9));
        f >> tc_ >> pc_;
      }
    if (!(tc_ > 0 && pc_ > 0)) throw std::runtime_error("no critical point in " + fluid);
  }
  const Values& liquid(double t) const { return liquid_.at(index(satT_, t)); }
  const Values& vapour(double t) const { return vapour_.at(index(satT_, t)); }
  const Values& superheat(double ts, double t) const {
    return superheat_.at(index(shTs_, ts)).at(index(shT_, t));
  }
  double tcritK() const { return tc_; }
  double pcritKpa() const { return pc_; }

private:
  static std::size_t index(const Axis& a, double v) {
    return static_cast<std::size_t>(std::lround((v - a.first) / a.step));
  }
  Values at(double tk, double d) {
    Values v;
    Err e;
    TRNPRPdll(&tk, &d, x_.data(), &v.visc, &v.cond, &e.ierr, e.herr, &e.lerr);
    e.check("transport at " + std::to_string(fahrenheit(tk)) + " F");
    return v;
  }
  Axis satT_, shTs_, shT_;
  Comp x_{};
  std::vector<Values> liquid_, vapour_;
  std::vector<std::vector<Values>> superheat_;
  double tc_ = 0, pc_ = 0;
};

// A blend from our REFPROP-compatible library's multi-fluid mixture model: the
// bubble and dew lines from its saturation routines, the two phases inside
// the dome from its flash at the temperature and pressure whose split has the
// mass quality of the node, the superheated vapour of the blend's composition
// at its dew pressure. Enthalpy and entropy of every phase, whatever its
// composition, on one basis: the equation's own, shifted so that the blend's
// bubble-point liquid at -40 C has h = s = 0.
class MixtureSource : public lnw::fluvap::tables::BlendSource {
public:
  MixtureSource(const std::string& folder, const std::string& comps, const std::string& pseudo)
      : transport_(pseudo, satT(), shTs(), shT()) {
    std::stringstream ss(comps);
    std::string item, files;
    while (std::getline(ss, item, ',')) {
      const auto colon = item.find(':');
      names_.push_back(item.substr(0, colon));
      mass_.push_back(colon == std::string::npos ? 0.0 : std::atof(item.c_str() + colon + 1));
      std::string file = names_.back();
      for (char& c : file)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      files += folder + "/" + file + ".fld|";
    }
    const auto n = static_cast<std::int32_t>(names_.size());
    if (n < 2 || n > 5) throw std::runtime_error("a blend of 2 to 5 components");
    setUp(n, files, folder + "/hmx.bnc", "DEF");
    double sum = 0, moles = 0;
    for (double m : mass_) {
      if (!(m >= 0 && std::isfinite(m))) throw std::runtime_error("a mass fraction is not usable");
      sum += m;
    }
    if (!(sum > 0)) throw std::runtime_error("the mass fractions sum to 0");
    for (std::size_t i = 0; i < names_.size(); ++i) {
      mass_[i] /= sum;
      Comp unit{};
      unit[i] = 1.0;
      molar_.push_back(molarMass(unit));
      moles += z_[i] = mass_[i] / molar_[i];
    }
    for (std::size_t i = 0; i < names_.size(); ++i)
      z_[i] /= moles;
    // The reference: the bubble-point liquid at -40 C.
    double tk = 233.15;
    double dl = saturation(tk, z_, 1).Dl;
    ENTHALdll(&tk, &dl, z_.data(), &h0_);
    ENTROdll(&tk, &dl, z_.data(), &s0_);
  }
  std::string title() const override {
    std::string names("Mixture "), mass(" (");
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) {
        names.append("/");
        mass.append("/");
      }
      names.append(names_[i]);
      mass.append(std::to_string(std::lround(100 * mass_[i])));
    }
    return names.append(mass).append(" % by mass)");
  }
  Axis satT() const override { return {-95.0, 180.0, 5.0}; }
  Axis satX() const override { return {0.0, 1.0, 0.05}; }
  Axis shTs() const override { return {-95.0, 180.0, 5.0}; }
  Axis shT() const override { return {-95.0, 400.0, 5.0}; }
  double tcrit() const override { return fahrenheit(transport_.tcritK()); }
  double pcrit() const override { return transport_.pcritKpa() * kPsiaPerKpa; }
  std::vector<std::string> components() const override { return names_; }
  std::vector<double> composition() const override { return mass_; }

  SatNode sat(double t, double x) override {
    const Ends& e = ends(t);
    const double tk = kelvin(t);
    Phase l, v;
    Comp xl{}, xv{};
    double p = 0;
    if (x <= 0.0) {
      l = e.bubbleLiquid;
      v = e.bubbleVapour;
      xl = z_;
      xv = e.bubble.xv;
      p = e.bubble.p;
    } else if (x >= 1.0) {
      l = e.dewLiquid;
      v = e.dewVapour;
      xl = e.dew.xl;
      xv = z_;
      p = e.dew.p;
    } else {
      const Split s = split(tk, x, e);
      p = s.p;
      xl = s.xl;
      xv = s.xv;
      l = phase(tk, s.Dl, xl, p);
      v = phase(tk, s.Dv, xv, p);
    }
    const double h = (1.0 - x) * l.h + x * v.h;
    const auto& tl = transport_.liquid(t);
    const auto& tv = transport_.vapour(t);
    SatNode n;
    // Inside the dome: the subcooling is the enthalpy below the bubble-point
    // liquid over that liquid's specific heat (the superheat grid's
    // subcooling meets it at the dew point); the superheat is the enthalpy
    // below the node's own vapour over that vapour's specific heat,
    // -(1 - x) (hV - hL) / cpV, 0 at the dew point. At x = 0 that vapour is
    // the bubble point's incipient vapour, whose HV and CPV measure a
    // subcooled liquid's superheat (H - hV) / cpV, so the two meet at the
    // bubble line.
    n.thermo = {p * kPsiaPerKpa,
                l.rho,
                1.0 / v.rho,
                l.h,
                v.h,
                l.s,
                v.s,
                (e.bubbleLiquid.h - h) / e.bubbleLiquid.cp,
                (h - v.h) / v.cp};
    n.transport = {l.cp,
                   tl.visc * 1e-6 * kLbmFtHrPerPaS,
                   tl.cond * kBtuHrFtFPerWmK,
                   v.cp,
                   tv.visc * 1e-6 * kLbmFtHrPerPaS,
                   tv.cond * kBtuHrFtFPerWmK,
                   v.cp / v.cv,
                   v.ks,
                   v.w,
                   tl.sigma * kLbfFtPerNm};
    const std::vector<double> ml = massFractions(xl), mv = massFractions(xv);
    n.liquid.assign(ml.begin(), ml.end() - 1);
    n.vapour.assign(mv.begin(), mv.end() - 1);
    return n;
  }

  ShNode sh(double ts, double t) override {
    const Ends& e = ends(ts);
    const Phase& l = e.bubbleLiquid;
    const Phase& d = e.dewVapour;
    Phase v = d;
    if (t > ts) {
      const double tk = kelvin(t);
      v = phase(tk, vapourDensity(tk, e.dew.p), z_, e.dew.p);
    }
    const auto& tr = transport_.superheat(ts, t);
    ShNode n;
    n.thermo = {(v.h - l.h) / (d.h - l.h), 1.0 / v.rho, v.h, v.s, (l.h - v.h) / l.cp, 0.0};
    n.transport = {
        v.cp, tr.visc * 1e-6 * kLbmFtHrPerPaS, tr.cond * kBtuHrFtFPerWmK, v.cp / v.cv, v.ks, v.w};
    return n;
  }

private:
  struct Phase {
    double p = 0, rho = 0, h = 0, s = 0, cp = 0, cv = 0, w = 0, ks = 0;
  };
  // The bubble and dew points of a temperature, each with both its phases.
  struct Ends {
    Saturation bubble, dew;
    Phase bubbleLiquid, bubbleVapour, dewLiquid, dewVapour;
  };
  struct Split {
    double p = 0, Dl = 0, Dv = 0;
    Comp xl{}, xv{};
  };

  const Ends& ends(double t) {
    const long key = std::lround(t * 100);
    if (auto it = ends_.find(key); it != ends_.end()) return it->second;
    const double tk = kelvin(t);
    Ends e;
    e.bubble = saturation(tk, z_, 1);
    e.dew = saturation(tk, z_, 2);
    e.bubbleLiquid = phase(tk, e.bubble.Dl, z_, e.bubble.p);
    e.bubbleVapour = phase(tk, e.bubble.Dv, e.bubble.xv, e.bubble.p);
    e.dewLiquid = phase(tk, e.dew.Dl, e.dew.xl, e.dew.p);
    e.dewVapour = phase(tk, e.dew.Dv, z_, e.dew.p);
    return ends_.emplace(key, e).first->second;
  }

  // The split of the blend at (T, p): its liquid's mass fraction of vapour.
  Split flash(double tk, double pkpa, double& quality) {
    Split s;
    s.p = pkpa;
    double d = 0, q = 0, en = 0, h = 0, sm = 0, cv = 0, cp = 0, w = 0;
    Err e;
    TPFLSHdll(&tk, &pkpa, z_.data(), &d, &s.Dl, &s.Dv, s.xl.data(), s.xv.data(), &q, &en, &h, &sm,
              &cv, &cp, &w, &e.ierr, e.herr, &e.lerr);
    e.check("flash at " + std::to_string(fahrenheit(tk)) + " F, " + std::to_string(pkpa) + " kPa");
    if (!(q > 0 && q < 1))
      throw std::runtime_error("no two-phase state at " + std::to_string(pkpa));
    const double ml = molarMass(s.xl), mv = molarMass(s.xv);
    quality = q * mv / (q * mv + (1.0 - q) * ml);
    return s;
  }

  // The pressure between the dew and the bubble pressure whose split has the
  // mass quality x (which falls as the pressure rises), by the Illinois
  // variant of false position on ln p.
  Split split(double tk, double x, const Ends& e) {
    double a = std::log(e.dew.p), b = std::log(e.bubble.p);
    double fa = 1.0 - x, fb = -x;
    int side = 0;
    Split s;
    for (int it = 0; it < 100; ++it) {
      double m = b - fb * (b - a) / (fb - fa);
      if (!(m > a && m < b)) m = 0.5 * (a + b);
      double q = 0;
      s = flash(tk, std::exp(m), q);
      const double f = q - x;
      if (std::fabs(f) < 1e-9 || b - a < 1e-12) return s;
      if (f > 0) {
        a = m;
        fa = f;
        if (side == 1) fb *= 0.5;
        side = 1;
      } else {
        b = m;
        fb = f;
        if (side == -1) fa *= 0.5;
        side = -1;
      }
    }
    throw std::runtime_error("no split of quality " + std::to_string(x) + " at " +
                             std::to_string(fahrenheit(tk)) + " F");
  }

  // The vapour of the blend at (T, p). Above the upper temperature limit of
  // a component's equation (R-32: 435 K), where the library's routines refuse
  // the state, the same equation extrapolated: Newton's method on its
  // pressure from the ideal gas.
  double vapourDensity(double tk, double pkpa) {
    try {
      return density(tk, pkpa, z_, 2);
    } catch (const std::runtime_error&) {
    }
    double d = pkpa / (8.314462618 * tk);
    for (int it = 0; it < 100; ++it) {
      const double h = 1e-6 * d;
      const double f = pressure(tk, d, z_) - pkpa;
      const double slope = (pressure(tk, d + h, z_) - pressure(tk, d - h, z_)) / (2 * h);
      if (!(slope > 0)) break;
      const double next = d - f / slope;
      if (std::fabs(next - d) <= 1e-13 * d) return next;
      d = std::clamp(next, 0.5 * d, 2.0 * d);
    }
    throw std::runtime_error("no vapour density at " + std::to_string(fahrenheit(tk)) + " F");
  }

  // The properties of a phase of composition x at (T, D), in English units;
  // the speed of sound from the equation: w^2 = (cp / cv) (dp/drho)_T.
  Phase phase(double tk, double d, Comp x, double pkpa) {
    const double wm = molarMass(x);
    double h = 0, s = 0, cv = 0, cp = 0;
    ENTHALdll(&tk, &d, x.data(), &h);
    ENTROdll(&tk, &d, x.data(), &s);
    CVCPdll(&tk, &d, x.data(), &cv, &cp);
    const double dd = 1e-6 * d;
    const double dpdd = (pressure(tk, d + dd, x) - pressure(tk, d - dd, x)) / (2 * dd); // J/mol
    if (!(cv > 0 && cp > 0 && dpdd > 0))
      throw std::runtime_error("no phase state at " + std::to_string(fahrenheit(tk)) + " F");
    const double w = std::sqrt(cp / cv * dpdd * 1000.0 / wm);
    Phase ph;
    ph.p = pkpa * kPsiaPerKpa;
    ph.rho = d * wm * kLbFt3PerKgM3;
    ph.h = (h - h0_) / wm * kBtuLbPerKjKg;
    ph.s = (s - s0_) / wm * kBtuLbRPerKjKgK;
    ph.cp = cp / wm * kBtuLbRPerKjKgK;
    ph.cv = cv / wm * kBtuLbRPerKjKgK;
    ph.w = w * kFtPerM;
    // Isentropic exponent: w^2 rho / p.
    ph.ks = w * w * (d * wm) / (pkpa * 1000.0);
    return ph;
  }

  std::vector<double> massFractions(const Comp& x) const {
    std::vector<double> m;
    double sum = 0;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      m.push_back(x[i] * molar_[i]);
      sum += m.back();
    }
    for (double& v : m)
      v /= sum;
    return m;
  }

  PseudoPureTransport transport_;
  std::vector<std::string> names_;
  std::vector<double> mass_, molar_;
  Comp z_{};
  double h0_ = 0, s0_ = 0;
  std::map<long, Ends> ends_;
};

int usage() {
  std::fprintf(stderr,
               "usage: blend-tables <folder> <stem> poly\n"
               "       blend-tables <folder> <stem> pure <refrigerant> <tlow> <thigh> <tmax> "
               "<step>\n"
               "       blend-tables <folder> <stem> mixture <fluid folder> <name:mass,...> "
               "<pseudo-pure fluid file>\n");
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string folder = argv[1], stem = argv[2], kind = argv[3];
  try {
    if (kind == "poly" && argc == 4) {
      lnw::fluvap::tables::PolySource src({-200.0, 300.0, 5.0}, {0.0, 1.0, 0.05},
                                          {-100.0, 200.0, 5.0}, {-100.0, 400.0, 5.0});
      return lnw::fluvap::tables::writeBlendTables(src, folder, stem) ? 0 : 1;
    }
    if (kind == "pure" && argc == 9) {
      lnw::fluvap::tables::PureSource src(argv[4], std::atof(argv[5]), std::atof(argv[6]),
                                          std::atof(argv[7]), std::atof(argv[8]));
      return lnw::fluvap::tables::writeBlendTables(src, folder, stem) ? 0 : 1;
    }
    if (kind == "mixture" && argc == 7) {
      MixtureSource src(argv[4], argv[5], argv[6]);
      return lnw::fluvap::tables::writeBlendTables(src, folder, stem) ? 0 : 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "blend-tables: %s\n", e.what());
    return 1;
  }
  return usage();
}
