#include "unitentry/quUnitNum.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int kTwipsPerPixel = 15;

const std::array<const char*, 6> kDefaultHints = {
    "Maximum: ", "Minimum: ", "No limits", "Value too high: ", "Value too low: ", "Invalid input"};

} // namespace

quUnitNum::quUnitNum(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  m_caption = new QLabel(this);
  m_caption->setObjectName("Caption");
  m_caption->hide();
  m_text = new QLineEdit(this);
  m_text->setObjectName("TextBox");
  m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_unitLabel = new QLabel(this);
  m_unitLabel->setObjectName("UnitLabel");
  layout->addWidget(m_caption);
  layout->addWidget(m_text, 1);
  layout->addWidget(m_unitLabel);
  for (std::size_t i = 0; i < m_hints.size(); ++i)
    m_hints[i] = QString::fromUtf8(kDefaultHints[i]);
  setFocusProxy(m_text);

  connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
    double shown = 0.0;
    if (!ParseNumber(text, shown)) {
      // The entry no longer holds a number: the value is kept, but the host
      // must learn of the edit so that the entry is checked before it is used.
      emit ValueChanged();
      return;
    }
    const double english = m_cnv ? m_cnv->ConvertFromDisplay(shown, m_units) : shown;
    if (english != m_value) {
      m_value = english;
      emit ValueChanged();
    }
  });
  connect(m_text, &QLineEdit::editingFinished, this, [this] { commitEntry(); });
  updateDisplay();
}

quUnitNum::~quUnitNum() = default;

void quUnitNum::setUnitCnv(std::shared_ptr<UnitConversion> cnv) {
  m_cnv = std::move(cnv);
  updateDisplay();
}

void quUnitNum::Refresh() { updateDisplay(); }

void quUnitNum::setValue(double englishValue) {
  const bool changed = englishValue != m_value;
  m_value = englishValue;
  m_warning.clear();
  m_warningLimit = WarningNamesNoLimit;
  updateDisplay();
  if (changed) emit ValueChanged();
}

void quUnitNum::setMin(double v) {
  m_min = v;
  updateHint();
}

void quUnitNum::setMax(double v) {
  m_max = v;
  updateHint();
}

bool quUnitNum::currentSI() const { return m_cnv && m_cnv->IsSI(); }

QString quUnitNum::activeFormat() const {
  const QString& f = currentSI() ? m_formatMetric : m_format;
  return f.isEmpty() ? QString::fromLatin1(kDefaultFormat) : f;
}

QString quUnitNum::DisplayText(double englishValue) const {
  const double shown = m_cnv ? m_cnv->ConvertToDisplay(englishValue, m_units) : englishValue;
  return FormatNumber(shown, activeFormat());
}

QString quUnitNum::limitText(double englishValue) const {
  QString s = DisplayText(englishValue);
  const QString label = m_unitLabel->text();
  if (!label.isEmpty()) s += ' ' + label;
  return s;
}

void quUnitNum::updateDisplay() {
  const std::int32_t system = m_cnv ? m_cnv->UnitSystem() : UNIT_SYSTEM_ENGLISH;
  m_unitLabel->setText(QString::fromStdString(UnitConversion::UnitLabel(m_units, system)));
  m_shownText = DisplayText(m_value);
  m_shownValue = m_value;
  m_text->setText(m_shownText);
  updateHint();
}

void quUnitNum::setHint(const QString& hint) {
  m_hint = hint;
  setToolTip(hint);
  updateHint();
}

void quUnitNum::updateHint() {
  if (!m_hint.isEmpty()) {
    m_text->setToolTip(m_hint);
    return;
  }
  QString tip;
  const bool hasMax = HasMax();
  // A warning that names a limit is followed by the other limit only.
  const bool showMin = m_warningLimit != WarningNamesMin;
  const bool showMax = hasMax && m_warningLimit != WarningNamesMax;
  if (!hasMax && m_min == 0.0) {
    tip = m_hints[HintNoLimits];
  } else {
    if (showMin) tip = m_hints[HintMin] + limitText(m_min);
    if (showMax)
      tip +=
          (tip.isEmpty() ? QString() : QStringLiteral("  ")) + m_hints[HintMax] + limitText(m_max);
  }
  if (!m_warning.isEmpty()) tip = tip.isEmpty() ? m_warning : m_warning + "\n" + tip;
  // A locked field shows a result: it has no entry hints.
  m_text->setToolTip(m_locked ? QString() : tip);
}

