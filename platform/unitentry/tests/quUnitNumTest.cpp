#include "unitentry/quUnitNum.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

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
  EXPECT_TRUE(quUnitNum::ParseNumber("4,5", v));
  EXPECT_DOUBLE_EQ(v, 4.5);
  EXPECT_FALSE(quUnitNum::ParseNumber("4.5.1", v));
  EXPECT_FALSE(quUnitNum::ParseNumber("nan", v));
  EXPECT_FALSE(quUnitNum::ParseNumber("1e999", v));
}

} // namespace
