// Least squares for the transport fits: linear (Householder QR) for forms
// linear in their constants, bounded Levenberg-Marquardt for the others.
#pragma once

#include <functional>
#include <vector>

namespace lnw::transportfit {

// Row-major: one row a data point.
using Matrix = std::vector<std::vector<double>>;

// The x that minimises sum_i (w_i (A_i x - y_i))^2, by Householder QR of the
// weighted matrix with its columns scaled to unit length. Throws
// std::runtime_error when the columns are dependent or there are fewer rows
// than columns.
std::vector<double> linearLeastSquares(const Matrix& a, const std::vector<double>& y,
                                       const std::vector<double>& w);

// Residuals r (m) and their Jacobian J (m x n) at x.
using Residuals =
    std::function<void(const std::vector<double>& x, std::vector<double>& r, Matrix& j)>;

struct Box {
  std::vector<double> low, high;
};

struct LmResult {
  std::vector<double> x;
  double cost = 0;    // sum of squared residuals at x
  int iterations = 0; // steps tried
};

// Levenberg-Marquardt within a box: each step solves [J; sqrt(lambda) D] dx =
// [-r; 0] (D the column norms of J) by least squares, projects x + dx on the
// box and is kept when it lowers the cost (lambda shrinks) or dropped
// (lambda grows). Ends when the cost changes by less than 1e-15 of itself,
// lambda passes 1e12, or after maxIterations steps. Starts from x, which
// must lie in the box.
LmResult levenbergMarquardt(const Residuals& f, std::vector<double> x, const Box& box,
                            int maxIterations = 200);

} // namespace lnw::transportfit
