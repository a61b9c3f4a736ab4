#include "Rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Fit.h"
#include "TransportForms.h"
#include "tools/Csv.h"

namespace lnw::transportfit {

namespace tf = lnw::fluvap::transport;
using tf::Routine;
using Window = std::span<const Point>;

namespace {

double number(const std::string& text, const std::filesystem::path& file) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::runtime_error(file.string() + ": not a number: '" + text + "'");
  return v;
}

} // namespace

std::vector<Point> readColumn(const std::filesystem::path& file, const std::string& column) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> head = lnw::tools::SplitCsvLine(line);
  const auto ti = std::find(head.begin(), head.end(), "T_F");
  const auto ci = std::find(head.begin(), head.end(), column);
  if (ti == head.end() || ci == head.end())
    throw std::runtime_error(file.string() + ": no column T_F or " + column);
  const auto tIndex = static_cast<std::size_t>(ti - head.begin());
  const auto cIndex = static_cast<std::size_t>(ci - head.begin());
  std::vector<Point> out;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> f = lnw::tools::SplitCsvLine(line);
    if (f.size() != head.size())
      throw std::runtime_error(file.string() + ": a line of " + std::to_string(f.size()) +
                               " fields");
    if (f[cIndex].empty()) continue;
    out.push_back({number(f[tIndex], file), number(f[cIndex], file)});
  }
  return out;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Fewest reference points of a fitted span, and of each piece of a split form.
constexpr std::size_t kMinPoints = 8;
constexpr std::size_t kMinPiece = 5;

