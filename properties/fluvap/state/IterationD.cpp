/*
 * Solves for the X that brings a computed value YC to a target Y by reverse communication: the
 * caller evaluates YC at X and calls ITERATION (single) or ITERATIOND (double) again while it
 * returns 1. A return of 0 ends the loop: converged if the message's first 80 characters are still
 * blank, failed if they hold the no-convergence text. Each loop keeps its points, best point, step
 * mode and slope in a numbered slot of the context, numbered on its first call. Each ending resets
 * the slot, keeping a numbered loop's slope for its next solve. Steps are a slope-based first
 * move, a secant, then quadratics through three points; with no usable root a step-wise outward
 * search for a sign change takes over, and every step is clamped to the perturbation limits and
 * XLOW..XHIGH.
 */
#include "IterationD.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "Context.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

namespace {

// Zero counts as positive, so a zero error shares the sign of the positive ones in the sign tests
// below.
int signOf(double v) { return v >= 0.0 ? 1 : -1; }
// |a| with the sign of b, a zero b giving +|a|: withSign(3, -0.5) is -3.
template <class R> R withSign(R a, R b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }

// The second and third records of the call header: the names from their
// columns, then the numbers X, Y, YC (each general xWidth.xDigits) and ERROR,
// TOL (general 12.5) from theirs.
struct HeaderLayout {
  int xnameColumn, ynameColumn;
  const char* cal;  // between the first YNAME and the second
  const char* tail; // after the second YNAME
  // Column of the first number; X, Y and YC each take xWidth characters with xDigits digits, ERROR
  // and TOL 12 with 5.
  int numbersColumn;
  int xWidth, xDigits;
};

// What tells the two root finders apart.
struct Flavor {
  const char* name;    // "ITERATIOND" or "ITERATION"
  const char* prefix;  // " DBLE #" or " SUBR #"
  bool rangeCheck;     // X outside XLOW..XHIGH on entry is reported
  bool bestAlways;     // the best point ends the solve whenever it recurs
  HeaderLayout header; // the call header's names and numbers
  int boundDecimals;   // the bounds of the zero-limit report, exponent 15.d
};
// The double finder checks X against the bounds on entry and lets a recurring best point end the
// solve only in step mode or after the third step.
constexpr Flavor kDouble{"ITERATIOND",
                         " DBLE #",
                         true,
                         false,
                         {12, 26, "      CAL. ", "      ERROR       TOL", 7, 14, 7},
                         7};
// The single finder skips the entry range check and ends at any recurrence of the best point.
constexpr Flavor kSingle{"ITERATION",
                         " SUBR #",
                         false,
                         true,
                         {16, 29, "  CAL. ", "     ERROR        TOL", 13, 12, 5},
                         5};

// Best X and error start at 1e30, so the first error seen becomes the best. Only the spare slots
// above 200 lose their slope; a numbered loop's next solve starts from the slope its last secant
// left.
template <class S> void resetSlot(S& s, int n) {
  using R = decltype(s.xbest);
  s.xbest = static_cast<R>(1e30);
  s.ebest = static_cast<R>(1e30);
  s.istep = 1;
  s.times = 0;
  s.stepmode = false;
  s.brkside = 'N';
  if (n > 200) s.slope = 0.0;
}

// Truncates s to w characters or blank-fills it to w.
std::string pad(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}

// The failure text's frame, 240 characters: its six records of 40.
constexpr std::string_view kFailureFrame = "NO CONVERGENCE IN SUBROUTINE ITERATION L"
                                           "OOP #                                   "
                                           "FOR X (      ) IN                 AND Y "
                                           "(      ) IN                             "
                                           "X,Y,YC,ERROR,TOL:                       "
                                           "                                        ";
static_assert(kFailureFrame.size() == 240);

// Fills the 240-character message for a failed loop: the frame's fixed words, then the loop
// number, X and Y names, caller and subprogram, and the five numbers written over its blanks.
void failureText(std::string& message, int n, const IterationLabels& l, double xin, double y,
                 double yc, double error, double tol) {
  message.assign(kFailureFrame);
  // s blank-filled to width w, from column col on.
  const auto put = [&message](int col, std::string_view s, std::size_t w) {
    // col is 1-based; at most w characters of s are copied and the rest of the field blanked, so a
    // longer s is cut at w.
    const std::size_t at = static_cast<std::size_t>(col - 1), k = std::min(s.size(), w);
    message.replace(at, k, s.substr(0, k));
    std::fill_n(message.begin() + static_cast<std::ptrdiff_t>(at + k), w - k, ' ');
  };
  const std::string number = AIVAL(n, 3);
  put(46, number, number.size());
  put(88, l.xname, 6);
  put(99, l.caller, 15);
  put(122, l.yname, 6);
  put(134, l.subname, 15);
  const double vals[5] = {xin, y, yc, error, tol};
  // The five numbers take columns 178, 190, 202, 214 and 226, each 12 wide, ending at 237 inside
  // the 240.
  for (int i = 0; i < 5; ++i)
    put(178 + 12 * i, AVAL(static_cast<float>(vals[i]), 12), 12);
}

// The call header of the traces and reports.
template <class S>
std::string callHeader(const Flavor& f, int n, const S& s, const IterationLabels& l, double x,
                       double y, double yc, double error, double tol) {
  // Three records: loop number, caller and subprogram, then the step mode, step and count; the X
  // and Y names; X, Y, YC, ERROR and TOL as they entered this call.
  std::string r1 =
      f.prefix + fmtIntMin(n, 3, 3) + "  " + pad(l.caller, 12) + " " + pad(l.subname, 12);
  toColumn(r1, 46);
  r1 += s.stepmode ? "STEP-WISE" : "NEWTON   ";
  toColumn(r1, 60);
  r1 += "ISTEP= " + fmtInt(s.istep, 1);
  toColumn(r1, 70);
  r1 += "TIMES= " + fmtIntMin(s.times, 3, 3);
  const HeaderLayout& h = f.header;
  std::string r2;
  toColumn(r2, h.xnameColumn);
  r2 += pad(l.xname, 6);
  toColumn(r2, h.ynameColumn);
  r2 += pad(l.yname, 6) + h.cal + pad(l.yname, 6) + h.tail;
  std::string r3;
  toColumn(r3, h.numbersColumn);
  r3 += fmtGeneral(x, h.xWidth, h.xDigits) + " " + fmtGeneral(y, h.xWidth, h.xDigits) +
        fmtGeneral(yc, h.xWidth, h.xDigits) + fmtGeneral(error, 12, 5) + fmtGeneral(tol, 12, 5);
  return "\n" + r1 + "\n" + r2 + "\n" + r3;
}

// Written when the iteration limit is reached with the continue switch at 1.
const char* const kRemedies = "POSSIBLE REMEDIES:\n"
                              " 1. Rerun with a better first guess of X.\n"
                              "    A first guess close to the answer converges fastest.\n"
                              " 2. Accept the error by setting the continue switch to 0;\n"
                              "    the best value found is then used.\n"
                              " 3. Accept the error by raising the tolerance\n"
                              "    above the error reached.\n"
                              " 4. Trace the convergence with a trace level of 1, 2 or 3\n"
                              "    and adjust the tolerance data.\n"
                              " 5. Call the program administrator.";

// One Newton-type step on the slot's remembered points. Returns 1 when the
// quadratic through three points has no usable root.
template <class S> int NEWTOND(double& x, double& error, S& s, double& xold) {
  // The error at the current X; the slot holds point 1 and point 2 (x, e, sign), the last
  // perturbation pert and the bracket point brkx with its side.
  const double e = error;
  // A first step (istep 1 after a reset) records the current point as point 1 and moves by
  // slope*e; with slope 1.25 and e 4, X 100 goes to 105.
  if (s.istep != 2 && s.istep != 3) {
    s.istep = 2;
    s.x1 = x;
    s.e1 = e;
    s.sign1 = signOf(e);
    s.pert = s.slope * e;
    x = x + s.pert;
    s.times += 1;
    return 0;
  }

  bool fromStep2 = false;
  double secant = 0.0;
  // The second call turns the two points into a secant slope, kept in the slot as the next solve's
  // first slope.
  if (s.istep == 2) {
    fromStep2 = true;
    secant = -s.pert / (e - s.e1);
    s.slope = secant;
    s.istep = 3;
  }

  // Bounds the hand-overs between the secant and three-point forms (a bracket restart, a monotone
  // no-root case) to four passes; falling out returns 0 with X as last set.
  for (int guard = 0; guard < 4; ++guard) {
    if (fromStep2) {
      // Secant step with the slope `secant` from the current point.
      fromStep2 = false;
      // Point 2 gets the smaller of the two errors, the order the three-point step keeps after
      // every step.
      if (std::fabs(s.e1) < std::fabs(error)) {
        s.x2 = s.x1;
        s.e2 = s.e1;
        s.sign2 = s.sign1;
        s.x1 = x;
        s.e1 = error;
        s.sign1 = signOf(error);
      } else {
        s.x2 = x;
        s.e2 = error;
        s.sign2 = signOf(error);
      }
      s.pert = secant * error;
      const double xnew = x + s.pert;
      x = xnew;
      // A bracket side 'H' refuses any X above brkx, 'L' any below; the bracket point then becomes
      // the current point for a three-point step and the side is cleared.
      if ((s.brkside == 'H' && xnew > s.brkx) || (s.brkside == 'L' && xnew < s.brkx)) {
        x = s.brkx;
        error = s.brke;
        xold = s.brkx;
        s.brkside = 'N';
        continue; // on as a three-point step from the bracket point
      }
      // The perturbation is measured from the X this call started from, which the clamps limit.
      s.pert = xnew - xold;
      s.times += 1;
      return 0;
    }

    // Three-point step from the current point.
    const double x0 = x;
    const double e0 = error;
    const int s0 = signOf(e0);
    bool repeated = false;
    for (;;) {
      // d1 and d2 are divided differences, a the second one; with b and c they are the quadratic e
      // = a*x*x + b*x + c through the current point and points 1 and 2.
      const double d1 = (e0 - s.e1) / (x0 - s.x1);
      const double d2 = (s.e2 - s.e1) / (s.x2 - s.x1);
      const double a = (d1 - d2) / (x0 - s.x2);
      double xnew = 0.0;
      // A zero curvature falls back to a linear step toward point 2's error, scaled from the last
      // perturbation.
      if (a == 0.0) {
        s.pert = -e0 * s.pert / (e0 - s.e2);
        xnew = x0 + s.pert;
      } else {
        const double b = d2 - a * (s.x1 + s.x2);
        const double c = s.e1 - (a * s.x1 + b) * s.x1;
        const double disc = b * b - 4.0 * a * c;
        if (disc == 0.0) {
          xnew = -b / (2.0 * a);
        } else if (disc > 0.0) {
          const double r1 = (-b + std::sqrt(disc)) / (2.0 * a);
          const double r2 = (-b - std::sqrt(disc)) / (2.0 * a);
          // The root taken is the one nearest a reference: with all three errors of one sign, the
          // smaller-error of the current point and point 2. Otherwise it is the remembered point
          // of the opposite sign, or the current point when both remembered points differ from it.
          double xref = x0;
          if (s0 == s.sign1 && s0 == s.sign2)
            xref = std::fabs(e0) < std::fabs(s.e2) ? x0 : s.x2;
          else if (s0 == s.sign1)
            xref = s.x2;
          else if (s0 == s.sign2)
            xref = s.x1;
          xnew = std::fabs(xref - r2) < std::fabs(xref - r1) ? r2 : r1;
          // A root of exactly 0 is taken only where c is 0; any other zero root falls back to the
          // linear step.
          if (xnew == 0.0 && c != 0.0) {
            s.pert = -e0 * s.pert / (e0 - s.e2);
            xnew = x0 + s.pert;
          }
        } else {
          // No real root: keep the two neighbouring points at the better end
          // when the errors are monotone in X.
          struct P {
            double x, e;
          } pts[3] = {{x0, e0}, {s.x1, s.e1}, {s.x2, s.e2}};
          std::sort(pts, pts + 3, [](const P& l, const P& r) { return l.x < r.x; });
          const bool inc = pts[0].e < pts[1].e && pts[1].e < pts[2].e;
          const bool dec = pts[0].e > pts[1].e && pts[1].e > pts[2].e;
          if (!inc && !dec) return 1;
          P cur{};
          // Point 1 becomes the smallest X when the largest X has the larger error, else the
          // middle one. The next point up is the current point, and a secant between them follows
          // on the next pass.
          if (std::fabs(pts[2].e) > std::fabs(pts[0].e)) {
            s.x1 = pts[0].x;
            s.e1 = pts[0].e;
            s.sign1 = signOf(pts[0].e);
            cur = pts[1];
          } else {
            s.x1 = pts[1].x;
            s.e1 = pts[1].e;
            s.sign1 = signOf(pts[1].e);
            cur = pts[2];
          }
          x = cur.x;
          error = cur.e;
          s.pert = x - s.x1;
          secant = -s.pert / (error - s.e1);
          fromStep2 = true;
          break;
        }
      }
      x = xnew;
      // A root past the bracket point replaces point 1 with the bracket point and solves again
      // from the same current point, once per step.
      if (!repeated &&
          ((s.brkside == 'H' && xnew > s.brkx) || (s.brkside == 'L' && xnew < s.brkx))) {
        x = x0;
        s.x1 = s.brkx;
        s.e1 = s.brke;
        s.brkside = 'N';
        repeated = true;
        continue;
      }
      s.pert = xnew - x0;

      // The three points are cut back to two; near marks a secant estimate lying beyond 99% of the
      // span toward the other point, which can call for bisection below.
      bool near = false;
      const double e1 = s.e1, e2 = s.e2, x1 = s.x1, x2 = s.x2;
      // All three errors of one sign: a current point better than point 2 replaces the one of them
      // farther from it (point 2 moves to point 1 if that is the nearer). A worse one replaces
      // point 1 only if it is nearer point 2.
      if (s0 == s.sign1 && s0 == s.sign2) {
        if (std::fabs(e0) < std::fabs(e2)) {
          if (std::fabs(x0 - x1) >= std::fabs(x0 - x2)) {
            s.x1 = s.x2;
            s.e1 = s.e2;
            s.sign1 = s.sign2;
          }
          s.x2 = x0;
          s.e2 = e0;
          s.sign2 = s0;
        } else if (std::fabs(x2 - x0) < std::fabs(x2 - x1)) {
          s.x1 = x0;
          s.e1 = e0;
          s.sign1 = s0;
        }
        s.times += 1;
        return 0;
      }
      // The current point shares point 1's sign only, so it replaces point 1 when it lies nearer
      // point 2, keeping the sign change.
      if (s0 == s.sign1) {
        if (std::fabs(x2 - x1) > std::fabs(x2 - x0)) {
          s.x1 = x0;
          s.e1 = e0;
          s.sign1 = s0;
        }
      } else if (s0 == s.sign2) {
        // xs extrapolates the current point and point 2, both of one sign. When both errors are
        // under half of point 1's, an xs strictly between x2 and 99% of the way to x1 makes point
        // 1 the bracket point.
        const double xs = x2 - e2 * (x0 - x2) / (e0 - e2);
        bool inside = false;
        if (2.0 * std::max(std::fabs(e0), std::fabs(e2)) < std::fabs(e1)) {
          if (x2 < x1) {
            if (xs - x2 <= 0.99 * (x1 - x2))
              inside = xs - x2 > 0.0;
            else
              near = true;
          } else {
            if (x2 - xs <= 0.99 * (x2 - x1))
              inside = x2 - xs > 0.0;
            else
              near = true;
          }
        }
        // The old point 1 bounds later steps on the side away from the new X, and the current
        // point takes its place.
        if (inside) {
          s.brkx = x1;
          s.brke = e1;
          s.brkside = x1 <= xnew ? 'L' : 'H';
          s.x1 = x0;
          s.e1 = e0;
          s.sign1 = s0;
        } else if (std::fabs(x1 - x0) < std::fabs(x1 - x2)) {
          s.x2 = x0;
          s.e2 = e0;
          s.sign2 = s0;
        }
      } else {
        // Points 1 and 2 share a sign and the current point has the other; xs is their secant
        // root.
        const double xs = x2 - e2 * (x1 - x2) / (e1 - e2);
        bool keep = false;
        if (std::fabs(e0) < 2.0 * std::fabs(e1)) {
          keep = true;
        } else if (x2 >= x0 ? (x2 - xs > 0.99 * (x2 - x0)) : (xs - x2 > 0.99 * (x0 - x2))) {
          keep = true;
          near = true;
        }
        // Kept only if the current error is under twice point 1's or xs overshoots the current
        // point, replacing the remembered point farther from it; otherwise the current point
        // becomes the bracket point.
        if (keep) {
          if (std::fabs(x2 - x0) < std::fabs(x1 - x0)) {
            s.x1 = x0;
            s.e1 = e0;
            s.sign1 = s0;
          } else {
            s.x2 = x0;
            s.e2 = e0;
            s.sign2 = s0;
          }
        } else {
          s.brkx = x0;
          s.brke = e0;
          s.brkside = x1 < x0 ? 'H' : 'L';
        }
      }
      // Point 2 always leaves with the smaller error.
      if (std::fabs(s.e2) > std::fabs(s.e1)) {
        std::swap(s.x1, s.x2);
        std::swap(s.e1, s.e2);
        std::swap(s.sign1, s.sign2);
      }
      // When the two points straddle the root, point 2's error is under half of point 1's and the
      // estimate ran near the far end, an X farther from point 1 than the midpoint is replaced by
      // the midpoint.
      if (near && s.times > 2 && s.sign1 != s.sign2 && 2.0 * std::fabs(s.e2) < std::fabs(s.e1)) {
        const double xm = (s.x1 + s.x2) / 2.0;
        if (std::fabs(s.x1 - xnew) > std::fabs(s.x1 - xm)) {
          x = xm;
          s.pert = xm - xold;
        }
      }
      s.times += 1;
      return 0;
    }
  }
  return 0;
}

// Prepares the step-wise search after a Newton step without a usable root.
template <class R, class S> void CHOOSE_BRACKETD(R& x, R& error, S& s, R pertmx, bool mult) {
  struct P {
    double x, e;
  };
  // Candidates in order of preference on ties: point 2, point 1, current.
  const P cands[3] = {{s.x2, s.e2}, {s.x1, s.e1}, {x, error}};
  P hi = cands[0], lo = cands[0];
  for (const P& p : cands) {
    if (p.x > hi.x) hi = p;
    if (p.x < lo.x) lo = p;
  }
  s.xhighside = hi.x;
  s.ehighside = hi.e;
  s.xlowside = lo.x;
  s.elowside = lo.e;
  // Multiplicatively a span narrower than a ratio of 1 + 0.1*PERTMX is widened to that ratio of
  // the low side.
  if (!mult) {
    s.step = std::max<R>(s.xhighside - s.xlowside, R(0.1) * pertmx);
  } else {
    const R k = R(0.1) * pertmx;
    s.step = s.xhighside - s.xlowside;
    if (s.xhighside > 0 && s.xhighside < (R(1) + k) * s.xlowside)
      s.step = k * s.xlowside;
    else if (s.xhighside <= 0 && s.xlowside / (R(1) + k) > s.xhighside)
      s.step = -(k * s.xlowside) / (R(1) + k);
  }
  // X goes to the side opposite the slot's direction flag, and the flag is set to that side, so
  // the first step-wise call records this side again and steps to the other.
  if (s.directionLower) {
    x = s.xhighside;
    error = s.ehighside;
    s.directionLower = false;
  } else {
    x = s.xlowside;
    error = s.elowside;
    s.directionLower = true;
  }
  s.stepmode = true;
  s.brkside = 'N';
}

// One step-wise step: 0 go on, 1 sign change found, 2 both bounds reached.
template <class R, class S>
int STEPWISED(R& x, R error, S& s, R xlow, R xhigh, R pertmx, bool mult) {
  // Multiplicative changes limit the first move away from the explored
  // interval.
  const R h = R(2) * pertmx;
  // Multiplicative moves are limited to a ratio of 1 + 2*PERTMX past the explored interval.
  auto up = [&]() {
    R nx = s.xhighside + s.step;
    if (mult) {
      if (s.xhighside > 0 && s.step / s.xhighside > h)
        nx = (R(1) + h) * s.xhighside;
      else if (s.xhighside <= 0 && -s.step / s.xhighside > h / (R(1) + h))
        nx = s.xhighside / (R(1) + h);
    }
    return nx;
  };
  auto down = [&]() {
    R nx = s.xlowside - s.step;
    if (mult) {
      if (s.xlowside > 0 && s.step / s.xlowside > h / (R(1) + h))
        nx = s.xlowside / (R(1) + h);
      else if (s.xlowside <= 0 && -s.step / s.xlowside > h)
        nx = (R(1) + h) * s.xlowside;
    }
    return nx;
  };
  // The flag marks which side the X just evaluated extended; the steps alternate sides, each
  // widening by step.
  if (s.directionLower) {
    // An error of the other sign than the stored side's brackets the root, and the next Newton
    // call starts as a secant from that side.
    if (error * s.elowside < 0) {
      s.x1 = s.xlowside;
      s.e1 = s.elowside;
      s.sign1 = signOf(s.elowside);
      s.pert = x - s.xlowside;
      s.istep = 2;
      return 1;
    }
    s.xlowside = x;
    s.elowside = error;
    s.directionLower = false;
    x = up();
    // Past XHIGH the step stops at XHIGH once, then turns to the low side; with both sides at
    // their bounds 2 is returned.
    if (x > xhigh) {
      if (s.xhighside < xhigh) {
        x = xhigh;
      } else {
        s.directionLower = true;
        x = s.xlowside - s.step;
        if (x < xlow) {
          if (s.xlowside > xlow)
            x = xlow;
          else
            return 2;
        }
      }
    }
    return 0;
  }
  if (error * s.ehighside < 0) {
    s.x1 = s.xhighside;
    s.e1 = s.ehighside;
    s.sign1 = signOf(s.ehighside);
    s.pert = x - s.xhighside;
    s.istep = 2;
    return 1;
  }
  s.xhighside = x;
  s.ehighside = error;
  s.directionLower = true;
  x = down();
  if (x < xlow) {
    if (s.xlowside > xlow) {
      x = xlow;
    } else {
      s.directionLower = false;
      x = s.xhighside + s.step;
      if (x > xhigh) {
        if (s.xhighside < xhigh)
          x = xhigh;
        else
          return 2;
      }
    }
  }
  return 0;
}

// Limits a step from xold: additively to PERTMX, multiplicatively to a ratio, then to XLOW..XHIGH.
template <class R, class S>
void clamps(R& x, S& s, R xold, R pertmx, R pertmn, R xhigh, R xlow, bool mult) {
  if (!mult && std::fabs(s.pert) > pertmx) {
    x = xold + withSign(pertmx, s.pert);
    s.pert = x - xold;
  }
  // With PERTMX 0.5 and xold 10 the step is held between 10/1.5 = 6.67 and 15.
  if (mult && (s.pert / xold > pertmx || -s.pert / xold > pertmx / (pertmx + R(1)))) {
    x = xold * s.pert < 0 ? xold / (pertmx + R(1)) : (pertmx + R(1)) * xold;
    s.pert = x - xold;
  }
  if (x > xhigh) {
    s.pert = xhigh - xold;
    x = xhigh;
    // In the first two steps a bound that leaves a step smaller than PERTMN is answered by a
    // PERTMN step away from it.
    if (s.times <= 1) {
      if (!mult && std::fabs(xhigh - xold) < pertmn) {
        s.pert = -pertmn;
        x = xold - pertmn;
      } else if (mult && std::fabs((xhigh - xold) / xold) < pertmn) {
        x = xold > 0 ? xold / (pertmn + R(1)) : (pertmn + R(1)) * xold;
        s.pert = x - xold;
      }
    }
  }
  if (x < xlow) {
    s.pert = xlow - xold;
    x = xlow;
    if (s.times <= 1) {
      if (!mult && std::fabs(xlow - xold) < pertmn) {
        s.pert = pertmn;
        x = xold + pertmn;
      } else if (mult && std::fabs((xlow - xold) / xold) < pertmn) {
        x = xold > 0 ? (pertmn + R(1)) * xold : xold / (pertmn + R(1));
        s.pert = x - xold;
      }
    }
  }
  // After the third step an X within PERTMN of the best is moved onto the best, so the next call
  // finds the best point recurring and decides.
  const bool close =
      mult ? std::fabs((x - s.xbest) / s.xbest) <= pertmn : std::fabs(x - s.xbest) <= pertmn;
  if (s.times > 2 && close) s.xbest = x;
}

} // namespace

