// Fluid set-up: turns a refrigerant name into REFPROP's set-up arguments (a
// fluid file, a mixture file or a list of components and fractions, all in
// the data folder) and sets REFPROP up, once for each new name.
#include "Binding.h"
#include "Conversions.h"
#include "Refprop.h"
#include "RefpropSession.h"
#include "Service.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace lnw::propservice {

namespace {

const char* const kNotFound = "Unable to locate refrigerant file";

// Scans a number at the start of `s` (sign, digits, decimal point, exponent
// with E or D). False when `s` does not start with one.
bool scanNumber(const std::string& s, std::size_t& used, double& value) {
  std::string text;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    text += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    text += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      text += s[i++];
      ++digits;
    }
  }
  if (digits == 0) return false;
  bool negativeExponent = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      negativeExponent = s[j] == '-';
      exponent += s[j++];
    }
    const std::size_t start = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
      exponent += s[j++];
    if (j > start) {
      text += exponent;
      i = j;
    }
  }
  if (text.front() == '.') text.insert(text.begin(), '0');
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    if (!negativeExponent) raise(kErrOverflow, units::kSource);
    v = 0;
  }
  (void)end;
  used = i;
  value = negative ? -v : v;
  return true;
}

std::string lowerCase(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimBlanks(const std::string& s, const char* blanks = " \t") {
  const auto first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// One free-format number on a line of a mixture file: the line's first
// comma-delimited field, which must be a number as a whole.
bool readNumberLine(std::istream& in, double& value) {
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::string field = trimBlanks(line.substr(0, line.find(',')), " \t\r");
  std::size_t used = 0;
  return scanNumber(field, used, value) && used == field.size();
}

bool readLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void fail(RefpropSession& r, std::int32_t number, const std::string& text) {
  r.ierr = number;
  r.herr.assign(text);
}

// The set-up arguments that a name stands for, gathered before any of them
// is stored: a name that cannot be set up leaves the session as it was.
struct FluidFiles {
  std::int32_t nc = 0;
  Composition x{};
  std::string list;
};

// Reads a mixture file: two lines of text, the number of components, one
// component file name a line, one mole fraction a line. A file that ends
// early, announces more components than REFPROP takes or holds a fraction
// that is not a number ends the set-up with code 1.
bool readMixtureFile(RefpropSession& r, const std::string& path, const std::string& folder,
                     FluidFiles& f) {
  std::ifstream in(path);
  std::string line;
  if (!readLine(in, line) || !readLine(in, line)) {
    fail(r, 1, "Mixture file incomplete");
    return false;
  }
  double count = 0;
  if (!readNumberLine(in, count)) {
    fail(r, 1, "Mixture file incomplete");
    return false;
  }
  if (count > kMaxComponents + 0.5) {
    fail(r, 1, "Too many components");
    return false;
  }
  f.nc = count < 0 ? 0 : static_cast<std::int32_t>(checked::roundHalfEven(count));
  for (std::int32_t i = 0; i < f.nc; ++i) {
    if (!readLine(in, line)) {
      fail(r, 1, "Mixture file incomplete");
      return false;
    }
    f.list += folder + line + "|";
  }
  for (std::int32_t i = 0; i < f.nc; ++i) {
    double fraction = 0;
    if (!readNumberLine(in, fraction)) {
      fail(r, 1, "Invalid mixture fraction");
      return false;
    }
    f.x[static_cast<std::size_t>(i)] = fraction;
  }
  return true;
}

// Reads a list of component names and fractions, "R32,1,R125,3": the
// fractions are normalised to a sum of 1.
bool readComponentList(RefpropSession& r, const std::string& name, const std::string& folder,
                       FluidFiles& f) {
  std::string rest = name;
  f.nc = 0;
  while (!rest.empty()) {
    auto i = rest.find(',');
    if (++f.nc > kMaxComponents) {
      fail(r, 1, "Too many components");
      return false;
    }
    f.list += folder + rest.substr(0, i) + ".fld|";
    rest = i == std::string::npos ? std::string() : rest.substr(i + 1);
    i = rest.find(',');
    f.x[static_cast<std::size_t>(f.nc - 1)] = leadingNumber(rest.substr(0, i));
    rest = i == std::string::npos ? std::string() : rest.substr(i + 1);
  }
  double sum = 0;
  for (std::int32_t i = 0; i < f.nc; ++i)
    sum = units::finite(sum + f.x[static_cast<std::size_t>(i)]);
  if (sum == 0) {
    fail(r, 1, "Composition not set");
    return false;
  }
  for (std::int32_t i = 0; i < f.nc; ++i)
    f.x[static_cast<std::size_t>(i)] = units::div(f.x[static_cast<std::size_t>(i)], sum);
  return true;
}

} // namespace

double leadingNumber(const std::string& text) {
  std::string packed;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') packed += c;
  std::size_t used = 0;
  double value = 0;
  return scanNumber(packed, used, value) ? value : 0;
}

std::string findFile(const std::string& path) {
  const std::string trimmed = trimBlanks(path, " ");
  if (trimmed.empty() || trimmed.find_first_of("*?") != std::string::npos) return {};
  struct stat info {};
  if (stat(trimmed.c_str(), &info) == 0) return trimmed;
  // The same name in other letter case in the same folder.
  namespace fs = std::filesystem;
  const fs::path wanted(trimmed);
  const std::string name = lowerCase(wanted.filename().string());
  if (name.empty()) return {};
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (lowerCase(it->path().filename().string()) == name)
      return (wanted.parent_path() / it->path().filename()).string();
  return {};
}

bool findFileExists(const std::string& path) { return !findFile(path).empty(); }

void setupFluid(const std::string& name) {
  auto& r = session();
  r.ierr = 0;
  // An empty name never names a fluid; without this check the first request
  // would match the empty remembered name and run with no fluid set up. A
  // name is a file stem in the data folder and may not lead out of it.
  if (name.empty() || name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    fail(r, 2051, kNotFound);
    return;
  }
  if (name == r.LastFluid) return;

  const std::string folder = dataFolder();
  // Gathered apart and stored only once the name is known to stand for a
  // fluid: a name that fails here leaves the fluid set up last in place, so
  // its next request still needs no set-up.
  FluidFiles f;
  f.x = r.x; // a fluid file writes no composition
  if (const std::string fld = findFile(folder + name + ".fld"); !fld.empty()) {
    f.nc = 1;
    f.list = fld;
  } else if (const std::string mix = findFile(folder + name + ".mix"); !mix.empty()) {
    if (!readMixtureFile(r, mix, folder, f)) return;
  } else if (name.find(',') == std::string::npos) {
    fail(r, 2051, kNotFound);
    return;
  } else if (!readComponentList(r, name, folder, f)) {
    return;
  }
  if (f.nc < 1) {
    fail(r, 1, "Setup failed");
    return;
  }
  r.nc = f.nc;
  r.x = f.x;
  r.hfld.assign(f.list);
  r.herr.blank();
  r.hrf.assign("ASH");
  r.hfmix.assign(folder + "hmx.bnc");
  refprop::SETUPdll();
  refprop::WMOLdll();
  if (!(r.wm > 0)) r.ierr = 2050;
  // A failed set-up leaves the library with no fluid set up, so the name
  // remembered before it no longer stands for the library's fluid.
  if (r.ierr <= 0)
    r.LastFluid = name;
  else
    r.LastFluid.clear();
}

} // namespace lnw::propservice
