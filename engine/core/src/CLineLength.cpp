#include "engine/CLineLength.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

#include <cmath>

namespace lnw::engine {

CLineLength::CLineLength() {
  InitFittingData();
  inputs_ = std::make_shared<CInputs>();
}

// Losses of smooth-bend elbows and tees and of valves, in feet of straight
// pipe of the row's nominal size. Street elbows are not made from 8 in up.
void CLineLength::InitFittingData() {
  table_ = {{
      // size, 90 std, 90 LR, 90 street, 45 street, 180 bend, branch tee,
      // thru tee, thru tee 1/4 red., thru tee 1/2 red., globe, swing check, lift check
      {0.25f, 1.2f, 0.8f, 2.1f, 0.9f, 2.1f, 2.4f, 0.8f, 1.0f, 1.2f, 16.0f, 4.0f, 16.0f},
      {0.375f, 1.5f, 1.0f, 2.6f, 1.2f, 2.6f, 3.0f, 1.0f, 1.3f, 1.5f, 19.0f, 5.2f, 19.0f},
      {0.5f, 1.8f, 1.2f, 3.0f, 1.4f, 3.0f, 3.5f, 1.2f, 1.5f, 1.8f, 22.0f, 6.3f, 22.0f},
      {0.625f, 2.0f, 1.3f, 3.4f, 1.6f, 3.4f, 3.9f, 1.3f, 1.8f, 2.0f, 25.0f, 7.3f, 25.0f},
      {0.75f, 2.2f, 1.5f, 3.7f, 1.8f, 3.7f, 4.3f, 1.5f, 2.0f, 2.2f, 27.0f, 8.2f, 27.0f},
      {1.0f, 2.6f, 1.7f, 4.4f, 2.2f, 4.4f, 5.0f, 1.7f, 2.4f, 2.6f, 31.0f, 9.8f, 31.0f},
      {1.25f, 3.3f, 2.3f, 5.5f, 2.9f, 5.5f, 7.0f, 2.3f, 3.0f, 3.3f, 38.0f, 13.0f, 38.0f},
      {1.5f, 4.0f, 2.6f, 6.6f, 3.5f, 6.6f, 8.0f, 2.6f, 3.7f, 4.0f, 45.0f, 16.0f, 45.0f},
      {2.0f, 5.0f, 3.3f, 8.2f, 4.5f, 8.2f, 10.0f, 3.3f, 4.7f, 5.0f, 55.0f, 20.0f, 55.0f},
      {2.5f, 6.0f, 4.1f, 9.8f, 5.4f, 9.9f, 12.0f, 4.1f, 5.6f, 6.0f, 66.0f, 24.0f, 66.0f},
      {3.0f, 7.5f, 5.0f, 12.0f, 6.8f, 12.0f, 15.0f, 5.0f, 6.9f, 7.5f, 82.0f, 30.0f, 82.0f},
      {3.5f, 9.0f, 5.9f, 15.0f, 8.1f, 15.0f, 18.0f, 5.9f, 8.3f, 9.0f, 98.0f, 36.0f, 98.0f},
      {4.0f, 10.0f, 6.7f, 16.0f, 9.0f, 17.0f, 21.0f, 6.7f, 9.1f, 10.0f, 110.0f, 40.0f, 110.0f},
      {5.0f, 13.0f, 8.2f, 21.0f, 12.0f, 21.0f, 25.0f, 8.2f, 12.0f, 13.0f, 140.0f, 52.0f, 140.0f},
      {6.0f, 16.0f, 10.0f, 26.0f, 14.0f, 27.0f, 30.0f, 10.0f, 14.0f, 16.0f, 175.0f, 64.0f, 175.0f},
      {8.0f, 20.0f, 13.0f, 0.0f, 0.0f, 33.0f, 40.0f, 13.0f, 18.0f, 20.0f, 215.0f, 80.0f, 215.0f},
      {10.0f, 25.0f, 16.0f, 0.0f, 0.0f, 42.0f, 50.0f, 16.0f, 22.0f, 25.0f, 270.0f, 100.0f, 270.0f},
      {12.0f, 30.0f, 19.0f, 0.0f, 0.0f, 50.0f, 60.0f, 19.0f, 26.0f, 30.0f, 320.0f, 120.0f, 320.0f},
  }};
}

float CLineLength::EquivalentLength(std::int16_t nEqlType) const {
  return withSource("Lindor.EquivalentLength", [&] { return sectionLength(nEqlType); });
}

namespace {

// Adds count x loss to the running length when the count is positive,
// rounding the sum to single precision.
void addFittings(float& length, std::int16_t count, float loss) {
  if (count > 0) length = length + static_cast<float>(count) * loss;
}

} // namespace

float CLineLength::sectionLength(std::int16_t nEqlType) const {
  if (!inputs_ || !outputs_) raise(kErrInvalidCall);
  const CInputs& in = *inputs_;
  const COutputs& out = *outputs_;

  const float allowance = OnSteelPipe(in.RefrigerantType()) ? 0.0f : 0.125f;
  float length = 0.0f;
  float size = 0.0f;
  std::int16_t reduction = 0;
  switch (nEqlType) {
  case EQL_WHOLE_LINE:
    length = in.TotalLineLength();
    size = out.HorizontalPipeSize();
    break;
  case EQL_HORIZONTAL:
    length = in.TotalLineLength() - in.VerticalRiserLength();
    size = out.HorizontalPipeSize();
    break;
  case EQL_RISER:
    length = in.VerticalRiserLength();
    size = out.VerticalAPipeSize();
    break;
  case EQL_RISER_A:
    size = out.VerticalAPipeSize();
    break;
  case EQL_RISER_B: {
    size = out.VerticalBPipeSize();
    // Size reduction from the horizontal run to riser B, whole percent.
    const float span = out.HorizontalPipeSize() - allowance;
    if (span == 0.0f) raise(kErrDivisionByZero);
    const float ratio = (out.HorizontalPipeSize() - out.VerticalBPipeSize()) / span * 100.0f;
    reduction = checked::toInt16(std::floor(static_cast<double>(ratio)));
    break;
  }
  default:
    break;
  }
  if (!(size > 0.0f)) raise(ERR_NO_SECTION_SIZE);

  const float nominal = size - allowance;
  const FittingLosses* row = nullptr;
  if (nominal < table_.front().NominalSize) {
    row = &table_.front();
  } else {
    for (const FittingLosses& r : table_) {
      if (r.NominalSize == nominal) {
        row = &r;
        break;
      }
    }
  }
  if (row == nullptr) raise(ERR_FITTING_SIZE);
  const FittingLosses& f = *row;

  switch (nEqlType) {
  case EQL_WHOLE_LINE:
  case EQL_HORIZONTAL:
  case EQL_RISER:
    if ((in.PF_90StHorizontal() > 0 || in.PF_90StVertical() > 0) && f.Elbow90St == 0.0f)
      raise(ERR_NO_STREET_ELBOW);
    if (nEqlType != EQL_HORIZONTAL) {
      addFittings(length, in.PF_90LRVertical(), f.Elbow90LR);
      addFittings(length, in.PF_90StdVertical(), f.Elbow90Std);
      addFittings(length, in.PF_90StVertical(), f.Elbow90St);
    }
    if (nEqlType != EQL_RISER) {
      addFittings(length, in.PF_90LRHorizontal(), f.Elbow90LR);
      addFittings(length, in.PF_90StdHorizontal(), f.Elbow90Std);
      addFittings(length, in.PF_90StHorizontal(), f.Elbow90St);
      addFittings(length, in.PF_BranchT(), f.BranchT);
      addFittings(length, in.PF_ThruTeeNoReduction(), f.ThruTeeNoReduction);
      addFittings(length, in.PF_ThruTee25Reduction(), f.ThruTee25Reduction);
      addFittings(length, in.PF_ThruTee50Reduction(), f.ThruTee50Reduction);
      addFittings(length, in.PF_GlobeValve(), f.GlobeValve);
      addFittings(length, in.PF_SwingCheckValve(), f.SwingCheckValve);
      addFittings(length, in.PF_LiftCheckValve(), f.LiftCheckValve);
    }
    break;
  case EQL_RISER_A:
    // Riser A of a double riser: branch tee, three long-radius elbows, 2 ft
    // and the straight-through tee, whatever the counts.
    length = checked::toFloat(static_cast<double>(in.VerticalRiserLength()) + f.BranchT +
                              3.0 * f.Elbow90LR + 2.0 + f.ThruTeeNoReduction);
    break;
  case EQL_RISER_B: {
    const double rise = in.VerticalRiserLength();
    double sum = 0.0;
    switch (in.DoubleRiserType()) {
    case RISER_METHOD_A: {
      const double tee = reduction < 13   ? f.ThruTeeNoReduction
                         : reduction < 38 ? f.ThruTee25Reduction
                                          : f.ThruTee50Reduction;
      sum = rise + 2.0 * f.Elbow45St + f.Elbow90St + 2.0 * f.Elbow90LR + f.BranchT + tee + 1.0;
      break;
    }
    case RISER_METHOD_B_U_BEND:
      sum = rise + f.Bend180 + 2.0 * f.Elbow90LR + 2.0 * f.BranchT + 1.0;
      break;
    case RISER_METHOD_B_TWO_ELLS:
      sum = rise + 2.0 * f.Elbow90St + 2.0 * f.Elbow90LR + 2.0 * f.BranchT + 1.0;
      break;
    default:
      // An arrangement the engine does not know has no riser B to measure.
      raise(ERR_NO_SECTION_SIZE);
    }
    length = checked::toFloat(sum);
    break;
  }
  default:
    break;
  }
  return length;
}

} // namespace lnw::engine