// A message shorter than 80 characters is compared over its whole length, so an empty one counts
// as blank.
bool messageBlank(const std::string& message) {
  // (Compared with 80 blanks at once: it is asked after every loop.)
  static constexpr std::string_view kBlank = "                                        "
                                             "                                        ";
  static_assert(kBlank.size() == 80);
  const std::size_t n = std::min<std::size_t>(kBlank.size(), message.size());
  return std::string_view(message).substr(0, n) == kBlank.substr(0, n);
}

namespace {

std::string trimmed(const std::string& name) {
  std::string l = name;
  while (!l.empty() && l.back() == ' ')
    l.pop_back();
  return l;
}

void programmingError(const char* function) {
  writeRecord(26, "");
  writeRecord(26, std::string(" ERROR  --  Programming error in function ") + function + ".");
  writeRecord(26, " Please advise the program administrator of this problem.");
  writeRecord(26, " Describe the system that was being run.");
  writeRecord(26, "");
}

} // namespace

// A negative value is reported and still formatted; one wider than width becomes width asterisks.
std::string AIVAL(int value, int width) {
  const std::string r = fmtIntMin(value, width, width);
  if (value < 0) programmingError("AIVAL");
  // A number that does not fit its width is written as asterisks.
  return static_cast<int>(r.size()) > width ? std::string(static_cast<std::size_t>(width), '*') : r;
}

