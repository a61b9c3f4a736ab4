// Main window: the controls of the input pane, the three line tabs and the
// results tab, each created once into a typed member and placed by layouts,
// so that the window grows with its frame and follows the desktop's font.
#include "mainwindow/frmMain.h"

#include "project/SystemNames.h"
#include "shell/UnitHelpers.h"
#include "unitentry/quUnitNum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

const QString F0 = QStringLiteral("0");
const QString F1 = QStringLiteral("0.0");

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

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QLabel* bold(QLabel* l) {
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// Room for a number of that many digits and the longest unit label, from
// the font in use.
void fitBoxes(quUnitNum* f, int digits) {
  const QFontMetrics fm(f->font());
  const int width = fm.horizontalAdvance(QString(digits, '0')) + 12;
  f->TextBox()->setMinimumWidth(width);
  f->TextBox()->setMaximumWidth(width * 2);
  f->UnitLabelBox()->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Btu/h")));
}

// Puts the widgets one after the other in the keyboard's focus chain.
void chainFocus(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* w : widgets) {
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

// A page of the tab control that scrolls when the window is smaller than
// what the page holds; it shows the tab's own background.
QWidget* scrollingPage(QTabWidget* tabs, const QString& name, const QString& caption) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("scr") + name);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  page->setObjectName(name);
  page->setAutoFillBackground(false);
  scroll->setWidget(page);
  tabs->addTab(scroll, caption);
  return page;
}

} // namespace

quUnitNum* frmMain::addField(QWidget* parent, const QString& name, const QString& caption,
                             int units, const QString& format, const QString& formatMetric) {
  auto* f = new quUnitNum(parent);
  f->setObjectName(name);
  f->setUnits(units);
  if (!format.isEmpty()) f->setFormatstring(format);
  if (!formatMetric.isEmpty()) f->setFormatstringmetric(formatMetric);
  f->setCaption(caption);
  if (!caption.isEmpty()) m_captioned.push_back(f);
  m_entryFields.push_back(f);
  fitBoxes(f, 7);
  if (units == 0) f->UnitLabelBox()->hide();
  return f;
}

quUnitNum* frmMain::addEntry(QWidget* parent, Entry e, const char* caption, const QString& format,
                             const QString& formatMetric) {
  // The unit is the record's (the report and the database know the entry by
  // the same table).
  quUnitNum* f = addField(parent, EntryName(e), QString::fromLatin1(caption),
                          shell::FieldOf(e).unit, format, formatMetric);
  m_entry[static_cast<int>(e)] = f;
  return f;
}

void frmMain::alignCaptions() {
  // Captions of one box share the width of its longest caption, so that
  // the entry boxes stand in a column.
  // A riser's caption is a label beside a field without one.
  // The frames of one line tab share one column; the fittings have their
  // own, and so has the input pane.
  auto column = [](QWidget* parent) -> QWidget* {
    if (parent->objectName().endsWith(QStringLiteral("Fittings"))) return parent;
    return qobject_cast<QGroupBox*>(parent) != nullptr ? parent->parentWidget() : parent;
  };
  QHash<QWidget*, int> widest;
  auto widen = [&](QWidget* parent, QLabel* c) {
    c->setMinimumWidth(0);
    widest[column(parent)] = std::max(widest.value(column(parent)), c->sizeHint().width());
  };
  for (quUnitNum* f : m_captioned)
    widen(f->parentWidget(), f->CaptionLabel());
  for (QLabel* l : m_riserLabel)
    widen(l->parentWidget()->parentWidget(), l);
  // The input pane's own captions stand in its captions' column.
  for (QLabel* l : m_paneLabels)
    widen(fraWorkingPane, l);
  // A caption keeps that width at every window size, so that it stays
  // beside its box when the window grows.
  for (quUnitNum* f : m_captioned)
    f->CaptionLabel()->setFixedWidth(widest.value(column(f->parentWidget())));
  for (QLabel* l : m_riserLabel)
    l->setFixedWidth(widest.value(column(l->parentWidget()->parentWidget())));
  for (QLabel* l : m_paneLabels)
    l->setFixedWidth(widest.value(fraWorkingPane));
}

