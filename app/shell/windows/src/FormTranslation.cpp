/*
 * Translates the texts of the program's windows and fills their lists from a CResource.
 * LoadAllForms calls LoadResStrings for each named top-level window. LoadResStrings first makes
 * that window the resource's current form, then translates its caption, menus, menu actions and
 * named controls by a control name and index taken from each object name. It then calls
 * ChangeFonts and LoadUnitToolTipText. Combo boxes are cleared and refilled by LoadComboBox from
 * numbered DROPDOWNTEXT and DROPDOWNVALUE entries.
 */
#include "shell/FormTranslation.h"

#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/modMain.h"
#include "unitentry/quUnitNum.h"
#include "units/UnitConversion.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace lnw::shell {
namespace {

// Dynamic property that holds the translated tag text of widgets and of toolbar actions.
const char* const kTagProperty = "Tag";

bool insideUnitField(const QObject* o) {
  for (const QObject* p = o->parent(); p != nullptr; p = p->parent())
    if (qobject_cast<const quUnitNum*>(p) != nullptr) return true;
  return false;
}

// Objects with no name, a "qt_" name, or a quUnitNum among their ancestors are skipped by
// translation and by the font change, so the widgets inside a quUnitNum are left to that field.
bool internalObject(const QObject* o) {
  const QString n = o->objectName();
  return n.isEmpty() || n.startsWith(QStringLiteral("qt_")) || insideUnitField(o);
}

// One text: looked up only when the design text is not empty; a non-empty,
// enabled result replaces it.
template <class Get, class Set>
void translateText(lnw::CResource& res, const QString& control, const QString& property,
                   const QString& index, Get get, Set set) {
  // Exceptions from the getter, the lookup or the setter are swallowed, so one failing text does
  // not stop the rest of the form.
  try {
    const QString current = get();
    if (current.isEmpty()) return;
    const QString text = res.LookupTranslation(control, property, index);
    if (text.isEmpty() || text == QLatin1String(lnw::CResource::kDisabledText)) return;
    set(text);
  } catch (...) {
  }
}

void translateTipAndTag(lnw::CResource& res, QWidget* w, const QString& name,
                        const QString& index) {
  translateText(
      res, name, QStringLiteral("TOOLTIPTEXT"), index, [w] { return w->toolTip(); },
      [w](const QString& t) { w->setToolTip(t); });
  translateText(
      res, name, QStringLiteral("TAG"), index, [w] { return w->property(kTagProperty).toString(); },
      [w](const QString& t) { w->setProperty(kTagProperty, t); });
}

// Whole numbers below 1e15 are written without decimals (12.0 gives "12"); any other value gets up
// to 15 significant digits (2.5 gives "2.5").
QString generalNumber(double v) {
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(v, 'f', 0);
  return QString::number(v, 'g', 15);
}

// Leading decimal number of a text; 0 when it has none.
double leadingNumber(const QString& text) {
  // "  12.5 mm" gives 12.5, ".5e2x" gives 50 and "abc" gives 0.
  static const QRegularExpression re(
      QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const auto m = re.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace

// "cmdOK_3" gives name "cmdOK" and index "3". The greedy first group splits "a_1_2" into "a_1" and
// "2". "lbl_x" has no trailing digits, so the whole name is kept with an empty index.
void SplitControlName(const QString& objectName, QString& name, QString& index) {
  static const QRegularExpression re(QStringLiteral("^(.*)_(\\d+)$"));
  const auto m = re.match(objectName);
  if (m.hasMatch()) {
    name = m.captured(1);
    index = m.captured(2);
  } else {
    name = objectName;
    index.clear();
  }
}

// The current form is set before any lookup because LoadComboBox's SeekTranslation reads it. Fonts
// and unit tips are applied even when the resource is not open, and the result is always true.
bool LoadResStrings(lnw::CResource& res, QWidget* form) {
  res.setCurrentForm(form->objectName());
  if (res.IsOpen()) {
    translateText(
        res, form->objectName(), QStringLiteral("CAPTION"), QString(),
        [form] { return form->windowTitle(); },
        [form](const QString& t) { form->setWindowTitle(t); });

    // Menus and menu items.
    for (QMenu* menu : form->findChildren<QMenu*>()) {
      if (internalObject(menu)) continue;
      QString name, index;
      SplitControlName(menu->objectName(), name, index);
      translateText(
          res, name, QStringLiteral("CAPTION"), index, [menu] { return menu->title(); },
          [menu](const QString& t) { menu->setTitle(t); });
    }
    // Only actions whose names start with "mnu" count as menu items. A translation of "-" is not
    // applied, so an item never gets a separator's text.
    for (QAction* action : form->findChildren<QAction*>()) {
      if (internalObject(action) || action->isSeparator() ||
          !action->objectName().startsWith(QStringLiteral("mnu")))
        continue;
      QString name, index;
      SplitControlName(action->objectName(), name, index);
      translateText(
          res, name, QStringLiteral("CAPTION"), index, [action] { return action->text(); },
          [action](const QString& t) {
            if (t != QStringLiteral("-")) action->setText(t);
          });
    }

    for (QWidget* w : form->findChildren<QWidget*>()) {
      if (internalObject(w) || qobject_cast<QMenu*>(w) != nullptr) continue;
      QString name, index;
      SplitControlName(w->objectName(), name, index);
      if (qobject_cast<QTabWidget*>(w) != nullptr) continue; // the form sets its tab captions
      // Toolbar buttons are looked up by their 1-based position: the second action of a toolbar
      // "tlbX" uses control "tlbX.Buttons.Button2" and property "Object.ToolTipText". A
      // translation becomes both the tooltip and the tag.
      if (auto* bar = qobject_cast<QToolBar*>(w)) {
        int i = 0;
        for (QAction* a : bar->actions()) {
          ++i;
          translateText(
              res, name + QStringLiteral(".Buttons.Button") + QString::number(i),
              QStringLiteral("Object.ToolTipText"), QString(), [a] { return a->toolTip(); },
              [a](const QString& t) {
                a->setToolTip(t);
                a->setProperty(kTagProperty, t);
              });
        }
        continue;
      }
      if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // LoadComboBox leaves nothing selected, so the earlier index is restored here, but only
        // while the refilled list is still long enough to hold it.
        const int listIndex = combo->currentIndex();
        translateTipAndTag(res, combo, name, index);
        LoadComboBox(res, combo, 0, 32768);
        if (listIndex < combo->count()) combo->setCurrentIndex(listIndex);
        continue;
      }
      if (auto* field = qobject_cast<quUnitNum*>(w)) {
        translateText(
            res, name, QStringLiteral("CAPTION"), index, [field] { return field->Caption(); },
            [field](const QString& t) { field->setCaption(t); });
        translateTipAndTag(res, field, name, index);
        continue;
      }
      if (auto* label = qobject_cast<QLabel*>(w)) {
        translateText(
            res, name, QStringLiteral("CAPTION"), index, [label] { return label->text(); },
            [label](const QString& t) { label->setText(t); });
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        translateText(
            res, name, QStringLiteral("CAPTION"), index, [button] { return button->text(); },
            [button](const QString& t) { button->setText(t); });
      } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        translateText(
            res, name, QStringLiteral("CAPTION"), index, [frame] { return frame->title(); },
            [frame](const QString& t) { frame->setTitle(t); });
      }
      // Every named widget that reaches this point, captioned or not, also gets its tooltip and
      // tag translated.
      translateTipAndTag(res, w, name, index);
    }
  }
  ChangeFonts(res, form);
  LoadUnitToolTipText(res, form);
  return true;
}

// The first std::exception from any form stops the walk, shows a critical box and gives false.
bool LoadAllForms(lnw::CResource& res) {
  try {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->objectName().isEmpty() && !internalObject(w)) LoadResStrings(res, w);
    return true;
  } catch (const std::exception& e) {
    res.MsgBox(QString::fromUtf8(e.what()), lnw::ui::kOKOnly | lnw::ui::kCritical,
               res.ErrorCaption(QStringLiteral("LoadAllForms")));
    return false;
  }
}