// Widths below 10 (11 for a negative value) or above 99 are reported and give width blanks.
std::string AVAL(float value, int width) {
  const int least = value < 0.0f ? 11 : 10;
  if (width < least || width > 99) {
    programmingError("AVAL");
    return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
  }
  return fmtGeneral(static_cast<double>(value), width, 5);
}

// Gives an unnumbered caller (n of 0 or below) the next number: n 0 with counter 3 yields n 3 and
// counter 4; n -1 restarts at n 1, counter 2.
void ASSIGN_NEXT(int& n, int& counter, int maxn, const std::string& name) {
  if (n > 0) return;
  if (n == -1) counter = 1;
  n = counter;
  if (counter > maxn) ASSIGN_N(maxn, name);
  counter = n + 1;
}

void ASSIGN_N(int maxn, const std::string& name) {
  const std::string l = trimmed(name);
  writeRecord(26, "");
  writeRecord(26, " *** PROGRAM ERROR IN SUBROUTINE " + l + "  ***");
  writeRecord(26, " Program uses more than " + fmtInt(maxn, 4) + " calls to " + l + "; " +
                      fmtInt(maxn, 4) + " is the maximum.");
  writeRecord(26, " REMEDY:  Reduce the number of components of this type in the system.");
  writeRecord(26, "");
  writeRecord(26, " Please advise the program administrator of this problem.");
  writeRecord(26, " Describe the system that was being run.");
  writeRecord(26, std::string(42, ' ') + "THANK YOU");
  writeRecord(26, " EXECUTION TERMINATED.");
  STOP_TEXT(pad(" in ASSIGN_N due to too many components in systems", 50));
}

