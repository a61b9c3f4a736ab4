#include "mainwindow/LineTab.h"

#include "shell/UnitHelpers.h"
#include "unitentry/quUnitNum.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lnw::mainwindow {
namespace {

using Field = LineTabOptions::Field;
using Frame = LineTabOptions::Frame;

// Captions of the fitting rows (horizontal column) in the record's order;
// the riser column has no caption.
const char* const kFittingCaptions[kFittingCount] = {"90 Deg Long Radius Elbows",
                                                     nullptr,
                                                     "90 Deg Standard Elbows",
                                                     nullptr,
                                                     "90 Deg Street Elbows",
                                                     nullptr,
                                                     "Branch Tees",
                                                     "Thru Tees, No Reduction",
                                                     "Thru Tees, 1/4 Reduction",
                                                     "Thru Tees, 1/2 Reduction",
                                                     "Globe Valves",
                                                     "Swing Check Valves",
                                                     "Lift Check Valves"};
// The riser column of a fitting row: the vertical fitting beside its
// horizontal one.
constexpr Fitting kRiserOf[3][2] = {{Fitting::LongRadiusH, Fitting::LongRadiusV},
                                    {Fitting::StandardH, Fitting::StandardV},
                                    {Fitting::StreetH, Fitting::StreetV}};

const char* const kLineSizing = "Line Sizing";
const char* const kAdditionalLosses = "Additional Losses";

} // namespace

const LineTabOptions& LineTabOptions::Of(Line line) {
  static const std::array<LineTabOptions, 3> options = {{
      {.line = Line::Suction,
       .prefix = "Suc",
       .frames =
           {{.name = "fraSucLineSizing",
             .title = kLineSizing,
             .fields =
                 {{.entry = Entry::SucMaxPresDrop,
                   .caption = "Ma&x Pressure Drop",
                   .min = 0.2,
                   .max = 10,
                   .ownMetricFormat = true},
                  {.entry = Entry::SucTotLineLen, .caption = "&Total Line Length", .max = 1000},
                  {.entry = Entry::SucVerRisLen,
                   .caption = "Vertic&al Riser Length",
                   .captionLabel = "lblSucVerRisLen"}}},
            {.name = "fraSucMinLoadCond",
             .title = shell::kMinLoadConditionsCaption,
             .fields = {{.entry = Entry::SucSatSucTemp, .caption = "Sat. Suct&ion Temp"},
                        {.entry = Entry::SucSupHeat,
                         .caption = "Suction Sup&erheat",
                         .min = 10,
                         .max = 50},
                        {.entry = Entry::SucLiqTemp, .caption = "&Liquid Temperature"}},
             .withRisers = true},
            {.name = "fraSucAddLosses",
             .title = kAdditionalLosses,
             .fields = {{.entry = Entry::SucEquivLen, .caption = "E&quivalent Length", .max = 500},
                        {.entry = Entry::SucPressDrop, .caption = "Pressure &Drop", .max = 150}}}}},
      {.line = Line::Discharge,
       .prefix = "Disc",
       .frames =
           {{.name = "fraDiscLineSizing",
             .title = kLineSizing,
             .fields = {{.entry = Entry::DiscMaxPresDrop,
                         .caption = "Ma&x Pressure Drop",
                         .min = 0.2,
                         .max = 10},
                        {.entry = Entry::DiscLineLen, .caption = "&Total Line Length", .max = 1000},
                        {.entry = Entry::DiscRiserLen,
                         .caption = "Vertic&al Riser Length",
                         .captionLabel = "lblDiscVerRisLen"}}},
            {.name = "fraDiscMinLoadCond",
             .title = shell::kMinLoadConditionsCaption,
             .fields = {{.entry = Entry::DiscSST, .caption = "Sat. Suct&ion Temp"},
                        {.entry = Entry::DiscSCT, .caption = "Sat. Cond&ensing Temp"},
                        {.entry = Entry::DiscGSH,
                         .caption = "&Gas Discharge Superheat",
                         .min = 30,
                         .max = 90}},
             .withRisers = true},
            {.name = "fraDiscAddLosses",
             .title = kAdditionalLosses,
             .fields =
                 {{.entry = Entry::DiscEquivLen, .caption = "E&quivalent Length", .max = 500},
                  {.entry = Entry::DiscPressDrop, .caption = "Pressure &Drop", .max = 150}}}}},
      {.line = Line::Liquid,
       .prefix = "Liq",
       .frames =
           {{.name = "fraLiqLineSizing",
             .title = kLineSizing,
             .fields = {{.entry = Entry::LiqMaxPD,
                         .caption = "Ma&x Line Pressure Drop",
                         .min = 0.2,
                         .max = 10},
                        {.entry = Entry::LiqLineLen, .caption = "&Total Line Length", .max = 1000},
                        {.entry = Entry::LiqRiserLen, .caption = "Vertic&al Riser Length"},
                        {.entry = Entry::LiqVerDropLen, .caption = "Vertica&l Drop Length"}}},
            {.name = "fraLiqAddLosses",
             .title = kAdditionalLosses,
             .fields = {{.entry = Entry::LiqEquivLen, .caption = "E&quivalent Length", .max = 500},
                        {.entry = Entry::LiqPressDrop, .caption = "Pressure &Drop", .max = 150},
                        {.entry = Entry::LiqSoleValves,
                         .caption = "Sol&enoid Valves",
                         .max = 99,
                         .count = true},
                        {.entry = Entry::LiqFiltDrier,
                         .caption = "F&ilter/Drier ",
                         .max = 99,
                         .count = true},
                        {.entry = Entry::LiqSightGlass,
                         .caption = "Si&ght Glass ",
                         .max = 99,
                         .count = true}}}}},
  }};
  return options[static_cast<std::size_t>(index(line))];
}

