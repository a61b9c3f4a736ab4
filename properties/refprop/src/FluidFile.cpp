// Reader of the fluid files (data/fluids/*.fld).
//
// A fluid file is text, one record a line: a keyword followed by its values,
// separated by blanks; '#' starts a comment that runs to the end of the line.
// Units are those of the library: K, kPa, mol/L, g/mol, J/(mol K).
//
//   fluid <text>            display name              name <text>       description
//   equation <text>         publication of the equation of state
//   molar_mass M            gas_constant R
//   reducing Tr Dr          critical Tc pc Dc         triple Ttp        limits Tmax pmax
//   pseudo_pure 0|1         1: bubble and dew pressures come from the pl/pv ancillaries
//   a0 lead a1 a2           ln(delta) + a1 + a2 tau          (ideal part; tau = Tr/T,
//   a0 offset a1 a2         a1 + a2 tau                        delta = D/Dr)
//   a0 logtau a             a ln(tau)
//   a0 power n t            n tau^t
//   a0 pe n theta           n ln(1 - exp(-theta tau))
//   a0 cp0 c t Tref T0      ideal-gas heat capacity cp0/R = c T^t integrated from T0
//   ar power n t d l        n delta^d tau^t exp(-delta^l), no exponential when l = 0
//   ar expdt n t d l m      n delta^d tau^t exp(-delta^l - tau^m)
//   ar gauss n t d eta eps beta gamma     n delta^d tau^t exp(-eta(delta-eps)^2 -
//   beta(tau-gamma)^2) ar gaob n t d eta eps beta gamma b    n delta^d tau^t exp(eta(delta-eps)^2 +
//   1/(beta(tau-gamma)^2 + b)) ar nonanalytic n a b beta A B C D     n Delta^b delta psi anc
//   ps|pl|pv Tr pr k n1 t1 ...        p = pr exp(f sum n theta^t), theta = 1 - T/Tr,
//                                         f = Tr/T when k = 1, else 1
//   anc dl Tr Dr n1 t1 ...                D = Dr (1 + sum n theta^t)
//   anc dv Tr Dr k n1 t1 ...              D = Dr exp(f sum n theta^t)
//   satcrit Tc Dc                         critical point of the equation itself
//   end                                   the last record: a file without it is incomplete
//   sat p|dl|dv Tmin Tmax c0 c1 ...       saturation pressure and densities of the equation as
//                                         Chebyshev series in T, piece by piece
//
// Transport and surface tension (all optional; one term a record; viscosity in
// uPa s, thermal conductivity in W/(m K), surface tension in N/m):
//   visc ce C epsk sigma      dilute gas C sqrt(M T) / (sigma^2 S), sigma in nm,
//   visc cterm a t              ln S = sum a (ln T*)^t, T* = T/epsk
//   visc ce0 epsk sigma       dilute gas by Chapman-Enskog with the collision
//                             integral of Neufeld et al.
//   visc powt a t             dilute gas sum a T^t
//   visc initial b t          initial-density term eta0 NA sigma^3 D sum b T*^t
//   visc higher Tr Dr         higher-density terms, tau = Tr/T, delta = D/Dr:
//   visc hterm a t d g l        sum a delta^d tau^t exp(g delta^l)
//   visc hfree f t d            + F (1/(delta0 - delta) - 1/delta0), F = sum f delta^d tau^t,
//   visc hnum c t               delta0 = sum(hnum c tau^t) / sum(hden c tau^t)
//   visc hden c t
//   visc dilutefit C a0 .. a6 dilute gas C sqrt(T) / (a0 + a1 T^(1/6) +
//                             a2 exp(a3 T^(1/3)) + (a4 + a5 T^(1/3)) exp(-T^(1/3)) + a6 sqrt(T))
//   visc lj epsk sigma        Lennard-Jones parameters of the initial-density term
//   visc tlscale Tt Dt c1 c2 g  residual part scaled by the triple-point liquid:
//                             eta_t (c1 Tr dr^3 + (dr^2 + dr^g) / (Tr - c2)), Tr = T/Tt,
//                             dr = D/Dt, eta_t = (Dt M)^(2/3) sqrt(R Tt) / (M^(1/6) NA^(1/3))
//                             (SI units, M in kg/mol, Dt M in kg/m3)
//   visc ecs file Dr          extended corresponding states with the reference
//   visc psi c t                fluid file (beside this one); the reference density
//                               is scaled by psi = sum c (D/Dr)^t
//   visc rhosr C Xc x0        residual-entropy scaling (Bell 2016), which then gives
//   visc rsdilute Ce epsk sigma the viscosity alone: eta = eta0 (1 + C (eta*ref - 1)),
//   visc rsliq c t              eta0 = Ce sqrt(M T) / (sigma^2 Omega(T/epsk)) (Neufeld
//   visc rsvap c t              collision integral, sigma in nm), ln eta*ref =
//                               w sum(rsliq c x^t) + (1 - w) sum(rsvap c x^t),
//                               w = 1 / (1 + exp(-100 (x - x0))), x = D s_r / Xc with
//                               s_r the residual molar entropy (Xc in mol/L J/(mol K),
//                               D s_r at the critical point). The other dilute-gas
//                               records then serve the conductivity alone.
//   tcx dilute Tr             dilute gas sum a (T/Tr)^n / sum b (T/Tr)^m
//   tcx dnum a n              (denominator 1 without dden records)
//   tcx dden b m
//   tcx residual Tr Dr        residual sum B tau^t delta^d
//   tcx rterm B t d
//   tcx critical qD xi0 GAMMA gamma R0 nu Tref
//                             critical enhancement (simplified Olchowy-Sengers),
//                             qD in 1/m, xi0 in m, Tref 0 for 1.5 Tc
//   tcx isochore Tc rhoc Lambda nu gamma Delta xi0 azeta Gamma0 achi e0 e1 p0 p1 p2
//                x0 x1 damp rlow rpeak
//                             critical enhancement along the critical isochore with an
//                             empirical density dependence, SI units as published (K,
//                             kg/m3, m, 1/Pa, Pa s, Pa/K); t = |T - Tc|/Tc:
//                             dl_i = Lambda k T^2 (dp/dT)^2 Gamma0 t^-gamma (1 + achi t^Delta)
//                                    / (6 pi eta_B xi0 t^-nu (1 + azeta t^Delta)),
//                             eta_B = e0 + e1 t, dp/dT = p0 - p1 exp(-p2 t),
//                             X = x0 rhoc + x1 ln t, dl = dl_i exp(-damp t^2) X^2 /
//                             (X^2 + (max(rho, rlow rhoc) - rpeak rhoc)^2), times
//                             (rho / (rlow rhoc))^2 below rlow rhoc
//   tcx ecs file Dr           extended corresponding states: the reference density
//   tcx chi c t                 is scaled by chi = sum c (D/Dr)^t; Eucken factor of
//   tcx fint a t                the internal energy f_int = sum a T^t (per 1000)
//   surft Tc a1 n1 a2 n2 ...  surface tension sum a (1 - T/Tc)^n
#include "Fluid.h"

