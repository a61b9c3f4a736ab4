/*
 * Writes a blend's five table files from a BlendSource. Each file starts with a header of a fixed
 * number of lines holding the title, axes and constants, followed by one data record per grid
 * node. The three saturated files are filled in one pass over (T, X), with one sat call per node.
 * The two superheat files are filled in a second pass over (TS, T), with one sh call per node
 * above the diagonal. PolySource supplies closed-form polynomial values for fixtures.
 */
#include "BlendTableWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace lnw::fluvap::tables {

// Rounds the span over the step, so a last node off by float error is still counted: first -100,
// last 180, step 5 gives 56 + 1 = 57 nodes.
int Axis::nodes() const { return static_cast<int>(std::lround((last - first) / step)) + 1; }

namespace {

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// A value as a data-record field that reads back as the same single value.
std::string num(double v) {
  char b[40];
  // Rounds to float first and then prints 9 significant digits, enough for any float to read back
  // exactly; 0.1 prints as 0.100000001.
  std::snprintf(b, sizeof b, " %.9g", static_cast<double>(static_cast<float>(v)));
  return b;
}

std::string padTo(std::string s, std::size_t n) {
  // Pads with blanks or cuts to exactly n characters, so the value that follows starts at a fixed
  // column.
  s.resize(n, ' ');
  return s;
}

void freeText(std::ofstream& out, const std::string& title, const char* what) {
  out << " " << title << "\n";
  out << " " << what << "\n";
  for (int k = 3; k <= 15; ++k)
    out << "\n";
}

std::string axisLine(const char* label, const Axis& a, std::size_t at, int w1, int w2) {
  std::string s = padTo(std::string(" ") + label, at);
  // Formats built by appending: GCC 12 at -O3 gives a false -Wrestrict on a
  // string inserted in front of a temporary.
  const auto format = [](int w) {
    return std::string(1, '%').append(std::to_string(w)).append(".4f");
  };
  s += fmt(format(w1).c_str(), a.first);
  s += fmt(format(w2).c_str(), a.last);
  s += fmt(format(w2).c_str(), a.step);
  return s;
}

// A fixed-point field of 6 characters with 4 decimals.
std::string frac6(double v) { return fmt("%6.4f", v); }

} // namespace

bool writeBlendTables(BlendSource& src, const std::string& folder, const std::string& stem) {
  const std::string base = folder + "/" + stem;
  std::ofstream sth(base + ".sth"), str(base + ".str"), con(base + ".con"), hth(base + ".hth"),
      htr(base + ".htr");
  // Files that did open are left created and empty when another fails.
  if (!sth || !str || !con || !hth || !htr) return false;
  const Axis ta = src.satT(), xa = src.satX(), tsa = src.shTs(), tta = src.shT();
  const std::string title = src.title();
  const auto names = src.components();
  const auto comp = src.composition();
  const int ncomp = static_cast<int>(names.size());

  // .sth
  freeText(sth, title, "Saturated thermodynamic properties");
  sth << axisLine("Temperature first, last, step (F)", ta, 39, 10, 10) << "\n";
  sth << axisLine("Quality first, last, step", xa, 39, 10, 10) << "\n";
  for (int k = 18; k <= 29; ++k)
    sth << "\n";
  sth << padTo(" Critical temperature (F)", 62) << fmt("%10.4f", src.tcrit()) << "\n";
  sth << padTo(" Critical pressure (psia)", 62) << fmt("%10.4f", src.pcrit()) << "\n";
  sth << padTo(" Reserved", 62) << fmt("%10.4f", 0.0) << "\n";
  sth << "\n\n T X P DL VV HL HV SL SV SUB2 SPH2\n";
  // .str
  freeText(str, title, "Saturated transport properties");
  for (int k = 16; k <= 32; ++k)
    str << "\n";
  str << " T X CPL VISL KL CPV VISV KV CPCV KS SND SURFT\n";
  // .con
  freeText(con, title, "Phase compositions");
  for (int k = 16; k <= 29; ++k)
    con << "\n";
  con << " Number of components " << ncomp << "\n";
  con << " T X liquid ... 0 vapour ...\n";

  // One sat call per node supplies the rows of all three files, with T outer and X inner.
  for (int i = 0; i < ta.nodes(); ++i)
    for (int j = 0; j < xa.nodes(); ++j) {
      const double t = ta.node(i), x = xa.node(j);
      const SatNode n = src.sat(t, x);
      const std::string head = num(t) + num(x);
      sth << head;
      for (double v : n.thermo)
        sth << num(v);
      sth << "\n";
      str << head;
      for (double v : n.transport)
        str << num(v);
      str << "\n";
      con << head;
      for (int k = 0; k < ncomp - 1; ++k)
        con << num(n.liquid[std::size_t(k)]);
      // Each phase gets ncomp - 1 fractions, separated by a zero field: with 3 components a record
      // holds T, X, two liquid, 0 and two vapour, 7 numbers.
      con << num(0.0);
      for (int k = 0; k < ncomp - 1; ++k)
        con << num(n.vapour[std::size_t(k)]);
      con << "\n";
    }

  // .hth
  freeText(hth, title, "Superheated vapour thermodynamic properties");
  hth << axisLine("Dew-point temperature", tsa, 27, 9, 10) << "\n";
  hth << axisLine("Actual temperature", tta, 27, 9, 10) << "\n";
  for (int k = 18; k <= 21; ++k)
    hth << "\n";
  std::string line = padTo(" Components", 31);
  for (const auto& nm : names)
    line += padTo(nm, 7);
  hth << line << "\n";
  line = padTo(" Liquid composition", 29) + "= ";
  for (double f : comp)
    line += frac6(f) + "  ";
  hth << line << "\n";
  line = padTo(" Vapour composition", 29) + "= ";
  for (double f : comp)
    line += frac6(f) + "  ";
  hth << line << "\n";
  hth << padTo(" Reserved", 29) << "= " << fmt("%6.2f", 0.0) << "\n";
  for (int k = 26; k <= 35; ++k)
    hth << (k == 35 ? " TS T 0 X V H S SUB LAST" : "") << "\n";
  // .htr
  freeText(htr, title, "Superheated vapour transport properties");
  for (int k = 16; k <= 32; ++k)
    htr << (k == 32 ? " TS T CP VIS K CPCV KS SND" : "") << "\n";

  for (int i = 0; i < tsa.nodes(); ++i) {
    const double ts = tsa.node(i);
    for (int j = 0; j < tta.nodes(); ++j) {
      const double t = tta.node(j);
      // Skips nodes where the actual temperature is below the dew point. The tolerance keeps the
      // diagonal node t == ts when node() rounds t a hair low.
      if (t < ts - 1e-9) continue;
      const ShNode n = src.sh(ts, t);
      const std::string head = num(ts) + num(t);
      // A zero field after TS and T precedes the six values, 9 numbers in all.
      hth << head << num(0.0);
      for (double v : n.thermo)
        hth << num(v);
      hth << "\n";
      htr << head;
      for (double v : n.transport)
        htr << num(v);
      htr << "\n";
    }
  }
  // Checks the streams again, so a write that fails after opening also returns false.
  return static_cast<bool>(sth) && static_cast<bool>(str) && static_cast<bool>(con) &&
         static_cast<bool>(hth) && static_cast<bool>(htr);
}

