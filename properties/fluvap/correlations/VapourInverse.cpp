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

// One pass of the solvers that start at the saturation temperature: the
// first pass records its point and moves to one degree above saturation,
// the later passes take the Wegstein step.
template <typename R> R nextTemperature(int pass, R t, R g, R tsat) {
  const R w = eos<R>().wegstein(pass, t, g);
  return pass == 1 ? tsat + R(1) : w;
}

[[noreturn]] void notConverged(const std::string& head, const std::string& values) {
  writeRecord(26, head);
  writeRecord(26, values);
  runStop("");
}

// Temperature (and volume) of the vapour at (P, H).
template <typename R> void phvt(const char* name, R tol, R p, R h, R& v, R& t) {
  const Eos<R>& E = eos<R>();
  const R tsat = E.tsat(p);
  t = tsat;
  for (int pass = 1; pass <= 20; ++pass) {
    v = E.volume(t, p);
    const R hc = E.enthalpy(t, p, v);
    if (std::fabs(hc - h) <= tol) return;
    const R next = nextTemperature(pass, t, t + (hc - h), tsat);
    if (!std::isfinite(next)) break;
    t = next;
  }
  notConverged(std::string(" ") + name + " DID NOT CONVERGE IN 20 TRIES",
               "    P=" + fmtFixed(p, 10, 3) + "  H=" + fmtFixed(h, 10, 3) +
                   "  V=" + fmtFixed(v, 10, 5) + "  T=" + fmtFixed(t, 10, 3));
}

// Temperature (and enthalpy) of the vapour at (P, V).
template <typename R> void pvht(const char* name, R tol, R p, R v, R& h, R& t) {
  const Eos<R>& E = eos<R>();
  const R tsat = E.tsat(p);
  t = tsat;
  for (int pass = 1; pass <= 50; ++pass) {
    const R vc = E.volume(t, p);
    if (std::fabs(vc - v) / v < tol) {
      h = E.enthalpy(t, p, v);
      return;
    }
    const R next = nextTemperature(pass, t, t + (vc - v), tsat);
    if (!std::isfinite(next)) break;
    t = next;
  }
  notConverged(std::string(" ") + name + " DID NOT CONVERGE IN 50 TRIES",
               "    P=" + fmtFixed(p, 10, 3) + "  V=" + fmtFixed(v, 10, 5) +
                   "  T=" + fmtFixed(t, 10, 3));
}

// Temperature (and enthalpy) of the vapour at (P, S).
template <typename R> void psht(const char* name, R tol, R p, R s, R& h, R& t) {
  const Eos<R>& E = eos<R>();
  const R tsat = E.tsat(p);
  t = tsat;
  for (int pass = 1; pass <= 20; ++pass) {
    const R v = E.volume(t, p);
    const R g = t + R(100) * (E.entropy(t, v) - s);
    h = E.enthalpy(t, p, v);
    if (std::fabs(g - t) <= tol) return;
    const R next = nextTemperature(pass, t, g, tsat);
    if (!std::isfinite(next)) break;
    t = next;
  }
  notConverged(std::string(" ") + name + " DID NOT CONVERGE IN 20 TRIES",
               "    P=" + fmtFixed(p, 10, 3) + "  S=" + fmtFixed(s, 10, 5) +
                   "  H=" + fmtFixed(h, 10, 3) + "  T=" + fmtFixed(t, 10, 3));
}

// Temperature (and entropy) of the vapour at (P, H).
template <typename R> void phst(const char* name, R tol, R p, R h, R& s, R& t) {
  const Eos<R>& E = eos<R>();
  const R tsat = E.tsat(p);
  t = tsat;
  for (int pass = 1; pass <= 20; ++pass) {
    const R v = E.volume(t, p);
    const R hc = E.enthalpy(t, p, v);
    s = E.entropy(t, v);
    if (std::fabs(hc - h) <= tol) return;
    const R next = nextTemperature(pass, t, t + (hc - h), tsat);
    if (!std::isfinite(next)) break;
    t = next;
  }
  notConverged(std::string(" ") + name + " DID NOT CONVERGE IN 20 TRIES",
               "    P=" + fmtFixed(p, 10, 3) + "  H=" + fmtFixed(h, 10, 3) +
                   "  S=" + fmtFixed(s, 10, 5) + "  T=" + fmtFixed(t, 10, 3));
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
