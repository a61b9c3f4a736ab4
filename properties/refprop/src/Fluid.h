// Pure-fluid (and pseudo-pure) Helmholtz-energy equation of state with its
// density solver, saturation routines and flashes.
//
// Units: K, kPa, mol/L, J/mol, J/(mol K), m/s. Failures are raised as lnw::Error
// with a positive number and a message; the exported routines turn them into
// ierr and herr.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lnw::refprop {

// Error numbers of the library.
enum ErrorCode : int {
  kErrTempLow = 1,         // temperature below the triple point / lower limit
  kErrTempHigh = 2,        // temperature above the upper limit
  kErrPressure = 4,        // pressure not positive or above the upper limit
  kErrDensity = 5,         // density negative or not a number
  kErrInput = 6,           // input not a number
  kErrNotSetUp = 7,        // no fluid set up
  kErrOpenFile = 101,      // fluid file cannot be opened
  kErrFileFormat = 102,    // malformed fluid file
  kErrUnknownModel = 103,  // unknown term in a fluid file
  kErrSetupModel = 104,    // set-up not possible (mixtures, reference state)
  kErrSatTempHigh = 121,   // saturation temperature at or above the critical point
  kErrSatPresHigh = 141,   // saturation pressure at or above the critical pressure
  kErrSatPresLow = 142,    // saturation pressure below the triple-point pressure
  kErrSatConverge = 143,   // saturation iteration did not converge
  kErrDensityRoot = 201,   // no density root at the given temperature and pressure
  kErrFlash = 248,         // flash outside the range of the equation
  kErrFlashConverge = 249, // flash iteration did not converge
  kErrNoModel = 531,       // no transport or surface-tension model for the fluid
  kErrTransport = 532,     // transport calculation failed (no conformal state, no finite value)
  // Warnings (the call succeeded):
  kWarnNoBinaryParameters = -117 // a pair of a mixture's components has no binary parameters
};

// Transport and surface-tension models of a fluid file (see FluidFile.cpp).
// Viscosity in uPa s, thermal conductivity in W/(m K), surface tension in N/m.
struct ViscosityModel {
  enum Dilute { kNone, kCollision, kChapmanEnskog, kPowersOfT, kFitted };
  Dilute dilute = kNone;
  double C = 0, epsk = 0, sigma = 0; // sigma in nm
  std::vector<double> fit;           // kFitted: C a0 .. a6
  std::vector<double> ca, ct;        // ln S = sum ca (ln T*)^ct
  std::vector<double> pa, pt;        // sum pa T^pt
  std::vector<double> ib, it;        // initial-density B* = sum ib T*^it
  bool higher = false;               // higher-density terms present
  double Tr = 0, Dr = 0;             // their reducing parameters
  struct Term {
    double a, t, d, g, l;
  };
  std::vector<Term> hterm;                // a delta^d tau^t exp(g delta^l)
  std::vector<Term> hfree;                // f delta^d tau^t (a, t, d used)
  std::vector<double> hnc, hnt, hdc, hdt; // delta0 = sum hnc tau^hnt / sum hdc tau^hdt
  // Residual part scaled by the triple-point liquid:
  // eta_t (c1 Tr dr^3 + (dr^2 + dr^g) / (Tr - c2)), Tr = T/Tt, dr = D/Dt.
  bool tripleScaled = false;
  double Tt = 0, Dt = 0, c1 = 0, c2 = 0, g = 0;
  std::string ecsFile;            // reference fluid of extended corresponding states
  double ecsDr = 0;               // reducing density of psi
  std::vector<double> psic, psit; // psi = sum psic (D/ecsDr)^psit
  // Residual-entropy scaling: eta = eta0 (1 + rsC (exp(f) - 1)), f the liquid
  // and vapour polynomials in x = D s_r / rsCrit joined at x = rsCross, with its
  // own Chapman-Enskog dilute gas eta0 = rsCe sqrt(M T) / (rsSigma^2 Omega).
  bool rhosr = false;
  double rsC = 0, rsCrit = 0, rsCross = 0; // rsCrit in mol/L J/(mol K)
  double rsCe = 0, rsEpsk = 0, rsSigma = 0;
  std::vector<double> rlc, rlt, rvc, rvt; // sum rlc x^rlt (liquid), sum rvc x^rvt (vapour)
  bool present() const { return dilute != kNone || rhosr; }
};

