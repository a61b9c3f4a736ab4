#include "mainwindow/EntryFields.h"

#include "shell/RecordFields.h"
#include "unitentry/quUnitNum.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>

#include <algorithm>

namespace lnw::mainwindow {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

void FitBoxes(quUnitNum* field, int digits) {
  const QFontMetrics fm(field->font());
  const int width = fm.horizontalAdvance(QString(digits, '0')) + 12;
  field->TextBox()->setMinimumWidth(width);
  field->TextBox()->setMaximumWidth(width * 2);
  field->UnitLabelBox()->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Btu/h")));
}

quUnitNum* EntryFields::addField(QWidget* parent, const QString& name, const QString& caption,
                                 int units, const QString& format, const QString& formatMetric) {
  auto* f = new quUnitNum(parent);
  f->setObjectName(name);
  f->setUnits(units);
  if (!format.isEmpty()) f->setFormatstring(format);
  if (!formatMetric.isEmpty()) f->setFormatstringmetric(formatMetric);
  f->setCaption(caption);
  // The caption's mnemonic takes the keyboard to the field.
  f->CaptionLabel()->setBuddy(f->TextBox());
  if (!caption.isEmpty()) m_captioned.push_back(f);
  m_all.push_back(f);
  FitBoxes(f, 7);
  if (units == 0) f->UnitLabelBox()->hide();
  return f;
}

quUnitNum* EntryFields::addEntry(QWidget* parent, Entry e, const char* caption,
                                 const QString& format, const QString& formatMetric) {
  quUnitNum* f = addField(parent, EntryName(e), QString::fromLatin1(caption),
                          shell::FieldOf(e).unit, format, formatMetric);
  m_entry[static_cast<std::size_t>(e)] = f;
  return f;
}

void CaptionColumns::add(QWidget* column, QLabel* caption) {
  m_captions.emplace_back(column, caption);
}

void CaptionColumns::align() {
  QHash<QWidget*, int> widest;
  for (const auto& [column, caption] : m_captions) {
    caption->setMinimumWidth(0);
    widest[column] = std::max(widest.value(column), caption->sizeHint().width());
  }
  for (const auto& [column, caption] : m_captions)
    caption->setFixedWidth(widest.value(column));
}

} // namespace lnw::mainwindow
