// The shipped blends' built-in tables, the patches made cell by cell, the
// table files' reader and their digest: each against a plain computation of
// the same values, bit for bit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "BlendGrid.h"
#include "BlendTables.h"
#include "Context.h"
#include "Loader.h"
#include "TestSupport.h"

namespace lnw::fluvap {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExtensions[5] = {".sth", ".str", ".con", ".hth", ".htr"};

std::array<std::string, 5> pathsOf(const fs::path& folder, const std::string& stem) {
  std::array<std::string, 5> p;
  for (std::size_t k = 0; k < 5; ++k)
    p[k] = (folder / (stem + kExtensions[k])).string();
  return p;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every member of a blend's tables as bit patterns, by name: the numbers,
// the columns' grids and nodes, and the patch of every cell.
struct Collect {
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> items;
  std::vector<std::uint32_t>& item(const char* name) {
    return items.emplace_back(name, std::vector<std::uint32_t>{}).second;
  }
  void operator()(const char* name, int v) { item(name).push_back(std::uint32_t(v)); }
  void operator()(const char* name, float v) {
    item(name).push_back(std::bit_cast<std::uint32_t>(v));
  }
  template <class Range> void floats(const char* name, const Range& r) {
    auto& out = item(name);
    for (const float v : r)
      out.push_back(std::bit_cast<std::uint32_t>(v));
  }
  void operator()(const char* name, const std::vector<float>& v) { floats(name, v); }
  template <std::size_t N> void operator()(const char* name, const std::array<float, N>& v) {
    floats(name, v);
  }
  template <std::size_t N> void operator()(const char* name, const std::array<std::string, N>& v) {
    auto& out = item(name);
    for (const std::string& s : v)
      for (const char c : s + '\0')
        out.push_back(static_cast<unsigned char>(c));
  }
  void operator()(const char* name, const PatchTable& t) {
    auto& out = item(name);
    for (const int v : {t.nodes().ld, t.n1(), t.n2(), int(t.upperOnly()), int(t.nodeCount())})
      out.push_back(std::uint32_t(v));
    for (const float v : {t.d1(), t.d2()})
      out.push_back(std::bit_cast<std::uint32_t>(v));
    for (std::size_t k = 0; k < t.nodeCount(); ++k)
      out.push_back(std::bit_cast<std::uint32_t>(t.nodes().a[k]));
    for (int j = 1; j < t.n2(); ++j)
      for (int i = 1; i < t.n1(); ++i)
        for (const float c : t.at(i, j))
          out.push_back(std::bit_cast<std::uint32_t>(c));
  }
};

Collect collect(const BlendTables& b) {
  Collect c;
  eachTablesMember(b, c);
  return c;
}

// The first member in which two tables differ, or "".
std::string firstDifference(const BlendTables& x, const BlendTables& y) {
  const Collect a = collect(x), b = collect(y);
  if (a.items.size() != b.items.size()) return "member count";
  for (std::size_t k = 0; k < a.items.size(); ++k) {
    const auto& [name, bits] = a.items[k];
    if (bits.size() != b.items[k].second.size()) return name + " (size)";
    for (std::size_t n = 0; n < bits.size(); ++n)
      if (bits[n] != b.items[k].second[n]) return name + " element " + std::to_string(n);
  }
  return "";
}

std::shared_ptr<const BlendTables> parsed(const std::array<std::string, 5>& paths, float twmin,
                                          float twmax) {
  const BlendLoad load = parseBlendFiles(paths, twmin, twmax);
  EXPECT_NE(load.tables, nullptr) << load.failedPath;
  return load.tables;
}

// Each built-in blend is the one its shipped files give when parsed now, bit
// for bit, and stands for those files' sizes and digests.
TEST(BuiltInBlends, EachIsItsShippedFilesParsedAfresh) {
  resetContext();
  ASSERT_FALSE(builtInBlends().empty());
  for (const BuiltInBlend& b : builtInBlends()) {
    SCOPED_TRACE(b.stem);
    const auto paths = pathsOf(FLUVAP_SOURCE_TABLES, b.stem);
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string bytes = bytesOf(paths[k]);
      EXPECT_EQ(b.sizes[k], bytes.size()) << paths[k];
      EXPECT_EQ(b.digests[k], blendBytesDigest(bytes)) << paths[k];
    }
    EXPECT_EQ(b.twmin, kEntryWindowMin);
    EXPECT_EQ(b.twmax, kEntryWindowMax);
    const auto fresh = parsed(paths, b.twmin, b.twmax);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(firstDifference(*b.tables(), *fresh), "");
  }
}

// A cell's patch, made on its first use, is the one a build of the whole
// column at once gives: the derivatives of every node (of the superheat grid
// those from just below the diagonal up), then the patches of every cell (of
// the superheat grid those on and above the diagonal, the others zero).
TEST(BlendPatches, EachCellsPatchIsThatOfTheWholeColumnBuiltAtOnce) {
  resetContext();
  const auto t = parsed(pathsOf(FLUVAP_SOURCE_TABLES, "R407C"), -100.0f, 180.0f);
  ASSERT_NE(t, nullptr);
  const auto check = [](const PatchTable& p, const std::string& what) {
    const int n1 = p.n1(), n2 = p.n2();
    const NodeView a = p.nodes();
    const std::size_t size = p.nodeCount();
    std::vector<float> d1(size), d2(size), d12(size);
    const auto at = [&a](int i, int j) { return std::size_t(i - 1) + std::size_t(a.ld) * (j - 1); };
    for (int i = 1; i <= n1; ++i)
      for (int j = p.upperOnly() ? std::max(1, i - 1) : 1; j <= n2; ++j)
        DERIV2D(a, p.d1(), p.d2(), i, j, n1, n2, d1[at(i, j)], d2[at(i, j)], d12[at(i, j)]);
    int compared = 0;
    for (int i = 1; i < n1; ++i)
      for (int j = 1; j < n2; ++j) {
        Patch want{};
        if (!p.upperOnly() || j >= i) {
          float y[4], y1[4], y2[4], y12[4];
          const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
          for (int k = 0; k < 4; ++k) {
            y[k] = a.at(ci[k], cj[k]);
            y1[k] = d1[at(ci[k], cj[k])];
            y2[k] = d2[at(ci[k], cj[k])];
            y12[k] = d12[at(ci[k], cj[k])];
          }
          PATCH16(y, y1, y2, y12, p.d1(), p.d2(), want);
        }
        const Patch& got = p.at(i, j);
        for (std::size_t k = 0; k < 16; ++k)
          if (std::bit_cast<std::uint32_t>(got[k]) != std::bit_cast<std::uint32_t>(want[k])) {
            ADD_FAILURE() << what << " cell " << i << "," << j << " coefficient " << k;
            return;
          }
        ++compared;
      }
    EXPECT_EQ(compared, (n1 - 1) * (n2 - 1)) << what;
  };
  for (std::size_t k = 0; k < t->sat.size(); ++k)
    check(t->sat[k], "sat " + std::to_string(k));
  for (std::size_t k = 0; k < t->sh.size(); ++k)
    check(t->sh[k], "sh " + std::to_string(k));
  for (int k = 0; k + 1 < t->ncomp; ++k) {
    check(t->compL[std::size_t(k)], "liquid composition " + std::to_string(k));
    check(t->compV[std::size_t(k)], "vapour composition " + std::to_string(k));
  }
}

// Every node of the shipped tables is the number its file holds, read by a
// plain whitespace split and strtof (correctly rounded, like from_chars):
// each data record of the five files whose node lies in the window.
TEST(BlendTables, NodesAreTheNumbersOfTheFiles) {
  resetContext();
  const auto paths = pathsOf(FLUVAP_SOURCE_TABLES, "R407C");
  const auto t = parsed(paths, -100.0f, 180.0f);
  ASSERT_NE(t, nullptr);
  const int nc = t->ncomp - 1;
  struct File {
    std::size_t count;      // numbers in a record
    bool superheat;         // grid (TS, T), else (T, X)
    std::vector<int> field; // record field of each column
    std::vector<const PatchTable*> column;
  };
  // The columns of a file from record field `field` on.
  const auto columns = [](File& f, int field, const PatchTable* first, int n) {
    for (int k = 0; k < n; ++k) {
      f.field.push_back(field + k);
      f.column.push_back(first + k);
    }
  };
  std::vector<File> files{{11, false, {}, {}},
                          {12, false, {}, {}},
                          {std::size_t(3 + 2 * nc), false, {}, {}},
                          {9, true, {}, {}},
                          {8, true, {}, {}}};
  columns(files[0], 2, &t->sat[kSatP], 9);
  columns(files[1], 2, &t->sat[kTrCpL], 10);
  columns(files[2], 2, &t->compL[0], nc);
  columns(files[2], 3 + nc, &t->compV[0], nc);
  columns(files[3], 3, &t->sh[kShX], 6);
  columns(files[4], 2, &t->sh[kShCp], 6);

  for (std::size_t f = 0; f < 5; ++f) {
    std::ifstream in(paths[f]);
    long compared = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<float> r;
      bool numbers = true;
      for (std::string w; words >> w;) {
        char* end = nullptr;
        r.push_back(std::strtof(w.c_str(), &end));
        numbers = numbers && end == w.c_str() + w.size();
      }
      if (!numbers || r.size() != files[f].count) continue;
      const bool sh = files[f].superheat;
      const float first1 = sh ? t->shts1 : t->satt1, step1 = sh ? t->shdts : t->satdt;
      const float first2 = sh ? t->sht1 : t->satx1, step2 = sh ? t->shdt : t->satdx;
      const int i = int(std::lround((r[0] - first1) / step1)) + 1;
      const int j = int(std::lround((r[1] - first2) / step2)) + 1;
      const PatchTable& any = *files[f].column[0];
      if (i < 1 || i > any.n1() || j < 1 || j > any.n2() || (sh && j < i)) continue;
      for (std::size_t c = 0; c < files[f].column.size(); ++c) {
        const float node = files[f].column[c]->nodes().at(i, j);
        const float number = r[std::size_t(files[f].field[c])];
        if (std::bit_cast<std::uint32_t>(node) != std::bit_cast<std::uint32_t>(number)) {
          ADD_FAILURE() << paths[f] << ": " << line << "; field " << files[f].field[c] << " reads "
                        << node;
          return;
        }
        ++compared;
      }
    }
    // Every node of the window was compared.
    const PatchTable& any = *files[f].column[0];
    const long nodes = files[f].superheat
                           ? long(any.n1()) * any.n2() - long(any.n1()) * (any.n1() - 1) / 2
                           : long(any.n1()) * any.n2();
    EXPECT_EQ(compared, nodes * long(files[f].column.size())) << paths[f];
  }
}

