// The one rule for the names of a project's systems, the rule the program
// applies when a name is typed: two names are the same name when they are
// equal trimmed and without regard to letter case. The systems are listed in
// the order of that rule, everywhere. And the names the program gives a new
// system and a copy.
#pragma once

#include <QString>
#include <QStringList>

namespace lnw::project {

// The characters the name field takes; every name the program makes fits.
inline constexpr int kSystemNameLength = 50;

// The form of a name under which two names are the same name.
QString NameKey(const QString& name);
bool SameName(const QString& a, const QString& b);
// The order of the system list: by the names' keys, then by the names.
bool NameBefore(const QString& a, const QString& b);

// A number suffix: "(", the number, ")". The number a suffix holds is a
// 16-bit integer; a text in parentheses that is no such number (letters, a
// number too large) makes no suffix: it is part of a name like any other.
// A name the program makes by numbering a base keeps the number whole and
// shortens the base so that it fits the name field.

// The name of a new system: base (cut to the field) when no name contains
// it (letter case counting), otherwise base followed by "(n)", n one above
// the highest number between the first "(" and the first ")" of the names
// that contain it; a name another system has by the rule gets the lowest
// free number instead.
QString NewSystemName(const QString& base, const QStringList& names);
// The name of a copy of source: its base (the text of source before its
// first "(" when it has a "(" and a ")", otherwise source) followed by
// "(n)", n one above the highest number of the names that contain the base
// and a "(" (the text after the first "(" up to the last character);
// without such a number source followed by "(1)". A name another system
// has by the rule gets the lowest free number instead.
QString CopyName(const QString& source, const QStringList& names);
// name itself when no name of names is the same name; otherwise base
// followed by the lowest "(n)" that is free. Raises (error 6) only when
// every number is taken.
QString FreeName(const QString& name, const QString& base, const QStringList& names);

} // namespace lnw::project
