#include "unitentry/quUnitNum.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "lnw_units_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: it must outlive the static data of the Qt libraries.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

class UnitField : public ::testing::Test {
protected:
  void SetUp() override {
    app();
    cnv = std::make_shared<UnitConversion>();
  }
  std::shared_ptr<UnitConversion> cnv;
};

TEST_F(UnitField, ShowsEnglishAndSIWithLabels) {
  quUnitNum f;
  f.setUnits(UNIT_TEMPERATURE);
  f.setFormatstring("0.0");
  f.setFormatstringmetric("0.00");
  f.setUnitCnv(cnv);
  f.setValue(40.0);
  EXPECT_EQ(f.TextBox()->text(), "40.0");
  EXPECT_EQ(f.UnitLabelBox()->text(), QString::fromUtf8("\u00b0F"));
  cnv->setUnitSystem(UNIT_SYSTEM_SI);
  f.Refresh();
  EXPECT_EQ(f.TextBox()->text(), "4.44");
  EXPECT_EQ(f.UnitLabelBox()->text(), QString::fromUtf8("\u00b0C"));
  EXPECT_DOUBLE_EQ(f.Value(), 40.0); // value stays in English units
}

TEST_F(UnitField, ValidatesRangeAndInputWithHints) {
  quUnitNum f;
  f.setUnits(UNIT_LENGTH);
  f.setUnitCnv(cnv);
  f.setMin(0.0);
  f.setMax(1000.0);
  f.setValue(100.0);
  EXPECT_TRUE(f.Validate());

  f.TextBox()->setText("1500");
  EXPECT_FALSE(f.Validate());
  EXPECT_TRUE(f.WarningText().startsWith("Value too high: "));
  // The hint names each limit once: the warning's maximum, then the minimum.
  const QString high = f.TextBox()->toolTip();
  EXPECT_EQ(high.count("Maximum: "), 1) << high.toStdString();
  EXPECT_EQ(high.count("Minimum: "), 1) << high.toStdString();
  EXPECT_TRUE(high.startsWith(f.WarningText() + "\n")) << high.toStdString();
  f.TextBox()->setText("-1");
  EXPECT_FALSE(f.Validate());
  EXPECT_TRUE(f.WarningText().startsWith("Value too low: "));
  const QString low = f.TextBox()->toolTip();
  EXPECT_EQ(low.count("Maximum: "), 1) << low.toStdString();
  EXPECT_EQ(low.count("Minimum: "), 1) << low.toStdString();
  f.TextBox()->setText("abc");
  EXPECT_FALSE(f.Validate());
  EXPECT_EQ(f.WarningText(), "Invalid input");
  f.TextBox()->setText("");
  EXPECT_FALSE(f.Validate());

  EXPECT_TRUE(f.TextBox()->toolTip().startsWith("Invalid input"));
  f.setLocked(true);
  EXPECT_TRUE(f.TextBox()->toolTip().isEmpty());
  f.setLocked(false);

  f.setTranslationStrings({"Max ", "Min ", "None", "High ", "Low ", "Bad"});
  f.TextBox()->setText("x");
  EXPECT_FALSE(f.Validate());
  EXPECT_EQ(f.WarningText(), "Bad");
}

// A hint the host gives stands in place of the field's own, on the box and
// the field, through checks, limits and locking; empty brings the own back.
TEST_F(UnitField, HostHintReplacesTheFieldsOwn) {
  quUnitNum f;
  f.setUnits(UNIT_LENGTH);
  f.setUnitCnv(cnv);
  f.setMax(1000.0);
  f.setHint("Length: 0.0 to 1000.0 ft");
  f.TextBox()->setText("1500");
  EXPECT_FALSE(f.Validate());
  f.setMax(2000.0);
  f.setLocked(true);
  EXPECT_EQ(f.TextBox()->toolTip(), "Length: 0.0 to 1000.0 ft");
  EXPECT_EQ(f.toolTip(), "Length: 0.0 to 1000.0 ft");
  f.setLocked(false);
  f.setHint(QString());
  EXPECT_TRUE(f.TextBox()->toolTip().contains("Maximum: ")) << f.TextBox()->toolTip().toStdString();
  EXPECT_TRUE(f.toolTip().isEmpty());
}