// A blend read from its files converts a column's numbers a row at a time,
// when a patch first needs them: none at the load; for a cell's patch the
// rows its corners' derivatives reach (its own, the one below and the two
// above; the first or last three at the grid's ends), each row once, and no
// other column's; every row for nodes(). The patches so made are those of
// the built-in copy.
TEST(BlendTables, AColumnConvertsTheRowsItsPatchesReach) {
  resetContext();
  const auto t = parsed(pathsOf(FLUVAP_SOURCE_TABLES, "R407C"), kEntryWindowMin, kEntryWindowMax);
  ASSERT_NE(t, nullptr);
  const auto builtIn = builtInBlends()[0].tables();
  std::vector<const PatchTable*> all;
  for (const PatchTable& c : t->sat)
    all.push_back(&c);
  for (const PatchTable& c : t->sh)
    all.push_back(&c);
  for (int k = 0; k + 1 < t->ncomp; ++k) {
    all.push_back(&t->compL[std::size_t(k)]);
    all.push_back(&t->compV[std::size_t(k)]);
  }
  const auto rowsRead = [&all] {
    std::vector<int> n;
    for (const PatchTable* c : all)
      n.push_back(c->rowsRead());
    return n;
  };
  const std::vector<int> none(all.size(), 0);
  EXPECT_EQ(rowsRead(), none);

  const int nt = t->sat[kSatHV].n1(), nts = t->sh[kShH].n1();
  struct Case {
    const PatchTable* column;
    const PatchTable* same; // the built-in copy's
    int i, j, rows;         // the cell, and the column's rows read after it
  };
  const std::vector<Case> cases{
      {&t->sat[kSatHV], &builtIn->sat[kSatHV], 1, 1, 3},
      {&t->sat[kSatHV], &builtIn->sat[kSatHV], 10, 5, 7},
      {&t->sat[kSatHV], &builtIn->sat[kSatHV], 11, 20, 8},
      {&t->sat[kSatHV], &builtIn->sat[kSatHV], nt - 1, 1, 11},
      {&t->sat[kSatHV], &builtIn->sat[kSatHV], 2, 1, 12},
      {&t->sh[kShH], &builtIn->sh[kShH], 5, 7, 4},
      {&t->sh[kShH], &builtIn->sh[kShH], nts - 1, nts, 7},
  };
  std::vector<int> expected = none;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.i << ", " << c.j);
    const Patch& p = c.column->at(c.i, c.j);
    expected[std::size_t(std::find(all.begin(), all.end(), c.column) - all.begin())] = c.rows;
    EXPECT_EQ(rowsRead(), expected);
    const Patch& q = c.same->at(c.i, c.j);
    for (std::size_t k = 0; k < p.size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint32_t>(p[k]), std::bit_cast<std::uint32_t>(q[k])) << k;
  }
  EXPECT_EQ(t->sat[kSatP].nodes().at(1, 1), builtIn->sat[kSatP].nodes().at(1, 1));
  EXPECT_EQ(t->sat[kSatP].rowsRead(), nt);
}

