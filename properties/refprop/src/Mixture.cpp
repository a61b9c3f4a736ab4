// The multi-fluid mixture model: reducing functions, Helmholtz energy,
// fugacities, the density roots and the mixing-parameter file.
#include "Mixture.h"

#include "FluidDetail.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lnw::refprop {

using namespace detail;

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

[[noreturn]] void badMixing(int code, const std::string& path, int line, const std::string& what) {
  fail(code, "SETUP",
       "mixing-parameter file " + path + (line > 0 ? " line " + std::to_string(line) : "") + ": " +
           what);
}

} // namespace

// ---------------------------------------------------------------------------
// Mixing-parameter file

MixingFile MixingFile::load(const std::string& path) {
  std::string bytes;
  if (!readRegularFile(path, bytes)) badMixing(111, path, 0, "cannot open file");
  std::istringstream file(std::move(bytes));
  MixingFile m;
  m.digest = bytesDigest(file.view());
  std::string raw;
  int line = 0;
  bool ended = false;
  while (!ended && line < 100000 && std::getline(file, raw)) {
    ++line;
    const auto hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    std::string key;
    if (!(in >> key)) continue;
    auto number = [&](double& v) {
      std::string word;
      if (!(in >> word)) badMixing(112, path, line, "'" + key + "' has too few values");
      char* end = nullptr;
      v = std::strtod(word.c_str(), &end);
      if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6)
        badMixing(112, path, line, "'" + word + "' is not a usable number");
    };
    if (key == "pair") {
      Pair p;
      std::string form;
      if (!(in >> p.a >> p.b >> form)) badMixing(112, path, line, "incomplete pair");
      p.a = upper(p.a);
      p.b = upper(p.b);
      if (form != "linear" && form != "gerg") badMixing(112, path, line, "unknown form " + form);
      p.linear = form == "linear";
      for (int k = 0; k < (p.linear ? 2 : 4); ++k)
        number(p.v[k]);
      number(p.F);
      if (!(in >> p.departure)) badMixing(112, path, line, "pair without departure function");
      if (p.departure == "-") p.departure.clear();
      if (!p.linear && (!(p.v[0] > 0) || !(p.v[2] > 0)))
        badMixing(112, path, line, "betaT and betaV must be positive");
      m.pairs.push_back(p);
    } else if (key == "departure") {
      std::string name;
      if (!(in >> name)) badMixing(112, path, line, "departure without a name");
      Term t{};
      number(t.n);
      number(t.t);
      number(t.d);
      number(t.l);
      if (t.t < 0 || t.t > 50 || t.d < 0 || t.d > 20 || t.l < 0 || t.l > 10)
        badMixing(112, path, line, "exponent out of range");
      m.departures[name].push_back(t);
    } else if (key == "end") {
      ended = true;
    } else {
      badMixing(112, path, line, "unknown record '" + key + "'");
    }
    std::string extra;
    if (!ended && (in >> extra)) badMixing(112, path, line, "unexpected '" + extra + "'");
  }
  if (!ended) badMixing(112, path, line, "no end record (file cut short?)");
  for (const Pair& p : m.pairs)
    if (!p.departure.empty() && m.departures.find(p.departure) == m.departures.end())
      badMixing(112, path, 0, "departure function " + p.departure + " is not in the file");
  return m;
}

// ---------------------------------------------------------------------------
// Set-up

