#include "BlendTables.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

// ---------------------------------------------------------------------------
// Table files
// ---------------------------------------------------------------------------

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Zero bytes after a table file's text (TableText).
constexpr std::size_t kTextPad = 64;
constexpr const char* kExtensions[5] = {".sth", ".str", ".con", ".hth", ".htr"};

// One block of 64 bytes of a text classed whatever the records it holds
// (bit k for byte k): where its fields start, the bytes that end a field
// (separators and line feeds), its line feeds, points and minus signs, and
// its bytes at which a field stops being plain (not a digit, point or minus sign; a
// minus sign not first or not before a digit; a point without a digit on
// either side, or after another point of its field; a field's sixteenth
// byte or later). The blocks follow each other from a line's start, each
// taking from the one before whether its last byte is in a field, a digit,
// in a field after a point, and the length of the field that runs to it.
struct BlockScan {
  std::size_t at = 0;
  bool any = false;
  std::uint64_t starts = 0, nl = 0, bad = 0, stop = 0, dot = 0, minus = 0;
  bool field = false, digit = false, pointed = false;
  unsigned run = 0;
};

// A table file's bytes with a read position: the start of a line (a line is
// read without its line end, a carriage return before the line feed
// dropped), the bytes' end after the last.
struct TextFile {
  std::string_view bytes;
  std::size_t cur = 0;
  // The block of 64 bytes that the scan of its records reached (readRecords).
  BlockScan scan;
  bool atEnd() const { return cur >= bytes.size(); }
  // The line at the read position, the position moved past it.
  std::string_view takeLine() {
    const std::size_t end = std::min(bytes.find('\n', cur), bytes.size());
    std::string_view line = bytes.substr(cur, end - cur);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    cur = std::min(end + 1, bytes.size());
    return line;
  }
};

// Memory for the texts of a blend's five files, taken from the system in
// one call that makes its pages present (a fresh process takes them at
// once rather than page by page), and given back where the next load cannot
// reuse it: the block of the last blend whose texts no tables keep any more
// is kept for the next load (the library is single-threaded), up to 4 MiB.
class TextBlock {
public:
  // A block of at least n bytes, or null.
  static std::shared_ptr<TextBlock> take(std::size_t n) {
    std::unique_ptr<TextBlock>& spare = spareBlock();
    TextBlock* block = nullptr;
    if (spare != nullptr && spare->bytes_ >= n) {
      block = spare.release();
    } else {
      void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) return nullptr;
#ifdef MADV_POPULATE_WRITE
      (void)::madvise(p, n, MADV_POPULATE_WRITE);
#endif
      block = new TextBlock(static_cast<char*>(p), n);
    }
    return std::shared_ptr<TextBlock>(block, [](TextBlock* b) { b->giveBack(); });
  }
  char* data() const { return p_; }
  ~TextBlock() { ::munmap(p_, bytes_); }
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

private:
  TextBlock(char* p, std::size_t bytes) : p_(p), bytes_(bytes) {}
  static std::unique_ptr<TextBlock>& spareBlock() {
    static auto* const spare = new std::unique_ptr<TextBlock>;
    return *spare;
  }
  void giveBack() {
    std::unique_ptr<TextBlock>& spare = spareBlock();
    if (bytes_ <= (std::size_t(4) << 20) && (spare == nullptr || spare->bytes_ < bytes_))
      spare.reset(this);
    else
      delete this;
  }
  char* p_;
  std::size_t bytes_;
};

// Reads a whole file (at most limit bytes; false beyond) into the room
// bytes at place (then kTextPad zero bytes), or, where it does not fit there
// (the file grew since its size was taken), into own; size: the file's.
bool readBytes(const std::string& path, std::uintmax_t limit, char* place, std::size_t room,
               std::unique_ptr<char[]>& own, const char*& bytes, std::size_t& size) {
  const int fd = openTableFile(path);
  if (fd < 0) return false;
  bool ok = true;
  char* buffer = place;
  std::size_t used = 0;
  for (;;) {
    if (used == room) {
      if (room > limit) {
        ok = false;
        break;
      }
      auto larger = std::make_unique_for_overwrite<char[]>(2 * room + 1 + kTextPad);
      std::memcpy(larger.get(), buffer, used);
      own = std::move(larger);
      buffer = own.get();
      room = 2 * room + 1;
    }
    const ssize_t n = ::read(fd, buffer + used, room - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    used += std::size_t(n);
  }
  if (ok) {
    std::memset(buffer + used, 0, kTextPad);
    bytes = buffer;
    size = used;
  }
  ::close(fd);
  return ok;
}

} // namespace

int openTableFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A table file's bytes (then kTextPad zero bytes, so that the 64 bytes at
// a field or a line can be looked at together), the count of numbers in each
// of its records, and where each row's first record begins (1-based).
struct TableText {
  std::shared_ptr<TextBlock> block; // where the bytes are, or
  std::unique_ptr<char[]> own;      // a file that grew since its size was taken
  const char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t count = 0;
  std::vector<std::size_t> rowAt;
  // Where each number of a row's records starts, found when a column first
  // converts the row (and kept for the file's other columns).
  mutable std::vector<std::vector<std::uint32_t>> rowFields;
};

namespace {

// The five files of a blend, each read when the parse reaches it (in their
// order) into its place in one block for the five (sized by the files' sizes
// as they were before the parse), which the columns read from them keep
// until their last row is converted.
class TableFiles {
public:
  TableFiles(const std::array<std::string, 5>& paths, const std::array<std::size_t, 5>& sizes)
      : paths_(paths) {
    std::size_t total = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      at_[k] = total;
      room_[k] = std::min(sizes[k], std::size_t(kMaxFileBytes)) + 1;
      total += room_[k] + kTextPad;
    }
    block_ = TextBlock::take(total);
  }
  TableFiles(const TableFiles&) = delete;
  TableFiles& operator=(const TableFiles&) = delete;
  // File k read, or null (unreadable() then names it).
  TextFile* read(std::size_t k) {
    text_ = std::make_shared<TableText>();
    TableText& t = *text_;
    t.block = block_;
    char* const place = block_ != nullptr ? block_->data() + at_[k] : nullptr;
    if (!readBytes(paths_[k], kMaxFileBytes, place, place != nullptr ? room_[k] : 0, t.own, t.bytes,
                   t.size)) {
      unreadable_ = k;
      return nullptr;
    }
    if (t.own != nullptr) t.block.reset();
    file_ = {std::string_view(t.bytes, t.size), 0, {}};
    return &file_;
  }
  // The text of the file read last.
  const std::shared_ptr<TableText>& text() const { return text_; }
  std::optional<std::size_t> unreadable() const { return unreadable_; }

private:
  const std::array<std::string, 5>& paths_;
  std::array<std::size_t, 5> at_{}, room_{};
  std::shared_ptr<TextBlock> block_;
  std::shared_ptr<TableText> text_;
  TextFile file_;
  std::optional<std::size_t> unreadable_;
};

// The first n characters of a line, blank-filled.
std::string columns(std::string_view line, std::size_t n) {
  std::string s(line.substr(0, std::min(line.size(), n)));
  s.resize(n, ' ');
  return s;
}

bool separator(char c) { return c == ' ' || c == '\t' || c == ','; }

std::optional<float> parseNumber(std::string_view tok) {
  if (!tok.empty() && tok.front() == '+') tok.remove_prefix(1);
  if (tok.empty()) return std::nullopt;
  float v = 0.0f;
  const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// A header field: blank 0.0, not a number -1.0E38.
float RFIELD(std::string_view text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return 0.0f;
  const auto e = text.find_last_not_of(' ');
  const auto v = parseNumber(text.substr(b, e - b + 1));
  return v ? *v : -1.0E38f;
}

// Reads a free-format record of n numbers from the read position on; a record
// may continue over several lines. false at the end of the file or on a field
// that is not a number.
bool readRecord(TextFile& f, std::size_t n, std::vector<float>& out,
                std::size_t* firstLine = nullptr) {
  out.clear();
  bool first = true;
  while (out.size() < n) {
    if (f.atEnd()) return false;
    const std::size_t start = f.cur;
    const std::string_view line = f.takeLine();
    std::size_t p = 0;
    while (out.size() < n) {
      while (p < line.size() && separator(line[p]))
        ++p;
      if (p == line.size()) break;
      // The field up to the next separator read as one number (from_chars
      // stops at the separator, which no number contains).
      const char* b = line.data() + p + (line[p] == '+' ? 1 : 0);
      const char* end = line.data() + line.size();
      float v = 0.0f;
      const auto r = std::from_chars(b, end, v);
      if (r.ec != std::errc() || (r.ptr != end && !separator(*r.ptr)) || !std::isfinite(v))
        return false;
      const std::size_t e = std::size_t(r.ptr - line.data());
      if (first && firstLine != nullptr) *firstLine = start;
      first = false;
      out.push_back(v);
      p = e;
    }
  }
  return true;
}

// Skips records until one starts with the value target; that record is read
// next.
bool skipTo(TextFile& f, float target) {
  std::vector<float> v;
  while (!f.atEnd()) {
    std::size_t at = 0;
    if (!readRecord(f, 1, v, &at)) return false;
    if (v[0] == target) {
      f.cur = at;
      return true;
    }
  }
  return false;
}

bool skipLines(TextFile& f, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (f.atEnd()) return false;
    f.takeLine();
  }
  return true;
}

