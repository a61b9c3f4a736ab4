// The property service against stand-in libraries: the set-up, the input and
// output stages, the R-410a adapter and the failures real libraries cannot
// produce.
#include "TestHooks.h"
#include "common/Error.h"
#include "propservice/clsRefr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
// Functions exported by the test REFPROP library, as these tests use them.
// fake_set("Routine.field", v) sets what a routine answers, and fake_calls lists the routines
// called since fake_reset. fake_input and fake_text read the numbers and texts a routine received.
// The fake_rprop functions set the bit pattern Rprop returns and report the names, codes and float
// values it was given.
void fake_reset();
void fake_set(const char* key, double v);
double fake_input(const char* key);
const char* fake_text(const char* key);
const char* fake_calls();
void fake_rprop_answer(std::uint32_t bits);
const char* fake_rprop_seen();
float fake_rprop_given(int i);
}

namespace fs = std::filesystem;
namespace hooks = lnw::propservice::testing;

namespace {

const char* const kFakeRefprop = "libpropservice_fakerefprop.so";
const char* const kFakeFluvap = "libpropservice_fakefluvap.so";
// The value Calc leaves in its output on every failure these tests check, whether it returns false
// or raises.
constexpr double kFailed = -9999;

// ok is Calc's return value. code starts at -1 so that a test can tell whether Calc wrote it.
struct Result {
  bool ok;
  double value;
  std::int32_t code;
};

class FakeService : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process id in the folder name keeps concurrent test runs from sharing or deleting each
    // other's files.
    folder_ = fs::temp_directory_path() / ("propservice-fake-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // These names differ only in letter case, or by a trailing blank, so the case-matching and
    // exact-name tests have several candidate files for one name.
    for (const char* name : {"fk", "Fk", "other", "both", "r410a", "R410a", "R410A ", "r407c"})
      std::ofstream(folder_ / (std::string(name) + ".fld")) << "fake\n";
    // both has a fluid file and a mixture file; FluidFileWinsOverMixtureFile checks that the fluid
    // file is the one taken.
    writeMix("both", "x\ny\n1\nfk\n1\n");
    // Fractions 0.7 and 0.5 add up to 1.2; ComponentListAndMixtureFile expects them to reach
    // WMOLdll unchanged.
    writeMix("mixok", "Mixture\ncomment\n2\nR32.fld\nR125.fld\n0.7\n0.5\n");
    // A component count of zero is expected to fail with "Setup failed".
    writeMix("mixzero", "Mixture\ncomment\n0\n");
    // It declares three components but lists two names and no fractions, so the file ends early.
    writeMix("mixshort", "Mixture\ncomment\n3\nR32\nR125\n");
    writeMix("mixfew", "Mixture\n");
    // abc cannot be read as a fraction, so the expected message is "Invalid mixture fraction".
    writeMix("mixnan", "Mixture\ncomment\n2\nR32\nR125\n0.5\nabc\n");
    // Twenty-one components are one more than TwentyComponentsPass shows is accepted, so the
    // expected message is "Too many components".
    std::string many = "Mixture\ncomment\n21\n";
    for (int i = 0; i < 21; ++i)
      many.append(1, 'R').append(std::to_string(i)).append(1, '\n');
    for (int i = 0; i < 21; ++i)
      many += "0.1\n";
    writeMix("mixmany", many);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  static void writeMix(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / (name + ".mix")) << text;
  }

  void SetUp() override {
    // Each test starts with the test libraries, the suite's folder, an empty fluid memory on this
    // thread, an empty call record and zero bits as the Rprop answer. No test inherits what an
    // earlier one set.
    hooks::useLibraries(kFakeRefprop, kFakeFluvap);
    hooks::useDataFolder(folder_.string());
    hooks::resetSession();
    fake_reset();
    fake_rprop_answer(0);
  }
  void TearDown() override {
    // The session is reset again so that no fluid set up in this test stays remembered on this
    // thread for tests that follow.
    hooks::useLibraries("", "");
    hooks::useDataFolder("");
    hooks::resetSession();
  }

  Result calc(const std::string& name, const std::string& in1, double v1, const std::string& in2,
              double v2, const std::string& out) {
    Result r{false, 0, -1};
    r.ok = refr_.Calc(name, in1, v1, in2, v2, out, r.value, r.code);
    return r;
  }
  // Sets the fluid up, then clears the stand-in's record so that only the
  // calls of the next calculation are seen.
  void setUp(const std::string& name) {
    // Any valid request will do here; its only purpose is to make the service set the fluid up.
    calc(name, "T", 40, "P", 100, "P");
    fake_reset();
  }
  static std::string path(const std::string& file) { return (folder_ / file).string(); }

  // Tests call through this one object and through new threads. EachThreadHasItsOwnSession shows
  // that the remembered fluid belongs to the calling thread.
  clsRefr refr_;
  static fs::path folder_;
};

fs::path FakeService::folder_;

// ---- Fluid set-up ----

TEST_F(FakeService, FluidFileSetsUpOneComponentOnceByExactName) {
  calc("fk", "T", 40, "P", 100, "V");
  // The first request for a name sets it up (SETUPdll with one component, then WMOLdll) before the
  // flash for the T and P inputs.
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll TPFLSHdll");
  EXPECT_EQ(fake_input("SETUPdll.nc"), 1);
  EXPECT_EQ(fake_text("hfld"), path("fk.fld"));
  EXPECT_EQ(fake_text("hfmix"), path("hmx.bnc"));
  EXPECT_STREQ(fake_text("hrf"), "ASH");
  EXPECT_STREQ(fake_text("lengths"), "10000,255,3,255");
  fake_reset();
  calc("fk", "T", 40, "P", 100, "V");
  EXPECT_STREQ(fake_calls(), "TPFLSHdll"); // no set-up for the same name
  calc("Fk", "T", 40, "P", 100, "V");
  // Fk differs from fk only in case, but it is a different name, so it is set up again and takes
  // Fk.fld, the file spelt exactly like it.
  EXPECT_STREQ(fake_calls(), "TPFLSHdll SETUPdll WMOLdll TPFLSHdll");
}