Mixture::Mixture(std::vector<std::shared_ptr<const Fluid>> components, const MixingFile& mixing,
                 std::string ref)
    : n_(static_cast<int>(components.size())), c_(std::move(components)), ref_(std::move(ref)),
      mixingDigest_(mixing.digest) {
  if (n_ < 2 || n_ > kMaxComponents)
    fail(kErrSetupModel, "SETUP", "a mixture needs 2 to 20 components");
  if (ref_ != "DEF" && ref_ != "ASH" && ref_ != "IIR" && ref_ != "NBP")
    fail(kErrSetupModel, "SETUP", "unknown reference state '" + ref_ + "'");
  for (const auto& f : c_)
    if (f->pseudoPure())
      fail(kErrSetupModel, "SETUP",
           f->name() + " is a pseudo-pure blend and cannot be a component of a mixture");
  std::map<std::string, int> depIndex;
  for (const auto& [name, terms] : mixing.departures) {
    depIndex[name] = static_cast<int>(departures_.size());
    std::vector<DepartureTerm> own;
    for (const MixingFile::Term& k : terms)
      own.push_back({k.n, k.t, k.d, k.l, integral(k.d), integral(k.l)});
    departures_.push_back(std::move(own));
    departureTerms_ += terms.size();
  }
  pair_.assign(static_cast<std::size_t>(n_), std::vector<PairParams>(static_cast<std::size_t>(n_)));
  for (int i = 0; i < n_; ++i) {
    const Fluid& f = *c_[static_cast<std::size_t>(i)];
    Tc_.push_back(f.reducingT());
    vc_.push_back(1.0 / f.reducingD());
    // Densest liquid of the component, where the liquid root is looked for from.
    double Dl = 0;
    try {
      Dl = f.satT(f.tTriple(), 1).Dl;
    } catch (const lnw::Error&) {
      Dl = 3.0 * f.reducingD();
    }
    DlMax_.push_back(Dl);
    // The residual internal energy of that liquid (over R), the lowest of
    // the fluid's states.
    try {
      const double Tt = f.tTriple();
      uFloor_ = std::min(uFloor_, Tt * f.residual(f.reducingT() / Tt, Dl / f.reducingD()).t);
    } catch (const lnw::Error&) {
    }
    // ln(p/pc) = A (1 - Tc/T) through the critical point and the saturation
    // pressure at 0.7 Tc: the vapour pressure where the fluid has none.
    const double Tc = f.tCritSat(), pc = f.pCritSat();
    const double T7 = std::max(0.7 * Tc, f.tTriple());
    double A = 7.0;
    try {
      const double p7 = f.satT(T7, 1).pl;
      A = std::log(p7 / pc) / (1.0 - Tc / T7);
    } catch (const lnw::Error&) {
    }
    psA_.push_back(A);
    psTc_.push_back(Tc);
    pspc_.push_back(pc);
  }
  for (int i = 0; i < n_; ++i)
    for (int j = i + 1; j < n_; ++j) {
      const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
      const std::string a = upper(c_[ui]->name()), b = upper(c_[uj]->name());
      const double TcIJ = std::sqrt(Tc_[ui] * Tc_[uj]);
      const double vcIJ = std::pow(std::cbrt(vc_[ui]) + std::cbrt(vc_[uj]), 3) / 8.0;
      PairParams pp;
      // Without a record the pair mixes linearly.
      pp.cT = Tc_[ui] + Tc_[uj];
      pp.cV = vc_[ui] + vc_[uj];
      bool recorded = false;
      for (const MixingFile::Pair& rec : mixing.pairs) {
        const bool same = rec.a == a && rec.b == b, swapped = rec.a == b && rec.b == a;
        if (!same && !swapped) continue;
        recorded = true;
        if (rec.linear) {
          pp.cT = Tc_[ui] + Tc_[uj] + rec.v[0];
          pp.cV = vc_[ui] + vc_[uj] + rec.v[1];
        } else {
          // The parameters belong to the order of the record; the other
          // order takes the reciprocal beta.
          pp.betaT = same ? rec.v[0] : 1.0 / rec.v[0];
          pp.betaV = same ? rec.v[2] : 1.0 / rec.v[2];
          pp.cT = 2.0 * pp.betaT * rec.v[1] * TcIJ;
          pp.cV = 2.0 * pp.betaV * rec.v[3] * vcIJ;
        }
        pp.F = rec.F;
        if (!rec.departure.empty() && rec.F != 0) pp.departure = depIndex.at(rec.departure);
        break;
      }
      pair_[ui][uj] = pp;
      if (!recorded) missingPairs_ += (missingPairs_.empty() ? "" : ", ") + a + "/" + b;
    }
}

// ---------------------------------------------------------------------------
// Helmholtz energy

void Mixture::setDefaultComposition(const Composition& x) {
  default_ = normalised(x, "SETUP");
  hasDefault_ = true;
}

Composition Mixture::normalised(const Composition& x, const char* routine) const {
  if (hasDefault_ && std::all_of(x.begin(), x.begin() + n_, [](double v) { return v == 0; }))
    return default_;
  Composition r{};
  double sum = 0;
  for (int i = 0; i < n_; ++i) {
    const double v = x[static_cast<std::size_t>(i)];
    if (!std::isfinite(v) || v < 0)
      fail(kErrInput, routine, "mole fraction " + std::to_string(i + 1) + " is not usable");
    sum += v;
  }
  if (!(sum > 0) || !std::isfinite(sum))
    fail(kErrInput, routine, "the mole fractions sum to " + num(sum));
  for (int i = 0; i < n_; ++i)
    r[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)] / sum;
  return r;
}

void Mixture::reducing(const Composition& x, Reducing& r, bool derivs) const {
  r.Tr = r.vr = 0;
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    r.Tr += x[u] * x[u] * Tc_[u];
    r.vr += x[u] * x[u] * vc_[u];
    r.dTr[u] = 2.0 * x[u] * Tc_[u];
    r.dvr[u] = 2.0 * x[u] * vc_[u];
  }
  // c xi xj (xi + xj) / (b^2 xi + xj) and its derivatives.
  auto term = [&](std::size_t i, std::size_t j, double b, double c, double& Y, double* dY) {
    const double xi = x[i], xj = x[j], d = b * b * xi + xj;
    if (!(d > 0)) return;
    const double s = xi + xj;
    Y += c * xi * xj * s / d;
    if (!derivs) return;
    dY[i] += c * (xj * s / d + xi * xj / d - xi * xj * s * b * b / (d * d));
    dY[j] += c * (xi * s / d + xi * xj / d - xi * xj * s / (d * d));
  };
  for (int i = 0; i < n_; ++i)
    for (int j = i + 1; j < n_; ++j) {
      const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
      const PairParams& p = pair_[ui][uj];
      term(ui, uj, p.betaT, p.cT, r.Tr, r.dTr);
      term(ui, uj, p.betaV, p.cV, r.vr, r.dvr);
    }
}

