// Mixtures of the library's pure fluids by the multi-fluid Helmholtz-energy
// model: the components' residual Helmholtz energies at the mixture's reduced
// temperature and density, binary reducing functions and departure functions
// (read from a mixing-parameter file), the components' ideal-gas parts and the
// ideal entropy of mixing. Phase equilibria from the equality of fugacities.
//
// The composition comes with every call. A mixture object keeps the offsets
// of the reference state of the last composition it saw, so one object
// serves one thread.
#pragma once

#include "Substance.h"
#include "common/Error.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lnw::refprop {

// The records of a mixing-parameter file (format in data/fluids/hmx.bnc).
struct MixingFile {
  struct Pair {
    std::string a, b;   // fluid names, upper case
    bool linear = true; // xi and zeta, or betaT, gammaT, betaV, gammaV
    double v[4] = {0, 0, 0, 0};
    double F = 0;
    std::string departure; // empty: none
  };
  struct Term {
    double n, t, d, l;
  };
  std::vector<Pair> pairs;
  std::map<std::string, std::vector<Term>> departures;
  std::uint64_t digest = 0; // bytesDigest of the file

  // Raises 111 when the file cannot be opened and 112 when it is malformed.
  static MixingFile load(const std::string& path);
};

// The refusal (248) of a state of two liquids whose split settled: with
// that state (its density, h and s), which tells a search on which side of
// its goal the refused state lies.
class TwoLiquids : public lnw::Error {
public:
  TwoLiquids(const lnw::Error& err, const PhaseFlash& s) : lnw::Error(err), state(s) {}
  PhaseFlash state;
};

class Mixture final : public Substance {
public:
  // ref: reference state "DEF", "ASH", "IIR" or "NBP", applied to the bulk
  // composition of each call. Raises 104 for a pseudo-pure component.
  Mixture(std::vector<std::shared_ptr<const Fluid>> components, const MixingFile& mixing,
          std::string ref);

  // The pairs of components that the mixing-parameter file has no record of
  // ("R717/R744", several joined by ", "; empty: none). Such a pair mixes by
  // linear reducing functions, without a departure function.
  const std::string& pairsWithoutParameters() const { return missingPairs_; }

  // The composition of the calls that pass none (all mole fractions 0).
  void setDefaultComposition(const Composition& x);

  // The flash of the givens with every stable state of its search made from
  // nothing a nearby state left (no trial phase, ratios or start carried
  // from one to the next), which the flashes' hints must not change (for
  // the tests).
  PhaseFlash flashFromNothing(FlashInputs in, double a, double b, const Composition& x) const {
    return solveFlash(in, a, b, x, true);
  }

  int components() const override { return n_; }
  double molarMass(const Composition& x) const override;
  SatPoint satT(double T, int kph, const Composition& x) const override;
  SatPoint satP(double p, int kph, const Composition& x) const override;
  Flash phFlash1(double p, double h, int kph, const Composition& x) const override;
  double density(double T, double p, int kph, double guess, const Composition& x) const override;
  State state(double T, double D, const Composition& x) const override;
  void transport(double T, double D, const Composition& x, double& eta, double& tcx) const override;
  double surfaceTension(double T, const Composition& x) const override;

  // Natural logarithms of the fugacity coefficients at (T, D) of the
  // normalised composition x (for the tests); with p > 0, D is a density
  // root of p and the compressibility factor is taken from it.
  void lnPhi(double T, double D, const Composition& x, double* out, double p = 0) const;
  // The equations of the split of the normalised composition z with the
  // vapour fraction beta at (T, p) and the ratios exp(lnK) (F: n + 1 values,
  // as Newton's method solves them) and their analytic Jacobian in ln K, ln
  // T and ln p (J: n + 1 rows of n + 2), for the tests. Raises where a phase
  // has no density; false where the Jacobian cannot be made.
  bool splitAt(double T, double p, const double* lnK, double beta, const Composition& z, double* F,
               double* J) const;
  // Reduced residual Helmholtz energy at (T, D) of the normalised composition x.
  double alphaR(double T, double D, const Composition& x) const;
  // The derivatives of ln phi (as lnPhi gives it with p) of the phase of the
  // normalised composition x at its density root D of (T, p): in ln T at p
  // and composition, in ln p at T and composition (the partial molar volume
  // over RT, times p), and n d ln phi_i / d n_j at T and p ([i * n + j]).
  // The same of ln D: densityT, densityP and densityN[j]. False where they
  // cannot be made (the pressure does not rise with the density there, or a
  // value is not a number).
  struct PhiDerivatives {
    double lnT[kMaxComponents] = {}, lnP[kMaxComponents] = {};
    double n[kMaxComponents * kMaxComponents] = {};
    double densityT = 0, densityP = 0;
    double densityN[kMaxComponents] = {};
  };
  // With caloric given, also the phase's molar h and s (as the state of its
  // T and D gives them, without the reference state's offset) and their
  // derivatives: in ln T at p and composition, in ln p at T and composition
  // and n d/dn_j at T and p, ideal and residual parts.
  struct CaloricDerivatives {
    double h = 0, s = 0, hT = 0, hP = 0, sT = 0, sP = 0;
    double hN[kMaxComponents] = {}, sN[kMaxComponents] = {};
  };
  bool lnPhiDerivatives(double T, double D, double p, const Composition& x, PhiDerivatives& out,
                        CaloricDerivatives* caloric = nullptr) const;

