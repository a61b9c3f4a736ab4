#include "Fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace lnw::transportfit {

std::vector<double> linearLeastSquares(const Matrix& a, const std::vector<double>& y,
                                       const std::vector<double>& w) {
  const std::size_t m = a.size();
  const std::size_t n = m == 0 ? 0 : a[0].size();
  if (n == 0 || m < n || y.size() != m || w.size() != m)
    throw std::runtime_error("least squares: fewer points than constants");
  Matrix q(m, std::vector<double>(n));
  std::vector<double> b(m);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      q[i][j] = a[i][j] * w[i];
    b[i] = y[i] * w[i];
  }
  // Columns to unit length.
  std::vector<double> scale(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < m; ++i)
      scale[j] += q[i][j] * q[i][j];
    scale[j] = std::sqrt(scale[j]);
    if (scale[j] == 0.0) throw std::runtime_error("least squares: a column of zeros");
    for (std::size_t i = 0; i < m; ++i)
      q[i][j] /= scale[j];
  }
  // Householder reflections turn q into R (upper triangle) and b into Q^T b.
  std::vector<double> diag(n);
  for (std::size_t k = 0; k < n; ++k) {
    double norm = 0.0;
    for (std::size_t i = k; i < m; ++i)
      norm += q[i][k] * q[i][k];
    norm = std::sqrt(norm);
    const double alpha = q[k][k] > 0.0 ? -norm : norm;
    std::vector<double> v(m, 0.0);
    for (std::size_t i = k; i < m; ++i)
      v[i] = q[i][k];
    v[k] -= alpha;
    double vv = 0.0;
    for (std::size_t i = k; i < m; ++i)
      vv += v[i] * v[i];
    diag[k] = alpha;
    if (vv == 0.0) continue;
    for (std::size_t j = k; j < n; ++j) {
      double s = 0.0;
      for (std::size_t i = k; i < m; ++i)
        s += v[i] * q[i][j];
      s *= 2.0 / vv;
      for (std::size_t i = k; i < m; ++i)
        q[i][j] -= s * v[i];
    }
    double s = 0.0;
    for (std::size_t i = k; i < m; ++i)
      s += v[i] * b[i];
    s *= 2.0 / vv;
    for (std::size_t i = k; i < m; ++i)
      b[i] -= s * v[i];
  }
  double largest = 0.0;
  for (double d : diag)
    largest = std::max(largest, std::fabs(d));
  for (double d : diag)
    if (std::fabs(d) <= 1e-13 * largest)
      throw std::runtime_error("least squares: dependent columns");
  std::vector<double> x(n);
  for (std::size_t k = n; k-- > 0;) {
    double s = b[k];
    for (std::size_t j = k + 1; j < n; ++j)
      s -= q[k][j] * x[j];
    x[k] = s / q[k][k];
  }
  for (std::size_t j = 0; j < n; ++j)
    x[j] /= scale[j];
  return x;
}

namespace {

double sumOfSquares(const std::vector<double>& r) {
  double s = 0.0;
  for (double v : r)
    s += v * v;
  return s;
}

} // namespace

LmResult levenbergMarquardt(const Residuals& f, std::vector<double> x, const Box& box,
                            int maxIterations) {
  const std::size_t n = x.size();
  std::vector<double> r;
  Matrix j;
  f(x, r, j);
  double cost = sumOfSquares(r);
  double lambda = 1e-3;
  LmResult out;
  for (int it = 0; it < maxIterations && lambda < 1e12; ++it) {
    out.iterations = it + 1;
    const std::size_t m = r.size();
    std::vector<double> colNorm(n, 0.0);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t k = 0; k < n; ++k)
        colNorm[k] += j[i][k] * j[i][k];
    Matrix a = j;
    std::vector<double> rhs(m + n, 0.0);
    for (std::size_t i = 0; i < m; ++i)
      rhs[i] = -r[i];
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<double> row(n, 0.0);
      row[k] = std::sqrt(lambda * std::max(colNorm[k], 1e-300));
      a.push_back(row);
    }
    std::vector<double> step;
    try {
      step = linearLeastSquares(a, rhs, std::vector<double>(m + n, 1.0));
    } catch (const std::runtime_error&) {
      lambda *= 10.0;
      continue;
    }
    std::vector<double> trial(n);
    for (std::size_t k = 0; k < n; ++k)
      trial[k] = std::clamp(x[k] + step[k], box.low[k], box.high[k]);
    std::vector<double> rTrial;
    Matrix jTrial;
    f(trial, rTrial, jTrial);
    const double trialCost = sumOfSquares(rTrial);
    if (std::isfinite(trialCost) && trialCost < cost) {
      const bool settled = cost - trialCost <= 1e-15 * cost;
      x = trial;
      r = rTrial;
      j = jTrial;
      cost = trialCost;
      lambda = std::max(lambda / 10.0, 1e-12);
      if (settled) break;
    } else {
      lambda *= 10.0;
    }
  }
  out.x = x;
  out.cost = cost;
  return out;
}

} // namespace lnw::transportfit