Derivs Mixture::residual(double tau, double delta, const Composition& x, double* arx,
                         Derivs* arxAll, double* cross) const {
  Derivs r;
  auto addScaled = [](Derivs& to, const Derivs& d, double f) {
    to.a += f * d.a;
    to.d += f * d.d;
    to.dd += f * d.dd;
    to.t += f * d.t;
    to.tt += f * d.tt;
    to.dt += f * d.dt;
  };
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (x[u] == 0 && arx == nullptr) continue;
    const Derivs ri = c_[u]->residual(tau, delta);
    addScaled(r, ri, x[u]);
    if (arx != nullptr) arx[u] = ri.a;
    if (arxAll != nullptr) arxAll[u] = ri;
  }
  if (cross != nullptr) std::fill(cross, cross + n_ * n_, 0.0);
  if (departures_.empty()) return r;
  const double d = std::max(delta, kMinDelta);
  const double ld = std::log(d), lt = std::log(tau);
  const double* tp = nullptr;
  for (std::size_t k = 0; k < kTauKept && tp == nullptr; ++k)
    if (depTau_[k] == tau && depTauPowers_[k].size() == departureTerms_)
      tp = depTauPowers_[k].data();
  if (tp == nullptr) {
    std::vector<double>& powers = depTauPowers_[depTauNext_];
    depTau_[depTauNext_] = tau;
    depTauNext_ = (depTauNext_ + 1) % kTauKept;
    powers.clear();
    for (const auto& terms : departures_)
      for (const DepartureTerm& k : terms)
        powers.push_back(std::exp(k.t * lt));
    tp = powers.data();
  }
  double dp[16];
  dp[0] = 1.0;
  for (int i = 1; i < 16; ++i)
    dp[i] = dp[i - 1] * d;
  // Each departure function once, though several pairs may share it.
  constexpr std::size_t kKept = 8;
  Derivs kept[kKept];
  bool made[kKept] = {};
  for (int i = 0; i < n_; ++i)
    for (int j = i + 1; j < n_; ++j) {
      const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
      const PairParams& p = pair_[ui][uj];
      if (p.departure < 0) continue;
      const auto f = static_cast<std::size_t>(p.departure);
      Derivs rd;
      if (f < kKept && made[f]) {
        rd = kept[f];
      } else {
        std::size_t at = 0;
        for (std::size_t g = 0; g < f; ++g)
          at += departures_[g].size();
        rd = departure(f, tp + at, dp, ld);
        if (f < kKept) {
          kept[f] = rd;
          made[f] = true;
        }
      }
      addScaled(r, rd, x[ui] * x[uj] * p.F);
      if (arx != nullptr) {
        arx[ui] += x[uj] * p.F * rd.a;
        arx[uj] += x[ui] * p.F * rd.a;
      }
      if (arxAll != nullptr) {
        addScaled(arxAll[ui], rd, x[uj] * p.F);
        addScaled(arxAll[uj], rd, x[ui] * p.F);
      }
      if (cross != nullptr) cross[i * n_ + j] = cross[j * n_ + i] = p.F * rd.a;
    }
  return r;
}

Derivs Mixture::departure(std::size_t f, const double* tp, const double* deltaPowers,
                          double ld) const {
  const std::vector<DepartureTerm>& terms = departures_[f];
  auto dpow = [&](int i, double e) { return i >= 0 ? deltaPowers[i] : std::exp(e * ld); };
  // exp(-delta^l) of the integer exponents l below 8, once each.
  double el[8], dl[8];
  bool has[8] = {};
  Derivs rd;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const DepartureTerm& k = terms[i];
    double v = k.n * dpow(k.di, k.d) * tp[i];
    double g1 = k.d, g2 = -k.d;
    if (k.l > 0) {
      double dlk = 0, elk = 0;
      if (k.li >= 0 && k.li < 8) {
        const auto u = static_cast<std::size_t>(k.li);
        if (!has[u]) {
          dl[u] = deltaPowers[u];
          el[u] = std::exp(-dl[u]);
          has[u] = true;
        }
        dlk = dl[u];
        elk = el[u];
      } else {
        dlk = dpow(k.li, k.l);
        elk = std::exp(-dlk);
      }
      v *= elk;
      g1 -= k.l * dlk;
      g2 -= k.l * (k.l - 1.0) * dlk;
    }
    add(rd, v, g1, g2, k.t, -k.t, 0.0);
  }
  return rd;
}

double Mixture::gas(const Composition& x) const {
  double R = 0;
  for (int i = 0; i < n_; ++i)
    R += x[static_cast<std::size_t>(i)] * c_[static_cast<std::size_t>(i)]->gasConstant();
  return R;
}

double Mixture::molarMass(const Composition& x) const {
  try {
    const Composition z = normalised(x, "WMOL");
    double M = 0;
    for (int i = 0; i < n_; ++i)
      M += z[static_cast<std::size_t>(i)] * c_[static_cast<std::size_t>(i)]->molarMass();
    return M;
  } catch (const lnw::Error&) {
    return 0.0;
  }
}

State Mixture::rawState(double T, double D, const Composition& x, const Derivs* known) const {
  Reducing red;
  reducing(x, red, false);
  const double tau = red.Tr / T;
  const double Dpos = std::max(D, kMinDelta);
  const Derivs r =
      known != nullptr ? *known : residual(tau, std::max(D * red.vr, kMinDelta), x, nullptr);
  double A0 = 0, A0t = 0, A0tt = 0, M = 0;
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (x[u] <= 0) continue;
    const Fluid& f = *c_[u];
    double a0, a0t, a0tt;
    f.ideal(f.reducingT() / T, a0, a0t, a0tt);
    A0 += x[u] * (a0 + std::log(Dpos / f.reducingD()) + std::log(x[u]));
    A0t += x[u] * a0t;
    A0tt += x[u] * a0tt;
    M += x[u] * f.molarMass();
  }
  return stateFrom(T, D, gas(x), M, A0, 0.0, A0t, A0tt, r);
}