#include "common/Error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <tuple>

namespace lnw::refprop {

namespace {

// Largest magnitude of any value of a fluid file, and of an exponent: far
// beyond those of any published equation, small enough that no term
// overflows or takes long to evaluate.
constexpr double kMaxMagnitude = 1e12;
constexpr double kMaxExponent = 100.0;

[[noreturn]] void bad(int code, const std::string& path, int line, const std::string& what) {
  raise(code, "SETUPdll",
        "[SETUP error " + std::to_string(code) + "] " + what + " in fluid file " + path +
            (line > 0 ? " (line " + std::to_string(line) + ")" : std::string()));
}

std::vector<double> numbers(std::istringstream& in, const std::string& path, int line) {
  std::vector<double> v;
  std::string tok;
  while (in >> tok) {
    char* end = nullptr;
    const double x = std::strtod(tok.c_str(), &end);
    if (end == tok.c_str() || *end != '\0' || !std::isfinite(x))
      bad(kErrFileFormat, path, line, "bad number '" + tok + "'");
    if (std::fabs(x) > kMaxMagnitude)
      bad(kErrFileFormat, path, line, "value '" + tok + "' out of range");
    v.push_back(x);
  }
  return v;
}

// Checks that the values at the positions `at` (and, with `step`, every
// step-th one after the last of them) are usable exponents.
void exponents(const std::vector<double>& v, std::initializer_list<std::size_t> at,
               const std::string& path, int line, std::size_t step = 0) {
  auto check = [&](std::size_t i) {
    if (i < v.size() && std::fabs(v[i]) > kMaxExponent)
      bad(kErrFileFormat, path, line, "exponent " + std::to_string(v[i]) + " out of range");
  };
  std::size_t last = 0;
  for (std::size_t i : at) {
    check(i);
    last = i;
  }
  if (step > 0)
    for (std::size_t i = last + step; i < v.size(); i += step)
      check(i);
}

std::string restOfLine(std::istringstream& in) {
  std::string s;
  std::getline(in, s);
  const auto b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b);
}

int integral(double x) {
  return (x == std::floor(x) && x >= 0 && x < 64) ? static_cast<int>(x) : -1;
}

} // namespace