namespace {

// The root finder of both precisions: R is the precision of X, the error and
// the step rules; the Newton step works on double copies.
template <class R, class S>
int iterate(const Flavor& fl, S* slots, int& nextn, R& x, R y, R yc, R pertmx, R pertmn, R xhigh,
            R xlow, int mxiter, int itypex, int itypee, R tol, int icntnu, int iprint, int& n,
            R& error, const IterationLabels& labels, std::string& message) {
  const std::string name = fl.name;
  // The Newton step on double copies of X and the error; its new X is
  // stored back in the solver's precision.
  const auto newton = [](R& xr, R err, S& sl, R& xoldr) {
    // The slot's points are doubles whatever R is; the new X is rounded back into R.
    double xd = xr, ed = err, xo = xoldr;
    const int r = NEWTOND(xd, ed, sl, xo);
    xr = static_cast<R>(xd);
    xoldr = static_cast<R>(xo);
    return r;
  };
  // A1: slot number.
  if (n < 1) {
    // n -1 restarts the numbering; any other n below 1 takes the next free number.
    if (n == -1) {
      n = 1;
      nextn = 2;
    } else {
      // Past 200 numbered loops, the overflow is reported and the call uses spare slot 203.
      if (nextn > 200) {
        ASSIGN_N(200, name);
        n = 203; // a spare slot that no fixed-number loop uses
      } else {
        n = nextn;
      }
      nextn += 1;
    }
  }
  // Keeps the slot index at most 205.
  if (n > 205) n = 205;
  S& s = slots[static_cast<std::size_t>(n)];

  // The message is at least 240 characters and its first 80 are blanked on every call; only a
  // failure writes them.
  if (message.size() < 240) message.resize(240, ' ');
  std::fill_n(message.begin(), 80, ' ');

  const R xin = x;
  // Absolute error, or with itypee 1 a relative one, 2(Y-YC)/(|Y|+|YC|), 0 when both are 0.
  error = y - yc;
  if (itypee == 1) {
    const R den = std::fabs(y) + std::fabs(yc);
    error = den == 0 ? R(0) : R(2) * (y - yc) / den;
  }

  const auto header = [&]() { return callHeader(fl, n, s, labels, xin, y, yc, error, tol); };
  // Multiplicative X: a zero X is moved to a bound, and a zero bound is reported and stops the
  // run.
  const bool mult = itypex == 1;
  if (mult) {
    if (x == 0) {
      if (xlow < 0) x = xhigh;
      if (xlow > 0) x = xlow;
    }
    if (xhigh * xlow == 0) {
      writeRecordsOf(26, [&] { return "  ***  ERROR IN SUBROUTINE " + name + " ***"; });
      writeRecordsOf(26, [&] {
        return " XLOW or XHIGH is 0 (XLOW= " + fmtExp(xlow, 15, fl.boundDecimals) +
               " and XHIGH= " + fmtExp(xhigh, 15, fl.boundDecimals) + ")";
      });
      writeRecord(26, " For multiplicative iteration this is not allowed, change "
                      " XLOW or XHIGH in input.");
      writeRecord(26, " This condition was found in:");
      writeRecordsOf(26, header);
      writeRecord(26, "  EXECUTION TERMINATED.");
      resetSlot(s, n);
      STOP_TEXT(pad("in SUBROUTINE " + name + " due to XLOW or XHIGH=0.", 60));
    }
  }

  if (iprint > 0) writeRecordsOf(26, header);
  const auto separator = [&]() {
    if (iprint > 0) writeRecordsOf(26, [] { return " " + std::string(79, '>') + "\n\n"; });
  };
  // Both endings reset the slot, so the loop's next call starts a fresh solve.
  auto failed = [&]() {
    failureText(message, n, labels, xin, y, yc, error, tol);
    resetSlot(s, n);
    separator();
    return 0;
  };
  auto converged = [&]() {
    if (iprint > 0)
      writeRecordsOf(26,
                     [&] { return fl.prefix + fmtIntMin(n, 3, 3) + " HAS CONVERGED NORMALLY\n"; });
    resetSlot(s, n);
    separator();
    return 0;
  };

  if (fl.rangeCheck && (x < xlow || x > xhigh)) {
    writeRecord(26, "");
    writeRecordsOf(26, [&] { return "  ***  ERROR IN SUBROUTINE " + name + " ***"; });
    writeRecord(26, " The X entering is outside the range of XLOW to XHIGH.");
    writeRecordsOf(26, [&] {
      return " X = " + fmtExp(x, 15, 7) + "  XLOW = " + fmtExp(xlow, 15, 7) +
             "  and XHIGH = " + fmtExp(xhigh, 15, 7);
    });
    writeRecord(26, "");
    writeRecord(26, " This is a serious error and is not permitted. Please notify the "
                    "program administrator.");
    writeRecord(26, " You will probably not be able to fix this problem by yourself.");
    writeRecordsOf(26, header);
    writeRecord(26, "  EXECUTION TERMINATED.");
    resetSlot(s, n);
    STOP_TEXT(pad("in SUBR. " + name + " due to X outside range XLOW to XHIGH", 60));
  }
  // The X of this call, kept to tell whether the best point was already evaluated last.
  const R xsave = x;

  // At the limit: with the continue switch 1, report and stop; otherwise return 1 once more to
  // evaluate the best X, or fail if it was just evaluated.
  auto limitHandler = [&]() {
    if (icntnu == 1) {
      writeRecordsOf(26, [&] { return " *** ERROR IN SUBROUTINE " + name + " ***"; });
      writeRecordsOf(26, [&] {
        return " Maximum iterations of " + fmtIntMin(mxiter, 3, 3) + " has occurred in";
      });
      writeRecordsOf(26, header);
      writeRecords(26, kRemedies);
      resetSlot(s, n);
      STOP_TEXT(pad("EXECUTION HAS ENDED IN SUBROUTINE " + name, 60));
      return failed();
    }
    if (xsave != s.xbest) {
      x = s.xbest;
      return 1;
    }
    return failed();
  };

  // A2: decision.
  if (x == s.xbest && (fl.bestAlways || s.stepmode || s.times > 2)) {
    // The best point has come back: within TOL it converged; strictly inside the bounds it failed;
    // at a bound the limit handler decides, except a multiplicative X with TOL of 0 or less away
    // from those bounds, which fails.
    if (std::fabs(error) <= tol) return converged();
    if (xlow < x && x < xhigh) return failed();
    if (!mult || tol > 0 || (xhigh > 0 && x >= xhigh) || (xhigh < 0 && x <= xlow))
      return limitHandler();
    return failed();
  }
  // Checked after the recurrence test, so that test compares with the previous best; an equal
  // error moves the best to the newer X.
  if (std::fabs(s.ebest) >= std::fabs(error)) {
    s.ebest = error;
    s.xbest = x;
  }
  // Counted in steps taken, so a solve may run mxiter + 1 steps before the limit.
  if (s.times > mxiter) return limitHandler();
  if (std::fabs(error) <= tol) return converged();

  // A5: a step.
  R xold = x;
  // A found sign change turns the step-wise search back into a secant step; both bounds reached
  // returns to the entering X's best or fails.
  auto stepwise = [&]() {
    const int r = STEPWISED(x, error, s, xlow, xhigh, pertmx, mult);
    if (r == 1) {
      s.stepmode = false;
      xold = x;
      newton(x, error, s, xold);
      clamps(x, s, xold, pertmx, pertmn, xhigh, xlow, mult);
      return 1;
    }
    if (r == 0) return 1;
    x = xin;
    if (icntnu == 1) {
      writeRecordsOf(26, header);
      writeRecord(26, "  EXECUTION TERMINATED.");
      resetSlot(s, n);
      STOP_TEXT(pad("in SUBR " + name + " due limits reached in stepwise scheme", 60));
      return failed();
    }
    if (xin != s.xbest) {
      x = s.xbest;
      return 1;
    }
    return failed();
  };

  if (s.stepmode) return stepwise();

  // A first slope sized so the first move is 5% of X: X 100 with error 4 gives slope 1.25, a move
  // to 105. An additive move under 2*PERTMN is raised to it, and a move past a bound turns back or
  // aims at the middle.
  if (s.slope == 0) {
    s.slope = R(0.05) * x / error;
    if (!mult && R(2) * pertmn > std::fabs(R(0.05) * x))
      s.slope = withSign(R(2) * pertmn, x) / error;
    if (mult && R(2) * pertmn > R(0.05)) s.slope = R(2) * pertmn * x / error;
    if (x + s.slope * error >= xhigh) {
      if (x <= xlow)
        s.slope = ((xlow + xhigh) / R(2) - x) / error;
      else
        s.slope = -s.slope;
    }
    if (x + s.slope * error <= xlow) {
      if (x >= xhigh)
        s.slope = ((xlow + xhigh) / R(2) - x) / error;
      else
        s.slope = -s.slope;
    }
    // Then the first move is capped at 0.8*PERTMX, additively or as a ratio.
    const R f = R(0.8) * pertmx;
    if (!mult && std::fabs(s.slope * error) > f) s.slope = withSign<R>(f, s.slope * error) / error;
    if (mult) {
      const R r = s.slope * error / x;
      if (r > f) s.slope = f * x / error;
      if (-r > f / (R(1) + f)) s.slope = -(f * x / (R(1) + f)) / error;
    }
  }

  // Cases whose next Newton formula would divide by zero: a zero perturbation, a repeated error,
  // or coinciding points.
  const bool degenerate =
      (s.istep == 2 && (s.pert == 0 || error == s.e1)) ||
      (s.istep == 3 && (s.pert == 0 || x == s.x1 || x == s.x2 || s.x1 == s.x2 || error == s.e2));
  if (degenerate) {
    xold = x;
    s.istep = 1;
    s.times += 1;
    // The solve restarts from step 1 after a move of 10*PERTMN away from zero, or away from the
    // best X where the move would land within that of it.
    const R g = R(10) * pertmn;
    if (mult) {
      x = xold * (R(1) + g);
      if (std::fabs((x - s.xbest) / s.xbest) < g) x = xold / (R(1) + g);
    } else {
      x = xold + withSign(g, xold);
      if (std::fabs(x - s.xbest) < g) x = xold - withSign(g, x);
    }
    s.pert = x - xold;
    clamps(x, s, xold, pertmx, pertmn, xhigh, xlow, mult);
    return 1;
  }

  // A quadratic without a usable root switches the loop to the step-wise search.
  if (newton(x, error, s, xold) == 1) {
    CHOOSE_BRACKETD(x, error, s, pertmx, mult);
    return stepwise();
  }
  clamps(x, s, xold, pertmx, pertmn, xhigh, xlow, mult);
  return 1;
}

} // namespace