LineTab::LineTab(const LineTabOptions& options, QWidget* parent)
    : QWidget(parent), m_line(options.line) {
  // The frames stand in columns that share the tab's width, each frame as
  // tall as its rows (arrange).
  auto* row = new QHBoxLayout(this);
  for (QVBoxLayout*& column : m_columns) {
    column = new QVBoxLayout;
    column->addStretch(1);
    row->addLayout(column, 1);
  }
  for (const Frame& spec : options.frames) {
    auto* frame = new QGroupBox(QString::fromLatin1(spec.title), this);
    frame->setObjectName(QString::fromLatin1(spec.name));
    auto* box = new QVBoxLayout(frame);
    box->setSpacing(2);
    m_frames.push_back(frame);
    if (spec.withRisers) m_riserFrames.push_back(frame);
    for (const Field& f : spec.fields) {
      const QString& format = f.count ? kWholeFormat : kOneDecimalFormat;
      quUnitNum* field =
          m_fields.addEntry(frame, f.entry, f.captionLabel != nullptr ? "" : f.caption, format,
                            f.ownMetricFormat ? QString() : format);
      if (f.min) field->setMin(*f.min);
      if (f.max) field->setMax(*f.max);
      if (f.count) {
        // A count has no unit; its box keeps the width of the boxes above it.
        QSizePolicy room = field->UnitLabelBox()->sizePolicy();
        room.setRetainSizeWhenHidden(true);
        field->UnitLabelBox()->setSizePolicy(room);
      }
      if (f.captionLabel != nullptr) {
        // The riser's caption is a label of its own, hidden with the riser;
        // it stands where a field's caption stands.
        m_riserCaption = MakeLabel(field, f.captionLabel, QString::fromLatin1(f.caption));
        m_riserCaption->setBuddy(field->TextBox());
        static_cast<QHBoxLayout*>(field->layout())->insertWidget(0, m_riserCaption);
        m_riserLength = field;
      }
      box->addWidget(field);
    }
  }
  buildFittings(QString::fromLatin1(options.prefix));
  // The captions of the line's frames share one column, the fittings'
  // their own.
  for (quUnitNum* f : m_fields.captioned()) {
    QWidget* column = f->parentWidget() == m_fittings ? m_fittings : static_cast<QWidget*>(this);
    m_captions.add(column, f->CaptionLabel());
  }
  if (m_riserCaption != nullptr) m_captions.add(this, m_riserCaption);
  arrange(false);
}

