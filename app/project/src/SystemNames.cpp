#include "project/SystemNames.h"

#include "common/Error.h"

#include <algorithm>

namespace lnw::project {
namespace {

const char* const kSource = "LNW50";

// A number of a name suffix, read as a 16-bit integer.
std::int16_t suffixNumber(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) lnw::raise(13, kSource, "Type mismatch");
  if (v < -32768 || v > 32767) lnw::raise(lnw::kErrOverflow, kSource);
  return static_cast<std::int16_t>(v);
}

QString numbered(const QString& base, int n) { return base + QStringLiteral("(%1)").arg(n); }

} // namespace

QString NameKey(const QString& name) { return name.trimmed().toUpper(); }

bool SameName(const QString& a, const QString& b) { return NameKey(a) == NameKey(b); }

bool NameBefore(const QString& a, const QString& b) {
  const QString ka = NameKey(a);
  const QString kb = NameKey(b);
  return ka != kb ? ka < kb : a < b;
}

QString NewSystemName(const QString& base, const QStringList& names) {
  bool inUse = false;
  int max = 0;
  for (const QString& text : names) {
    if (!text.contains(base)) continue;
    inUse = true;
    int number = -1;
    if (text.contains(u'(') && text.contains(u')')) {
      const int open = static_cast<int>(text.indexOf(u'('));
      number = suffixNumber(text.mid(open + 1, text.indexOf(u')') - open - 1));
    }
    max = std::max(max, number);
  }
  return inUse ? numbered(base, max + 1) : base;
}

QString CopyName(const QString& source, const QStringList& names) {
  if (source.contains(u')') && !source.contains(u'(')) lnw::raise(lnw::kErrInvalidCall, kSource);
  const QString base = source.contains(u')') ? source.left(source.indexOf(u'(')) : source;
  int max = 0;
  for (const QString& text : names) {
    if (!text.contains(base) || !text.contains(u'(') || !text.contains(u')')) continue;
    const int open = static_cast<int>(text.indexOf(u'('));
    max = std::max<int>(max, suffixNumber(text.mid(open + 1, text.size() - open - 2)));
  }
  return max > 0 ? numbered(base, max + 1) : source.left(47) + QStringLiteral("(1)");
}

QString FreeName(const QString& name, const QString& base, const QStringList& names) {
  auto taken = [&](const QString& candidate) {
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return SameName(n, candidate); });
  };
  if (!taken(name)) return name;
  for (int n = 1; n <= 32767; ++n)
    if (!taken(numbered(base, n))) return numbered(base, n);
  lnw::raise(lnw::kErrOverflow, kSource);
}

} // namespace lnw::project
