// The one rule for the names of a project's systems, the rule the program
// applies when a name is typed: two names are the same name when they are
// equal trimmed and without regard to letter case. The systems are listed in
// the order of that rule, everywhere. And the names the program gives a new
// system and a copy.
#pragma once

#include <QString>
#include <QStringList>

namespace lnw::project {

// The form of a name under which two names are the same name.
QString NameKey(const QString& name);
bool SameName(const QString& a, const QString& b);
// The order of the system list: by the names' keys, then by the names.
bool NameBefore(const QString& a, const QString& b);

// The name of a new system: base when no name contains it (letter case
// counting), otherwise base followed by "(n)", n one above the highest
// number in parentheses of the names that contain it. A number that is not
// a 16-bit integer raises (error 13 or 6).
QString NewSystemName(const QString& base, const QStringList& names);
// The name of a copy of source: the base of source (the text before its
// "(" when it has a ")") followed by "(n)", n one above the highest number
// of the names that contain the base and a "(" ; without such a number the
// source's first 47 characters followed by "(1)". Raises as above, and with
// error 5 for a source with ")" but no "(".
QString CopyName(const QString& source, const QStringList& names);
// name itself when no name of names is the same name; otherwise base
// followed by the lowest "(n)" that is free.
QString FreeName(const QString& name, const QString& base, const QStringList& names);

} // namespace lnw::project
