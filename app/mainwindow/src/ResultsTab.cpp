#include "mainwindow/ResultsTab.h"

#include "mainwindow/EntryFields.h"
#include "resources/CResource.h"
#include "unitentry/quUnitNum.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

// Grid rows of the suction line (its heading, three sections, its totals
// and a spare row); the discharge line's follow them.
constexpr int kSuctionRows = 6;

// The first grid row of a riser line's sections.
constexpr int firstSectionRow(Line line) { return line == Line::Suction ? 1 : kSuctionRows; }

// The first of a riser line's nine result fields.
constexpr int firstResult(Line line) { return line == Line::Suction ? 0 : 9; }

// Texts of a riser line's arrangements: not used, no length, the
// horizontal caption without riser, the captions with one riser
// (horizontal, A) and with two (horizontal, A, B).
const std::int32_t kLayoutTexts[2][8] = {{352, 345, 346, 347, 348, 349, 350, 351},
                                         {360, 353, 354, 355, 356, 357, 358, 359}};

QLabel* bold(QLabel* l) {
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void setAllVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* w : widgets)
    w->setVisible(visible);
}

} // namespace

ResultsTab::ResultsTab(Texts texts, QWidget* parent) : QWidget(parent), m_texts(std::move(texts)) {
  // Columns: section caption, size list, drop as temperature, drop as
  // pressure, minimum capacity (or required subcooling). They grow with the
  // window up to a width that still reads across a row; a wider window
  // leaves the room beyond them free.
  // The table stands in the middle of a wider page, the note of results of
  // entries since changed above it.
  auto* columns = new QHBoxLayout(this);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(this);
  column->setObjectName(QStringLiteral("fraResultsColumn"));
  column->setMaximumWidth(column->fontMetrics().averageCharWidth() * 130);
  // The table takes the room up to its widest; the room beyond that goes to
  // the margins, evenly.
  columns->addStretch(1);
  columns->addWidget(column, 1000);
  columns->addStretch(1);
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  lblResStale = MakeLabel(column, "lblResStale", QString());
  lblResStale->setWordWrap(true);
  lblResStale->setFrameShape(QFrame::StyledPanel);
  lblResStale->setMargin(4);
  lblResStale->hide();
  rows->addWidget(lblResStale);
  fraResults = new QWidget(column);
  fraResults->setObjectName(QStringLiteral("fraResults"));
  rows->addWidget(fraResults, 1);
  m_grid = new QGridLayout(fraResults);
  QGridLayout* grid = m_grid;
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 2);
  grid->setColumnStretch(3, 2);
  grid->setColumnStretch(4, 2);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  auto label = [this](const char* name, const char* text) {
    auto* l = MakeLabel(this, name, QString::fromLatin1(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto list = [this](SizeList which) {
    auto* c = new QComboBox(this);
    c->setObjectName(SizeListName(which));
    m_sizeList[static_cast<std::size_t>(which)] = c;
    connect(c, &QComboBox::currentIndexChanged, this, [this, which](int index) {
      if (index >= 0) emit sizeListChanged(which);
    });
    return c;
  };
  auto field = [this](Result which, int units) {
    auto* f = new quUnitNum(this);
    f->setObjectName(ResultName(which));
    f->setUnits(units);
    f->setFormatstring(QStringLiteral("0.00"));
    f->setFormatstringmetric(QStringLiteral("0.00"));
    f->setLocked(true);
    // A result is read, not entered: the keyboard goes from list to list.
    f->TextBox()->setFocusPolicy(Qt::ClickFocus);
    FitBoxes(f, 8);
    m_result[static_cast<std::size_t>(which)] = f;
    return f;
  };
  auto heading = [this](const char* name, const char* text) {
    auto* l = MakeLabel(this, name, QString::fromLatin1(text));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
  };

  grid->addWidget(bold(MakeLabel(this, "lblResSucLine", QStringLiteral("Suction Line"))), 0, 0);
  grid->addWidget(heading("lblResLineSize", "Line Size"), 0, 1);
  grid->addWidget(heading("lblResPD", "Pressure Drops"), 0, 2, 1, 2);

  const char* rowNames[3] = {"H", "V1", "V2"};
  const char* captions[3] = {"Horizontal Section", "Vertical Riser A", "Vertical Riser B"};
  for (Line line : {Line::Suction, Line::Discharge}) {
    const bool suc = line == Line::Suction;
    const int top = firstSectionRow(line);
    if (!suc)
      grid->addWidget(bold(MakeLabel(this, "lblResDiscLine", QStringLiteral("Discharge Line"))),
                      top - 1, 0);
    const QString p = suc ? QStringLiteral("Suc") : QStringLiteral("Dis");
    RiserRows& rows = m_riserRows[static_cast<std::size_t>(index(line))];
    const int base = firstResult(line);
    for (int s = 0; s < 3; ++s) {
      const QByteArray name = QStringLiteral("lblRes%1%2").arg(p, rowNames[s]).toLatin1();
      rows.section[s] = label(name.constData(), captions[s]);
      grid->addWidget(rows.section[s], top + s, 0);
      grid->addWidget(list(ListOf(line, static_cast<Section>(s))), top + s, 1);
      grid->addWidget(field(static_cast<Result>(base + 2 * s), UNIT_TEMPERATURE_DIFF), top + s, 2);
      grid->addWidget(field(static_cast<Result>(base + 2 * s + 1), UNIT_PRESSURE_DIFF), top + s, 3);
    }
    // The riser-B drops are never shown.
    m_result[static_cast<std::size_t>(base + 4)]->hide();
    m_result[static_cast<std::size_t>(base + 5)]->hide();
    rows.totals = label(QStringLiteral("lblRes%1Tot").arg(p).toLatin1().constData(), "Totals");
    rows.totalF = field(static_cast<Result>(base + 6), UNIT_TEMPERATURE_DIFF);
    rows.totalPsi = field(static_cast<Result>(base + 7), UNIT_PRESSURE_DIFF);
    rows.minCapHeading = heading(QStringLiteral("lblRes%1MinCap1").arg(p).toLatin1().constData(),
                                 "Minimum Capacity for Oil Entrainment");
    grid->addWidget(rows.minCapHeading, top, 4);
    grid->addWidget(field(static_cast<Result>(base + 8), UNIT_CAPACITY), top + 1, 4);
    rows.na = MakeLabel(this, suc ? "lblResSucNA" : "lblResDisNA", QString());
    rows.na->setWordWrap(true);
    rows.na->hide();
    grid->addWidget(rows.na, top, 1, 1, 4);
    placeTotals(line, 3);
  }

  const int liq = kSuctionRows + 4; // below the discharge totals
  grid->addWidget(bold(MakeLabel(this, "lblresLiqLine", QStringLiteral("Liquid Line"))), liq, 0);
  lblResLiqSC = heading("lblResLiqSC", "Required Subcooling");
  grid->addWidget(lblResLiqSC, liq, 4);
  lblResLiqAllSec = label("lblResLiqAllSec", "All Sections");
  grid->addWidget(lblResLiqAllSec, liq + 1, 0);
  grid->addWidget(list(SizeList::LiqAllSec), liq + 1, 1);
  grid->addWidget(field(Result::LiqPresF, UNIT_TEMPERATURE_DIFF), liq + 1, 2);
  grid->addWidget(field(Result::LiqPresPsi, UNIT_PRESSURE_DIFF), liq + 1, 3);
  grid->addWidget(field(Result::SubCool, UNIT_TEMPERATURE_DIFF), liq + 1, 4);
  lblResLiqTot = label("lblResLiqTot", "Totals");
  grid->addWidget(lblResLiqTot, liq + 2, 0, right);
  grid->addWidget(field(Result::LiqPresFTot, UNIT_TEMPERATURE_DIFF), liq + 2, 2);
  grid->addWidget(field(Result::LiqPresPsiTot, UNIT_PRESSURE_DIFF), liq + 2, 3);
  lblResLiqNA = MakeLabel(this, "lblResLiqNA", QString());
  lblResLiqNA->setWordWrap(true);
  lblResLiqNA->hide();
  grid->addWidget(lblResLiqNA, liq + 1, 1, 1, 4);
  lblResCalcError = MakeLabel(this, "lblResCalcError", QString());
  lblResCalcError->setWordWrap(true);
  lblResCalcError->hide();
  grid->addWidget(lblResCalcError, liq + 3, 0, 1, 5);
  grid->setRowStretch(liq + 4, 1);
}

void ResultsTab::placeTotals(Line line, int row) {
  // The totals follow the last section shown: in the row of riser A when
  // there is no riser, of riser B with one riser, and below riser B with two.
  const RiserRows& rows = m_riserRows[static_cast<std::size_t>(index(line))];
  const int gridRow = firstSectionRow(line) + row;
  QWidget* cells[3] = {rows.totals, rows.totalF, rows.totalPsi};
  for (int c = 0; c < 3; ++c) {
    m_grid->removeWidget(cells[c]);
    m_grid->addWidget(cells[c], gridRow, c == 0 ? 0 : c + 1);
  }
}

int ResultsTab::row(const QWidget* w) const {
  const int i = m_grid->indexOf(w);
  if (i < 0) return -1;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  m_grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
  return row;
}

std::int16_t ResultsTab::IndexOfSize(const QComboBox* list, std::int16_t size) {
  const int count = list->count();
  for (int i = 0; i < count; ++i)
    if (list->itemData(i).toInt() == size) return static_cast<std::int16_t>(i);
  return 0;
}

void ResultsTab::showResults(const SystemData& record, bool selectSizes) {
  m_resultsShown = true;
  if (selectSizes) {
    for (int l = 0; l < kSizeListCount; ++l) {
      QComboBox* list = m_sizeList[static_cast<std::size_t>(l)];
      const std::int16_t stored = StoredSize(record, static_cast<SizeList>(l));
      if (stored > 0 && list->count() > 0) list->setCurrentIndex(IndexOfSize(list, stored));
    }
  }
  // The riser-B drops are never shown and keep what they hold.
  for (int r = 0; r < kResultCount; ++r)
    if (!IsRiserBDrop(static_cast<Result>(r)))
      m_result[static_cast<std::size_t>(r)]->setValue(ResultRef(record, static_cast<Result>(r)));
}

void ResultsTab::clearDropTips() {
  for (Result r : {Result::SucPresFH, Result::SucPresPsiH, Result::SucPresFV1, Result::SucPresPsiV1,
                   Result::SucPresPsiTot, Result::DisPresFH, Result::DisPresPsiH,
                   Result::DisPresFV1, Result::DisPresPsiV1, Result::DisPresPsiTot,
                   Result::LiqPresF, Result::LiqPresPsi, Result::LiqPresPsiTot, Result::SubCool})
    result(r)->TextBox()->setToolTip(QString());
}

void ResultsTab::showRiserLine(Line line, RiserLayout layout) {
  const std::int32_t* ids = kLayoutTexts[index(line)];
  RiserRows& rows = m_riserRows[static_cast<std::size_t>(index(line))];
  const int base = firstResult(line);
  auto list = [&](Section s) -> QWidget* { return sizeList(ListOf(line, s)); };
  auto field = [&](int offset) -> QWidget* {
    return m_result[static_cast<std::size_t>(base + offset)];
  };
  const bool shown = layout != RiserLayout::NotUsed && layout != RiserLayout::NoLength;
  const bool risers = layout == RiserLayout::SingleRiser || layout == RiserLayout::DoubleRiser;
  setAllVisible({rows.section[0], list(Section::Horizontal), field(0), field(1), rows.totals,
                 rows.totalF, rows.totalPsi},
                shown);
  setAllVisible(
      {rows.section[1], list(Section::RiserA), field(2), field(3), rows.minCapHeading, field(8)},
      risers);
  rows.section[2]->setVisible(layout == RiserLayout::DoubleRiser);
  list(Section::RiserB)->setVisible(layout == RiserLayout::DoubleRiser);
  rows.na->setVisible(!shown);
  switch (layout) {
  case RiserLayout::NotUsed:
    rows.na->setText(m_texts(ids[0]));
    break;
  case RiserLayout::NoLength:
    rows.na->setText(m_texts(ids[1]));
    break;
  case RiserLayout::NoRiser:
    rows.section[0]->setText(m_texts(ids[2]));
    placeTotals(line, 1);
    break;
  case RiserLayout::SingleRiser:
    rows.section[0]->setText(m_texts(ids[3]));
    rows.section[1]->setText(m_texts(ids[4]));
    placeTotals(line, 2);
    break;
  case RiserLayout::DoubleRiser:
    rows.section[0]->setText(m_texts(ids[5]));
    rows.section[1]->setText(m_texts(ids[6]));
    rows.section[2]->setText(m_texts(ids[7]));
    placeTotals(line, 3);
    break;
  }
}

void ResultsTab::showLiquidLine(bool inUse, bool hasLength) {
  const bool visible = inUse && hasLength;
  if (!inUse)
    lblResLiqNA->setText(m_texts(362));
  else if (!hasLength)
    lblResLiqNA->setText(m_texts(361));
  setAllVisible({lblResLiqAllSec, sizeList(SizeList::LiqAllSec), result(Result::LiqPresF),
                 result(Result::LiqPresPsi), result(Result::LiqPresFTot),
                 result(Result::LiqPresPsiTot), result(Result::SubCool), lblResLiqSC, lblResLiqTot},
                visible);
  lblResLiqNA->setVisible(!visible);
}

void ResultsTab::showNoResults() {
  m_resultsShown = false;
  showStale(QString());
  for (QWidget* w : m_sizeList)
    w->hide();
  for (QWidget* w : m_result)
    w->hide();
  for (const RiserRows& rows : m_riserRows)
    setAllVisible({rows.section[0], rows.section[1], rows.section[2], rows.totals,
                   rows.minCapHeading, rows.na},
                  false);
  setAllVisible({lblResLiqAllSec, lblResLiqSC, lblResLiqTot, lblResLiqNA}, false);
}

void ResultsTab::showFailure(const QString& failure) {
  lblResCalcError->setText(
      failure.isEmpty() ? QString() : lnw::CResource::ReplaceTopicText(m_texts(853), failure));
  lblResCalcError->setVisible(!failure.isEmpty());
}

void ResultsTab::showStale(const QString& reason) {
  // Results of entries since changed are not read as current: greyed, the
  // reason above them (no note while the tab shows no results).
  const bool stale = !reason.isEmpty() && m_resultsShown;
  lblResStale->setText(stale ? reason : QString());
  lblResStale->setVisible(stale);
  fraResults->setEnabled(!stale);
}

} // namespace lnw::mainwindow
