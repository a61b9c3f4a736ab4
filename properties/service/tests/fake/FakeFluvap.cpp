// A stand-in of the property library's Rprop for the service's tests: records
// its arguments and answers with the bit pattern the test sets.
#include "fluvap/Rprop.h"

#include <cstdint>
#include <cstring>
#include <string>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {
std::uint32_t answer = 0;
std::string seen;
float given[2] = {0, 0};
} // namespace

// Sets the answer of the next calls and forgets the last call.
FAKE_API void fake_rprop_answer(std::uint32_t bits) {
  answer = bits;
  seen.clear();
}
// "name|giv1|giv2|want|l1,l2,l3,l4" of the last call, texts as passed.
FAKE_API const char* fake_rprop_seen() { return seen.c_str(); }
FAKE_API float fake_rprop_given(int i) { return given[i]; }

FAKE_API void Rprop(char* rname, char* giv1, char* giv2, char* want, std::int32_t l1,
                    std::int32_t l2, std::int32_t l3, std::int32_t l4, float* pval) {
  auto text = [](const char* s, std::int32_t l) {
    return std::string(s, static_cast<std::size_t>(l));
  };
  seen = text(rname, l1) + "|" + text(giv1, l2) + "|" + text(giv2, l3) + "|" + text(want, l4) +
         "|" + std::to_string(l1) + "," + std::to_string(l2) + "," + std::to_string(l3) + "," +
         std::to_string(l4);
  given[0] = pval[0];
  given[1] = pval[1];
  // Rewrites its texts in place over 12 and 8 characters, as the library does.
  std::memset(rname, 'N', 12);
  std::memset(giv1, 'G', 8);
  std::memset(giv2, 'G', 8);
  std::memset(want, 'W', 8);
  std::memcpy(&pval[2], &answer, sizeof answer);
}