  // The bubble (kph 1) or dew curves of the blends' compositions traced when
  // the library is built (curvegen/), by the same code from the shipped fluid
  // and mixing files. A mixture whose component files (in their order) and
  // mixing file are those bytes (their digests, bytesDigest) takes the curve
  // of a composition that is bit for bit the normalised one it was traced
  // for; every other curve is traced on its first use.
  struct BuiltInCurve {
    int components;
    std::uint64_t fluids[kMaxComponents];
    std::uint64_t mixing;
    double z[kMaxComponents]; // normalised
    int kph;
    bool complete;
    std::size_t points;
    const double* values; // each point's unknowns w, then its unit tangent t
  };
  // Defined in the generated table (or in curvegen/NoBuiltInCurves.cpp for
  // the program that writes it).
  static std::span<const BuiltInCurve> builtInCurves();
  // The curve of kph of the mole fractions x traced afresh, never taken from
  // the built-in curves (for the writer of the table and the tests): the
  // normalised composition, whether it was followed to its end, and its
  // points' unknowns and unit tangents (2 (n + 2) values a point).
  struct TracedCurve {
    Composition z{};
    bool complete = false;
    std::vector<double> values;
    double Tend = 0, pend = 0; // the highest temperature and pressure its points reach
  };
  TracedCurve traceAfresh(int kph, const Composition& x) const;
  // The curve of kph that a request of x takes: the built-in one, the one an
  // earlier request of x traced, or a trace.
  TracedCurve requestsCurve(int kph, const Composition& x) const;
  // The built-in curve of kph of the mole fractions x, as traceAfresh gives
  // a curve; none (no values, not complete) where there is none.
  TracedCurve builtInCurveOf(int kph, const Composition& x) const;

  // Two phases in equilibrium: the bulk phase of composition z and the
  // incipient phase.
  struct Equilibrium {
    double T = 0, p = 0, Dl = 0, Dv = 0;
    Composition x{}, y{}; // liquid and vapour
  };

private:
  struct PairParams {
    double betaT = 1, betaV = 1, cT = 0, cV = 0, F = 0; // cT = 2 betaT gammaT sqrt(Tci Tcj)
    int departure = -1;
  };
  struct Reducing {
    double Tr = 0, vr = 0;
    double dTr[kMaxComponents] = {}, dvr[kMaxComponents] = {};
  };
  struct Shift {
    double h = 0, s = 0;
  };

