// The shared library as the property service sees it: loaded by path, with
// Rprop and Oils found by their plain names and nothing else exported.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fluvap/Rprop.h"

namespace {

class LoadedLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    handle_ = dlopen(FLUVAP_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void* handle_ = nullptr;
};

} // namespace

TEST_F(LoadedLibrary, ExportsRpropByItsPlainName) {
  auto rprop = reinterpret_cast<RpropFn>(dlsym(handle_, "Rprop"));
  ASSERT_NE(rprop, nullptr);
  std::string name = "r410a", g1 = "TS", g2 = "H", want = "P";
  float pval[3] = {32.0f, 1.0f, 0.0f};
  rprop(name.data(), g1.data(), g2.data(), want.data(), 5, 2, 1, 1, pval);
  EXPECT_NEAR(pval[2], 116.2588f, 0.00005f);
  EXPECT_EQ(name, "RAY20");
}

TEST_F(LoadedLibrary, ExportsOilsByItsPlainName) {
  auto oils = reinterpret_cast<OilsFn>(dlsym(handle_, "Oils"));
  ASSERT_NE(oils, nullptr);
  char which = 'p';
  double values[3] = {32.0, 0.2, 0.0};
  oils(1, 7, &which, values);
  EXPECT_NEAR(values[2], 72.28, 0.005);
  EXPECT_EQ(values[0], 32.0);
  EXPECT_EQ(values[1], 0.2);
}

// Internal routines and data of namespace lnw::fluvap, by their mangled
// names: each is in the library file (its full symbol table names it) but not
// among the names it exports.
TEST_F(LoadedLibrary, KeepsItsInternalsHidden) {
  std::ifstream in(FLUVAP_LIBRARY_PATH, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  const char* const internals[] = {"_ZN3lnw6fluvap5PSATXEf",         // lnw::fluvap::PSATX(float)
                                   "_ZN3lnw6fluvap12resetContextEv", // lnw::fluvap::resetContext()
                                   "_ZN3lnw6fluvap6detail7contextE", // lnw::fluvap::detail::context
                                   "_ZN3lnw6fluvap6OILMIXEiidRdS1_S1_S1_"}; // lnw::fluvap::OILMIX
  for (const char* name : internals) {
    SCOPED_TRACE(name);
    EXPECT_NE(file.find(std::string(name) + '\0'), std::string::npos);
    EXPECT_EQ(dlsym(handle_, name), nullptr);
  }
}