struct ConductivityModel {
  bool dilute = false;
  double dTr = 1;
  std::vector<double> na, nn, db, dm; // sum na (T/dTr)^nn / sum db (T/dTr)^dm
  bool residual = false;
  double rTr = 1, rDr = 1;
  std::vector<double> rB, rt, rd; // sum rB tau^rt delta^rd
  bool critical = false;          // simplified Olchowy-Sengers
  // Critical enhancement from the critical isochore with its empirical
  // density dependence (SI units as published; see FluidFile.cpp).
  std::vector<double> isochore;
  double qD = 0, xi0 = 0, Gamma = 0, gamma = 0, R0 = 0, nu = 0, Tref = 0;
  std::string ecsFile;
  double ecsDr = 0;
  std::vector<double> chic, chit; // chi = sum chic (D/ecsDr)^chit
  std::vector<double> fa, ft;     // f_int = sum fa T^ft
  bool present() const { return dilute || !ecsFile.empty(); }
};

struct SurfaceTensionModel {
  double Tc = 0;
  std::vector<double> a, n; // sum a (1 - T/Tc)^n
};

// Reduced Helmholtz energy and its derivatives, each multiplied by the matching
// powers of delta and tau: a, delta a_d, delta^2 a_dd, tau a_t, tau^2 a_tt,
// delta tau a_dt.
struct Derivs {
  double a = 0, d = 0, dd = 0, t = 0, tt = 0, dt = 0;
};

// Thermodynamic state at (T, D).
struct State {
  double T = 0, D = 0, p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, g = 0;
  double dpdD = 0; // (dp/dD) at constant T, kPa L/mol
  double dpdT = 0; // (dp/dT) at constant D, kPa/K
};

// Saturated liquid and vapour: the temperature and pressure of each phase
// (equal for a pure fluid, bubble and dew point for a pseudo-pure blend).
struct Saturation {
  double Tl = 0, Tv = 0, pl = 0, pv = 0, Dl = 0, Dv = 0;
};

// Full flash result.
struct Flash {
  double T = 0, p = 0, D = 0, Dl = 0, Dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
};

// Quality conventions of single-phase states.
inline constexpr double kQualityLiquid = -998.0;
inline constexpr double kQualityVapour = 998.0;
inline constexpr double kQualitySupercritical = 999.0;

// One piece of a Chebyshev series on [xmin, xmax].
struct ChebPiece {
  double xmin = 0, xmax = 0;
  std::vector<double> c;
};

// Digest of a file's bytes (64-bit FNV-1a over the bytes, then the length):
// what a table made from a shipped file is keyed by.
inline std::uint64_t bytesDigest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return (h ^ bytes.size()) * 0x100000001b3ull;
}

// Reads the whole of a regular file into bytes; false where it cannot be
// opened or what was opened is no regular file (a pipe or a device put in
// its place is neither waited for nor read: the check is made on the
// descriptor, so a swap after an earlier look at the path cannot slip past).
bool readRegularFile(const std::string& path, std::string& bytes);

class Fluid {
public:
  // Reads a fluid file; raises 101 (cannot open), 102 (format), 103 (unknown term).
  static Fluid load(const std::string& path);

  // Reference state: "DEF" (the equation's own), "ASH" (h = s = 0 for saturated
  // liquid at -40 C), "NBP" (h = s = 0 for saturated liquid at the normal boiling
  // point), "IIR" (h = 200 J/g, s = 1 J/(g K) for saturated liquid at 0 C).
  void setReference(const std::string& code);

  // Identity.
  const std::string& name() const { return name_; }
  // bytesDigest of the file the fluid was read from.
  std::uint64_t fileDigest() const { return digest_; }
  const std::string& equation() const { return equation_; }
  double molarMass() const { return M_; }
  bool pseudoPure() const { return pseudo_; }
  double tTriple() const { return Ttp_; }
  double reducingT() const { return Tr_; }
  double reducingD() const { return Dr_; }
  double gasConstant() const { return R_; }
  double tMax() const { return Tmax_; }
  double pMax() const { return pmax_; }
  // Highest density of the range (the liquid at the lower temperature limit
  // and the upper pressure limit).
  double dMax() const { return Dmax_; }
  // True when (T, D) lies in the range of the equation: T within its limits,
  // D from 0 to dMax, and a finite pressure not above the upper limit.
  bool inRange(double T, double D) const;
  double tCritSat() const { return TcSat_; } // end of the saturation curve
  double pCritSat() const { return pcSat_; }
  bool hasSatCurves() const { return !chebP_.empty(); }