TEST_F(UnitField, ValueAtALimitShownRoundedStillValidates) {
  // 50 F difference shows as 27.78 K; an untouched field keeps its exact value.
  cnv->setUnitSystem(UNIT_SYSTEM_SI);
  quUnitNum f;
  f.setUnits(UNIT_TEMPERATURE_DIFF);
  f.setUnitCnv(cnv);
  f.setMin(10.0);
  f.setMax(50.0);
  f.setValue(50.0);
  EXPECT_EQ(f.TextBox()->text(), "27.78");
  EXPECT_TRUE(f.Validate());
  EXPECT_DOUBLE_EQ(f.Value(), 50.0);
}

// A limit typed back as the field shows it is the limit, in either unit
// system, at either end; a shown step beyond it is refused and a step inside
// it is taken as typed.
TEST_F(UnitField, ALimitTypedAsShownIsTheLimit) {
  struct Case {
    std::int32_t system;
    int units;
    double min, max;
    const char* typed;
    bool valid;
    std::optional<double> value; // the value kept, where exact
  };
  const Case cases[] = {
      // 150 F shows as 65.6 C and 65.6 C is 150.08 F.
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -40.0, 150.0, "65.6", true, 150.0},
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -40.0, 150.0, "65.7", false, std::nullopt},
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -40.0, 150.0, "65.5", true, std::nullopt},
      // -30 F shows as -34.4 C and -34.4 C is -29.92 F: inside, as typed.
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -30.0, 150.0, "-34.4", true, std::nullopt},
      // 100 F shows as 37.8 C, which is 100.04 F.
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -30.0, 100.0, "37.8", true, 100.0},
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -30.0, 100.0, "37.9", false, std::nullopt},
      // -25 F shows as -31.7 C, which is -25.06 F.
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -25.0, 150.0, "-31.7", true, -25.0},
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE, -25.0, 150.0, "-31.8", false, std::nullopt},
      // 50 F difference shows as 27.8 K, which is 50.04 F.
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE_DIFF, 10.0, 50.0, "27.8", true, 50.0},
      {UNIT_SYSTEM_SI, UNIT_TEMPERATURE_DIFF, 10.0, 50.0, "27.9", false, std::nullopt},
      // English: a hundredth below what the field shows is the limit too.
      {UNIT_SYSTEM_ENGLISH, UNIT_TEMPERATURE, -40.0, 150.0, "150.04", true, 150.0},
      {UNIT_SYSTEM_ENGLISH, UNIT_TEMPERATURE, -40.0, 150.0, "150.1", false, std::nullopt},
      {UNIT_SYSTEM_ENGLISH, UNIT_TEMPERATURE, -40.0, 150.0, "-40.04", true, -40.0},
      {UNIT_SYSTEM_ENGLISH, UNIT_TEMPERATURE, -40.0, 150.0, "-40.1", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << " system " << c.system);
    cnv->setUnitSystem(c.system);
    quUnitNum f;
    f.setUnits(c.units);
    f.setFormatstring("0.0");
    f.setFormatstringmetric("0.0");
    f.setUnitCnv(cnv);
    f.setMin(c.min);
    f.setMax(c.max);
    f.setValue(c.min + 1.0);
    f.TextBox()->setText(QString::fromLatin1(c.typed));
    emit f.TextBox()->textEdited(QString::fromLatin1(c.typed));
    // Checked before the entry is left, and again once it is.
    EXPECT_EQ(f.Validate(), c.valid) << f.WarningText().toStdString();
    emit f.TextBox()->editingFinished();
    EXPECT_EQ(f.Validate(), c.valid) << f.WarningText().toStdString();
    if (c.value) {
      EXPECT_DOUBLE_EQ(f.Value(), *c.value);
    }
  }
}

