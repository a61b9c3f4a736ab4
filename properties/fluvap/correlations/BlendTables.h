// Blend tables: the five table files of a blend, read for a temperature
// window and turned into bicubic patches on two node grids.
//
// The saturated grid (files .sth, .str, .con) runs over temperature (F) and
// quality; the superheat grid (files .hth, .htr) over dew-point temperature
// and actual temperature (F). Every tabulated column becomes a patch table:
// 16 coefficients a cell, C(m, n) at position 4n + m, so that the value at
// local coordinates (t, u) is the sum of C(m, n) t^m u^n.
//
// Where the files are: one folder only, the one named by FLUVAP_TABLES when it
// is set, else "refrigdm" in the program's data folder (the installed data
// folder, or beside this library in the build tree). A
// blend name is a file stem only when it is made of letters, digits and
// dashes; any other name opens nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lnw::fluvap {

inline constexpr const char* kTablesVariable = "FLUVAP_TABLES";

// Largest grids a blend may have, and its largest number of components.
inline constexpr int kMaxSatT = 141;
inline constexpr int kMaxSatX = 111;
inline constexpr int kMaxShTs = 141;
inline constexpr int kMaxShT = 181;
inline constexpr int kMaxComponents = 5;

using Patch = std::array<float, 16>;

// Node values of one column, stored with the first index varying fastest
// (leading dimension ld), 1-based indices as the tables are numbered.
struct NodeView {
  const float* a = nullptr;
  int ld = 0;
  float at(int i, int j) const {
    return a[std::size_t(i - 1) + std::size_t(ld) * std::size_t(j - 1)];
  }
};

// The node values of one column as they are read.
struct NodeArray {
  int ld = 0;
  std::vector<float> a;
  NodeArray() = default;
  NodeArray(int n1, int n2) : ld(n1), a(std::size_t(n1) * std::size_t(n2), 0.0f) {}
  float& at(int i, int j) { return a[std::size_t(i - 1) + std::size_t(ld) * std::size_t(j - 1)]; }
  float at(int i, int j) const { return view().at(i, j); }
  NodeView view() const { return {a.data(), ld}; }
  operator NodeView() const { return view(); }
};

// The text of a table file whose numbers a column reads row by row when a
// patch first needs them (BlendTables.cpp).
struct TableText;

// Patches of every cell of one column, cell (i, j) 1-based, over n1 x n2
// nodes spaced d1 and d2 (upperOnly: the superheat grid's cells on and above
// its diagonal, the others zero). A cell's patch is made on its first use,
// from its corners' derivatives (DERIV2D) and PATCH16: the values a build of
// every cell at once gives, at the cost of the cells a request reaches (the
// library is single-threaded). The nodes are the table's own, or those of a
// built-in table (which stay where they are), or those of a file checked
// whole when it was loaded, each row's numbers converted when a patch first
// needs them (and kept: a row is converted once; nodes() converts every row).
class PatchTable {
public:
  PatchTable() = default;
  PatchTable(std::vector<float> nodes, int ld, int n1, int n2, float d1, float d2, bool upperOnly);
  // The nodes of number `field` of each record of text (ld x n2 of them).
  PatchTable(std::shared_ptr<const TableText> text, std::size_t field, int ld, int n1, int n2,
             float d1, float d2, bool upperOnly);
  PatchTable(const float* nodes, std::size_t count, int ld, int n1, int n2, float d1, float d2,
             bool upperOnly);
  const Patch& at(int i, int j) const;
  // Takes the nodes of a built-in table in place, as the second constructor
  // does (one call a column keeps the built-in tables' code small).
  void useNodes(const float* nodes, std::size_t count, int ld, int n1, int n2, float d1, float d2,
                bool upperOnly);

