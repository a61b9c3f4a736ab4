// A blend's bicubic patches: the derivatives at a column's nodes, each
// cell's patch from its corners, the value within a cell, and the rows a
// table's missing nodes are filled along.
#include "BlendTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Context.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

namespace {

// One-sided or central difference numerator (without the division by 2 d)
// of the values f(1..n) at position k.
template <class F> long double diffNumerator(F f, int k, int n) {
  if (k <= 1) return 4.0L * f(2) - 3.0L * f(1) - f(3);
  if (k >= n) return 3.0L * f(n) - 4.0L * f(n - 1) + f(n - 2);
  return static_cast<long double>(f(k + 1)) - f(k - 1);
}

} // namespace

void DERIV2D(NodeView a, float d1, float d2, int i, int j, int n1, int n2, float& a1, float& a2,
             float& a12) {
  const auto alongFirst = [&](int col) {
    return diffNumerator([&](int k) -> long double { return a.at(k, col); }, i, n1);
  };
  a1 = static_cast<float>(alongFirst(j) / (2.0L * d1));
  a2 = static_cast<float>(diffNumerator([&](int k) -> long double { return a.at(i, k); }, j, n2) /
                          (2.0L * d2));
  a12 = static_cast<float>(diffNumerator(alongFirst, j, n2) /
                           (4.0L * static_cast<long double>(d1) * d2));
}

void CORNERS(int i, int j, NodeView a, float d1, float d2, int n1, int n2, float y[4], float y1[4],
             float y2[4], float y12[4]) {
  const int ci[4] = {i, i + 1, i + 1, i};
  const int cj[4] = {j, j, j + 1, j + 1};
  for (int k = 0; k < 4; ++k) {
    y[k] = a.at(ci[k], cj[k]);
    DERIV2D(a, d1, d2, ci[k], cj[k], n1, n2, y1[k], y2[k], y12[k]);
  }
}

