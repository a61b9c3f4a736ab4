// Main window: the input pane, created once into typed members, and the tab
// control with the line tabs and the results tab, all placed by layouts, so
// that the window grows with its frame and follows the desktop's font.
#include "mainwindow/frmMain.h"

#include "mainwindow/LineTab.h"
#include "mainwindow/ResultsTab.h"
#include "project/SystemNames.h"
#include "shell/UnitHelpers.h"
#include "unitentry/quUnitNum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

// A page of the tab control that scrolls when the window is smaller than
// what the page holds; it shows the tab's own background. The page is made
// in it, so that it takes the window's font as it is built.
QScrollArea* addScrollingPage(QTabWidget* tabs, const QString& name, const QString& caption) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("scr") + name);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->viewport()->setAutoFillBackground(false);
  tabs->addTab(scroll, caption);
  return scroll;
}

void setScrollingPage(QScrollArea* scroll, QWidget* page, const QString& name) {
  page->setObjectName(name);
  page->setAutoFillBackground(false);
  scroll->setWidget(page);
}

} // namespace

quUnitNum* frmMain::entry(Entry e) const {
  if (const std::optional<Line> line = LineOfEntry(e)) return lineTab(*line).entry(e);
  return m_paneFields.entry(e);
}

std::vector<quUnitNum*> frmMain::entryFields() const {
  std::vector<quUnitNum*> fields = m_paneFields.all();
  for (const LineTab* tab : m_lineTab)
    fields.insert(fields.end(), tab->fields().begin(), tab->fields().end());
  return fields;
}

std::vector<QWidget*> frmMain::tabChain() const {
  // The input pane as it reads, row by row and left to right: name,
  // refrigerant (the method's read-only box takes no Tab), the two rows of
  // entries, the line boxes.
  std::vector<QWidget*> chain = {tvwMain,
                                 txtSysName,
                                 cboRefType,
                                 txtPipeSizingMethod,
                                 entry(Entry::SysCap)->TextBox(),
                                 entry(Entry::SatSucTemp)->TextBox(),
                                 entry(Entry::MinSysCap)->TextBox(),
                                 entry(Entry::SatCondTemp)->TextBox(),
                                 m_lineBox[0],
                                 m_lineBox[1],
                                 m_lineBox[2],
                                 SSTabMain->tabBar()};
  // Each line tab's frames in their order (the fittings row by row), the
  // results tab's size lists from the suction line's down.
  for (const LineTab* tab : m_lineTab)
    for (quUnitNum* f : tab->fields())
      chain.push_back(f->TextBox());
  for (QComboBox* list : m_results->sizeLists())
    chain.push_back(list);
  return chain;
}

void frmMain::alignCaptions() {
  // The input pane's captions stand in one column; each line tab aligns its
  // own.
  m_paneCaptions.align();
  for (LineTab* tab : m_lineTab)
    tab->alignCaptions();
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
  buildTabs(right);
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
    QLabel* label = MakeLabel(p, name, caption);
    // The caption of a field the keyboard goes to takes it there.
    if ((field->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) label->setBuddy(field);
    m_paneCaptions.add(p, label);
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
  captioned("lblSysName", QStringLiteral("System &Name"), txtSysName, 0, 0);
  cboRefType = new QComboBox(p);
  cboRefType->setObjectName(QStringLiteral("cboRefType"));
  captioned("lblRefType", QStringLiteral("Refrigerant T&ype"), cboRefType, 0, 1);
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
  // below. Each a value with one decimal.
  auto value = [this, p](Entry e, const char* caption) {
    return m_paneFields.addEntry(p, e, caption, kOneDecimalFormat, kOneDecimalFormat);
  };
  grid->addWidget(value(Entry::SysCap, "System &Capacity"), 2, 0);
  grid->addWidget(value(Entry::SatSucTemp, "Sat. S&uction Temperature"), 2, 1);
  grid->addWidget(value(Entry::MinSysCap, "&Minimum System Capacity"), 3, 0);
  grid->addWidget(value(Entry::SatCondTemp, "Sat. C&ondensing Temperature"), 3, 1);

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
  quUnitNum* mfg = value(Entry::ManufacCharge, "Manufacturer Charge");
  mfg->setMax(1000);
  mfg->hide();
  charge->addWidget(mfg);
  quUnitNum* len = value(Entry::MfgChargeLen, "at Line Length ");
  len->setMax(1000);
  len->hide();
  charge->addWidget(len);
  grid->addLayout(charge, 5, 0, 1, 2);
  // Fields keep a working width beside their captions.
  const QFontMetrics fm(txtSysName->font());
  txtSysName->setMaximumWidth(fm.averageCharWidth() * 36);
  txtPipeSizingMethod->setMaximumWidth(fm.averageCharWidth() * 28);
  cboRefType->setMaximumWidth(fm.averageCharWidth() * 28);

  // Design limits of the system fields.
  entry(Entry::SysCap)->setMin(1);
  entry(Entry::SysCap)->setMax(5800);
  entry(Entry::MinSysCap)->setMin(1);
  // The fields' captions stand in the column of the pane's own.
  for (quUnitNum* f : m_paneFields.captioned())
    m_paneCaptions.add(p, f->CaptionLabel());
}

void frmMain::buildTabs(QWidget* host) {
  SSTabMain = new QTabWidget(host);
  SSTabMain->setObjectName(QStringLiteral("SSTabMain"));
  SSTabMain->tabBar()->installEventFilter(this);
  SSTabMain->installEventFilter(this);
  const char* captions[4] = {"Suction Line", "Discharge Line", "Liquid Line", "Results"};
  auto name = [](int page) { return QStringLiteral("SSTabMainPage%1").arg(page); };
  for (Line line : kLines) {
    const int i = index(line);
    QScrollArea* scroll = addScrollingPage(SSTabMain, name(i), QString::fromLatin1(captions[i]));
    auto* tab = new LineTab(LineTabOptions::Of(line), scroll);
    setScrollingPage(scroll, tab, name(i));
    tab->followWidthOf(scroll);
    m_lineTab[static_cast<std::size_t>(i)] = tab;
  }
  QScrollArea* scroll = addScrollingPage(SSTabMain, name(3), QString::fromLatin1(captions[3]));
  m_results = new ResultsTab([this](std::int32_t id) { return res(id); }, scroll);
  setScrollingPage(scroll, m_results, name(3));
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

int frmMain::ResultsRow(const QWidget* w) const { return m_results->row(w); }

} // namespace lnw::mainwindow
