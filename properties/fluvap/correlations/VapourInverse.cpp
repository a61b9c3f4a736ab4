// Inverse routines of the vapour equation of state: the temperature (and the
// property that goes with it) from pressure and enthalpy, pressure and
// volume, pressure and entropy, enthalpy and volume, entropy and volume, each
// a fixed-point iteration on the temperature accelerated by Wegstein steps;
// and the saturation pressure of water.
#include <cmath>
#include <string>

#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

float WEGSTX(int n, float x, float y) {
  Context& c = ctx();
  float result = y;
  if (n > 1 && x != c.wegXold) {
    const float r = (y - c.wegYold) / (x - c.wegXold);
    if (r != 1.0f) {
      const float q = r / (r - 1.0f);
      result = (1.0f - q) * y + q * x;
    }
  }
  c.wegXold = x;
  c.wegYold = y;
  return result;
}

double DWEGSTX(int n, double x, double y) {
  Context& c = ctx();
  double result = y;
  if (n > 1 && x != c.dwegXold) {
    const double r = (y - c.dwegYold) / (x - c.dwegXold);
    if (r != 1.0) {
      const double q = r / (r - 1.0);
      result = (1.0 - q) * y + q * x;
    }
  }
  c.dwegXold = x;
  c.dwegYold = y;
  return result;
}

namespace {

// The vapour routines each precision iterates with.
template <typename R> struct Eos {
  R (*tsat)(R p);
  R (*volume)(R t, R p);
  R (*pressure)(R t, R v);
  R (*enthalpy)(R t, R p, R v);
  R (*entropy)(R t, R v);
  R (*sonic)(R t, R v);
  R (*wegstein)(int n, R x, R y);
};

template <typename R> const Eos<R>& eos();
template <> const Eos<float>& eos() {
  static constexpr Eos<float> e{TSATX, SVXX, PVTX, HSVX, SSVX, SONX, WEGSTX};
  return e;
}
template <> const Eos<double>& eos() {
  static constexpr Eos<double> e{DTSATX, DSVXX, DPVTX, DHSVX, DSSVX, DSONX, DWEGSTX};
  return e;
}

[[noreturn]] void notConverged(const std::string& head, const std::string& values) {
  writeRecord(26, head);
  writeRecord(26, values);
  runStop("");
}

// The temperature t of the vapour at pressure p, from its saturation
// temperature. step(t, g) works out the state at t and says whether it is the
// answer; if not, g is the temperature it points to. The first pass records
// its point and moves to one degree above saturation, the later passes take
// the Wegstein step. After `passes` passes, or at a step that leaves the
// finite numbers, the run stops with the routine's name and values() (the
// givens and the last state) in the diagnostics.
template <typename R, typename Step, typename Values>
void fromSaturation(const char* name, int passes, R p, R& t, Step step, Values values) {
  const Eos<R>& E = eos<R>();
  const R tsat = E.tsat(p);
  t = tsat;
  for (int pass = 1; pass <= passes; ++pass) {
    R g{};
    if (step(t, g)) return;
    const R w = E.wegstein(pass, t, g);
    const R next = pass == 1 ? tsat + R(1) : w;
    if (!std::isfinite(next)) break;
    t = next;
  }
  std::string head = std::string(" ") + name + " DID NOT CONVERGE IN ";
  head += std::to_string(passes);
  head += " TRIES";
  notConverged(head, values());
}

// Temperature (and volume) of the vapour at (P, H).
template <typename R> void phvt(const char* name, R tol, R p, R h, R& v, R& t) {
  const Eos<R>& E = eos<R>();
  fromSaturation(
      name, 20, p, t,
      [&](R tt, R& g) {
        v = E.volume(tt, p);
        const R hc = E.enthalpy(tt, p, v);
        g = tt + (hc - h);
        return std::fabs(hc - h) <= tol;
      },
      [&] {
        return "    P=" + fmtFixed(p, 10, 3) + "  H=" + fmtFixed(h, 10, 3) +
               "  V=" + fmtFixed(v, 10, 5) + "  T=" + fmtFixed(t, 10, 3);
      });
}

// Temperature (and enthalpy) of the vapour at (P, V).
template <typename R> void pvht(const char* name, R tol, R p, R v, R& h, R& t) {
  const Eos<R>& E = eos<R>();
  fromSaturation(
      name, 50, p, t,
      [&](R tt, R& g) {
        const R vc = E.volume(tt, p);
        g = tt + (vc - v);
        const bool done = std::fabs(vc - v) / v < tol;
        if (done) h = E.enthalpy(tt, p, v);
        return done;
      },
      [&] {
        return "    P=" + fmtFixed(p, 10, 3) + "  V=" + fmtFixed(v, 10, 5) +
               "  T=" + fmtFixed(t, 10, 3);
      });
}

// Temperature (and enthalpy) of the vapour at (P, S).
template <typename R> void psht(const char* name, R tol, R p, R s, R& h, R& t) {
  const Eos<R>& E = eos<R>();
  fromSaturation(
      name, 20, p, t,
      [&](R tt, R& g) {
        const R v = E.volume(tt, p);
        g = tt + R(100) * (E.entropy(tt, v) - s);
        h = E.enthalpy(tt, p, v);
        return std::fabs(g - tt) <= tol;
      },
      [&] {
        return "    P=" + fmtFixed(p, 10, 3) + "  S=" + fmtFixed(s, 10, 5) +
               "  H=" + fmtFixed(h, 10, 3) + "  T=" + fmtFixed(t, 10, 3);
      });
}

// Temperature (and entropy) of the vapour at (P, H).
template <typename R> void phst(const char* name, R tol, R p, R h, R& s, R& t) {
  const Eos<R>& E = eos<R>();
  fromSaturation(
      name, 20, p, t,
      [&](R tt, R& g) {
        const R v = E.volume(tt, p);
        const R hc = E.enthalpy(tt, p, v);
        s = E.entropy(tt, v);
        g = tt + (hc - h);
        return std::fabs(hc - h) <= tol;
      },
      [&] {
        return "    P=" + fmtFixed(p, 10, 3) + "  H=" + fmtFixed(h, 10, 3) +
               "  S=" + fmtFixed(s, 10, 5) + "  T=" + fmtFixed(t, 10, 3);
      });
}

// Temperature of the vapour at (H, V) from 200 F; false when the passes run
// out or the step leaves the numbers (t keeps the last finite temperature).
template <typename R> bool hvt(R tol, R h, R v, R& t) {
  const Eos<R>& E = eos<R>();
  t = R(200);
  for (int pass = 1; pass <= 20; ++pass) {
    const R hc = E.enthalpy(t, E.pressure(t, v), v);
    if (std::fabs(hc - h) <= tol) return true;
    const R next = E.wegstein(pass, t, t + (hc - h));
    if (!std::isfinite(next)) return false;
    t = next;
  }
  return false;
}

// Temperature of the vapour at (S, V) from 200 F; false as for hvt.
template <typename R> bool svt(R tol, R s, R v, R& t) {
  const Eos<R>& E = eos<R>();
  t = R(200);
  for (int pass = 1; pass <= 20; ++pass) {
    const R g = t + R(100) * (E.entropy(t, v) - s);
    if (std::fabs(g - t) <= tol) return true;
    const R next = E.wegstein(pass, t, g);
    if (!std::isfinite(next)) return false;
    t = next;
  }
  return false;
}

template <typename R> R sonph(const char* name, R tol, R p, R h) {
  R v = 0, t = 0;
  phvt(name, tol, p, h, v, t);
  return eos<R>().sonic(t, v);
}

template <typename R> R pvph(const char* name, R tol, R p, R h) {
  R v = 0, t = 0;
  phvt(name, tol, p, h, v, t);
  return p * v;
}

template <typename R> void vhpt(R p, R t, R& v, R& h) {
  v = eos<R>().volume(t, p);
  h = eos<R>().enthalpy(t, p, v);
  if (!std::isfinite(v) || !std::isfinite(h)) v = h = static_cast<R>(kNoData);
}

} // namespace