Fluid Fluid::load(const std::string& path) { return loadFile(path, 0); }

bool readRegularFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.clear();
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// One record of a fluid file being read: its keyword, the rest of its line
// and where it is (for the messages).
struct Fluid::FileRecord {
  const std::string& path;
  int line;
  const std::string& key;
  std::istringstream& in;
  bool lead = false; // an "a0 lead" record (the one the file needs)

  std::vector<double> numbers() { return lnw::refprop::numbers(in, path, line); }
  std::string word() {
    std::string w;
    in >> w;
    return w;
  }
  [[noreturn]] void bad(int code, const std::string& what) const {
    lnw::refprop::bad(code, path, line, what);
  }
  void need(const std::vector<double>& v, std::size_t n) const {
    if (v.size() != n)
      bad(kErrFileFormat,
          "'" + key + "' needs " + std::to_string(n) + " values, has " + std::to_string(v.size()));
  }
  void exponents(const std::vector<double>& v, std::initializer_list<std::size_t> at,
                 std::size_t step = 0) const {
    lnw::refprop::exponents(v, at, path, line, step);
  }
  // "ecs file Dr": the reference fluid file and the reducing density.
  void reference(std::string& file, double& Dr) {
    in >> file;
    auto w = numbers();
    need(w, 1);
    if (file.empty() || w[0] <= 0) bad(kErrFileFormat, "bad reference fluid");
    Dr = w[0];
  }
};

void Fluid::readIdealGasTerm(FileRecord& r) {
  const std::string kind = r.word();
  auto v = r.numbers();
  if (kind == "lead") {
    r.need(v, 2);
    a1_ += v[0];
    a2_ += v[1];
    r.lead = true;
  } else if (kind == "offset") {
    r.need(v, 2);
    a1_ += v[0];
    a2_ += v[1];
  } else if (kind == "logtau") {
    r.need(v, 1);
    logTau_ += v[0];
  } else if (kind == "power") {
    r.need(v, 2);
    r.exponents(v, {1});
    powN_.push_back(v[0]);
    powT_.push_back(v[1]);
  } else if (kind == "pe") {
    r.need(v, 2);
    peN_.push_back(v[0]);
    peTheta_.push_back(v[1]);
  } else if (kind == "cp0") {
    r.need(v, 4);
    r.exponents(v, {1});
    if (v[3] <= 0) r.bad(kErrFileFormat, "cp0 term needs T0 > 0");
    cp0_.push_back({v[0], v[1], v[3]});
  } else {
    r.bad(kErrUnknownModel, "unknown ideal-gas term '" + kind + "'");
  }
}

