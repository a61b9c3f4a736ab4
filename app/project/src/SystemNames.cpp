#include "project/SystemNames.h"

#include "common/Error.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace lnw::project {
namespace {

const char* const kSource = "LNW50";
constexpr int kLastNumber = std::numeric_limits<std::int16_t>::max();

// The number of a suffix's text: a 16-bit integer, or none (the text is
// part of a name).
std::optional<int> suffixNumber(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < std::numeric_limits<std::int16_t>::min() || v > kLastNumber) return std::nullopt;
  return v;
}

// base followed by the suffix of number, base shortened so that the name
// fits the name field.
QString numberedName(const QString& base, int number) {
  const QString suffix = QStringLiteral("(%1)").arg(number);
  return base.left(std::max<qsizetype>(0, kSystemNameLength - suffix.size())) + suffix;
}

// base numbered one above max, or from the first free number when that
// would pass the last number a suffix holds.
QString nextName(const QString& base, int max, const QStringList& names) {
  return FreeName(numberedName(base, max < kLastNumber ? max + 1 : 1), base, names);
}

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
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    if (open < 0 || close <= open) continue;
    max = std::max(max, suffixNumber(text.mid(open + 1, close - open - 1)).value_or(-1));
  }
  return inUse ? nextName(base, max, names) : FreeName(base.left(kSystemNameLength), base, names);
}

QString CopyName(const QString& source, const QStringList& names) {
  const qsizetype first = source.indexOf(u'(');
  const QString base = first >= 0 && source.contains(u')') ? source.left(first) : source;
  int max = 0;
  for (const QString& text : names) {
    if (!text.contains(base) || !text.contains(u')')) continue;
    const qsizetype open = text.indexOf(u'(');
    if (open < 0) continue;
    max = std::max(max, suffixNumber(text.mid(open + 1, text.size() - open - 2)).value_or(0));
  }
  return max > 0 ? nextName(base, max, names) : FreeName(numberedName(source, 1), source, names);
}

QString FreeName(const QString& name, const QString& base, const QStringList& names) {
  auto taken = [&](const QString& candidate) {
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return SameName(n, candidate); });
  };
  if (!taken(name)) return name;
  for (int n = 1; n <= kLastNumber; ++n)
    if (!taken(numberedName(base, n))) return numberedName(base, n);
  lnw::raise(lnw::kErrOverflow, kSource);
}

} // namespace lnw::project
