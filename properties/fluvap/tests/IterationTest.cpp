/*
 * Tests the double- and single-precision root finders ITERATIOND and ITERATION, and the text
 * helpers AIVAL, AVAL and ASSIGN_NEXT. Each solve is a loop in the test: it evaluates YC from the
 * current X, calls the solver, and repeats while the solver returns 1, the solver having moved X
 * in place. Any other return ends the solve, with the message left blank on success or filled with
 * the failure text. Slot state (a remembered slope and a call count) and the next free slot number
 * live in the shared context from ctx(), so every test begins with resetContext(). Reports are
 * read back from channels 26 and 96 captured by DiagFolder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IterationD.h"
#include "TestSupport.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::DiagFolder;

namespace {

// The labels reappear verbatim in the call header and the failure text, for example "T     " from
// column 87 and "H VAP " from column 121 of the message.
const IterationLabels kLabels{"TEST        ", "T     ", "STATE IDX=99", "H VAP "};

// Outcome of one solver call: X after the call, the return code, the ERROR the solver wrote, and
// the message buffer.
struct Call {
  double x;
  int result;
  double error;
  std::string message;
};

// One call of the root finder with the settings of the state solvers.
Call once(double x, double y, double yc, int n, double xlow = -300.0, double xhigh = 600.0,
          double pertmx = 50.0, double pertmn = 0.0001) {
  // The message starts as 240 blanks, the length the failure text fills; c.x is passed by
  // reference, so the new X lands in the record.
  Call c{x, 0, 0.0, std::string(240, ' ')};
  // Trace level -1 here, below the level 1 that TraceWhenAsked uses to get the full trace.
  c.result = ITERATIOND(c.x, y, yc, pertmx, pertmn, xhigh, xlow, 40, 0, 0, 0.0002, 0, -1, n,
                        c.error, kLabels, c.message);
  return c;
}

// The records a channel holds, in order.
std::vector<std::string> records(const std::string& channel) {
  // Splits on '\n'. A leading newline gives an empty first record, which the header tests expect;
  // a trailing newline gives no empty last record, because the loop stops once start reaches the
  // end.
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (start < channel.size()) {
    const auto end = channel.find('\n', start);
    out.push_back(channel.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

} // namespace

// Y 10 and YC 10.0001 differ by 0.0001, inside TOL 0.0002, so the first call returns 0 and leaves
// X unchanged.
TEST(IterationD, FirstCallWithinToleranceEndsAtOnce) {
  resetContext();
  const Call c = once(12.5, 10.0, 10.0001, 201);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.x, 12.5);
  EXPECT_TRUE(messageBlank(c.message));
}

struct FirstStepCase {
  double x, error, xlow, xhigh, pertmx, pertmn, next;
};

TEST(IterationD, FirstStep) {
  // Each case passes ERROR as Y with YC 0, so it is the misfit the first step acts on. Third case:
  // 5 % of 1200 is 60, cut to 0.8 × 50 = 40, giving 1240.
  const FirstStepCase cases[] = {
      {40.0, 10.0, -300.0, 600.0, 50.0, 0.0001, 42.0},    // 5 % of X
      {0.001, 10.0, -300.0, 600.0, 50.0, 0.0001, 0.0012}, // 2 PERTMN with the sign of X
      {1200.0, 10.0, 0.0, 2000.0, 50.0, 0.0001, 1240.0},  // limited to 0.8 PERTMX
      {5.0, 1.0, 10.0, 20.0, 50.0, 10.0, 15.0},           // from below XLOW: to the middle
  };
  for (const FirstStepCase& c : cases) {
    // Reset each case so slot 201 carries nothing from the previous one.
    resetContext();
    const Call r = once(c.x, c.error, 0.0, 201, c.xlow, c.xhigh, c.pertmx, c.pertmn);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.x, c.next, 1e-12) << c.x;
  }
}

TEST(IterationD, SolvesASmoothEquation) {
  resetContext();
  double x = 1.0, error = 0.0;
  int n = 201, calls = 0;
  std::string message(240, ' ');
  // x * x is evaluated anew for each call, so the solver always sees YC for the X it last set; the
  // assertion bounds the loop.
  while (ITERATIOND(x, 2.0, x * x, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 1e-10, 0, -1, n, error,
                    kLabels, message) == 1)
    ASSERT_LT(++calls, 100);
  EXPECT_TRUE(messageBlank(message));
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-9);
  // The slot is fresh again: slots above 200 forget their slope.
  EXPECT_EQ(ctx().dslots[201].slope, 0.0);
  EXPECT_EQ(ctx().dslots[201].times, 0);
}

// Slot 5 is at or below 200, so after convergence it keeps its slope, unlike slot 201.
TEST(IterationD, LowSlotsKeepTheirSlope) {
  resetContext();
  double x = 1.0, error = 0.0;
  int n = 5;
  std::string message(240, ' ');
  while (ITERATIOND(x, 2.0, x * x, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 1e-10, 0, -1, n, error,
                    kLabels, message) == 1) {
  }
  EXPECT_NE(ctx().dslots[5].slope, 0.0);
}

TEST(IterationD, NoRootEndsWithTheFailureText) {
  resetContext();
  // x^2 + 1 = 0 has no root: the solve ends, bounded, with the failure text.
  double x = 3.0, error = 0.0;
  int n = 201, calls = 0;
  std::string message(240, ' ');
  while (ITERATIOND(x, 0.0, x * x + 1.0, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 0.0002, 0, -1, n,
                    error, kLabels, message) == 1)
    ASSERT_LT(++calls, 400);
  EXPECT_FALSE(messageBlank(message));
  // The failure text is fixed-position: the slot number as three digits from column 45, the labels
  // at 87 and 121, all padded to 240.
  EXPECT_EQ(message.substr(0, 45), "NO CONVERGENCE IN SUBROUTINE ITERATION LOOP #");
  EXPECT_EQ(message.substr(45, 3), "201");
  EXPECT_EQ(message.substr(87, 6), "T     ");
  EXPECT_EQ(message.substr(121, 6), "H VAP ");
  EXPECT_EQ(message.size(), 240u);
}

// Y equals YC in each call, so every call converges at once and only the slot numbering is
// exercised.
TEST(IterationD, SlotNumbersAreHandedOut) {
  resetContext();
  EXPECT_EQ(ctx().dnextn, 1);
  int n = 0;
  double x = 1.0, error = 0.0;
  std::string m(240, ' ');
  // n = 0 asks for the next free number from dnextn; n = -1 restarts the count, so that call gets
  // 1 and dnextn becomes 2.
  n = 0;
  ITERATIOND(x, 1.0, 1.0, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 0.0002, 0, -1, n, error, kLabels,
             m);
  EXPECT_EQ(n, 1);
  n = 0;
  ITERATIOND(x, 1.0, 1.0, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 0.0002, 0, -1, n, error, kLabels,
             m);
  EXPECT_EQ(n, 2);
  n = -1;
  ITERATIOND(x, 1.0, 1.0, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 0.0002, 0, -1, n, error, kLabels,
             m);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ctx().dnextn, 2);
}

TEST(IterationD, XOutsideTheBoundsIsReportedAndBroughtBack) {
  resetContext();
  DiagFolder diag;
  // X 601 is above XHIGH 600; the solver reports this but still returns 1 with X back inside the
  // range instead of failing.
  const Call c = once(601.0, 10.0, 0.0, 201, -300.0, 600.0);
  EXPECT_EQ(c.result, 1);
  EXPECT_LE(c.x, 600.0);
  EXPECT_NE(diag.channel(26).find("The X entering is outside the range of XLOW to XHIGH."),
            std::string::npos);
  EXPECT_NE(diag.channel(96).find("**** STOP in SUBR. ITERATIOND due to X outside range"),
            std::string::npos);
  // The report names the call (its header) before the end line.
  const std::string ch26 = diag.channel(26);
  // The header line names the solver, slot and labels; the report must place it after the advice
  // text and before the end line.
  const auto header = ch26.find(" DBLE #201  TEST         STATE IDX=99");
  ASSERT_NE(header, std::string::npos);
  EXPECT_LT(ch26.find("yourself."), header);
  EXPECT_LT(header, ch26.find("  EXECUTION TERMINATED."));
}

TEST(IterationD, BoundTooCloseMakesTheFirstStepGoTheOtherWay) {
  resetContext();
  // A low slot remembers its last slope; from X just above XLOW a first step
  // that undershoots XLOW goes up by PERTMN instead.
  ctx().dslots[5].slope = -10.0;
  const Call c = once(32.00005, 1.0, 0.0, 5, 32.0, 600.0);
  EXPECT_EQ(c.result, 1);
  // The step taken upward is exactly PERTMN.
  EXPECT_DOUBLE_EQ(c.x, 32.00005 + 0.0001);
}

TEST(IterationD, MultiplicativeChanges) {
  resetContext();
  // Solve x^3 = 8 with relative changes of X.
  double x = 1.0, error = 0.0;
  int n = 201, calls = 0;
  std::string message(240, ' ');
  // The 1 after the limit 40 selects relative changes of X; a positive XLOW of 0.01 keeps X above
  // zero, which is checked on every call.
  while (ITERATIOND(x, 8.0, x * x * x, 0.5, 0.0001, 100.0, 0.01, 40, 1, 0, 1e-9, 0, -1, n, error,
                    kLabels, message) == 1) {
    ASSERT_GT(x, 0.0);
    ASSERT_LT(++calls, 200);
  }
  EXPECT_TRUE(messageBlank(message));
  EXPECT_NEAR(x, 2.0, 1e-9);
}

TEST(IterationD, MultiplicativeChangesWithAZeroBoundAreReported) {
  resetContext();
  DiagFolder diag;
  double x = 1.0, error = 0.0;
  int n = 201;
  std::string message(240, ' ');
  // XLOW 0.0 with relative changes selected is reported rather than solved; one call is enough.
  ITERATIOND(x, 8.0, 1.0, 0.5, 0.0001, 100.0, 0.0, 40, 1, 0, 1e-9, 0, -1, n, error, kLabels,
             message);
  // The bounds as exponent 15.7.
  EXPECT_EQ(records(diag.channel(26)).at(1),
            " XLOW or XHIGH is 0 (XLOW=   0.0000000E+00 and XHIGH=   0.1000000E+03)");
  EXPECT_NE(diag.channel(96).find("**** STOP in SUBROUTINE ITERATIOND due to XLOW or XHIGH=0."),
            std::string::npos);
  const std::string ch26 = diag.channel(26);
  const auto found = ch26.find(" This condition was found in:");
  const auto header = ch26.find(" DBLE #201  TEST         STATE IDX=99");
  ASSERT_NE(header, std::string::npos);
  EXPECT_LT(found, header);
  EXPECT_LT(header, ch26.find("  EXECUTION TERMINATED."));
}

// The single-precision solver gives the same report under the prefix SUBR, with its own error
// title.
TEST(Iteration, ZeroLimitReportCarriesTheCallHeader) {
  resetContext();
  DiagFolder diag;
  float x = 1.0f, error = 0.0f;
  int n = 201;
  std::string message(240, ' ');
  ITERATION(x, 8.0f, 1.0f, 0.5f, 0.0001f, 100.0f, 0.0f, 40, 1, 0, 1e-6f, 0, -1, n, error, kLabels,
            message);
  const std::string ch26 = diag.channel(26);
  // The bounds as exponent 15.5.
  EXPECT_EQ(records(ch26).at(1),
            " XLOW or XHIGH is 0 (XLOW=     0.00000E+00 and XHIGH=     0.10000E+03)");
  const auto header = ch26.find(" SUBR #201  TEST         STATE IDX=99");
  ASSERT_NE(header, std::string::npos);
  EXPECT_LT(ch26.find("  ***  ERROR IN SUBROUTINE ITERATION ***"), header);
  EXPECT_LT(header, ch26.find("  EXECUTION TERMINATED."));
}

namespace {

// The first four records of channel 26 after one call of the root finder with
// the trace level 1: X = 1, Y = 2, YC = 1 (so ERROR = 1), TOL = 1E-10, the
// first call of slot 201.
template <class R, class F> std::vector<std::string> headerOfAFirstCall(F solver) {
  resetContext();
  DiagFolder diag;
  R x = 1, error = 0;
  int n = 201;
  std::string message(240, ' ');
  solver(x, R(2), R(1), R(50), R(0.0001), R(600), R(-300), 40, 0, 0, R(1e-10), 0, 1, n, error,
         kLabels, message);
  std::vector<std::string> got = records(diag.channel(26));
  // Resizing keeps only the header records and pads a shorter channel with empty strings, so a
  // missing record shows up as a mismatch.
  got.resize(4);
  return got;
}

} // namespace

// The call header, record by record. The double-precision solver writes its
// names from columns 12 and 26 and X, Y and YC as general 14.7 from column 7;
// the single-precision one its names from columns 16 and 29 and all five
// numbers as general 12.5 from column 13.
TEST(IterationReports, CallHeaderRecords) {
  // The tail of the second record shared by both solvers, after the five-character prefix DBLE or
  // SUBR; the first call reports NEWTON, ISTEP 1 and TIMES 000.
  const std::string first = " #201  TEST         STATE IDX=99" + blanks(8) + "NEWTON" + blanks(8) +
                            "ISTEP= 1" + blanks(2) + "TIMES= 000";
  // ERROR 1 and TOL 1E-10 print as 1.0000 and 0.10000E-09 from both solvers; only X, Y and YC
  // change width between them.
  const std::vector<std::string> expectedD = {
      "", " DBLE" + first,
      blanks(11) + "T     " + blanks(8) + "H VAP       CAL. H VAP       ERROR       TOL",
      blanks(6) + "  1.000000    " + " " + "  2.000000    " + "  1.000000    " + "  1.0000    " +
          " 0.10000E-09"};
  const std::vector<std::string> expectedS = {"", " SUBR" + first,
                                              blanks(15) + "T     " + blanks(7) +
                                                  "H VAP   CAL. H VAP      ERROR        TOL",
                                              blanks(12) + "  1.0000    " + " " + "  2.0000    " +
                                                  "  1.0000    " + "  1.0000    " + " 0.10000E-09"};
  EXPECT_EQ(headerOfAFirstCall<double>(ITERATIOND), expectedD);
  EXPECT_EQ(headerOfAFirstCall<float>(ITERATION), expectedS);
}

namespace {

// With the continue switch 1, a step-wise search that meets both bounds
// without a sign change writes the call header and the end line (whatever
// the trace level), then ends as failed.
template <class R, class F> void stepwiseEndWithContinueSwitch(F solver, const char* prefix) {
  resetContext();
  DiagFolder diag;
  // x^2 + 1 has no root: the Newton steps give way to the step-wise search,
  // which reaches both bounds.
  R x = 3, error = 0;
  int n = 201, calls = 0, result = 1;
  std::string message(240, ' ');
  // The narrow range of -10 to 10 lets the search reach both bounds; the 1 after TOL is the
  // continue switch and -1 the trace level.
  while ((result = solver(x, R(0), x * x + R(1), R(50), R(0.0001), R(10), R(-10), 40, 0, 0,
                          R(0.0002), 1, -1, n, error, kLabels, message)) == 1)
    ASSERT_LT(++calls, 400);
  EXPECT_FALSE(messageBlank(message));
  const std::vector<std::string> got = records(diag.channel(26));
  // Exactly five records: the blank line, the header, the names, one more record and the end line.
  ASSERT_EQ(got.size(), 5u) << diag.channel(26);
  EXPECT_EQ(got[0], "");
  EXPECT_EQ(got[1].substr(0, 37), prefix + std::string(" #201  TEST         STATE IDX=99"));
  // From column 45 the header names the method: STEP-WISE here, where a first call says NEWTON.
  EXPECT_EQ(got[1].substr(45, 9), "STEP-WISE");
  EXPECT_EQ(got[2].find("T     "), got[2].find_first_not_of(' '));
  EXPECT_EQ(got[4], "  EXECUTION TERMINATED.");
  EXPECT_NE(diag.channel(96).find(std::string("due limits reached in stepwise scheme")),
            std::string::npos);
}

} // namespace

TEST(IterationReports, StepwiseEndWithTheContinueSwitchNamesTheCall) {
  stepwiseEndWithContinueSwitch<double>(ITERATIOND, " DBLE");
  stepwiseEndWithContinueSwitch<float>(ITERATION, " SUBR");
}

TEST(IterationHelpers, NumbersIntoText) {
  resetContext();
  DiagFolder diag;
  // AIVAL pads with zeros to the width; a value that does not fit gives stars with no report, and
  // only a negative value is also reported as a programming error.
  EXPECT_EQ(AIVAL(5, 3), "005");
  EXPECT_EQ(AIVAL(201, 3), "201");
  EXPECT_EQ(AIVAL(1000, 3), "***");
  EXPECT_TRUE(diag.channel(26).empty());
  EXPECT_EQ(AIVAL(-5, 3), "***");
  EXPECT_NE(diag.channel(26).find(" ERROR  --  Programming error in function AIVAL."),
            std::string::npos);
  // AVAL writes fixed form for 40 and exponent form for 0.0002, each exactly the width asked for.
  // A negative value needs width 11 and a positive one width 10; narrower widths give blanks and a
  // report.
  EXPECT_EQ(AVAL(40.0f, 12), "  40.000    ");
  EXPECT_EQ(AVAL(0.0002f, 12), " 0.20000E-03");
  EXPECT_EQ(AVAL(0.0002f, 12).size(), 12u);
  EXPECT_EQ(AVAL(-1.5f, 11).size(), 11u);
  EXPECT_EQ(diag.channel(26).find("function AVAL"), std::string::npos);
  EXPECT_EQ(AVAL(-1.5f, 10), std::string(10, ' '));
  EXPECT_EQ(AVAL(1.5f, 9), std::string(9, ' '));
  EXPECT_NE(diag.channel(26).find(" ERROR  --  Programming error in function AVAL."),
            std::string::npos);
}

TEST(IterationHelpers, LoopNumbersFromACounter) {
  resetContext();
  DiagFolder diag;
  int counter = 7;
  int n = 4;
  // A positive n is kept and the counter is left alone.
  ASSIGN_NEXT(n, counter, 200, "ITERATION");
  EXPECT_EQ(n, 4); // a number already given is kept
  EXPECT_EQ(counter, 7);
  n = 0;
  ASSIGN_NEXT(n, counter, 200, "ITERATION");
  EXPECT_EQ(n, 7);
  EXPECT_EQ(counter, 8);
  n = -1;
  // n = -1 restarts numbering: it takes 1 and the counter moves to 2.
  ASSIGN_NEXT(n, counter, 200, "ITERATION");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(counter, 2);
  EXPECT_TRUE(diag.channel(26).empty());
  // Past the maximum of 200 the number is still handed out, 201 here, but the excess is reported
  // on both channels.
  counter = 201;
  n = 0;
  ASSIGN_NEXT(n, counter, 200, "ITERATION");
  EXPECT_EQ(n, 201);
  EXPECT_EQ(counter, 202);
  const std::string ch26 = diag.channel(26);
  EXPECT_NE(ch26.find(" *** PROGRAM ERROR IN SUBROUTINE ITERATION  ***"), std::string::npos);
  EXPECT_NE(ch26.find(" Program uses more than  200 calls to ITERATION;  200 is the maximum."),
            std::string::npos);
  EXPECT_NE(diag.channel(96).find("in ASSIGN_N due to too many components in systems"),
            std::string::npos);
}

TEST(IterationHelpers, FailureTextTakesTheNumbersAsText) {
  resetContext();
  double x = 3.0, error = 0.0;
  int n = 7, calls = 0;
  std::string message(240, ' ');
  while (ITERATIOND(x, 0.0, x * x + 1.0, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 0.0002, 0, -1, n,
                    error, kLabels, message) == 1)
    ASSERT_LT(++calls, 400);
  ASSERT_FALSE(messageBlank(message));
  // The failure text holds its numbers as the helpers format them: slot 7 as three digits, then
  // 12-wide fields from column 177, Y in the second and TOL in the fifth.
  EXPECT_EQ(message.substr(45, 3), AIVAL(7, 3));
  EXPECT_EQ(message.substr(177 + 12, 12), AVAL(0.0f, 12));    // Y
  EXPECT_EQ(message.substr(177 + 48, 12), AVAL(0.0002f, 12)); // TOL
}

TEST(IterationD, TraceWhenAsked) {
  resetContext();
  DiagFolder diag;
  double x = 1.0, error = 0.0;
  int n = 201;
  std::string message(240, ' ');
  while (ITERATIOND(x, 2.0, x * x, 50.0, 0.0001, 600.0, -300.0, 40, 0, 0, 1e-10, 0, 1, n, error,
                    kLabels, message) == 1) {
  }
  const std::string ch26 = diag.channel(26);
  // rfind with position 0 is a starts-with test: with trace level 1, channel 26 opens with a
  // newline and the call header.
  EXPECT_EQ(ch26.rfind("\n DBLE #201  TEST         STATE IDX=99", 0), 0u) << ch26;
  EXPECT_NE(ch26.find("NEWTON        ISTEP= 1  TIMES= 000"), std::string::npos);
  EXPECT_NE(ch26.find(" DBLE #201 HAS CONVERGED NORMALLY"), std::string::npos);
  // A rule of 79 '>' marks the end of a traced solve.
  EXPECT_NE(ch26.find(" " + std::string(79, '>')), std::string::npos);
}
