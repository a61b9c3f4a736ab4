// size-line: sizes (or, with --rate, rates) one refrigerant line with the
// sizing engine. Reads the line's inputs as Name=value lines (the input
// record's field names; with --rate also the sizes to rate and any other
// output field) from a file or standard input, and prints every output field
// as Name=value, or "error=<number> <source>" with exit status 1.
//
// Input that is no number, not finite, or holds a NUL character is refused
// with a message and exit status 2; so is input that cannot be read (a folder,
// a file without read permission), a path that is no regular file (a device,
// a pipe) and input of more than kMaxInputSize bytes. A result that is not finite is reported as
// the engine's overflow error.
#include "common/Error.h"
#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

using namespace lnw::engine;

namespace {

using Setter = std::function<bool(const std::string& value)>;

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool parseValue(const std::string& text, float& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtof(text.c_str(), &end);
  return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(v);
}

bool parseValue(const std::string& text, std::int16_t& v) {
  char* end = nullptr;
  errno = 0;
  const long l = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || l < -32768 || l > 32767) return false;
  v = static_cast<std::int16_t>(l);
  return true;
}

bool parseBool(const std::string& text, bool& v) {
  if (text == "-1" || text == "1" || text == "true" || text == "True") {
    v = true;
    return true;
  }
  if (text == "0" || text == "false" || text == "False") {
    v = false;
    return true;
  }
  return false;
}

std::map<std::string, Setter> inputSetters(CInputs& in) {
  std::map<std::string, Setter> m;
#define LNW_INPUT_SETTER(type, name)                                                               \
  m[#name] = [&in](const std::string& text) {                                                      \
    type v{};                                                                                      \
    if (!parseValue(text, v)) return false;                                                        \
    in.name(v);                                                                                    \
    return true;                                                                                   \
  };
  LNW_CINPUTS_FIELDS(LNW_INPUT_SETTER)
#undef LNW_INPUT_SETTER
  m["CalcCharge"] = [&in](const std::string& text) {
    bool v = false;
    if (!parseBool(text, v)) return false;
    in.CalcCharge(v);
    return true;
  };
  return m;
}

std::map<std::string, Setter> outputSetters(COutputs& out) {
  std::map<std::string, Setter> m;
#define LNW_OUTPUT_SETTER(type, name, initial)                                                     \
  m[#name] = [&out](const std::string& text) {                                                     \
    type v{};                                                                                      \
    if (!parseValue(text, v)) return false;                                                        \
    out.name(v);                                                                                   \
    return true;                                                                                   \
  };
  LNW_COUTPUTS_FIELDS(LNW_OUTPUT_SETTER)
#undef LNW_OUTPUT_SETTER
  m["TotalCharge"] = [&out](const std::string& text) {
    float v = 0;
    if (!parseValue(text, v)) return false;
    out.ToatalCharge(v);
    return true;
  };
  return m;
}

