// The name rule of the systems and the names of new systems and copies.
#include "project/SystemNames.h"
#include "common/Error.h"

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
}

TEST(SystemNames, NewSystemsAndCopies) {
  struct Case {
    const char* rule;
    QString got;
    QString want;
  };
  const QString d = QStringLiteral("System");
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
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.want) << c.rule;
  EXPECT_THROW(NewSystemName(d, {"System(x)"}), lnw::Error);
  EXPECT_THROW(NewSystemName(d, {"System(40000)"}), lnw::Error);
  EXPECT_THROW(CopyName("Odd)", {}), lnw::Error);
}

} // namespace
} // namespace lnw::project