TEST_F(UnitField, TypingInSIStoresEnglishAndSignals) {
  cnv->setUnitSystem(UNIT_SYSTEM_SI);
  quUnitNum f;
  f.setUnits(UNIT_LENGTH);
  f.setUnitCnv(cnv);
  QSignalSpy spy(&f, &quUnitNum::ValueChanged);
  f.TextBox()->setText("30.48");
  emit f.TextBox()->textEdited("30.48");
  EXPECT_NEAR(f.Value(), 100.0, 1e-12);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(f.Validate());
}

TEST_F(UnitField, TypingNoNumberSignalsTheEditAndKeepsTheValue) {
  quUnitNum f;
  f.setUnits(UNIT_CAPACITY);
  f.setUnitCnv(cnv);
  f.setValue(10.0);
  QSignalSpy spy(&f, &quUnitNum::ValueChanged);
  for (const char* typed : {"abc", ""}) {
    f.TextBox()->setText(typed);
    emit f.TextBox()->textEdited(typed);
  }
  EXPECT_EQ(spy.count(), 2);
  EXPECT_DOUBLE_EQ(f.Value(), 10.0);
  EXPECT_FALSE(f.Validate());
}

TEST_F(UnitField, CountTakesWholeNumbersOnly) {
  quUnitNum f;
  f.setUnits(UNIT_COUNT);
  f.setFormatstring("0");
  f.setUnitCnv(cnv);
  f.setMin(0.0);
  f.setMax(99.0);
  f.setValue(2.0);
  EXPECT_TRUE(f.Validate());
  f.TextBox()->setText("2.5");
  EXPECT_FALSE(f.Validate());
  EXPECT_EQ(f.WarningText(), "Invalid input");
  f.TextBox()->setText("3");
  EXPECT_TRUE(f.Validate());
  EXPECT_DOUBLE_EQ(f.Value(), 3.0);
}

TEST(UnitFieldFormat, PatternsAndParsing) {
  EXPECT_EQ(quUnitNum::FormatNumber(3.14159, "0.00"), "3.14");
  EXPECT_EQ(quUnitNum::FormatNumber(2.5, "0"), "3");
  EXPECT_EQ(quUnitNum::FormatNumber(3.5, "0"), "4");
  EXPECT_EQ(quUnitNum::FormatNumber(12345.6, "#,##0.0"), "12,345.6");
  EXPECT_EQ(quUnitNum::FormatNumber(-0.001, "0.0"), "0.0");
  EXPECT_EQ(quUnitNum::FormatNumber(1.5, "0.0#"), "1.5");
  EXPECT_EQ(quUnitNum::FormatNumber(-7.25, "0.0"), "-7.3");
  double v = 0;
  EXPECT_TRUE(quUnitNum::ParseNumber(" -4.5 ", v));
  EXPECT_DOUBLE_EQ(v, -4.5);
  EXPECT_FALSE(quUnitNum::ParseNumber("4.5.1", v));
  EXPECT_FALSE(quUnitNum::ParseNumber("nan", v));
  EXPECT_FALSE(quUnitNum::ParseNumber("1e999", v));
}