void Fluid::readResidualTerm(FileRecord& r) {
  const std::string kind = r.word();
  auto v = r.numbers();
  r.exponents(v, {1, 2, 3, 4}); // t, d, l, m of every residual term
  if (kind == "power") {
    r.need(v, 4);
    power_.push_back({v[0], v[1], v[2], v[3], integral(v[2]), integral(v[3])});
  } else if (kind == "expdt") {
    r.need(v, 5);
    expdt_.push_back({v[0], v[1], v[2], v[3], v[4], 0, 0, 0, -1, -1, 0, 0, 0, 0});
  } else if (kind == "gauss") {
    r.need(v, 7);
    gauss_.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
  } else if (kind == "gaob") {
    r.need(v, 8);
    gaob_.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  } else if (kind == "nonanalytic") {
    r.need(v, 8);
    nonan_.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  } else {
    r.bad(kErrUnknownModel, "unknown residual term '" + kind + "'");
  }
}

void Fluid::readAncillary(FileRecord& r) {
  const std::string kind = r.word();
  auto v = r.numbers();
  if (kind == "ps" || kind == "pl" || kind == "pv") {
    if (v.size() < 5 || (v.size() - 3) % 2 != 0) r.bad(kErrFileFormat, "bad pressure ancillary");
    r.exponents(v, {4}, 2);
    PressureAnc a;
    a.Tr = v[0];
    a.pr = v[1];
    a.overT = v[2] != 0;
    for (std::size_t i = 3; i < v.size(); i += 2) {
      a.n.push_back(v[i]);
      a.t.push_back(v[i + 1]);
    }
    (kind == "ps" ? ps_ : kind == "pl" ? pl_ : pv_) = a;
  } else if (kind == "dl") {
    if (v.size() < 4 || (v.size() - 2) % 2 != 0)
      r.bad(kErrFileFormat, "bad liquid density ancillary");
    r.exponents(v, {3}, 2);
    dl_.Tr = v[0];
    dl_.Dr = v[1];
    dl_.exponential = false;
    for (std::size_t i = 2; i < v.size(); i += 2) {
      dl_.n.push_back(v[i]);
      dl_.t.push_back(v[i + 1]);
    }
  } else if (kind == "dv") {
    if (v.size() < 5 || (v.size() - 3) % 2 != 0)
      r.bad(kErrFileFormat, "bad vapour density ancillary");
    r.exponents(v, {4}, 2);
    dv_.Tr = v[0];
    dv_.Dr = v[1];
    dv_.overT = v[2] != 0;
    dv_.exponential = true;
    for (std::size_t i = 3; i < v.size(); i += 2) {
      dv_.n.push_back(v[i]);
      dv_.t.push_back(v[i + 1]);
    }
  } else {
    r.bad(kErrUnknownModel, "unknown ancillary '" + kind + "'");
  }
}

void Fluid::readSaturationCurve(FileRecord& r) {
  const std::string kind = r.word();
  auto v = r.numbers();
  if (v.size() < 3 || !(v[1] > v[0])) r.bad(kErrFileFormat, "bad saturation curve");
  ChebPiece piece{v[0], v[1], std::vector<double>(v.begin() + 2, v.end())};
  if (kind == "p")
    chebP_.push_back(std::move(piece));
  else if (kind == "dl")
    chebDl_.push_back(std::move(piece));
  else if (kind == "dv")
    chebDv_.push_back(std::move(piece));
  else
    r.bad(kErrUnknownModel, "unknown saturation curve '" + kind + "'");
}