  // Equation of state.
  Derivs residual(double tau, double delta) const;
  void ideal(double tau, double& a0, double& a0t, double& a0tt) const;
  State state(double T, double D) const;
  double pressure(double T, double D) const;
  double enthalpy(double T, double D) const;
  double entropy(double T, double D) const;

  // Density at (T, p): kph 1 liquid root, 2 vapour root, 0 the stable phase.
  double density(double T, double p, int kph) const;
  // The same from a first guess of the density.
  double densityFrom(double T, double p, int kph, double guess) const {
    return solveDensity(T, p, kph, guess);
  }

  // Saturation. kph 1 bubble point (pressure of the liquid), 2 dew point.
  Saturation satT(double T, int kph) const;
  // Saturation temperature at p (bubble point for kph 1, dew point for kph 2)
  // with the saturated liquid (at the bubble point of p) and vapour (at the dew
  // point of p).
  // checked false: a blend's bubble point may lie a little below the lower
  // limit while its dew point does not (inside the glide at the lower limit).
  // quick: a blend's densities as blendDensity's quick ones.
  Saturation satP(double p, int kph, double& Tsat, bool checked = true, bool quick = false) const;
  // Saturation from the equal-pressure and equal-Gibbs-energy conditions by
  // Newton's method on the two densities (pure fluids).
  Saturation satTNewton(double T) const;

  // Transport at (T, D): viscosity in uPa s and thermal conductivity in
  // W/(m K). Raises 531 when the fluid has no model for them.
  void transport(double T, double D, double& eta, double& tcx) const;
  // Surface tension in N/m of the saturated liquid at T.
  double surfaceTension(double T) const;

  // Flashes.
  Flash tpFlash(double T, double p) const;
  Flash phFlash(double p, double h) const;
  Flash psFlash(double p, double s) const;
  Flash pdFlash(double p, double D) const;
  Flash tdFlash(double T, double D) const;
  Flash dhFlash(double D, double h) const;
  Flash dsFlash(double D, double s) const;
  // Single-phase flash in the given phase: kph 1 liquid, 2 vapour.
  Flash phFlash1(double p, double h, int kph) const;

  // The read-back of a blend's phase inside the glide of its pressure (where
  // the flash of T and h or s answers it): the flash of its T and D gives
  // the pressure p and the value x (h, or s with entropy) to kReadBack of
  // them (x to kReadBack of R T, or of R, near 0): pGot and xGot.
  static constexpr double kReadBack = 1e-9;
  static bool readsBack(double p, double x, double pGot, double xGot, double scale);

private:
  struct PowerTerm {
    double n, t, d, l;
    int di, li;                   // integer exponents, -1 when not integral
    std::size_t ti = 0, lidx = 0; // positions of t and l among the distinct exponents
    // The factors of the derivatives that the exponents alone make:
    // d^2 - d, t^2 - t, d t and l (l - 1).
    double dd = 0, tt = 0, dt = 0, ll = 0;
  };
  struct ExpDTTerm {
    double n, t, d, l, m;
    double dd = 0, ll = 0, mm = 0; // d^2 - d, l (l - 1), m (m - 1)
    int di = -1, li = -1;          // integer exponents, -1 when not integral
    // Positions of t, l and m among the distinct exponents (of tau: powerT_
    // and powerM_, of delta's exponential: powerL_).
    std::size_t ti = 0, lidx = 0, mti = 0, midx = 0;
  };
  struct GaussTerm {
    double n, t, d, eta, eps, beta, gamma;
  };
  struct GaoBTerm {
    double n, t, d, eta, eps, beta, gamma, b;
  };
  struct NonAnalyticTerm {
    double n, a, b, beta, A, B, C, D;
  };
  struct Cp0Term {
    double c, t, T0;
  };
  struct PressureAnc {
    double Tr = 0, pr = 0;
    bool overT = true;
    std::vector<double> n, t;
    bool valid() const { return Tr > 0; }
  };
  struct DensityAnc {
    double Tr = 0, Dr = 0;
    bool overT = true;
    bool exponential = false;
    std::vector<double> n, t;
  };