double Mixture::alphaR(double T, double D, const Composition& x) const {
  Reducing red;
  reducing(x, red, false);
  return residual(red.Tr / T, std::max(D * red.vr, kMinDelta), x, nullptr).a;
}

void Mixture::lnPhi(double T, double D, const Composition& x, double* out, double p) const {
  Reducing red;
  reducing(x, red, true);
  double arx[kMaxComponents] = {};
  const Derivs r = residual(red.Tr / T, std::max(D * red.vr, kMinDelta), x, arx);
  lnPhiFrom(red, r, arx, T, D, x, out, p);
}

void Mixture::lnPhiFrom(const Reducing& red, const Derivs& r, const double* arx, double T, double D,
                        const Composition& x, double* out, double p) const {
  double sT = 0, sV = 0, sA = 0;
  for (int k = 0; k < n_; ++k) {
    const auto u = static_cast<std::size_t>(k);
    sT += x[u] * red.dTr[u];
    sV += x[u] * red.dvr[u];
    sA += x[u] * arx[u];
  }
  // Z of a density root of p is p / (D R T): 1 + r.d, a small difference of
  // large terms in a liquid far below its critical point, would leave ln Z
  // (and the ratios K) uncertain to 1e-10.
  const double Z = p > 0 ? p / (D * gas(x) * T) : 1.0 + r.d;
  if (!(Z > 0)) fail(kErrDensityRoot, "SATT", "compressibility factor not positive");
  const double lnZ = std::log(Z);
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const double ndn =
        r.d * (1.0 + (red.dvr[u] - sV) / red.vr) + r.t * (red.dTr[u] - sT) / red.Tr + arx[u] - sA;
    out[u] = r.a + ndn - lnZ;
  }
}

void Mixture::reducingSecond(const Composition& x, double* Tr2, double* vr2) const {
  const int n = n_;
  std::fill(Tr2, Tr2 + n * n, 0.0);
  std::fill(vr2, vr2 + n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    Tr2[i * n + i] = 2.0 * Tc_[static_cast<std::size_t>(i)];
    vr2[i * n + i] = 2.0 * vc_[static_cast<std::size_t>(i)];
  }
  // Of c N / d with N = xi xj (xi + xj), d = b^2 xi + xj (d linear):
  // c (N_kl / d - (N_k d_l + N_l d_k) / d^2 + 2 N d_k d_l / d^3).
  auto term = [&](int i, int j, double b, double c, double* Y2) {
    const double xi = x[static_cast<std::size_t>(i)], xj = x[static_cast<std::size_t>(j)];
    const double b2 = b * b, d = b2 * xi + xj;
    if (!(d > 0)) return;
    const double N = xi * xj * (xi + xj), Ni = xj * (2.0 * xi + xj), Nj = xi * (xi + 2.0 * xj);
    const double d2 = d * d, d3 = d2 * d;
    Y2[i * n + i] += c * (2.0 * xj / d - 2.0 * Ni * b2 / d2 + 2.0 * N * b2 * b2 / d3);
    Y2[j * n + j] += c * (2.0 * xi / d - 2.0 * Nj / d2 + 2.0 * N / d3);
    const double ij = c * (2.0 * (xi + xj) / d - (Ni + Nj * b2) / d2 + 2.0 * N * b2 / d3);
    Y2[i * n + j] += ij;
    Y2[j * n + i] += ij;
  };
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const PairParams& p = pair_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      term(i, j, p.betaT, p.cT, Tr2);
      term(i, j, p.betaV, p.cV, vr2);
    }
}