// The shipped R-407C's files with one line of one file made another, or
// null where nothing changes.
struct EditedLine {
  std::size_t file;                                                 // 0 .sth to 4 .htr
  int line;                                                         // 1-based
  std::function<std::string(const std::vector<std::string>&)> text; // from the line's fields
};

std::string joined(const std::vector<std::string>& w, const std::string& sep = " ") {
  std::string s;
  for (const std::string& x : w)
    s += sep + x;
  return s;
}

// The line's fields with field k made text.
std::function<std::string(const std::vector<std::string>&)> field(std::size_t k, std::string text) {
  return [k, text](std::vector<std::string> w) {
    w.at(k) = text;
    return joined(w);
  };
}

// Every number of every record is checked when the files are loaded,
// whatever its form and whether or not any column reads it, and a number
// the load accepts is the one from_chars reads, whatever its form: forms of
// the same numbers give tables equal bit for bit (their span and every
// node and patch); a field that is not a number, or a number not finite or
// not below 1e30 in magnitude, refuses the load.
TEST(BlendTables, EveryNumberIsCheckedAtTheLoadWhateverItsForm) {
  resetContext();
  test::TablesFolder folder;
  const auto shipped = pathsOf(FLUVAP_SOURCE_TABLES, "R407C");
  const auto reference = parsed(shipped, kEntryWindowMin, kEntryWindowMax);
  ASSERT_NE(reference, nullptr);
  // Lines of the first records (.sth: T -95, X 0, then X 0.05; the highest
  // pressure at T 180, X 0; .hth and .htr: TS -95, T -95) and their fields.
  constexpr int kSth = 36, kSthHighest = 36 + 55 * 21, kStr = 34, kCon = 32, kHth = 36, kHtr = 33;
  const auto same = [](const std::vector<std::string>& w) { return joined(w); };
  const std::vector<std::pair<const char*, EditedLine>> sameNumbers{
      {"the line as it is", {0, kSth, same}},
      {"a plus sign", {0, kSth, field(2, "+3.29053426")}},
      {"a trailing zero", {0, kSth, field(2, "3.290534260")}},
      {"a leading zero", {0, kSth, field(2, "03.29053426")}},
      {"an exponent", {0, kSth, field(2, "0.329053426e1")}},
      {"a negative exponent", {0, kSth, field(2, "329.053426E-2")}},
      {"the lowest liquid enthalpy with an exponent", {0, kSth, field(5, "-1.70741806e+1")}},
      {"the highest pressure with an exponent",
       {0, kSthHighest,
        [](auto w) {
          w.at(2) = w.at(2) + "e0";
          return joined(w);
        }}},
      {"a zero written out", {0, kSth, field(9, "0.000")}},
      {"the temperature written out", {0, kSth, field(0, "-95.000")}},
      {"the quality with an exponent", {0, kSth + 1, field(1, "5.00000007e-2")}},
      {"tabs", {0, kSth, [](auto w) { return joined(w, "\t"); }}},
      {"commas", {0, kSth, [](auto w) { return joined(w, ","); }}},
      {"a carriage return", {0, kSth, [](auto w) { return joined(w) + "\r"; }}},
      {"blanks at the end", {1, kStr, [](auto w) { return joined(w) + "   "; }}},
      {"words after the record", {0, kSth, [](auto w) { return joined(w) + " no number"; }}},
      {"a record over two lines",
       {0, kSth,
        [](auto w) {
          return joined({w.begin(), w.begin() + 4}) + "\n\n" + joined({w.begin() + 4, w.end()});
        }}},
      {"a superheat number with an exponent", {3, kHth, field(5, "9.62704315e1")}},
      {"a transport number with a plus sign", {4, kHtr, field(2, "+.16219832")}},
  };
  const std::vector<std::pair<const char*, EditedLine>> refused{
      {"two points", {0, kSth, field(2, "3.29.053426")}},
      {"two minus signs", {0, kSth, field(2, "--3.29053426")}},
      {"two plus signs", {0, kSth, field(2, "++3.29053426")}},
      {"a letter after", {0, kSth, field(2, "3.29053426x")}},
      {"an exponent without digits", {0, kSth, field(2, "3.29053426e")}},
      {"a sign alone", {0, kSth, field(2, "-")}},
      {"a point alone", {0, kSth, field(2, ".")}},
      {"a carriage return inside", {0, kSth, field(2, "3.29\r053426")}},
      {"1e30", {0, kSth, field(2, "1e30")}},
      {"-1e30", {0, kSth, field(9, "-1e30")}},
      {"a number that rounds to 1e30", {0, kSth, field(2, "9.9999999e29")}},
      {"beyond a float", {0, kSth, field(2, "1e39")}},
      {"not a number", {0, kSth, field(2, "nan")}},
      {"infinite", {0, kSth, field(2, "inf")}},
      {"hexadecimal", {0, kSth, field(2, "0x1p3")}},
      {"a transport column no request reaches", {1, kStr, field(11, "1e30")}},
      {"the composition number no column reads", {2, kCon, field(4, "zero")}},
      {"the superheat column no function reads", {3, kHth, field(8, "1.2.3")}},
      {"a superheat transport number", {4, kHtr, field(7, "4.93.17038")}},
      {"a record cut short",
       {0, kSth,
        [](auto w) {
          return joined({w.begin(), w.end() - 1});
        }}},
  };
  const auto loadEdited = [&](const EditedLine& e) {
    const auto paths = pathsOf(folder.path(), "EDITED");
    for (std::size_t k = 0; k < 5; ++k) {
      std::string bytes = bytesOf(shipped[k]);
      if (k == e.file) {
        std::size_t at = 0;
        for (int n = 1; n < e.line; ++n)
          at = bytes.find('\n', at) + 1;
        const std::size_t end = bytes.find('\n', at);
        std::istringstream in(bytes.substr(at, end - at));
        std::vector<std::string> w;
        for (std::string x; in >> x;)
          w.push_back(x);
        bytes.replace(at, end - at, e.text(w));
      }
      std::ofstream(paths[k], std::ios::binary | std::ios::trunc) << bytes;
    }
    return parseBlendFiles(paths, kEntryWindowMin, kEntryWindowMax).tables;
  };
  // With the scan for AVX2 (where the processor has it) and without.
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide scan" : "narrow scan");
    useWideBlendScan(wide);
    for (const auto& [what, edit] : sameNumbers) {
      const auto t = loadEdited(edit);
      if (t == nullptr)
        ADD_FAILURE() << what << " refused";
      else
        EXPECT_EQ(firstDifference(*t, *reference), "") << what;
    }
    for (const auto& [what, edit] : refused)
      EXPECT_EQ(loadEdited(edit), nullptr) << what;
  }
  useWideBlendScan(true);
  // A negative zero is read as one (and the span is the same: the dome's
  // subcooling, highest at zero, is widened by a twentieth of its width).
  const auto t = loadEdited({0, kSth, field(9, "-0")});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(t->sat[kSatSub2].nodes().at(1, 1)),
            std::bit_cast<std::uint32_t>(-0.0f));
  EXPECT_EQ(t->span.lo, reference->span.lo);
  EXPECT_EQ(t->span.hi, reference->span.hi);
}

