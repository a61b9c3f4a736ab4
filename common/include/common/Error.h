// The run-time error model shared by every library and the program.
//
// An error carries a number, the source that raised it and a description.
// Errors travel as C++ exceptions of type lnw::Error. Faults that the
// arithmetic itself cannot report (division by zero, overflow, a power of a
// negative number, an index out of range) are raised explicitly through the
// checked helpers below, with the standard numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace lnw {

// Standard run-time error numbers.
enum StdError : std::int32_t {
  kErrInvalidCall = 5, // invalid procedure call or argument
  kErrOverflow = 6,    // overflow
  kErrSubscript = 9,   // subscript out of range
  kErrDivisionByZero = 11,
};

inline const char* standardDescription(std::int32_t number) {
  switch (number) {
  case kErrInvalidCall:
    return "Invalid procedure call or argument";
  case kErrOverflow:
    return "Overflow";
  case kErrSubscript:
    return "Subscript out of range";
  case kErrDivisionByZero:
    return "Division by zero";
  default:
    return "";
  }
}

class Error : public std::runtime_error {
public:
  Error(std::int32_t number, std::string source, std::string description = {})
      : std::runtime_error(description.empty() ? std::string(standardDescription(number))
                                               : description),
        number_(number), source_(std::move(source)),
        description_(description.empty() ? std::string(standardDescription(number))
                                         : std::move(description)) {}

  std::int32_t number() const noexcept { return number_; }
  const std::string& source() const noexcept { return source_; }
  const std::string& description() const noexcept { return description_; }

  // Re-raising with a procedure's own source keeps number and description.
  void setSource(std::string source) { source_ = std::move(source); }

private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
};

[[noreturn]] inline void raise(std::int32_t number, std::string source = {},
                               std::string description = {}) {
  throw Error(number, std::move(source), std::move(description));
}

// Runs f; an lnw::Error escaping it is raised again with the given source,
// number and description unchanged.
template <class F> decltype(auto) withSource(const std::string& source, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (Error& e) {
    e.setSource(source);
    throw;
  }
}

namespace checked {

// a / b: a non-zero number over zero raises 11, zero over zero and a result
// beyond the range of double raise 6.
inline double div(double a, double b, const char* source = "") {
  if (b == 0.0) {
    if (a == 0.0 || std::isnan(a)) raise(kErrOverflow, source);
    raise(kErrDivisionByZero, source);
  }
  const double r = a / b;
  if (!std::isfinite(r)) raise(kErrOverflow, source);
  return r;
}

// a ^ b: a negative base with a fractional exponent and zero to a negative
// power raise 5; a result beyond the range of double raises 6.
inline double pow(double a, double b, const char* source = "") {
  if (a < 0.0 && b != std::floor(b)) raise(kErrInvalidCall, source);
  if (a == 0.0 && b < 0.0) raise(kErrInvalidCall, source);
  const double r = std::pow(a, b);
  if (!std::isfinite(r)) raise(kErrOverflow, source);
  return r;
}

// Narrowing to single precision: a finite value beyond its range raises 6.
inline float toFloat(double v, const char* source = "") {
  if (std::isnan(v)) raise(kErrOverflow, source);
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    // Values that round to FLT_MAX are still representable.
    const float f = static_cast<float>(v);
    if (std::isinf(f)) raise(kErrOverflow, source);
    return f;
  }
  return static_cast<float>(v);
}

// Narrowing of a positive quantity that may exceed single precision (a drop
// through a size that carries almost nothing, a ratio over a length of almost
// nothing): beyond the range it is the largest single-precision number, which
// exceeds any limit it is compared with. NaN and large negative values raise 6
// as in toFloat.
inline float toFloatOrLargest(double v, const char* source = "") {
  constexpr float largest = std::numeric_limits<float>::max();
  return v > static_cast<double>(largest) ? largest : toFloat(v, source);
}

// Rounding of a conversion to an integer type: halves go to the even
// neighbour.
inline double roundHalfEven(double v) { return std::nearbyint(v); }

inline std::int16_t toInt16(double v, const char* source = "") {
  if (std::isnan(v)) raise(kErrOverflow, source);
  const double r = roundHalfEven(v);
  if (r < -32768.0 || r > 32767.0) raise(kErrOverflow, source);
  return static_cast<std::int16_t>(r);
}

inline std::int32_t toInt32(double v, const char* source = "") {
  if (std::isnan(v)) raise(kErrOverflow, source);
  const double r = roundHalfEven(v);
  if (r < -2147483648.0 || r > 2147483647.0) raise(kErrOverflow, source);
  return static_cast<std::int32_t>(r);
}

// Checked element access of an array with a lower bound.
template <class C>
decltype(auto) at(C& c, long index, long lowerBound = 0, const char* source = "") {
  const long i = index - lowerBound;
  if (i < 0 || static_cast<unsigned long>(i) >= static_cast<unsigned long>(std::size(c)))
    raise(kErrSubscript, source);
  return c[static_cast<std::size_t>(i)];
}

} // namespace checked
} // namespace lnw