bool Mixture::lnPhiDerivatives(double T, double D, double p, const Composition& x,
                               PhiDerivatives& out, CaloricDerivatives* caloric) const {
  // ln phi_i = G_i(T, D, x) - ln(p / (D R T)), with G_i = ar + n d(ar)/dn_i
  // at T and V (as lnPhiFrom), D the root of P(T, D, x) = p and R the
  // mole-fraction average of the components' gas constants. Its derivatives
  // at T and p follow from those at T and D through dD = -(P_T dT + P_x dx -
  // dp) / P_D; the composition's from those in the mole fractions as
  // independent variables, n d/dn_j = d/dx_j - sum_k x_k d/dx_k.
  const int n = n_;
  Reducing red;
  reducing(x, red, true);
  double Tr2[kMaxComponents * kMaxComponents], vr2[kMaxComponents * kMaxComponents];
  reducingSecond(x, Tr2, vr2);
  const double Tr = red.Tr, vr = red.vr;
  const double tau = Tr / T, delta = std::max(D * vr, kMinDelta);
  // The residual part with its mole-fraction derivatives, where the density
  // root just found of this phase left them, else evaluated here.
  const PhaseResidual* at = nullptr;
  for (const PhaseResidual& k : rootResiduals_)
    if (k.tau == tau && k.delta == delta && std::equal(x.begin(), x.begin() + n, k.x.begin()))
      at = &k;
  Derivs rOwn, gOwn[kMaxComponents];
  double crossOwn[kMaxComponents * kMaxComponents];
  if (at == nullptr) {
    double arx[kMaxComponents];
    rOwn = residual(tau, delta, x, arx, gOwn, crossOwn);
  }
  const Derivs& r = at != nullptr ? at->r : rOwn;
  const Derivs* g = at != nullptr ? at->g : gOwn;
  const double* cross = at != nullptr ? at->cross : crossOwn;
  const double R = gas(x);
  // Sums over the composition: of the reducing functions' first and second
  // derivatives, of the mole-fraction derivatives of ar and their tau and
  // delta derivatives, and of its second mole-fraction derivatives.
  double sT = 0, sV = 0, sA = 0, sAd = 0, sAt = 0;
  double qT[kMaxComponents] = {}, qV[kMaxComponents] = {}, qX[kMaxComponents] = {};
  for (int k = 0; k < n; ++k) {
    const auto u = static_cast<std::size_t>(k);
    sT += x[u] * red.dTr[u];
    sV += x[u] * red.dvr[u];
    sA += x[u] * g[k].a;
    sAd += x[u] * g[k].d;
    sAt += x[u] * g[k].t;
    for (int j = 0; j < n; ++j) {
      qT[j] += x[u] * Tr2[k * n + j];
      qV[j] += x[u] * vr2[k * n + j];
      qX[j] += x[u] * cross[k * n + j];
    }
  }
  // P_D, and P_T, P_x over D P_D (the changes of ln D).
  const double PD = R * T * (1.0 + 2.0 * r.d + r.dd);
  if (!(PD > 0)) return false;
  const double DPD = D * PD;
  const double lnDT = -D * R * T * (1.0 + r.d - r.dt) / DPD; // T dlnD/dT at p
  const double lnDp = p / DPD;                               // dlnD/dlnp at T
  // tau and delta's changes with each mole fraction (relative), and the
  // change of delta ar_delta with it.
  double tj[kMaxComponents], vj[kMaxComponents], dAd[kMaxComponents], lnDx[kMaxComponents];
  for (int j = 0; j < n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    tj[j] = red.dTr[u] / Tr;
    vj[j] = red.dvr[u] / vr;
    dAd[j] = r.dt * tj[j] + (r.d + r.dd) * vj[j] + g[j].d;
    const double Rj = c_[u]->gasConstant();
    lnDx[j] = -D * T * (Rj * (1.0 + r.d) + R * dAd[j]) / DPD;
  }
  out.densityT = lnDT;
  out.densityP = lnDp;
  double meanD = 0;
  for (int j = 0; j < n; ++j)
    meanD += x[static_cast<std::size_t>(j)] * lnDx[j];
  for (int j = 0; j < n; ++j)
    out.densityN[j] = lnDx[j] - meanD;
  if (caloric != nullptr && !caloricDerivatives(T, D, x, r, g, tj, vj, dAd, out, *caloric))
    return false;
  double dx[kMaxComponents];
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const double Ti = (red.dTr[u] - sT) / Tr, Vi = (red.dvr[u] - sV) / vr;
    // D dG_i/dD and T dG_i/dT at D and x; with ln D's own 1, H_i.
    const double H = 1.0 + r.d + (r.d + r.dd) * (1.0 + Vi) + r.dt * Ti + g[i].d - sAd;
    const double GT = -(r.t + r.dt * (1.0 + Vi) + (r.t + r.tt) * Ti + g[i].t - sAt);
    out.lnT[i] = GT + H * lnDT + 1.0;
    out.lnP[i] = H * lnDp - 1.0;
    double mean = 0;
    for (int j = 0; j < n; ++j) {
      const auto w = static_cast<std::size_t>(j);
      const double dA = r.t * tj[j] + r.d * vj[j] + g[j].a;
      const double dAt = (r.t + r.tt) * tj[j] + r.dt * vj[j] + g[j].t;
      const double dVi = (vr2[i * n + j] - red.dvr[w] - qV[j]) / vr - Vi * vj[j];
      const double dTi = (Tr2[i * n + j] - red.dTr[w] - qT[j]) / Tr - Ti * tj[j];
      const double dArx = g[i].t * tj[j] + g[i].d * vj[j] + cross[i * n + j];
      const double dSA = g[j].a + sAt * tj[j] + sAd * vj[j] + qX[j];
      const double dG = dA + dAd[j] * (1.0 + Vi) + r.d * dVi + dAt * Ti + r.t * dTi + dArx - dSA;
      dx[j] = dG + H * lnDx[j] + c_[w]->gasConstant() / R;
      mean += x[w] * dx[j];
    }
    for (int j = 0; j < n; ++j)
      out.n[i * n + j] = dx[j] - mean;
  }
  if (!std::isfinite(out.densityT) || !std::isfinite(out.densityP)) return false;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(out.lnT[i]) || !std::isfinite(out.lnP[i]) || !std::isfinite(out.densityN[i]))
      return false;
    for (int j = 0; j < n; ++j)
      if (!std::isfinite(out.n[i * n + j])) return false;
  }
  return true;
}

