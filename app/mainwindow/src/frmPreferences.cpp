/*
 * Builds a two-tab preferences dialog in code, fills it from a snapshot of the preferences in
 * effect, and on OK gathers the controls into m_chosen. PreferencesSetupOf takes that snapshot
 * from the session, and the constructor keeps it together with the desktop and the resource texts.
 * Radio buttons get object names when they are made and are found again by those names through
 * option(), so the names in kOptions and PrefDataToControls must match the ones the constructor
 * gives. Form_Load must run before the dialog shows values; OK and Esc store the controls' state,
 * while Cancel and a window close drop it and put the snapshot back into the controls.
 * DoubleRiserPicture draws the three double riser arrangements and outlines the one picked.
 */
#include "mainwindow/frmPreferences.h"

#include "mainwindow/SizingPresenter.h"
#include "resources/CResource.h"
#include "shell/DialogPlacement.h"
#include "shell/FormTranslation.h"
#include "shell/Session.h"
#include "shell/ShellUtils.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

// Makes a titled group box under the given object name; it joins no layout, so each caller places
// it itself.
QGroupBox* frame(QWidget* parent, const char* name, const char* title) {
  auto* g = new QGroupBox(QString::fromLatin1(title), parent);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

// The object name is what option() searches for later. The button joins the parent's layout only
// if the parent already has one, so each frame gets its layout before its buttons are made.
QRadioButton* radio(QWidget* parent, const char* name, const char* text) {
  auto* r = new QRadioButton(QString::fromLatin1(text), parent);
  r->setObjectName(QString::fromLatin1(name));
  if (parent->layout() != nullptr) parent->layout()->addWidget(r);
  return r;
}

// Options and the preference field each stands for, in the order OK walks them.
struct OptionField {
  // Object name of the radio button, as given when the constructor made it.
  const char* option;
  // The ProjectPrefs member that this option sets.
  std::int16_t ProjectPrefs::*field;
  // Value stored in that member when the option is checked.
  std::int16_t value;
};
// For example, a checked optMethodB2Ells sets nDoubleRiserConfig to 2. R-717 has only its handbook
// entry (value 1), so no button ever stores 0 for it. Buttons of one field share a parent and are
// auto-exclusive, so at most one entry per field applies.
const OptionField kOptions[] = {
    {"optHalvernR22", &ProjectPrefs::nR22Method, 0},
    {"optASHRAER22", &ProjectPrefs::nR22Method, 1},
    {"optHalvernR134a", &ProjectPrefs::nR134aMethod, 0},
    {"optASHRAER134a", &ProjectPrefs::nR134aMethod, 1},
    {"optHalvernR410a", &ProjectPrefs::nR410aMethod, 0},
    {"optASHRAER410a", &ProjectPrefs::nR410aMethod, 1},
    {"optASHRAER717", &ProjectPrefs::nR717Method, 1},
    {"optMethodA", &ProjectPrefs::nDoubleRiserConfig, 0},
    {"optMethodBUBend", &ProjectPrefs::nDoubleRiserConfig, 1},
    {"optMethodB2Ells", &ProjectPrefs::nDoubleRiserConfig, 2},
};

} // namespace