  NodeView nodes() const {
    if (text_) readRows(1, n1_);
    return {own_.empty() ? ext_ : own_.data(), ld_};
  }
  std::size_t nodeCount() const { return own_.empty() ? count_ : own_.size(); }
  // How many rows' nodes are in memory (all of them but for a column read
  // from a file whose rows no patch has needed yet).
  int rowsRead() const { return text_ ? n1_ - rowsLeft_ : n1_; }
  int n1() const { return n1_; }
  int n2() const { return n2_; }
  float d1() const { return d1_; }
  float d2() const { return d2_; }
  bool upperOnly() const { return upper_; }

private:
  // Rows lo to hi of the nodes read from the text (the superheat grid's
  // completed below its diagonal, FILL_Y).
  void readRows(int lo, int hi) const;

  mutable std::vector<float> own_;
  // The text whose rows are still to be read (released once all are), the
  // place of this column's number in a record, and the rows read.
  mutable std::shared_ptr<const TableText> text_;
  std::size_t field_ = 0;
  mutable std::vector<bool> rowRead_;
  mutable int rowsLeft_ = 0;
  const float* ext_ = nullptr;
  std::size_t count_ = 0;
  int ld_ = 0, n1_ = 0, n2_ = 0;
  float d1_ = 0, d2_ = 0;
  bool upper_ = false;
  // The patches made, in the order they were asked for, in blocks of
  // kBlock that stay where they are (none taken before the first patch: a
  // table that no request reaches costs nothing), and for each of the
  // (n1 - 1) x (n2 - 1) cells its place among them plus one (0: not made
  // yet), set up on the first use.
  static constexpr std::size_t kBlock = 8;
  mutable std::vector<std::unique_ptr<Patch[]>> blocks_;
  mutable std::size_t made_ = 0;
  mutable std::vector<std::uint16_t> slot_;
};

// Columns of the saturated grid.
enum SatColumn : int {
  kSatP = 0, // saturation pressure, psia
  kSatDL,    // liquid density, lb/ft3
  kSatVV,    // vapour specific volume, ft3/lb
  kSatHL,    // liquid enthalpy, Btu/lb
  kSatHV,    // vapour enthalpy, Btu/lb
  kSatSL,    // liquid entropy, Btu/lb-R
  kSatSV,    // vapour entropy, Btu/lb-R
  kSatSub2,  // subcooling value inside the dome, F
  kSatSph2,  // superheat value inside the dome, F
  kTrCpL,    // liquid specific heat, Btu/lb-F
  kTrViscL,  // liquid viscosity, lbm/ft-hr
  kTrCondL,  // liquid thermal conductivity, Btu/hr-ft-F
  kTrCpV,    // vapour specific heat, Btu/lb-F
  kTrViscV,  // vapour viscosity, lbm/ft-hr
  kTrCondV,  // vapour thermal conductivity, Btu/hr-ft-F
  kTrCpCvV,  // vapour cp/cv
  kTrKsV,    // vapour isentropic exponent
  kTrSondV,  // vapour sonic velocity, ft/s
  kTrSurfT,  // surface tension
  kSatColumns
};

// Columns of the superheat grid.
enum ShColumn : int {
  kShX = 0, // extended quality
  kShV,     // specific volume, ft3/lb
  kShH,     // enthalpy, Btu/lb
  kShS,     // entropy, Btu/lb-R
  kShSub,   // subcooling value, F (negative)
  kShLast,  // last .hth column (not read by any function)
  kShCp,    // vapour specific heat, Btu/lb-F
  kShVisc,  // vapour viscosity, lbm/ft-hr
  kShCond,  // vapour thermal conductivity, Btu/hr-ft-F
  kShCpCv,  // cp/cv
  kShKs,    // isentropic exponent
  kShSond,  // sonic velocity, ft/s
  kShColumns
};

// What values the states of a blend's tables take: for each state member by
// its index (1 T, 2 TS, 3 P, 4 H, 5 X, 6 V, 7 SPH, 8 SUB, 9 S; element 0
// unused) the lowest and the highest. The temperatures are the grids' own
// bounds (T from the first saturated node to the last actual temperature of
// the superheat grid, TS over the saturated grid); the other members span
// their nodes, the liquid's extended quality and superheat at the coldest
// liquid and, for SPH and SUB, the temperature differences the grids allow,
// widened by a twentieth of their width for the values between the nodes.
struct TablesSpan {
  std::array<float, 10> lo{}, hi{};
};