bool Mixture::caloricDerivatives(double T, double D, const Composition& x, const Derivs& r,
                                 const Derivs* g, const double* tj, const double* vj,
                                 const double* dAd, const PhiDerivatives& d,
                                 CaloricDerivatives& out) const {
  // h = R T (1 + A0t + r.t + r.d) and s = R (A0t + r.t - A0 - r.a) at (T, D)
  // as rawState gives them, R and the ideal parts A0 = sum x_k (a0_k + ln(D /
  // Dr_k) + ln x_k) and A0t = sum x_k a0t_k mole-fraction averages (a0t =
  // tau a0_tau of each component's own tau). Their derivatives at T and p
  // follow from those at T and D with ln D's (d), as lnPhiDerivatives'; the
  // composition's from those in the mole fractions as independent variables.
  // A component absent from the phase takes no ln x (its amount does not
  // move in a split).
  const int n = n_;
  const double R = gas(x), RT = R * T, Dpos = std::max(D, kMinDelta);
  double A0 = 0, A0t = 0, A0tt = 0, a0[kMaxComponents], a0t[kMaxComponents];
  for (int k = 0; k < n; ++k) {
    const auto u = static_cast<std::size_t>(k);
    const Fluid& f = *c_[u];
    double a, at, att;
    f.ideal(f.reducingT() / T, a, at, att);
    a0[k] = a + std::log(Dpos / f.reducingD()) + (x[u] > 0 ? std::log(x[u]) : 0.0);
    a0t[k] = at;
    A0 += x[u] * a0[k];
    A0t += x[u] * at;
    A0tt += x[u] * att;
  }
  const double H = 1.0 + A0t + r.t + r.d, S = A0t + r.t - A0 - r.a;
  out.h = RT * H;
  out.s = R * S;
  // Of ln D at T and composition, and of ln T at D and composition.
  const double hD = RT * (r.dt + r.d + r.dd), sD = R * (r.dt - 1.0 - r.d);
  out.hT = RT * (1.0 + r.d - A0tt - r.tt - r.dt) + hD * d.densityT;
  out.sT = -R * (A0tt + r.tt) + sD * d.densityT;
  out.hP = hD * d.densityP;
  out.sP = sD * d.densityP;
  double hx[kMaxComponents], sx[kMaxComponents], hm = 0, sm = 0;
  for (int j = 0; j < n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    const double Rj = c_[u]->gasConstant();
    const double dA = r.t * tj[j] + r.d * vj[j] + g[j].a;
    const double dAt = (r.t + r.tt) * tj[j] + r.dt * vj[j] + g[j].t;
    hx[j] = Rj * T * H + RT * (a0t[j] + dAt + dAd[j]);
    sx[j] = Rj * S + R * (a0t[j] + dAt - a0[j] - 1.0 - dA);
    hm += x[u] * hx[j];
    sm += x[u] * sx[j];
  }
  for (int j = 0; j < n; ++j) {
    out.hN[j] = hx[j] - hm + hD * d.densityN[j];
    out.sN[j] = sx[j] - sm + sD * d.densityN[j];
    if (!std::isfinite(out.hN[j]) || !std::isfinite(out.sN[j])) return false;
  }
  return std::isfinite(out.h) && std::isfinite(out.s) && std::isfinite(out.hT) &&
         std::isfinite(out.sT) && std::isfinite(out.hP) && std::isfinite(out.sP);
}

// ---------------------------------------------------------------------------
// Density roots

double Mixture::liquidGuess(double T, const Composition& x) const {
  // Ideal solution of the components' saturated liquids (their densest
  // liquid below the triple point, their critical density above it).
  double v = 0;
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (x[u] <= 0) continue;
    const Fluid& f = *c_[u];
    double D = DlMax_[u];
    if (T >= f.tCritSat()) {
      D = f.reducingD();
    } else if (T > f.tTriple()) {
      try {
        D = f.satT(T, 1).Dl;
      } catch (const lnw::Error&) {
        D = f.reducingD();
      }
    }
    v += x[u] / D;
  }
  return 1.0 / v;
}

bool Mixture::onBranch(double T, double D, const Composition& x, int kph) const {
  // The pressure rises with the density all the way from a vapour root down
  // to the dilute gas (where the residual part fades), and from a liquid root
  // up to the saturated liquid of the ideal solution (a compressed liquid is
  // denser still). A root of the loops of the equation inside the unstable
  // region lies beyond a stretch where the pressure falls, which spans far
  // more than the steps below.
  Reducing red;
  reducing(x, red, false);
  const double tau = red.Tr / T;
  auto rises = [&](double d, double* residualPart = nullptr) {
    const Derivs r = residual(tau, std::max(d * red.vr, kMinDelta), x, nullptr);
    if (residualPart != nullptr) *residualPart = std::fabs(r.d) + std::fabs(r.dd);
    return 1.0 + 2.0 * r.d + r.dd > 0;
  };
  if (kph == 1) return risesBetween(rises, D, std::max(D, liquidGuess(T, x)));
  // Steps of 2 % that lengthen to 30 %.
  double d = D, step = 1.02;
  for (int k = 0; k < 2000; ++k, d /= step, step = std::min(1.3, 1.0 + 1.5 * (step - 1.0))) {
    double part = 0;
    if (!rises(d, &part)) return false;
    if (part < 0.05) return true;
  }
  return true;
}

bool Mixture::plausible(const Derivs& r, double T) const {
  return std::fabs(r.a) < kPlausible && T * r.t >= 2.0 * uFloor_;
}

double Mixture::root(double T, double p, const Composition& x, int kph, double guess, bool verify,
                     double* phi, Derivs* at) const {
  const double D = rootOrNone(T, p, x, kph, guess, verify, phi, at);
  if (D > 0) return D;
  fail(kErrDensityRoot, "TPRHO",
       std::string("no ") + (kph == 1 ? "liquid" : "vapour") + " density at T = " + num(T) +
           " K and p = " + num(p) + " kPa");
}

