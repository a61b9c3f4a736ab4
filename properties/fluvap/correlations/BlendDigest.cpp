// The 64-bit digest of a blend's table files, by which a load tells the
// shipped files (and the library's built-in copy of them) from any other.
#include "BlendTables.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Context.h"

namespace lnw::fluvap {

namespace {

// The digest's steps (blendFileDigest).
constexpr std::uint64_t kD1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kD2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kD3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kD4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::size_t kStripe = 32;

constexpr std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

class Digest {
public:
  // Whole stripes of 32 bytes; the bytes after the last whole stripe go to
  // value().
  void stripes(const char* p, std::size_t n) {
    for (; n >= kStripe; p += kStripe, n -= kStripe) {
      for (std::size_t k = 0; k < 4; ++k) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + 8 * k, 8);
        lane_[k] = rotl(lane_[k] + w * kD2, 31) * kD1;
      }
      length_ += kStripe;
    }
  }
  std::uint64_t value(const char* tail, std::size_t n) const {
    std::uint64_t h = rotl(lane_[0], 1) + rotl(lane_[1], 7) + rotl(lane_[2], 12) +
                      rotl(lane_[3], 18) + length_ + n;
    for (std::size_t k = 0; k < n; ++k)
      h = rotl(h ^ (static_cast<unsigned char>(tail[k]) * kD3), 11) * kD1;
    h ^= h >> 33;
    h *= kD2;
    h ^= h >> 29;
    h *= kD4;
    return h ^ (h >> 32);
  }

private:
  std::array<std::uint64_t, 4> lane_{kD1 + kD2, kD2, 0, 0 - kD1};
  std::uint64_t length_ = 0;
};

} // namespace

std::uint64_t blendBytesDigest(std::string_view bytes) {
  Digest d;
  const std::size_t whole = bytes.size() - bytes.size() % kStripe;
  d.stripes(bytes.data(), whole);
  return d.value(bytes.data() + whole, bytes.size() - whole);
}

bool blendFileDigest(const std::string& path, std::uint64_t& digest) {
  // Read in chunks of whole stripes, each chunk full but the last, into one
  // buffer for the run (the library is single-threaded), whose pages are
  // made present at once (takeZeroedBlock) and touched once.
  constexpr std::size_t kChunk = std::size_t(1) << 16;
  static char fallback[kChunk];
  static char* const buffer = [] {
    void* p = takeZeroedBlock(kChunk);
    return p != nullptr ? static_cast<char*>(p) : fallback;
  }();
  const int fd = openTableFile(path);
  if (fd < 0) return false;
  Digest d;
  bool ok = true;
  for (bool end = false; !end;) {
    std::size_t used = 0;
    while (used < kChunk) {
      const ssize_t n = ::read(fd, buffer + used, kChunk - used);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        end = true;
        break;
      }
      used += std::size_t(n);
    }
    if (!ok) break;
    if (end) {
      const std::size_t whole = used - used % kStripe;
      d.stripes(buffer, whole);
      digest = d.value(buffer + whole, used - whole);
    } else {
      d.stripes(buffer, used);
    }
  }
  ::close(fd);
  return ok;
}

} // namespace lnw::fluvap