// Fluid and mixture files are found whatever the letter case of the name;
// the set-up gets the file's own spelling. A name spelt exactly as a file
// takes that file.
TEST_F(FakeService, FileNamesMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    std::string hfld;
  } cases[] = {
      {"OTHER", path("other.fld")},
      {"r410A", path("r410a.fld")}, // r410a.fld, R410a.fld and R410A .fld: the first found
      {"R407C", path("r407c.fld")},
      {"fk", path("fk.fld")},
      {"Fk", path("Fk.fld")},
      {"MIXOK", path("R32.fld|") + path("R125.fld|")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks::resetSession();
    fake_reset();
    const Result r = calc(c.name, "T", 40, "P", 100, "V");
    EXPECT_EQ(r.code, 0);
    // Two files match r410A without regard to case, and which one is found first is not fixed, so
    // either is accepted.
    if (std::string(c.name) == "r410A") {
      const std::string got = fake_text("hfld");
      EXPECT_TRUE(got == path("r410a.fld") || got == path("R410a.fld")) << got;
    } else {
      EXPECT_EQ(fake_text("hfld"), c.hfld);
    }
  }
  // Names that could reach outside the folder stay refused.
  for (const char* name : {"../FK", "FK*", "F?"}) {
    SCOPED_TRACE(name);
    hooks::resetSession();
    // fk.fld would match these names without regard to case, but a path part or a wildcard is
    // refused with 2051 before any matching.
    EXPECT_EQ(calc(name, "T", 40, "P", 100, "V").code, 2051);
  }
}

TEST_F(FakeService, FluidFileWinsOverMixtureFile) {
  calc("both", "T", 40, "P", 100, "V");
  EXPECT_EQ(fake_input("SETUPdll.nc"), 1);
  EXPECT_EQ(fake_text("hfld"), path("both.fld"));
}

TEST_F(FakeService, ComponentListAndMixtureFile) {
  struct Case {
    const char* name;
    double nc;
    std::string hfld;
    double x1, x2;
  } cases[] = {
      {"R32,1,R125,3", 2, path("R32.fld|") + path("R125.fld|"), 0.25, 0.75},
      {"R32,1,R125", 2, path("R32.fld|") + path("R125.fld|"), 1, 0},
      {"R32, 0 . 5,R125,1.5e0", 2, path("R32.fld|") + path("R125.fld|"), 0.25, 0.75},
      {"mixok", 2, path("R32.fld|") + path("R125.fld|"), 0.7, 0.5}, // not normalised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks::resetSession();
    fake_reset();
    const Result r = calc(c.name, "T", 40, "P", 100, "V");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(fake_input("SETUPdll.nc"), c.nc);
    EXPECT_EQ(fake_text("hfld"), c.hfld);
    EXPECT_EQ(fake_input("WMOLdll.x1"), c.x1);
    EXPECT_EQ(fake_input("WMOLdll.x2"), c.x2);
  }
}

TEST_F(FakeService, TwentyComponentsPass) {
  std::string list;
  // Twenty components of weight 1 each give 1/20 = 0.05 for every component, including the last
  // one, x20.
  for (int i = 0; i < 20; ++i)
    list += (i ? ",C" : "C") + std::to_string(i) + ",1";
  const Result r = calc(list, "T", 40, "P", 100, "V");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(fake_input("SETUPdll.nc"), 20);
  EXPECT_EQ(fake_input("WMOLdll.x20"), 0.05);
}

TEST_F(FakeService, SetupFailuresCallNoRefprop) {
  std::string many;
  for (int i = 0; i < 21; ++i)
    many += (i ? ",C" : "C") + std::to_string(i) + ",1";
  struct Case {
    std::string name;
    std::int32_t code;
    const char* message;
  } cases[] = {
      {"nosuch", 2051, "Unable to locate refrigerant file"},
      {"", 2051, "Unable to locate refrigerant file"},
      {"fk*", 2051, "Unable to locate refrigerant file"},
      {"fk?", 2051, "Unable to locate refrigerant file"},
      {"../fk", 2051, "Unable to locate refrigerant file"},
      {many, 1, "Too many components"},
      {"R32,0,R125,0", 1, "Composition not set"},
      {"R32,", 1, "Composition not set"},
      {"mixzero", 1, "Setup failed"},
      {"mixshort", 1, "Mixture file incomplete"},
      {"mixfew", 1, "Mixture file incomplete"},
      {"mixmany", 1, "Too many components"},
      {"mixnan", 1, "Invalid mixture fraction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks::resetSession();
    fake_reset();
    const Result r = calc(c.name, "T", 40, "P", 100, "V");
    EXPECT_EQ(r.ok, false);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.value, kFailed);
    EXPECT_EQ(hooks::lastMessage(), c.message);
    EXPECT_STREQ(fake_calls(), "");
  }
}

TEST_F(FakeService, MalformedMixtureFileIsClosed) {
  // Counts the entries of /proc/self/fd, the open descriptors of this Linux process; a mixture
  // file left open after a parse failure would raise the count.
  auto openFiles = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = openFiles();
  for (const char* name : {"mixshort", "mixmany", "mixnan", "mixok"})
    calc(name, "T", 40, "P", 100, "V");
  EXPECT_EQ(openFiles(), before);
}

// A name that cannot be set up leaves the service as it was: the mixture set
// up before it is asked again with no set-up and with its own composition.
TEST_F(FakeService, FailedSetupKeepsTheRememberedFluid) {
  const char* const failing[] = {"nosuch",   "R32,0,R125,0", "R32,",  "mixzero",
                                 "mixshort", "mixmany",      "mixnan"};
  for (const char* name : failing) {
    SCOPED_TRACE(name);
    hooks::resetSession();
    // The mixture is set up again for each failing name, so every case starts from the same
    // remembered fluid.
    setUp("R32,1,R125,3");
    EXPECT_FALSE(calc(name, "T", 40, "P", 100, "V").ok);
    fake_reset();
    EXPECT_TRUE(calc("R32,1,R125,3", "T", 40, "P", 100, "V").ok);
    // Only the flash is called, and it receives the remembered composition 0.25 and 0.75, so the
    // failed name changed neither the fluid nor its fractions.
    EXPECT_STREQ(fake_calls(), "TPFLSHdll");
    EXPECT_EQ(fake_input("TPFLSHdll.x1"), 0.25);
    EXPECT_EQ(fake_input("TPFLSHdll.x2"), 0.75);
  }
}

// A set-up that REFPROP refuses leaves no fluid set up there: the fluid
// remembered before it is set up again at its next request.
TEST_F(FakeService, RefusedSetupForgetsTheRememberedFluid) {
  setUp("fk");
  // A positive error number from SETUPdll counts as a refusal and is returned as the code.
  fake_set("SETUPdll.ierr", 104);
  EXPECT_EQ(calc("other", "T", 40, "P", 100, "V").code, 104);
  fake_reset();
  EXPECT_TRUE(calc("fk", "T", 40, "P", 100, "V").ok);
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll TPFLSHdll");
}

