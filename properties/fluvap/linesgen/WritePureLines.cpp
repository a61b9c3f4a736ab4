// Writes the table of the built-in pure refrigerants' spans and saturated
// isobars (PureLines.h) as a C++ source: each value as the bit pattern of the
// double the library works out, so that the library reads back exactly what
// it would work out on a refrigerant's first request. Built from the
// library's own code, without a table.
//
//   fluvap_write_pure_lines OUTPUT.cpp
#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"
#include "PureLines.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lnw::fluvap;

// The values as an array of bit patterns named name.
void writeBits(std::ostream& out, const std::string& name, const std::vector<std::uint64_t>& bits) {
  out << "constexpr std::uint64_t " << name << "[] = {";
  char buf[32];
  for (std::size_t k = 0; k < bits.size(); ++k) {
    std::snprintf(buf, sizeof buf, "0x%016llxu,", static_cast<unsigned long long>(bits[k]));
    out << (k % 4 == 0 ? "\n    " : " ") << buf;
  }
  out << "};\n";
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::ostringstream out;
  out << "// Written by fluvap_write_pure_lines when the library is built: the\n"
         "// spans and saturated isobars of the built-in pure refrigerants, each\n"
         "// value as the bit pattern of its double. Not to be edited.\n"
         "#include \"PureLines.h\"\n\n"
         "namespace lnw::fluvap {\n\nnamespace {\n\n";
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
    writeBits(out, "kSpan" + std::to_string(n), pureSpanBits(span));
    writeBits(out, "kIsobars" + std::to_string(n), pureIsobarsBits(lines));
    kept.push_back(n);
  }
  out << "\nconstexpr BuiltInPureLines kBuiltIn[] = {\n";
  for (const int n : kept)
    out << "    {" << n << ", kSpan" << n << ", kIsobars" << n << "},\n";
  out << "};\n\n} // namespace\n\n"
         "const BuiltInPureLines* builtInPureLines(int nref) {\n"
         "  for (const BuiltInPureLines& b : kBuiltIn)\n"
         "    if (b.nref == nref) return &b;\n"
         "  return nullptr;\n"
         "}\n\n} // namespace lnw::fluvap\n";
  // Written only when changed, so that an unchanged table is not compiled
  // again.
  const std::string text = out.str();
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::ostringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  return file.good() ? 0 : 1;
}