void Fluid::readViscosityTerm(FileRecord& r) {
  const std::string kind = r.word();
  ViscosityModel& m = visc_;
  if (kind == "ecs") {
    r.reference(m.ecsFile, m.ecsDr);
    return;
  }
  auto v = r.numbers();
  if (kind == "ce" || kind == "ce0") {
    r.need(v, kind == "ce" ? 3 : 2);
    m.dilute = kind == "ce" ? ViscosityModel::kCollision : ViscosityModel::kChapmanEnskog;
    m.C = kind == "ce" ? v[0] : 0.0;
    m.epsk = v[v.size() - 2];
    m.sigma = v[v.size() - 1];
    if (m.epsk <= 0 || m.sigma <= 0) r.bad(kErrFileFormat, "bad collision data");
  } else if (kind == "cterm" || kind == "powt" || kind == "initial" || kind == "hnum" ||
             kind == "hden" || kind == "psi") {
    r.need(v, 2);
    auto [c, t] = kind == "cterm"     ? std::tie(m.ca, m.ct)
                  : kind == "powt"    ? std::tie(m.pa, m.pt)
                  : kind == "initial" ? std::tie(m.ib, m.it)
                  : kind == "hnum"    ? std::tie(m.hnc, m.hnt)
                  : kind == "hden"    ? std::tie(m.hdc, m.hdt)
                                      : std::tie(m.psic, m.psit);
    r.exponents(v, {1});
    c.push_back(v[0]);
    t.push_back(v[1]);
    if (kind == "powt") m.dilute = ViscosityModel::kPowersOfT;
  } else if (kind == "rhosr" || kind == "rsdilute") {
    r.need(v, 3);
    if (kind == "rhosr") {
      if (v[1] == 0.0 || !(v[0] >= 0.0)) r.bad(kErrFileFormat, "bad residual-entropy scaling data");
      m.rhosr = true;
      m.rsC = v[0];
      m.rsCrit = v[1];
      m.rsCross = v[2];
    } else {
      if (v[0] <= 0 || v[1] <= 0 || v[2] <= 0) r.bad(kErrFileFormat, "bad collision data");
      m.rsCe = v[0];
      m.rsEpsk = v[1];
      m.rsSigma = v[2];
    }
  } else if (kind == "rsliq" || kind == "rsvap") {
    r.need(v, 2);
    auto& c = kind == "rsliq" ? m.rlc : m.rvc;
    auto& t = kind == "rsliq" ? m.rlt : m.rvt;
    r.exponents(v, {1});
    c.push_back(v[0]);
    t.push_back(v[1]);
  } else if (kind == "dilutefit") {
    r.need(v, 8);
    if (v[0] <= 0) r.bad(kErrFileFormat, "bad dilute-gas viscosity");
    m.dilute = ViscosityModel::kFitted;
    m.fit = v;
  } else if (kind == "lj") {
    r.need(v, 2);
    if (v[0] <= 0 || v[1] <= 0) r.bad(kErrFileFormat, "bad collision data");
    m.epsk = v[0];
    m.sigma = v[1];
  } else if (kind == "tlscale") {
    r.need(v, 5);
    if (v[0] <= 0 || v[1] <= 0 || v[3] >= 1.0) r.bad(kErrFileFormat, "bad triple-point scaling");
    r.exponents(v, {4});
    m.tripleScaled = true;
    m.Tt = v[0];
    m.Dt = v[1];
    m.c1 = v[2];
    m.c2 = v[3];
    m.g = v[4];
  } else if (kind == "higher") {
    r.need(v, 2);
    if (v[0] <= 0 || v[1] <= 0) r.bad(kErrFileFormat, "bad reducing values");
    m.higher = true;
    m.Tr = v[0];
    m.Dr = v[1];
  } else if (kind == "hterm") {
    r.need(v, 5);
    r.exponents(v, {1, 2, 4});
    m.hterm.push_back({v[0], v[1], v[2], v[3], v[4]});
  } else if (kind == "hfree") {
    r.need(v, 3);
    r.exponents(v, {1, 2});
    m.hfree.push_back({v[0], v[1], v[2], 0.0, 0.0});
  } else {
    r.bad(kErrUnknownModel, "unknown viscosity term '" + kind + "'");
  }
}

