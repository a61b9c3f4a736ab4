#include "Diagnostics.h"

#include "Context.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace lnw::fluvap {

namespace {
// The folder of the channels, or null where none is named.
const char* channelFolder() {
  const char* dir = std::getenv(kDiagDirVariable);
  return dir == nullptr || *dir == '\0' ? nullptr : dir;
}

std::string channelPath(int channel) {
  const char* dir = channelFolder();
  if (dir == nullptr) return {};
  char name[32];
  std::snprintf(name, sizeof name, "/channel-%02d.log", channel);
  return std::string(dir) + name;
}

std::string stars(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// value with `precision` digits after the point in the fixed or the e form,
// what snprintf's "%.*f" or "%.*e" writes (both round the exact binary value
// correctly), without its format parsing.
std::string printed(double value, std::chars_format form, int precision) {
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, form, precision);
  if (r.ec != std::errc{}) {
    std::snprintf(buf, sizeof buf, form == std::chars_format::fixed ? "%.*f" : "%.*e", precision,
                  value);
    return buf;
  }
  return std::string(buf, r.ptr);
}

std::string rightAlign(const std::string& s, int width) {
  if (static_cast<int>(s.size()) > width) return stars(width);
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}
} // namespace

void writeRecord(int channel, std::string_view record) { writeRecords(channel, record); }

void writeRecords(int channel, std::string_view records) {
  ++ctx().diagRecords;
  const std::string path = channelPath(channel);
  if (path.empty()) return;
  std::ofstream out(path, std::ios::app);
  if (!out) return;
  out << records << '\n';
}

bool channelWritten(int /*channel*/) {
  // (Every channel is written where the folder is named.)
  if (channelFolder() != nullptr) return true;
  ++ctx().diagRecords;
  return false;
}

void STOP_TEXT(std::string_view message) {
  writeRecord(96, "");
  writeRecordsOf(96, [message] { return std::string("**** STOP ") + std::string(message); });
}

void runStop(std::string_view text) {
  writeRecord(96, "");
  writeRecord(96, std::string("**** RUN STOPPED: ") + std::string(text));
  throw RunStop{std::string(text)};
}

std::string fmtInt(long value, int width) { return rightAlign(std::to_string(value), width); }

std::string fmtIntMin(long value, int width, int digits) {
  std::string d = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(d.size()) < digits)
    d.insert(0, static_cast<std::size_t>(digits) - d.size(), '0');
  if (value < 0) d = std::string(1, '-').append(d);
  return rightAlign(d, width);
}

std::string fmtFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return stars(width);
  return rightAlign(printed(value, std::chars_format::fixed, decimals), width);
}

std::string fmtExp(double value, int width, int decimals) {
  if (!std::isfinite(value)) return stars(width);
  // Form 0.ddddE+ee: mantissa in [0.1, 1), the exponent of at least two
  // digits.
  std::string r = value < 0 ? "-0." : "0.";
  int e = 0;
  if (value != 0.0) {
    // d.ddd...e+xx; the point shifted one place left.
    const std::string s = printed(std::fabs(value), std::chars_format::scientific, decimals - 1);
    const std::size_t epos = s.find('e');
    r += s[0];
    if (epos > 2) r.append(s, 2, epos - 2);
    int x = 0;
    std::from_chars(s.data() + epos + (s[epos + 1] == '+' ? 2 : 1), s.data() + s.size(), x);
    e = x + 1;
  } else {
    r.assign("0.").append(static_cast<std::size_t>(decimals), '0');
  }
  const int m = e < 0 ? -e : e;
  r += 'E';
  r += e < 0 ? '-' : '+';
  if (m < 10) r += '0';
  char digits[16];
  r.append(digits, std::to_chars(digits, digits + sizeof digits, m).ptr);
  return rightAlign(r, width);
}

namespace {

// The decimal exponent of a (0.1 <= a < 10^digits) written with `digits`
// significant digits in the e form, as snprintf writes it: taken from
// log10 where a lies clear of the ends of its decade (10^e, and 10^(e+1)
// less half a unit of the last digit, where the rounding carries into the
// next decade) by far more than log10's and the powers' roundings, else
// from snprintf.
int roundedExponent(double a, int digits) {
  const int e = static_cast<int>(std::floor(std::log10(a)));
  if (e >= -1 && e < digits) {
    const double lo = std::pow(10.0, e);
    const double hi = std::pow(10.0, e + 1) * (1.0 - 0.5 * std::pow(10.0, -digits));
    if (a >= lo * (1.0 + 1e-9) && a <= hi * (1.0 - 1e-9)) return e;
  }
  const std::string buf = printed(a, std::chars_format::scientific, digits - 1);
  return std::atoi(buf.c_str() + buf.find('e') + 1);
}

} // namespace

std::string fmtGeneral(double value, int width, int digits) {
  if (!std::isfinite(value)) return stars(width);
  const double a = std::fabs(value);
  if (a >= 0.1 && a < std::pow(10.0, digits)) {
    // Decide the number of integer digits from the value rounded to the
    // requested significant digits.
    const int e10 = roundedExponent(a, digits);
    const int intDigits = e10 + 1; // 0 for values in [0.1, 1)
    if (intDigits <= digits) {
      const int decimals = digits - (intDigits < 0 ? 0 : intDigits);
      return fmtFixed(value, width - 4, decimals) + "    ";
    }
  }
  return fmtExp(value, width, digits);
}

std::string fmtText(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

void toColumn(std::string& record, int column) {
  record.resize(static_cast<std::size_t>(column - 1), ' ');
}

} // namespace lnw::fluvap