// The digest read from a file in chunks is that of its bytes, and a change
// of any one byte, or of the length, changes it.
TEST(BlendFileDigest, EveryByteCounts) {
  const fs::path file = fs::temp_directory_path() / ("fluvap-digest-" + std::to_string(::getpid()));
  std::mt19937 random(7);
  std::string bytes(70001, ' ');
  for (char& c : bytes)
    c = static_cast<char>(random() & 0xff);
  const auto fileDigest = [&file](const std::string& b) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
    std::uint64_t d = 0;
    EXPECT_TRUE(blendFileDigest(file.string(), d));
    EXPECT_EQ(d, blendBytesDigest(b));
    return d;
  };
  const std::uint64_t whole = fileDigest(bytes);
  for (const std::size_t at : {0, 7, 31, 32, 65535, 65536, 69983, 69984, 70000}) {
    std::string b = bytes;
    b[at] = static_cast<char>(b[at] ^ 0x01);
    EXPECT_NE(fileDigest(b), whole) << at;
  }
  EXPECT_NE(fileDigest(bytes + ' '), whole);
  EXPECT_NE(fileDigest(bytes.substr(0, 70000)), whole);
  for (const std::size_t n : {0, 1, 31, 32, 33, 65536, 65537})
    fileDigest(bytes.substr(0, n));
  fs::remove(file);
  std::uint64_t d = 0;
  EXPECT_FALSE(blendFileDigest(file.string(), d));
}