TEST_F(FakeService, SetupNumbersFromRefprop) {
  fake_set("SETUPdll.ierr", 101);
  Result r = calc("fk", "T", 40, "P", 100, "V");
  EXPECT_EQ(r.code, 101);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.value, kFailed);
  // WMOLdll still runs after SETUPdll reports 101; the code returned is still 101.
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll");

  // A failed set-up is tried again; molar mass 0 fails with 2050.
  fake_reset();
  fake_set("WMOLdll.wm", 0);
  r = calc("fk", "T", 40, "P", 100, "V");
  EXPECT_EQ(r.code, 2050);
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll");

  // A warning is no failure: the name is remembered, and the error number
  // of the output's own call replaces it.
  fake_reset();
  // A negative number from SETUPdll is a warning: set-up counts as done, and TDFLSHdll's own
  // number, 0 here, becomes the code.
  fake_set("SETUPdll.ierr", -5);
  r = calc("fk", "T", 40, "V", 0.5, "P");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.code, 0);
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll TDFLSHdll");
  fake_reset();
  r = calc("fk", "T", 40, "V", 0.5, "P");
  EXPECT_TRUE(r.ok);
  // The name was remembered despite the warning, so no set-up is repeated.
  EXPECT_STREQ(fake_calls(), "TDFLSHdll");
}

TEST_F(FakeService, EachThreadHasItsOwnSession) {
  setUp("fk");
  // The new thread has no session of its own, so it sets fk up again even though the main thread
  // already did.
  std::thread([this] { calc("fk", "T", 40, "P", 100, "V"); }).join();
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll TPFLSHdll");
  hooks::resetSession();
}

// The data folder is one for the process: set on one thread, it serves the
// next set-up of a new name on every thread, while the fluid a thread set up
// last stays set up until its session is reset.
TEST_F(FakeService, DataFolderServesEveryThreadsNextSetUp) {
  setUp("fk");
  const fs::path moved = folder_ / "moved";
  fs::create_directories(moved);
  std::ofstream(moved / "fresh.fld") << "fake\n";
  hooks::useDataFolder(moved.string());
  EXPECT_TRUE(calc("fk", "T", 40, "P", 100, "V").ok);
  // The folder change does not disturb this thread's remembered fk.
  EXPECT_STREQ(fake_calls(), "TPFLSHdll");
  Result other{};
  std::thread([&] { other = calc("fresh", "T", 40, "P", 100, "V"); }).join();
  EXPECT_TRUE(other.ok) << other.code;
  EXPECT_EQ(fake_text("hfld"), (moved / "fresh.fld").string());
  hooks::resetSession();
  // After the reset, fk has to be found again, and the new folder holds only fresh.fld, so the
  // request fails with 2051.
  EXPECT_EQ(calc("fk", "T", 40, "P", 100, "V").code, 2051);
}

// ---- Input stage ----

TEST_F(FakeService, InputCodesAndChecks) {
  struct Case {
    const char* in1;
    double v1;
    const char* in2;
    double v2;
    const char* out;
    std::int32_t code;
  } cases[] = {
      {"t", 40, "p", 100, "v", 0},      {"Ts", 40, "h", 1, "P", 0},
      {" T", 40, "P", 100, "V", 2002},  {"T", 40, "P ", 100, "V", 2003},
      {"SPH", 5, "P", 100, "V", 2002},  {"T", 40, "SPH", 5, "V", 2003},
      {"T", 40, "P", 100, "SUB", 2039}, {"T", 40, "P", 100, "CPCV", 2039},
      {"T", 40, "P", 100, "KS", 2039},  {"T", 40, "X", 0, "H", 0},
      {"T", 40, "X", 1, "H", 0},        {"T", 40, "X", -0.01, "H", 2011},
      {"T", 40, "X", 1.01, "H", 2012},  {"X", std::nan(""), "T", 40, "H", 2011},
      {"X", 2, "Q", 40, "H", 2012}, // the first input stops the second
  };
  setUp("fk");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in1) + "," + c.in2 + "->" + c.out);
    const Result r = calc("fk", c.in1, c.v1, c.in2, c.v2, c.out);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.ok, c.code == 0);
    if (c.code != 0) {
      EXPECT_EQ(r.value, kFailed);
    }
  }
}

TEST_F(FakeService, InputsReachRefpropInItsUnits) {
  setUp("fk");
  fake_set("SATPdll.t", 300);
  calc("fk", "P", 100, "SUB", 9, "H");
  EXPECT_STREQ(fake_calls(), "SATPdll/1 TPRHOdll/1 ENTHALdll");
  // 100 psia reaches REFPROP as 689.4757293168364 kPa.
  EXPECT_EQ(fake_input("SATPdll.p"), 689.4757293168364);
  // A subcooling of 9 deg F is 5 K, taken from the 300 K saturation temperature that SATPdll
  // returned.
  EXPECT_EQ(fake_input("TPRHOdll.t"), 300 - 5.0);
  EXPECT_EQ(fake_input("TPRHOdll.kguess"), 0);
  calc("fk", "T", 32, "P", 14.7, "V");
  // 32 deg F reaches TPFLSHdll as 273.15 K.
  EXPECT_NEAR(fake_input("TPFLSHdll.t"), 273.15, 1e-12);
}

TEST_F(FakeService, OverflowInAnInputReachesTheCaller) {
  setUp("fk");
  double value = 0;
  std::int32_t code = -1;
  try {
    // 1e308 psia overflows a double when it is converted to kPa, so Calc raises instead of
    // returning a code.
    refr_.Calc("fk", "P", 1e308, "T", 40, "V", value, code);
    ADD_FAILURE() << "no error";
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), lnw::kErrOverflow);
  }
  EXPECT_EQ(value, kFailed);
  EXPECT_EQ(code, 0);
}

// ---- Output stage: the calls of each output and pair ----

struct CallCase {
  const char* name;
  const char* out;
  const char* in1;
  double v1;
  const char* in2;
  double v2;
  std::vector<std::pair<const char*, double>> set;
  const char* calls;
  std::int32_t code;
};