void PATCH16(const float y[4], const float y1[4], const float y2[4], const float y12[4], float d1,
             float d2, Patch& c) {
  // Weights of the standard bicubic interpolation patch.
  static constexpr int kWeights[16][16] = {
      {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {-3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1, 0, 0, 0, 0},
      {2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
      {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {0, 0, 0, 0, -3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1},
      {0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1},
      {-3, 3, 0, 0, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, -3, 3, 0, 0, -2, -1, 0, 0},
      {9, -9, 9, -9, 6, 3, -3, -6, 6, -6, -3, 3, 4, 2, 1, 2},
      {-6, 6, -6, 6, -4, -2, 2, 4, -3, 3, 3, -3, -2, -1, -1, -2},
      {2, -2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 2, -2, 0, 0, 1, 1, 0, 0},
      {-6, 6, -6, 6, -3, -3, 3, 3, -4, 4, 2, -2, -2, -2, -1, -1},
      {4, -4, 4, -4, 2, 2, -2, -2, 2, -2, -2, 2, 1, 1, 1, 1}};
  double x[16];
  const double d12 = static_cast<double>(d1) * d2;
  for (int k = 0; k < 4; ++k) {
    x[k] = y[k];
    x[k + 4] = static_cast<double>(y1[k]) * d1;
    x[k + 8] = static_cast<double>(y2[k]) * d2;
    x[k + 12] = static_cast<double>(y12[k]) * d12;
  }
  // Row l of the weights gives C(m, n) with l = 4m + n.
  for (int m = 0; m < 4; ++m)
    for (int n = 0; n < 4; ++n) {
      double s = 0.0;
      for (int k = 0; k < 16; ++k)
        s += kWeights[4 * m + n][k] * x[k];
      c[std::size_t(4 * n + m)] = static_cast<float>(s);
    }
}

float BICUBIC_CELL(const Patch& c, float t, float u) {
  const auto C = [&c](int m, int n) -> long double { return c[std::size_t(4 * n + m)]; };
  const long double tl = t, ul = u;
  long double s = 0.0L * tl;
  for (int m = 3; m >= 1; --m)
    s = tl * (((C(m, 3) * ul + C(m, 2)) * ul + C(m, 1)) * ul + s + C(m, 0));
  return static_cast<float>(((C(0, 3) * ul + C(0, 2)) * ul + C(0, 1)) * ul + s + C(0, 0));
}

PatchTable::PatchTable(std::vector<float> nodes, int ld, int n1, int n2, float d1, float d2,
                       bool upperOnly)
    : own_(std::move(nodes)), ld_(ld), n1_(n1), n2_(n2), d1_(d1), d2_(d2), upper_(upperOnly) {}

PatchTable::PatchTable(const float* nodes, std::size_t count, int ld, int n1, int n2, float d1,
                       float d2, bool upperOnly)
    : ext_(nodes), count_(count), ld_(ld), n1_(n1), n2_(n2), d1_(d1), d2_(d2), upper_(upperOnly) {}

void PatchTable::useNodes(const float* nodes, std::size_t count, int ld, int n1, int n2, float d1,
                          float d2, bool upperOnly) {
  *this = PatchTable(nodes, count, ld, n1, n2, d1, d2, upperOnly);
}

static_assert((kMaxSatT - 1) * (kMaxSatX - 1) <= 0xffff && (kMaxShTs - 1) * (kMaxShT - 1) <= 0xffff,
              "a cell's place among the patches made fits 16 bits");

const Patch& PatchTable::at(int i, int j) const {
  static const Patch kZero{};
  // The superheat grid has no patches below its diagonal.
  if (upper_ && j < i) return kZero;
  if (slot_.empty()) slot_.assign(std::size_t(n1_ - 1) * std::size_t(n2_ - 1), 0);
  std::uint16_t& slot = slot_[std::size_t(i - 1) + std::size_t(n1_ - 1) * std::size_t(j - 1)];
  if (slot == 0) {
    // The rows the corners' derivatives (DERIV2D) reach: a corner's
    // neighbours, the first or last three at the ends.
    if (text_) readRows(std::clamp(i - 1, 1, n1_ - 2), std::clamp(i + 2, 3, n1_));
    if (made_ % kBlock == 0) blocks_.push_back(std::make_unique_for_overwrite<Patch[]>(kBlock));
    float y[4], y1[4], y2[4], y12[4];
    CORNERS(i, j, NodeView{own_.empty() ? ext_ : own_.data(), ld_}, d1_, d2_, n1_, n2_, y, y1, y2,
            y12);
    PATCH16(y, y1, y2, y12, d1_, d2_, blocks_.back()[made_ % kBlock]);
    slot = static_cast<std::uint16_t>(++made_);
  }
  const std::size_t k = slot - 1u;
  return blocks_[k / kBlock][k % kBlock];
}

void FILL_Y_ROW(float* a, int ld, int i, int ni, int nj) {
  const auto at = [a, ld, i](int j) -> float& {
    return a[std::size_t(i - 1) + std::size_t(ld) * std::size_t(j - 1)];
  };
  if (i == ni && nj == ni + 1) at(nj + 1) = 2.0f * at(nj) - at(ni);
  if (i >= 2) at(i - 1) = 3.0f * (at(i) - at(i + 1)) + at(i + 2);
  if (i >= 3) at(i - 2) = 3.0f * (at(i - 1) - at(i)) + at(i + 1);
  if (i >= 4) at(i - 3) = 3.0f * (at(i - 2) - at(i - 1)) + at(i);
}

bool fillableGrid(int ni, int nj) {
  if (ni <= 3 || ni >= nj) {
    writeRecord(6, "");
    writeRecord(6, " ERROR !!! in the superheat tables");
    writeRecord(6, " The number of points in the superheat tables are too few.");
    writeRecord(6, " The number of dew-pt temepratures is = " + fmtInt(ni, 3));
    writeRecord(6, " The number of actual temepratures is = " + fmtInt(nj, 3));
    writeRecord(6, " The minimum number of dew-pt temp is =   4");
    writeRecord(6, " The minimum number of actual temps is two more than the dew-pt temps");
    writeRecord(6, "");
    writeRecord(6, " Rerun the table program with more superheat points.");
    writeRecord(6, " This program has stopped in subroutine FILL_Y.");
    writeRecord(6, "");
    return false;
  }
  return true;
}

bool FILL_Y(NodeArray& a, int ni, int nj) {
  if (!fillableGrid(ni, nj)) return false;
  for (int i = 1; i <= ni; ++i)
    FILL_Y_ROW(a.a.data(), a.ld, i, ni, nj);
  return true;
}

} // namespace lnw::fluvap
