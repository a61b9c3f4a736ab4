// The span of a blend's states (TablesSpan): the lowest and highest node
// value of each member, found from the decimals of the table files' fields
// as their records are read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "BlendTables.h"
#include "BlendText.h"

namespace lnw::fluvap::blendload {

// Whether a plain field has no leading zero before other digits of its
// integer part, and whether it is zero.
inline bool noLeadingZero(const char* text, const Field& f) {
  const char* const p = text + f.at + (f.negative ? 1 : 0);
  return p[0] != '0' || f.head == (f.negative ? 2 : 1);
}
inline bool isZero(const char* text, const Field& f) {
  const char* const p = text + f.at;
  if (p[f.head - 1] != '0' || f.head > (f.negative ? 2 : 1)) return false;
  for (unsigned k = f.head + 1u; k < f.len; ++k)
    if (p[k] != '0') return false;
  return true;
}

// A plain field's decimal with no leading zeros as a key whose order is the
// decimals' (of two equal decimals written differently, either way: equal
// decimals have the same float, and the larger decimal a float no lower):
// positive fields above negative ones, then the longer integer part (with
// the sign) the larger magnitude, then, with the points in the same place,
// the texts' order, a text before the one it begins (the text's bytes,
// padded with zeros, after a byte of the integer part's length; the
// complement for a negative field).
struct DecimalKey {
  std::uint64_t hi = 0, lo = 0;
  bool operator<(const DecimalKey& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
};

[[gnu::always_inline]] inline DecimalKey decimalKey(const char* text, const Field& f) {
  const unsigned sign = f.negative ? 1u : 0u;
  const char* const p = text + f.at + sign;
  const unsigned n = f.len - sign; // 1 to 15 bytes
  std::uint64_t w0 = 0, w1 = 0;
  std::memcpy(&w0, p, 8);
  std::memcpy(&w1, p + 8, 8);
  if constexpr (std::endian::native == std::endian::little) {
    w0 = __builtin_bswap64(w0);
    w1 = __builtin_bswap64(w1);
  }
  // The bytes after the field's (and the last of the sixteen) cleared.
  static constexpr auto kKeep = [] {
    std::array<std::array<std::uint64_t, 2>, 16> keep{};
    for (unsigned m = 1; m < 16; ++m)
      keep[m] = {m >= 8 ? ~std::uint64_t(0) : ~std::uint64_t(0) << (64 - 8 * m),
                 m <= 8 ? 0 : ~std::uint64_t(0) << (64 - 8 * (m - 8))};
    return keep;
  }();
  w0 &= kKeep[n][0];
  w1 &= kKeep[n][1];
  DecimalKey k{(std::uint64_t(0x80u + f.head - sign) << 56) | (w0 >> 8), (w0 << 56) | (w1 >> 8)};
  if (sign != 0) k = {~k.hi, ~k.lo};
  return k;
}

// Lowest and highest of the values added.
struct Extent {
  float lo = std::numeric_limits<float>::max();
  float hi = std::numeric_limits<float>::lowest();
  void add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// The lowest and highest number of one column: of its plain fields with no
// leading zeros from their decimals, of the others (rare: a number with an
// exponent) from their floats. Odd when a number is a negative zero (where the lowest or highest
// is zero, which zero an extent keeps depends on the order it took them in)
// or, for a column taken inverted, not above zero: then the column's nodes
// are converted and taken one by one as the records hold them.
struct DecimalExtent {
  // No key is as low as the first loKey or as high as the first hiKey.
  DecimalKey loKey{~std::uint64_t(0), ~std::uint64_t(0)}, hiKey{0, 0};
  std::uint32_t loAt = 0, hiAt = 0; // where the lowest and highest fields are
  Extent others;
  bool odd = false;
  bool any() const { return hiKey.hi != 0; }
  [[gnu::always_inline]] void add(const char* text, std::size_t size, const Field& f,
                                  bool inverted) {
    if (!f.plain || !noLeadingZero(text, f)) [[unlikely]] {
      addOther(numberAt(text, size, f.at), inverted);
      return;
    }
    if (f.negative && (inverted || isZero(text, f))) {
      odd = true;
      return;
    }
    const DecimalKey key = decimalKey(text, f);
    if (key < loKey) {
      loKey = key;
      loAt = f.at;
    }
    if (hiKey < key) {
      hiKey = key;
      hiAt = f.at;
    }
  }
  [[gnu::noinline]] void addOther(float v, bool inverted) {
    odd = odd || (std::signbit(v) && (v == 0.0f || inverted));
    others.add(v);
  }
};

// Collects the span of a blend's states from the node values while the files
// are read (TablesSpan).
class SpanBuilder {
public:
  // A member's extent (its index in TablesSpan) takes v.
  void add(std::size_t member, float v) { e_[member].add(v); }
  // The bubble line's liquid and incipient-vapour enthalpy at a saturation
  // temperature, and its vapour specific heat (.str).
  void bubble(float hl, float hv) {
    hl0_.push_back(hl);
    hv0_.push_back(hv);
  }
  void bubbleVapourCp(float cpv) { cpv0_.push_back(cpv); }
  TablesSpan span(const BlendTables& b);

private:
  std::array<Extent, 10> e_{};
  std::vector<float> hl0_, hv0_, cpv0_;
};

// What the span takes from a file's columns: the number's place in a
// record, the member it bounds (TablesSpan), and whether it is taken
// inverted (a density for a volume).
struct SpanColumn {
  std::size_t field, member;
  bool inverted;
};
// The .sth columns: pressures, the liquid's and the vapour's enthalpy,
// volume and entropy, the dome's subcooling and superheat.
inline constexpr SpanColumn kSthSpan[] = {{2, 3, false}, {5, 4, false}, {6, 4, false},
                                          {3, 6, true},  {4, 6, false}, {7, 9, false},
                                          {8, 9, false}, {9, 8, false}, {10, 7, false}};
// The .hth columns on and above the diagonal (the vapour's own nodes): X, V,
// H, S, SUB.
inline constexpr SpanColumn kHthSpan[] = {
    {3, 5, false}, {4, 6, false}, {5, 4, false}, {6, 9, false}, {7, 8, false}};

// The extents of a file's span columns, found from their fields' decimals as
// the records are read.
template <const auto& kColumns> class SpanColumns {
public:
  // The fields take reads (bit k for field k).
  static constexpr std::uint32_t fields() {
    std::uint32_t m = 0;
    for (const SpanColumn& c : kColumns)
      m |= std::uint32_t(1) << c.field;
    return m;
  }
  void take(const TextFile& f, const Field* r) {
    takeEach(f.bytes.data(), f.bytes.size(), r, std::make_index_sequence<std::size(kColumns)>());
  }
  // The extents added to span: the extreme fields' numbers where every
  // column's fields are plain decimals (the same lowest and highest the
  // nodes give), else the nodes one by one in the order of the records
  // (rows 1 to n1, columns from 1, or from the row on the superheat grid,
  // to n2): node(field, i, j).
  template <class Node>
  void addTo(SpanBuilder& span, const TextFile& f, int n1, int n2, bool upper, Node node) const {
    bool odd = false;
    for (std::size_t k = 0; k < columns_.size(); ++k)
      odd = odd || extent_[k].odd;
    if (odd) {
      for (int i = 1; i <= n1; ++i)
        for (int j = upper ? i : 1; j <= n2; ++j)
          for (const SpanColumn& c : columns_) {
            const float v = node(c.field, i, j);
            span.add(c.member, c.inverted ? 1.0f / v : v);
          }
      return;
    }
    // No zero of either sign in a column's extreme numbers' company: the
    // extents are those of the numbers in any order.
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const DecimalExtent& e = extent_[k];
      const std::size_t m = columns_[k].member;
      const auto add = [&](float v) { span.add(m, columns_[k].inverted ? 1.0f / v : v); };
      if (e.any()) {
        add(numberAt(f.bytes.data(), f.bytes.size(), e.loAt));
        add(numberAt(f.bytes.data(), f.bytes.size(), e.hiAt));
      }
      if (e.others.lo <= e.others.hi) {
        add(e.others.lo);
        add(e.others.hi);
      }
    }
  }

private:
  template <std::size_t... K>
  void takeEach(const char* text, std::size_t size, const Field* r, std::index_sequence<K...>) {
    (extent_[K].add(text, size, r[kColumns[K].field], kColumns[K].inverted), ...);
  }
  static constexpr std::span<const SpanColumn> columns_{kColumns};
  std::array<DecimalExtent, std::size(kColumns)> extent_{};
};

} // namespace lnw::fluvap::blendload
