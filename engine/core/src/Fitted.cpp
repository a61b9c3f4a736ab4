// Line and riser calculations of the fitted-curve method: per size an
// allowable equivalent length L = a x Q^b (b negative) at two subcooling
// levels.
#include "engine/CPipeSizing.h"

#include "common/Error.h"

#include <algorithm>
#include <cmath>

namespace lnw::engine {

const FloatTable* CPipeSizing::fitTable() const {
  switch (inputRecord().LineType()) {
  case LINE_SUCTION:
    return &tables_.SuctionCapacityTable;
  case LINE_DISCHARGE:
    return &tables_.DischargeCapacityTable;
  case LINE_LIQUID:
    return &tables_.LiquidCapacityTable;
  default:
    return nullptr;
  }
}

// A size that the line offers has all four coefficients of its fit.
bool CPipeSizing::hasFitData(std::int16_t size) const {
  const FloatTable* table = fitTable();
  if (table == nullptr || table->rank() != 3 || size < 0 || size > table->upper(0)) return false;
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 2; ++k)
      if ((*table)(size, c, k) == 0.0f) return false;
  return true;
}

void CPipeSizing::checkSubCooling() const {
  const FloatTable& levels = tables_.SubCoolingLevels;
  const float sc = inputRecord().SubCooling();
  const float low = std::min(levels(0), levels(1));
  const float high = std::max(levels(0), levels(1));
  if (!(sc >= low && sc <= high)) raise(ERR_TABLE_RANGE);
}

// The riser minimum capacity of a table row at a temperature bracketed by
// lo and hi; 0, as where the row holds 0, when it is drawn towards a 0 (a
// temperature without oil-return data).
float CPipeSizing::minimumCapacityAt(const FloatTable& axis, const FloatTable& table, int row,
                                     float temp, std::int16_t lo, std::int16_t hi) {
  const Reading r = interpolateReading(axis(lo), axis(hi), temp, cellReading(table(row, lo)),
                                       cellReading(table(row, hi)));
  return r.covered ? r.value : 0.0f;
}

float CPipeSizing::GetTableCapacityFit(std::int16_t size, std::int16_t mode) const {
  return withSource("Lindor.GetTableCapacity", [&]() -> float {
    const CInputs& i = inputRecord();
    const SizingTables& t = tables_;
    if (mode == 0) {
      checkSubCooling();
      const FloatTable* table = fitTable();
      if (table == nullptr) return 0.0f;
      const FloatTable& f = *table;
      if (f(size, 0, 0) == 0.0f || f(size, 1, 0) == 0.0f || f(size, 0, 1) == 0.0f ||
          f(size, 1, 1) == 0.0f)
        return 0.0f;
      const float length = i.TotalLineLength();
      // A straight length of 0 or less has no capacity on a power law.
      if (!(length > 0.0f)) raise(ERR_CORR_FACTOR_RANGE);
      float q[2];
      for (int k = 0; k < 2; ++k) {
        const float base = length / f(size, 0, k);
        const float exponent = 1.0f / f(size, 1, k);
        q[k] = checked::toFloat(checked::pow(base, exponent));
      }
      float capacity = 0.0f;
      Interpolate(t.SubCoolingLevels(0), t.SubCoolingLevels(1), i.SubCooling(), q[0], q[1],
                  capacity);
      return capacity;
    }
    if (mode == 1) {
      const FloatTable* axis = nullptr;
      const FloatTable* table = nullptr;
      float temp = 0.0f;
      switch (i.LineType()) {
      case LINE_SUCTION:
        axis = &t.MinCapSuctionTempAxis;
        table = &t.MinCapSuctionTable;
        temp = i.MLC_SatSuctionTemp();
        break;
      case LINE_DISCHARGE:
        axis = &t.MinCapDischargeTempAxis;
        table = &t.MinCapDischargeTable;
        temp = i.MLC_SatCondensingTemp();
        break;
      case LINE_LIQUID:
        return -1.0f;
      default:
        return 0.0f;
      }
      std::int16_t lo = 0, hi = 0;
      if (!Bracket(*axis, temp, lo, hi)) raise(ERR_TABLE_RANGE);
      return minimumCapacityAt(*axis, *table, size - 1, temp, lo, hi);
    }
    return 0.0f;
  });
}