PolySource::PolySource(Axis satT, Axis satX, Axis shAxis, Axis shTAxis, int ncomp)
    : satT_(satT), satX_(satX), shTs_(shAxis), shT_(shTAxis), ncomp_(ncomp) {}

std::vector<std::string> PolySource::components() const {
  std::vector<std::string> n;
  for (int k = 0; k < ncomp_; ++k)
    n.push_back(std::string(1, 'R').append(std::to_string(30 + k)));
  return n;
}

std::vector<double> PolySource::composition() const {
  std::vector<double> f(std::size_t(ncomp_), 1.0 / ncomp_);
  return f;
}

double PolySource::satValue(int k, double t, double x) {
  const PolyCoefficients p;
  const double T = t / 100.0;
  const double g = 1.0 + 0.1 * k;
  // Column k adds k + 1 and scales the polynomial by 1 + 0.1k: column 0 at t 100, x 0 gives 1 +
  // 1.5 + 0.25 = 2.75. The 0.05 k T²x² term is of degree two in each variable.
  return (k + 1) + g * (p.a * T + p.b * x + p.c * T * T + p.d * x * x + p.e * T * x) +
         0.05 * k * T * T * x * x;
}

double PolySource::shValue(int k, double ts, double t) {
  const PolyCoefficients p;
  const double S = ts / 100.0, T = t / 100.0;
  const double g = 1.0 + 0.1 * k;
  // Column 0 at ts = t = 100 gives 2 + 0.75 + 1.5 + 0.25 + 0.5 - 0.125 = 4.875.
  return (k + 2) + g * (0.5 * p.a * S + p.a * T + p.c * S * S + p.d * T * T - p.e * S * T) +
         0.02 * k * S * S * T * T;
}

SatNode PolySource::sat(double t, double x) {
  SatNode n;
  for (int k = 0; k < 9; ++k)
    n.thermo[std::size_t(k)] = satValue(k, t, x);
  for (int k = 0; k < 10; ++k)
    n.transport[std::size_t(k)] = satValue(9 + k, t, x);
  for (int k = 0; k < ncomp_ - 1; ++k) {
    // Component 0 at t 100, x 0 gives 0.201 in the liquid and 0.249 in the vapour.
    n.liquid.push_back(0.2 + 0.01 * k + 0.001 * (t / 100.0) + 0.002 * x);
    n.vapour.push_back(0.25 + 0.01 * k - 0.001 * (t / 100.0) + 0.003 * x);
  }
  return n;
}

ShNode PolySource::sh(double ts, double t) {
  ShNode n;
  for (int k = 0; k < 6; ++k)
    n.thermo[std::size_t(k)] = shValue(k, ts, t);
  for (int k = 0; k < 6; ++k)
    n.transport[std::size_t(k)] = shValue(6 + k, ts, t);
  return n;
}

} // namespace lnw::fluvap::tables