void frmMain::buildCentral() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("fraCentral"));
  setCentralWidget(central);
  auto* outer = new QHBoxLayout(central);

  auto* splitter = new QSplitter(Qt::Horizontal, central);
  splitter->setObjectName(QStringLiteral("splMain"));
  splitter->setChildrenCollapsible(false);
  outer->addWidget(splitter);

  tvwMain = new QTreeWidget(splitter);
  tvwMain->setObjectName(QStringLiteral("tvwMain"));
  tvwMain->setHeaderHidden(true);
  tvwMain->setColumnCount(1);
  tvwMain->setRootIsDecorated(true);
  // Room for a system's name of ten characters or so under the project's
  // node, with its icon.
  tvwMain->setMinimumWidth(2 * tvwMain->indentation() + tvwMain->iconSize().width() +
                           tvwMain->fontMetrics().horizontalAdvance(QStringLiteral("RTU-100(10)")) +
                           4 * tvwMain->frameWidth() + 16);
  tvwMain->installEventFilter(this);
  tvwMain->viewport()->installEventFilter(this);

  auto* right = new QWidget(splitter);
  right->setObjectName(QStringLiteral("fraRight"));
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  buildInputPane(right);
  column->addWidget(fraWorkingPane);
  buildLineTabs(right);
  column->addWidget(SSTabMain, 1);
  splitter->addWidget(tvwMain);
  splitter->addWidget(right);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  // The tree takes a fifth of the window's width (no less than its names
  // need, no more than a long name's room), the tabs the rest, until the
  // user moves the divider.
  class TreeShare : public QObject {
  public:
    TreeShare(QSplitter* splitter, QWidget* central) : QObject(central), m_splitter(splitter) {
      connect(splitter, &QSplitter::splitterMoved, this, [this] { m_userMoved = true; });
      central->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
      // The layout has already given the splitter its new size.
      if (e->type() == QEvent::Resize && !m_userMoved) share();
      return false;
    }

  private:
    void share() {
      QWidget* tree = m_splitter->widget(0);
      QWidget* tabs = m_splitter->widget(1);
      const int total = m_splitter->width() - m_splitter->handleWidth();
      const int most = tree->fontMetrics().averageCharWidth() * 48;
      int width = std::clamp(total / 5, tree->minimumWidth(), std::max(tree->minimumWidth(), most));
      width =
          std::min(width, std::max(tree->minimumWidth(), total - tabs->minimumSizeHint().width()));
      m_splitter->setSizes({width, total - width});
    }
    QSplitter* m_splitter;
    bool m_userMoved = false;
  };
  new TreeShare(splitter, central);
}