void Fluid::readConductivityTerm(FileRecord& r) {
  const std::string kind = r.word();
  ConductivityModel& m = tcx_;
  if (kind == "ecs") {
    r.reference(m.ecsFile, m.ecsDr);
    return;
  }
  auto v = r.numbers();
  if (kind == "dilute") {
    r.need(v, 1);
    if (v[0] <= 0) r.bad(kErrFileFormat, "bad reducing temperature");
    m.dilute = true;
    m.dTr = v[0];
  } else if (kind == "dnum" || kind == "dden" || kind == "chi" || kind == "fint") {
    r.need(v, 2);
    auto [c, t] = kind == "dnum"   ? std::tie(m.na, m.nn)
                  : kind == "dden" ? std::tie(m.db, m.dm)
                  : kind == "chi"  ? std::tie(m.chic, m.chit)
                                   : std::tie(m.fa, m.ft);
    r.exponents(v, {1});
    c.push_back(v[0]);
    t.push_back(v[1]);
  } else if (kind == "residual") {
    r.need(v, 2);
    if (v[0] <= 0 || v[1] <= 0) r.bad(kErrFileFormat, "bad reducing values");
    m.residual = true;
    m.rTr = v[0];
    m.rDr = v[1];
  } else if (kind == "rterm") {
    r.need(v, 3);
    r.exponents(v, {1, 2});
    m.rB.push_back(v[0]);
    m.rt.push_back(v[1]);
    m.rd.push_back(v[2]);
  } else if (kind == "isochore") {
    r.need(v, 20);
    if (v[0] <= 0 || v[1] <= 0 || v[6] <= 0 || v[8] <= 0 || v[10] <= 0 || v[18] <= 0)
      r.bad(kErrFileFormat, "bad critical enhancement");
    m.isochore = v;
  } else if (kind == "critical") {
    r.need(v, 7);
    if (v[0] <= 0 || v[1] <= 0 || v[2] <= 0 || v[3] <= 0 || v[5] <= 0 || v[6] < 0)
      r.bad(kErrFileFormat, "bad critical enhancement");
    m.critical = true;
    m.qD = v[0];
    m.xi0 = v[1];
    m.Gamma = v[2];
    m.gamma = v[3];
    m.R0 = v[4];
    m.nu = v[5];
    m.Tref = v[6];
  } else {
    r.bad(kErrUnknownModel, "unknown conductivity term '" + kind + "'");
  }
}