  Composition normalised(const Composition& x, const char* routine) const;
  void reducing(const Composition& x, Reducing& r, bool derivs) const;
  // arx: where given, the derivatives in each mole fraction (the others and
  // tau and delta held); arxAll: with arx, those derivatives' own values and
  // derivatives in tau and delta; cross: with arx, the second derivatives
  // in two mole fractions (n x n, row after row).
  Derivs residual(double tau, double delta, const Composition& x, double* arx,
                  Derivs* arxAll = nullptr, double* cross = nullptr) const;
  // The second derivatives of the reducing temperature and volume in the
  // mole fractions (n x n, row after row).
  void reducingSecond(const Composition& x, double* Tr2, double* vr2) const;
  // ln phi of the phase x at (T, D) from its reducing functions (with their
  // derivatives), its residual Helmholtz energy r and the components' own
  // arx there; p as in lnPhi.
  void lnPhiFrom(const Reducing& red, const Derivs& r, const double* arx, double T, double D,
                 const Composition& x, double* out, double p) const;
  // r: where given, the residual Helmholtz energy at (T, D) already known.
  State rawState(double T, double D, const Composition& x, const Derivs* r = nullptr) const;
  double gas(const Composition& x) const;
  double liquidGuess(double T, const Composition& x) const;
  // The density of the phase kph at (T, p) from a guess (0: none). verify:
  // only a root on the branch of that phase (onBranch); the iterations of
  // the solvers that verify their result leave it out.
  // phi: where given, gets ln phi of the root (lnPhi), from the equation's
  // values that the solver evaluated there where it ends on a density it
  // evaluated; at: with phi, gets the residual Helmholtz energy there.
  double root(double T, double p, const Composition& x, int kph, double guess, bool verify = true,
              double* phi = nullptr, Derivs* at = nullptr) const;
  // The same, 0 where there is none (raising nothing: the callers that go on
  // without it).
  double rootOrNone(double T, double p, const Composition& x, int kph, double guess,
                    bool verify = true, double* phi = nullptr, Derivs* at = nullptr) const;
  // A real mixture's residual internal energy lies above its components'
  // lowest, that of the densest liquid of each (at its triple point), and
  // its residual Helmholtz energy within some tens of R T; the multi-fluid
  // model of components without binary parameters has roots far beyond
  // (residual energies of -40 R T and down to residual enthalpies of
  // millions of J/mol), which are no states of the mixture. A root is taken
  // only where its residual internal energy lies above twice the
  // components' lowest (uFloor_, over R, in K) and its residual Helmholtz
  // energy within kPlausible of 0 (r at the temperature T).
  static constexpr double kPlausible = 100.0;
  bool plausible(const Derivs& r, double T) const;
  // True when the pressure rises with the density from D along the branch
  // of the phase kph: D is a root of that phase, not of the other phase or
  // of the equation's loops inside the unstable region.
  bool onBranch(double T, double D, const Composition& x, int kph) const;
  // The root of the lowest Gibbs energy of those that roots() finds;
  // vapour as roots() gives it.
  double stableRoot(double T, double p, const Composition& x, double guess,
                    double* vapour = nullptr) const;
  // The distinct roots of (T, p) on the branches of their phases (D, at
  // most three; their number returned), see Mixture.cpp; vapour: where
  // given, gets the vapour root (from the ideal gas, as root() finds it with
  // no guess), 0 where there is none.
  int roots(double T, double p, const Composition& x, double guess, double* D,
            double* vapour = nullptr) const;
  // The ideal solution of the components' densest liquids (their triple
  // points'), where a liquid root is looked for from last.
  double densestLiquid(const Composition& x) const;
  static SatPoint point(const Equilibrium& e);
  Equilibrium saturate(bool givenT, double value, int kph, const Composition& z) const;
  bool trySaturate(bool givenT, double value, int kph, const Composition& z, Equilibrium& e) const;
  bool trySaturateFrom(bool givenT, double value, int kph, const Composition& z, double* u,
                       Equilibrium& e) const;
  // The bubble (kph 1) or dew point of the pressure p as the point of the
  // temperature whose pressure is p, bracketed from the unknowns u0 (ln K,
  // ln T) of the point of a pressure p0 below p; false where none reaches p.
  bool throughTemperature(double p, int kph, const Composition& z, const double* u0, double p0,
                          Equilibrium& e) const;
  // The bubble (kph 1) or dew point by newtonSplit, in at most `iterations`
  // steps.
  bool newtonSat(bool givenT, double value, int kph, const Composition& z, double* u,
                 Equilibrium& e, int iterations = 60) const;
  // The equations of the split of z with the vapour fraction beta at (T, p)
  // and the ratios exp(lnK): equal fugacities (F[0] to F[n - 1]) and the
  // balance of the split (F[n]); out gets its phases, their density roots
  // started from gl and gv (which keep updates). Raises where a phase has no
  // density.
  // bulk: where given, at a bubble or dew point (beta 0 or 1), the density
  // and ln phi of the bulk phase (of composition z) at the last T and p it
  // was worked out at, which the ratios do not move: kept, and taken again
  // at the same T and p.
  struct BulkPhase {
    double T = 0, p = 0, D = 0;
    double lnPhi[kMaxComponents] = {};
  };
  void splitEquations(double T, double p, const double* lnK, double beta, const Composition& z,
                      double* F, Equilibrium& out, double& gl, double& gv, bool keep,
                      BulkPhase* bulk = nullptr) const;
  // The Jacobian of splitEquations at the split e that they gave for the
  // ratios exp(lnK) and the vapour fraction beta (its phases' compositions
  // and density roots at e.T and e.p): n + 1 rows of n + 2 columns, ln K, ln
  // T and ln p, from the derivatives of ln phi of each phase
  // (lnPhiDerivatives). False where those cannot be made. densities: where
  // given, gets the derivatives of ln Dl and ln Dv (two rows of n + 2) in
  // the same unknowns, which start the density roots of a step's point.
  bool splitJacobian(const double* lnK, double beta, const Composition& z, const Equilibrium& e,
                     double* J, double* densities = nullptr) const;
  // The same from the two phases' derivatives l and v.
  bool splitJacobianOf(const PhiDerivatives& l, const PhiDerivatives& v, const double* lnK,
                       double beta, const Composition& z, double* J, double* densities) const;
  // The same with the columns of ln K and of the unknown of a point of a
  // given T (givenT: ln p) or p (ln T), n + 1 by n + 1, as newtonSplit takes
  // (densities: two rows of n + 1).
  bool splitJacobian(bool givenT, const double* lnK, double beta, const Composition& z,
                     const Equilibrium& e, double* J, double* densities = nullptr) const;
  // The density guesses gl and gv of the point u + du from the point's own
  // densities Dl and Dv and their derivatives S (two rows of m) in its m
  // unknowns: a linear prediction, where it moves them by a factor of two
  // and less (the limit of the vapour root's own steps); else unchanged.
  static void predictDensities(const double* S, const double* du, int m, double Dl, double Dv,
                               double& gl, double& gv);
  // Newton's method's first guess (ln K, then ln p or ln T) from Raoult's law
  // with the components' vapour pressures.
  void raoultStart(bool givenT, double value, int kph, const Composition& z, double* u) const;
  // The bubble (kph 1) or dew curve of the composition limitX_, traced once
  // from 90 % of its reducing temperature (80 % where Raoult's law does not
  // start its point there) to its end (where its temperature and pressure
  // have both passed their highest, or its phases come within a percent of
  // each other, leave the range or their branches): points of
  // the unknowns w (ln K, ln T, ln p) with their unit tangents, each solved
  // by Newton's method with the unknown that moves fastest along the curve
  // given (so the curve is followed through the turns of T and p and up to
  // the critical point, where the others have no solution or none near).
  struct CurvePoint {
    double w[kMaxComponents + 2] = {};
    double t[kMaxComponents + 2] = {}; // in the direction of travel
  };
  struct Curve {
    bool traced = false;
    bool complete = false; // followed to its end
    std::vector<CurvePoint> points;
  };
  // builtIn: the built-in curve of z where there is one.
  const Curve& curve(int kph, const Composition& z, bool builtIn = true) const;
  // The trace itself, into c.
  void trace(int kph, const Composition& z, bool builtIn, Curve& c) const;
  // The points of c (of z) as traceAfresh gives them.
  TracedCurve tracedCurve(const Curve& c, const Composition& z) const;
  // The prediction of the next point of a curve a step h from the last of
  // `points` (m unknowns).
  static CurvePoint predicted(const std::vector<CurvePoint>& points, int m, double h);
  const BuiltInCurve* builtInCurve(int kph, const Composition& z) const;
  // Forgets what was kept of another composition than z (limitX_).
  void keepFor(const Composition& z) const;
  // Forgets all that was kept of earlier requests and starts z's: every
  // request is solved as if it were the first, so that its answer does not
  // depend on what was asked before.
  void forget(const Composition& z) const;
  // The start of every request of z: forget, with the reference state's
  // offsets of z worked out first.
  void beginRequest(const Composition& z) const;
  // The start of Newton's method (ln K, then ln p or ln T) for the point of
  // the temperature (givenT) or pressure value on the traced curve: where
  // the curve first reaches the value, between two of its points by cubic
  // Hermite interpolation along it (which follows the turn of the curve at
  // its end, the square-root approach of its phases). Beyond: the value lies
  // above all the curve reaches (its end, end).
  enum class CurveStart { None, Found, Beyond };
  CurveStart curveStart(bool givenT, double value, int kph, const Composition& z, double* u,
                        double& end) const;
  // The same on the points of c for the logarithm target of the value; top:
  // the highest ln T (givenT) or ln p the curve reaches, where Beyond.
  CurveStart startOn(const Curve& c, bool givenT, double target, double* u, double& top) const;
  // The points of a built-in curve.
  void load(const BuiltInCurve& b, Curve& c) const;
  // True where z has a built-in curve of kph and the temperature (givenT)
  // or pressure value lies beyond all it reaches: what curveStart on z's
  // curve finds, without taking the built-in one as traced. end: the
  // built-in curve's highest value.
  bool beyondBuiltIn(bool givenT, double value, int kph, const Composition& z,
                     double* end = nullptr) const;
  // True where the bubble and dew curves of z (the composition limitX_),
  // traced to their ends, both lie below the pressure p: at p the mixture
  // has one phase at every temperature.
  bool aboveCurves(double p, const Composition& z) const;
  double psatGuess(int i, double T) const;
  double raoultT(double p, const Composition& z, int kph) const;
  // The split of z at (T, p) from the ratios ln K (updated), with the vapour
  // fraction beta; verify: its phases on their branches (onBranch), which
  // the iterations of a flash leave to the split they end with. gl and gv:
  // where positive, the densities its liquid and vapour roots start from
  // (a nearby split's), else the standard starts.
  Equilibrium twoPhase(double T, double p, const Composition& z, double* lnK, double& beta,
                       bool verify = true, double gl = 0, double gv = 0) const;
  // The split of z at (T, p) from the ratios ln K (updated) by a few steps
  // of successive substitution and Newton's method on its Gibbs energy (in
  // the vapour's mole numbers, Michelsen), with its vapour fraction beta;
  // each phase the root of its kind (the lighter one a vapour's), the other
  // kind's where it has none. Raises 249 where it does not settle.
  // quick: only the substitution and Newton's method in ln K (a split from a
  // nearby split's ratios); gl: where positive, that split's liquid
  // density, where the liquid's root of its kind starts (the lowest Gibbs
  // energy of each phase checked where the split settles, as ever).
  Equilibrium splitTP(double T, double p, const Composition& z, double* lnK, double& beta,
                      bool quick = false, double gl = 0) const;
  // ln K = ln(y / x) of the phases of e.
  void ratios(const Equilibrium& e, double* lnK) const;
  // The split across the glide between the bubble point b and the dew point
  // d of the given T (givenT) or p whose measure (rising with the vapour
  // fraction) is goal: a search of the vapour fraction, each split of a
  // given vapour fraction by Newton's method on its equations with the
  // other unknown free (newtonSplit), as well posed as a bubble or dew point.
  // Within thousandths of a kelvin of the end of the curves, where the
  // split of a T and p heads for the trivial solution (its phases' ratios
  // all but 1), it finds the split of T and p as the one of its pressure.
  PhaseFlash acrossNarrowGlide(bool givenT, const Equilibrium& b, const Equilibrium& d,
                               const Composition& z,
                               const std::function<double(const PhaseFlash&)>& measure, double goal,
                               bool fresh = false) const;
  // The split of the pressure p across the glide between the bubble point b
  // and the dew point d of T (acrossNarrowGlide), as an equilibrium e of T
  // and the pressure it settled on, with its vapour fraction beta.
  PhaseFlash glideSplitAt(double T, double p, const Equilibrium& b, const Equilibrium& d,
                          const Composition& z, Equilibrium& e, double& beta) const;
  bool hasFreshStarts() const override { return true; }
  // The flashes; fresh: every stable state of the search solved from
  // nothing a nearby state left (no trial phase or ratios of the last).
  PhaseFlash solveFlash(FlashInputs in, double a, double b, const Composition& x,
                        bool fresh) const override;
  // What one stable state leaves the next of a search: the phase it split
  // off (or, one phase, the trial phase that came nearest to splitting off;
  // refused as two liquids, the lighter liquid), tried first by the next
  // one's stability test, and the ratios of its split and its liquid's
  // density, where the next one's split starts.
  struct Trial {
    double lnW[kMaxComponents] = {};
    int kph = 0;
  };
  struct StateHint {
    bool hasTrial = false, hasSplit = false;
    Trial trial;
    double lnK[kMaxComponents] = {}; // of the split, where hasSplit
    double Dl = 0;                   // its liquid's density
    bool warm() const { return hasTrial || hasSplit; }
  };
  // The stable state of (T, p), the one state every flash answers: z's root
  // of the lowest Gibbs energy where the tangent-plane test finds it stable,
  // else the split from the phase the test found it would split off, a
  // liquid and a vapour (refused, 248, where its lighter phase is no vapour
  // or a third phase would lower its Gibbs energy: two liquids). Raises 1, 2
  // and 4 outside the range. hint: where given, the trial phase of a nearby
  // state tried first, and left for the next.
  PhaseFlash stableState(double T, double p, const Composition& z, StateHint* hint = nullptr) const;
  // True where the phases of the split e are apart: a percent in density,
  // or a thousandth in a mole fraction.
  static bool apart(const Equilibrium& e);
  // G / RT of the split e with the vapour fraction beta (less that of its
  // components as ideal gases at its T and p).
  double splitGibbs(const Equilibrium& e, double beta) const;
  // True where the phase y of density D at (T, p) is its composition's root
  // continued from the dilute gas (a vapour, not a second liquid).
  bool onVapourBranch(double T, double p, double D, const Composition& y) const;
  // The slopes of a stable state (one phase, or a split whose phases keep
  // their equilibrium): of ln D, h and s in ln T at p ([0]) and in ln p at T
  // ([1]). False where they cannot be made.
  struct Slopes {
    double lnD[2] = {}, h[2] = {}, s[2] = {};
  };
  bool slopes(const PhaseFlash& r, const Composition& z, Slopes& out) const;
  // The flashes of p with h (what 0), s (1) or D (2), of T and D and of D
  // with h or s: searches of ln T at p, of ln p at T, and of ln T along the
  // isochore (each point the flash of T and D) whose stable state has the
  // givens. hint: the flash of T and D within a search of D with h or s,
  // which keeps its last state's hint and leaves the answer to it; pStart:
  // there, the pressure it starts from (else the equation's of (T, D)).
  PhaseFlash pFlash(double p, double target, int what, const Composition& z, bool fresh) const;
  PhaseFlash tdFlash(double T, double D, const Composition& z, bool fresh,
                     StateHint* hint = nullptr, double pStart = 0) const;
  PhaseFlash dFlash(double D, double target, bool entropy, const Composition& z, bool fresh) const;
  // The temperature and pressure of a search's ln T and ln p, within the
  // limits.
  double tAt(double lnT, const Composition& z) const;
  double pAt(double lnp, const Composition& z) const;
  // The T and p of the stable state of the density D and the h (or s,
  // entropy) target by Newton's method on both (see MixtureFlash.cpp), from
  // the flash of T0 and D; false where it does not settle (T then its last
  // state's, 0 where it had none).
  // first: where it starts from the flash of T0 and D, that flash (its
  // state, or its failure) and the hint it left: the search of T, whose
  // first point is the same flash from the same nothing where Newton's
  // method gives up, takes them as its own.
  struct FirstFlash {
    bool made = false;
    double T = 0;
    PhaseFlash state;
    std::exception_ptr error;
    StateHint hint;
  };
  bool isochoreNewton(double D, double target, bool entropy, const Composition& z, double T0,
                      double& T, double& p, FirstFlash* first = nullptr) const;
  // Its steps from the stable state r (hint: r's), at most maxSteps, the
  // misses of h (or s) scaled by scale: true where they settle (T and p
  // then the state's), else false (T the last state's).
  bool isochoreSteps(double D, double target, bool entropy, const Composition& z, PhaseFlash r,
                     StateHint& hint, double scale, int maxSteps, double& T, double& p) const;
  // The start of the search of T at p: the temperature whose root of the
  // lowest Gibbs energy has the value (h, s, D by what).
  double equationTemperatureAtP(double p, double target, int what, const Composition& z) const;
  // The temperature (between lo and hi) of the equation's own state of the
  // density D whose h (or s, entropy) without the reference state's offset
  // is raw; 0 where it has none, belowAll set where raw lies below the
  // equation's every value at D down to lo.
  double equationTemperature(double D, double raw, bool entropy, const Composition& z, double lo,
                             double hi, bool& belowAll) const;
  PhaseFlash single(double T, double D, double q, const Composition& z) const;
  // The tangent-plane test of the phase of composition z at its density
  // root D of (T, p) (Michelsen's): the least modified tangent-plane
  // distance tm found of the trial phases (a trial given first, a vapour
  // and a liquid from the ratios of the vapour pressures, each component all
  // but pure as a liquid and a vapour), each by successive substitution and
  // Newton's method, and the trial w (of the root kph, density D) where it
  // is least. (The phase tested is its composition's root of the lowest
  // Gibbs energy, so its own other roots need no trial.) Unstable below the threshold
  // -kUnstable times the difference of the compressibility factors of the
  // trial and the phase (at least kUnstableFloor): a phase 1e-8 of its
  // pressure inside its bubble or dew point, where tm is about that
  // difference times -1e-8, is still stable. settle: every trial followed to
  // its end, for the least tm's trial (else the test ends at the first that
  // shows the phase unstable).
  struct Stability {
    bool unstable = false;
    double tm = 0, threshold = 0;
    // The least tm of the trials of the vapour's kind (their roots continued
    // from the dilute gas) and of the liquid's, and whether the vapour's
    // lies below its threshold.
    double tmVapour = 0, tmLiquid = 0;
    bool vapourUnstable = false;
    Composition w{};
    int kph = 0;
    double D = 0;
  };
  static constexpr double kUnstable = 1e-8;
  static constexpr double kUnstableFloor = 1e-3;
  static constexpr int kStabilitySteps = 200;
  // skip: where given, a phase (of density skipD) in equilibrium with z,
  // which no trial counts as a new phase.
  Stability stability(double T, double p, const Composition& z, double D, bool settle = false,
                      const Trial* first = nullptr, const Composition* skip = nullptr,
                      double skipD = 0) const;
  // The threshold of tm of a trial phase w of density Dw at (T, p) for the
  // phase z of density D.
  double unstableBelow(double p, double T, double D, const Composition& z, double Dw,
                       const Composition& w) const;
  // One trial of the test from t: every tm found on its way to least(tm, w,
  // kph, Dw); d: ln z + ln phi of the phase tested.
  template <class Least>
  void trialMinimum(double T, double p, const Composition& z, double D, const double* d,
                    const Trial& t, bool settle, Least& least) const;
  // Within a few percent of the reducing temperature (kNearTheEnd of it and
  // above), where z has its bubble and dew points of T: the stable state of
  // (T, p) placed by them (out; true), see MixtureStability.cpp.
  static constexpr double kNearTheEnd = 0.97;
  // The share of their pressure to which the bubble and dew points of T are
  // resolved there.
  static constexpr double kPointResolved = 1e-8;
  bool stateNearTheEnd(double T, double p, const Composition& z, PhaseFlash& out) const;
  // The split (out, its vapour fraction beta) of the pressure p across the
  // glide of the dew point d's T on the family of splits followed from d;
  // false where it finds none.
  bool splitFollowedFromDew(double p, const Equilibrium& d, const Composition& z, Equilibrium& out,
                            double& beta) const;
  // The answer of the split e with the vapour fraction beta: where beta
  // lies within kTrace of 0 or 1, the saturated phase of z if its density,
  // h and s are the split's to a billionth; else the split.
  static constexpr double kTrace = 1e-4;
  PhaseFlash splitOrPhase(const Equilibrium& e, double beta, const Composition& z) const;
  // The split from the trial phase of s (the lighter phase the vapour); false
  // where it settles on no split of two phases a percent apart.
  bool splitFrom(double T, double p, const Composition& z, double D, const Stability& s,
                 Equilibrium& e, double& beta) const;
  // The one phase of (T, p), by its density, liquid or vapour by its density
  // against the reducing density (above the reducing temperature, 999).
  PhaseFlash onePhaseAt(double T, double D, const Composition& z) const;
  // The bubble (kph 1) or dew point of the value where Newton's method from
  // its starts found none: bracketed by the stability of z from the other
  // point of the value (the dew or bubble point), which bounds the
  // two-phase region there, and solved by Newton's method from the phase
  // that z splits off just inside. False where there is none.
  bool saturateByStability(bool givenT, double value, int kph, const Composition& z,
                           Equilibrium& e) const;
  Equilibrium saturateByNewton(bool givenT, double value, int kph, const Composition& z) const;
  // The bubble (kph 1) or dew point by Newton's method from Raoult's law
  // alone, in at most twelve steps (the start of a search, where it has one);
  // raises 143 where it does not settle.
  Equilibrium pointFromRaoult(bool givenT, double value, int kph, const Composition& z) const;
  // The bubble (kph 1) or dew point of the value as a boundary of the stable
  // states: saturate's point where its bulk phase is stable there but for
  // its incipient phase; else the point where z's stability changes, found
  // from there outwards (lower pressures or higher temperatures for the dew
  // point: the first liquid to appear, which may be one of two), and solved
  // by Newton's method from the phase z splits off just inside. Raises 248
  // where z's liquid splits into two liquids (no bubble point of one
  // liquid), else saturate's errors.
  Equilibrium boundary(bool givenT, double value, int kph, const Composition& z) const;
  // True where the bulk phase of the point e (kph 1 its liquid z, 2 its
  // vapour z) is stable but for the incipient phase.
  bool isBoundary(const Equilibrium& e, int kph, const Composition& z) const;
  // The point of boundary where saturate's point e is none: where z's
  // stability changes, outwards from e.
  Equilibrium boundaryByStability(bool givenT, double value, int kph, const Composition& z,
                                  const Equilibrium& e) const;
  PhaseFlash mix(const Equilibrium& e, double beta, const Composition& z) const;
  // The split of z with the vapour fraction beta at the given T (givenT) or
  // p, from the unknowns u (ln K, then ln p or ln T; updated); beta 0 is the
  // bubble point, 1 the dew point. False when it does not converge to two
  // phases on their branches (in at most `iterations` steps). With `polish`
  // at least one step is taken, also from unknowns that already meet the
  // equations' tolerance. With `apartOnly` it gives up once three steps in a
  // row have left the phases within a percent of each other's density, or
  // once their difference of density has fallen below 0.4 of the start's
  // (on the way to the trivial solution, which it does not come back from;
  // from a start that settles it keeps more than half of it). densities:
  // where given, the liquid's and the vapour's, the first guesses of their
  // density roots (a nearby split's).
  bool newtonSplit(bool givenT, double value, double beta, const Composition& z, double* u,
                   Equilibrium& e, int iterations = 60, bool polish = false, bool apartOnly = false,
                   const double* densities = nullptr) const;
  Shift shift(const Composition& z) const;
  double tLow(const Composition& z) const;
  double tHigh(const Composition& z) const;
  double pHigh(const Composition& z) const;
  void checkT(double T, const Composition& z) const;
  void checkP(double p, const Composition& z) const;

