// Helpers over the unit-entry fields of a form and over combo boxes: handing
// out the shared unit conversion, refreshing, checking the main window's
// entries before a calculation, selecting a list item by its item data, and
// the background colour of a field's text box.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class QComboBox;
class QWidget;
class quUnitNum;

namespace lnw::shell {

struct Session;

// Caption of the minimum-load frames of the suction and discharge tabs; the
// check of the entries knows those frames by it.
inline constexpr const char* kMinLoadConditionsCaption = "Minimum Load Conditions";

// The mark of a value outside its limits (a result over its limit, an entry
// that cannot be used): dark red text on a light red tint, which reads well
// in either colour.
inline const QColor kLimitColor = QColor(255, 221, 221);
inline const QColor kLimitTextColor = QColor(160, 0, 0);
// The system button-face colour.
QColor ButtonFaceColor();

// Background colour of a field's inner text box; the colour last set is read
// back exactly.
void SetTextBoxBackColor(quUnitNum* field, const QColor& color);
QColor TextBoxBackColor(const quUnitNum* field);
bool HasButtonFaceBackground(const quUnitNum* field);
// Marks a field's value as outside its limits, or shows it plain: on its
// plain background (the window's for an entry, the button face for a
// result) in the plain text colour.
void MarkLimit(quUnitNum* field, bool marked, const QColor& plainBackground);
// Whether the field shows the mark.
bool HasLimitMark(const quUnitNum* field);

// Hands the session's unit conversion to every unit-entry field of the form and
// redisplays it.
bool FetchUnitConversions(const Session& s, QWidget* form);
// Redisplays every unit-entry field of the form.
void RefreshUnitControls(QWidget* form);
// Checks the fields of the main window that are in use; at the first failure
// shows message 814, selects the field's tab, focuses it and returns false.
bool ValidateUnitNums(const Session& s, QWidget* form);
// Selects the first item whose item data equals value, as the user would
// (the list's change handling runs also when that item is already
// selected). False when no item matches.
bool SelectComboByItemData(QComboBox* combo, std::int32_t value, bool flag = false);

// Display texts of the sizing-method and pipe-material codes.
QString GetPSMString(const Session& s, std::int16_t code);
QString GetPMString(const Session& s, std::int16_t code);

} // namespace lnw::shell