// A FIFO or a folder in place of a table file is refused by the readers
// themselves (whatever was checked before they open it), never waited for.
TEST(BlendFileDigest, OnlyRegularFilesAreRead) {
  const fs::path dir = fs::temp_directory_path() / ("fluvap-special-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& p : {fifo, dir / "folder"}) {
    std::uint64_t d = 0;
    EXPECT_FALSE(blendFileDigest(p.string(), d)) << p;
    std::array<std::string, 5> paths;
    paths.fill(p.string());
    const BlendLoad load = parseBlendFiles(paths, kEntryWindowMin, kEntryWindowMax);
    EXPECT_FALSE(load.tables) << p;
    EXPECT_TRUE(load.openFailure) << p;
    EXPECT_EQ(load.failedPath, p.string());
  }
  fs::remove_all(dir);
}

// Copies the shipped files of blend `from` into the folder as blend `to`.
void copyShipped(const test::TablesFolder& folder, const std::string& from, const std::string& to) {
  for (const char* ext : kExtensions)
    fs::copy_file(fs::path(FLUVAP_SOURCE_TABLES) / (from + ext), folder.file(to + ext),
                  fs::copy_options::overwrite_existing);
}

std::string load(const std::string& name) {
  std::string n = name, type = "MIX ";
  mixtables(n, type, kEntryWindowMin, kEntryWindowMax);
  return type;
}