// The user's locale for the length of a scope.
class ScopedLocale {
public:
  explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~ScopedLocale() { QLocale::setDefault(m_before); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
  QLocale m_before;
};

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// What a text reads as, in a locale whose decimal sign is a point and in one
// whose decimal sign is a comma: the box's own form (a point, commas
// grouping by threes) reads as it is shown; a comma that groups nothing is a
// decimal sign only where the locale has one; one comma before three digits
// is refused there; anything else is refused everywhere.
TEST(UnitFieldFormat, WhatATextReadsAs) {
  const std::optional<double> no;
  const struct {
    const char* text;
    std::optional<double> english, german;
  } cases[] = {
      {"2.5", 2.5, 2.5},
      {" -4.5 ", -4.5, -4.5},
      {".5", 0.5, 0.5},
      {"1e3", 1000.0, 1000.0},
      {"1,250", 1250.0, no},
      {"2,500", 2500.0, no},
      // Where a point groups thousands, one before exactly three digits
      // could be that too.
      {"1.250", 1.25, no},
      {"-12.500", -12.5, no},
      {"1.250e1", 12.5, no},
      {"0.250", 0.25, 0.25},
      {"1.25", 1.25, 1.25},
      {"1.2500", 1.25, 1.25},
      {"1,234.5", 1234.5, 1234.5},
      {"12,345,678.9", 12345678.9, 12345678.9},
      {"1,250,000", 1250000.0, 1250000.0},
      {"-1,250.75", -1250.75, -1250.75},
      {"4,5", no, 4.5},
      {"0,25", no, 0.25},
      {"0,250", no, 0.25},
      {"1,2345", no, 1.2345},
      {",5", no, 0.5},
      {"12,50", no, 12.5},
      {"1,25,000", no, no},
      {"1,250,5", no, no},
      {"1.234,5", no, no},
      {"1,,250", no, no},
      {"5,", no, no},
      {"1,234.5.6", no, no},
      {"1.2.3", no, no},
      {"--", no, no},
      {"-", no, no},
      {".", no, no},
      {"abc", no, no},
      {"", no, no},
      {"  ", no, no},
      {"nan", no, no},
      {"1e999", no, no},
  };
  for (const auto& c : cases)
    for (const auto& [locale, want] :
         {std::pair{kEnglish, c.english}, std::pair{kGerman, c.german}}) {
      double v = -909.09;
      const bool read = quUnitNum::ParseNumber(QString::fromUtf8(c.text), v, locale);
      EXPECT_EQ(read, want.has_value()) << '"' << c.text << "\" in " << locale.name().toStdString();
      EXPECT_DOUBLE_EQ(v, want.value_or(-909.09)) << c.text;
    }
}

// How the entry is taken: by Enter, or by leaving the box for another
// field.
enum class Commit { Enter, Leave };

// Types a text into the box (after selecting what it shows) and takes it.
void TypeAndCommit(quUnitNum& f, QWidget& other, const QString& text, Commit how) {
  f.TextBox()->setFocus();
  f.TextBox()->selectAll();
  QTest::keyClick(f.TextBox(), Qt::Key_Backspace);
  QTest::keyClicks(f.TextBox(), text);
  if (how == Commit::Enter)
    QTest::keyClick(f.TextBox(), Qt::Key_Return);
  else
    other.setFocus();
}

// A length box on a window with another field to leave it for.
struct Form {
  explicit Form(const std::shared_ptr<UnitConversion>& cnv, const QString& format = "0.0") {
    field = new quUnitNum(&window);
    next = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(next);
    field->setUnits(UNIT_LENGTH);
    field->setFormatstring(format);
    field->setFormatstringmetric(format);
    field->setUnitCnv(cnv);
    field->setMin(-1.0e9);
    field->setMax(1.0e9);
    window.show();
    QApplication::setActiveWindow(&window);
  }
  QWidget window;
  quUnitNum* field = nullptr;
  QLineEdit* next = nullptr;
};

// Enter and leaving the box take the entry alike: a number (grouped as the
// box shows it) becomes the value, shown again in the box's form; text that
// is no number, or whose meaning is not plain, changes no value, stays as
// typed and is refused with the field's message, by the box and by Validate.
TEST_F(UnitField, EnterAndLeavingTakeTheEntryOrRefuseIt) {
  ScopedLocale english(kEnglish);
  const struct {
    const char* typed;
    std::optional<double> value;
    const char* shown;
  } cases[] = {
      {"abc", {}, "abc"},          {"", {}, ""},
      {"1.2.3", {}, "1.2.3"},      {"--", {}, "--"},
      {"4,5", {}, "4,5"},          {"1,250", 1250.0, "1250.0"},
      {"2,500", 2500.0, "2500.0"}, {"1,234.5", 1234.5, "1234.5"},
      {"2.5", 2.5, "2.5"},
  };
  int taken = 0;
  for (Commit how : {Commit::Enter, Commit::Leave})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(how == Commit::Enter ? "Enter on \"" : "leaving \"") + c.typed +
                   '"');
      Form form(cnv);
      quUnitNum& f = *form.field;
      f.setValue(10.0);
      TypeAndCommit(f, *form.next, QString::fromUtf8(c.typed), how);
      ASSERT_EQ(QApplication::focusWidget() == form.next, how == Commit::Leave);
      EXPECT_EQ(f.TextBox()->text(), QString::fromUtf8(c.shown));
      if (c.value) {
        ++taken;
        EXPECT_DOUBLE_EQ(f.Value(), *c.value);
        EXPECT_TRUE(f.WarningText().isEmpty());
        EXPECT_TRUE(f.Validate());
      } else {
        EXPECT_DOUBLE_EQ(f.Value(), 10.0);
        EXPECT_EQ(f.WarningText(), "Invalid input");
        EXPECT_TRUE(f.TextBox()->toolTip().startsWith("Invalid input"));
        EXPECT_FALSE(f.Validate());
        EXPECT_DOUBLE_EQ(f.Value(), 10.0);
      }
    }
  EXPECT_EQ(taken, 8);
}