void Fluid::checkLoaded(const std::string& path) {
  if (M_ <= 0 || R_ <= 0 || Tr_ <= 0 || Dr_ <= 0 || Ttp_ <= 0 || Tmax_ <= Ttp_ || pmax_ <= 0 ||
      Tc_ <= Ttp_)
    bad(kErrFileFormat, path, 0, "values out of range");
  if (pseudo_ ? (!pl_.valid() || !pv_.valid()) : !ps_.valid())
    bad(kErrFileFormat, path, 0, "vapour pressure ancillary missing");
  if (dl_.Tr <= 0 || dv_.Tr <= 0) bad(kErrFileFormat, path, 0, "density ancillary missing");

  // Saturation curves: the three series share their pieces, ordered in T.
  auto byT = [](const ChebPiece& a, const ChebPiece& b) { return a.xmin < b.xmin; };
  std::sort(chebP_.begin(), chebP_.end(), byT);
  std::sort(chebDl_.begin(), chebDl_.end(), byT);
  std::sort(chebDv_.begin(), chebDv_.end(), byT);
  if (!chebP_.empty()) {
    bool same = chebP_.size() == chebDl_.size() && chebP_.size() == chebDv_.size();
    for (std::size_t i = 0; same && i < chebP_.size(); ++i)
      same = chebP_[i].xmin == chebDl_[i].xmin && chebP_[i].xmin == chebDv_[i].xmin &&
             chebP_[i].xmax == chebDl_[i].xmax && chebP_[i].xmax == chebDv_[i].xmax;
    for (std::size_t i = 1; same && i < chebP_.size(); ++i)
      same = chebP_[i].xmin == chebP_[i - 1].xmax;
    if (!same || TcSat_ <= 0) bad(kErrFileFormat, path, 0, "inconsistent saturation curves");
  }
  if (visc_.dilute == ViscosityModel::kCollision && visc_.ca.empty())
    bad(kErrFileFormat, path, 0, "collision integral without terms");
  if (!visc_.ib.empty() && visc_.epsk <= 0)
    bad(kErrFileFormat, path, 0, "initial-density viscosity without collision data");
  if (!visc_.hfree.empty() && (visc_.hnc.empty() || visc_.hdc.empty()))
    bad(kErrFileFormat, path, 0, "viscosity term without its close-packed density");
  if (!visc_.ecsFile.empty() && visc_.dilute != ViscosityModel::kChapmanEnskog)
    bad(kErrFileFormat, path, 0, "corresponding-states viscosity without its dilute gas");
  if (visc_.rhosr &&
      (visc_.rsCe <= 0 || visc_.rlc.empty() || visc_.rvc.empty() || !visc_.ecsFile.empty()))
    bad(kErrFileFormat, path, 0,
        "residual-entropy scaled viscosity without its dilute gas or polynomials, or with "
        "corresponding states");
  if (!visc_.rhosr && (visc_.rsCe > 0 || !visc_.rlc.empty() || !visc_.rvc.empty()))
    bad(kErrFileFormat, path, 0, "residual-entropy scaling terms without their model");
  if (tcx_.dilute && tcx_.db.empty()) {
    tcx_.db.push_back(1.0);
    tcx_.dm.push_back(0.0);
  }
  if (!tcx_.ecsFile.empty() && visc_.dilute != ViscosityModel::kChapmanEnskog)
    bad(kErrFileFormat, path, 0,
        "corresponding-states conductivity without a dilute-gas viscosity");
  // The equation must give finite values over its range: at the reducing
  // point, and at the lower and upper temperature limits at the densities of
  // the ancillaries.
  {
    const double Tlo = Ttp_, Thi = Tmax_;
    const double Dl = ancDensity(dl_, Tlo), Dv = ancDensity(dv_, Tlo);
    bool finite = std::isfinite(Dl) && std::isfinite(Dv) && Dl > 0 && Dv > 0;
    for (const auto& [T, D] : {std::pair{Tr_, Dr_}, std::pair{Tlo, Dl}, std::pair{Tlo, Dv},
                               std::pair{Thi, 1e-3 * Dr_}, std::pair{Thi, 2.0 * Dr_}}) {
      if (!finite) break;
      const State st = state(T, D);
      finite = std::isfinite(st.p) && std::isfinite(st.h) && std::isfinite(st.s) &&
               std::isfinite(st.cv) && std::isfinite(st.dpdD);
    }
    if (!finite) bad(kErrFileFormat, path, 0, "the equation gives no finite values in its range");
  }
}