  // Two-phase state at pressure p, parameterised by the quality.
  struct TwoPhase {
    double Tl, Tv, Dl, Dv, hl, hv, sl, sv, el, ev;
  };

  double ancPressure(const PressureAnc& a, double T) const;
  double ancPressureInverse(const PressureAnc& a, double p, double T0 = 0.0) const;
  static std::size_t findPiece(const std::vector<ChebPiece>& s, double x);
  static double evalPieces(const std::vector<ChebPiece>& s, double x);
  static void fitAdaptive(const std::function<double(double)>& f, double a, double b, double tol,
                          int depth, std::vector<ChebPiece>& out);
  double ancDensity(const DensityAnc& a, double T) const;
  static double chebEval(const std::vector<ChebPiece>& s, std::size_t i, double x);
  std::size_t chebFind(double T) const;
  double invertPiece(std::size_t k, double p, double T0) const;
  double bubblePressure(double T) const;
  double dewPressure(double T) const;
  double satLiquidDensityGuess(double T) const;
  double satVapourDensityGuess(double T) const;
  // rooted: where given, a root not found sets it false (the value returned
  // then meaningless) instead of raising.
  double solveDensity(double T, double p, int kph, double guess, bool* rooted = nullptr) const;
  // quick: close to the end of the curves, to the rounding of the pressure
  // (branchDensity) where the solver's 1e-13 takes a search of a bracket.
  // sure, where given: whether that density is the solver's to 1e-10.
  double blendDensity(double T, double p, int kph, double guess, bool quick = false,
                      bool* sure = nullptr) const;
  // The root of one branch of a blend's isotherm close to the end of its
  // curves (kph 1 the liquid's, 2 the vapour's) by Newton's method from that
  // branch's own side of the root.
  enum class Branch { kRoot, kNone, kUndecided };
  // sure, where given: a root settled to 1e-10 of D, or no root with the
  // pressure's extreme on the branch beyond p by more than 1e-12 of p.
  Branch branchDensity(double T, double p, int kph, double start, double& D,
                       bool* sure = nullptr) const;
  // A blend's saturated densities of T close to the end of its curves, the
  // quick ones where both are sure; false where either is not (the solver's
  // decide then).
  bool sharpSaturation(double T, Saturation& s) const;
  // Whether D is at least the liquid root at (T, p) (the liquid's density
  // to the solver's 1e-12): 1 where it lies above that root by more than
  // 1e-9, 0 where it lies below it by more or the liquid has surely no root,
  // -1 where branchDensity cannot tell.
  int liquidAgainst(double T, double p, double D) const;
  // The saturated liquid and vapour of a blend's bubble and dew points of T
  // (satT's), with blendDensity's quick densities.
  Saturation satTQuick(double T) const;
  TwoPhase twoPhaseAtP(double p, bool quick = false) const;
  Flash single(double T, double D, double q) const;
  Flash mix(const TwoPhase& tp, double p, double q) const;
  // True when the saturated liquid and vapour of tp differ by more than the
  // percent that sets two phases apart (as the check of every two-phase
  // answer holds); close to the end of a blend's curves they may not.
  static bool distinct(const TwoPhase& tp);
  // True below the end of the saturation curves where the saturated liquid
  // and vapour of T differ by more than that percent.
  bool phasesApart(double T) const;
  // The liquid of p and x (h, or s when entropy is set) at the lower limit
  // where p lies below the triple-point pressure by no more than the
  // saturated liquid's pressure there resolves; false where there is none.
  bool liquidBelowTriple(double p, double x, bool entropy, double& T, double& D) const;
  // The state of the phase kph at p whose h (entropy: s) is x just beyond
  // the saturation temperature Ts of p (the phase's saturated density Ds),
  // where the curve's fitted densities miss the equation's roots (pressures
  // far below a kilopascal): the roots of p there that the flash of T and
  // D gives as that phase.
  bool phaseBeyondFit(int kph, double p, double Ts, double Ds, double x, bool entropy, double& T,
                      double& D) const;
  // The phase kph of a blend at p whose h (entropy: s) is x, inside the glide
  // of p close to the end of the curves, where the flash of T and D gives
  // that phase and both givens read back; false where there is none.
  bool blendPhaseInGlide(int kph, double p, double x, bool entropy, double& T, double& D) const;
  // Where tp's saturated liquid and vapour are not apart: the density D on
  // its isotherm between them whose h (entropy: s) is x; false where x lies
  // outside their values.
  bool insideHair(const TwoPhase& tp, double x, bool entropy, double& D) const;
  // The density of the phase kph at (T, p) from a guess (0: none) along a
  // search of a single-phase state; oneRoot: the isobar at and above the end
  // of a blend's dew curve, whose liquid root may turn lighter than the
  // critical density, and is then taken as the one root there (and a pure
  // fluid's liquid or vapour where its saturated phases are not apart).
  double densityAlong(double T, double p, int kph, double guess, bool oneRoot) const;
  double tempFromPh(double p, double target, bool entropy, double Tlo, double Thi, int kph,
                    double& Dout, double T0 = 0.0, double D0 = 0.0) const;
  bool newtonTD(double p, double target, bool entropy, int kph, double Tlo, double Thi, double& T,
                double& D, bool* settled = nullptr) const;
  bool rootPlausible(double T, double p, double D, int kph) const;
  void finishLoad();
  static Fluid loadFile(const std::string& path, int depth);
  // The records of a fluid file of each kind (loadFile), one a call: the
  // ideal-gas terms (a0), the residual terms (ar), the ancillaries (anc),
  // the pieces of the saturation curves (sat), the viscosity's terms (visc)
  // and the thermal conductivity's (tcx); then the checks of the values and
  // models the whole file gives.
  struct FileRecord;
  void readIdealGasTerm(FileRecord& r);
  void readResidualTerm(FileRecord& r);
  void readAncillary(FileRecord& r);
  void readSaturationCurve(FileRecord& r);
  void readViscosityTerm(FileRecord& r);
  void readConductivityTerm(FileRecord& r);
  void checkLoaded(const std::string& path);
  void loadReferences(const std::string& path, int depth);
  // Transport parts.
  double viscDilute(double T) const;
  double viscResidual(double T, double D) const;
  double viscEntropyScaled(double T, double D) const;
  double viscosity(double T, double D) const;
  double tcxResidual(double T, double D) const;
  double tcxCritical(double T, double D, double eta) const;
  double tcxIsochore(double T, double D) const;
  void conformal(const Fluid& ref, double T, double D, double& T0, double& D0) const;
  void checkTransportState(const char* routine, double T, double D) const;
  // edges: which of Tlo (kEdgeLow) and Thi (kEdgeHigh) is the edge of the
  // two-phase region, beyond which the state may still lie by the
  // saturation curves' error.
  static constexpr int kEdgeLow = 1, kEdgeHigh = 2;
  double tempFromDX(double D, double target, int what, double Tlo, double Thi, int edges = 0) const;
  // The highest temperature at which the density D lies between the
  // saturated liquid's and vapour's of the curves (from the triple point
  // where it does there), to 1e-12 of T.
  double isochoreEdge(double D) const;
  // Its search, on the quick saturated densities or the solver's; upper the
  // upper end of its last bracket, onJump where that bracket holds the jump
  // of the liquid's density at the bubble pressure rather than the boundary.
  double isochoreEdgeSearch(double D, bool quick, double& upper, bool& onJump) const;
  // A blend's saturated liquid density at the bubble pressure of T (the one
  // root left where the liquid has none), blendDensity's quick one or not.
  double liquidAtBubble(double T, bool quick) const;
  Flash dxFlash(double D, double target, bool entropy) const;
  // The root of D with h or s inside a pure fluid's two-phase region, in
  // [lo, hi], read back to `near` by the flash of T and D; false to leave it
  // to the search on that flash.
  bool pureTwoPhaseRoot(double D, double target, bool entropy, double lo, double hi, double near,
                        Flash& out) const;
  // The same inside a blend's glide, searched on the pressure in [plo, phi].
  bool blendTwoPhaseRoot(double D, double target, bool entropy, double plo, double phi, double near,
                         Flash& out) const;
  // The flash of T and D when its h or s reads the target back to `near`.
  bool readsBack(double T, double D, double target, bool entropy, double near, Flash& out) const;
  // The liquid the flash of T and D gives just inside the two-phase region
  // whose h or s is the target, searched from T within [lo, hi].
  bool liquidOfIsochore(double D, double target, bool entropy, double T, double lo, double hi,
                        double near, Flash& out) const;
  Flash pxFlash(double p, double x, bool entropy) const;
  // The band of the liquid that tpFlash gives a millionth below the bubble
  // pressure: at p (bubble temperature Tl) the liquid reaches up to Tstar,
  // with the density Dstar there. False where it has no such band.
  // toSpinodal: where the liquid's spinodal at p lies below that band's end
  // (close to the critical point), the band up to the last liquid root
  // (PHFL1's liquid; the other flashes take no liquid there).
  bool liquidBand(double p, double Tl, double& Tstar, double& Dstar, bool toSpinodal = false) const;
  // The liquid of that band at p (bubble temperature Tl, saturated liquid
  // density Dl) whose h (entropy: s) is x; false where x lies beyond it.
  bool bandLiquid(double p, double Tl, double Dl, double x, bool entropy, double& T, double& D,
                  bool toSpinodal = false) const;
  // The highest temperature of that band at p, from T0 near it: the last at
  // which tpFlash's own test gives the liquid.
  double bandEdge(double p, double T0) const;
  double liquidEdge(double D, double Thi) const;
  double tempAtPD(double p, double D) const;
  // The flash of T and D; rough: close to the end of a blend's curves, on
  // the quick saturated densities throughout (for a search).
  Flash tdFlashOf(double T, double D, bool rough) const;
  // A pure fluid's pressure within a thousandth of the end of its curve.
  bool nearCriticalPressure(double p) const;
  // A blend's pressure whose isobar crosses the last kelvins below the end
  // of its curves (above its fitted saturated densities), up to a thousandth
  // above the end pressure: the searches along it run on the quick
  // densities there, their root read with the solver's.
  bool quickAlongIsobar(double p) const;
  double tLow() const;
  double tHigh() const;
  void checkT(double T) const;
  void checkP(double p) const;
  void checkD(double D, const char* routine, bool zeroAllowed) const;
  Flash checkedState(const Flash& f, const char* routine) const;