// Nothing changes when the resource names no font or the form already uses that family; its
// children are not visited in that case. The splash form keeps its own size and weight.
void ChangeFonts(lnw::CResource& res, QWidget* form) {
  const QString fontName = res.FontName();
  if (fontName.isEmpty()) return;
  if (form->font().family() == fontName) return;
  const bool splash = form->objectName() == QStringLiteral("frmSplash");
  QFont f = form->font();
  f.setFamily(fontName);
  if (!splash) {
    f.setPointSizeF(res.FontSize());
    f.setBold(false);
  }
  form->setFont(f);
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (internalObject(w)) continue;
    try {
      const bool tabs = qobject_cast<QTabWidget*>(w) != nullptr;
      const bool captioned =
          qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr ||
          qobject_cast<QGroupBox*>(w) != nullptr || qobject_cast<quUnitNum*>(w) != nullptr;
      // Tab widgets get the font on every form, including the splash. Labels, buttons, group boxes
      // and quUnitNum fields get it on every other form. No other widget is changed.
      if (!tabs && (!captioned || splash)) continue;
      QFont cf = w->font();
      cf.setFamily(fontName);
      cf.setPointSizeF(res.FontSize());
      cf.setBold(false);
      w->setFont(cf);
    } catch (...) {
    }
  }
}