// The line at the read position, consumed.
bool nextLine(TextFile& f, std::string_view& line) {
  if (f.atEnd()) return false;
  line = f.takeLine();
  return true;
}

// A field of a record: where it starts in the text and, for a plain field
// (-?D+(.D+)? of at most 15 characters, ended by a blank, a tab, a comma or
// a line feed), its length, the length of its integer part with its sign,
// and whether it is negative. A plain field is a number from_chars reads
// whole, of magnitude below 1e15 and zero or at least 1e-14: within every
// limit the records are checked for, without converting it.
struct Field {
  std::uint32_t at = 0;
  std::uint8_t len = 0, head = 0;
  bool plain = false, negative = false;
};

// Most numbers in a record (.str: T, X and ten values).
constexpr std::size_t kMaxRecordFields = 12;

// Bit k set where byte k of the 16 at p (all readable) is c.
#if defined(__SSE2__)
unsigned bytesEqual(__m128i v, char c) {
  return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

// The plain field at p (16 bytes readable there) described in f; false
// where the field is not plain.
bool plainField(const char* p, Field& f) {
  unsigned digit = 0, dot = 0, minus = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  digit = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
  dot = bytesEqual(v, '.');
  minus = bytesEqual(v, '-');
#else
  for (unsigned k = 0; k < 16; ++k) {
    const char c = p[k];
    digit |= unsigned(c >= '0' && c <= '9') << k;
    dot |= unsigned(c == '.') << k;
    minus |= unsigned(c == '-') << k;
  }
#endif
  const unsigned other = ~(digit | dot | minus) & 0xffffu;
  if (other == 0) return false;
  const unsigned end = unsigned(std::countr_zero(other));
  const char ender = p[end];
  if (ender != ' ' && ender != '\n' && ender != '\t' && ender != ',') return false;
  const unsigned field = (1u << end) - 1u;
  const unsigned m = minus & field, t = dot & field;
  // A minus sign first only, a digit after it, at most one point, with
  // digits either side (the only other characters are digits).
  if (m > 1u || ((digit >> m) & 1u) == 0) return false;
  unsigned head = end;
  if (t != 0) {
    if ((t & (t - 1u)) != 0) return false;
    head = unsigned(std::countr_zero(t));
    if (head + 1 >= end) return false;
  }
  f.len = std::uint8_t(end);
  f.head = std::uint8_t(head);
  f.plain = true;
  f.negative = m != 0;
  return true;
}

// Whether position q of text (size n) ends its line: a line feed, the text's
// end, or a carriage return just before either.
bool lineEndsAt(const char* text, std::size_t q, std::size_t n) {
  return q == n || text[q] == '\n' || (text[q] == '\r' && (q + 1 == n || text[q + 1] == '\n'));
}

// The number of a field from place at of a text of size n that scanRecord
// accepted (from_chars stops where the field ends).
float numberAt(const char* text, std::size_t n, std::size_t at) {
  const char* b = text + at + (text[at] == '+' ? 1 : 0);
  float v = 0.0f;
  std::from_chars(b, text + n, v);
  return v;
}

// readRecord's record of n numbers, each checked to be finite and below
// 1e30 in magnitude, with the fields found rather than converted (plain
// fields are not converted at all): false where readRecord fails or a
// number is beyond that.
[[gnu::noinline]] bool scanRecord(TextFile& f, std::size_t n, Field* out) {
  const char* const text = f.bytes.data();
  const std::size_t size = f.bytes.size();
  std::size_t got = 0;
  while (got < n) {
    if (f.atEnd()) return false;
    std::size_t p = f.cur;
    for (;;) {
      while (p < size && separator(text[p]))
        ++p;
      if (lineEndsAt(text, p, size)) {
        // The next line (after the line feed, if any).
        const void* nl = p < size ? std::memchr(text + p, '\n', size - p) : nullptr;
        f.cur = nl == nullptr ? size : std::size_t(static_cast<const char*>(nl) - text) + 1;
        break;
      }
      Field& field = out[got];
      field.at = std::uint32_t(p);
      if (plainField(text + p, field)) {
        p += field.len;
      } else {
        // Read as readRecord reads it, up to the line's end.
        field.plain = false;
        const void* nl = std::memchr(text + p, '\n', size - p);
        std::size_t end = nl == nullptr ? size : std::size_t(static_cast<const char*>(nl) - text);
        if (end > f.cur && text[end - 1] == '\r') --end;
        const char* b = text + p + (text[p] == '+' ? 1 : 0);
        float v = 0.0f;
        const auto r = std::from_chars(b, text + end, v);
        if (r.ec != std::errc() || (r.ptr != text + end && !separator(*r.ptr)) ||
            !(std::fabs(v) < 1.0E30f))
          return false;
        p = std::size_t(r.ptr - text);
      }
      if (++got == n) {
        // The rest of the line is not read.
        const void* nl =
            p < size && text[p] == '\n' ? text + p : std::memchr(text + p, '\n', size - p);
        f.cur = nl == nullptr ? size : std::size_t(static_cast<const char*>(nl) - text) + 1;
        break;
      }
    }
  }
  return true;
}

// Which of the 64 bytes at p (all readable) are digits, points, minus
// signs, separators and line feeds, bit k for byte k.
struct ByteMasks {
  std::uint64_t digit = 0, dot = 0, minus = 0, sep = 0, nl = 0;
};

ByteMasks byteMasks(const char* p) {
  ByteMasks b;
#if defined(__SSE2__)
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const auto bits = [k](unsigned m) { return std::uint64_t(m) << (16 * k); };
    b.digit |=
        bits(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d))));
    b.dot |= bits(bytesEqual(v, '.'));
    b.minus |= bits(bytesEqual(v, '-'));
    b.sep |= bits(unsigned(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8(','))))));
    b.nl |= bits(bytesEqual(v, '\n'));
  }
