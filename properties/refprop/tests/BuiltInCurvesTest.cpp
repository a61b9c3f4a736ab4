// The bubble and dew curves of the blends' mixtures built into the library.
#include "Blends.h"
#include "FlashCalls.h"
#include "Mixture.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace lnw::refprop;
using lnw::refprop::test::bin;

Mixture mixtureOf(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<const Fluid>> c;
  for (const std::string& path : paths)
    c.push_back(std::make_shared<Fluid>(Fluid::load(path)));
  return Mixture(c, MixingFile::load(bin("hmx.bnc")), "DEF");
}

std::vector<std::string> shipped(const curvegen::Blend& b) {
  std::vector<std::string> paths;
  for (const char* f : b.files)
    paths.push_back(bin(std::string(f) + ".fld"));
  return paths;
}

Composition compositionOf(const curvegen::Blend& b) {
  Composition x{};
  for (std::size_t i = 0; i < b.x.size(); ++i)
    x[i] = b.x[i];
  return x;
}

bool sameBits(const Mixture::TracedCurve& a, const Mixture::TracedCurve& b) {
  return a.complete == b.complete && a.values.size() == b.values.size() &&
         std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) == 0;
}

} // namespace

// Every blend's bubble and dew curves are built in, each bit for bit the
// curve traced afresh from the shipped files.
TEST(BuiltInCurves, EachIsTheCurveTracedAfresh) {
  ASSERT_EQ(Mixture::builtInCurves().size(), 2 * curvegen::blends().size());
  for (const curvegen::Blend& b : curvegen::blends())
    for (int kph = 1; kph <= 2; ++kph) {
      SCOPED_TRACE(std::string(b.name) + (kph == 1 ? " bubble" : " dew"));
      const Mixture m = mixtureOf(shipped(b));
      const Mixture::TracedCurve built = m.builtInCurveOf(kph, compositionOf(b));
      ASSERT_FALSE(built.values.empty());
      EXPECT_TRUE(built.complete);
      EXPECT_TRUE(sameBits(built, m.traceAfresh(kph, compositionOf(b))));
    }
}

