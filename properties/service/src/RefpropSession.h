// The service's state between two calls of Calc: the arguments of the last
// REFPROP set-up, the composition, the last error and the last computed state.
// One record per thread, shared by every clsRefr of that thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lnw::propservice {

inline constexpr int kMaxComponents = 20;

// A text field of fixed length: left-aligned, blank-padded, longer text cut.
template <std::size_t N> struct FixedText {
  std::array<char, N> chars;

  FixedText() { chars.fill(' '); }
  void assign(const std::string& text) {
    chars.fill(' ');
    text.copy(chars.data(), std::min(text.size(), N));
  }
  void blank() { chars.fill(' '); }
  // The text without its trailing blanks and NULs.
  std::string trimmed() const {
    std::size_t n = N;
    while (n > 0 && (chars[n - 1] == ' ' || chars[n - 1] == '\0'))
      --n;
    return std::string(chars.data(), n);
  }
  char* data() { return chars.data(); }
  static constexpr std::int32_t length = static_cast<std::int32_t>(N);
};

using Composition = std::array<double, kMaxComponents>;

struct RefpropSession {
  FixedText<255> herr;
  FixedText<255> hfmix;
  FixedText<3> hrf;
  FixedText<10000> hfld;
  std::int32_t nc = 0;
  Composition x{};
  Composition xliq{};
  Composition xvap{};
  std::int32_t ierr = 0;
  double t = 0, p = 0, D = 0, Dl = 0, Dv = 0, q = 0;
  double wm = 0;
  double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
  double eta = 0, tcx = 0, sigma = 0;
  double Tsat = 0;
  double sl = 0, sv = 0;
  std::string LastFluid;

  // Zeroes the state fields that every Calc starts from.
  void clearState() { t = p = D = Dl = Dv = q = e = h = s = cv = cp = w = Tsat = 0; }
};

// The calling thread's record.
RefpropSession& session();

} // namespace lnw::propservice
