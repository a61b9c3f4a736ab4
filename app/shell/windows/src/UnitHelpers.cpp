/*
 * Helpers for the unit-entry fields (quUnitNum) on a form: they set and read a field's text-box
 * colours, find and validate every such field on a form, pick combo items by their item data and
 * look up method strings. The colour a setter stores is kept both as a widget property and in the
 * palette. TextBoxBackColor reads that property first, so the comparisons in
 * HasButtonFaceBackground, HasLimitMark and ValidateUnitNums see the exact colour that was set.
 * Errors thrown while a form's fields are walked are reported, and the caller gets false.
 */
#include "shell/UnitHelpers.h"

#include "engine/RefrigerantCatalogue.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ErrorHandler.h"
#include "shell/Session.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>

namespace lnw::shell {
namespace {

// Property name under which SetTextBoxBackColor records the colour it applied; TextBoxBackColor
// prefers it to the palette.
const char* const kBackColorProperty = "BackColor";

// Case-insensitive substring test, so "uncSuc" matches the part "uncsuc".
bool nameHas(const QString& name, const char* part) {
  return name.toUpper().contains(QString::fromLatin1(part).toUpper());
}

// True only when the named check box exists and is cleared; a form without that box never skips
// the related fields.
bool unchecked(QWidget* form, const char* name) {
  auto* box = form->findChild<QCheckBox*>(QString::fromLatin1(name));
  return box != nullptr && box->checkState() == Qt::Unchecked;
}

} // namespace

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

void SetTextBoxBackColor(quUnitNum* field, const QColor& color) {
  QLineEdit* box = field->TextBox();
  box->setProperty(kBackColorProperty, color);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, color);
  box->setPalette(p);
}

// A field whose colour was never set through SetTextBoxBackColor falls back to its palette's Base
// colour.
QColor TextBoxBackColor(const quUnitNum* field) {
  const QVariant v = field->TextBox()->property(kBackColorProperty);
  if (v.isValid()) return v.value<QColor>();
  return field->TextBox()->palette().color(QPalette::Base);
}

bool HasButtonFaceBackground(const quUnitNum* field) {
  return TextBoxBackColor(field) == ButtonFaceColor();
}

// The back colour goes through SetTextBoxBackColor so that HasLimitMark can read it back. Text
// colour is set for the Active and Inactive groups only, taken from the desktop palette when
// unmarked.
void MarkLimit(quUnitNum* field, bool marked, const QColor& plainBackground) {
  SetTextBoxBackColor(field, marked ? kLimitColor : plainBackground);
  QLineEdit* box = field->TextBox();
  QPalette p = box->palette();
  const QPalette desktop = QApplication::palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    p.setColor(group, QPalette::Text,
               marked ? kLimitTextColor : desktop.color(group, QPalette::Text));
  // A field that is disabled shows greyed text, marked or not.
  p.setColor(QPalette::Disabled, QPalette::Text, desktop.color(QPalette::Disabled, QPalette::Text));
  box->setPalette(p);
}

// Both the back colour and the text colour must match; a field given kLimitColor some other way is
// not counted as marked.
bool HasLimitMark(const quUnitNum* field) {
  return TextBoxBackColor(field) == kLimitColor &&
         field->TextBox()->palette().color(QPalette::Text) == kLimitTextColor;
}

// Each field gets the session's conversion and then redraws. If one throws, the fields already
// done keep the new conversion and the rest keep the old.
bool FetchUnitConversions(const Session& s, QWidget* form) {
  try {
    for (quUnitNum* field : form->findChildren<quUnitNum*>()) {
      field->setUnitCnv(s.obUnitConversion);
      field->Refresh();
    }
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), QStringLiteral("modMain"),
                QStringLiteral("FetchUnitConversions"));
    return false;
  }
}

void RefreshUnitControls(QWidget* form) {
  for (quUnitNum* field : form->findChildren<quUnitNum*>())
    field->Refresh();
}

bool ValidateUnitNums(const Session& s, QWidget* form) {
  try {
    for (quUnitNum* field : form->findChildren<quUnitNum*>()) {
      const QString name = field->objectName();
      // Fields shown in the button-face colour, and any whose name contains "uncr", are never
      // validated.
      if (HasButtonFaceBackground(field) || nameHas(name, "uncr")) continue;
      if (nameHas(name, "uncsuc") && unchecked(form, "chkSuction")) continue;
      if (nameHas(name, "uncdis") && unchecked(form, "chkDischarge")) continue;
      if (nameHas(name, "uncliq") && unchecked(form, "chkLiquid")) continue;
      // When the current refrigerant is not sized with risers, the minimum-load group's fields and
      // the two riser-length fields are skipped.
      if (!lnw::engine::SizedWithRisers(s.nCurRefrigType)) {
        auto* frame = qobject_cast<QGroupBox*>(field->parentWidget());
        if ((frame != nullptr && frame->title() == QLatin1String(kMinLoadConditionsCaption)) ||
            nameHas(name, "uncSucVerRisLen") || nameHas(name, "uncDiscRiserLen"))
          continue;
      }
      // Only the first field that fails is acted on; the loop ends there.
      if (field->Validate()) continue;

      // The entry at fault takes the focus, wherever it stands, before the
      // box that speaks of "the entry that has the focus".
      auto* tab = form->findChild<QTabWidget*>(QStringLiteral("SSTabMain"));
      // Page 0 by default, 1 for discharge fields and 2 for liquid fields. A missing tab widget
      // leaves the page unchanged.
      int page = 0;
      if (nameHas(name, "uncdis"))
        page = 1;
      else if (nameHas(name, "uncliq"))
        page = 2;
      if (tab != nullptr) tab->setCurrentIndex(page);
      field->setFocus();
      s.Desktop().MsgBox(s.obResource ? s.obResource->GetString(814) : QString(), lnw::ui::kOKOnly,
                         QString::fromLatin1(kProgramTitle));
      return false;
    }
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), QStringLiteral("modMain"),
                QStringLiteral("ValidateUnitNums"));
    return false;
  }
}

// Selects the first item whose data converts to an int equal to value. Items without int data are
// passed over. Returns false for a null combo or when nothing matches.
bool SelectComboByItemData(QComboBox* combo, std::int32_t value, bool /*flag*/) {
  if (combo == nullptr) return false;
  for (int i = 0; i < combo->count(); ++i) {
    bool ok = false;
    const int data = combo->itemData(i).toInt(&ok);
    if (!ok || data != value) continue;
    // Re-emitting when the item is already current makes connected handlers run as they would for
    // a real change.
    if (combo->currentIndex() == i)
      emit combo->currentIndexChanged(i); // the same item chosen again still counts as a pick
    else
      combo->setCurrentIndex(i);
    return true;
  }
  return false;
}

// Codes other than 0 and 1 give an empty string.
QString GetPSMString(const Session& s, std::int16_t code) {
  switch (code) {
  case 0:
    return s.sPSMFit;
  case 1:
    return s.sPSMAshrae;
  default:
    return {};
  }
}

// Codes other than 0 and 1, or a session without resources, give an empty string.
QString GetPMString(const Session& s, std::int16_t code) {
  try {
    if (code == 0) return s.obResource ? s.obResource->GetString(465) : QString();
    if (code == 1) return s.obResource ? s.obResource->GetString(466) : QString();
    return {};
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), QStringLiteral("modMain"),
                QStringLiteral("GetPMString"));
    return {};
  }
}

} // namespace lnw::shell