void LineTab::buildFittings(const QString& prefix) {
  const int l = index(m_line);
  m_fittings = new QGroupBox(QStringLiteral("&Fittings"), this);
  m_fittings->setObjectName(QStringLiteral("fra%1Fittings").arg(prefix));
  auto* grid = new QGridLayout(m_fittings);
  auto* h = new QLabel(QStringLiteral("Horizontal"), m_fittings);
  h->setObjectName(QStringLiteral("lblHorizontal_%1").arg(l));
  grid->addWidget(h, 0, 0, Qt::AlignRight);
  m_riserHeading = new QLabel(QStringLiteral("Riser"), m_fittings);
  m_riserHeading->setObjectName(QStringLiteral("lblRiser_%1").arg(l));
  grid->addWidget(m_riserHeading, 0, 1, Qt::AlignCenter);
  int gridRow = 1;
  for (int i = 0; i < kFittingCount; ++i) {
    if (kFittingCaptions[i] == nullptr) continue; // a riser column
    const auto f = static_cast<Fitting>(i);
    quUnitNum* hf = m_fields.addField(m_fittings, FittingName(f, m_line),
                                      QString::fromLatin1(kFittingCaptions[i]), UNIT_COUNT,
                                      kWholeFormat, kWholeFormat);
    FitBoxes(hf, 3);
    hf->setMax(99);
    m_fitting[static_cast<std::size_t>(i)] = hf;
    grid->addWidget(hf, gridRow, 0);
    for (const auto& pair : kRiserOf) {
      if (pair[0] != f) continue;
      // A count, shown without decimals.
      quUnitNum* rf = m_fields.addField(m_fittings, FittingName(pair[1], m_line), QString(),
                                        UNIT_COUNT, kWholeFormat, kWholeFormat);
      FitBoxes(rf, 3);
      rf->setMax(99);
      m_fitting[static_cast<std::size_t>(pair[1])] = rf;
      grid->addWidget(rf, gridRow, 1);
    }
    ++gridRow;
  }
}

void LineTab::showFrames(bool shown) {
  for (QGroupBox* frame : m_frames)
    frame->setVisible(shown);
  m_fittings->setVisible(shown);
}

void LineTab::showRisers(bool shown) {
  for (QGroupBox* frame : m_riserFrames)
    frame->setVisible(shown);
  if (m_riserCaption != nullptr) m_riserCaption->setVisible(shown);
  if (m_riserLength != nullptr) m_riserLength->setVisible(shown);
  m_riserHeading->setVisible(shown);
  for (int i = 0; i < kFittingCount; ++i)
    if (shell::IsRiserFitting(static_cast<Fitting>(i)))
      fitting(static_cast<Fitting>(i))->setVisible(shown);
}

void LineTab::alignCaptions() { m_captions.align(); }

void LineTab::followWidthOf(QScrollArea* scroll) {
  m_scroll = scroll;
  scroll->viewport()->installEventFilter(this);
}

bool LineTab::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Resize && m_scroll != nullptr && watched == m_scroll->viewport()) fit();
  return QWidget::eventFilter(watched, e);
}

void LineTab::arrange(bool wide) {
  if (m_wide == wide) return;
  m_wide = wide;
  for (QGroupBox* g : m_frames)
    for (QVBoxLayout* column : m_columns)
      column->removeWidget(g);
  for (QVBoxLayout* column : m_columns)
    column->removeWidget(m_fittings);
  std::array<std::vector<QGroupBox*>, 3> placed;
  if (wide)
    placed = {{{m_frames.front()},
               std::vector<QGroupBox*>(m_frames.begin() + 1, m_frames.end()),
               {m_fittings}}};
  else
    placed = {{m_frames, {m_fittings}, {}}};
  auto* row = static_cast<QHBoxLayout*>(layout());
  for (std::size_t c = 0; c < 3; ++c) {
    for (QGroupBox* g : placed[c])
      m_columns[c]->insertWidget(m_columns[c]->count() - 1, g);
    row->setStretch(static_cast<int>(c), placed[c].empty() ? 0 : 1);
  }
}

void LineTab::fit() {
  // Wide once the frames fit side by side with room for a scroll bar.
  int others = 0;
  for (auto g = m_frames.begin() + 1; g != m_frames.end(); ++g)
    others = std::max(others, (*g)->sizeHint().width());
  const QLayout* row = layout();
  const QMargins margins = row->contentsMargins();
  const int spacing = std::max(0, row->spacing());
  const int needed = m_frames.front()->sizeHint().width() + others +
                     m_fittings->sizeHint().width() + 2 * spacing + margins.left() +
                     margins.right() + m_scroll->verticalScrollBar()->sizeHint().width() +
                     2 * m_scroll->frameWidth();
  arrange(m_scroll->width() >= needed);
}

} // namespace lnw::mainwindow