// Every value the box shows, grouped as its pattern asks, reads back as
// the same number when the text shown is typed into a box and taken, in
// either unit system and in a locale with a decimal point or a decimal
// comma; and a box whose entry is taken unchanged keeps its value exactly.
TEST_F(UnitField, WhatTheBoxShowsReadsBackAsTheSameValue) {
  std::mt19937 random(20250);
  std::uniform_real_distribution<double> exponent(-2.0, 7.0);
  int readBack = 0;
  for (const QLocale& locale : {kEnglish, kGerman}) {
    ScopedLocale scoped(locale);
    for (std::int32_t system : {UNIT_SYSTEM_ENGLISH, UNIT_SYSTEM_SI}) {
      cnv->setUnitSystem(system);
      for (const char* format : {"0", "0.0", "0.00", "#,##0", "#,##0.0", "#,##0.00", "0.0#"}) {
        const QString pattern = QString::fromLatin1(format);
        const int decimals =
            pattern.contains('.') ? int(pattern.size() - pattern.indexOf('.') - 1) : 0;
        Form shows(cnv, pattern);
        Form reads(cnv, pattern);
        for (int i = 0; i < 12; ++i) {
          const double value = (i % 3 == 0 ? -1.0 : 1.0) * std::pow(10.0, exponent(random));
          shows.field->setValue(value);
          const QString shown = shows.field->TextBox()->text();
          SCOPED_TRACE(locale.name().toStdString() + " " + format + " " + shown.toStdString());
          // Taken unchanged, by Enter and by leaving: the value as it was.
          shows.field->TextBox()->setFocus();
          QTest::keyClick(shows.field->TextBox(), Qt::Key_Return);
          shows.next->setFocus();
          EXPECT_EQ(shows.field->Value(), value);
          EXPECT_EQ(shows.field->TextBox()->text(), shown);
          // Typed into another box: the number shown.
          reads.field->setValue(0.0);
          TypeAndCommit(*reads.field, *reads.next, shown, Commit::Enter);
          ASSERT_TRUE(reads.field->Validate());
          EXPECT_EQ(reads.field->TextBox()->text(), shown);
          const double wanted = cnv->ConvertToDisplay(value, UNIT_LENGTH);
          const double got = cnv->ConvertToDisplay(reads.field->Value(), UNIT_LENGTH);
          EXPECT_LE(std::fabs(got - wanted),
                    0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9) + 1e-9 * std::fabs(wanted));
          ++readBack;
          // Where the pattern groups, a grouped number was shown (but where
          // a comma is the decimal sign).
          if (pattern.contains(',') && std::fabs(wanted) >= 1000.0) {
            EXPECT_EQ(shown.contains(','), locale == kEnglish);
          }
        }
      }
    }
  }
  EXPECT_EQ(readBack, 2 * 2 * 7 * 12);
}

} // namespace
