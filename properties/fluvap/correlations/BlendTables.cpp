#include "BlendTables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "BlendSpan.h"
#include "BlendText.h"
#include "Context.h"

namespace lnw::fluvap {

// The files' text and the span of their states.
using namespace blendload;

namespace {

constexpr const char* kExtensions[5] = {".sth", ".str", ".con", ".hth", ".htr"};

struct Axis {
  float first = 0, last = 0, step = 0;
};

bool validAxis(const Axis& a) {
  return a.first > -1.0E30f && a.last > -1.0E30f && a.step > 0.0f && a.last >= a.first &&
         (a.last - a.first) / a.step < 1.0E5f;
}

// Nodes of a windowed axis; 0 when the count is out of range.
int nodeCount(float first, float last, float step, int lo, int hi) {
  const float q = (last - first) / step;
  if (!(q >= 0.0f && q < 1.0E5f)) return 0;
  const int n = static_cast<int>(std::lround(q)) + 1;
  return n >= lo && n <= hi ? n : 0;
}

float roundWindow(float v) { return 10.0f * std::round(v / 10.0f); }

// A record's axis value must be the node it stands for.
bool onNode(float read, float expected, float step) {
  return std::fabs(read - expected) <= 0.01f * step;
}

// The axis values of a file's records, each checked to be the node it
// stands for: a number is converted once for each text met at its place (a
// record's T or X repeats its row's or its column's, and the same text is
// the same number on the same node).
class AxisReader {
public:
  AxisReader(const TextFile& f, int n) : f_(f), seen_(std::size_t(n) + 1) {}
  // The plain field whose number place k took last, or null.
  const Field* plainSeen(int k) const {
    const Seen& s = seen_[std::size_t(k)];
    return s.known && s.field.plain ? &s.field : nullptr;
  }
  // The field's number at place k, or false where it is not on the node
  // `expected` of the axis of that step.
  bool take(const Field& f, int k, float expected, float step, float& value) {
    Seen& s = seen_[std::size_t(k)];
    const char* const text = f_.bytes.data();
    if (!s.known || !f.plain || !s.field.plain ||
        !sameText(text + f.at, f.len, text + s.field.at, s.field.len)) {
      const float v = numberAt(text, f_.bytes.size(), f.at);
      if (!onNode(v, expected, step)) return false;
      s = {true, f, v};
    }
    value = s.value;
    return true;
  }

private:
  struct Seen {
    bool known = false;
    Field field;
    float value = 0.0f;
  };
  const TextFile& f_;
  std::vector<Seen> seen_;
};

// Saturated-grid file: nt x nx records of T, X and text.count - 2 numbers,
// from the window's first temperature on, each checked as it is found
// (scanRecord, its T and X on their nodes) and handed to take(i, j, fields),
// of which those take reads are wanted (bit k for field k, the axes' added);
// where each row begins is kept in text for its numbers' conversion.
template <class Take>
bool readSatRecords(TextFile& f, BlendTables& b, int nt, int nx, TableText& text, bool storeNodes,
                    std::uint32_t wanted, Take take) {
  if (!skipTo(f, b.satt1)) return false;
  AxisReader ts(f, nt), xs(f, nx);
  // The fields of a row's records, record j's from rows + (j - 1) count.
  Field rows[kMaxRecordFields * kMaxSatX];
  text.rowAt.assign(std::size_t(nt) + 1, 0);
  text.rowFields.resize(std::size_t(nt) + 1);
  for (int i = 1; i <= nt; ++i) {
    text.rowAt[std::size_t(i)] = f.cur;
    const std::size_t read = readRecords(f, text.count, rows, wanted | 3u, std::size_t(nx));
    for (int j = 1; j <= nx; ++j) {
      const Field* const r = rows + std::size_t(j - 1) * text.count;
      float t = 0.0f, x = 0.0f;
      if (std::size_t(j) > read ||
          !ts.take(r[0], i, b.satt1 + float(i - 1) * b.satdt, b.satdt, t) ||
          !xs.take(r[1], j, b.satx1 + float(j - 1) * b.satdx, b.satdx, x))
        return false;
      if (storeNodes) {
        b.sattnode[std::size_t(i)] = t;
        b.satxnode[std::size_t(j)] = x;
      }
      take(i, j, r);
    }
  }
  return true;
}

// Superheat-grid file: for each of nts dew points the records of its actual
// temperatures from the dew point to the window's last (the rest of its
// block passed over), TS, T and text.count - 2 numbers each, checked and
// handed on as readSatRecords does.
template <class Take>
bool readShRecords(TextFile& f, BlendTables& b, int nts, int ntt, TableText& text, bool storeNodes,
                   std::uint32_t wanted, Take take) {
  if (!skipTo(f, b.shts1)) return false;
  AxisReader dews(f, nts), temps(f, ntt);
  // The fields of a row's records, record j's from rows + (j - i) count.
  Field rows[kMaxRecordFields * kMaxShT];
  std::vector<float> v;
  text.rowAt.assign(std::size_t(nts) + 1, 0);
  text.rowFields.resize(std::size_t(nts) + 1);
  for (int i = 1; i <= nts; ++i) {
    text.rowAt[std::size_t(i)] = f.cur;
    const std::size_t read =
        readRecords(f, text.count, rows, wanted | 3u, std::size_t(ntt - i + 1));
    for (int j = i; j <= ntt; ++j) {
      const Field* const r = rows + std::size_t(j - i) * text.count;
      float ts = 0.0f, t = 0.0f;
      if (std::size_t(j - i + 1) > read ||
          !dews.take(r[0], i, b.shts1 + float(i - 1) * b.shdts, b.shdts, ts) ||
          !temps.take(r[1], j, b.sht1 + float(j - 1) * b.shdt, b.shdt, t))
        return false;
      if (storeNodes) {
        b.shtsnode[std::size_t(i)] = ts;
        b.shtnode[std::size_t(j)] = t;
      }
      take(i, j, r);
    }
    if (i == nts) break;
    // The rest of this dew point's block, beyond the window: a line whose
    // first field is the dew point's text is passed over at once.
    const Field* const dew = dews.plainSeen(i);
    const char* const text = f.bytes.data();
    const std::size_t size = f.bytes.size();
    for (;;) {
      std::size_t q = f.cur;
      while (q < size && separator(text[q]))
        ++q;
      if (dew != nullptr && q + dew->len < size &&
          std::memcmp(text + q, text + dew->at, dew->len) == 0 &&
          (separator(text[q + dew->len]) || text[q + dew->len] == '\n')) {
        const void* nl = std::memchr(text + q + dew->len, '\n', size - q - dew->len);
        f.cur = nl == nullptr ? size : std::size_t(static_cast<const char*>(nl) - text) + 1;
        continue;
      }
      std::size_t at = f.cur;
      if (!readRecord(f, 1, v, &at)) return false;
      if (v[0] != b.shtsnode[std::size_t(i)]) {
        f.cur = at;
        break;
      }
    }
  }
  return true;
}

// The five files read into tables; false on any fault of their contents.
bool parseTables(TableFiles& files, float twmin, float twmax, BlendTables& b) {
  std::string_view line;
  // .sth header
  TextFile* const sthFile = files.read(0);
  if (sthFile == nullptr) return false;
  TextFile& sth = *sthFile;
  if (!skipLines(sth, 15)) return false;
  Axis ta, xa;
  for (Axis* ax : {&ta, &xa}) {
    if (!nextLine(sth, line)) return false;
    const std::string c = columns(line, 110);
    *ax = {RFIELD(c.substr(39, 10)), RFIELD(c.substr(49, 10)), RFIELD(c.substr(59, 10))};
    if (!validAxis(*ax)) return false;
  }
  if (!skipLines(sth, 12)) return false;
  float crit[3];
  for (float& v : crit) {
    if (!nextLine(sth, line)) return false;
    v = RFIELD(columns(line, 110).substr(62, 10));
  }
  b.tcmx = crit[0];
  b.pcmx = crit[1];
  b.third = crit[2];
  if (!(b.tcmx > -1.0E30f && b.pcmx > 0.0f)) return false;
  if (!skipLines(sth, 3)) return false;

  // Saturated window.
  b.satt1 = std::max(roundWindow(twmin - 70.0f), ta.first);
  b.satt2 = std::min(roundWindow(twmax + 50.0f), ta.last);
  b.satdt = ta.step;
  b.satx1 = xa.first;
  b.satx2 = xa.last;
  b.satdx = xa.step;
  const int nt = nodeCount(b.satt1, b.satt2, b.satdt, 3, kMaxSatT);
  const int nx = nodeCount(b.satx1, b.satx2, b.satdx, 3, kMaxSatX);
  if (nt == 0 || nx == 0) return false;
  b.nsatt = nt - 1;
  b.nsatx = nx - 1;
  b.sattnode.assign(std::size_t(nt) + 1, 0.0f);
  b.satxnode.assign(std::size_t(nx) + 1, 0.0f);

  // The columns of the file read last, numbers `fields` of its records.
  const auto satPatches = [&](std::span<const std::size_t> fields, PatchTable* out) {
    for (std::size_t k = 0; k < fields.size(); ++k)
      out[k] = PatchTable(files.text(), fields[k], nt, nt, nx, b.satdt, b.satdx, false);
  };
  static constexpr std::size_t kValues[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

  SpanBuilder span;
  {
    const auto number = [&sth](const Field& f) {
      return numberAt(sth.bytes.data(), sth.bytes.size(), f.at);
    };
    files.text()->count = 11;
    SpanColumns<kSthSpan> extents;
    if (!readSatRecords(sth, b, nt, nx, *files.text(), true, extents.fields() | 1u << 5 | 1u << 6,
                        [&](int, int j, const Field* r) {
                          extents.take(sth, r);
                          if (j == 1) span.bubble(number(r[5]), number(r[6]));
                        }))
      return false;
    satPatches(std::span(kValues).first(9), &b.sat[kSatP]);
    extents.addTo(span, sth, nt, nx, false, [&b](std::size_t field, int i, int j) {
      return b.sat[std::size_t(kSatP) + field - 2].nodes().at(i, j);
    });
  }
  {
    TextFile* const strFile = files.read(1);
    if (strFile == nullptr) return false;
    TextFile& str = *strFile;
    if (!skipLines(str, 33)) return false;
    files.text()->count = 12;
    constexpr std::size_t cpv = 2 + kTrCpV - kTrCpL;
    if (!readSatRecords(
            str, b, nt, nx, *files.text(), true, 1u << cpv, [&](int, int j, const Field* r) {
              if (j == 1)
                span.bubbleVapourCp(numberAt(str.bytes.data(), str.bytes.size(), r[cpv].at));
            }))
      return false;
    satPatches(kValues, &b.sat[kTrCpL]);
  }
  {
    TextFile* const conFile = files.read(2);
    if (conFile == nullptr) return false;
    TextFile& con = *conFile;
    if (!skipLines(con, 29) || !nextLine(con, line)) return false;
    const std::string c = columns(line, 95);
    const auto last = c.find_last_not_of(' ');
    if (last == std::string::npos || c[last] < '1' || c[last] > '0' + kMaxComponents) return false;
    b.ncomp = c[last] - '0';
    if (!skipLines(con, 1)) return false;
    // T, X, the liquid's nc values, one not read, the vapour's nc.
    const std::size_t nc = std::size_t(b.ncomp - 1);
    files.text()->count = 2 + 2 * nc + 1;
    if (!readSatRecords(con, b, nt, nx, *files.text(), false, 0, [](int, int, const Field*) {}))
      return false;
    satPatches(std::span(kValues).first(nc), &b.compL[0]);
    satPatches(std::span(kValues).subspan(nc + 1, nc), &b.compV[0]);
  }

  // .hth header
  TextFile* const hthFile = files.read(3);
  if (hthFile == nullptr) return false;
  TextFile& hth = *hthFile;
  if (!skipLines(hth, 15)) return false;
  Axis tsa, tta;
  for (Axis* ax : {&tsa, &tta}) {
    if (!nextLine(hth, line)) return false;
    const std::string c = columns(line, 110);
    *ax = {RFIELD(c.substr(27, 9)), RFIELD(c.substr(36, 10)), RFIELD(c.substr(46, 10))};
    if (!validAxis(*ax)) return false;
  }
  if (!skipLines(hth, 4)) return false;
  if (!nextLine(hth, line)) return false;
  {
    const std::string c = columns(line, 110);
    const auto r = c.find('R', 31);
    for (int k = 0; k < kMaxComponents; ++k)
      b.compname[std::size_t(k)] = std::string(6, ' ');
    if (r != std::string::npos)
      for (int k = 0; k < b.ncomp; ++k)
        b.compname[std::size_t(k)] =
            columns(c.substr(std::min(c.size(), r + 7 * std::size_t(k))), 6);
  }
  for (auto* set : {&b.compliq, &b.compvap}) {
    if (!nextLine(hth, line)) return false;
    const std::string c = columns(line, 110);
    const auto eq = c.find('=', 27);
    set->fill(0.0f);
    if (eq != std::string::npos)
      for (int k = 0; k < b.ncomp; ++k)
        (*set)[std::size_t(k)] = fixedField(c, eq + 2 + 8 * std::size_t(k), 4);
  }
  if (!nextLine(hth, line)) return false;
  {
    const std::string c = columns(line, 110);
    const auto eq = c.find('=', 27);
    b.hdrval = eq == std::string::npos ? 0.0f : fixedField(c, eq + 2, 2);
  }
  if (!skipLines(hth, 10)) return false;

  // Superheat window.
  const float a = roundWindow(twmin - 50.0f);
  b.shts1 = std::max(a, tsa.first);
  b.shts2 = std::min(roundWindow(twmax + 50.0f), tsa.last);
  b.shdts = tsa.step;
  b.sht1 = std::max(a, tta.first);
  b.sht2 = std::min(roundWindow(twmax + 200.0f), tta.last);
  b.shdt = tta.step;
  if (b.shts1 != b.sht1 || b.shdts != b.shdt) return false;
  const int nts = nodeCount(b.shts1, b.shts2, b.shdts, 1, kMaxShTs);
  const int ntt = nodeCount(b.sht1, b.sht2, b.shdt, 1, kMaxShT);
  if (nts == 0 || ntt == 0) return false;
  b.nshts = nts - 1;
  b.nsht = ntt - 1;
  b.shtsnode.assign(std::size_t(nts) + 1, 0.0f);
  b.shtnode.assign(std::size_t(ntt) + 2, 0.0f);

  // The columns of the file read last, its records' numbers from firstValue
  // on; each row completed below its diagonal (FILL_Y) when it is converted.
  const auto shPatches = [&](std::size_t firstValue, PatchTable* out) {
    for (std::size_t k = 0; k < 6; ++k)
      out[k] = PatchTable(files.text(), firstValue + k, nts, nts, ntt, b.shdts, b.shdt, true);
  };
  {
    files.text()->count = 9;
    SpanColumns<kHthSpan> extents;
    if (!readShRecords(hth, b, nts, ntt, *files.text(), true, extents.fields(),
                       [&](int, int, const Field* r) { extents.take(hth, r); }))
      return false;
    if (!fillableGrid(nts, ntt)) return false;
    shPatches(3, &b.sh[kShX]);
    extents.addTo(span, hth, nts, ntt, true, [&b](std::size_t field, int i, int j) {
      return b.sh[std::size_t(kShX) + field - 3].nodes().at(i, j);
    });
  }
  {
    TextFile* const htrFile = files.read(4);
    if (htrFile == nullptr) return false;
    TextFile& htr = *htrFile;
    if (!skipLines(htr, 32)) return false;
    files.text()->count = 8;
    if (!readShRecords(htr, b, nts, ntt, *files.text(), false, 0, [](int, int, const Field*) {}))
      return false;
    shPatches(2, &b.sh[kShCp]);
  }
  b.span = span.span(b);
  return true;
}

} // namespace

PatchTable::PatchTable(std::shared_ptr<const TableText> text, std::size_t field, int ld, int n1,
                       int n2, float d1, float d2, bool upperOnly)
    : text_(std::move(text)), field_(field), rowRead_(std::size_t(n1) + 1, false), rowsLeft_(n1),
      count_(std::size_t(ld) * std::size_t(n2 + (upperOnly ? 1 : 0))), ld_(ld), n1_(n1), n2_(n2),
      d1_(d1), d2_(d2), upper_(upperOnly) {}

void PatchTable::readRows(int lo, int hi) const {
  for (int i = std::max(lo, 1); i <= std::min(hi, n1_) && text_; ++i) {
    if (rowRead_[std::size_t(i)]) continue;
    if (own_.empty()) own_.assign(count_, 0.0f);
    // The row's records, found as the load found (and checked) them.
    const TableText& text = *text_;
    const int first = upper_ ? i : 1;
    std::vector<std::uint32_t>& at = text.rowFields[std::size_t(i)];
    if (at.empty()) {
      TextFile f{std::string_view(text.bytes, text.size), text.rowAt[std::size_t(i)], {}};
      Field r[kMaxRecordFields * std::max(kMaxSatX, kMaxShT)];
      const std::size_t records = std::size_t(n2_ - first + 1);
      const std::size_t read = readRecords(f, text.count, r, kAllFields, records);
      at.resize(text.count * read);
      for (std::size_t k = 0; k < at.size(); ++k)
        at[k] = r[k].at;
    }
    for (int j = first; j <= n2_; ++j) {
      const std::size_t k = std::size_t(j - first) * text.count + field_;
      if (k < at.size())
        own_[std::size_t(i - 1) + std::size_t(ld_) * std::size_t(j - 1)] =
            numberAt(text.bytes, text.size, at[k]);
    }
    if (upper_) FILL_Y_ROW(own_.data(), ld_, i, n1_, n2_);
    rowRead_[std::size_t(i)] = true;
    if (--rowsLeft_ == 0) text_.reset();
  }
}

namespace {

// The five paths of a blend in folder.
std::array<std::string, 5> blendPaths(const std::string& folder, const std::string& stem) {
  std::array<std::string, 5> paths;
  for (std::size_t k = 0; k < 5; ++k)
    paths[k] = (folder.empty() ? std::string("refrigdm") : folder) + "/" + stem + kExtensions[k];
  return paths;
}

// The built-in copy that stands for the files of key, or null.
const BuiltInBlend* builtInFor(const BlendCacheKey& key) {
  if (!ctx().blendBuiltIns) return nullptr;
  std::array<std::uint64_t, 5> digests{};
  std::size_t known = 0;
  for (const BuiltInBlend& b : builtInBlends()) {
    if (b.twmin != key.twmin || b.twmax != key.twmax || b.sizes != key.sizes) continue;
    bool same = true;
    for (std::size_t k = 0; k < 5 && same; ++k) {
      if (k == known) {
        if (!blendFileDigest(key.paths[k], digests[k])) return nullptr;
        ++known;
      }
      same = digests[k] == b.digests[k];
    }
    if (same) return &b;
  }
  return nullptr;
}

} // namespace

BlendLoad parseBlendFiles(const std::array<std::string, 5>& paths, float twmin, float twmax) {
  BlendLoad result;
  // Every file within the size limit and open to reading before any is
  // parsed (the parse reads each when it reaches it).
  std::array<std::size_t, 5> sizes{};
  for (std::size_t k = 0; k < 5; ++k) {
    struct stat st {};
    if (::stat(paths[k].c_str(), &st) == 0 && std::uintmax_t(st.st_size) > kMaxFileBytes) {
      result.failedPath = paths[k];
      return result;
    }
    const int fd = openTableFile(paths[k]);
    if (fd < 0) {
      result.openFailure = true;
      result.failedPath = paths[k];
      return result;
    }
    sizes[k] = std::size_t(st.st_size);
    ::close(fd);
  }
  ++ctx().blendFileLoads;
  auto tables = std::make_shared<BlendTables>();
  TableFiles files(paths, sizes);
  if (!parseTables(files, twmin, twmax, *tables)) {
    result.openFailure = files.unreadable().has_value();
    result.failedPath = paths[files.unreadable().value_or(0)];
    return result;
  }
  result.tables = std::move(tables);
  return result;
}

BlendLoad loadBlendTables(const std::string& stem, float twmin, float twmax) {
  BlendLoad result;
  const std::string folder = blendTablesFolder();
  BlendCacheKey key;
  key.twmin = twmin;
  key.twmax = twmax;
  key.paths = blendPaths(folder, stem);
  for (std::size_t k = 0; k < 5; ++k) {
    const std::string& p = key.paths[k];
    struct stat st {};
    if (folder.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      result.openFailure = true;
      result.failedPath = p;
      return result;
    }
    key.sizes[k] = static_cast<std::uintmax_t>(st.st_size);
    key.mtimes[k] = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }

  Context& context = ctx();
  auto& c = context.blendCache;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (it->key == key) {
      c.splice(c.begin(), c, it);
      result.tables = c.front().tables;
      return result;
    }

  if (const BuiltInBlend* b = builtInFor(key)) {
    ++context.blendFileLoads;
    ++context.blendBuiltInLoads;
    result.tables = b->tables();
    result.builtIn = true;
  } else {
    result = parseBlendFiles(key.paths, twmin, twmax);
    if (result.tables == nullptr) return result;
  }
  c.push_front({key, result.tables});
  if (c.size() > kBlendCacheEntries) c.pop_back();
  return result;
}

long blendFileLoads() { return ctx().blendFileLoads; }

long blendBuiltInLoads() { return ctx().blendBuiltInLoads; }

void useBuiltInBlends(bool use) { ctx().blendBuiltIns = use; }

void clearBlendCache() { ctx().blendCache.clear(); }

} // namespace lnw::fluvap
