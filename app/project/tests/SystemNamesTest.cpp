// The name rule of the systems and the names of new systems and copies.
#include "project/SystemNames.h"

#include "project/ProjectDocument.h"

#include <gtest/gtest.h>

namespace lnw::project {
namespace {

TEST(SystemNames, OneRuleForSameNamesAndOneOrder) {
  EXPECT_TRUE(SameName(QStringLiteral("System 1"), QStringLiteral("  SYSTEM 1 ")));
  EXPECT_FALSE(SameName(QStringLiteral("System 1"), QStringLiteral("System1")));
  EXPECT_TRUE(NameBefore(QStringLiteral("alpha"), QStringLiteral("Beta")));
  EXPECT_TRUE(NameBefore(QStringLiteral("Beta"), QStringLiteral("System")));
  EXPECT_FALSE(NameBefore(QStringLiteral("System"), QStringLiteral("alpha")));
  EXPECT_TRUE(NameBefore(QStringLiteral("System 1"), QStringLiteral("System(1)")));
  // Names of the same key come in the order of their letters, whichever
  // is asked first.
  EXPECT_TRUE(NameBefore(QStringLiteral("ALPHA"), QStringLiteral("alpha")));
  EXPECT_FALSE(NameBefore(QStringLiteral("alpha"), QStringLiteral("ALPHA")));
  EXPECT_TRUE(NameBefore(QStringLiteral(" alpha"), QStringLiteral("alpha")));
  EXPECT_FALSE(NameBefore(QStringLiteral("alpha"), QStringLiteral("alpha")));
}

// The document lists its systems in that order, systems of one name by
// their ids, however they came.
TEST(SystemNames, TheListOfSystemsKeepsTheOrder) {
  ProjectDocument doc;
  doc.SetSystems({{"b", 1}, {"A", 9}, {"a", 3}, {"A", 2}});
  EXPECT_EQ(doc.Systems(), (std::vector<SystemEntry>{{"A", 2}, {"A", 9}, {"a", 3}, {"b", 1}}));
  doc.PutSystem(0, QStringLiteral("a"));
  EXPECT_EQ(doc.Names(), (QStringList{"A", "A", "a", "a", "b"}));
  EXPECT_EQ(doc.Systems()[2].id, 0);
}

// The names of new systems and copies. Parentheses that hold no 16-bit
// number are part of a name; every name the program makes fits the name
// field, its number kept whole.
TEST(SystemNames, NewSystemsAndCopies) {
  struct Case {
    const char* rule;
    QString got;
    QString want;
  };
  const QString d = QStringLiteral("System");
  const QString long47(47, u'n');
  const Case cases[] = {
      {"default name free", NewSystemName(d, {"Chiller"}), "System"},
      {"default name in use", NewSystemName(d, {"System"}), "System(1)"},
      {"next number", NewSystemName(d, {"System", "System(3)"}), "System(4)"},
      {"a name that contains it", NewSystemName(d, {"Main System"}), "System(1)"},
      {"copy without number", CopyName("Chiller", {"Chiller"}), "Chiller(1)"},
      {"copy of a numbered family", CopyName("Chiller(1)", {"Chiller(1)", "Chiller(2)"}),
       "Chiller(3)"},
      {"copy of a long name", CopyName(QString(50, u'x'), {}), QString(47, u'x') + "(1)"},
      {"copy from the project", CopyName(QString(), {"A", "B(2)"}), "(3)"},
      {"free name", FreeName("System(1)", d, {"system(1)"}), "System(2)"},
      {"name that is free", FreeName("System(1)", d, {"System"}), "System(1)"},
      {"letters in parentheses", NewSystemName(d, {"System(old)"}), "System(1)"},
      {"a number too large", NewSystemName(d, {"System", "System(99999)"}), "System(1)"},
      {"parentheses after a blank", NewSystemName(d, {"My System (a)"}), "System(1)"},
      {"a closing one first", NewSystemName(d, {"System)x("}), "System(1)"},
      {"the first closing one", NewSystemName(d, {"System(3) (old)"}), "System(4)"},
      {"the first opening one", NewSystemName(d, {"(2)System(5)"}), "System(3)"},
      {"the last number taken", NewSystemName(d, {"System", "System(32767)"}), "System(1)"},
      {"copy of a name closed only", CopyName("Trailing)", {"Trailing)"}), "Trailing)(1)"},
      {"copy of letters", CopyName("My System (a)", {"My System (a)"}), "My System (a)(1)"},
      {"copy of a number too large", CopyName("C(99999)", {"C(99999)"}), "C(99999)(1)"},
      {"copy of the last number", CopyName("C(32767)", {"C(32767)", "C(1)"}), "C(2)"},
      {"copy past the field", CopyName(long47 + "(9)", {long47 + "(9)"}),
       QString(46, u'n') + "(10)"},
      {"copy of a longer name", CopyName(QString(60, u'x'), {}), QString(47, u'x') + "(1)"},
      {"new past the field", NewSystemName(QString(49, u'd'), {QString(49, u'd')}),
       QString(47, u'd') + "(1)"},
      {"a long default", NewSystemName(QString(55, u'd'), {}), QString(50, u'd')},
      {"free past the field", FreeName(long47 + "(9)", long47, {long47 + "(9)"}), long47 + "(1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.rule;
    EXPECT_LE(c.got.size(), kSystemNameLength) << c.rule;
  }
}

} // namespace
} // namespace lnw::project