#else
  for (unsigned k = 0; k < 64; ++k) {
    const char c = p[k];
    b.digit |= std::uint64_t(c >= '0' && c <= '9') << k;
    b.dot |= std::uint64_t(c == '.') << k;
    b.minus |= std::uint64_t(c == '-') << k;
    b.sep |= std::uint64_t(c == ' ' || c == '\t' || c == ',') << k;
    b.nl |= std::uint64_t(c == '\n') << k;
  }
#endif
  return b;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// byteMasks 32 bytes at a time, on a processor that has AVX2.
[[gnu::target("avx2,bmi,popcnt")]] ByteMasks byteMasksWide(const char* p) {
  ByteMasks b;
  for (int k = 0; k < 2; ++k) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
    const __m256i dot = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('.'));
    const __m256i minus = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-'));
    const __m256i sep =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
                                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'))),
                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')));
    const __m256i nl = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    const int shift = 32 * k;
    b.digit |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(digit))) << shift;
    b.dot |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(dot))) << shift;
    b.minus |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(minus))) << shift;
    b.sep |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(sep))) << shift;
    b.nl |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(nl))) << shift;
  }
  return b;
}
#define LNW_WIDE_MASKS 1
#endif

// Every field of a record, for wanted (bit k for field k).
constexpr std::uint32_t kAllFields = ~std::uint32_t(0);

// The block at `at` of text (then at least 65 bytes readable), after the
// scan's block (fresh: the first, at a line's start).
template <ByteMasks (*masks)(const char*)>
inline void classBlock(const char* text, std::size_t at, BlockScan& s, bool fresh) {
  if (fresh) {
    s.field = s.digit = s.pointed = false;
    s.run = 0;
  }
  const ByteMasks b = masks(text + at);
  const std::uint64_t field = ~(b.sep | b.nl);
  const std::uint64_t before = (field << 1) | std::uint64_t(s.field);
  const std::uint64_t starts = field & ~before;
  const std::uint64_t inField = field & before;
  const std::uint64_t nextDigit = unsigned(text[at + 64] - '0') <= 9u ? 1u : 0u;
  const std::uint64_t digitAfter = (b.digit >> 1) | (nextDigit << 63);
  const std::uint64_t digitBefore = (b.digit << 1) | std::uint64_t(s.digit);
  // The points smeared over the rest of their field (16 bytes at most),
  // and the starts of 16 field bytes in a row.
  std::uint64_t smear = b.dot | (std::uint64_t(s.pointed) & inField), run = inField,
                longRun = field;
  for (int k = 1; k <= 8; k *= 2) {
    smear |= (smear << k) & run;
    run &= run << k;
    longRun &= longRun >> k;
  }
  std::uint64_t bad = (field & ~(b.digit | b.dot | b.minus)) | (b.minus & ~(starts & digitAfter)) |
                      (b.dot & ~(digitBefore & digitAfter)) |
                      (b.dot & ((smear << 1) | std::uint64_t(s.pointed)) & inField) | longRun;
  const unsigned lead = unsigned(std::countr_one(field));
  if (s.field && lead > 0 && s.run + lead >= 16) bad |= 1;
  const bool last = (field >> 63) != 0;
  s.run = !last                        ? 0
          : field == ~std::uint64_t(0) ? (s.field ? s.run : 0) + 64
                                       : unsigned(std::countl_one(field));
  s.field = last;
  s.digit = (b.digit >> 63) != 0;
  s.pointed = last && (smear >> 63) != 0;
  s.at = at;
  s.any = true;
  s.starts = starts;
  s.nl = b.nl;
  s.bad = bad;
  s.stop = ~field;
  s.dot = b.dot;
  s.minus = b.minus;
}

