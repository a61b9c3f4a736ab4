#include "BlendText.h"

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
#include <cmath>
#include <limits>
#include <utility>

#include "Catalogue.h"
#include "Context.h"

namespace lnw::fluvap {

namespace blendload {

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

namespace {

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

TableFiles::TableFiles(const std::array<std::string, 5>& paths,
                       const std::array<std::size_t, 5>& sizes)
    : paths_(paths) {
  std::size_t total = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    at_[k] = total;
    room_[k] = std::min(sizes[k], std::size_t(kMaxFileBytes)) + 1;
    total += room_[k] + kTextPad;
  }
  block_ = TextBlock::take(total);
}

TextFile* TableFiles::read(std::size_t k) {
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

std::string columns(std::string_view line, std::size_t n) {
  std::string s(line.substr(0, std::min(line.size(), n)));
  s.resize(n, ' ');
  return s;
}

namespace {

std::optional<float> parseNumber(std::string_view tok) {
  if (!tok.empty() && tok.front() == '+') tok.remove_prefix(1);
  if (tok.empty()) return std::nullopt;
  float v = 0.0f;
  const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

} // namespace

float RFIELD(std::string_view text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return 0.0f;
  const auto e = text.find_last_not_of(' ');
  const auto v = parseNumber(text.substr(b, e - b + 1));
  return v ? *v : -1.0E38f;
}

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

bool readRecord(TextFile& f, std::size_t n, std::vector<float>& out, std::size_t* firstLine) {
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

bool nextLine(TextFile& f, std::string_view& line) {
  if (f.atEnd()) return false;
  line = f.takeLine();
  return true;
}

namespace {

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

} // namespace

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

} // namespace blendload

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

int IFIELD(std::string_view text) {
  int& last = ctx().ifieldLast;
  const std::string_view field = text.substr(0, std::min<std::size_t>(text.size(), 16));
  if (field.find_first_not_of(' ') == std::string_view::npos) return last;
  const float v = blendload::RFIELD(field);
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

void useWideBlendScan(bool use) { blendload::wideScanAllowed = use; }

} // namespace lnw::fluvap