float CPipeSizing::GetTableLengthFit(std::int16_t size, float load) const {
  return withSource("Lindor.GetTableCapacity", [&]() -> float {
    const CInputs& i = inputRecord();
    checkSubCooling();
    const FloatTable* table = fitTable();
    if (table == nullptr) return 0.0f;
    // A load of 0 or less has no allowable length on a power law.
    if (!(load > 0.0f)) raise(ERR_CORR_FACTOR_RANGE);
    const FloatTable& f = *table;
    float l[2];
    for (int k = 0; k < 2; ++k)
      l[k] = checked::toFloat(static_cast<double>(f(size, 0, k)) *
                              checked::pow(load, static_cast<double>(f(size, 1, k))));
    float length = 0.0f;
    Interpolate(tables_.SubCoolingLevels(0), tables_.SubCoolingLevels(1), i.SubCooling(), l[0],
                l[1], length);
    return length;
  });
}

void CPipeSizing::GetFitCoefficients(std::int16_t size, float& b, float& a) const {
  const CInputs& i = inputRecord();
  checkSubCooling();
  const FloatTable* table = fitTable();
  if (table == nullptr) return;
  const FloatTable& f = *table;
  const FloatTable& levels = tables_.SubCoolingLevels;
  Interpolate(levels(0), levels(1), i.SubCooling(), f(size, 1, 0), f(size, 1, 1), b);
  Interpolate(levels(0), levels(1), i.SubCooling(), f(size, 0, 0), f(size, 0, 1), a);
}

float CPipeSizing::GetDeltaTFit(float le, float load, std::int16_t size) const {
  return withSource("Lindor.GetDeltaT", [&] {
    const float allowable = GetTableLengthFit(size, load);
    const float drop = inputRecord().MaxPressureDrop() * le;
    return checked::toFloat(checked::div(drop, allowable));
  });
}

// The row of the riser minimum-capacity table that holds a size: row r
// holds the size at list position r + 1. None (-1) for the first size and
// for sizes beyond the table: a riser of these has no oil-return data.
int CPipeSizing::fittedRiserRow(std::int16_t size) const {
  const FloatTable& table = inputRecord().LineType() == LINE_DISCHARGE
                                ? tables_.MinCapDischargeTable
                                : tables_.MinCapSuctionTable;
  const int row = size - 1;
  return row >= 0 && row <= table.upper(0) ? row : -1;
}

// No discharge riser of 3/4 in is sized or rated (no discharge fit offers
// the size).
bool CPipeSizing::fittedThreeQuarterDischarge(std::int16_t size) const {
  return inputRecord().LineType() == LINE_DISCHARGE && tables_.PipeODs(size) == kThreeQuarterInchOD;
}

// As handbookRiserMinimumCapacity, on the fitted-curve tables: a temperature
// drawn towards a 0 reads 0, as does a size without a row.
float CPipeSizing::fittedRiserMinimumCapacity(std::int16_t size, float minCapCorrection) const {
  const CInputs& i = inputRecord();
  const SizingTables& t = tables_;
  const bool suction = i.LineType() == LINE_SUCTION;
  const FloatTable& axis = suction ? t.MinCapSuctionTempAxis : t.MinCapDischargeTempAxis;
  const FloatTable& table = suction ? t.MinCapSuctionTable : t.MinCapDischargeTable;
  const float temp = suction ? i.MLC_SatSuctionTemp() : i.MLC_SatCondensingTemp();
  std::int16_t lo = 0, hi = 0;
  if (!Bracket(axis, temp, lo, hi)) raise(ERR_RISER_CONDITIONS);
  const int row = fittedRiserRow(size);
  if (row < 0) return 0.0f;
  return minimumCapacityAt(axis, table, row, temp, lo, hi) * minCapCorrection;
}