// A plain field at p described (16 bytes readable there).
inline void describePlain(const char* p, std::uint32_t at, Field& f) {
  unsigned stop = 0, dot = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  stop = unsigned(_mm_movemask_epi8(_mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')),
                   _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))));
  dot = bytesEqual(v, '.');
#else
  for (unsigned k = 0; k < 16; ++k) {
    stop |= unsigned(separator(p[k]) || p[k] == '\n') << k;
    dot |= unsigned(p[k] == '.') << k;
  }
#endif
  const unsigned len = unsigned(std::countr_zero(stop | 0x10000u));
  f.at = at;
  f.len = std::uint8_t(len);
  f.head = std::uint8_t(std::min(len, unsigned(std::countr_zero(dot | 0x10000u))));
  f.plain = true;
  f.negative = p[0] == '-';
}

// scanRecord for the usual record, a line whose fields are plain, at cur
// of a text of size bytes, from the blocks of the text that s reached (the
// bytes' masks by masks(p)): the same fields, of which only the wanted are
// written to out (every field of the line checked), cur moved past it;
// false where it cannot tell (a field that is not plain, a record over more
// than one line, the text's end near), and cur is left as it was.
template <ByteMasks (*masks)(const char*)>
[[gnu::always_inline]] inline bool plainRecord(const char* text, std::size_t size, std::size_t& cur,
                                               BlockScan& s, std::size_t n, Field* out,
                                               std::uint32_t wanted) {
  std::size_t p = cur;
  if (p >= size) return false;
  if (!s.any || p < s.at || p >= s.at + 64) {
    if (p > 0 && text[p - 1] != '\n') return false;
    classBlock<masks>(text, p, s, true);
  }
  std::size_t got = 0;
  for (;;) {
    const std::uint64_t from = ~std::uint64_t(0) << (p - s.at);
    const std::uint64_t nls = s.nl & from;
    const unsigned e = unsigned(std::countr_zero(nls));
    const std::uint64_t line = from & (e == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << e) - 1);
    if ((s.bad & line) != 0) return false;
    std::uint64_t starts = s.starts & line;
    const std::size_t count = std::size_t(std::popcount(starts));
    if (got < n && got < 32) {
      // The wanted among the record's fields that start here, described
      // from the block's masks where the field ends in the block.
      const std::size_t mine = std::min(count, n - got);
      std::uint32_t want = (wanted >> got) & (mine < 32 ? (std::uint32_t(1) << mine) - 1 : ~0u);
      unsigned passed = 0;
      while (want != 0) {
        // (want, starts and after are not zero: no check for zero.)
        const unsigned j = unsigned(__builtin_ctz(want));
        want &= want - 1;
        for (; passed < j; ++passed)
          starts &= starts - 1;
        const unsigned k = unsigned(__builtin_ctzll(starts));
        starts &= starts - 1;
        ++passed;
        Field& o = out[got + j];
        const std::uint64_t after = s.stop >> k;
        if (after == 0) {
          describePlain(text + s.at + k, std::uint32_t(s.at + k), o);
          continue;
        }
        const unsigned len = unsigned(__builtin_ctzll(after));
        o.at = std::uint32_t(s.at + k);
        o.len = std::uint8_t(len);
        o.head = std::uint8_t(
            std::min(len, unsigned(__builtin_ctzll((s.dot >> k) | (std::uint64_t(1) << 63)))));
        o.plain = true;
        o.negative = ((s.minus >> k) & 1) != 0;
      }
    }
    got += count;
    if (nls != 0) {
      // The rest of the line is not read.
      if (got < n) return false;
      cur = s.at + e + 1;
      return true;
    }
    if (s.at + 64 >= size) return false;
    classBlock<masks>(text, s.at + 64, s, false);
    p = s.at;
  }
}

// Up to `records` records in a row from f.cur (plainRecord), the fields of
// record k from out + k n: how many were taken (f.cur past them).
template <ByteMasks (*masks)(const char*)>
inline std::size_t scanPlainRecordsWith(TextFile& f, std::size_t n, Field* out,
                                        std::uint32_t wanted, std::size_t records) {
  BlockScan s = f.scan;
  std::size_t cur = f.cur, done = 0;
  while (done < records &&
         plainRecord<masks>(f.bytes.data(), f.bytes.size(), cur, s, n, out + done * n, wanted))
    ++done;
  f.cur = cur;
  f.scan = s;
  return done;
}