// Expanding lets the picture take the room left beside the riser options.
DoubleRiserPicture::DoubleRiserPicture(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Both hints scale with the font's line height; at 16-pixel lines the preferred size is 432 by 160
// and the minimum is 288 by 112.
QSize DoubleRiserPicture::sizeHint() const {
  const int line = fontMetrics().height();
  return {line * 27, line * 10};
}

QSize DoubleRiserPicture::minimumSizeHint() const {
  const int line = fontMetrics().height();
  return {line * 18, line * 7};
}

// Values 0 to 2 match the panels; any other value outlines no panel, because no k in paintEvent
// equals it.
void DoubleRiserPicture::setArrangement(int arrangement) {
  m_arrangement = arrangement;
  update();
}

void DoubleRiserPicture::paintEvent(QPaintEvent*) {
  // Three panels: Method A, Method B with a U-bend, Method B with two ells.
  // Riser A is the smaller, riser B the larger; the suction line comes in
  // at the lower left and leaves at the upper right.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().color(QPalette::Base));
  const int line = fontMetrics().height();
  // Each third of the width is one panel, inset 4 pixels on every side; a 300-pixel-wide widget
  // gives 100-pixel panels with 92 pixels of drawing width.
  const qreal panelWidth = width() / 3.0;
  const char* captions[3] = {"Method A", "B, U-Bend", "B, 2 Ells"};
  for (int k = 0; k < 3; ++k) {
    const QRectF panel(k * panelWidth + 4, 4, panelWidth - 8, height() - 8);
    if (k == m_arrangement) {
      p.setPen(QPen(palette().color(QPalette::Highlight), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(panel, 4, 4);
    }
    p.setPen(palette().color(QPalette::Text));
    const QRectF text(panel.left(), panel.bottom() - line - 2, panel.width(), line);
    p.drawText(text, Qt::AlignCenter, QString::fromLatin1(captions[k]));
    // The pipe area leaves 1.2 lines above it and 1.6 lines below it, so the caption drawn at the
    // panel's foot stays clear of the pipes.
    const QRectF area = panel.adjusted(8, line * 1.2, -8, -line * 1.6);
    // Header at 10% of the area's height and risers' feet at 72%; an area 100 pixels tall starting
    // at y 20 gives top 30, foot 92 and bottom 120.
    const qreal top = area.top() + area.height() * 0.1;
    const qreal foot = area.top() + area.height() * 0.72;
    const qreal bottom = area.bottom();
    const qreal xB = area.left() + area.width() * 0.4;
    const qreal xA = area.left() + area.width() * 0.68;
    // Riser B's pen is thicker than riser A's, at least 3 and 2 pixels; 14-pixel lines give widths
    // of 4 and about 2.3.
    const QPen pipeB(QColor(40, 70, 140), std::max(3.0, line / 3.5), Qt::SolidLine, Qt::FlatCap,
                     Qt::MiterJoin);
    const QPen pipeA(QColor(40, 70, 140), std::max(2.0, line / 6.0), Qt::SolidLine, Qt::FlatCap,
                     Qt::MiterJoin);
    // The header on top, which both risers join with street ells.
    p.setPen(pipeB);
    p.drawPolyline(QPolygonF{{xB, foot}, {xB, top}, {area.right(), top}});
    p.setPen(pipeA);
    p.drawLine(QPointF(xA, top), QPointF(xA, foot));
    if (k == 0) {
      // Method A: the horizontal line feeds both risers through a reducing
      // tee.
      p.setPen(pipeB);
      p.drawLine(QPointF(area.left(), foot), QPointF(xB, foot));
      p.setPen(pipeA);
      p.drawLine(QPointF(xB, foot), QPointF(xA, foot));
    } else {
      // Method B: the line drops below both risers; riser B starts from a
      // trap, a U-bend or two ells, whose far leg is riser A's foot.
      p.setPen(pipeB);
      p.drawLine(QPointF(area.left(), foot), QPointF(xB, foot));
      // With the U-bend, riser B stops one bend radius above the bottom so that the arc's left end
      // meets it; with two ells it runs to the bottom.
      p.drawLine(QPointF(xB, foot), QPointF(xB, bottom - (k == 1 ? (xA - xB) / 2 : 0)));
      p.setPen(pipeA);
      if (k == 1) {
        const qreal r = (xA - xB) / 2;
        p.setPen(pipeB);
        // Qt arc angles are in sixteenths of a degree: starting at 180° and sweeping 180° draws
        // the lower half circle, which spans from xB to xA because its width is 2r = xA − xB.
        p.drawArc(QRectF(xB, bottom - 2 * r, 2 * r, 2 * r), 180 * 16, 180 * 16);
        p.setPen(pipeA);
        p.drawLine(QPointF(xA, foot), QPointF(xA, bottom - r));
      } else {
        p.setPen(pipeB);
        p.drawPolyline(QPolygonF{{xB, bottom}, {xA, bottom}});
        p.setPen(pipeA);
        p.drawLine(QPointF(xA, foot), QPointF(xA, bottom));
      }
    }
    p.setPen(palette().color(QPalette::Text));
    // The letters sit just left of riser B and just right of riser A, 1.3 lines below the header.
    p.drawText(QPointF(xB - line * 0.9, top + line * 1.3), QStringLiteral("B"));
    p.drawText(QPointF(xA + line * 0.35, top + line * 1.3), QStringLiteral("A"));
  }
}

// Without a unit conversion object the unit system is 0 (English), and without a project services
// object the company name is empty.
PreferencesSetup PreferencesSetupOf(const Session& session) {
  PreferencesSetup setup{session.Desktop(), session.obResource.get(), {}};
  setup.inEffect.project = session.Document.Prefs;
  setup.inEffect.unitSystem =
      session.obUnitConversion ? static_cast<std::int16_t>(session.obUnitConversion->UnitSystem())
                               : std::int16_t{0};
  setup.inEffect.companyName = session.obPDS ? session.obPDS->CompanyName() : QString();
  return setup;
}

// Only builds the widgets; no values go into them until Form_Load runs.
frmPreferences::frmPreferences(const PreferencesSetup& setup, QWidget* parent)
    : QDialog(parent), m_desktop(setup.desktop), m_texts(setup.texts), m_inEffect(setup.inEffect) {
  setObjectName(QStringLiteral("frmPreferences"));
  setWindowTitle(QStringLiteral("Preferences"));
  SetDialogHints(this);
  auto* outer = new QVBoxLayout(this);

  SSTabPref = new QTabWidget(this);
  SSTabPref->setObjectName(QStringLiteral("SSTabPref"));
  outer->addWidget(SSTabPref, 1);
  auto* general = new QWidget;
  auto* project = new QWidget;
  SSTabPref->addTab(general, QStringLiteral("General"));
  SSTabPref->addTab(project, QStringLiteral("Project"));

  auto* generalColumn = new QVBoxLayout(general);
  fraPrefGenApply =
      frame(general, "fraPrefGenApply", "Preferences Applying to All Halvern Software");
  generalColumn->addWidget(fraPrefGenApply);
  generalColumn->addStretch(1);
  auto* genBox = new QVBoxLayout(fraPrefGenApply);
  QGroupBox* units = frame(fraPrefGenApply, "fraPrefUnOfMeasure", "Units of Measure");
  genBox->addWidget(units);
  // The layout is made before the radio buttons so that radio() puts them into it.
  new QVBoxLayout(units);
  radio(units, "optEnglish", "English");
  radio(units, "optSIMetric", "SI Metric");
  // The user's company, which the line sizing report names in its header.
  QGroupBox* company = frame(fraPrefGenApply, "fraPrefCompany", "Company");
  genBox->addWidget(company);
  auto* companyRow = new QHBoxLayout(company);
  auto* companyLabel = new QLabel(QStringLiteral("&Company Name:"), company);
  companyLabel->setObjectName(QStringLiteral("lblCompanyName"));
  txtCompanyName = new QLineEdit(company);
  txtCompanyName->setObjectName(QStringLiteral("txtCompanyName"));
  txtCompanyName->setToolTip(QStringLiteral("Shown in the header of the line sizing report"));
  companyLabel->setBuddy(txtCompanyName);
  companyRow->addWidget(companyLabel);
  companyRow->addWidget(txtCompanyName, 1);

  auto* projectColumn = new QVBoxLayout(project);
  fraPrefProjApply = frame(project, "fraPrefProjApply", "Preferences Applying to Current Project");
  projectColumn->addWidget(fraPrefProjApply, 1);
  auto* projBox = new QVBoxLayout(fraPrefProjApply);
  QGroupBox* riser = frame(fraPrefProjApply, "fraPrefProjDblRise", "Double Riser Configuration");
  projBox->addWidget(riser, 1);
  auto* riserRow = new QHBoxLayout(riser);
  auto* options = new QVBoxLayout;
  riserRow->addLayout(options);
  auto* picture = new DoubleRiserPicture(riser);
  picture->setObjectName(QStringLiteral("Picture1"));
  riserRow->addWidget(picture, 1);
  const char* riserOptions[3][2] = {{"optMethodA", "Method A"},
                                    {"optMethodBUBend", "Method B with U-Bend"},
                                    {"optMethodB2Ells", "Method B with 2 Ells"}};
  // Each button's toggled handler redraws the picture for its own index, and only when that button
  // becomes checked.
  for (int k = 0; k < 3; ++k) {
    QRadioButton* r = radio(riser, riserOptions[k][0], riserOptions[k][1]);
    options->addWidget(r);
    connect(r, &QRadioButton::toggled, picture, [picture, k](bool on) {
      if (on) picture->setArrangement(k);
    });
  }
  options->addStretch(1);

  QGroupBox* piping = frame(fraPrefProjApply, "fraPrefProjPiping", "Pipe Sizing Methods");
  projBox->addWidget(piping);
  // The frame stays hidden, but its buttons still exist, so the lookups in kOptions and
  // PrefDataToControls find them.
  piping->hide();
  auto* pipingRows = new QVBoxLayout(piping);
  const char* rows[4][4] = {{"fraR22", "lblProjPipeR22", "R-22", "R22"},
                            {"fraR134a", "lblProjPipeR134a", "R-134a", "R134a"},
                            {"fraR410a", "lblProjPipeR410a", "R-410a", "R410a"},
                            {"fraR717", "lblProjPipeR717", "R-717", "R717"}};
  for (int i = 0; i < 4; ++i) {
    auto* row = new QGroupBox(piping);
    row->setObjectName(QString::fromLatin1(rows[i][0]));
    row->setFlat(true);
    pipingRows->addWidget(row);
    auto* cells = new QHBoxLayout(row);
    auto* l = new QLabel(QString::fromLatin1(rows[i][2]), row);
    l->setObjectName(QString::fromLatin1(rows[i][1]));
    cells->addWidget(l);
    // The R-717 row gets only the handbook button; names come from the fourth column, such as
    // optHalvernR22 or optASHRAER717.
    if (i < 3)
      radio(row, QStringLiteral("optHalvern%1").arg(rows[i][3]).toLatin1().constData(), "Halvern");
    radio(row, QStringLiteral("optASHRAE%1").arg(rows[i][3]).toLatin1().constData(),
          "ASHRAE Handbook");
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  outer->addLayout(buttons);
  auto button = [this, buttons](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off on every button, only OK reacts to Enter.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* ok = button("cmdOK", "OK");
  // Enter presses OK, as in the desktop's dialogs; Esc too (keyPressEvent).
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(button("cmdCancel", "Cancel"), &QPushButton::clicked, this,
          [this] { cmdCancel_Click(); });
  connect(button("cmdHelp", "&Help"), &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
  connect(SSTabPref, &QTabWidget::currentChanged, this, [this](int) { SSTabPref_Click(); });
  // The dialog opens at least 36 lines wide and 22 lines tall, or larger if its contents ask for
  // more.
  resize(sizeHint().expandedTo(QSize(fontMetrics().height() * 36, fontMetrics().height() * 22)));
}

// Returns null when no radio button has that name.
QRadioButton* frmPreferences::option(const char* name) const {
  return findChild<QRadioButton*>(QString::fromLatin1(name));
}

// Texts come first, then tab 0; SSTabPref_Click is called directly because setCurrentIndex(0)
// emits no change when tab 0 is already current. The snapshot is then copied in, and the R-410a
// handbook option is hidden.
void frmPreferences::Form_Load() {
  Trap(m_desktop, "frmPreferences", "Form_Load", [&] {
    // Clears any choice from an earlier showing, so only an OK during this showing sets one.
    m_chosen.reset();
    if (m_texts != nullptr) {
      LoadResStrings(*m_texts, this);
      SSTabPref->setTabText(0, m_texts->GetString(837));
      SSTabPref->setTabText(1, m_texts->GetString(838));
    }
    SSTabPref->setCurrentIndex(0);
    SSTabPref_Click();
    PrefDataToControls();
    option("optASHRAER410a")->hide();
  });
}

void frmPreferences::SSTabPref_Click() {
  Trap(m_desktop, "frmPreferences", "SSTabPref_Click", [&] {
    // Shows the frame of the current tab and hides the frame of the other.
    const bool general = SSTabPref->currentIndex() == 0;
    fraPrefGenApply->setVisible(general);
    fraPrefProjApply->setVisible(!general);
  });
}

void frmPreferences::PrefDataToControls() {
  Trap(m_desktop, "frmPreferences", "PrefDataToControls", [&] {
    // Unit system 0 means English; any other value checks SI Metric.
    if (m_inEffect.unitSystem == 0)
      option("optEnglish")->setChecked(true);
    else
      option("optSIMetric")->setChecked(true);
    txtCompanyName->setText(m_inEffect.companyName);
    const ProjectPrefs& prefs = m_inEffect.project;
    // Value 0 checks the Halvern button and clears the handbook button. An auto-exclusive button
    // cannot be unchecked directly, hence the toggle around setChecked(false). Value 1 checks the
    // handbook button, and any other value leaves both as they are.
    auto pair = [this](std::int16_t value, const char* fit, const char* handbook) {
      if (value == 0) {
        if (fit != nullptr) option(fit)->setChecked(true);
        if (handbook != nullptr) {
          option(handbook)->setAutoExclusive(false);
          option(handbook)->setChecked(false);
          option(handbook)->setAutoExclusive(true);
        }
      } else if (value == 1) {
        option(handbook)->setChecked(true);
      }
    };
    pair(prefs.nR22Method, "optHalvernR22", "optASHRAER22");
    pair(prefs.nR134aMethod, "optHalvernR134a", "optASHRAER134a");
    pair(prefs.nR410aMethod, "optHalvernR410a", "optASHRAER410a");
    // R-717 has no Halvern button, so a 0 just clears its only option.
    pair(prefs.nR717Method, nullptr, "optASHRAER717");
    const char* risers[3] = {"optMethodA", "optMethodBUBend", "optMethodB2Ells"};
    // A riser value outside 0 to 2 leaves whichever riser option was checked before.
    if (prefs.nDoubleRiserConfig >= 0 && prefs.nDoubleRiserConfig <= 2)
      option(risers[prefs.nDoubleRiserConfig])->setChecked(true);
  });
}

void frmPreferences::ControlsToPrefData() {
  Trap(m_desktop, "frmPreferences", "ControlsToPrefData", [&] {
    // Starting from the snapshot means a field with no checked button keeps its value in effect;
    // for example, R-717 with its button clear keeps nR717Method.
    project::Preferences chosen = m_inEffect;
    if (option("optEnglish")->isChecked()) chosen.unitSystem = 0;
    if (option("optSIMetric")->isChecked()) chosen.unitSystem = 1;
    chosen.companyName = txtCompanyName->text().trimmed();
    // A field whose options are all clear keeps what it holds.
    for (const auto& o : kOptions)
      if (option(o.option)->isChecked()) chosen.project.*(o.field) = o.value;
    // Reached only after every lookup above has succeeded; otherwise m_chosen keeps its earlier
    // state.
    m_chosen = chosen;
  });
}

bool frmPreferences::cmdOK_Click() {
  return Trap(m_desktop, "frmPreferences", "cmdOK_Click", [&] {
    ControlsToPrefData();
    // The flag tells closeEvent that a button closed the dialog, so the choice is kept.
    m_closingByButton = true;
    accept();
    return true;
  });
}

void frmPreferences::cmdCancel_Click() {
  // Putting the snapshot back means the next showing starts from the values in effect, not from
  // the discarded edits.
  m_chosen.reset();
  PrefDataToControls();
  m_closingByButton = true;
  reject();
}

void frmPreferences::cmdHelp_Click() {
  Trap(m_desktop, "frmPreferences", "cmdHelp_Click", [&] {
    // The help topic follows the tab on show.
    ShowHtmlHelp(m_desktop, SSTabPref->currentIndex() == 0 ? help::kPreferencesGeneral
                                                           : help::kPreferencesProject);
  });
}

void frmPreferences::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Esc accepts and keeps the edited values instead of discarding them; other keys go to
    // QDialog.
    cmdOK_Click(); // Esc is the OK button
    return;
  }
  QDialog::keyPressEvent(e);
}

void frmPreferences::closeEvent(QCloseEvent* e) {
  // A close from the window frame acts like Cancel: the choice is dropped and the controls are
  // reset. The flag is then cleared for the next close.
  if (!m_closingByButton) {
    m_chosen.reset();
    PrefDataToControls();
  }
  m_closingByButton = false;
  QDialog::closeEvent(e);
}

} // namespace lnw::mainwindow
