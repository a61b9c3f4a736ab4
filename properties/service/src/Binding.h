// Binding of the property routines by name: a library is opened at the first
// call of one of its routines, each routine is looked up at its own first
// call, and both stay bound for the rest of the process. A library is looked
// for first in the folder of the service's own library file, then on the
// library search path.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace lnw::propservice {

// Run-time error numbers of a failed binding.
inline constexpr std::int32_t kErrFileNotFound = 53;
inline constexpr std::int32_t kErrEntryPointNotFound = 453;

class DynamicLibrary {
public:
  static constexpr std::size_t kMaxRoutines = 24;

  explicit DynamicLibrary(std::string file) : file_(std::move(file)) {}
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The routine `name`, cached in slot `index`. Raises kErrFileNotFound when
  // the library cannot be opened and kErrEntryPointNotFound when it lacks the
  // routine; a failed binding is tried again at the next call.
  template <class Fn> Fn routine(std::size_t index, const char* name) {
    void* p = slots_[index].load(std::memory_order_acquire);
    if (!p) p = bind(index, name);
    return reinterpret_cast<Fn>(p);
  }

  // Closes the library and forgets every routine; the next call binds anew,
  // from `file` when it is not empty.
  void rebind(const std::string& file);

private:
  void* bind(std::size_t index, const char* name);

  std::mutex mutex_;
  std::string file_;
  void* handle_ = nullptr;
  std::array<std::atomic<void*>, kMaxRoutines> slots_{};
};

DynamicLibrary& refpropLibrary();
DynamicLibrary& fluvapLibrary();

// The folder of the service's own library file, with a trailing "/".
const std::string& ownFolder();
// The folder the fluid, mixture and mixing-parameter files are looked for in,
// with a trailing "/": the fluid folder (the installed data folder's fluids/,
// else the service's own folder) unless a test set another
// (testing::useDataFolder, process-wide).
std::string dataFolder();

} // namespace lnw::propservice
