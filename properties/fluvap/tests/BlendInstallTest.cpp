// The library as installed: lib/libFluvap.so with the blend tables in the
// data folder (share/lnw50/refrigdm), nothing of the build tree around it and
// no FLUVAP_TABLES: the shipped R-407C answers.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fluvap/Rprop.h"

namespace {

namespace fs = std::filesystem;

// The node value of the .sth record (t, x), column c.
float sthValue(const fs::path& file, float t, float x, int c) {
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n < 36) continue;
    std::istringstream r(line);
    float v[11];
    for (float& f : v)
      r >> f;
    if (v[0] == t && v[1] == x) return v[c - 1];
  }
  return NAN;
}

TEST(InstalledLibrary, FindsTheShippedBlendInTheDataFolder) {
  const fs::path prefix =
      fs::temp_directory_path() / ("fluvap-install-" + std::to_string(::getpid()));
  fs::remove_all(prefix);
  const fs::path lib = prefix / "lib";
  const fs::path data = (lib / LNW_LIB_TO_DATA / "refrigdm").lexically_normal();
  fs::create_directories(lib);
  fs::create_directories(data);
  fs::copy_file(FLUVAP_LIBRARY_PATH, lib / "libFluvap.so");
  for (const char* ext : {".sth", ".str", ".con", ".hth", ".htr"})
    fs::copy_file(fs::path(FLUVAP_SOURCE_TABLES) / (std::string("R407C") + ext),
                  data / (std::string("R407C") + ext));
  ::unsetenv("FLUVAP_TABLES");
  void* handle = dlopen((lib / "libFluvap.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto rprop = reinterpret_cast<RpropFn>(dlsym(handle, "Rprop"));
  ASSERT_NE(rprop, nullptr);
  std::string name = "r407c", g1 = "TS", g2 = "X", want = "P";
  float pval[3] = {40.0f, 1.0f, 0.0f};
  rprop(name.data(), g1.data(), g2.data(), want.data(), 5, 2, 1, 1, pval);
  EXPECT_EQ(pval[2], sthValue(data / "R407C.sth", 40.0f, 1.0f, 3));
  // Without the tables the blend is refused.
  fs::remove(data / "R407C.con");
  pval[2] = 0.0f;
  rprop(name.data(), g1.data(), g2.data(), want.data(), 5, 2, 1, 1, pval);
  EXPECT_EQ(pval[2], lnw::fluvap::kRpropErrorValue);
  dlclose(handle);
  fs::remove_all(prefix);
}

} // namespace