void frmMain::buildInputPane(QWidget* host) {
  fraWorkingPane = new QWidget(host);
  fraWorkingPane->setObjectName(QStringLiteral("fraWorkingPane"));
  QWidget* p = fraWorkingPane;
  // Two columns that share the pane's width, their rows side by side; in
  // each row a caption (all of one width) and its field.
  auto* grid = new QGridLayout(p);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  auto captioned = [this, p, grid](const char* name, const QString& caption, QWidget* field,
                                   int row, int column) {
    QLabel* label = makeLabel(p, name, caption);
    m_paneLabels.push_back(label);
    auto* line = new QHBoxLayout;
    // As a unit-entry field spaces its caption and its box.
    line->setSpacing(4);
    line->addWidget(label);
    line->addWidget(field, 1);
    line->addStretch(0);
    grid->addLayout(line, row, column);
    return line;
  };

  txtSysName = new QLineEdit(p);
  txtSysName->setObjectName(QStringLiteral("txtSysName"));
  txtSysName->setMaxLength(project::kSystemNameLength);
  txtSysName->installEventFilter(this);
  captioned("lblSysName", QStringLiteral("System Name"), txtSysName, 0, 0);
  cboRefType = new QComboBox(p);
  cboRefType->setObjectName(QStringLiteral("cboRefType"));
  captioned("lblRefType", QStringLiteral("Refrigerant Type"), cboRefType, 0, 1);
  txtPipeSizingMethod = new QLineEdit(p);
  txtPipeSizingMethod->setObjectName(QStringLiteral("txtPipeSizingMethod"));
  txtPipeSizingMethod->setReadOnly(true);
  // Read-only: the mouse may select its text, the keyboard passes it by.
  txtPipeSizingMethod->setFocusPolicy(Qt::ClickFocus);
  QPalette pal = txtPipeSizingMethod->palette();
  pal.setColor(QPalette::Base, ButtonFaceColor());
  txtPipeSizingMethod->setPalette(pal);
  captioned("lblPipeSizingMethod", QStringLiteral("Pipe Sizing Method"), txtPipeSizingMethod, 1, 1);

  // The system's entries in the two columns; the charge entries, hidden,
  // below.
  grid->addWidget(addEntry(p, Entry::SysCap, "System Capacity", F1, F1), 2, 0);
  grid->addWidget(addEntry(p, Entry::SatSucTemp, "Sat. Suction Temperature", F1, F1), 2, 1);
  grid->addWidget(addEntry(p, Entry::MinSysCap, "Minimum System Capacity", F1, F1), 3, 0);
  grid->addWidget(addEntry(p, Entry::SatCondTemp, "Sat. Condensing Temperature", F1, F1), 3, 1);

  // The lines in use get a row of their own below the system's entries, so
  // that the two columns of the pane need no more width than their fields.
  const char* boxes[3][2] = {{"chkSuction", "Suction Line"},
                             {"chkDischarge", "Discharge Line"},
                             {"chkLiquid", "Liquid Line"}};
  auto* contents = new QWidget(p);
  contents->setObjectName(QStringLiteral("fraSysContents"));
  auto* contentsRow = new QHBoxLayout(contents);
  contentsRow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    auto* c = new QCheckBox(QString::fromLatin1(boxes[i][1]), contents);
    c->setObjectName(QString::fromLatin1(boxes[i][0]));
    c->installEventFilter(this);
    m_lineBox[static_cast<std::size_t>(i)] = c;
    contentsRow->addWidget(c);
  }
  contentsRow->addStretch(1);
  QHBoxLayout* contentsLine =
      captioned("lblSysContents", QStringLiteral("System Contents:"), contents, 4, 0);
  grid->removeItem(contentsLine);
  grid->addLayout(contentsLine, 4, 0, 1, 2);

  auto* charge = new QHBoxLayout;
  chkCalcCharge = new QCheckBox(p);
  chkCalcCharge->setObjectName(QStringLiteral("chkCalcCharge"));
  chkCalcCharge->hide();
  charge->addWidget(chkCalcCharge);
  quUnitNum* mfg = addEntry(p, Entry::ManufacCharge, "Manufacturer Charge", F1, F1);
  mfg->setMax(1000);
  mfg->hide();
  charge->addWidget(mfg);
  quUnitNum* len = addEntry(p, Entry::MfgChargeLen, "at Line Length ", F1, F1);
  len->setMax(1000);
  len->hide();
  charge->addWidget(len);
  grid->addLayout(charge, 5, 0, 1, 2);
  // The keyboard goes through the pane as it reads, row by row and left to
  // right: name, refrigerant, the two rows of entries, the line boxes.
  chainFocus({txtSysName, cboRefType, entry(Entry::SysCap)->TextBox(),
              entry(Entry::SatSucTemp)->TextBox(), entry(Entry::MinSysCap)->TextBox(),
              entry(Entry::SatCondTemp)->TextBox(), m_lineBox[0], m_lineBox[1], m_lineBox[2]});
  // Fields keep a working width beside their captions.
  const QFontMetrics fm(txtSysName->font());
  txtSysName->setMaximumWidth(fm.averageCharWidth() * 36);
  txtPipeSizingMethod->setMaximumWidth(fm.averageCharWidth() * 28);
  cboRefType->setMaximumWidth(fm.averageCharWidth() * 28);

  // Design limits of the system fields.
  entry(Entry::SysCap)->setMin(1);
  entry(Entry::SysCap)->setMax(5800);
  entry(Entry::MinSysCap)->setMin(1);
}

void frmMain::buildLineTabs(QWidget* host) {
  SSTabMain = new QTabWidget(host);
  SSTabMain->setObjectName(QStringLiteral("SSTabMain"));
  SSTabMain->tabBar()->installEventFilter(this);
  SSTabMain->installEventFilter(this);
  const char* captions[4] = {"Suction Line", "Discharge Line", "Liquid Line", "Results"};
  for (int i = 0; i < 4; ++i) {
    QWidget* page = scrollingPage(SSTabMain, QStringLiteral("SSTabMainPage%1").arg(i),
                                  QString::fromLatin1(captions[i]));
    if (i < 3)
      buildLineTab(kLines[static_cast<std::size_t>(i)], page);
    else
      buildResultsTab(page);
  }
  lblNA = new QLabel(SSTabMain);
  lblNA->setObjectName(QStringLiteral("lblNA"));
  lblNA->setWordWrap(true);
  lblNA->setAlignment(Qt::AlignCenter);
  lblNA->hide();
}