  std::string name_, equation_;
  std::uint64_t digest_ = 0;
  double M_ = 0, R_ = 0, Tr_ = 0, Dr_ = 0, Tc_ = 0, pc_ = 0, Dc_ = 0, Ttp_ = 0, Tmax_ = 0,
         pmax_ = 0;
  bool pseudo_ = false;
  double TcSat_ = 0, DcSat_ = 0, pcSat_ = 0, pTriple_ = 0;
  double TcEos_ = 0; // above it the equation has one density root at any pressure
  double Dmax_ = 0;  // highest density of the range
  // Ideal part: ln(delta) + a1 + a2 tau + logTau ln(tau) + ...; ref* is the
  // reference-state shift.
  double a1_ = 0, a2_ = 0, logTau_ = 0, refA1_ = 0, refA2_ = 0;
  std::vector<double> powN_, powT_, peN_, peTheta_;
  std::vector<Cp0Term> cp0_;
  std::vector<PowerTerm> power_;
  // Distinct exponents t (and m) of tau and l of the exponentials of delta
  // of power_ and expdt_; powerM_ the distinct m of expdt_'s exp(-tau^m).
  std::vector<double> powerT_, powerL_, powerM_;
  // Names these exponents for the thread's memo of tau^t and exp(-tau^m)
  // (residual); 0: none.
  std::uint64_t powersId_ = 0;
  std::vector<ExpDTTerm> expdt_;
  std::vector<GaussTerm> gauss_;
  std::vector<GaoBTerm> gaob_;
  std::vector<NonAnalyticTerm> nonan_;
  PressureAnc ps_, pl_, pv_;
  DensityAnc dl_, dv_;
  std::vector<ChebPiece> chebP_, chebDl_, chebDv_;
  std::vector<double> chebPEnds_;   // pressure at the upper end of each piece
  std::vector<ChebPiece> chebInvT_; // T(ln p) of each piece
  // Blends: fitted saturated densities against T, bubble and dew temperatures
  // against ln p, valid up to TfitMax_.
  std::vector<ChebPiece> fitDl_, fitDv_, fitTb_, fitTd_;
  double TfitMax_ = 0;
  // Transport and surface tension; the reference fluids of extended
  // corresponding states, or why they could not be read.
  ViscosityModel visc_;
  ConductivityModel tcx_;
  SurfaceTensionModel st_;
  std::shared_ptr<const Fluid> viscRef_, tcxRef_;
  std::string viscRefError_, tcxRefError_;
};

} // namespace lnw::refprop