void quUnitNum::commitEntry() {
  const QString text = m_text->text();
  if (text == m_shownText) return;
  double shown = 0.0;
  if (!ParseNumber(text, shown)) {
    // Left as typed; the value is the one shown before the edit (not a number
    // typed on the way), and Validate refuses the entry too.
    m_warning = m_hints[HintInvalid];
    m_warningLimit = WarningNamesNoLimit;
    updateHint();
    if (m_value != m_shownValue) {
      m_value = m_shownValue;
      emit ValueChanged();
    }
    return;
  }
  const double english = m_cnv ? m_cnv->ConvertFromDisplay(shown, m_units) : shown;
  const bool changed = english != m_value;
  m_value = english;
  m_shownText = DisplayText(m_value);
  m_shownValue = m_value;
  m_text->setText(m_shownText);
  if (changed) emit ValueChanged();
}

void quUnitNum::focusOutEvent(QFocusEvent* e) {
  commitEntry();
  QWidget::focusOutEvent(e);
}

bool quUnitNum::Validate() {
  m_warning.clear();
  m_warningLimit = WarningNamesNoLimit;
  double english = m_value;
  const QString text = m_text->text();
  if (text != m_shownText) {
    double shown = 0.0;
    if (!ParseNumber(text, shown)) {
      m_warning = m_hints[HintInvalid];
      updateHint();
      return false;
    }
    english = m_cnv ? m_cnv->ConvertFromDisplay(shown, m_units) : shown;
    m_value = english;
  }
  // A value beyond a limit that the field shows as the limit itself is the
  // limit: the limit's own text, typed back in the other unit system, comes
  // back a rounding beyond it (65.6 C is 150.08 F), and a field that names
  // its maximum as 65.6 C does not refuse 65.6 C.
  if (std::isfinite(english)) {
    const double limit = english > m_max ? m_max : english < m_min ? m_min : english;
    if (limit != english && DisplayText(english) == DisplayText(limit)) {
      english = limit;
      m_value = limit;
      if (text == m_shownText) m_shownValue = limit;
    }
  }
  if (!std::isfinite(english)) {
    m_warning = m_hints[HintInvalid];
  } else if (m_units == UNIT_COUNT && english != std::floor(english)) {
    // A count shows whole numbers only; a fraction would be shown rounded
    // and stored otherwise.
    m_warning = m_hints[HintInvalid];
  } else if (english > m_max) {
    m_warning = m_hints[HintTooHigh] + m_hints[HintMax] + limitText(m_max);
    m_warningLimit = WarningNamesMax;
  } else if (english < m_min) {
    m_warning = m_hints[HintTooLow] + m_hints[HintMin] + limitText(m_min);
    m_warningLimit = WarningNamesMin;
  }
  updateHint();
  return m_warning.isEmpty();
}

void quUnitNum::setTranslationStrings(const QStringList& texts) {
  for (int i = 0; i < static_cast<int>(m_hints.size()) && i < texts.size(); ++i)
    m_hints[static_cast<std::size_t>(i)] = texts[i];
  updateHint();
}

QStringList quUnitNum::TranslationStrings() const {
  QStringList out;
  for (const auto& h : m_hints)
    out << h;
  return out;
}

void quUnitNum::setUnits(int code) {
  m_units = code;
  updateDisplay();
}

void quUnitNum::setFormatstring(const QString& f) {
  m_format = f;
  updateDisplay();
}

void quUnitNum::setFormatstringmetric(const QString& f) {
  m_formatMetric = f;
  updateDisplay();
}

void quUnitNum::setLabelwidth(int twips) {
  m_labelWidth = twips;
  if (twips > 0) m_unitLabel->setFixedWidth(twips / kTwipsPerPixel);
}

