// Writer of the five table files of a blend (.sth, .str, .con, .hth, .htr)
// in the layout that the property library reads, from any source of values:
// known functions for fixtures, or a property library for real blends.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace lnw::fluvap::tables {

struct Axis {
  double first = 0, last = 0, step = 0;
  int nodes() const;
  double node(int k) const { return first + k * step; } // k from 0
};

// Values of one node of the saturated grid at temperature t (F), quality x.
struct SatNode {
  std::array<double, 9> thermo{};     // P, DL, VV, HL, HV, SL, SV, SUB2, SPH2
  std::array<double, 10> transport{}; // CPL, VISL, KL, CPV, VISV, KV, CPCV, KS, SND, SURFT
  std::vector<double> liquid;         // ncomp - 1 mass fractions
  std::vector<double> vapour;         // ncomp - 1 mass fractions
};

// Values of one node of the superheat grid at dew point ts (F), temperature t.
struct ShNode {
  std::array<double, 6> thermo{};    // X, V, H, S, SUB, last
  std::array<double, 6> transport{}; // CP, VIS, K, CPCV, KS, SND
};

class BlendSource {
public:
  virtual ~BlendSource() = default;
  virtual std::string title() const = 0;
  virtual Axis satT() const = 0;
  virtual Axis satX() const = 0;
  // Dew-point and actual-temperature axes: the same first node and step.
  virtual Axis shTs() const = 0;
  virtual Axis shT() const = 0;
  virtual double tcrit() const = 0;
  virtual double pcrit() const = 0;
  virtual std::vector<std::string> components() const = 0; // at most 5, names up to 6 chars
  virtual std::vector<double> composition() const = 0;     // mass fractions
  virtual SatNode sat(double t, double x) = 0;
  virtual ShNode sh(double ts, double t) = 0;
};

// Writes <folder>/<stem>.sth ... .htr; returns false when a file cannot be
// written.
bool writeBlendTables(BlendSource& source, const std::string& folder, const std::string& stem);

// Source whose every column is a polynomial of degree at most two in each
// axis variable; bicubic patches reproduce such columns exactly.
// Column k of the saturated grid is c0 + k + a (t/100) + b x + c (t/100)^2 +
// d x^2 + e (t/100) x with per-grid coefficients; likewise on the superheat
// grid in (ts/100, t/100).
struct PolyCoefficients {
  double a = 1.5, b = -0.75, c = 0.25, d = 0.5, e = 0.125;
};
class PolySource : public BlendSource {
public:
  PolySource(Axis satT, Axis satX, Axis shAxis, Axis shTAxis, int ncomp = 3);
  std::string title() const override { return "Polynomial test blend"; }
  Axis satT() const override { return satT_; }
  Axis satX() const override { return satX_; }
  Axis shTs() const override { return shTs_; }
  Axis shT() const override { return shT_; }
  double tcrit() const override { return 250.0; }
  double pcrit() const override { return 700.0; }
  std::vector<std::string> components() const override;
  std::vector<double> composition() const override;
  SatNode sat(double t, double x) override;
  ShNode sh(double ts, double t) override;
  // The exact value of a saturated column (0..18) or a superheat column (0..11).
  static double satValue(int column, double t, double x);
  static double shValue(int column, double ts, double t);

private:
  Axis satT_, satX_, shTs_, shT_;
  int ncomp_;
};

} // namespace lnw::fluvap::tables