bool LoadComboBox(lnw::CResource& res, QComboBox* list, std::int32_t first, std::int32_t last) {
  try {
    QString listName, listIndex;
    SplitControlName(list->objectName(), listName, listIndex);
    // The format is read at index "0". One starting with T shows the text, plus value and unit
    // label when its sixth character is V (as in "TEXT+VALUE"). One starting with V shows value
    // and label, plus the text when its seventh character is T. Any other format shows the text,
    // or the value when there is no text.
    const QString format =
        res.LookupTranslation(listName, QStringLiteral("DROPDOWNFORMAT"), QStringLiteral("0"))
            .toUpper();
    const UnitConversion* cnv = res.unitConversion().get();
    const std::int32_t system = cnv != nullptr ? cnv->UnitSystem() : 0;
    // Filling a list selects nothing and runs none of its handlers: the form
    // chooses an entry itself once the objects its handlers use exist.
    const QSignalBlocker block(list);
    list->clear();
    // This guard is destroyed before the QSignalBlocker declared above it. Clearing the selection,
    // on a normal return or on an exception, therefore still fires no handler.
    struct NoSelection {
      QComboBox* list;
      ~NoSelection() { list->setCurrentIndex(-1); }
    } noSelection{list};
    for (std::int32_t n = first;; ++n) {
      const QString number = QString::number(n);
      const QString text = res.LookupTranslation(listName, QStringLiteral("DROPDOWNTEXT"), number);
      // siFirst starts true for a non-zero unit system. It is passed to SeekTranslation together
      // with unit, and that unit then chooses the label and the display conversion.
      bool siFirst = system != 0;
      std::int32_t unit = 0;
      const QString raw = res.SeekTranslation(
          res.CurrentForm(), listName, QStringLiteral("DROPDOWNVALUE"), number, siFirst, unit);
      const QString label = QString::fromStdString(UnitConversion::UnitLabel(unit, system));
      const double shown =
          cnv != nullptr ? cnv->ConvertToDisplay(leadingNumber(raw), unit) : leadingNumber(raw);
      const QString value = generalNumber(shown).trimmed();
      const QString disabled = QString::fromLatin1(lnw::CResource::kDisabledText);
      // The list ends at the first number with an empty text and a value that shows as "0". With
      // entries 0 to 4 defined, entry 5 stops the loop.
      if (value == QStringLiteral("0") && text.isEmpty()) break;
      // Disabled entries are skipped without ending the list. Each item's data keeps its resource
      // number n, which can then differ from the item's row.
      if (raw != disabled && text != disabled) {
        QString entry;
        if (format.startsWith('T'))
          entry = format.size() > 5 && format[5] == 'V' ? text + ' ' + value + ' ' + label : text;
        else if (format.startsWith('V'))
          entry = format.size() > 6 && format[6] == 'T' ? value + ' ' + label + ' ' + text
                                                        : value + ' ' + label;
        else
          entry = text.isEmpty() ? value : text;
        list->addItem(entry, n);
      }
      // last is included: with first 0 and last 3, at most four numbers are read.
      if (n >= last) break;
    }
    return true;
  } catch (...) {
    // After an exception the list keeps the items added so far, with none selected.
    res.MsgBox(QStringLiteral("The list could not be filled."),
               lnw::ui::kOKOnly | lnw::ui::kCritical,
               res.ErrorCaption(QStringLiteral("LoadComboBox")));
    return false;
  }
}

void LoadUnitToolTipText(lnw::CResource& res, QWidget* form) {
  static const char* const names[6] = {"lblMax",        "lblMin",       "lblNoLimits",
                                       "lblValTooHigh", "lblValTooLow", "lblInvalidInput"};
  // Max, Min, too-high and too-low texts get a trailing space so that a number can follow them.
  // The other two texts are used as they are.
  static const bool blank[6] = {true, true, false, true, true, false};
  QStringList texts;
  for (int i = 0; i < 6; ++i) {
    auto* label = form->findChild<QLabel*>(QString::fromLatin1(names[i]));
    QString t = label != nullptr ? label->text() : QString();
    if (!t.isEmpty() && blank[i]) t += ' ';
    texts << t;
  }
  bool complete = true;
  for (const QString& t : texts)
    complete = complete && !t.isEmpty();
  auto& cache = res.UnitTips();
  // Six labels with text replace the resource's cached set. Otherwise the cached set is used, but
  // only if all six cached texts are non-empty; if not, the fields are left unchanged.
  if (complete) {
    for (int i = 0; i < 6; ++i)
      cache[static_cast<std::size_t>(i)] = texts[i];
  } else {
    bool cached = true;
    for (const QString& t : cache)
      cached = cached && !t.isEmpty();
    if (!cached) return;
    texts.clear();
    for (const QString& t : cache)
      texts << t;
  }
  // Each quUnitNum on the form receives the six texts in the order of names.
  for (quUnitNum* field : form->findChildren<quUnitNum*>())
    field->setTranslationStrings(texts);
}

} // namespace lnw::shell