TEST_F(FakeService, OutputCalls) {
  const CallCase cases[] = {
      {"fk", "T", "P", 100, "H", 50, {}, "PHFLSHdll", 0},
      {"fk", "T", "S", 0.2, "P", 100, {}, "PSFLSHdll", 0},
      {"fk", "T", "P", 100, "V", 0.5, {}, "PDFLSHdll", 0},
      {"fk", "T", "TS", 40, "S", 0.2, {}, "SATTdll/1 PSFLSHdll", 0},
      {"fk", "T", "H", 50, "V", 0.5, {}, "DHFLSHdll", 0},
      {"fk", "T", "S", 0.2, "V", 0.5, {}, "DSFLSHdll", 0},
      {"fk", "T", "T", 40, "P", 100, {}, "", 2044},
      {"fk", "TS", "P", 100, "X", 1, {}, "SATPdll/2", 0},
      {"fk", "TS", "P", 100, "X", 0.99, {}, "SATPdll/1", 0},
      {"fk", "TS", "T", 40, "P", 100, {}, "SATPdll/1", 0},
      {"fk", "TS", "P", 100, "P", 100, {}, "SATPdll/1", 0},
      {"fk",
       "TS",
       "P",
       100,
       "H",
       50,
       {{"PHFLSHdll.t", 250}, {"SATPdll/2.t", 260}},
       "PHFLSHdll SATPdll/2 SATPdll/1",
       0},
      {"fk",
       "TS",
       "P",
       100,
       "H",
       50,
       {{"PHFLSHdll.t", 270}, {"SATPdll/2.t", 260}},
       "PHFLSHdll SATPdll/2",
       0},
      {"fk", "TS", "T", 40, "H", 50, {}, "", 2044},
      {"fk", "P", "T", 40, "V", 0.5, {}, "TDFLSHdll", 0},
      {"fk", "P", "TS", 40, "X", 1, {}, "SATTdll/2", 0},
      {"fk", "P", "X", 0.99, "TS", 40, {}, "SATTdll/1", 0},
      {"fk", "P", "TS", 40, "T", 41, {}, "SATTdll/2", 0},
      {"fk", "P", "TS", 40, "T", 40, {}, "SATTdll/1", 0},
      {"fk", "P", "TS", 40, "H", 50, {}, "SATTdll/1", 0},
      {"fk", "P", "T", 40, "H", 50, {}, "", 2044},
      {"fk", "H", "T", 40, "P", 100, {}, "TPFLSHdll", 0},
      {"fk", "H", "V", 0.5, "T", 40, {}, "TDFLSHdll", 0},
      {"fk", "H", "T", 41, "TS", 40, {}, "SATTdll/1 TPFLSHdll", 0},
      // T equal to TS: the saturated phase at the pressure chosen.
      {"fk", "H", "T", 40, "TS", 40, {}, "SATTdll/1 ENTHALdll ENTROdll", 0},
      {"fk", "H", "T", 40, "X", 0.5, {}, "SATTdll/1 ENTHALdll ENTHALdll", 0},
      {"fk", "H", "P", 100, "X", 0.5, {}, "SATPdll/1 ENTHALdll ENTHALdll", 0},
      {"fk", "H", "P", 100, "S", 0.2, {}, "PSFLSHdll", 0},
      {"fk", "H", "P", 100, "V", 0.5, {}, "PDFLSHdll", 0},
      {"fk", "H", "P", 100, "SUB", 5, {}, "SATPdll/1 TPRHOdll/1 ENTHALdll", 0},
      {"fk", "H", "TS", 40, "S", 0.2, {}, "SATTdll/1 PSFLSHdll", 0},
      {"fk", "H", "TS", 40, "X", 0.5, {}, "SATTdll/1 ENTHALdll ENTHALdll", 0},
      {"fk", "H", "H", 50, "S", 0.2, {}, "", 2044},
      {"fk", "X", "H", 50, "P", 100, {}, "PHFLSHdll", 0},
      {"fk", "X", "T", 40, "P", 100, {}, "", 2044},
      {"fk", "V", "T", 40, "P", 100, {}, "TPFLSHdll", 0},
      {"fk", "V", "T", 39, "TS", 40, {}, "SATTdll/1 TPFLSHdll", 0},
      {"fk", "V", "T", 40, "TS", 40, {}, "SATTdll/1 ENTHALdll ENTROdll", 0},
      {"fk", "V", "T", 40, "X", 0, {}, "SATTdll/1", 0},
      {"fk", "V", "P", 100, "H", 50, {}, "PHFLSHdll", 0},
      {"fk", "V", "P", 100, "S", 0.2, {}, "PSFLSHdll", 0},
      {"fk", "V", "P", 100, "SUB", 5, {}, "SATPdll/1 TPRHOdll/1", 0},
      {"fk", "V", "TS", 40, "S", 0.2, {}, "SATTdll/1 PSFLSHdll", 0},
      {"fk", "V", "TS", 40, "X", 0.5, {}, "SATTdll/1", 0},
      {"fk", "V", "H", 50, "S", 0.2, {}, "", 2044},
      {"fk", "S", "T", 40, "P", 100, {}, "TPFLSHdll", 0},
      {"fk", "S", "T", 40, "V", 0.5, {}, "TDFLSHdll", 0},
      {"fk", "S", "T", 41, "TS", 40, {}, "SATTdll/1 TPFLSHdll", 0},
      {"fk", "S", "T", 40, "TS", 40, {}, "SATTdll/1 ENTHALdll ENTROdll", 0},
      {"fk", "S", "T", 40, "X", 0.5, {}, "SATTdll/1 ENTROdll ENTROdll", 0},
      {"fk", "S", "P", 100, "H", 50, {}, "PHFLSHdll", 0},
      {"fk", "S", "P", 100, "V", 0.5, {}, "PDFLSHdll", 0},
      {"fk", "S", "P", 100, "SUB", 5, {}, "SATPdll/1 TPRHOdll/1 ENTROdll", 0},
      {"fk", "S", "TS", 40, "X", 0.5, {}, "SATTdll/1 ENTROdll ENTROdll", 0},
      {"fk", "S", "P", 100, "S", 0.2, {}, "", 2044},
      {"fk", "SPH", "T", 60, "P", 100, {{"SATPdll.t", 280}}, "SATPdll/2", 0},
      {"fk", "SPH", "P", 100, "H", 50, {}, "", 2044},
      // The dew or bubble choices of R407C.
      {"r407c", "H", "T", 41, "TS", 40, {}, "SATTdll/2 TPFLSHdll", 0},
      {"r407c", "H", "T", 39, "TS", 40, {}, "SATTdll/1 TPFLSHdll", 0},
      {"r407c", "H", "P", 100, "X", 0.5, {}, "SATPdll/1 ENTHALdll SATPdll/2 ENTHALdll", 0},
      {"r407c", "H", "TS", 40, "S", 0.2, {}, "SATTdll/2 PSFLSHdll", 0},
      {"r407c", "H", "TS", 40, "X", 0.5, {}, "SATTdll/1 ENTHALdll SATTdll/2 ENTHALdll", 0},
      {"r407c", "V", "T", 40, "TS", 40, {}, "SATTdll/2 ENTHALdll ENTROdll", 0},
      {"r407c", "S", "T", 41, "TS", 40, {}, "SATTdll/2 TPFLSHdll", 0},
      {"r407c", "V", "TS", 40, "S", 0.2, {}, "SATTdll/1 PSFLSHdll", 0},
      // Transport, saturated-phase and surface outputs.
      {"fk", "KL", "TS", 40, "X", 0.5, {}, "SATTdll/1 TRNPRPdll", 0},
      {"fk", "KL", "P", 100, "H", 50, {}, "", 2044},
      {"fk", "VCL", "T", 40, "TS", 50, {}, "SATTdll/1 TRNPRPdll", 0},
      {"fk", "KV", "T", 40, "P", 100, {{"TPFLSHdll.D", 0.1}}, "TPFLSHdll SATTdll/1 TRNPRPdll", 0},
      {"fk", "KV", "T", 40, "P", 100, {{"TPFLSHdll.D", 1}}, "TPFLSHdll SATTdll/1", 2045},
      {"fk", "VCV", "P", 100, "H", 50, {{"PHFLSHdll.D", 0.1}}, "PHFLSHdll SATTdll/1 TRNPRPdll", 0},
      {"fk", "VCV", "P", 100, "H", 50, {{"PHFLSHdll.D", 2}}, "PHFLSHdll SATTdll/1", 2045},
      {"fk", "VCV", "T", 40, "X", 0.5, {}, "", 2044},
      {"fk", "CPL", "T", 40, "P", 100, {}, "SATTdll/1 CVCPdll", 0},
      {"fk", "CPV", "TS", 40, "P", 100, {}, "SATTdll/1 CVCPdll", 0},
      {"fk", "SND", "T", 40, "V", 0.5, {}, "TDFLSHdll", 0},
      {"fk", "SND", "T", 40, "P", 100, {}, "", 2044},
      {"fk", "ST", "TS", 40, "H", 50, {}, "SURFTdll", 0},
      {"fk", "TLIQ", "P", 100, "H", 50, {{"PHFL1dll.t", 250}}, "PHFL1dll/1", 0},
      {"fk", "TVAP", "P", 100, "H", 50, {{"PHFL1dll.t", 250}}, "PHFL1dll/2", 0},
      {"fk", "HVAP", "T", 40, "P", 100, {}, "TPRHOdll/2 ENTHALdll", 0},
      {"fk", "HVAP", "T", 41, "TS", 40, {}, "SATTdll/2 TPFLSHdll", 0},
      {"fk", "HVAP", "T", 40, "TS", 40, {}, "SATTdll/2 ENTHALdll ENTROdll", 0},
      {"fk", "HVAP", "T", 39, "TS", 40, {}, "", 2045},
      {"fk", "HLIQ", "T", 40, "P", 100, {}, "TPRHOdll/1 ENTHALdll", 0},
      {"fk", "HLIQ", "T", 39, "TS", 40, {}, "SATTdll/1 TPFLSHdll", 0},
      {"fk", "HLIQ", "T", 40, "TS", 40, {}, "SATTdll/1 ENTHALdll ENTROdll", 0},
      {"fk", "HLIQ", "T", 41, "TS", 40, {}, "", 2045},
      {"fk", "HLIQ", "P", 100, "H", 50, {}, "", 2044},
      {"fk", "SVAP", "H", 50, "P", 100, {}, "PHFL1dll/2 ENTROdll", 0},
      {"fk", "SVAP", "T", 40, "P", 100, {}, "", 2044},
  };
  setUp("r407c");
  setUp("fk");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.in1 + "," + c.in2 + "->" + c.out);
    calc(c.name, "T", 40, "P", 100, "P"); // set the fluid up before the record is cleared
    fake_reset();
    // The saturated densities Dl 12 and Dv 0.5 are the ones the vapour cases compare against.
    fake_set("SATTdll.Dl", 12);
    fake_set("SATTdll.Dv", 0.5);
    fake_set("SATPdll.Dl", 12);
    fake_set("SATPdll.Dv", 0.5);
    for (const auto& [key, value] : c.set)
      fake_set(key, value);
    const Result r = calc(c.name, c.in1, c.v1, c.in2, c.v2, c.out);
    EXPECT_STREQ(fake_calls(), c.calls);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.ok, c.code == 0);
    if (c.code != 0) {
      EXPECT_EQ(r.value, kFailed);
    }
  }
}

