// The text of a blend's table files: the five files read into memory and
// their records found field by field (64 bytes at a time where the fields
// are plain decimals), the header fields read by their columns.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BlendTables.h"

namespace lnw::fluvap {

namespace blendload {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Zero bytes after a table file's text (TableText).
constexpr std::size_t kTextPad = 64;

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

class TextBlock;

} // namespace blendload

// A table file's bytes (then kTextPad zero bytes, so that the 64 bytes at
// a field or a line can be looked at together), the count of numbers in each
// of its records, and where each row's first record begins (1-based).
struct TableText {
  std::shared_ptr<blendload::TextBlock> block; // where the bytes are, or
  std::unique_ptr<char[]> own;                 // a file that grew since its size was taken
  const char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t count = 0;
  std::vector<std::size_t> rowAt;
  // Where each number of a row's records starts, found when a column first
  // converts the row (and kept for the file's other columns).
  mutable std::vector<std::vector<std::uint32_t>> rowFields;
};

namespace blendload {

// The five files of a blend, each read when the parse reaches it (in their
// order) into its place in one block for the five (sized by the files' sizes
// as they were before the parse), which the columns read from them keep
// until their last row is converted.
class TableFiles {
public:
  TableFiles(const std::array<std::string, 5>& paths, const std::array<std::size_t, 5>& sizes);
  TableFiles(const TableFiles&) = delete;
  TableFiles& operator=(const TableFiles&) = delete;
  // File k read, or null (unreadable() then names it).
  TextFile* read(std::size_t k);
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
// Every field of a record, for wanted (bit k for field k).
constexpr std::uint32_t kAllFields = ~std::uint32_t(0);

inline bool separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The first n characters of a line, blank-filled.
std::string columns(std::string_view line, std::size_t n);

// A header field: blank 0.0, not a number -1.0E38.
float RFIELD(std::string_view text);

// Reads a fixed-point value field of 6 characters with implied decimals.
float fixedField(std::string_view line, std::size_t at, int implied);

// Reads a free-format record of n numbers from the read position on; a record
// may continue over several lines. false at the end of the file or on a field
// that is not a number.
bool readRecord(TextFile& f, std::size_t n, std::vector<float>& out,
                std::size_t* firstLine = nullptr);

// Skips records until one starts with the value target; that record is read
// next.
bool skipTo(TextFile& f, float target);

bool skipLines(TextFile& f, std::size_t n);

// The line at the read position, consumed.
bool nextLine(TextFile& f, std::string_view& line);

// Up to `records` records of n fields in a row (readRecord's records, each
// number checked to be finite and below 1e30 in magnitude, found 64 bytes at
// a time where they are plain), the fields of record k from out + k n, of
// which at least the wanted (bit k for field k): how many were read before
// one that could not be.
std::size_t readRecords(TextFile& f, std::size_t n, Field* out, std::uint32_t wanted,
                        std::size_t records);

// The number of a field from place at of a text of size n that readRecords
// accepted (from_chars stops where the field ends).
inline float numberAt(const char* text, std::size_t n, std::size_t at) {
  const char* b = text + at + (text[at] == '+' ? 1 : 0);
  float v = 0.0f;
  std::from_chars(b, text + n, v);
  return v;
}

// Whether the plain fields at a and b (16 bytes readable at each) have the
// same text.
inline bool sameText(const char* a, std::size_t na, const char* b, std::size_t nb) {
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

} // namespace blendload

} // namespace lnw::fluvap
