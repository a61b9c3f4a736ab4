// Writes the table of the built-in pure refrigerants' spans and saturated
// isobars (PureLines.h) as a C++ source: each value exactly as the library
// works it out (a hexadecimal floating literal), so that the library reads
// what it would work out on a refrigerant's first requests. Built from the
// library's own objects, without a table.
//
//   fluvap_write_pure_lines OUTPUT.cpp
#include "Catalogue.h"
#include "Context.h"
#include "GeneratedSource.h"
#include "PureLines.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lnw::fluvap;

// Writes the members as an initialiser, eight numbers to a line.
struct Initialiser {
  std::ostream& out;
  bool first = true;
  int onLine = 0;
  void separate() {
    if (!first) out << ',';
    first = false;
  }
  void open() {
    separate();
    out << '{';
    first = true;
  }
  void close() {
    out << '}';
    first = false;
  }
  void number(const char* text) {
    separate();
    if (++onLine % 8 == 0) out << '\n';
    out << text;
  }
  void operator()(double x) { number(generated::literal(x).c_str()); }
  void operator()(int x) { number(std::to_string(x).c_str()); }
  void operator()(bool x) { number(x ? "true" : "false"); }
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::ostringstream out;
  out << "// Written by fluvap_write_pure_lines when the library is built: the\n"
         "// spans and saturated isobars of the built-in pure refrigerants, as the\n"
         "// library works them out. Not to be edited.\n"
         "#include \"PureLines.h\"\n\n"
         "#include <limits>\n\n"
         "namespace lnw::fluvap {\n\nnamespace {\n\n"
         "constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();\n"
         "constexpr double kInf = std::numeric_limits<double>::infinity();\n\n";
  std::vector<int> kept;
  for (int n = 1; n <= kPureCount; ++n) {
    if (!coefficientsSupplied(n)) continue;
    resetContext();
    int number = n;
    SETREFX(number, 0);
    number = n;
    DSETREFX(number, 0);
    const unsigned long before = ctx().diagRecords;
    const Context::PureSpan span = workOutPureSpan(n);
    const Context::SaturatedIsobars lines = workOutPureIsobars(span);
    // The table holds values only, not the records that a vapour the
    // equation of state cannot give would write on the first request: such
    // a refrigerant stops the build.
    if (ctx().diagRecords != before) {
      std::fprintf(stderr, "%s: working out the lines of refrigerant %d wrote %lu records\n",
                   argv[0], n, ctx().diagRecords - before);
      return 1;
    }
    out << "constexpr Context::PureSpan kSpan" << n << " = ";
    Initialiser spanInit{out};
    eachSpanMember(span, spanInit);
    out << ";\n\nconstexpr Context::SaturatedIsobars::Row kIsobars" << n << "[] = {\n";
    Initialiser rowInit{out};
    for (const Context::SaturatedIsobars::Row& r : lines.rows()) {
      eachRowMember(r, rowInit);
      out << '\n';
    }
    out << "};\n\n";
    kept.push_back(n);
  }
  out << "constexpr BuiltInPureLines kBuiltIn[] = {\n";
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::string n = std::to_string(kept[k]);
    out << "    {" << n << ", &kSpan" << n << ", kIsobars" << n << "},\n";
  }
  out << "};\n\n} // namespace\n\n"
         "const BuiltInPureLines* builtInPureLines(int nref) {\n"
         "  for (const BuiltInPureLines& b : kBuiltIn)\n"
         "    if (b.nref == nref) return &b;\n"
         "  return nullptr;\n"
         "}\n\n} // namespace lnw::fluvap\n";
  return generated::writeSource(argv[1], out.str());
}