void PHVT(float p, float h, float& v, float& t) { phvt("PHVT", 0.001f, p, h, v, t); }
void PVHT(float p, float v, float& h, float& t) { pvht("PVHT", 0.0001f, p, v, h, t); }
void PSHT(float p, float s, float& h, float& t) { psht("PSHT", 0.0005f, p, s, h, t); }
void PHST(float p, float h, float& s, float& t) { phst("PHST", 0.0005f, p, h, s, t); }

void HVT(float h, float v, float& t) {
  if (!hvt(0.0005f, h, v, t))
    writeRecord(26, " NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN HVT(H,V,T)");
}

void SVT(float s, float v, float& t) {
  if (!svt(0.0005f, s, v, t))
    writeRecord(26, " NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN SVT(S,V,T)");
}

float SONPH(float p, float h) { return sonph("PHVT", 0.001f, p, h); }
float PVPH(float p, float h) { return pvph("PHVT", 0.001f, p, h); }
void VHPT(float p, float t, float& v, float& h) { vhpt(p, t, v, h); }

void DPHVT(double p, double h, double& v, double& t) { phvt("DPHVT", 0.0001, p, h, v, t); }
void DPVHT(double p, double v, double& h, double& t) { pvht("DPVHT", 1e-05, p, v, h, t); }
void DPSHT(double p, double s, double& h, double& t) { psht("DPSHT", 5e-05, p, s, h, t); }
void DPHST(double p, double h, double& s, double& t) { phst("DPHST", 5e-05, p, h, s, t); }

void DHVT(double h, double v, double& t) {
  if (!hvt(5e-05, h, v, t))
    writeRecord(26, " NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN DHVT(H,V,T)");
}

void DSVT(double s, double v, double& t) {
  if (svt(5e-05, s, v, t)) return;
  writeRecord(26, " NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN DSVT(S,V,T)");
  runStop("");
}

double DSONPH(double p, double h) { return sonph("DPHVT", 0.0001, p, h); }
double DPVPH(double p, double h) { return pvph("DPHVT", 0.0001, p, h); }
void DVHPT(double p, double t, double& v, double& h) { vhpt(p, t, v, h); }

void DPSATW(double& p, double t) {
  if (t <= 50.0) {
    constexpr double c[10] = {1.4477721e-17,  -2.091899e-15, 3.798e-15,    1.0733573e-11,
                              -4.1285264e-10, 4.031186e-09,  -6.02058e-08, 4.819255e-05,
                              0.00060045,     0.02171269};
    p = c[0];
    for (int k = 1; k < 10; ++k)
      p = p * t + c[k];
    return;
  }
  const bool high = t >= 212.0;
  const double a = high ? 3.346313 : 3.2437814;
  const double b = high ? 0.0414113 : 0.00586826;
  const double cc = high ? 7.515484e-09 : 1.1702379e-08;
  const double e = high ? 6.56444e-11 : 0.0;
  const double d = high ? 0.013794481 : 0.0021878462;
  const double tk = t / 1.8 + 255.3822;
  const double x = 647.27 - tk;
  const double lg = x * (a + b * x + cc * x * x * x + e * x * x * x * x) / (tk * (1.0 + d * x));
  p = 3206.182 / std::pow(10.0, lg);
}

} // namespace lnw::fluvap
