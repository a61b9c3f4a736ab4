// Writes the built-in copies of the shipped blends' tables (BlendTables.h,
// BuiltInBlend) as a C++ source: each blend's five files parsed for the entry
// point's window by the library's own code, every value exactly (hexadecimal
// floating literals), with the files' sizes and digests, so that the library
// takes the copy only for files whose bytes are those it was made from.
// Built from the library's own objects, without built-in tables.
//
//   fluvap_write_blend_tables OUTPUT.cpp FOLDER STEM...
#include "BlendTables.h"
#include "GeneratedSource.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lnw::fluvap;

std::string number(float x) { return generated::literal(x, "f"); }

// Printable ASCII other than the quote, the backslash and '?' is copied as is; every other byte
// becomes a three-digit octal escape, so a digit that follows cannot join the escape. '?' is
// escaped so that no trigraph sequence can form.
std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (const char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0x20 && u < 0x7f && ch != '"' && ch != '\\' && ch != '?') {
      q += ch;
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\%03o", u);
      q += b;
    }
  }
  return q + "\"";
}

// Gives a brace list with a comma between values and a line break before every eighth value: the
// eighth value is written as ",\n" and then the number. An empty range gives "{}".
template <class Range> std::string list(const Range& values) {
  std::string s = "{";
  int n = 0;
  for (const float v : values) {
    if (n > 0) s += ',';
    if (++n % 8 == 0) s += '\n';
    s += number(v);
  }
  return s + "}";
}

// Writes each member of one blend's tables: the statements of its function
// and the node arrays of its columns.
struct Writer {
  // Receives the named arrays, which are written to the source ahead of the function that uses
  // them.
  std::ostream& arrays;
  std::ostream& body;
  // Keeps the array names of different blends apart (k0Values0, k1Nodes2); column and vector
  // number the node arrays and the value arrays separately within one blend.
  std::string prefix;
  int column = 0, vector = 0;
  void operator()(const char* name, int v) { body << "  b->" << name << " = " << v << ";\n"; }
  void operator()(const char* name, float v) {
    body << "  b->" << name << " = " << number(v) << ";\n";
  }
  // A vector's values go into a named constant array, and the function copies them in at run time.
  void operator()(const char* name, const std::vector<float>& v) {
    const std::string array = prefix + "Values" + std::to_string(vector++);
    arrays << "constexpr float " << array << "[] = " << list(v) << ";\n\n";
    body << "  b->" << name << ".assign(std::begin(" << array << "), std::end(" << array << "));\n";
  }
  template <std::size_t N> void operator()(const char* name, const std::array<float, N>& v) {
    body << "  b->" << name << " = " << list(v) << ";\n";
  }
  template <std::size_t N> void operator()(const char* name, const std::array<std::string, N>& v) {
    body << "  b->" << name << " = {";
    for (std::size_t k = 0; k < N; ++k)
      body << (k > 0 ? ", " : "") << quoted(v[k]);
    body << "};\n";
  }
  // A table without nodes writes nothing, so that member keeps its default in the generated
  // function.
  void operator()(const char* name, const PatchTable& t) {
    if (t.nodeCount() == 0) return;
    const std::string array = prefix + "Nodes" + std::to_string(column++);
    const NodeView v = t.nodes();
    arrays << "constexpr float " << array
           << "[] = " << list(std::span<const float>(v.a, t.nodeCount())) << ";\n\n";
    body << "  b->" << name << ".useNodes(" << array << ", std::size(" << array << "), " << v.ld
         << ", " << t.n1() << ", " << t.n2() << ", " << number(t.d1()) << ", " << number(t.d2())
         << ", " << (t.upperOnly() ? "true" : "false") << ");\n";
  }
};

} // namespace