// In the first data record of a file, the first digit after the point of
// field `field` raised by one (9 becomes 8): the same size, another number.
std::string editedFirstRecord(const std::string& bytes, std::size_t count, int field) {
  std::istringstream in(bytes);
  std::size_t offset = 0;
  for (std::string line; std::getline(in, line); offset += line.size() + 1) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;)
      w.push_back(s);
    bool numbers = w.size() == count;
    for (std::size_t k = 0; numbers && k < w.size(); ++k) {
      char* end = nullptr;
      std::strtof(w[k].c_str(), &end);
      numbers = end == w[k].c_str() + w[k].size();
    }
    if (!numbers) continue;
    std::size_t at = line.find_first_not_of(' ');
    for (int k = 0; k < field; ++k)
      at = line.find_first_not_of(' ', line.find(' ', at));
    const std::size_t point = line.find('.', at);
    std::string edited = bytes;
    char& d = edited[offset + point + 1];
    d = d == '9' ? '8' : char(d + 1);
    return edited;
  }
  return bytes;
}

// The built-in copy stands for files of the shipped bytes whatever their name
// and times; a file whose bytes differ, even with the same size and
// modification time, is read from disk, and its value is the one answered.
TEST(BuiltInBlends, FilesOfOtherBytesAreReadFromDisk) {
  resetContext();
  test::TablesFolder folder;
  copyShipped(folder, "R407C", "R407C");
  copyShipped(folder, "R407C", "MY-BLEND");
  ASSERT_EQ(load("R407C"), "MIX ");
  ASSERT_EQ(load("MY-BLEND"), "MIX ");
  EXPECT_EQ(blendBuiltInLoads(), 2);
  EXPECT_EQ(blendFileLoads(), 2);
  const auto builtIn = ctx().mxBlend;
  const float p = PSATMX(-95.0f, 0.0f);

  const std::size_t counts[5] = {11, 12, 7, 9, 8};
  const int fields[5] = {2, 2, 2, 4, 2};
  for (std::size_t f = 0; f < 5; ++f) {
    SCOPED_TRACE(kExtensions[f]);
    copyShipped(folder, "R407C", "R407C");
    const fs::path path = folder.file(std::string("R407C") + kExtensions[f]);
    const std::string bytes = bytesOf(path.string());
    const std::string edited = editedFirstRecord(bytes, counts[f], fields[f]);
    ASSERT_NE(edited, bytes);
    ASSERT_EQ(edited.size(), bytes.size());
    const auto time = fs::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << edited;
    fs::last_write_time(path, time);
    clearBlendCache();
    const long builtInLoads = blendBuiltInLoads(), fileLoads = blendFileLoads();
    ASSERT_EQ(load("R407C"), "MIX ");
    EXPECT_EQ(blendBuiltInLoads(), builtInLoads);
    EXPECT_EQ(blendFileLoads(), fileLoads + 1);
    EXPECT_NE(firstDifference(*ctx().mxBlend, *builtIn), "");
    if (f == 0) {
      // The bubble pressure at -95 F, the first record's pressure, is the
      // edited file's.
      EXPECT_NE(PSATMX(-95.0f, 0.0f), p);
      EXPECT_EQ(test::rprop("R407C", "TS", "X", "P", -95.0f, 0.0f), PSATMX(-95.0f, 0.0f));
    }
  }
  // The shipped bytes again: the built-in copy.
  copyShipped(folder, "R407C", "R407C");
  clearBlendCache();
  ASSERT_EQ(load("R407C"), "MIX ");
  EXPECT_EQ(firstDifference(*ctx().mxBlend, *builtIn), "");
  EXPECT_EQ(test::rprop("R407C", "TS", "X", "P", -95.0f, 0.0f), p);
}