// The double and single finders keep separate slot arrays and loop counters in the context, so
// their loop numbers are independent.
int ITERATIOND(double& x, double y, double yc, double pertmx, double pertmn, double xhigh,
               double xlow, int mxiter, int itypex, int itypee, double tol, int icntnu, int iprint,
               int& n, double& error, const IterationLabels& labels, std::string& message) {
  Context& c = ctx();
  return iterate<double>(kDouble, c.dslots.data(), c.dnextn, x, y, yc, pertmx, pertmn, xhigh, xlow,
                         mxiter, itypex, itypee, tol, icntnu, iprint, n, error, labels, message);
}

int ITERATION(float& x, float y, float yc, float pertmx, float pertmn, float xhigh, float xlow,
              int mxiter, int itypex, int itypee, float tol, int icntnu, int iprint, int& n,
              float& error, const IterationLabels& labels, std::string& message) {
  Context& c = ctx();
  return iterate<float>(kSingle, c.slots.data(), c.nextn, x, y, yc, pertmx, pertmn, xhigh, xlow,
                        mxiter, itypex, itypee, tol, icntnu, iprint, n, error, labels, message);
}

} // namespace lnw::fluvap

namespace lnw::fluvap {
// Numbers outside 1..205 are ignored.
void resetIterSlotD(int n) {
  if (n < 1 || n > 205) return;
  resetSlot(ctx().dslots[static_cast<std::size_t>(n)], n);
}
void resetIterSlot(int n) {
  if (n < 1 || n > 205) return;
  resetSlot(ctx().slots[static_cast<std::size_t>(n)], n);
}
} // namespace lnw::fluvap