// One loaded blend: the windowed grids and their patch tables.
struct BlendTables {
  int nsatt = 0, nsatx = 0, nshts = 0, nsht = 0; // cells along each axis
  float satt1 = 0, satt2 = 0, satdt = 0;
  float satx1 = 0, satx2 = 0, satdx = 0;
  float shts1 = 0, shts2 = 0, shdts = 0;
  float sht1 = 0, sht2 = 0, shdt = 0;
  int ncomp = 0;
  float tcmx = 0, pcmx = 0, third = 0;
  std::vector<float> sattnode, satxnode, shtsnode, shtnode; // 1-based: element 0 unused
  std::array<std::string, kMaxComponents> compname{};
  std::array<float, kMaxComponents> compliq{}, compvap{};
  float hdrval = 0;
  std::array<PatchTable, kSatColumns> sat;
  std::array<PatchTable, kShColumns> sh;
  // Composition sets: liquid (first) and vapour (second), ncomp - 1 each.
  std::array<PatchTable, kMaxComponents - 1> compL, compV;
  TablesSpan span;
};

// A loaded blend kept in memory, with what identifies its files: their
// paths, sizes and modification times, and the temperature window.
struct BlendCacheKey {
  std::array<std::string, 5> paths;
  std::array<std::uintmax_t, 5> sizes{};
  std::array<long long, 5> mtimes{};
  float twmin = 0, twmax = 0;
  bool operator==(const BlendCacheKey&) const = default;
};
struct BlendCacheEntry {
  BlendCacheKey key;
  std::shared_ptr<const BlendTables> tables;
};
// Loaded blends kept in memory (the most recently used first).
inline constexpr std::size_t kBlendCacheEntries = 4;

// Bicubic patch routines.
void DERIV2D(NodeView a, float d1, float d2, int i, int j, int n1, int n2, float& a1, float& a2,
             float& a12);
// The values and the derivatives (DERIV2D over n1 x n2 nodes) at the corners
// of cell (i, j), counter-clockwise from (i, j).
void CORNERS(int i, int j, NodeView a, float d1, float d2, int n1, int n2, float y[4], float y1[4],
             float y2[4], float y12[4]);
void PATCH16(const float y[4], const float y1[4], const float y2[4], const float y12[4], float d1,
             float d2, Patch& c);
float BICUBIC_CELL(const Patch& c, float t, float u);
// Whether a superheat grid of ni dew points and nj actual temperatures has
// enough nodes for FILL_Y (the report written where it has not).
bool fillableGrid(int ni, int nj);
// Completes a superheat array below its diagonal; false when the grid has
// too few nodes (the report is written).
bool FILL_Y(NodeArray& a, int ni, int nj);
// FILL_Y's completion of row i alone (rows depend on nothing but their own
// nodes), for a grid FILL_Y accepts.
void FILL_Y_ROW(float* a, int ld, int i, int ni, int nj);

// Result of a blend load.
struct BlendLoad {
  std::shared_ptr<const BlendTables> tables; // null on failure
  std::string failedPath;                    // the path named in the report
  bool openFailure = false;                  // a file could not be opened
  bool builtIn = false;                      // the tables are a built-in copy
};

// The window of temperatures (F) the entry point loads every blend for.
inline constexpr float kEntryWindowMin = -100.0f;
inline constexpr float kEntryWindowMax = 180.0f;

// A blend whose files ship with the library, its tables for one window made
// when the library is built (linesgen/), by the same code from the same
// files. The copy stands for files whose bytes are those it was made from:
// the same five sizes and digests (blendFileDigest), whatever their names,
// folder or modification times; other files are read.
struct BuiltInBlend {
  const char* stem;
  float twmin, twmax;
  std::array<std::uintmax_t, 5> sizes;
  std::array<std::uint64_t, 5> digests;
  std::shared_ptr<const BlendTables> (*tables)();
};
// Defined in the generated table (or in linesgen/NoBuiltInBlends.cpp for
// the programs that write the tables).
std::span<const BuiltInBlend> builtInBlends();

