#include "BlendSpan.h"

namespace lnw::fluvap::blendload {

TablesSpan SpanBuilder::span(const BlendTables& b) {
  // A liquid's extended quality and superheat are lowest for the coldest
  // liquid, at whatever saturation temperature.
  const float coldest = *std::min_element(hl0_.begin(), hl0_.end());
  for (std::size_t i = 0; i < hl0_.size(); ++i) {
    if (hv0_[i] > hl0_[i]) e_[5].add((coldest - hl0_[i]) / (hv0_[i] - hl0_[i]));
    if (i < cpv0_.size() && cpv0_[i] > 0.0f) e_[7].add((coldest - hv0_[i]) / cpv0_[i]);
  }
  e_[5].add(0.0f);
  e_[5].add(1.0f);
  e_[7].add(0.0f);
  e_[7].add(b.sht2 - b.shts1);
  e_[8].add(0.0f);
  e_[8].add(b.satt2 - b.satt1);
  TablesSpan s;
  s.lo[1] = b.satt1;
  s.hi[1] = std::max(b.satt2, b.sht2);
  s.lo[2] = b.satt1;
  s.hi[2] = b.satt2;
  for (std::size_t k = 3; k <= 9; ++k) {
    const float margin = (e_[k].hi - e_[k].lo) / 20.0f;
    s.lo[k] = e_[k].lo - margin;
    s.hi[k] = e_[k].hi + margin;
  }
  return s;
}

} // namespace lnw::fluvap::blendload