void frmMain::placeNotInUseNote() {
  // The note stands in the middle of the page shown.
  QWidget* page = SSTabMain->currentWidget();
  if (page == nullptr) return;
  const QRect r = page->geometry();
  const int height = lblNA->heightForWidth(r.width() * 2 / 3);
  lblNA->setGeometry(r.x() + r.width() / 6, r.y() + (r.height() - height) / 2, r.width() * 2 / 3,
                     std::max(height, lblNA->sizeHint().height()));
}

void frmMain::buildLineTab(Line line, QWidget* page) {
  const int l = index(line);
  auto& frames = m_lineFrames[static_cast<std::size_t>(l)];
  auto frame = [page](const QString& name, const char* title) {
    auto* g = new QGroupBox(QString::fromLatin1(title), page);
    g->setObjectName(name);
    auto* box = new QVBoxLayout(g);
    box->setSpacing(2);
    return g;
  };
  auto put = [](QGroupBox* g, QWidget* w) { g->layout()->addWidget(w); };
  // The frames stand in columns that share the page's width, each frame as
  // tall as its rows (arrangeLineTab).
  auto* row = new QHBoxLayout(page);
  auto& columns = m_lineColumns[static_cast<std::size_t>(l)];
  for (QVBoxLayout*& column : columns) {
    column = new QVBoxLayout;
    column->addStretch(1);
    row->addLayout(column, 1);
  }

  if (line != Line::Liquid) {
    const bool suc = line == Line::Suction;
    const QString pre = suc ? QStringLiteral("Suc") : QStringLiteral("Disc");
    QGroupBox* sizing = frame(QStringLiteral("fra%1LineSizing").arg(pre), "Line Sizing");
    quUnitNum* drop = addEntry(sizing, suc ? Entry::SucMaxPresDrop : Entry::DiscMaxPresDrop,
                               "Max Pressure Drop", F1, suc ? QString() : F1);
    drop->setMin(0.2);
    drop->setMax(10);
    put(sizing, drop);
    quUnitNum* length = addEntry(sizing, suc ? Entry::SucTotLineLen : Entry::DiscLineLen,
                                 "Total Line Length", F1, F1);
    length->setMax(1000);
    put(sizing, length);
    // The riser's caption is a label of its own, hidden with the riser; it
    // stands where a field's caption stands.
    quUnitNum* riserField =
        addEntry(sizing, suc ? Entry::SucVerRisLen : Entry::DiscRiserLen, "", F1, F1);
    QLabel* riserLabel = makeLabel(riserField, suc ? "lblSucVerRisLen" : "lblDiscVerRisLen",
                                   QStringLiteral("Vertical Riser Length"));
    static_cast<QHBoxLayout*>(riserField->layout())->insertWidget(0, riserLabel);
    m_riserLabel[static_cast<std::size_t>(l)] = riserLabel;
    put(sizing, riserField);

    QGroupBox* mlc = frame(QStringLiteral("fra%1MinLoadCond").arg(pre), kMinLoadConditionsCaption);
    if (suc) {
      put(mlc, addEntry(mlc, Entry::SucSatSucTemp, "Sat. Suction Temp", F1, F1));
      quUnitNum* sh = addEntry(mlc, Entry::SucSupHeat, "Suction Superheat", F1, F1);
      sh->setMin(10);
      sh->setMax(50);
      put(mlc, sh);
      put(mlc, addEntry(mlc, Entry::SucLiqTemp, "Liquid Temperature", F1, F1));
    } else {
      put(mlc, addEntry(mlc, Entry::DiscSST, "Sat. Suction Temp", F1, F1));
      put(mlc, addEntry(mlc, Entry::DiscSCT, "Sat. Condensing Temp", F1, F1));
      quUnitNum* gsh = addEntry(mlc, Entry::DiscGSH, "Gas Discharge Superheat", F1, F1);
      gsh->setMin(30);
      gsh->setMax(90);
      put(mlc, gsh);
    }
    QGroupBox* add = frame(QStringLiteral("fra%1AddLosses").arg(pre), "Additional Losses");
    quUnitNum* eq =
        addEntry(add, suc ? Entry::SucEquivLen : Entry::DiscEquivLen, "Equivalent Length", F1, F1);
    eq->setMax(500);
    put(add, eq);
    quUnitNum* pd =
        addEntry(add, suc ? Entry::SucPressDrop : Entry::DiscPressDrop, "Pressure Drop", F1, F1);
    pd->setMax(150);
    put(add, pd);
    frames = {sizing, mlc, add, nullptr};
    m_minLoadFrame[static_cast<std::size_t>(l)] = mlc;
  } else {
    QGroupBox* sizing = frame(QStringLiteral("fraLiqLineSizing"), "Line Sizing");
    quUnitNum* drop = addEntry(sizing, Entry::LiqMaxPD, "Max Line Pressure Drop", F1, F1);
    drop->setMin(0.2);
    drop->setMax(10);
    put(sizing, drop);
    quUnitNum* length = addEntry(sizing, Entry::LiqLineLen, "Total Line Length", F1, F1);
    length->setMax(1000);
    put(sizing, length);
    put(sizing, addEntry(sizing, Entry::LiqRiserLen, "Vertical Riser Length", F1, F1));
    put(sizing, addEntry(sizing, Entry::LiqVerDropLen, "Vertical Drop Length", F1, F1));
    QGroupBox* add = frame(QStringLiteral("fraLiqAddLosses"), "Additional Losses");
    quUnitNum* eq = addEntry(add, Entry::LiqEquivLen, "Equivalent Length", F1, F1);
    eq->setMax(500);
    put(add, eq);
    quUnitNum* pd = addEntry(add, Entry::LiqPressDrop, "Pressure Drop", F1, F1);
    pd->setMax(150);
    put(add, pd);
    const std::pair<Entry, const char*> counts[3] = {{Entry::LiqSoleValves, "Solenoid Valves"},
                                                     {Entry::LiqFiltDrier, "Filter/Drier "},
                                                     {Entry::LiqSightGlass, "Sight Glass "}};
    for (const auto& [e, caption] : counts) {
      quUnitNum* c = addEntry(add, e, caption, F0, F0);
      c->setMax(99);
      // A count has no unit; its box keeps the width of the boxes above it.
      QSizePolicy room = c->UnitLabelBox()->sizePolicy();
      room.setRetainSizeWhenHidden(true);
      c->UnitLabelBox()->setSizePolicy(room);
      put(add, c);
    }
    frames = {sizing, add, nullptr, nullptr};
  }
  const QString pre = line == Line::Suction     ? QStringLiteral("Suc")
                      : line == Line::Discharge ? QStringLiteral("Disc")
                                                : QStringLiteral("Liq");
  auto* fittings = new QGroupBox(QStringLiteral("Fittings"), page);
  fittings->setObjectName(QStringLiteral("fra%1Fittings").arg(pre));
  (line == Line::Liquid ? frames[2] : frames[3]) = fittings;
  auto* grid = new QGridLayout(fittings);
  QLabel* h = makeLabel(fittings, "", QStringLiteral("Horizontal"));
  h->setObjectName(QStringLiteral("lblHorizontal_%1").arg(l));
  grid->addWidget(h, 0, 0, Qt::AlignRight);
  QLabel* r = makeLabel(fittings, "", QStringLiteral("Riser"));
  r->setObjectName(QStringLiteral("lblRiser_%1").arg(l));
  grid->addWidget(r, 0, 1, Qt::AlignCenter);
  m_riserHeading[static_cast<std::size_t>(l)] = r;
  auto& fittingFields = m_fitting[static_cast<std::size_t>(l)];
  int gridRow = 1;
  for (int i = 0; i < kFittingCount; ++i) {
    if (kFittingCaptions[i] == nullptr) continue; // a riser column
    const auto f = static_cast<Fitting>(i);
    quUnitNum* hf = addField(fittings, FittingName(f, line),
                             QString::fromLatin1(kFittingCaptions[i]), UNIT_COUNT, F0, F0);
    fitBoxes(hf, 3);
    hf->setMax(99);
    fittingFields[static_cast<std::size_t>(i)] = hf;
    grid->addWidget(hf, gridRow, 0);
    for (const auto& pair : kRiserOf) {
      if (pair[0] != f) continue;
      // A count, shown without decimals.
      quUnitNum* rf = addField(fittings, FittingName(pair[1], line), QString(), UNIT_COUNT, F0, F0);
      fitBoxes(rf, 3);
      rf->setMax(99);
      fittingFields[static_cast<std::size_t>(pair[1])] = rf;
      grid->addWidget(rf, gridRow, 1);
    }
    ++gridRow;
  }
  m_lineWide[static_cast<std::size_t>(l)] = true; // arranged anew below
  arrangeLineTab(l, false);
  page->parentWidget()->installEventFilter(this); // the scroll area's viewport
}

