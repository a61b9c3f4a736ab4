// The solvers of the transport fits and the reading of the reference files.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Fit.h"
#include "Rows.h"

using namespace lnw::transportfit;

namespace {

TEST(LinearLeastSquares, RecoversTheConstantsOfAnExactCubic) {
  // Badly scaled columns, as the forms in TK have them.
  const double c[4] = {-1.65108, 0.0124147, -2.09286e-05, 3.5e-09};
  Matrix a;
  std::vector<double> y, w;
  for (double k = 200.0; k <= 400.0; k += 10.0) {
    a.push_back({1.0, k, k * k, k * k * k});
    y.push_back(c[0] + c[1] * k + c[2] * k * k + c[3] * k * k * k);
    w.push_back(1.0 / std::fabs(y.back()));
  }
  const std::vector<double> x = linearLeastSquares(a, y, w);
  ASSERT_EQ(x.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(x[i], c[i], 1e-7 * std::fabs(c[i])) << i;
}

TEST(LinearLeastSquares, RefusesDependentColumnsAndTooFewPoints) {
  const Matrix dependent{{1.0, 2.0}, {2.0, 4.0}, {3.0, 6.0}};
  EXPECT_THROW(linearLeastSquares(dependent, {1.0, 2.0, 3.0}, {1.0, 1.0, 1.0}), std::runtime_error);
  const Matrix wide{{1.0, 2.0, 3.0}};
  EXPECT_THROW(linearLeastSquares(wide, {1.0}, {1.0}), std::runtime_error);
}

// c + d s^e with s = |T - 205|, the liquid-conductivity form above its bound.
Residuals powerLaw(const std::vector<double>& t, const std::vector<double>& y) {
  return [t, y](const std::vector<double>& x, std::vector<double>& r, Matrix& j) {
    r.assign(t.size(), 0.0);
    j.assign(t.size(), std::vector<double>(3, 0.0));
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double s = std::fabs(t[i] - 205.0), se = std::pow(s, x[2]);
      r[i] = (x[0] + x[1] * se) / y[i] - 1.0;
      j[i] = {1.0 / y[i], se / y[i], x[1] * se * std::log(s) / y[i]};
    }
  };
}

TEST(LevenbergMarquardt, FindsThePowerLawWithinItsBox) {
  std::vector<double> t, y;
  for (double v = 60.0; v <= 195.0; v += 5.0) {
    t.push_back(v);
    y.push_back(0.0177 + 0.0023116 * std::pow(205.0 - v, 0.55));
  }
  const double inf = INFINITY;
  const LmResult free = levenbergMarquardt(powerLaw(t, y), {0.01, 0.001, 1.0},
                                           Box{{-inf, -inf, 0.05}, {inf, inf, 4.0}});
  EXPECT_NEAR(free.x[0], 0.0177, 1e-6);
  EXPECT_NEAR(free.x[1], 0.0023116, 1e-7);
  EXPECT_NEAR(free.x[2], 0.55, 1e-5);
  EXPECT_LT(free.cost, 1e-16);
  EXPECT_LE(free.iterations, 200);
  // With the exponent held at 0.8 or more it ends on that bound.
  const LmResult bounded = levenbergMarquardt(powerLaw(t, y), {0.01, 0.001, 1.0},
                                              Box{{-inf, -inf, 0.8}, {inf, inf, 4.0}});
  EXPECT_DOUBLE_EQ(bounded.x[2], 0.8);
  EXPECT_GT(bounded.cost, free.cost);
}

TEST(ReferenceFiles, EmptyFieldsGiveNoPoint) {
  const std::string file = std::string(TRANSPORT_REFERENCE) + "/R12.csv";
  const std::vector<Point> liquid = readColumn(file, "visc_liq");
  const std::vector<Point> vapour = readColumn(file, "visc_vap");
  ASSERT_EQ(liquid.size(), 93u); // -240 to 220 F every 5 F
  EXPECT_EQ(liquid.front().t, -240.0);
  EXPECT_EQ(liquid.back().t, 220.0);
  EXPECT_EQ(liquid.back().y, 0.1529);
  EXPECT_EQ(vapour.size(), 84u); // nine states without a vapour value
  EXPECT_THROW(readColumn(file, "no such column"), std::runtime_error);
  EXPECT_THROW(readColumn(std::string(TRANSPORT_REFERENCE) + "/R999.csv", "visc_liq"),
               std::runtime_error);
}

} // namespace