// A built-in curve stands only for the bytes of the files it was traced from
// and for its composition bit for bit: a fluid file with a comment added (the
// same fluid), the components in another order, or a mole fraction one unit
// of its last digit off trace their own curve.
TEST(BuiltInCurves, TakenOnlyForTheShippedFilesAndComposition) {
  const curvegen::Blend& b = curvegen::blends().front();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("lnw-curves-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string edited = (folder / "first.fld").string();
  std::filesystem::copy_file(shipped(b)[0], edited,
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(edited, std::ios::app) << "# a comment\n";
  std::vector<std::string> paths = shipped(b);
  paths[0] = edited;
  const Composition x = compositionOf(b);
  const Mixture asShipped = mixtureOf(shipped(b)), withEdited = mixtureOf(paths);
  const Mixture::TracedCurve built = asShipped.builtInCurveOf(1, x);
  ASSERT_FALSE(built.values.empty());
  EXPECT_TRUE(withEdited.builtInCurveOf(1, x).values.empty());
  EXPECT_TRUE(sameBits(built, withEdited.traceAfresh(1, x)));

  Composition off = x;
  off[1] = std::nextafter(off[1], 1.0);
  EXPECT_TRUE(asShipped.builtInCurveOf(1, off).values.empty());

  const std::vector<std::string> files = shipped(b);
  const std::vector<std::string> reversed(files.rbegin(), files.rend());
  Composition swapped{};
  swapped[0] = x[1];
  swapped[1] = x[0];
  EXPECT_TRUE(mixtureOf(reversed).builtInCurveOf(1, swapped).values.empty());
  std::filesystem::remove_all(folder);
}

// The fluid and mixing files whose bytes key the built-in curves are read
// only where what was opened is a regular file: a pipe put in a file's place
// is neither waited for nor read, by either reader (this test hangs where it
// is), a folder and a missing path are refused, a regular file is read whole.
TEST(BuiltInCurves, OnlyRegularFilesAreRead) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("lnw-readers-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "pipe").string(), text = (folder / "text").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(text) << "two\nlines\n";
  const struct {
    std::string path;
    bool read;
  } cases[] = {
      {fifo, false}, {folder.string(), false}, {(folder / "none").string(), false}, {text, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes = "left over";
    EXPECT_EQ(lnw::refprop::readRegularFile(c.path, bytes), c.read);
    if (c.read) {
      EXPECT_EQ(bytes, "two\nlines\n");
    }
  }
  for (const std::string& path : {fifo, folder.string()}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(MixingFile::load(path), lnw::Error);
    EXPECT_THROW(Fluid::load(path), lnw::Error);
  }
  std::filesystem::remove_all(folder);
}

// A composition a rounding away from a blend's (a mole fraction moved by
// 3e-7, as six digits write it, or by 3e-5, as mass fractions worked out
// with other molar masses move it) answers as its own traced curve: beyond
// its end refused, a point 5 mK below the end the point that curve gives,
// bit for bit: the point of the same mixture whose first fluid file is a
// copy with a comment more (no built-in curve at all).
TEST(BuiltInCurves, ANearCompositionAnswersAsItsOwnCurve) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("lnw-near-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const curvegen::Blend& b : curvegen::blends())
    for (const double moved : {3e-7, 3e-5})
      for (int kph = 1; kph <= 2; ++kph) {
        SCOPED_TRACE(std::string(b.name) + (kph == 1 ? " bubble" : " dew") + " moved by " +
                     std::to_string(moved));
        Composition z = compositionOf(b);
        z[0] += moved;
        z[1] -= moved;
        std::vector<std::string> paths = shipped(b);
        const std::string edited = (folder / (std::string(b.name) + ".fld")).string();
        std::filesystem::copy_file(paths[0], edited,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(edited, std::ios::app) << "# a comment\n";
        paths[0] = edited;
        const Mixture near = mixtureOf(shipped(b)), traced = mixtureOf(paths);
        ASSERT_TRUE(traced.builtInCurveOf(kph, compositionOf(b)).values.empty());
        const Mixture::TracedCurve own = traced.traceAfresh(kph, z);
        ASSERT_TRUE(own.complete);
        const double Tend = own.Tend, pend = own.pend;
        const struct {
          bool givenT;
          double value;
          int code; // 0: answered
        } cases[] = {{true, Tend + 0.1, kErrSatTempHigh},
                     {false, pend * 1.001, kErrSatPresHigh},
                     {true, Tend - 0.005, 0},
                     {false, pend * 0.9999, 0}};
        for (const auto& c : cases) {
          SCOPED_TRACE(c.value);
          auto ask = [&](const Mixture& mix) {
            return c.givenT ? mix.satT(c.value, kph, z) : mix.satP(c.value, kph, z);
          };
          if (c.code != 0) {
            try {
              ask(near);
              ADD_FAILURE() << "answered";
            } catch (const lnw::Error& e) {
              EXPECT_EQ(e.number(), c.code);
            }
            continue;
          }
          const SatPoint a = ask(near), t = ask(traced);
          EXPECT_EQ(a.T, t.T);
          EXPECT_EQ(a.p, t.p);
          EXPECT_EQ(a.Dl, t.Dl);
          EXPECT_EQ(a.Dv, t.Dv);
        }
      }
  std::filesystem::remove_all(folder);
}

// So it does at the end of its curves: compositions 5e-5 off a blend's,
// values a hair either side of its own curve's end.
TEST(BuiltInCurves, AtTheEndOfItsCurvesANearCompositionAnswersAsItsOwnCurve) {
  for (const curvegen::Blend& b : curvegen::blends())
    for (const double moved : {4.9e-5, 5.1e-5})
      for (int kph = 1; kph <= 2; ++kph) {
        SCOPED_TRACE(std::string(b.name) + (kph == 1 ? " bubble" : " dew") + " moved by " +
                     std::to_string(moved));
        Composition z = compositionOf(b);
        z[0] += moved;
        z[1] -= moved;
        const Mixture near = mixtureOf(shipped(b)), traced = mixtureOf(shipped(b));
        const Mixture::TracedCurve own = traced.traceAfresh(kph, z);
        ASSERT_TRUE(own.complete);
        const double Tend = own.Tend, pend = own.pend;
        int answered = 0, refused = 0;
        for (const double f : {-1e-5, -1e-7, 1e-7, 1e-5})
          for (const bool givenT : {true, false}) {
            const double value = givenT ? Tend * (1 + f) : pend * (1 + f);
            SCOPED_TRACE(value);
            auto ask = [&](const Mixture& mix, int& code) {
              code = 0;
              try {
                return givenT ? mix.satT(value, kph, z) : mix.satP(value, kph, z);
              } catch (const lnw::Error& e) {
                code = e.number();
              }
              return SatPoint{};
            };
            int codeNear = 0, codeOwn = 0;
            const SatPoint a = ask(near, codeNear), t = ask(traced, codeOwn);
            EXPECT_EQ(codeNear, codeOwn);
            if (codeNear != 0 || codeOwn != 0) {
              ++refused;
              continue;
            }
            ++answered;
            EXPECT_EQ(a.T, t.T);
            EXPECT_EQ(a.p, t.p);
          }
        // Both sides of the end were reached.
        EXPECT_GE(answered, 2);
        EXPECT_GE(refused, 2);
      }
}

// A mixture of a composition of its own traces its bubble and dew curves on
// its first request that needs them, from 90 % of its reducing temperature
// to where its phases close to the percent, in twenty points at most (the
// steps halved into the turns of T and p and the end take no points of
// their own). The points of T stop at its end.
TEST(BuiltInCurves, AUserMixtureTracesEachCurveInAFewPoints) {
  const struct {
    std::vector<const char*> files;
    std::vector<double> x;
  } mixtures[] = {{{"r32", "r134a"}, {0.3, 0.7}},
                  {{"r32", "r125", "r134a"}, {0.3, 0.3, 0.4}},
                  {{"r32", "r125"}, {0.5, 0.5}},
                  {{"r125", "r143a", "r134a"}, {0.2, 0.3, 0.5}}};
  constexpr std::size_t kMostPoints = 20;
  for (const auto& mix : mixtures)
    for (int kph = 1; kph <= 2; ++kph) {
      std::vector<std::string> paths;
      for (const char* f : mix.files)
        paths.push_back(bin(std::string(f) + ".fld"));
      Composition z{};
      std::copy(mix.x.begin(), mix.x.end(), z.begin());
      SCOPED_TRACE(std::string(mix.files[0]) + "/" + mix.files[1] +
                   (kph == 1 ? " bubble" : " dew"));
      const Mixture m = mixtureOf(paths);
      const Mixture::TracedCurve c = m.traceAfresh(kph, z);
      ASSERT_TRUE(c.complete);
      const std::size_t w = 2 * (mix.x.size() + 2), points = c.values.size() / w;
      EXPECT_LE(points, kMostPoints);
      const double Tend = c.Tend;
      EXPECT_NO_THROW(m.satT(Tend - 0.005, kph, z));
      try {
        m.satT(Tend + 0.01, kph, z);
        ADD_FAILURE() << "answered beyond the end";
      } catch (const lnw::Error& e) {
        EXPECT_EQ(e.number(), kErrSatTempHigh);
      }
    }
}

// A curve traced by one request is taken by the next request of the same
// composition in place of a new trace: requests of two compositions in turn
// each take, bit for bit, the curve traced afresh of its own composition
// (never the other's).
TEST(BuiltInCurves, ARequestTakesTheCurveOfItsOwnComposition) {
  const Mixture m = mixtureOf({bin("r32.fld"), bin("r134a.fld")});
  Composition a{}, b{};
  a[0] = 0.3;
  a[1] = 0.7;
  b[0] = 0.6;
  b[1] = 0.4;
  for (int kph = 1; kph <= 2; ++kph) {
    SCOPED_TRACE(kph == 1 ? "bubble" : "dew");
    const Mixture::TracedCurve freshA = m.traceAfresh(kph, a), freshB = m.traceAfresh(kph, b);
    ASSERT_FALSE(sameBits(freshA, freshB));
    for (const Composition* z : {&a, &b, &a, &a, &b})
      EXPECT_TRUE(sameBits(m.requestsCurve(kph, *z), z == &a ? freshA : freshB));
  }
}