double Mixture::rootOrNone(double T, double p, const Composition& x, int kph, double guess,
                           bool verify, double* phi, Derivs* at) const {
  Reducing red;
  reducing(x, red, phi != nullptr);
  double arx[kMaxComponents] = {};
  Derivs r;
  const double RT = gas(x) * T, tau = red.Tr / T;
  // With phi, each evaluation also gets the mole-fraction derivatives' tau
  // and delta derivatives and the second ones (g, cross), kept for the root
  // found (rootResiduals_): the derivatives of ln phi there take them.
  PhaseResidual& kept = rootResiduals_[rootResidualNext_];
  double lastDelta = 0;
  auto evaluate = [&](double D) {
    lastDelta = std::max(D * red.vr, kMinDelta);
    if (phi == nullptr) return residual(tau, lastDelta, x, nullptr);
    kept.tau = -1; // not a root's until found
    return residual(tau, lastDelta, x, arx, kept.g, kept.cross);
  };
  // The root D, with ln phi from the values there (where it was evaluated).
  auto found = [&](double D) {
    if (phi != nullptr) {
      lnPhiFrom(red, r, arx, T, D, x, phi, p);
      kept.tau = tau;
      kept.delta = lastDelta;
      kept.r = r;
      std::copy(x.begin(), x.begin() + n_, kept.x.begin());
      rootResidualNext_ = (rootResidualNext_ + 1) % kRootResidualsKept;
    }
    if (phi != nullptr && at != nullptr) *at = r;
    return D;
  };
  // Newton's method on p(D) inside a bracket of the root. The vapour root is
  // approached from the ideal gas below it in steps of at most a factor 2,
  // the liquid root from near the liquid in steps of at most 10 %, so that
  // neither is meant to cross the unstable region between them, where dp/dD
  // is not positive (the phase has no root from there) and the equation's
  // loops have false roots; a step may still cross it, and with verify a
  // root is taken only on the branch of its phase. A guess that lies in the
  // unstable region gives way to the standard starts: for the liquid the
  // ideal solution of the saturated liquids, then of the densest liquids.
  const double up = kph == 2 ? 2.0 : 1.1, down = kph == 2 ? 0.5 : 0.9;
  double densest = 0;
  for (int i = 0; i < n_; ++i)
    densest += x[static_cast<std::size_t>(i)] / DlMax_[static_cast<std::size_t>(i)];
  const double starts[3] = {guess, kph == 2 ? p / RT : liquidGuess(T, x),
                            kph == 2 ? 0.0 : 1.0 / densest};
  for (const double start : starts) {
    if (!(start > 0) || !std::isfinite(start)) continue;
    double D = start;
    double lo = 0, hi = 0; // p - target below 0 at lo, above 0 at hi (0: not known)
    for (int it = 0; it < 200; ++it) {
      r = evaluate(D);
      const double val = D * RT * (1.0 + r.d) - p;
      const double dp = RT * (1.0 + 2.0 * r.d + r.dd);
      if (!(dp > 0) || !std::isfinite(val)) break;
      if (std::fabs(val) <= 1e-14 * p) {
        if (plausible(r, T) && (!verify || onBranch(T, D, x, kph))) return found(D);
        break;
      }
      (val < 0 ? lo : hi) = D;
      double Dn = std::clamp(D - val / dp, down * D, up * D);
      if (!(Dn > lo) || (hi > 0 && !(Dn < hi))) Dn = hi > 0 && lo > 0 ? 0.5 * (lo + hi) : Dn;
      if (std::fabs(Dn - D) <= 1e-13 * D) {
        if (plausible(r, T) && (!verify || onBranch(T, Dn, x, kph))) {
          // ln phi from the values at Dn itself (as lnPhi).
          if (phi != nullptr) r = evaluate(Dn);
          return found(Dn);
        }
        break;
      }
      D = Dn;
    }
  }
  return 0.0;
}

double Mixture::densestLiquid(const Composition& x) const {
  double v = 0;
  for (int i = 0; i < n_; ++i)
    v += x[static_cast<std::size_t>(i)] / DlMax_[static_cast<std::size_t>(i)];
  return 1.0 / v;
}

int Mixture::roots(double T, double p, const Composition& x, double guess, double* D,
                   double* vapour) const {
  // The vapour root, the liquid root from the guess (else from the ideal
  // solution of the saturated liquids) and the liquid root from the ideal
  // solution of the densest liquids: a strongly non-ideal mixture's equation
  // may rise through two liquid roots (R-125/R-717 near R-125's critical
  // temperature: 7.4 and 13.9 mol/L), of which the denser may be the stable
  // one.
  int found = 0;
  auto keep = [&](double d) {
    for (int k = 0; k < found; ++k)
      if (std::fabs(D[k] - d) <= 1e-9 * d) return;
    D[found++] = d;
  };
  // (Each a root where the pressure rises with the density, a state of the
  // equation: the one of the lowest Gibbs energy is the stable phase of its
  // composition, whatever branch it lies on.)
  const double starts[3][2] = {{2, 0.0}, {1, guess}, {1, densestLiquid(x)}};
  if (vapour != nullptr) *vapour = 0.0;
  for (const auto& start : starts) {
    const double d = rootOrNone(T, p, x, static_cast<int>(start[0]), start[1], false);
    if (!(d > 0)) continue;
    if (vapour != nullptr && &start == &starts[0]) *vapour = d;
    keep(d);
  }
  return found;
}

