// Unit-entry field: a numeric text box with a unit code. The value is held in
// English units; the box shows it in the unit system of the shared
// UnitConversion with the label of that system. Limits are English values too.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <limits>
#include <memory>

#include "units/UnitConversion.h"

class quUnitNum : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int units READ units WRITE setUnits)
  Q_PROPERTY(QString formatstring READ formatstring WRITE setFormatstring)
  Q_PROPERTY(QString formatstringmetric READ formatstringmetric WRITE setFormatstringmetric)
  Q_PROPERTY(int labelwidth READ labelwidth WRITE setLabelwidth)
  Q_PROPERTY(int textwidth READ textwidth WRITE setTextwidth)
  Q_PROPERTY(double min READ Min WRITE setMin)
  Q_PROPERTY(double max READ Max WRITE setMax)
  Q_PROPERTY(bool locked READ locked WRITE setLocked)
  Q_PROPERTY(double Value READ Value WRITE setValue NOTIFY ValueChanged USER true)
  Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
  // Hint texts, indexes of TranslationStrings.
  enum Hint { HintMax = 0, HintMin, HintNoLimits, HintTooHigh, HintTooLow, HintInvalid };

  // Format used when none is set for a system.
  static constexpr const char* kDefaultFormat = "0.00";

  explicit quUnitNum(QWidget* parent = nullptr);
  ~quUnitNum() override;

  // The shared conversion object; the field converts and labels through it.
  void setUnitCnv(std::shared_ptr<UnitConversion> cnv);
  const std::shared_ptr<UnitConversion>& UnitCnv() const { return m_cnv; }

  // Redisplays value and label after the conversion object or its unit
  // system changed.
  void Refresh();

  // Value in English units. Writing it redisplays the field and raises
  // ValueChanged when the value changes.
  double Value() const { return m_value; }
  void setValue(double englishValue);

  // Accepted range, English units. A field whose limits were never set has
  // Min 0 and no upper limit.
  double Min() const { return m_min; }
  void setMin(double v);
  double Max() const { return m_max; }
  void setMax(double v);
  bool HasMax() const { return m_max != std::numeric_limits<double>::max(); }

  // Reads the entry (when the user changed it) and checks it. False when the
  // entry is no number or lies outside Min to Max; WarningText then tells why.
  // An empty entry is not a number. Enter and leaving the box take the entry
  // as well: a number is shown again in the box's form; text that is no
  // number (ParseNumber) is left as typed, the value back to the one shown
  // before the edit, and the warning set.
  bool Validate();
  QString WarningText() const { return m_warning; }

  // The inner text box (its background colour and tool tip are the host's).
  QLineEdit* TextBox() const { return m_text; }
  QLabel* UnitLabelBox() const { return m_unitLabel; }
  QLabel* CaptionLabel() const { return m_caption; }

  // A hint the host gives in place of the field's own (its limits and
  // warnings), on the text box and the field alike, also while it is locked;
  // empty gives the field's own back.
  void setHint(const QString& hint);
  QString Hint() const { return m_hint; }

  // Six hint texts: "Maximum: ", "Minimum: ", "No limits", "Value too high: ",
  // "Value too low: ", "Invalid input" (in the user's language).
  void setTranslationStrings(const QStringList& texts);
  QStringList TranslationStrings() const;

  int units() const { return m_units; }
  void setUnits(int code);
  QString formatstring() const { return m_format; }
  void setFormatstring(const QString& f);
  QString formatstringmetric() const { return m_formatMetric; }
  void setFormatstringmetric(const QString& f);
  // Widths in twips (15 twips a pixel).
  int labelwidth() const { return m_labelWidth; }
  void setLabelwidth(int twips);
  int textwidth() const { return m_textWidth; }
  void setTextwidth(int twips);
  bool locked() const { return m_locked; }
  void setLocked(bool locked);
  QString Caption() const;
  void setCaption(const QString& caption);

  // Display text of an English value with this field's format and system.
  QString DisplayText(double englishValue) const;
  // The box's numbers: a decimal point, and commas grouping the digits
  // before it by threes where the pattern asks for it. Text in that form
  // reads back as it is shown ("1,250" is one thousand two hundred and
  // fifty, "1,234.5" too is read whole); a comma anywhere else is no
  // grouping. In a locale whose decimal sign is a comma (the user's, by
  // default) a comma could be that sign: there the box shows no grouping, a
  // comma that groups nothing and stands alone ("4,5", "0,25") is read as
  // the decimal sign, and one comma before exactly three digits with no
  // point ("1,250": a thousand or a decimal?) is refused; so is, where the
  // locale groups thousands with a point, one point before exactly three
  // digits ("1.250") after a first digit other than 0.
  //
  // Formats a number by a pattern of the kind "0", "0.0", "#,##0.00".
  static QString FormatNumber(double value, const QString& pattern,
                              const QLocale& locale = QLocale());
  // Reads a number so: optional blanks and sign, the digits, an optional
  // exponent. False, the value untouched, when the text is no number or its
  // meaning is not plain.
  static bool ParseNumber(const QString& text, double& value, const QLocale& locale = QLocale());

signals:
  void ValueChanged();

protected:
  void focusOutEvent(QFocusEvent* e) override;

private:
  void commitEntry();
  void updateDisplay();
  void updateHint();
  bool currentSI() const;
  QString activeFormat() const;
  QString limitText(double englishValue) const;

  QLabel* m_caption = nullptr;
  QLineEdit* m_text = nullptr;
  QLabel* m_unitLabel = nullptr;
  std::shared_ptr<UnitConversion> m_cnv;
  double m_value = 0.0;
  double m_min = 0.0;
  double m_max = std::numeric_limits<double>::max();
  int m_units = UNIT_COUNT;
  QString m_format;
  QString m_formatMetric;
  int m_labelWidth = 0;
  int m_textWidth = 0;
  bool m_locked = false;
  QString m_shownText;       // what the box showed after the last display
  double m_shownValue = 0.0; // the value it showed
  QString m_warning;
  // Which limit the warning names, so that the hint does not repeat it.
  enum WarningLimit { WarningNamesNoLimit, WarningNamesMax, WarningNamesMin };
  WarningLimit m_warningLimit = WarningNamesNoLimit;
  std::array<QString, 6> m_hints;
  QString m_hint;
};