void frmMain::arrangeLineTab(int line, bool wide) {
  // Narrow: the line's frames in one column, the fittings in the next. Wide:
  // the sizing, then the minimum-load conditions and the additional losses,
  // then the fittings, side by side.
  const auto l = static_cast<std::size_t>(line);
  if (m_lineWide[l] == wide) return;
  m_lineWide[l] = wide;
  auto& columns = m_lineColumns[l];
  const auto& frames = m_lineFrames[l];
  for (QGroupBox* g : frames)
    if (g != nullptr)
      for (QVBoxLayout* column : columns)
        column->removeWidget(g);
  const bool liquid = line == index(Line::Liquid);
  QGroupBox* fittings = liquid ? frames[2] : frames[3];
  std::array<std::vector<QGroupBox*>, 3> placed;
  if (liquid) {
    placed = wide ? decltype(placed){{{frames[0]}, {frames[1]}, {fittings}}}
                  : decltype(placed){{{frames[0], frames[1]}, {fittings}, {}}};
  } else {
    placed = wide ? decltype(placed){{{frames[0]}, {frames[1], frames[2]}, {fittings}}}
                  : decltype(placed){{{frames[0], frames[1], frames[2]}, {fittings}, {}}};
  }
  auto* row = static_cast<QHBoxLayout*>(columns[0]->parent());
  for (std::size_t c = 0; c < 3; ++c) {
    for (QGroupBox* g : placed[c])
      columns[c]->insertWidget(columns[c]->count() - 1, g);
    row->setStretch(static_cast<int>(c), placed[c].empty() ? 0 : 1);
  }
}