// A constant as the single-precision routines hold it.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// The shortest decimal of a single-precision constant; a constant that is not
// one (a bound given with more digits) with nine significant digits.
std::string decimal(double v) {
  char b[40];
  if (v == single(v)) {
    const auto r = std::to_chars(b, b + sizeof b, static_cast<float>(v));
    return std::string(b, r.ptr);
  }
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

std::string list(std::initializer_list<double> v) {
  std::string s;
  for (double x : v)
    s += (s.empty() ? "" : ", ") + decimal(x);
  return s;
}

// Largest relative deviation of the single-precision value from the points.
template <class Eval> double maxDeviation(Window w, Eval eval) {
  double worst = 0.0;
  for (const Point& p : w) {
    const float v = eval(static_cast<float>(p.t));
    const double dev = std::isfinite(v) && v != fluvap::kNoData
                           ? std::fabs(static_cast<double>(v) / p.y - 1.0)
                           : kInfinity;
    worst = std::max(worst, dev);
  }
  return worst;
}

// Weighted linear least squares over a window: basis(t) the row of the
// matrix, target(p) the value fitted, weight(p, target) its weight.
template <class Basis, class Target, class Weight>
std::optional<std::vector<double>> weightedFit(Window w, Basis basis, Target target,
                                               Weight weight) {
  Matrix a;
  std::vector<double> y, wt;
  for (const Point& p : w) {
    a.push_back(basis(p.t));
    y.push_back(target(p));
    wt.push_back(weight(p, y.back()));
  }
  try {
    return linearLeastSquares(a, y, wt);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// The same weighted by 1/target (relative deviations), or by 1 when
// `relative` is false (a target that is already a logarithm).
template <class Basis, class Target>
std::optional<std::vector<double>> linearFit(Window w, Basis basis, Target target,
                                             bool relative = true) {
  return weightedFit(w, basis, target, [relative](const Point&, double y) {
    return relative ? 1.0 / std::fabs(y) : 1.0;
  });
}

// The root of g between a and b by bisection, or the middle when g does not
// change sign there.
template <class G> double crossing(G g, double a, double b) {
  double ga = g(a);
  if (!(ga * g(b) <= 0.0)) return 0.5 * (a + b);
  for (int i = 0; i < 200 && b - a > 1e-12 * std::fabs(b); ++i) {
    const double m = 0.5 * (a + b);
    const double gm = g(m);
    if (ga * gm <= 0.0) {
      b = m;
    } else {
      a = m;
      ga = gm;
    }
  }
  return 0.5 * (a + b);
}

double lnCp(const Point& p) { return std::log(p.y / tf::kLbmFtHrPerCp); }

// ---- Fits of each form over a window; constants rounded to single precision ----

// Liquid viscosity of 1 to 9: TK from T + 459.69.
double vislxKelvin(double t) { return (t + 459.69) / 1.8; }

std::optional<std::vector<double>> exponentialPiece(Window w) {
  return linearFit(
      w,
      [](double t) {
        const double k = vislxKelvin(t);
        return std::vector<double>{1.0, 1.0 / k, 1.0 / (k * k)};
      },
      lnCp, false);
}

std::optional<std::vector<double>> polynomialPiece(Window w) {
  return linearFit(
      w,
      [](double t) {
        const double k = vislxKelvin(t);
        return std::vector<double>{1.0, k, k * k, k * k * k};
      },
      [](const Point& p) { return p.y / tf::kLbmFtHrPerCp; });
}

tf::LiquidViscosityRow liquidViscosityRow(double tb, const std::vector<double>& e,
                                          const std::vector<double>& p) {
  return {tb,
          single(e[0]),
          single(e[1]),
          single(e[2]),
          {single(p[0]), single(p[1]), single(p[2]), single(p[3])}};
}

// Exponential form only (below a given bound) or polynomial form only.
std::optional<tf::LiquidViscosityRow> vislxOnePiece(Window w, double tb, bool exponential) {
  const auto c = exponential ? exponentialPiece(w) : polynomialPiece(w);
  if (!c) return std::nullopt;
  const std::vector<double> zero(4, 0.0);
  return exponential ? liquidViscosityRow(tb, *c, zero) : liquidViscosityRow(tb, zero, *c);
}

// Exponential form up to TB, polynomial above, TB in the middle between the
// last point of the one and the first of the other; the polynomial is held
// to the exponential form's value at TB. Of the splits of the window, the
// one that deviates least.
std::optional<tf::LiquidViscosityRow> vislxSplit(Window w, int n) {
  std::optional<tf::LiquidViscosityRow> best;
  double bestDev = kInfinity;
  for (std::size_t s = kMinPiece; s + kMinPiece <= w.size(); ++s) {
    const auto e = exponentialPiece(w.first(s));
    if (!e) continue;
    const double tb = single(0.5 * (vislxKelvin(w[s - 1].t) + vislxKelvin(w[s].t)));
    tf::LiquidViscosityRow row = liquidViscosityRow(tb, *e, std::vector<double>(4, 0.0));
    const double atBound = std::exp(row.a + row.b / tb + row.c / (tb * tb));
    const auto p = weightedFit(
        w.subspan(s),
        [tb](double t) {
          const double k = vislxKelvin(t);
          return std::vector<double>{k - tb, k * k - tb * tb, k * k * k - tb * tb * tb};
        },
        [atBound](const Point& q) { return q.y / tf::kLbmFtHrPerCp - atBound; },
        [](const Point& q, double) { return tf::kLbmFtHrPerCp / q.y; });
    if (!p) continue;
    const double p0 = atBound - (*p)[0] * tb - (*p)[1] * tb * tb - (*p)[2] * tb * tb * tb;
    row = liquidViscosityRow(tb, *e, {p0, (*p)[0], (*p)[1], (*p)[2]});
    const double dev =
        maxDeviation(w, [&row, n](float t) { return tf::liquidViscosity<float>(row, n, t); });
    if (dev < bestDev) {
      bestDev = dev;
      best = row;
    }
  }
  return best;
}

double kelvin(double t) { return (t + 459.67) / 1.8; }

std::optional<tf::R123LiquidViscosityRow> vislxR123(Window w) {
  const auto c = linearFit(
      w,
      [](double t) {
        const double k = kelvin(t);
        return std::vector<double>{1.0, k, 1.0 / k};
      },
      lnCp, false);
  if (!c) return std::nullopt;
  return tf::R123LiquidViscosityRow{{single((*c)[0]), single((*c)[1]), single((*c)[2])}};
}

std::optional<tf::QuadraticLogViscosityRow> vislxQuadraticLog(Window w) {
  const auto c = linearFit(
      w,
      [](double t) {
        const double k = kelvin(t);
        return std::vector<double>{k * k, k, 1.0 / k, 1.0};
      },
      lnCp, false);
  if (!c) return std::nullopt;
  return tf::QuadraticLogViscosityRow{single((*c)[0]), single((*c)[1]), single((*c)[2]),
                                      single((*c)[3])};
}

// Square-root vapour viscosity: D = sqrt(TK) 0.00241909 (x 1.0665597 for
// R123)/mu is linear in 1/TK^3, 1/TK^2, 1/TK and 1.
std::optional<tf::RootViscosityRow> visvxRoot(Window w, int n) {
  const double unit = tf::kRootViscosityUnit * (n == 14 ? tf::kR123VapourViscosityFactor : 1.0);
  const auto c = linearFit(
      w,
      [](double t) {
        const double k = kelvin(t);
        return std::vector<double>{1.0 / (k * k * k), 1.0 / (k * k), 1.0 / k, 1.0};
      },
      [unit](const Point& p) { return std::sqrt(kelvin(p.t)) * unit / p.y; });
  if (!c) return std::nullopt;
  return tf::RootViscosityRow{{single((*c)[0]), single((*c)[1]), single((*c)[2]), single((*c)[3])}};
}

std::optional<tf::QuadraticViscosityRow> visvxQuadratic(Window w) {
  const auto c = linearFit(
      w,
      [](double t) {
        const double k = kelvin(t);
        return std::vector<double>{k * k, k, 1.0};
      },
      [](const Point& p) { return p.y / tf::kRootViscosityUnit; });
  if (!c) return std::nullopt;
  return tf::QuadraticViscosityRow{single((*c)[0]), single((*c)[1]), single((*c)[2])};
}

// Liquid conductivity: linear in tC up to TB (F), c + d |T - TC|^e above with
// TC the refrigerant's critical temperature; c, d and e by bounded
// Levenberg-Marquardt from e = 1. TB and the split as for the liquid
// viscosity.
std::optional<std::vector<double>> powerPiece(Window w, double tc) {
  const auto start = linearFit(
      w,
      [tc](double t) {
        return std::vector<double>{1.0, std::fabs(t - tc)};
      },
      [](const Point& p) { return p.y; });
  if (!start) return std::nullopt;
  const Residuals f = [w, tc](const std::vector<double>& x, std::vector<double>& r, Matrix& j) {
    r.assign(w.size(), 0.0);
    j.assign(w.size(), std::vector<double>(3, 0.0));
    for (std::size_t i = 0; i < w.size(); ++i) {
      const double s = std::fabs(w[i].t - tc);
      const double se = std::pow(s, x[2]);
      r[i] = (x[0] + x[1] * se) / w[i].y - 1.0;
      j[i] = {1.0 / w[i].y, se / w[i].y, s > 0.0 ? x[1] * se * std::log(s) / w[i].y : 0.0};
    }
  };
  const LmResult fit =
      levenbergMarquardt(f, {(*start)[0], (*start)[1], 1.0},
                         Box{{-kInfinity, -kInfinity, 0.05}, {kInfinity, kInfinity, 4.0}});
  return fit.x;
}

std::optional<tf::LiquidConductivityRow> clxSplit(Window w, double tc) {
  std::optional<tf::LiquidConductivityRow> best;
  double bestDev = kInfinity;
  for (std::size_t s = kMinPiece; s + kMinPiece <= w.size(); ++s) {
    const auto lin = linearFit(
        w.first(s),
        [](double t) {
          return std::vector<double>{(t - 32.0) * 5.0 / 9.0, 1.0};
        },
        [](const Point& p) { return p.y * 1.73073; });
    const auto pow = powerPiece(w.subspan(s), tc);
    if (!lin || !pow) continue;
    tf::LiquidConductivityRow row{
        0.0,        single((*lin)[0]), single((*lin)[1]), single((*pow)[0]), single((*pow)[1]),
        single(tc), single((*pow)[2])};
    const auto gap = [&row](double t) {
      return ((t - 32.0) * 5.0 / 9.0 * row.a + row.b) / 1.73073 -
             (row.c + row.d * std::pow(std::fabs(t - row.tc), row.e));
    };
    row.tb = single(
        crossing(gap, w[s > kMinPiece ? s - 2 : s - 1].t, w[s + 1 < w.size() ? s + 1 : s].t));
    const double dev =
        maxDeviation(w, [&row](float t) { return tf::liquidConductivity<float>(row, t); }) +
        std::fabs(gap(row.tb)) / (row.c + row.d * std::pow(std::fabs(row.tb - row.tc), row.e));
    if (dev < bestDev) {
      bestDev = dev;
      best = row;
    }
  }
  return best;
}

std::optional<tf::CubicConductivityRow> csgxCubic(Window w, int n) {
  const auto c = linearFit(
      w,
      [n](double t) {
        const double x = tf::conductivityVariable<double>(n, t);
        return std::vector<double>{1.0, x, x * x, x * x * x};
      },
      [](const Point& p) { return p.y / tf::kBtuPerWmk; });
  if (!c) return std::nullopt;
  return tf::CubicConductivityRow{
      {single((*c)[0]), single((*c)[1]), single((*c)[2]), single((*c)[3])}};
}

// Square-root conductivity: D = sqrt(X) 0.577789/k is linear in 1, 1/X,
// 1/X^2 and 1/X^3.
std::optional<tf::RootConductivityRow> csgxRoot(Window w, int n) {
  const auto c = linearFit(
      w,
      [n](double t) {
        const double x = tf::conductivityVariable<double>(n, t);
        return std::vector<double>{1.0, 1.0 / x, 1.0 / (x * x), 1.0 / (x * x * x)};
      },
      [n](const Point& p) {
        return std::sqrt(tf::conductivityVariable<double>(n, p.t)) * tf::kBtuPerWmk / p.y;
      });
  if (!c) return std::nullopt;
  return tf::RootConductivityRow{
      {single((*c)[0]), single((*c)[1]), single((*c)[2]), single((*c)[3])}};
}

std::optional<tf::AndradeViscosityRow> vislx2Andrade(Window w) {
  const auto c = linearFit(
      w,
      [](double t) {
        return std::vector<double>{1.0 / (t + 459.69), 1.0};
      },
      [](const Point& p) { return std::log(p.y); }, false);
  if (!c) return std::nullopt;
  return tf::AndradeViscosityRow{single((*c)[0]), single((*c)[1])};
}

std::optional<tf::RootLinearViscosityRow> visvx2RootLinear(Window w, int n) {
  const double factor = n == 14 ? tf::kR123VapourViscosityFactor : 1.0;
  const auto c = linearFit(
      w,
      [](double t) {
        return std::vector<double>{std::sqrt(t + 459.69), 1.0};
      },
      [factor](const Point& p) { return p.y / factor; });
  if (!c) return std::nullopt;
  return tf::RootLinearViscosityRow{single((*c)[0]), single((*c)[1])};
}

// ---- Spans and the header ----

struct Span {
  double lo, hi; // F
};

template <class Row> struct Found {
  Row row;
  std::size_t first, last;
  double maxDev;
};

// The widest run of consecutive points that covers the anchor (clipped to
// the points) and that the form fits within kTolerance; of equally wide runs
// the warmest.
template <class Row, class FitFn, class EvalFn>
Found<Row> widest(const std::vector<Point>& pts, Span anchor, FitFn fit, EvalFn eval,
                  const std::string& what) {
  if (pts.size() < kMinPoints) throw std::runtime_error(what + ": too few reference points");
  const double lo = std::max(anchor.lo, pts.front().t);
  const double hi = std::min(anchor.hi, pts.back().t);
  for (std::size_t len = pts.size(); len >= kMinPoints; --len)
    for (std::size_t first = pts.size() - len + 1; first-- > 0;) {
      const std::size_t last = first + len - 1;
      if (pts[first].t > lo || pts[last].t < hi) continue;
      const Window w(pts.data() + first, len);
      const std::optional<Row> row = fit(w);
      if (!row) continue;
      const double dev = maxDeviation(w, [&](float t) { return eval(*row, t); });
      if (dev <= kTolerance) return {*row, first, last, dev};
    }
  throw std::runtime_error(what + ": no span around the anchor fits within the tolerance");
}

const char* routineName(Routine r) {
  switch (r) {
  case Routine::VISLX:
    return "VISLX";
  case Routine::VISVX:
    return "VISVX";
  case Routine::CLX:
    return "CLX";
  case Routine::CSGX:
    return "CSGX";
  case Routine::VISLX2:
    return "VISLX2";
  case Routine::VISVX2:
    return "VISVX2";
  }
  return "";
}

std::string fmt(const char* format, double v) {
  char b[40];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

class Writer {
public:
  Writer(std::filesystem::path dir, std::ostream& summary)
      : dir_(std::move(dir)), summary_(summary) {}

  // The points of a column of a refrigerant's reference file.
  std::vector<Point> column(const std::string& refrigerant, const std::string& name) const {
    return readColumn(dir_ / (refrigerant + ".csv"), name);
  }
  std::filesystem::path file(const std::string& refrigerant) const {
    return dir_ / (refrigerant + ".csv");
  }

  // Fits one row over the widest span around its anchor and adds it.
  template <class Row, class FitFn, class EvalFn>
  void add(Routine routine, int n, const std::string& refrigerant, const std::string& source,
           const std::vector<Point>& pts, Span anchor, const char* type, FitFn fit, EvalFn eval,
           std::string (*init)(const Row&)) {
    const std::string name = std::string(routineName(routine)) + " " + refrigerant;
    const Found<Row> f = widest<Row>(pts, anchor, fit, eval, name);
    const double lo = pts[f.first].t, hi = pts[f.last].t;
    const std::size_t count = f.last - f.first + 1;
    std::string constant = routineName(routine);
    for (std::size_t i = 1; i < constant.size(); ++i)
      constant[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(constant[i])));
    constant = "k" + constant + refrigerant;
    rows_ += "// " + name + ": " + source + ", " + fmt("%g", lo) + " to " + fmt("%g", hi) + " F (" +
             std::to_string(count) + " points), within " + fmt("%.2f", 100.0 * f.maxDev) + " %\n";
    rows_ += "inline constexpr " + std::string(type) + " " + constant + init(f.row) + ";\n";
    spans_ += "    {Routine::" + std::string(routineName(routine)) + ", " + std::to_string(n) +
              ", " + fmt("%g", lo) + ", " + fmt("%g", hi) + "},\n";
    ++count_;
    char line[160];
    std::snprintf(line, sizeof line, "%-6s %-6s %-26s %6g to %4g F %4zu points  max %.2f %%\n",
                  routineName(routine), refrigerant.c_str(), source.c_str(), lo, hi, count,
                  100.0 * f.maxDev);
    summary_ << line;
  }

  std::string text() const {
    return "// Transport rows fitted to the reference data in tools/transport-fit/reference:\n"
           "// written by tools/transport-fit, which a test runs to check this file.\n"
           "// Each row names its reference column, the span of the fit and the largest\n"
           "// deviation of the single-precision routine from the reference there.\n"
           "#pragma once\n\n#include <array>\n\n#include \"TransportForms.h\"\n\n"
           "namespace lnw::fluvap::transport {\n\n// clang-format off\n" +
           rows_ +
           "\n// The fitted spans (F) of the rows above.\ninline constexpr "
           "std::array<FittedSpan, " +
           std::to_string(count_) + "> kFittedSpans{{\n" + spans_ +
           "}};\n// clang-format on\n\n} // namespace lnw::fluvap::transport\n";
  }

private:
  std::filesystem::path dir_;
  std::ostream& summary_;
  std::string rows_, spans_;
  int count_ = 0;
};

// A braced initializer of a row.
std::string braced(const std::string& inner) {
  std::string s("{");
  s += inner;
  s += '}';
  return s;
}

std::string initLiquidViscosity(const tf::LiquidViscosityRow& r) {
  return braced(list({r.tb, r.a, r.b, r.c}) + ", " +
                braced(list({r.p[0], r.p[1], r.p[2], r.p[3]})));
}
std::string initR123(const tf::R123LiquidViscosityRow& r) {
  return braced(braced(list({r.c[0], r.c[1], r.c[2]})));
}
std::string initQuadraticLog(const tf::QuadraticLogViscosityRow& r) {
  return braced(list({r.a, r.b, r.c, r.d}));
}
std::string initRootViscosity(const tf::RootViscosityRow& r) {
  return braced(braced(list({r.c[0], r.c[1], r.c[2], r.c[3]})));
}
std::string initQuadratic(const tf::QuadraticViscosityRow& r) {
  return braced(list({r.c2, r.c3, r.c4}));
}
std::string initLiquidConductivity(const tf::LiquidConductivityRow& r) {
  return braced(list({r.tb, r.a, r.b, r.c, r.d, r.tc, r.e}));
}
std::string initCubic(const tf::CubicConductivityRow& r) {
  return braced(braced(list({r.d[0], r.d[1], r.d[2], r.d[3]})));
}
std::string initRootConductivity(const tf::RootConductivityRow& r) {
  return braced(braced(list({r.e[0], r.e[1], r.e[2], r.e[3]})));
}
std::string initAndrade(const tf::AndradeViscosityRow& r) { return braced(list({r.a, r.b})); }
std::string initRootLinear(const tf::RootLinearViscosityRow& r) { return braced(list({r.a, r.b})); }

// The reference refrigerants: number, file stem and the span of temperatures
// (F) every row of it must cover where its points reach.
struct Refrigerant {
  int number;
  const char* name;
  Span service;
};
constexpr Refrigerant kR11{1, "R11", {-40, 150}};
constexpr Refrigerant kR12{2, "R12", {-40, 150}};
constexpr Refrigerant kR22{3, "R22", {-40, 150}};
constexpr Refrigerant kR500{6, "R500", {-40, 150}};
constexpr Refrigerant kR13{9, "R13", {-150, 40}};
constexpr Refrigerant kR123{14, "R123", {-20, 160}};
constexpr Refrigerant kR142b{17, "R142B", {-40, 150}};
constexpr Refrigerant kR152a{18, "R152A", {-40, 150}};

// The bounds of the liquid-viscosity forms of R11 (exponential below it) and
// R500 (polynomial up to it), K.
constexpr double kR11LiquidViscosityBound = 358.226746;
constexpr double kR500LiquidViscosityBound = 226.90921;

// The points whose TK (from T + 459.69) satisfies keep.
template <class Keep> std::vector<Point> within(std::vector<Point> pts, Keep keep) {
  std::erase_if(pts, [&keep](const Point& p) { return !keep(vislxKelvin(p.t)); });
  return pts;
}

// The R22 values of a routine of the library at the temperatures of R22's
// reference file.
std::vector<Point> libraryR22(const Writer& w, float (*routine)(float)) {
  fluvap::resetContext();
  int n = kR22.number;
  fluvap::SETREFX(n, 0);
  fluvap::DSETREFX(n, 0);
  std::vector<Point> pts = readColumn(w.file(kR22.name), "T_F");
  for (Point& p : pts)
    p.y = static_cast<double>(routine(static_cast<float>(p.t)));
  return pts;
}

} // namespace

std::string fitRows(const std::filesystem::path& referenceDir, std::ostream& summary) {
  Writer w(referenceDir, summary);
  const auto src = [](const Refrigerant& r, const char* column) {
    return std::string(r.name) + ".csv " + column;
  };

  // Liquid viscosity.
  {
    const auto eval = [](int n) {
      return [n](const tf::LiquidViscosityRow& r, float t) {
        return tf::liquidViscosity<float>(r, n, t);
      };
    };
    const auto r11 = within(w.column(kR11.name, "visc_liq"),
                            [](double k) { return k < kR11LiquidViscosityBound; });
    w.add<tf::LiquidViscosityRow>(
        Routine::VISLX, kR11.number, kR11.name, src(kR11, "visc_liq"), r11, kR11.service,
        "LiquidViscosityRow",
        [](Window x) { return vislxOnePiece(x, kR11LiquidViscosityBound, true); }, eval(1),
        initLiquidViscosity);
    for (const Refrigerant& r : {kR12, kR13}) {
      const int n = r.number;
      w.add<tf::LiquidViscosityRow>(
          Routine::VISLX, n, r.name, src(r, "visc_liq"), w.column(r.name, "visc_liq"), r.service,
          "LiquidViscosityRow", [n](Window x) { return vislxSplit(x, n); }, eval(n),
          initLiquidViscosity);
    }
    const auto r500 = within(w.column(kR500.name, "visc_liq"),
                             [](double k) { return k <= kR500LiquidViscosityBound; });
    w.add<tf::LiquidViscosityRow>(
        Routine::VISLX, kR500.number, kR500.name, src(kR500, "visc_liq"), r500, {-100, -55},
        "LiquidViscosityRow",
        [](Window x) { return vislxOnePiece(x, kR500LiquidViscosityBound, false); }, eval(6),
        initLiquidViscosity);
    w.add<tf::R123LiquidViscosityRow>(
        Routine::VISLX, kR123.number, kR123.name, src(kR123, "visc_liq"),
        w.column(kR123.name, "visc_liq"), kR123.service, "R123LiquidViscosityRow", vislxR123,
        [](const tf::R123LiquidViscosityRow& r, float t) {
          return tf::r123LiquidViscosity<float>(r, t);
        },
        initR123);
    for (const Refrigerant& r : {kR142b, kR152a})
      w.add<tf::QuadraticLogViscosityRow>(
          Routine::VISLX, r.number, r.name, src(r, "visc_liq"), w.column(r.name, "visc_liq"),
          r.service, "QuadraticLogViscosityRow", vislxQuadraticLog,
          [](const tf::QuadraticLogViscosityRow& q, float t) {
            return tf::quadraticLogViscosity<float>(q, t);
          },
          initQuadraticLog);
  }

  // Vapour viscosity: the dilute gas.
  for (const Refrigerant& r : {kR11, kR12, kR13, kR123}) {
    const int n = r.number;
    w.add<tf::RootViscosityRow>(
        Routine::VISVX, n, r.name, src(r, "visc_vap0"), w.column(r.name, "visc_vap0"), r.service,
        "RootViscosityRow", [n](Window x) { return visvxRoot(x, n); },
        [n](const tf::RootViscosityRow& q, float t) { return tf::rootViscosity<float>(q, n, t); },
        initRootViscosity);
  }
  w.add<tf::QuadraticViscosityRow>(
      Routine::VISVX, kR500.number, kR500.name, src(kR500, "visc_vap0"),
      w.column(kR500.name, "visc_vap0"), kR500.service, "QuadraticViscosityRow", visvxQuadratic,
      [](const tf::QuadraticViscosityRow& q, float t) {
        return tf::quadraticViscosity<float>(q, t);
      },
      initQuadratic);

  // Liquid conductivity.
  for (const Refrigerant& r : {kR11, kR12, kR500, kR13}) {
    const double tc = static_cast<double>(fluvap::TCRITX(r.number));
    w.add<tf::LiquidConductivityRow>(
        Routine::CLX, r.number, r.name, src(r, "cond_liq"), w.column(r.name, "cond_liq"), r.service,
        "LiquidConductivityRow", [tc](Window x) { return clxSplit(x, tc); },
        [](const tf::LiquidConductivityRow& q, float t) {
          return tf::liquidConductivity<float>(q, t);
        },
        initLiquidConductivity);
  }

  // Vapour conductivity: the dilute gas.
  const auto cubicEval = [](int n) {
    return [n](const tf::CubicConductivityRow& q, float t) {
      return tf::cubicConductivity<float>(q, tf::conductivityVariable<float>(n, t));
    };
  };
  const auto rootEval = [](int n) {
    return [n](const tf::RootConductivityRow& q, float t) {
      const float x = tf::conductivityVariable<float>(n, t);
      return tf::rootConductivity<float>(q, x, 1.0f / x);
    };
  };
  for (const Refrigerant& r : {kR11, kR12, kR500, kR13, kR142b, kR152a}) {
    const int n = r.number;
    const std::vector<Point> pts = w.column(r.name, "cond_vap0");
    if (n == 2 || n == 6 || n == 9)
      w.add<tf::RootConductivityRow>(
          Routine::CSGX, n, r.name, src(r, "cond_vap0"), pts, r.service, "RootConductivityRow",
          [n](Window x) { return csgxRoot(x, n); }, rootEval(n), initRootConductivity);
    else
      w.add<tf::CubicConductivityRow>(
          Routine::CSGX, n, r.name, src(r, "cond_vap0"), pts, r.service, "CubicConductivityRow",
          [n](Window x) { return csgxCubic(x, n); }, cubicEval(n), initCubic);
  }

  // Variants: a two-constant liquid viscosity around the middle of each
  // refrigerant's span, and a two-constant dilute-gas viscosity; R22 from
  // its own rows of VISLX and VISVX.
  const auto andrade = [](const tf::AndradeViscosityRow& q, float t) {
    return tf::andradeViscosity<float>(q, t);
  };
  const std::vector<Point> r22Liquid = libraryR22(w, fluvap::VISLX);
  const std::vector<Point> r22Vapour = libraryR22(w, fluvap::VISVX);
  for (const Refrigerant& r : {kR11, kR12, kR22, kR500, kR13}) {
    const double middle = 0.5 * (r.service.lo + r.service.hi);
    const bool r22 = r.number == kR22.number;
    w.add<tf::AndradeViscosityRow>(
        Routine::VISLX2, r.number, r.name, r22 ? "R22 VISLX" : src(r, "visc_liq"),
        r22 ? r22Liquid : w.column(r.name, "visc_liq"), {middle - 30, middle + 30},
        "AndradeViscosityRow", vislx2Andrade, andrade, initAndrade);
  }
  for (const Refrigerant& r : {kR11, kR12, kR22, kR500, kR13, kR123}) {
    const int n = r.number;
    const bool r22 = n == kR22.number;
    w.add<tf::RootLinearViscosityRow>(
        Routine::VISVX2, n, r.name, r22 ? "R22 VISVX" : src(r, "visc_vap0"),
        r22 ? r22Vapour : w.column(r.name, "visc_vap0"), r.service, "RootLinearViscosityRow",
        [n](Window x) { return visvx2RootLinear(x, n); },
        [n](const tf::RootLinearViscosityRow& q, float t) {
          return tf::rootLinearViscosity<float>(q, n, t);
        },
        initRootLinear);
  }
  return w.text();
}

} // namespace lnw::transportfit