std::string format(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

std::string format(std::int16_t v) { return std::to_string(v); }

void printOutputs(const COutputs& out) {
#define LNW_PRINT_OUTPUT(type, name, initial) std::cout << #name "=" << format(out.name()) << '\n';
  LNW_COUTPUTS_FIELDS(LNW_PRINT_OUTPUT)
#undef LNW_PRINT_OUTPUT
  std::cout << "TotalCharge=" << format(out.TotalCharge()) << '\n';
}

// True when every number of the output record is finite.
bool finiteOutputs(const COutputs& out) {
  bool finite = std::isfinite(out.TotalCharge());
#define LNW_CHECK_OUTPUT(type, name, initial)                                                      \
  finite = finite && std::isfinite(static_cast<double>(out.name()));
  LNW_COUTPUTS_FIELDS(LNW_CHECK_OUTPUT)
#undef LNW_CHECK_OUTPUT
  return finite;
}

// More input than any line's fields take: an endless source is cut off here.
constexpr std::size_t kMaxInputSize = std::size_t{4} * 1024 * 1024;

// The whole content of a regular file, or of standard input ("-" or empty);
// nothing when it cannot be read, is no regular file (a folder, a device, a
// pipe, which opening without waiting finds out) or exceeds kMaxInputSize.
std::optional<std::string> readInput(const std::string& path, std::string& why) {
  const bool stdinput = path.empty() || path == "-";
  const int fd = stdinput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat st {};
  const bool stat = ::fstat(fd, &st) == 0;
  if (!stat || S_ISDIR(st.st_mode) || (!stdinput && !S_ISREG(st.st_mode))) {
    why = " (no regular file)";
  } else if (stdinput || ::fcntl(fd, F_SETFL, 0) == 0) {
    text.emplace();
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || text->size() + static_cast<std::size_t>(n) > kMaxInputSize) {
        if (n > 0) why = " (more than " + std::to_string(kMaxInputSize) + " bytes)";
        text.reset();
        break;
      }
      text->append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (!stdinput) ::close(fd);
  return text;
}

int usage() {
  std::cerr << "usage: size-line [--rate] [file]\n"
               "  Reads Name=value lines of the line's inputs (a file, or standard input)\n"
               "  and prints the results as Name=value lines. --rate rates the sizes given\n"
               "  as HorizontalPipeSize=, VerticalAPipeSize=, VerticalBPipeSize= lines.\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  bool rate = false;
  std::string path;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--rate") {
      rate = true;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return usage();
    } else if (path.empty()) {
      path = arg;
    } else {
      return usage();
    }
  }

  std::string why;
  const std::optional<std::string> content = readInput(path, why);
  if (!content) {
    std::cerr << "size-line: cannot read "
              << (path.empty() || path == "-" ? std::string("standard input") : path) << why
              << '\n';
    return 2;
  }
  std::istringstream input(*content);

  auto inputs = std::make_shared<CInputs>();
  auto outputs = std::make_shared<COutputs>();
  const auto inSetters = inputSetters(*inputs);
  const auto outSetters = outputSetters(*outputs);

  std::string line;
  int number = 0;
  while (std::getline(input, line)) {
    ++number;
    if (line.find('\0') != std::string::npos) {
      std::cerr << "size-line: line " << number << ": NUL character in the line\n";
      return 2;
    }
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#') continue;
    const auto eq = text.find('=');
    if (eq == std::string::npos) {
      std::cerr << "size-line: line " << number << ": expected Name=value\n";
      return 2;
    }
    const std::string name = trim(text.substr(0, eq));
    const std::string value = trim(text.substr(eq + 1));
    const Setter* setter = nullptr;
    if (auto it = inSetters.find(name); it != inSetters.end()) {
      setter = &it->second;
    } else if (auto ot = outSetters.find(name); rate && ot != outSetters.end()) {
      setter = &ot->second;
    }
    if (setter == nullptr) {
      std::cerr << "size-line: line " << number << ": unknown field " << name << '\n';
      return 2;
    }
    if (!(*setter)(value)) {
      std::cerr << "size-line: line " << number << ": bad value for " << name
                << " (a finite number is needed)\n";
      return 2;
    }
  }

  const char* const procedure = rate ? "Lindor.ReCalcPDrop" : "Lindor.CalcPipeSizes";
  try {
    CPipeSizing sizing;
    sizing.clsInputs(inputs);
    sizing.clsOutputs(outputs);
    if (rate)
      sizing.ReCalcPDrop();
    else
      sizing.CalcPipeSizes();
    // A result that no float holds is the engine's overflow.
    if (!finiteOutputs(*outputs)) lnw::raise(lnw::kErrOverflow, procedure);
  } catch (const lnw::Error& e) {
    std::cout << "error=" << e.number() << ' ' << e.source() << '\n';
    return 1;
  }
  printOutputs(*outputs);
  return 0;
}