void quUnitNum::setTextwidth(int twips) {
  m_textWidth = twips;
  if (twips > 0) m_text->setFixedWidth(twips / kTwipsPerPixel);
}

void quUnitNum::setLocked(bool locked) {
  m_locked = locked;
  m_text->setReadOnly(locked);
  updateHint();
}

QString quUnitNum::Caption() const { return m_caption->text(); }

void quUnitNum::setCaption(const QString& caption) {
  m_caption->setText(caption);
  m_caption->setVisible(!caption.isEmpty());
}

namespace {

// The decimal sign of a locale is a comma.
bool decimalComma(const QLocale& locale) { return locale.decimalPoint() == QStringLiteral(","); }

// A locale groups thousands with a point.
bool groupingPoint(const QLocale& locale) { return locale.groupSeparator() == QStringLiteral("."); }

} // namespace

QString quUnitNum::FormatNumber(double value, const QString& pattern, const QLocale& locale) {
  if (!std::isfinite(value)) return QString::number(value);
  const int point = pattern.indexOf('.');
  int fixed = 0;
  int optional = 0;
  if (point >= 0) {
    for (int i = point + 1; i < pattern.size(); ++i) {
      if (pattern[i] == '0')
        ++fixed;
      else if (pattern[i] == '#')
        ++optional;
      else
        break;
    }
  }
  const QString intPart = point >= 0 ? pattern.left(point) : pattern;
  // Where a comma could be the decimal sign, a comma grouping a number would
  // not read back.
  const bool grouping = intPart.contains(',') && !decimalComma(locale);
  const bool leadingZero = intPart.contains('0') || intPart.isEmpty();

  QString s = QString::number(std::fabs(value), 'f', fixed + optional);
  if (optional > 0) {
    int keep = s.size();
    const int minLen = s.indexOf('.') + 1 + fixed;
    while (keep > minLen && s[keep - 1] == '0')
      --keep;
    s.truncate(keep);
    if (s.endsWith('.')) s.chop(1);
  }
  QString whole = s.section('.', 0, 0);
  const QString frac = s.contains('.') ? s.section('.', 1) : QString();
  if (grouping)
    for (int i = whole.size() - 3; i > 0; i -= 3)
      whole.insert(i, ',');
  if (!leadingZero && whole == "0" && !frac.isEmpty()) whole.clear();
  QString out = frac.isEmpty() ? whole : whole + '.' + frac;
  bool allZero = true;
  for (QChar c : out)
    if (c.isDigit() && c != '0') allZero = false;
  if (value < 0 && !allZero) out.prepend('-');
  return out;
}

bool quUnitNum::ParseNumber(const QString& text, double& value, const QLocale& locale) {
  QString t = text.trimmed();
  // The box's own form: digits grouped by threes from a first group that
  // does not begin with 0, or not grouped; a decimal point.
  static const QRegularExpression own(QStringLiteral(
      "^[+-]?(?:(?:[1-9]\\d{0,2}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?$"));
  // One comma as the decimal sign.
  static const QRegularExpression comma(QStringLiteral("^[+-]?\\d*,\\d+(?:[eE][+-]?\\d+)?$"));
  // Both at once: one group of three after a comma, no point; or after a
  // point, where the locale groups with one.
  static const QRegularExpression either(
      QStringLiteral("^[+-]?\\d{1,3},\\d{3}(?:[eE][+-]?\\d+)?$"));
  static const QRegularExpression eitherPoint(
      QStringLiteral("^[+-]?[1-9]\\d{0,2}\\.\\d{3}(?:[eE][+-]?\\d+)?$"));
  if (own.match(t).hasMatch()) {
    if (decimalComma(locale) && either.match(t).hasMatch()) return false;
    if (groupingPoint(locale) && eitherPoint.match(t).hasMatch()) return false;
    t.remove(u',');
  } else if (decimalComma(locale) && comma.match(t).hasMatch()) {
    t.replace(u',', u'.');
  } else {
    return false;
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}