[[gnu::flatten]] std::size_t scanPlainRecords(TextFile& f, std::size_t n, Field* out,
                                              std::uint32_t wanted, std::size_t records) {
  return scanPlainRecordsWith<byteMasks>(f, n, out, wanted, records);
}

#ifdef LNW_WIDE_MASKS
// The same compiled for a processor that has AVX2 (the masks 32 bytes at a
// time, all of it in one body).
[[gnu::target("avx2,bmi,popcnt"), gnu::flatten]] std::size_t
scanPlainRecordsWide(TextFile& f, std::size_t n, Field* out, std::uint32_t wanted,
                     std::size_t records) {
  return scanPlainRecordsWith<byteMasksWide>(f, n, out, wanted, records);
}
bool wideMasks() {
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                           __builtin_cpu_supports("popcnt");
  return wide;
}
#else
std::size_t scanPlainRecordsWide(TextFile& f, std::size_t n, Field* out, std::uint32_t wanted,
                                 std::size_t records) {
  return scanPlainRecords(f, n, out, wanted, records);
}
bool wideMasks() { return false; }
#endif

// Whether the scan for AVX2 may be taken (useWideBlendScan).
bool wideScanAllowed = true;

// Up to `records` records of plain fields in a row (scanPlainRecords, the
// one for AVX2 where it may be taken): how many were taken.
std::size_t readPlainRecords(TextFile& f, std::size_t n, Field* out, std::uint32_t wanted,
                             std::size_t records) {
  return wideScanAllowed && wideMasks() ? scanPlainRecordsWide(f, n, out, wanted, records)
                                        : scanPlainRecords(f, n, out, wanted, records);
}
// Up to `records` records of n fields in a row (scanRecord's, found 64 bytes
// at a time where they are plain), the fields of record k from out + k n,
// of which at least the wanted (bit k for field k): how many were read
// before one that could not be.
std::size_t readRecords(TextFile& f, std::size_t n, Field* out, std::uint32_t wanted,
                        std::size_t records) {
  std::size_t done = 0;
  while (done < records) {
    done += readPlainRecords(f, n, out + done * n, wanted, records - done);
    if (done == records || !scanRecord(f, n, out + done * n)) break;
    ++done;
  }
  return done;
}

// Whether the plain fields at a and b (16 bytes readable at each) have the
// same text.
bool sameText(const char* a, std::size_t na, const char* b, std::size_t nb) {
  if (na != nb) return false;
#if defined(__SSE2__)
  const unsigned eq = unsigned(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))));
  const unsigned want = (1u << na) - 1u;
  return (eq & want) == want;
#else
  return std::memcmp(a, b, na) == 0;
#endif
}

// Whether a plain field has no leading zero before other digits of its
// integer part, and whether it is zero.
bool noLeadingZero(const char* text, const Field& f) {
  const char* const p = text + f.at + (f.negative ? 1 : 0);
  return p[0] != '0' || f.head == (f.negative ? 2 : 1);
}
bool isZero(const char* text, const Field& f) {
  const char* const p = text + f.at;
  if (p[f.head - 1] != '0' || f.head > (f.negative ? 2 : 1)) return false;
  for (unsigned k = f.head + 1u; k < f.len; ++k)
    if (p[k] != '0') return false;
  return true;
}