double Mixture::stableRoot(double T, double p, const Composition& x, double guess,
                           double* vapour) const {
  double D[3];
  const int found = roots(T, p, x, guess, D, vapour);
  if (found == 0)
    fail(kErrDensityRoot, "TPRHO", "no density at T = " + num(T) + " K and p = " + num(p) + " kPa");
  int best = 0;
  double g = rawState(T, D[0], x).g;
  for (int k = 1; k < found; ++k) {
    const double gk = rawState(T, D[k], x).g;
    if (gk < g) {
      g = gk;
      best = k;
    }
  }
  return D[best];
}

// ---------------------------------------------------------------------------
// Limits

double Mixture::tLow(const Composition& z) const {
  double T = 0;
  for (int i = 0; i < n_; ++i)
    if (z[static_cast<std::size_t>(i)] > 0)
      T = std::max(T, c_[static_cast<std::size_t>(i)]->tTriple());
  return T * (1.0 - kEdge);
}

double Mixture::tHigh(const Composition& z) const {
  double T = 1e300;
  for (int i = 0; i < n_; ++i)
    if (z[static_cast<std::size_t>(i)] > 0)
      T = std::min(T, c_[static_cast<std::size_t>(i)]->tMax());
  return T * (1.0 + kEdge);
}

double Mixture::pHigh(const Composition& z) const {
  double p = 1e300;
  for (int i = 0; i < n_; ++i)
    if (z[static_cast<std::size_t>(i)] > 0)
      p = std::min(p, c_[static_cast<std::size_t>(i)]->pMax());
  return p * (1.0 + kEdge);
}

void Mixture::checkT(double T, const Composition& z) const {
  if (!std::isfinite(T)) fail(kErrInput, "FLASH", "temperature is not a number");
  if (T < tLow(z))
    fail(kErrTempLow, "FLASH",
         "temperature " + num(T) + " K is below the lower limit " + num(tLow(z)) + " K");
  if (T > tHigh(z))
    fail(kErrTempHigh, "FLASH",
         "temperature " + num(T) + " K is above the upper limit " + num(tHigh(z)) + " K");
}

void Mixture::checkP(double p, const Composition& z) const {
  if (!std::isfinite(p)) fail(kErrInput, "FLASH", "pressure is not a number");
  if (!(p > 0)) fail(kErrPressure, "FLASH", "pressure " + num(p) + " kPa is not positive");
  if (p > pHigh(z))
    fail(kErrPressure, "FLASH",
         "pressure " + num(p) + " kPa is above the upper limit " + num(pHigh(z)) + " kPa");
}

// ---------------------------------------------------------------------------
// Properties at (T, D) and the reference state

Mixture::Shift Mixture::shift(const Composition& z) const {
  if (ref_ == "DEF") return {};
  if (shiftValid_ && shiftX_ == z) return shift_;
  Shift s;
  double M = 0;
  for (int i = 0; i < n_; ++i)
    M += z[static_cast<std::size_t>(i)] * c_[static_cast<std::size_t>(i)]->molarMass();
  double hTarget = 0, sTarget = 0;
  Equilibrium e;
  bool ok = false;
  // From the bubble point of z solved from nothing kept: the offsets are a
  // function of z alone, whenever they are first worked out.
  forget(z);
  if (ref_ == "ASH") {
    ok = trySaturate(true, 233.15, 1, z, e);
  } else if (ref_ == "IIR") {
    hTarget = 200.0 * M;
    sTarget = 1.0 * M;
    ok = trySaturate(true, 273.15, 1, z, e);
  } else {
    ok = trySaturate(false, 101.325, 1, z, e);
  }
  // A composition without that bubble point keeps the equation's own values.
  if (ok) {
    const State st = rawState(e.T, e.Dl, z);
    s.h = hTarget - st.h;
    s.s = sTarget - st.s;
  }
  shiftValid_ = true;
  shiftX_ = z;
  shift_ = s;
  return s;
}

State Mixture::state(double T, double D, const Composition& x) const {
  const Composition z = normalised(x, "THERM");
  State s = rawState(T, D, z);
  const Shift sh = shift(z);
  s.h += sh.h;
  s.e += sh.h;
  s.s += sh.s;
  s.g += sh.h - T * sh.s;
  return s;
}

double Mixture::density(double T, double p, int kph, double guess, const Composition& x) const {
  const Composition z = normalised(x, "TPRHO");
  if (kph != 1 && kph != 2) fail(kErrInput, "TPRHO", "phase flag must be 1 or 2");
  checkT(T, z);
  checkP(p, z);
  return root(T, p, z, kph, guess);
}

void Mixture::transport(double, double, const Composition&, double&, double&) const {
  // Extended corresponding states would need the parameters of every
  // component on one reference fluid; the fluid files carry them for some
  // components only, each on its own reference fluid.
  fail(kErrNoModel, "TRNPRP",
       "no viscosity or thermal conductivity for mixtures: the fluid files do not give "
       "extended corresponding-states parameters of every component on one reference fluid");
}

double Mixture::surfaceTension(double T, const Composition& x) const {
  const Composition z = normalised(x, "SURFT");
  if (!std::isfinite(T)) fail(kErrInput, "SURFT", "temperature is not a number");
  // Mole-fraction average of the components' surface tensions.
  double sigma = 0;
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (z[u] > 0) sigma += z[u] * c_[u]->surfaceTension(T);
  }
  return sigma;
}

} // namespace lnw::refprop
