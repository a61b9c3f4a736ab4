#include "Context.h"

#include <sys/mman.h>

#include <cstring>
#include <utility>

namespace lnw::fluvap {

namespace detail {
Context context;
} // namespace detail

namespace {

// A block given back, kept for the next of its size.
void* spareBlock = nullptr;
std::size_t spareBytes = 0;

} // namespace

void* takeZeroedBlock(std::size_t bytes) {
  if (spareBlock != nullptr && spareBytes == bytes) {
    void* p = std::exchange(spareBlock, nullptr);
    std::memset(p, 0, bytes);
    return p;
  }
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_POPULATE_WRITE
  // A system without the call leaves the pages to be taken on first touch.
  (void)::madvise(p, bytes, MADV_POPULATE_WRITE);
#endif
  return p;
}

void giveBackZeroedBlock(void* block, std::size_t bytes) {
  if (spareBlock == nullptr) {
    spareBlock = block;
    spareBytes = bytes;
  } else {
    ::munmap(block, bytes);
  }
}

void Context::Memo::Slots::clear() {
  if (Entry* p = get()) std::memset(static_cast<void*>(p), 0, kBytes);
}

void resetContext() { detail::context = Context{}; }

} // namespace lnw::fluvap
