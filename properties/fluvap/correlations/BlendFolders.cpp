// Where a blend's table files are read from: the folder named by the
// environment, else the data folder reached from this library's own folder;
// and the stems of the files a blend's name may name.
#include "BlendTables.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lnw::fluvap {

namespace {

// The folder of this library, absolute ("" where it cannot be told), worked
// out with string operations alone (the first blend request of a process
// would otherwise run the path library's code for the first time).
const std::string& libraryFolder() {
  static const std::string folder = []() -> std::string {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || info.dli_fname == nullptr)
      return {};
    std::string file = info.dli_fname;
    if (file.empty()) return {};
    if (file.front() != '/') {
      char cwd[4096];
      if (::getcwd(cwd, sizeof cwd) == nullptr) return {};
      file = std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/") + file;
    }
    const std::size_t slash = file.rfind('/');
    return slash == 0 ? std::string("/") : file.substr(0, slash);
  }();
  return folder;
}

// folder (absolute) and then relative, with "." and ".." taken away
// lexically, as std::filesystem's lexically_normal gives it.
std::string normalJoin(const std::string& folder, std::string_view relative) {
  std::vector<std::string_view> parts;
  const auto take = [&parts](std::string_view path) {
    while (!path.empty()) {
      const std::size_t end = std::min(path.find('/'), path.size());
      const std::string_view part = path.substr(0, end);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      path.remove_prefix(std::min(end + 1, path.size()));
    }
  };
  take(folder);
  take(relative);
  std::string joined;
  for (std::string_view part : parts)
    joined.append("/").append(part);
  return joined.empty() ? std::string("/") : joined;
}

// The data folder's tables (installed) or the ones beside the library.
const std::string& defaultTablesFolder() {
  static const std::string folder = [] {
    const std::string& lib = libraryFolder();
    if (lib.empty()) return std::string{};
    const std::string installed = normalJoin(lib, LNW_LIB_TO_DATA "/refrigdm");
    struct stat st {};
    if (::stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    return lib + (lib.back() == '/' ? "" : "/") + "refrigdm";
  }();
  return folder;
}

} // namespace

bool validBlendStem(const std::string& stem) {
  if (stem.empty() || stem.size() > 80) return false;
  for (char ch : stem) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                    (ch >= '0' && ch <= '9') || ch == '-';
    if (!ok) return false;
  }
  return true;
}

std::string blendTablesFolder() {
  const char* env = std::getenv(kTablesVariable);
  if (env != nullptr && *env != '\0') return env;
  return defaultTablesFolder();
}

} // namespace lnw::fluvap