void frmMain::fitLineTab(int line) {
  // Wide once the frames fit side by side with room for a scroll bar.
  const auto l = static_cast<std::size_t>(line);
  auto* scroll = qobject_cast<QScrollArea*>(SSTabMain->widget(line));
  if (scroll == nullptr) return;
  const auto& frames = m_lineFrames[l];
  const bool liquid = line == index(Line::Liquid);
  auto widest = [](std::initializer_list<QGroupBox*> groups) {
    int w = 0;
    for (QGroupBox* g : groups)
      if (g != nullptr) w = std::max(w, g->sizeHint().width());
    return w;
  };
  const QLayout* row = m_lineColumns[l][0]->parentWidget() != nullptr
                           ? m_lineColumns[l][0]->parentWidget()->layout()
                           : nullptr;
  const QMargins margins = row != nullptr ? row->contentsMargins() : QMargins();
  const int spacing = row != nullptr ? std::max(0, row->spacing()) : 0;
  const int needed =
      (liquid ? widest({frames[0]}) + widest({frames[1]}) + widest({frames[2]})
              : widest({frames[0]}) + widest({frames[1], frames[2]}) + widest({frames[3]})) +
      2 * spacing + margins.left() + margins.right() +
      scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth();
  arrangeLineTab(line, scroll->width() >= needed);
}