// Every output of every pair of given codes, in both orders, for a pure
// fluid, R-407C and a mixture: the REFPROP calls made, the result and the
// code, folded into one digest. It changes only when a route of the output
// stage changes; a differing sweep is written to the temporary folder.
TEST_F(FakeService, OutputRoutesDigest) {
  struct Given {
    const char* code;
    std::vector<double> values;
  };
  // T has three values and X has two, so there are 11 values in all, and a pair of inputs runs
  // over 11 × 11 = 121 combinations.
  const Given given[] = {{"T", {39, 40, 41}}, {"TS", {40}}, {"P", {100}}, {"H", {50}},
                         {"X", {0.5, 1}},     {"V", {0.5}}, {"S", {0.2}}, {"SUB", {5}}};
  const char* const outs[] = {"T",    "TS",   "P",    "H",    "X",    "V",    "S",   "SPH",
                              "KL",   "KV",   "VCL",  "VCV",  "CPL",  "CPV",  "SND", "ST",
                              "TLIQ", "TVAP", "HVAP", "HLIQ", "SVAP", "CPCV", "KS"};
  // Every routine gets a fixed answer, so each line of the sweep depends only on the route the
  // service takes.
  const std::vector<std::pair<const char*, double>> answers = {
      {"SATTdll.p", 700},      {"SATTdll.Dl", 12},      {"SATTdll/2.Dv", 0.4},
      {"SATTdll.Dv", 0.5},     {"SATPdll.t", 260},      {"SATPdll/2.t", 262},
      {"SATPdll.Dl", 11},      {"SATPdll.Dv", 0.6},     {"TPFLSHdll.D", 0.3},
      {"TPFLSHdll.h", 31},     {"TPFLSHdll.s", 0.11},   {"PHFLSHdll.t", 255},
      {"PHFLSHdll.D", 0.2},    {"PHFLSHdll.q", 0.7},    {"PHFLSHdll.s", 0.12},
      {"PSFLSHdll.t", 256},    {"PSFLSHdll.D", 0.25},   {"PSFLSHdll.h", 32},
      {"PDFLSHdll.t", 257},    {"PDFLSHdll.h", 33},     {"PDFLSHdll.s", 0.13},
      {"TDFLSHdll.w", 140},    {"DHFLSHdll.t", 258},    {"DSFLSHdll.t", 259},
      {"PHFL1dll/1.t", 245},   {"PHFL1dll/2.t", 275},   {"PHFL1dll.D", 0.35},
      {"TPRHOdll/1.D", 13},    {"TPRHOdll/2.D", 0.45},  {"ENTHALdll.h", 1000},
      {"ENTROdll.s", 4},       {"CVCPdll.cp", 70},      {"TRNPRPdll.eta", 150},
      {"TRNPRPdll.tcx", 0.09}, {"SURFTdll.sigma", 0.01}};
  std::string sweep;
  // Each character of each line is folded in with an exclusive-or and then a multiplication, so
  // any change anywhere in the sweep changes the digest.
  std::uint64_t digest = 1469598103934665603ull;
  int lines = 0;
  for (const char* fluid : {"fk", "r407c", "R32,1,R125,3"}) {
    hooks::resetSession();
    setUp(fluid);
    for (const Given& a : given)
      for (const Given& b : given)
        for (double va : a.values)
          for (double vb : b.values)
            for (const char* out : outs) {
              fake_reset();
              for (const auto& [key, value] : answers)
                fake_set(key, value);
              const Result r = calc(fluid, a.code, va, b.code, vb, out);
              char line[256];
              std::snprintf(line, sizeof line, "%s %s %g %s %g %s|%s|%d|%d|%016llx\n", fluid,
                            a.code, va, b.code, vb, out, fake_calls(), r.ok, r.code,
                            static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(r.value)));
              sweep += line;
              for (const char* c = line; *c != '\0'; ++c)
                digest = (digest ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
              ++lines;
            }
  }
  EXPECT_EQ(lines, 3 * 11 * 11 * 23); // 11 given values, 23 outputs
  // This value comes from a sweep accepted as correct. Replace it only after checking the file
  // written below against the intended routes.
  const std::uint64_t recorded = 0x99a206d66d1e93e5ull;
  if (digest != recorded) {
    const fs::path file = fs::temp_directory_path() / "propservice-output-routes.txt";
    std::ofstream(file) << sweep;
    ADD_FAILURE() << "digest " << std::hex << digest << " of the sweep in " << file
                  << " differs from the recorded " << recorded;
  }
}

