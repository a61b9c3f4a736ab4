#include "Binding.h"

#include "RefpropSession.h"
#include "TestHooks.h"
#include "common/Error.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace lnw::propservice {

namespace {

const char* const kRefpropFile = "librefprop.so";
const char* const kFluvapFile = "libFluvap.so";
const char* const kSource = "VYMRefr31-LNW";

// The data folder set by the tests (testing::useDataFolder, TestHooks.h),
// with a trailing "/"; empty: the fluid folder. One for the whole process,
// guarded by dataFolderMutex. Only the tests set it: the shared library does
// not export the hook, so in the program the data folder is always the fluid
// folder. A change reaches a thread's next set-up of a new name; the fluid a
// thread set up last stays set up (RefpropSession::LastFluid) until
// testing::resetSession() on that thread.
std::mutex dataFolderMutex;
std::string dataFolderOverride;

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

void* DynamicLibrary::bind(std::size_t index, const char* name) {
  std::lock_guard lock(mutex_);
  if (void* p = slots_[index].load(std::memory_order_acquire)) return p;
  if (!handle_) {
    // Beside the service first, then wherever the dynamic loader finds it.
    if (file_.find('/') == std::string::npos)
      handle_ = dlopen((ownFolder() + file_).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) raise(kErrFileNotFound, kSource, "File not found: " + file_);
  }
  dlerror();
  void* p = dlsym(handle_, name);
  if (!p)
    raise(kErrEntryPointNotFound, kSource,
          std::string("Can't find DLL entry point ") + name + " in " + file_);
  slots_[index].store(p, std::memory_order_release);
  return p;
}

void DynamicLibrary::rebind(const std::string& file) {
  std::lock_guard lock(mutex_);
  for (auto& slot : slots_)
    slot.store(nullptr, std::memory_order_release);
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  file_ = file;
}

DynamicLibrary& refpropLibrary() {
  static DynamicLibrary library(kRefpropFile);
  return library;
}

DynamicLibrary& fluvapLibrary() {
  static DynamicLibrary library(kFluvapFile);
  return library;
}

const std::string& ownFolder() {
  static const std::string folder = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOf), &info) && info.dli_fname)
      return folderOf(info.dli_fname);
    return std::string("./");
  }();
  return folder;
}

// The fluid files: in the installed data folder when the service is installed
// (LNW_LIB_TO_DATA leads there from the library folder), else beside the
// service, as in the build tree.
const std::string& fluidFolder() {
  static const std::string folder = [] {
    const std::string installed = ownFolder() + LNW_LIB_TO_DATA "/fluids/";
    struct stat info {};
    return stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? installed : ownFolder();
  }();
  return folder;
}

std::string dataFolder() {
  std::lock_guard lock(dataFolderMutex);
  return dataFolderOverride.empty() ? fluidFolder() : dataFolderOverride;
}

RefpropSession& session() {
  thread_local RefpropSession record;
  return record;
}

namespace testing {

void useLibraries(const std::string& refpropFile, const std::string& fluvapFile) {
  refpropLibrary().rebind(refpropFile.empty() ? kRefpropFile : refpropFile);
  fluvapLibrary().rebind(fluvapFile.empty() ? kFluvapFile : fluvapFile);
}

void useDataFolder(const std::string& folder) {
  std::lock_guard lock(dataFolderMutex);
  dataFolderOverride = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

void resetSession() { session() = RefpropSession{}; }

std::string lastMessage() { return session().herr.trimmed(); }

} // namespace testing
} // namespace lnw::propservice