void frmMain::buildResultsTab(QWidget* page) {
  // Columns: section caption, size list, drop as temperature, drop as
  // pressure, minimum capacity (or required subcooling). They grow with the
  // window up to a width that still reads across a row; a wider window
  // leaves the room beyond them free.
  // The table stands in the middle of a wider page, the note of results of
  // entries since changed above it.
  auto* columns = new QHBoxLayout(page);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("fraResultsColumn"));
  column->setMaximumWidth(column->fontMetrics().averageCharWidth() * 130);
  // The table takes the room up to its widest; the room beyond that goes to
  // the margins, evenly.
  columns->addStretch(1);
  columns->addWidget(column, 1000);
  columns->addStretch(1);
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  lblResStale = makeLabel(column, "lblResStale", QString());
  lblResStale->setWordWrap(true);
  lblResStale->setFrameShape(QFrame::StyledPanel);
  lblResStale->setMargin(4);
  lblResStale->hide();
  rows->addWidget(lblResStale);
  auto* body = new QWidget(column);
  body->setObjectName(QStringLiteral("fraResults"));
  fraResults = body;
  rows->addWidget(body, 1);
  auto* grid = new QGridLayout(body);
  m_resultsGrid = grid;
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 2);
  grid->setColumnStretch(3, 2);
  grid->setColumnStretch(4, 2);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  auto label = [page](const char* name, const char* text) {
    auto* l = makeLabel(page, name, QString::fromLatin1(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto list = [this, page](SizeList which) {
    auto* c = new QComboBox(page);
    c->setObjectName(SizeListName(which));
    m_sizeList[static_cast<std::size_t>(which)] = c;
    return c;
  };
  auto field = [this, page](Result which, int units) {
    auto* f = new quUnitNum(page);
    f->setObjectName(ResultName(which));
    f->setUnits(units);
    f->setFormatstring(QStringLiteral("0.00"));
    f->setFormatstringmetric(QStringLiteral("0.00"));
    f->setLocked(true);
    // A result is read, not entered: the keyboard goes from list to list.
    f->TextBox()->setFocusPolicy(Qt::ClickFocus);
    fitBoxes(f, 8);
    m_result[static_cast<std::size_t>(which)] = f;
    return f;
  };
  auto heading = [page](const char* name, const char* text) {
    auto* l = makeLabel(page, name, QString::fromLatin1(text));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
  };

  grid->addWidget(bold(makeLabel(page, "lblResSucLine", QStringLiteral("Suction Line"))), 0, 0);
  grid->addWidget(heading("lblResLineSize", "Line Size"), 0, 1);
  grid->addWidget(heading("lblResPD", "Pressure Drops"), 0, 2, 1, 2);

  const char* rowNames[3] = {"H", "V1", "V2"};
  const char* captions[3] = {"Horizontal Section", "Vertical Riser A", "Vertical Riser B"};
  for (Line line : {Line::Suction, Line::Discharge}) {
    const int l = index(line);
    const bool suc = line == Line::Suction;
    const int top = suc ? 1 : kResultsRows; // first row of the line's sections
    if (!suc)
      grid->addWidget(bold(makeLabel(page, "lblResDiscLine", QStringLiteral("Discharge Line"))),
                      top - 1, 0);
    const QString p = suc ? QStringLiteral("Suc") : QStringLiteral("Dis");
    RiserRows& rows = m_riserRows[static_cast<std::size_t>(l)];
    const int base = suc ? 0 : 9; // first result of the line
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
    rows.na = makeLabel(page, suc ? "lblResSucNA" : "lblResDisNA", QString());
    rows.na->setWordWrap(true);
    rows.na->hide();
    grid->addWidget(rows.na, top, 1, 1, 4);
    placeTotals(line, 3);
  }

  const int liq = kResultsRows + 4; // below the discharge totals
  grid->addWidget(bold(makeLabel(page, "lblresLiqLine", QStringLiteral("Liquid Line"))), liq, 0);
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
  lblResLiqNA = makeLabel(page, "lblResLiqNA", QString());
  lblResLiqNA->setWordWrap(true);
  lblResLiqNA->hide();
  grid->addWidget(lblResLiqNA, liq + 1, 1, 1, 4);
  lblResCalcError = makeLabel(page, "lblResCalcError", QString());
  lblResCalcError->setWordWrap(true);
  lblResCalcError->hide();
  grid->addWidget(lblResCalcError, liq + 3, 0, 1, 5);
  grid->setRowStretch(liq + 4, 1);
}

void frmMain::placeTotals(Line line, int row) {
  // The totals follow the last section shown: in the row of riser A when
  // there is no riser, of riser B with one riser, and below riser B with two.
  RiserRows& rows = m_riserRows[static_cast<std::size_t>(index(line))];
  const int gridRow = (line == Line::Suction ? 1 : kResultsRows) + row;
  QWidget* cells[3] = {rows.totals, rows.totalF, rows.totalPsi};
  for (int c = 0; c < 3; ++c) {
    m_resultsGrid->removeWidget(cells[c]);
    m_resultsGrid->addWidget(cells[c], gridRow, c == 0 ? 0 : c + 1);
  }
  rows.totalsRow = row;
}

int frmMain::ResultsRow(const QWidget* w) const {
  const int i = m_resultsGrid->indexOf(w);
  if (i < 0) return -1;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  m_resultsGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
  return row;
}

} // namespace lnw::mainwindow