// ---- Output stage: values, range checks and REFPROP's numbers ----

TEST_F(FakeService, OutputValuesInEnglishUnits) {
  setUp("fk");
  fake_set("SATTdll.Dl", 12);
  fake_set("SATTdll.Dv", 0.5);
  // With Dl 12 and Dv 0.5, ENTHALdll gives 12000 J/mol for liquid and 500 J/mol for vapour.
  // Quality 0.25 gives 0.25 × 500 + 0.75 × 12000 = 9125 J/mol, divided by btuPerLb.
  fake_set("ENTHALdll.h", 1000); // J/mol per mol/L of the density given
  fake_set("TPFLSHdll.D", 2);
  fake_set("TRNPRPdll.eta", 1);
  // 689.4757293168364 kPa converts back to exactly 100 psia, which the P case expects.
  fake_set("SATTdll/1.p", 689.4757293168364);
  const double btuPerLb = 1.0543502644888891 / 0.45359237 * 100; // J/mol per Btu/lb at wm 100
  struct Case {
    const char* out;
    const char* in1;
    double v1;
    const char* in2;
    double v2;
    double expected;
    double tolerance;
  } cases[] = {
      {"H", "T", 40, "X", 0, 12000 / btuPerLb, 0},
      {"H", "T", 40, "X", 1, 500 / btuPerLb, 0},
      {"H", "T", 40, "X", 0.25, (0.25 * 500 + 0.75 * 12000) / btuPerLb, 1e-12},
      // 2 mol/L of 100 g/mol is 200 kg/m3, 12.4856 lb/ft3.
      {"V", "T", 40, "P", 100, 16.018463373960138 / 200, 1e-15},
      {"V", "T", 40, "X", 0, 16.018463373960138 / 1200, 1e-15},
      {"P", "TS", 40, "H", 1, 100, 1e-12},
      // 1 micro-Pa s is 0.0024190883 lbm/ft-hr.
      {"VCL", "T", 40, "X", 0, 0.0024190883105, 1e-12},
      // At T = TS the saturated vapour (liquid) of the dew (bubble) point.
      {"HVAP", "T", 40, "TS", 40, 500 / btuPerLb, 0},
      {"HLIQ", "TS", 40, "T", 40, 12000 / btuPerLb, 0},
      {"H", "TS", 40, "T", 40, 12000 / btuPerLb, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in1) + "," + c.in2 + "->" + c.out);
    const Result r = calc("fk", c.in1, c.v1, c.in2, c.v2, c.out);
    EXPECT_TRUE(r.ok);
    if (c.tolerance == 0) {
      EXPECT_EQ(r.value, c.expected);
    } else {
      EXPECT_NEAR(r.value, c.expected, c.tolerance);
    }
  }
}

