/*
 * Checks the refrigerant catalogue and the diagnostic output through their public calls: refflag's
 * classification of names, REFNAME's lookups between codes and numbers, the selection SETREFX and
 * DSETREFX make and the coefficients they load into ctx(), the name list, the coefficient rows,
 * and the records, stops and field formats of the diagnostics. Tests that read the selection call
 * resetContext first. Tests that read a channel hold a DiagFolder so the records written can be
 * read back.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <utility>

#include "Catalogue.h"
#include "Diagnostics.h"
#include "TestSupport.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::DiagFolder;

struct RefflagCase {
  std::string name;
  std::string type;
  std::string after; // the first 8 characters afterwards
};

// A case is named by its name as given, so that the test's name is the same
// from build to build.
void PrintTo(const RefflagCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class RefflagTest : public ::testing::TestWithParam<RefflagCase> {};

TEST_P(RefflagTest, ClassifiesFirstEightCharacters) {
  const RefflagCase& c = GetParam();
  std::string type;
  std::string name = c.name;
  // refflag sets type and rewrites name in place; only the first eight characters are compared, so
  // whatever follows them in "R22     MORE" is not checked.
  refflag(type, name);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(name.substr(0, 8), c.after);
}

// A lowercase name becomes a catalogue code ("r410a" gives "RAY20"), a name with an unknown suffix
// keeps its characters and gives "MIX ", and an all-blank name also gives "MIX ".
INSTANTIATE_TEST_SUITE_P(Names, RefflagTest,
                         ::testing::Values(RefflagCase{"r410a       ", "PURE", "RAY20   "},
                                           RefflagCase{"R410A-XYZ   ", "MIX ", "R410A-XY"},
                                           RefflagCase{"R22     MORE", "PURE", "R22     "},
                                           RefflagCase{"R507A       ", "MIX ", "R507A   "},
                                           RefflagCase{"R507        ", "PURE", "RAZ50   "},
                                           RefflagCase{"r404a       ", "PURE", "RHP62   "},
                                           RefflagCase{"R134A       ", "PURE", "R134A   "},
                                           RefflagCase{"            ", "MIX ", "        "}));

TEST(Catalogue, RefnameLooksUpCodesAndNumbers) {
  resetContext();
  std::string code = "AY20";
  int number = 0, error = 0;
  // Mode 0 maps the code to its number: "AY20" gives 21.
  REFNAME(code, number, 0, error);
  EXPECT_EQ(number, 21);
  EXPECT_EQ(error, 0);

  code = "    ";
  number = 3;
  // Mode 1 goes the other way: number 3 gives the four-character code "22  ".
  REFNAME(code, number, 1, error);
  EXPECT_EQ(code, "22  ");

  // An unknown code with a usable number takes that number's code.
  code = "XXXX";
  number = 5;
  REFNAME(code, number, 0, error);
  EXPECT_EQ(code, "114 ");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(error, 0);
}

TEST(Catalogue, RefnameModeAboveOneReportsOnChannel7) {
  DiagFolder diag;
  std::string code = "22  ";
  int number = 3, error = 0;
  // A mode above one sets error to 1 and writes the message to channel 7.
  REFNAME(code, number, 2, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(diag.channel(7), " IN REFNAME. REFRIGERANT NOT RECOGNIZED.\n");
}

TEST(Catalogue, SelectionAndCoefficients) {
  resetContext();
  int n = 21;
  SETREFX(n, 0);
  int learned = 0;
  // Mode 1 reads back the current selection; number 21 loads no single-precision coefficients, so
  // every entry stays zero.
  SETREFX(learned, 1);
  EXPECT_EQ(learned, 21);
  for (float c : ctx().coef)
    EXPECT_EQ(c, 0.0f);

  n = 3;
  SETREFX(n, 0);
  EXPECT_FLOAT_EQ(ctx().coef[1], 13.1615925f);
  EXPECT_FLOAT_EQ(ctx().coef[49], 664.5f);
  int d = 0;
  DSETREFX(d, 1);
  EXPECT_EQ(d, 3);
  // The double coefficients are the single-precision values widened, so the expected value is 4.2f
  // cast, not the decimal 4.2.
  EXPECT_EQ(ctx().dcoef[32], static_cast<double>(4.2f));

  EXPECT_FLOAT_EQ(TCRITX(21), 162.45f);
  EXPECT_FLOAT_EQ(PCRITX(21), 719.402f);
  EXPECT_EQ(TCRITX(0), 0.0f);
}

TEST(Catalogue, ValidNamesEndAtTheFirstBlankEntry) {
  std::array<std::string, 30> list;
  list.fill("????");
  int count = 0;
  VALID_REF_NAMES(count, list);
  EXPECT_EQ(count, 21);
  EXPECT_EQ(list[18], "ASG1");
  EXPECT_EQ(list[20], "AY20");
  EXPECT_EQ(list[21], "    ");
  EXPECT_EQ(list[22], "????");
}

TEST(Catalogue, OnlyR13B1HasNoCoefficients) {
  for (int n = 1; n <= 21; ++n)
    EXPECT_EQ(coefficientsSupplied(n), n != 8) << n;
  for (int n : {0, 22, -1})
    EXPECT_FALSE(coefficientsSupplied(n)) << n;
}

TEST(Catalogue, R123AndR134aRowsCopyR113AndR12) {
  std::array<float, 50> a{}, b{};
  for (auto [copy, original] : {std::pair{14, 4}, std::pair{15, 2}}) {
    GETCOEF(copy, a);
    GETCOEF(original, b);
    EXPECT_EQ(a, b) << copy;
    // A nonzero entry keeps two all-zero rows from passing as equal copies.
    EXPECT_NE(a[3], 0.0f) << copy;
  }
  GETCOEF(8, a);
  const std::array<float, 50> zeros{};
  EXPECT_EQ(a, zeros);
}

TEST(Diagnostics, SoftStopWritesChannel96AndReturns) {
  DiagFolder diag;
  std::string message = "in STATE_REF";
  message.resize(50, ' ');
  STOP_TEXT(message);
  // The 50-character message is written whole, trailing blanks included, after "\n**** STOP ".
  EXPECT_EQ(diag.channel(96), "\n**** STOP in STATE_REF" + std::string(38, ' ') + "\n");
}

TEST(Diagnostics, NothingIsWrittenWithoutAFolder) {
  namespace fs = std::filesystem;
  std::string gone;
  {
    DiagFolder diag;
    gone = diag.path();
  }
  // Without the variable no channel file appears: not in the folder that
  // was named before, not in the current folder.
  const fs::path here = fs::temp_directory_path() / ("fluvap-nodiag-" + std::to_string(::getpid()));
  fs::remove_all(here);
  fs::create_directories(here);
  const fs::path before = fs::current_path();
  // Working from an empty folder shows that the records do not fall back to the current directory;
  // the directory is restored before the checks.
  fs::current_path(here);
  for (int channel : {6, 7, 26, 96})
    writeRecord(channel, "lost");
  STOP_TEXT("lost");
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::is_empty(here));
  fs::remove_all(here);
}

TEST(Diagnostics, RunStopIsAnException) {
  DiagFolder diag;
  EXPECT_THROW(runStop("IN SVXX"), RunStop);
  EXPECT_NE(diag.channel(96).find("IN SVXX"), std::string::npos);
}

struct FormatCase {
  std::string got;
  std::string want;
};

TEST(Diagnostics, RecordFields) {
  // fmtGeneral(40.0, 12, 5) keeps five significant digits in fixed form with four blanks on the
  // right, while 0.0002 takes the exponent form; fmtIntMin pads with zeros to its minimum digits,
  // and fmtInt fills the field with asterisks when the number does not fit.
  const FormatCase cases[] = {
      {fmtGeneral(100.0, 12, 6), " 100.000    "},
      {fmtGeneral(0.00001, 12, 6), "0.100000E-04"},
      {fmtGeneral(-0.5, 12, 5), "-0.50000    "},
      {fmtGeneral(40.0, 12, 5), "  40.000    "},
      {fmtGeneral(0.0002, 12, 5), " 0.20000E-03"},
      {fmtExp(-1234.5, 15, 7), " -0.1234500E+04"},
      {fmtIntMin(5, 3, 3), "005"},
      {fmtIntMin(201, 3, 3), "201"},
      {fmtInt(12345, 4), "****"},
      {fmtFixed(3.14159, 10, 3), "     3.142"},
      {fmtText("AB", 4), "AB  "},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(c.got, c.want);
}