// Returns 2 on bad usage, 1 when a blend is refused or unreadable, and otherwise the result of
// writing the source.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp FOLDER STEM...\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  std::ostringstream out, table;
  out << "// Written by fluvap_write_blend_tables when the library is built: the\n"
         "// shipped blends' tables for the entry point's window, as the library\n"
         "// parses them from their files. Not to be edited.\n"
         "#include \"BlendTables.h\"\n\n"
         "#include <iterator>\n#include <limits>\n\n"
         "namespace lnw::fluvap {\n\nnamespace {\n\n"
         "[[maybe_unused]] constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();\n"
         "[[maybe_unused]] constexpr float kInf = std::numeric_limits<float>::infinity();\n\n";
  table << "constexpr BuiltInBlend kBuiltIn[] = {\n";
  for (int a = 3; a < argc; ++a) {
    const std::string stem = argv[a];
    // The stem is checked before it becomes part of a file path.
    if (!validBlendStem(stem)) {
      std::fprintf(stderr, "%s: not a blend name: %s\n", argv[0], stem.c_str());
      return 1;
    }
    static constexpr const char* kExt[5] = {".sth", ".str", ".con", ".hth", ".htr"};
    std::array<std::string, 5> paths;
    std::array<std::uintmax_t, 5> sizes{};
    std::array<std::uint64_t, 5> digests{};
    // Each of the five files must give both its size and its digest; any failure stops the program
    // before anything is written.
    for (std::size_t k = 0; k < 5; ++k) {
      paths[k] = folder + "/" + stem + kExt[k];
      std::error_code ec;
      sizes[k] = std::filesystem::file_size(paths[k], ec);
      if (ec || !blendFileDigest(paths[k], digests[k])) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], paths[k].c_str());
        return 1;
      }
    }
    // Parsed with the same entry window that the table records, so the copy matches only requests
    // parsed for that window.
    const BlendLoad load = parseBlendFiles(paths, kEntryWindowMin, kEntryWindowMax);
    if (load.tables == nullptr) {
      std::fprintf(stderr, "%s: the tables of %s are refused (%s)\n", argv[0], stem.c_str(),
                   load.failedPath.c_str());
      return 1;
    }
    char prefix[16];
    // The prefix numbers the blends in argument order: the third stem gets k2.
    std::snprintf(prefix, sizeof prefix, "k%d", a - 3);
    std::ostringstream body;
    Writer w{out, body, prefix};
    eachTablesMember(*load.tables, w);
    out << "std::shared_ptr<const BlendTables> " << prefix << "Tables() {\n"
        << "  auto b = std::make_shared<BlendTables>();\n"
        << body.str() << "  return b;\n}\n\n";
    // A row holds the quoted stem, the window, the five sizes as unsigned literals, the five
    // digests as sixteen-digit hexadecimal literals, and the address of the blend's function.
    table << "    {" << quoted(stem) << ", " << number(kEntryWindowMin) << ", "
          << number(kEntryWindowMax) << ",\n     {";
    for (std::size_t k = 0; k < 5; ++k)
      table << (k > 0 ? ", " : "") << sizes[k] << "u";
    table << "},\n     {";
    for (std::size_t k = 0; k < 5; ++k) {
      char b[32];
      std::snprintf(b, sizeof b, "0x%016" PRIx64 "u", digests[k]);
      table << (k > 0 ? ", " : "") << b;
    }
    table << "},\n     &" << prefix << "Tables},\n";
  }
  table << "};\n\n} // namespace\n\n"
           "std::span<const BuiltInBlend> builtInBlends() { return kBuiltIn; }\n";
  // With no stems, a kBuiltIn array would have no elements, which C++ does not allow. So the
  // anonymous namespace is closed directly and an empty span is returned.
  if (argc == 3)
    out << "} // namespace\n\nstd::span<const BuiltInBlend> builtInBlends() { return {}; }\n";
  else
    out << table.str();
  out << "\n} // namespace lnw::fluvap\n";
  // An output file whose bytes would not change is left as it is.
  return generated::writeSource(argv[1], out.str());
}