TEST_F(FakeService, RangeChecksAndRefpropNumbers) {
  struct Case {
    const char* out;
    const char* in1;
    double v1;
    const char* in2;
    double v2;
    std::vector<std::pair<const char*, double>> set;
    std::int32_t code;
  } cases[] = {
      {"T", "P", 100, "H", 50, {{"PHFLSHdll.t", 0}}, 2021},
      {"T", "P", 100, "H", 50, {{"PHFLSHdll.t", 0.6}}, 0}, // -458.59 F passes
      {"TS", "P", 100, "X", 0, {{"SATPdll.t", 0.1}}, 2022},
      {"P", "TS", 40, "H", 1, {{"SATTdll.p", 0}}, 2023},
      {"P", "T", 40, "V", 0.5, {{"TDFLSHdll.p", 0}}, 2023},
      {"V", "T", 40, "P", 100, {{"TPFLSHdll.D", 0}}, 2026},
      {"V", "T", 40, "P", 100, {{"TPFLSHdll.D", -1}}, 2026},
      {"SPH", "T", 40, "P", 100, {{"SATPdll.t", 300}}, 2027},
      {"KL", "T", 40, "P", 100, {{"TRNPRPdll.tcx", 0}}, 2029},
      {"KV", "T", 40, "P", 100, {{"TPFLSHdll.D", 0.1}, {"TRNPRPdll.tcx", 0}}, 2030},
      {"VCL", "T", 40, "P", 100, {{"TRNPRPdll.eta", 0}}, 2031},
      {"VCV", "T", 40, "P", 100, {{"TPFLSHdll.D", 0.1}, {"TRNPRPdll.eta", 0}}, 2032},
      {"CPL", "T", 40, "P", 100, {{"CVCPdll.cp", 0}}, 2033},
      {"CPV", "T", 40, "P", 100, {{"CVCPdll.cp", -1}}, 2034},
      {"SND", "T", 40, "V", 0.5, {{"TDFLSHdll.w", 0}}, 2035},
      {"ST", "T", 40, "P", 100, {{"SURFTdll.sigma", 0}}, 0},
      {"TLIQ", "P", 100, "H", 50, {{"PHFL1dll.t", 0}}, 2021},
      {"TVAP", "P", 100, "H", 50, {{"PHFL1dll.t", 0}}, 2021},
      {"T", "P", 100, "H", 50, {{"PHFLSHdll.ierr", 203}}, 203},
      {"T", "TS", 40, "S", 0.2, {{"SATTdll.ierr", 5}}, 0}, // the last call counts
      {"H", "P", 100, "SUB", 5, {{"SATPdll.ierr", 5}, {"TPRHOdll.ierr", -3}}, -3},
      {"KL", "T", 40, "P", 100, {{"TRNPRPdll.ierr", -7}}, -7},
      {"HVAP", "T", 40, "P", 100, {{"TPRHOdll.ierr", 9}}, 9},
  };
  setUp("fk");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in1) + "," + c.in2 + "->" + c.out);
    fake_reset();
    // Dv 0.5 makes the 0.1 flash density count as vapour in the KV and VCV cases.
    fake_set("SATTdll.Dv", 0.5);
    for (const auto& [key, value] : c.set)
      fake_set(key, value);
    const Result r = calc("fk", c.in1, c.v1, c.in2, c.v2, c.out);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.ok, c.code == 0);
    if (c.code != 0) {
      EXPECT_EQ(r.value, kFailed);
    }
  }
}

TEST_F(FakeService, ZeroVolumeAndGuessesReachRefprop) {
  setUp("fk");
  for (const char* out : {"SND", "P", "H", "S"}) {
    SCOPED_TRACE(out);
    calc("fk", "T", 40, "V", 0.5, out);
    calc("fk", "T", 40, "V", 0, out);
    // A volume of zero reaches TDFLSHdll as a density of zero instead of being inverted.
    EXPECT_EQ(fake_input("TDFLSHdll.D"), 0);
  }
  calc("fk", "P", 100, "V", 0, "T");
  EXPECT_EQ(fake_input("PDFLSHdll.D"), 0);
  calc("fk", "P", 100, "V", 0.5, "T"); // 0.5 ft3/lb of 100 g/mol: 0.3204 mol/L
  // 0.5 ft3/lb at 100 g/mol is 16.018463373960138 / 100 / 0.5 = 0.3204 mol/L.
  EXPECT_NEAR(fake_input("PDFLSHdll.D"), 16.018463373960138 / 100 / 0.5, 1e-15);
  calc("fk", "P", 100, "H", 50, "V");
  // Asking for V passes 1e-300 as the temperature guess, while asking for T passes 0.
  EXPECT_EQ(fake_input("PHFLSHdll.tguess"), 1E-300);
  calc("fk", "P", 100, "H", 50, "T");
  EXPECT_EQ(fake_input("PHFLSHdll.tguess"), 0);
}

TEST_F(FakeService, RunTimeErrorInTheOutputStage) {
  setUp("fk");
  // A value that is not a number cannot be converted.
  fake_set("TPFLSHdll.h", std::nan(""));
  Result r = calc("fk", "T", 40, "P", 100, "H");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.value, kFailed);
  // A density stored before its reciprocal overflows stays.
  fake_set("TPFLSHdll.D", 1e-320);
  r = calc("fk", "T", 40, "P", 100, "V");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.code, 0);
  EXPECT_GT(r.value, 0);
  EXPECT_LT(r.value, 1e-300);
}

TEST_F(FakeService, MissingRoutineInTheOutputStage) {
  hooks::useLibraries("libpropservice_fakerefprop_partial.so", kFakeFluvap);
  EXPECT_TRUE(calc("fk", "T", 40, "P", 100, "V").ok);
  // The failure is checked twice, so a second request on the same set-up fails the same way.
  for (int i = 0; i < 2; ++i) {
    const Result r = calc("fk", "T", 40, "P", 100, "KL");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.value, kFailed);
  }
}

TEST_F(FakeService, MissingLibraryOrRoutineInTheSetUp) {
  // The numbers the error is expected to carry when the library cannot be loaded, or when it lacks
  // a set-up routine. Each is raised again on a repeated call.
  const std::pair<const char*, std::int32_t> cases[] = {{"libnosuch.so", 53}, {kFakeFluvap, 453}};
  for (const auto& [file, number] : cases) {
    SCOPED_TRACE(file);
    hooks::useLibraries(file, kFakeFluvap);
    hooks::resetSession();
    for (int i = 0; i < 2; ++i) {
      double value = 0;
      std::int32_t code = -1;
      try {
        refr_.Calc("fk", "T", 40, "P", 100, "V", value, code);
        ADD_FAILURE() << "no error";
      } catch (const lnw::Error& e) {
        EXPECT_EQ(e.number(), number);
      }
      EXPECT_EQ(value, kFailed);
      EXPECT_EQ(code, 0);
    }
  }
}

// ---- R-410a through Rprop ----

TEST_F(FakeService, R410aGoesToRpropAsGiven) {
  // Rprop's answer is set as the bits of a float; the service returns it widened to double, so the
  // exact float value is expected.
  fake_rprop_answer(std::bit_cast<std::uint32_t>(116.2588f));
  const Result r = calc("r410a", "TS", 40, "H", 1.0, "P");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.value, static_cast<double>(116.2588f));
  EXPECT_STREQ(fake_rprop_seen(), "r410a|TS|H|P|5,2,1,1");
  EXPECT_EQ(fake_rprop_given(0), 40.0f);
  EXPECT_EQ(fake_rprop_given(1), 1.0f);
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll"); // set up, but no REFPROP property call

  fake_rprop_answer(std::bit_cast<std::uint32_t>(123.456789f));
  // The name reaches Rprop as given while the property codes arrive in upper case, and
  // 40.123456789 is narrowed to the nearest float.
  const Result mixed = calc("R410a", "ts", 40.123456789, "h", 1.0, "p");
  EXPECT_EQ(mixed.value, static_cast<double>(123.456789f));
  EXPECT_STREQ(fake_rprop_seen(), "R410a|TS|H|P|5,2,1,1");
  EXPECT_EQ(fake_rprop_given(0), 40.123456789f);
}

