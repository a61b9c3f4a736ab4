// Refused input and results that no number holds: size-line never prints an
// infinity or a NaN.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class SizeLineInput : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("size-line-input-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir / "locked.in", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  RunResult run(const std::string& args) {
    const std::string command = std::string("\"") + SIZE_LINE_EXE + "\" " + args + " >\"" +
                                (dir / "out").string() + "\" 2>\"" + (dir / "err").string() + "\"";
    RunResult r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
  }

  fs::path dir;
};

// A path in double quotes for the shell. Built by appending: GCC 12 at -O3
// gives a false -Wrestrict on a string inserted in front of a temporary.
std::string quoted(const fs::path& p) {
  std::string s(1, '"');
  return s.append(p.string()).append(1, '"');
}

// A liquid line with the added charge, which sizes without error.
const std::string kLiquid = "LineType=2\nRefrigerantType=1\nSizingMethod=0\nSystemCapacity=8\n"
                            "SaturatedSuctionTemp=30\nSaturatedCondensingTemp=100\n"
                            "MaxPressureDrop=2\nTotalLineLength=80\nSubCooling=10\n"
                            "CalcCharge=-1\nManufacturersCharge=6\n";

TEST_F(SizeLineInput, TheBaseCaseSizes) {
  const RunResult r = run(quoted(write("ok.in", kLiquid + "ChargeLineLength=30\n")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("TotalCharge="), std::string::npos);
}

TEST_F(SizeLineInput, NonFiniteInputIsRefused) {
  const std::vector<std::string> cases = {"ManufacturersCharge=nan", "ManufacturersCharge=NaN",
                                          "SystemCapacity=inf", "SystemCapacity=-Infinity",
                                          "ChargeLineLength=1e39"};
  for (const std::string& c : cases) {
    const RunResult r = run(quoted(write("bad.in", kLiquid + c + "\n")));
    EXPECT_EQ(r.status, 2) << c;
    EXPECT_TRUE(r.out.empty()) << c << ": " << r.out;
    EXPECT_NE(r.err.find("bad value for " + c.substr(0, c.find('='))), std::string::npos)
        << c << ": " << r.err;
  }
  // A rating's output fields are refused the same way, never echoed back.
  const RunResult r = run(std::string("--rate ").append(
      quoted(write("rate.in", kLiquid + "HorizontalPipeSize=nan\n"))));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
}

// 1e36 ft of liquid line add 7e34 lb to a shipped charge that single
// precision can hold only just: the total is no number, an overflow.
TEST_F(SizeLineInput, NonFiniteResultIsTheOverflowError) {
  const RunResult r = run(quoted(
      write("big.in", "LineType=2\nRefrigerantType=1\nSizingMethod=1\nSystemCapacity=2e-38\n"
                      "SaturatedSuctionTemp=30\nSaturatedCondensingTemp=100\nMaxPressureDrop=2\n"
                      "TotalLineLength=1e36\nCalcCharge=-1\nManufacturersCharge=3.4028e38\n"
                      "ChargeLineLength=30\n")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error=6 Lindor.CalcPipeSizes\n");
}

// A charge line length below 0 is no line's: the engine refuses it with the
// charge's error before anything is worked out.
TEST_F(SizeLineInput, ImpossibleInputIsTheEnginesError) {
  const RunResult r = run(quoted(write("neg.in", kLiquid + "ChargeLineLength=-3.4e38\n")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "error=32756 Lindor.CalcPipeSizes\n");
}

TEST_F(SizeLineInput, FolderOrUnreadableInputCannotBeRead) {
  RunResult r = run(quoted(dir));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  r = run(std::string("< ").append(quoted(dir)));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read standard input"), std::string::npos) << r.err;
  r = run(quoted(dir / "missing.in"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  // A file whose reading fails (memory at address 0 is never mapped).
  r = run("/proc/self/mem");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  if (::geteuid() != 0) { // permissions do not stop the super-user
    const fs::path locked = write("locked.in", kLiquid);
    fs::permissions(locked, fs::perms::none);
    r = run(quoted(locked));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  }
}

// Endless or waiting sources end at once: a device or a pipe named as the
// input is no regular file, and input beyond the size bound is cut off.
TEST_F(SizeLineInput, DevicesPipesAndEndlessInputAreRefused) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big(5 * 1024 * 1024, '#');
  for (const std::string& args :
       {std::string("/dev/zero"), quoted(fifo), std::string("< /dev/zero"),
        quoted(write("big.in", kLiquid + big + "\n")),
        std::string("< ").append(quoted(dir / "big.in"))}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << args << ": " << r.err;
  }
  // Standard input within the bound is read.
  const RunResult r = run(std::string("< ").append(quoted(write("ok.in", kLiquid))));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("TotalCharge="), std::string::npos);
}

TEST_F(SizeLineInput, NulInsideALineMakesItABadLine) {
  for (const std::string& line :
       {std::string("ChargeLineLength=30\0junk", 24), std::string("Charge\0LineLength=30", 20),
        std::string("# note\0", 7)}) {
    const RunResult r = run(quoted(write("nul.in", kLiquid + line + "\n")));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("line 12"), std::string::npos) << r.err;
  }
}

} // namespace
