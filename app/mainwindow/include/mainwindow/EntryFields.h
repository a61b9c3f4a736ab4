// The entry fields of a part of the main window (the input pane, a line
// tab), made in one way: named as their controls, with their unit, formats
// and caption, their boxes as wide as the font needs. A part keeps its
// fields in the order it made them; the captions that stand in one column
// share one width.
#pragma once

#include "mainwindow/SizingPresenter.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

class QLabel;
class QWidget;
class quUnitNum;

namespace lnw::mainwindow {

// The formats of the entries: a whole number, or one decimal.
inline const QString kWholeFormat = QStringLiteral("0");
inline const QString kOneDecimalFormat = QStringLiteral("0.0");

// A label named as its control.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text);
// Room in the field's box for a number of that many digits and for the
// longest unit label, from the font in use.
void FitBoxes(quUnitNum* field, int digits);

class EntryFields {
public:
  // A field named as its control; units 0 shows no unit label. An empty
  // format keeps the field's own.
  quUnitNum* addField(QWidget* parent, const QString& name, const QString& caption, int units,
                      const QString& format, const QString& formatMetric);
  // An entry of the record, named and with the unit of its record field
  // (the report and the database know the entry by the same table).
  quUnitNum* addEntry(QWidget* parent, Entry e, const char* caption, const QString& format,
                      const QString& formatMetric);
  // The part's field of an entry; none when the entry stands elsewhere.
  quUnitNum* entry(Entry e) const { return m_entry[static_cast<std::size_t>(e)]; }
  // Every field, in the order made, and those with a caption of their own.
  const std::vector<quUnitNum*>& all() const { return m_all; }
  const std::vector<quUnitNum*>& captioned() const { return m_captioned; }

private:
  std::vector<quUnitNum*> m_all;
  std::vector<quUnitNum*> m_captioned;
  std::array<quUnitNum*, kEntryCount> m_entry{};
};

// Captions that stand in one column share the width of the longest, so that
// the boxes beside them stand in a column too; they keep that width at every
// window size.
class CaptionColumns {
public:
  void add(QWidget* column, QLabel* caption);
  // Each caption as wide as its column's longest (their texts as they are).
  void align();

private:
  std::vector<std::pair<QWidget*, QLabel*>> m_captions;
};

} // namespace lnw::mainwindow