TEST_F(FakeService, RpropResultsClassified) {
  const float inf = std::numeric_limits<float>::infinity();
  // Each bit pattern is the float Rprop returns, paired with the code the service is expected to
  // give it; only the last case succeeds.
  const std::pair<std::uint32_t, std::int32_t> cases[] = {
      {std::bit_cast<std::uint32_t>(-inf), 2016},
      {std::bit_cast<std::uint32_t>(inf), 2017},
      {0xFFC00000u, 2018},
      {0x7FC00000u, 2019},
      {0x7FC00001u, 2020},
      {0xFFC00001u, 2038},
      {0x7F800001u, 2038}, // signalling
      {std::bit_cast<std::uint32_t>(-909.09f), 2038},
      {std::bit_cast<std::uint32_t>(-999.9f), 2039}, // a wanted code Rprop does not know
      {std::bit_cast<std::uint32_t>(-909.0f), 0},
  };
  for (const auto& [bits, code] : cases) {
    SCOPED_TRACE(bits);
    fake_rprop_answer(bits);
    const Result r = calc("r410a", "T", 40, "P", 100, "ST");
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.ok, code == 0);
    EXPECT_EQ(r.value, code == 0 ? -909.0 : kFailed);
  }
}

TEST_F(FakeService, R410aNameMustMatchExactly) {
  // With a trailing blank the name takes the REFPROP road.
  const Result r = calc("R410A ", "T", 40, "P", 100, "V");
  EXPECT_TRUE(r.ok);
  EXPECT_STREQ(fake_calls(), "SETUPdll WMOLdll TPFLSHdll");
  EXPECT_STREQ(fake_rprop_seen(), "");
}

TEST_F(FakeService, R410aFailures) {
  // No fluid file: the set-up fails and Rprop is not called.
  hooks::useDataFolder(fs::temp_directory_path().string());
  Result r = calc("r410a", "TS", 40, "H", 1, "P");
  EXPECT_EQ(r.code, 2051);
  EXPECT_STREQ(fake_rprop_seen(), "");
  hooks::useDataFolder(folder_.string());

  // No library, or a library without Rprop: 2040 on every call.
  for (const char* file : {"libnosuch.so", kFakeRefprop}) {
    // The second entry loads the REFPROP test library in Rprop's place; since it has no Rprop
    // routine, both calls give 2040.
    hooks::useLibraries(kFakeRefprop, file);
    for (int i = 0; i < 2; ++i) {
      r = calc("r410a", "TS", 40, "H", 1, "P");
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.code, 2040);
      EXPECT_EQ(r.value, kFailed);
    }
  }

  // A value beyond single precision is an overflow before Rprop is asked.
  hooks::useLibraries(kFakeRefprop, kFakeFluvap);
  double value = 0;
  std::int32_t code = -1;
  // 1e39 is above the largest float (about 3.4e38), so narrowing it for Rprop overflows and Calc
  // raises.
  EXPECT_THROW(refr_.Calc("r410a", "TS", 1e39, "H", 1, "P", value, code), lnw::Error);
  EXPECT_EQ(value, kFailed);
  EXPECT_EQ(code, 0);
}

// ---- Path helper and programmer's help ----

TEST(ClsRefr, DirectoryFromPath) {
  clsRefr refr;
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Program Files\\VYM\\refr.dll", "C:\\Program Files\\VYM\\"},
      {"refr.dll", ""},
      {"\\", "\\"},
      {"", ""},
  };
  for (const auto& [path, folder] : cases)
    EXPECT_EQ(refr.GetDirectoryFromPathFilename(path), folder) << path;
  // 32766 characters and a backslash put the backslash at position 32767, which passes; the full
  // 32767 characters push it to 32768, which raises kErrOverflow.
  std::string far(32767, 'a');
  EXPECT_EQ(refr.GetDirectoryFromPathFilename(far.substr(1) + "\\"), far.substr(1) + "\\");
  try {
    refr.GetDirectoryFromPathFilename(far + "\\");
    ADD_FAILURE() << "no error";
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), lnw::kErrOverflow);
  }
}

// The message sink is one for the process: set on one thread, it receives
// the help that another thread shows, on that thread.
TEST(ClsRefr, MessageSinkServesEveryThread) {
  std::vector<std::thread::id> callers;
  // The sink is set on this thread but records the thread that calls it.
  clsRefr::SetMessageSink(
      [&](const std::string&) { callers.push_back(std::this_thread::get_id()); });
  std::thread::id helper;
  std::thread([&] {
    helper = std::this_thread::get_id();
    clsRefr().HelpForProgrammer();
  }).join();
  clsRefr::SetMessageSink(nullptr);
  // All nine messages reach the sink on the helper thread that asked for the help.
  EXPECT_EQ(callers, std::vector<std::thread::id>(9, helper));
}

TEST(ClsRefr, ProgrammersHelpShowsNineMessages) {
  std::vector<std::vector<std::string>> boxes;
  clsRefr::SetMessageSink([&](const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    // Splits each message at carriage return and line feed, so blank rows count too.
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
      rows.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    rows.push_back(text.substr(start));
    boxes.push_back(rows);
  });
  clsRefr().HelpForProgrammer();
  clsRefr::SetMessageSink(nullptr);
  ASSERT_EQ(boxes.size(), 9u);
  // The row count of each of the nine messages, blank rows included.
  const std::size_t sizes[] = {13, 25, 36, 12, 14, 32, 9, 3, 6};
  for (std::size_t i = 0; i < 9; ++i)
    EXPECT_EQ(boxes[i].size(), sizes[i]) << "box " << i + 1;
  EXPECT_EQ(boxes[0][3], "of refrigerants at a variety of conditions.  The user");
  EXPECT_EQ(boxes[0][7], "property or an error code in the argument list.  The value");
  EXPECT_EQ(boxes[1][24], "R41");
  EXPECT_EQ(boxes[2][35], "R509a");
  EXPECT_EQ(boxes[5][2], "0 = No error.");
  EXPECT_EQ(boxes[5][31], "2051 = Unable to locate file.");
  EXPECT_EQ(boxes[6][8], "112 = mixture file of wrong type.");
  EXPECT_EQ(boxes[7][2], "<none>");

  ::testing::internal::CaptureStderr();
  clsRefr().HelpForProgrammer();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("2051 = Unable to locate file."),
            std::string::npos);
}

} // namespace