  int n_ = 0;
  std::vector<std::shared_ptr<const Fluid>> c_;
  std::vector<std::vector<PairParams>> pair_; // [i][j], i < j
  // The departure functions' terms, with their integer exponents (-1 where
  // not integral).
  struct DepartureTerm {
    double n, t, d, l;
    int di, li;
  };
  std::vector<std::vector<DepartureTerm>> departures_;
  std::size_t departureTerms_ = 0; // of all functions
  // tau^t of every departure term (function after function) at the last few
  // tau asked: a density root asks one tau over and over, and a split's two
  // phases (of their own reduced temperatures) by turns.
  static constexpr std::size_t kTauKept = 4;
  mutable double depTau_[kTauKept] = {};
  mutable std::vector<double> depTauPowers_[kTauKept];
  mutable std::size_t depTauNext_ = 0;
  // The departure function f at (tau, delta) from tau^t of its terms (tp),
  // delta^i (i below 16) and ln delta: its value and derivatives.
  Derivs departure(std::size_t f, const double* tp, const double* deltaPowers, double ld) const;
  std::vector<double> Tc_, vc_, DlMax_, psA_, psTc_, pspc_;
  double uFloor_ = 0;
  std::string missingPairs_;
  std::string ref_;
  std::uint64_t mixingDigest_ = 0; // of the mixing file
  Composition default_{};
  bool hasDefault_ = false;
  // The composition whose curves are kept (curve_, builtInTops_).
  mutable Composition limitX_{};
  // The bubble and dew curves of the composition limitX_.
  mutable Curve curve_[2];
  // The last bubble and dew curves traced (of the built-in ones where there
  // are), of the compositions tracedX_: every request forgets curve_, and
  // takes these where it asks for the curve of the same composition again.
  mutable Curve tracedBefore_[2];
  mutable Composition tracedX_[2]{};
  // The bubble and dew points of T that stateNearTheEnd last placed a state
  // by (of limitX_, forgotten with its curves): a search of p at one T asks
  // for them at each of its points, and they are the same each time.
  struct NearEndPoints {
    bool valid = false;
    double T = 0;
    bool hasB = false, hasD = false, beyond = false;
    int codeB = 0, codeD = 0;
    Equilibrium b, d;
  };
  mutable NearEndPoints nearEnd_;
  // The last points of pointFromRaoult, each of its givens and composition
  // (found false: Newton's method did not settle from Raoult's law).
  struct RaoultPoint {
    bool valid = false, givenT = false;
    double value = 0;
    int kph = 0;
    Composition z{};
    bool found = false;
    Equilibrium e;
  };
  mutable std::array<RaoultPoint, 24> raoultPoints_{};
  mutable std::size_t raoultNext_ = 0;
  // The built-in bubble and dew curves of limitX_ (has: there is one), their
  // points and their highest ln T and ln p.
  struct BuiltInTops {
    bool known = false, has = false;
    double top[2] = {0, 0};
    Curve c;
  };
  BuiltInTops& builtInTops(int kph, const Composition& z) const;
  // The residual part at the last density roots found with ln phi (at tau,
  // delta of the composition x), with the mole-fraction derivatives that
  // lnPhiDerivatives takes: a split's two phases.
  struct PhaseResidual {
    double tau = -1, delta = -1;
    Composition x{};
    Derivs r;
    Derivs g[kMaxComponents];
    double cross[kMaxComponents * kMaxComponents] = {};
  };
  static constexpr std::size_t kRootResidualsKept = 2;
  mutable PhaseResidual rootResiduals_[kRootResidualsKept];
  // The caloric part of lnPhiDerivatives, from its residual part r with its
  // mole-fraction derivatives g, the relative changes of tau and delta with
  // each mole fraction (tj, vj), those of delta ar_delta (dAd) and the
  // derivatives of ln D (d).
  bool caloricDerivatives(double T, double D, const Composition& x, const Derivs& r,
                          const Derivs* g, const double* tj, const double* vj, const double* dAd,
                          const PhiDerivatives& d, CaloricDerivatives& out) const;
  mutable std::size_t rootResidualNext_ = 0;
  mutable BuiltInTops builtInTops_[2];
  // Reference-state offsets of the last bulk composition.
  mutable bool shiftValid_ = false;
  mutable Composition shiftX_{};
  mutable Shift shift_{};
};

} // namespace lnw::refprop