Fluid Fluid::loadFile(const std::string& path, int depth) {
  // Only a regular file is read: a pipe or a device would block or never end.
  std::string bytes;
  if (!readRegularFile(path, bytes)) {
    std::error_code ec;
    const bool other =
        std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec);
    bad(kErrOpenFile, path, 0, other ? "not a regular file" : "cannot open file");
  }
  std::istringstream file(std::move(bytes));
  Fluid f;
  f.digest_ = bytesDigest(file.view());
  std::string raw;
  int line = 0;
  bool seenReducing = false, seenMass = false, seenR = false, seenTriple = false,
       seenLimits = false, seenCrit = false, seenLead = false, seenEnd = false;
  while (std::getline(file, raw)) {
    ++line;
    const auto hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream in(raw);
    std::string key;
    if (!(in >> key)) continue;
    // The end record closes the file: a file cut short has none, and nothing
    // may follow it.
    if (seenEnd) bad(kErrFileFormat, path, line, "record after the end record");
    if (key == "end") {
      std::string extra;
      if (in >> extra) bad(kErrFileFormat, path, line, "bad end record");
      seenEnd = true;
      continue;
    }
    FileRecord record{path, line, key, in};
    auto need = [&](const std::vector<double>& v, std::size_t n) { record.need(v, n); };
    if (key == "fluid") {
      f.name_ = restOfLine(in);
    } else if (key == "name") {
      restOfLine(in);
    } else if (key == "equation") {
      f.equation_ = restOfLine(in);
    } else if (key == "molar_mass") {
      auto v = numbers(in, path, line);
      need(v, 1);
      f.M_ = v[0];
      seenMass = true;
    } else if (key == "gas_constant") {
      auto v = numbers(in, path, line);
      need(v, 1);
      f.R_ = v[0];
      seenR = true;
    } else if (key == "reducing") {
      auto v = numbers(in, path, line);
      need(v, 2);
      f.Tr_ = v[0];
      f.Dr_ = v[1];
      seenReducing = true;
    } else if (key == "critical") {
      auto v = numbers(in, path, line);
      need(v, 3);
      f.Tc_ = v[0];
      f.pc_ = v[1];
      f.Dc_ = v[2];
      seenCrit = true;
    } else if (key == "triple") {
      auto v = numbers(in, path, line);
      need(v, 1);
      f.Ttp_ = v[0];
      seenTriple = true;
    } else if (key == "limits") {
      auto v = numbers(in, path, line);
      need(v, 2);
      f.Tmax_ = v[0];
      f.pmax_ = v[1];
      seenLimits = true;
    } else if (key == "pseudo_pure") {
      auto v = numbers(in, path, line);
      need(v, 1);
      f.pseudo_ = v[0] != 0;
    } else if (key == "a0") {
      f.readIdealGasTerm(record);
      seenLead = seenLead || record.lead;
    } else if (key == "ar") {
      f.readResidualTerm(record);
    } else if (key == "anc") {
      f.readAncillary(record);
    } else if (key == "satcrit") {
      auto v = numbers(in, path, line);
      need(v, 2);
      f.TcSat_ = v[0];
      f.DcSat_ = v[1];
    } else if (key == "sat") {
      f.readSaturationCurve(record);
    } else if (key == "visc") {
      f.readViscosityTerm(record);
    } else if (key == "tcx") {
      f.readConductivityTerm(record);
    } else if (key == "surft") {
      auto v = numbers(in, path, line);
      if (v.size() < 3 || (v.size() - 1) % 2 != 0 || v[0] <= 0)
        bad(kErrFileFormat, path, line, "bad surface tension");
      exponents(v, {2}, path, line, 2);
      f.st_.Tc = v[0];
      for (std::size_t i = 1; i < v.size(); i += 2) {
        f.st_.a.push_back(v[i]);
        f.st_.n.push_back(v[i + 1]);
      }
    } else {
      bad(kErrUnknownModel, path, line, "unknown keyword '" + key + "'");
    }
  }
  if (!seenEnd) bad(kErrFileFormat, path, 0, "premature end of file (no end record)");
  if (!seenReducing || !seenMass || !seenR || !seenTriple || !seenLimits || !seenCrit || !seenLead)
    bad(kErrFileFormat, path, 0, "premature end of file (a required record is missing)");
  f.checkLoaded(path);
  f.finishLoad();
  f.loadReferences(path, depth);
  return f;
}

// The reference fluids of extended corresponding states, from files beside
// this one. A reference that cannot be read leaves the fluid usable for its
// thermodynamic properties; its transport then fails with the reason.
void Fluid::loadReferences(const std::string& path, int depth) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  auto loadRef = [&](const std::string& file, std::shared_ptr<const Fluid>& ref,
                     std::string& error) {
    if (file.empty()) return;
    if (depth > 0) {
      error = "the reference fluid " + file + " itself needs a reference fluid";
      return;
    }
    try {
      ref = std::make_shared<const Fluid>(loadFile((folder / file).string(), depth + 1));
    } catch (const lnw::Error& e) {
      error = "reference fluid " + file + " cannot be read: " + e.description();
    }
  };
  loadRef(visc_.ecsFile, viscRef_, viscRefError_);
  if (!tcx_.ecsFile.empty() && tcx_.ecsFile == visc_.ecsFile) {
    tcxRef_ = viscRef_;
    tcxRefError_ = viscRefError_;
  } else {
    loadRef(tcx_.ecsFile, tcxRef_, tcxRefError_);
  }
}

} // namespace lnw::refprop