void CPipeSizing::GetSingleRiserFit(std::int16_t horizontal, float minCapCorrection, bool choose,
                                    std::int16_t& riser) {
  withSource("Lindor.GetSingleRiser", [&] {
    const CInputs& i = inputRecord();
    COutputs& o = outputRecord();
    float k = 0.0f;
    if (choose)
      riser = -1;
    else
      k = o.RequiredMinimumCapacity();
    if (i.LineType() == LINE_SUCTION || i.LineType() == LINE_DISCHARGE) {
      if (!choose) {
        // A 3/4 in discharge riser is not rated: the capacity stays as it was.
        const float rated = fittedRiserMinimumCapacity(riser, minCapCorrection);
        if (!fittedThreeQuarterDischarge(riser)) {
          k = rated;
          o.RequiredMinimumCapacity(k);
        }
      } else {
        for (int s = horizontal; s >= 0; --s) {
          // A sizing walk passes over sizes without a minimum-capacity row or
          // without fits: a riser there could be neither checked nor rated.
          // A size whose minimum capacity is 0 stops it (0 never exceeds the
          // minimum load), and it fails below.
          const auto size = static_cast<std::int16_t>(s);
          if (fittedRiserRow(size) < 0 || fittedThreeQuarterDischarge(size) || !offersSize(size))
            continue;
          k = fittedRiserMinimumCapacity(size, minCapCorrection);
          if (k <= i.MLC_MinimumCapacity()) {
            riser = size;
            o.RequiredMinimumCapacity(k);
            o.VerticalAPipeSize(tables_.PipeODs(s));
            break;
          }
        }
      }
    }
    if (k == 0.0f || riser == -1) raise(ERR_NO_RISER_SOLUTION);
  });
}

void CPipeSizing::GetDoubleRiserFit(std::int16_t horizontal, std::int16_t riserA,
                                    std::int16_t& riserB, float lengthCorrection, float load,
                                    bool choose) {
  withSource("Lindor.GetDoubleRiser", [&] {
    const CInputs& i = inputRecord();
    COutputs& o = outputRecord();
    if (choose) riserB = chooseRiserB(horizontal, riserA, true);
    const float leA = sectionEquivalentLength(EQL_RISER_A);
    const float leB = sectionEquivalentLength(EQL_RISER_B);
    float bA = 0.0f, aA = 0.0f, bB = 0.0f, aB = 0.0f;
    GetFitCoefficients(riserA, bA, aA);
    GetFitCoefficients(riserB, bB, aB);
    if (!(leA > 0.0f) || !(leB > 0.0f) || !(aA > 0.0f) || !(aB > 0.0f) || !(bA < 0.0f) ||
        !(bB < 0.0f) || !(load > 0.0f))
      raise(ERR_NO_RISER_SOLUTION);

    // Riser A's allowable length y at which the loads (y / aA)^(1 / bA) and
    // (R y / aB)^(1 / bB) add up to the load: both risers then have the same
    // drop. Both terms fall with y, so f is decreasing and convex and Newton's
    // method converges from any positive start that it keeps positive.
    const double q = load;
    const double r = static_cast<double>(leB) / leA;
    const double ea = 1.0 / bA;
    const double eb = 1.0 / bB;
    auto f = [&](double y) { return std::pow(y / aA, ea) + std::pow(r * y / aB, eb) - q; };
    auto df = [&](double y) {
      return std::pow(y / aA, ea - 1.0) / (static_cast<double>(aA) * bA) +
             std::pow(r * y / aB, eb - 1.0) * r / (static_cast<double>(aB) * bB);
    };
    const double e = std::min(bA, bB);
    double y = std::pow(q / (std::pow(1.0 / aA, ea) + std::pow(r / aB, eb)), e);
    if (!std::isfinite(y) || !(y > 0.0)) y = aA;
    const double tolerance = 1e-7 * q;
    double fy = f(y);
    int steps = 0;
    while (!(std::fabs(fy) <= tolerance) && steps < 10000) {
      const double slope = df(y);
      double next = y - fy / slope;
      if (!std::isfinite(next) || !(next > 0.0)) next = y / 2.0;
      if (next == y) break;
      y = next;
      fy = f(y);
      ++steps;
    }
    if (!(std::fabs(fy) <= tolerance * 10.0) || !std::isfinite(y) || !(y > 0.0))
      raise(ERR_NO_RISER_SOLUTION);
    const double drop = static_cast<double>(i.MaxPressureDrop() * lengthCorrection * leA) / y;
    o.VerticalAPDropAsTemp(checked::toFloat(drop));
    o.VerticalBPDropAsTemp(o.VerticalAPDropAsTemp());
  });
}

void CPipeSizing::CalcAddLossAndDeltaPFit(float& le, float load, std::int16_t horizontal,
                                          float satTemp, float satPressure,
                                          float lengthCorrection) {
  withSource("Lindor.CalcAddLossAndDeltaP", [&] {
    addLossesAndPressures(
        le, lengthCorrection, [&](float length) { return GetDeltaTFit(length, load, horizontal); },
        satTemp, satPressure);
  });
}

} // namespace lnw::engine