// A plain field's decimal with no leading zeros as a key whose order is the
// decimals' (of two equal decimals written differently, either way: equal
// decimals have the same float, and the larger decimal a float no lower):
// positive fields above negative ones, then the longer integer part (with
// the sign) the larger magnitude, then, with the points in the same place,
// the texts' order, a text before the one it begins (the text's bytes,
// padded with zeros, after a byte of the integer part's length; the
// complement for a negative field).
struct DecimalKey {
  std::uint64_t hi = 0, lo = 0;
  bool operator<(const DecimalKey& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
};

[[gnu::always_inline]] inline DecimalKey decimalKey(const char* text, const Field& f) {
  const unsigned sign = f.negative ? 1u : 0u;
  const char* const p = text + f.at + sign;
  const unsigned n = f.len - sign; // 1 to 15 bytes
  std::uint64_t w0 = 0, w1 = 0;
  std::memcpy(&w0, p, 8);
  std::memcpy(&w1, p + 8, 8);
  if constexpr (std::endian::native == std::endian::little) {
    w0 = __builtin_bswap64(w0);
    w1 = __builtin_bswap64(w1);
  }
  // The bytes after the field's (and the last of the sixteen) cleared.
  static constexpr auto kKeep = [] {
    std::array<std::array<std::uint64_t, 2>, 16> keep{};
    for (unsigned m = 1; m < 16; ++m)
      keep[m] = {m >= 8 ? ~std::uint64_t(0) : ~std::uint64_t(0) << (64 - 8 * m),
                 m <= 8 ? 0 : ~std::uint64_t(0) << (64 - 8 * (m - 8))};
    return keep;
  }();
  w0 &= kKeep[n][0];
  w1 &= kKeep[n][1];
  DecimalKey k{(std::uint64_t(0x80u + f.head - sign) << 56) | (w0 >> 8), (w0 << 56) | (w1 >> 8)};
  if (sign != 0) k = {~k.hi, ~k.lo};
  return k;
}

// Lowest and highest of the values added.
struct Extent {
  float lo = std::numeric_limits<float>::max();
  float hi = std::numeric_limits<float>::lowest();
  void add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// The lowest and highest number of one column: of its plain fields with no
// leading zeros from their decimals, of the others (rare: a number with an
// exponent) from their floats. Odd when a number is a negative zero (where the lowest or highest
// is zero, which zero an extent keeps depends on the order it took them in)
// or, for a column taken inverted, not above zero: then the column's nodes
// are converted and taken one by one as the records hold them.
struct DecimalExtent {
  // No key is as low as the first loKey or as high as the first hiKey.
  DecimalKey loKey{~std::uint64_t(0), ~std::uint64_t(0)}, hiKey{0, 0};
  std::uint32_t loAt = 0, hiAt = 0; // where the lowest and highest fields are
  Extent others;
  bool odd = false;
  bool any() const { return hiKey.hi != 0; }
  [[gnu::always_inline]] void add(const char* text, std::size_t size, const Field& f,
                                  bool inverted) {
    if (!f.plain || !noLeadingZero(text, f)) [[unlikely]] {
      addOther(numberAt(text, size, f.at), inverted);
      return;
    }
    if (f.negative && (inverted || isZero(text, f))) {
      odd = true;
      return;
    }
    const DecimalKey key = decimalKey(text, f);
    if (key < loKey) {
      loKey = key;
      loAt = f.at;
    }
    if (hiKey < key) {
      hiKey = key;
      hiAt = f.at;
    }
  }
  [[gnu::noinline]] void addOther(float v, bool inverted) {
    odd = odd || (std::signbit(v) && (v == 0.0f || inverted));
    others.add(v);
  }
};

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

// Reads a fixed-point value field of 6 characters with implied decimals.
float fixedField(std::string_view line, std::size_t at, int implied) {
  if (at >= line.size()) return 0.0f;
  const std::string field = columns(line.substr(at), 6);
  if (field.find('.') != std::string::npos) {
    const float v = RFIELD(field);
    return v < -1.0E37f ? 0.0f : v;
  }
  const float v = RFIELD(field);
  if (v < -1.0E37f) return 0.0f;
  return v / std::pow(10.0f, float(implied));
}

// Collects the span of a blend's states from the node values while the files
// are read (TablesSpan).
class SpanBuilder {
public:
  // A member's extent (its index in TablesSpan) takes v.
  void add(std::size_t member, float v) { e_[member].add(v); }
  // The bubble line's liquid and incipient-vapour enthalpy at a saturation
  // temperature, and its vapour specific heat (.str).
  void bubble(float hl, float hv) {
    hl0_.push_back(hl);
    hv0_.push_back(hv);
  }
  void bubbleVapourCp(float cpv) { cpv0_.push_back(cpv); }
  TablesSpan span(const BlendTables& b) {
    // A liquid's extended quality and superheat are lowest for the coldest
    // liquid, at whatever saturation temperature.
    const float coldest = *std::min_element(hl0_.begin(), hl0_.end());
    for (std::size_t i = 0; i < hl0_.size(); ++i) {
      if (hv0_[i] > hl0_[i]) e_[5].add((coldest - hl0_[i]) / (hv0_[i] - hl0_[i]));
      if (i < cpv0_.size() && cpv0_[i] > 0.0f) e_[7].add((coldest - hv0_[i]) / cpv0_[i]);
    }
    e_[5].add(0.0f);
    e_[5].add(1.0f);
    e_[7].add(0.0f);
    e_[7].add(b.sht2 - b.shts1);
    e_[8].add(0.0f);
    e_[8].add(b.satt2 - b.satt1);
    TablesSpan s;
    s.lo[1] = b.satt1;
    s.hi[1] = std::max(b.satt2, b.sht2);
    s.lo[2] = b.satt1;
    s.hi[2] = b.satt2;
    for (std::size_t k = 3; k <= 9; ++k) {
      const float margin = (e_[k].hi - e_[k].lo) / 20.0f;
      s.lo[k] = e_[k].lo - margin;
      s.hi[k] = e_[k].hi + margin;
    }
    return s;
  }

private:
  std::array<Extent, 10> e_{};
  std::vector<float> hl0_, hv0_, cpv0_;
};

// What the span takes from a file's columns: the number's place in a
// record, the member it bounds (TablesSpan), and whether it is taken
// inverted (a density for a volume).
struct SpanColumn {
  std::size_t field, member;
  bool inverted;
};
// The .sth columns: pressures, the liquid's and the vapour's enthalpy,
// volume and entropy, the dome's subcooling and superheat.
constexpr SpanColumn kSthSpan[] = {{2, 3, false}, {5, 4, false}, {6, 4, false},
                                   {3, 6, true},  {4, 6, false}, {7, 9, false},
                                   {8, 9, false}, {9, 8, false}, {10, 7, false}};
// The .hth columns on and above the diagonal (the vapour's own nodes): X, V,
// H, S, SUB.
constexpr SpanColumn kHthSpan[] = {
    {3, 5, false}, {4, 6, false}, {5, 4, false}, {6, 9, false}, {7, 8, false}};

// The extents of a file's span columns, found from their fields' decimals as
// the records are read.
template <const auto& kColumns> class SpanColumns {
public:
  // The fields take reads (bit k for field k).
  static constexpr std::uint32_t fields() {
    std::uint32_t m = 0;
    for (const SpanColumn& c : kColumns)
      m |= std::uint32_t(1) << c.field;
    return m;
  }
  void take(const TextFile& f, const Field* r) {
    takeEach(f.bytes.data(), f.bytes.size(), r, std::make_index_sequence<std::size(kColumns)>());
  }
  // The extents added to span: the extreme fields' numbers where every
  // column's fields are plain decimals (the same lowest and highest the
  // nodes give), else the nodes one by one in the order of the records
  // (rows 1 to n1, columns from 1, or from the row on the superheat grid,
  // to n2): node(field, i, j).
  template <class Node>
  void addTo(SpanBuilder& span, const TextFile& f, int n1, int n2, bool upper, Node node) const {
    bool odd = false;
    for (std::size_t k = 0; k < columns_.size(); ++k)
      odd = odd || extent_[k].odd;
    if (odd) {
      for (int i = 1; i <= n1; ++i)
        for (int j = upper ? i : 1; j <= n2; ++j)
          for (const SpanColumn& c : columns_) {
            const float v = node(c.field, i, j);
            span.add(c.member, c.inverted ? 1.0f / v : v);
          }
      return;
    }
    // No zero of either sign in a column's extreme numbers' company: the
    // extents are those of the numbers in any order.
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const DecimalExtent& e = extent_[k];
      const std::size_t m = columns_[k].member;
      const auto add = [&](float v) { span.add(m, columns_[k].inverted ? 1.0f / v : v); };
      if (e.any()) {
        add(numberAt(f.bytes.data(), f.bytes.size(), e.loAt));
        add(numberAt(f.bytes.data(), f.bytes.size(), e.hiAt));
      }
      if (e.others.lo <= e.others.hi) {
        add(e.others.lo);
        add(e.others.hi);
      }
    }
  }

private:
  template <std::size_t... K>
  void takeEach(const char* text, std::size_t size, const Field* r, std::index_sequence<K...>) {
    (extent_[K].add(text, size, r[kColumns[K].field], kColumns[K].inverted), ...);
  }
  static constexpr std::span<const SpanColumn> columns_{kColumns};
  std::array<DecimalExtent, std::size(kColumns)> extent_{};
};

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

int IFIELD(std::string_view text) {
  int& last = ctx().ifieldLast;
  const std::string_view field = text.substr(0, std::min<std::size_t>(text.size(), 16));
  if (field.find_first_not_of(' ') == std::string_view::npos) return last;
  const float v = RFIELD(field);
  // -1.0E38 is RFIELD's unreadable value; a number beyond the integers has no
  // integer reading either.
  const bool readable = v != -1.0E38f && v > -2147483648.0f && v < 2147483648.0f;
  last = readable ? static_cast<int>(v) : std::numeric_limits<int>::min();
  return last;
}

bool LFIELD(std::string& text) {
  upper_case_n(text, static_cast<int>(text.size()));
  std::string_view t(text);
  const auto e = t.find_last_not_of(' ');
  t = e == std::string_view::npos ? std::string_view() : t.substr(0, e + 1);
  for (const char* yes : {".T", ".TRUE.", "TRUE", "T", "Y", "YES"})
    if (t == yes) return true;
  return false;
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

void useWideBlendScan(bool use) { wideScanAllowed = use; }

void clearBlendCache() { ctx().blendCache.clear(); }

} // namespace lnw::fluvap