// Digest of a file's bytes: 64 bits from four interleaved lanes of 64-bit
// words, each word mixed in by a step that is one-to-one in the lane (a
// changed word always changes its lane), with the length. false when the
// file cannot be read.
bool blendFileDigest(const std::string& path, std::uint64_t& digest);
// The same digest of bytes in memory.
std::uint64_t blendBytesDigest(std::string_view bytes);
// A table file opened for reading, or -1: only a regular file (a FIFO or a
// device put in its place is neither waited for nor read; the check is made
// on what was opened, so a swap after an earlier stat cannot slip past it).
int openTableFile(const std::string& path);

// Reads and parses the five files (paths in the order .sth, .str, .con,
// .hth, .htr) for the window: no cache, no built-in copy.
BlendLoad parseBlendFiles(const std::array<std::string, 5>& paths, float twmin, float twmax);

// Every member of a blend's tables in the order of their declaration, named
// as in the source, for the built-in tables' initialisers and the
// bit-for-bit comparison: take(name, member) for each number, array, vector
// and patch table.
template <class Tables, class Take> void eachTablesMember(Tables& b, Take& take) {
  take("nsatt", b.nsatt);
  take("nsatx", b.nsatx);
  take("nshts", b.nshts);
  take("nsht", b.nsht);
  take("satt1", b.satt1);
  take("satt2", b.satt2);
  take("satdt", b.satdt);
  take("satx1", b.satx1);
  take("satx2", b.satx2);
  take("satdx", b.satdx);
  take("shts1", b.shts1);
  take("shts2", b.shts2);
  take("shdts", b.shdts);
  take("sht1", b.sht1);
  take("sht2", b.sht2);
  take("shdt", b.shdt);
  take("ncomp", b.ncomp);
  take("tcmx", b.tcmx);
  take("pcmx", b.pcmx);
  take("third", b.third);
  take("sattnode", b.sattnode);
  take("satxnode", b.satxnode);
  take("shtsnode", b.shtsnode);
  take("shtnode", b.shtnode);
  take("compname", b.compname);
  take("compliq", b.compliq);
  take("compvap", b.compvap);
  take("hdrval", b.hdrval);
  const auto columns = [&take](const char* name, auto& set) {
    for (std::size_t k = 0; k < set.size(); ++k)
      take((std::string(name) + "[" + std::to_string(k) + "]").c_str(), set[k]);
  };
  columns("sat", b.sat);
  columns("sh", b.sh);
  columns("compL", b.compL);
  columns("compV", b.compV);
  take("span.lo", b.span.lo);
  take("span.hi", b.span.hi);
}

// Text fields that no routine of the library reads. IFIELD: the first 16
// characters read as a number and truncated toward zero; a blank text gives
// the previous call's result, an unreadable one -2147483648. LFIELD:
// upper-cases the text in place, then true for ".T", ".TRUE.", "TRUE", "T",
// "Y" or "YES" (trailing blanks ignored).
int IFIELD(std::string_view text);
bool LFIELD(std::string& text);

// True when a blend name (trailing blanks removed) may name table files.
bool validBlendStem(const std::string& stem);
// The folder of the blend tables ("" when none can be determined).
std::string blendTablesFolder();
// Loads (or takes from the cache of the library's context) the blend named
// by stem for the window.
BlendLoad loadBlendTables(const std::string& stem, float twmin, float twmax);
// Number of loads that read files since the context was last reset (the
// cache answers the others), and how many of them took a built-in copy.
long blendFileLoads();
long blendBuiltInLoads();
// Whether loads may take a built-in copy (true unless set otherwise since
// the context was last reset; for comparisons with the files parsed).
void useBuiltInBlends(bool use);
// Whether the table files' records may be scanned by the code for AVX2
// where the processor has it (true unless set otherwise; the scan for any
// x86-64 processor finds the same, for the comparison).
void useWideBlendScan(bool use);
// Empties the cache (the tables in use stay loaded).
void clearBlendCache();

} // namespace lnw::fluvap
