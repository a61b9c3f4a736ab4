// The shell's core links no widgets, and its headers (the seam to the
// desktop, the session, the test helpers the layers above share) name no
// type of Qt's widgets, painting or printing either: what the core hands to
// the desktop it names in types of its own.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The classes of a Qt module: its headers named as the classes they declare.
QSet<QString> ClassesOf(const QString& moduleDir) {
  QSet<QString> names;
  static const QRegularExpression className(QStringLiteral("^Q[A-Z][A-Za-z0-9]*$"));
  for (const QString& entry : QDir(moduleDir).entryList(QDir::Files))
    if (className.match(entry).hasMatch()) names.insert(entry);
  return names;
}

// A header's text without its comments.
QString CodeOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  static const QRegularExpression comments(QStringLiteral("//[^\n]*|/\\*.*?\\*/"),
                                           QRegularExpression::DotMatchesEverythingOption);
  return text.remove(comments);
}

TEST(CoreHeaders, NameNoTypeOfWidgetsPaintingOrPrinting) {
  QSet<QString> forbidden;
  for (const QString& dir : QStringLiteral(LNW_QT_WIDGET_MODULES).split(u'|', Qt::SkipEmptyParts))
    forbidden += ClassesOf(dir);
  // Enough names that the check can fail (QWidget, QPrinter, QPainter ...).
  ASSERT_GT(forbidden.size(), 300);
  ASSERT_TRUE(forbidden.contains(QStringLiteral("QWidget")));
  ASSERT_TRUE(forbidden.contains(QStringLiteral("QPrinter")));

  static const QRegularExpression qtName(QStringLiteral("\\bQ[A-Z][A-Za-z0-9]*\\b"));
  int headers = 0;
  QStringList named; // "header: type"
  for (const char* folder : {"include", "testing"}) {
    const QDir root(QStringLiteral(LNW_SHELL_CORE_DIR));
    QDirIterator it(root.filePath(QString::fromLatin1(folder)), {QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      ++headers;
      auto names = qtName.globalMatch(CodeOf(path));
      while (names.hasNext()) {
        const QString found = root.relativeFilePath(path) + ": " + names.next().captured();
        if (forbidden.contains(found.section(u' ', -1)) && !named.contains(found)) named << found;
      }
    }
  }
  EXPECT_GE(headers, 10);
  EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
}

} // namespace