// Rprop's answers from the built-in copy are those from the files parsed:
// every pair of givens of states inside and outside the dome, every state
// value and extra output.
TEST(BuiltInBlends, AnswersAreThoseOfTheFilesParsed) {
  ::unsetenv(kTablesVariable);
  const auto answers = [](bool builtIn) {
    resetContext();
    useBuiltInBlends(builtIn);
    std::vector<float> out;
    static constexpr const char* kExtra[9] = {"CPV", "CPL", "CPCV", "KV", "KL",
                                              "KS",  "SND", "VCV",  "VCL"};
    for (const auto& [ts, g, v] : {std::tuple{-40.0f, "X", 0.3f}, std::tuple{40.0f, "SPH", 30.0f},
                                   std::tuple{100.0f, "SUB", 10.0f}}) {
      const test::StateValues s = test::stateOf("R407C", "TS", g, ts, v);
      for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) {
          for (const char* want : test::kStateCodes)
            out.push_back(test::rprop("R407C", test::code(a), test::code(b), want, test::at(s, a),
                                      test::at(s, b)));
          for (const char* want : kExtra)
            out.push_back(test::rprop("R407C", test::code(a), test::code(b), want, test::at(s, a),
                                      test::at(s, b)));
        }
    }
    EXPECT_EQ(blendBuiltInLoads(), builtIn ? 1 : 0);
    return out;
  };
  const std::vector<float> fromFiles = answers(false);
  const std::vector<float> fromBuiltIn = answers(true);
  ASSERT_EQ(fromFiles.size(), fromBuiltIn.size());
  int answered = 0;
  for (std::size_t k = 0; k < fromFiles.size(); ++k) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fromFiles[k]),
              std::bit_cast<std::uint32_t>(fromBuiltIn[k]))
        << k;
    answered += fromFiles[k] != kRpropErrorValue;
  }
  EXPECT_GT(answered, int(fromFiles.size()) / 2);
  resetContext();
}

} // namespace
} // namespace lnw::fluvap
