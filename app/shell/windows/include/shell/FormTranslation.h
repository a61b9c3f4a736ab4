// Translation of a loaded form from the resource database: the form's
// caption, the captions, tool tips and tags of its controls, menu captions,
// toolbar tool tips and drop-down list contents, then the language's font and
// the unit-entry hint texts.
//
// A control's name is its objectName; a member of a control array is named
// <name>_<index> and looked up with that index.
#pragma once

#include <QString>

#include <cstdint>

class QComboBox;
class QObject;
class QWidget;

namespace lnw {
class CResource;
}

namespace lnw::shell {

// Name and index of a control ("uncHGlobeValves_2" gives "uncHGlobeValves"
// and "2"; a name without a numeric suffix gives an empty index).
void SplitControlName(const QString& objectName, QString& name, QString& index);

// Translates the form in place; always true.
bool LoadResStrings(lnw::CResource& res, QWidget* form);
// Translates every window of the program; false after an error box.
bool LoadAllForms(lnw::CResource& res);
// Applies the language's font to the form and its captioned controls.
void ChangeFonts(lnw::CResource& res, QWidget* form);
// Fills the list from the rows of the current form (entries first to last);
// each item's data is its entry number. False after an error box.
bool LoadComboBox(lnw::CResource& res, QComboBox* list, std::int32_t first, std::int32_t last);
// Hands the six hint texts of the form's labels (or the cached ones) to its
// unit-entry fields.
void LoadUnitToolTipText(lnw::CResource& res, QWidget* form);

} // namespace lnw::shell
