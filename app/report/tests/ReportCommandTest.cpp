#include "report/ReportCommand.h"

#include "engine/CRefrigProp.h"
#include "shell/modMain.h"

#include "shell/Session.h"

#include <gtest/gtest.h>

using namespace lnw::report;

// Labels come from the system's own list, whatever the engine sized last.
TEST(EngineReportLabels, LabelFromTheSystemsOwnList) {
  lnw::engine::CRefrigProp refrigProp;
  struct Case {
    std::int16_t refrigerant, method, size;
    std::string label;
  } cases[] = {
      {0, 1, 1375, "1 3/8\"   (35 mm)"},
      {3, 0, 1250, "1 1/4\"   (32 mm)"}, // ammonia always from the handbook's steel list
      {3, 1, 1375, " "},                 // not a steel size
      {0, 1, -1000, " "},
  };
  for (const auto& c : cases) {
    EngineReportLabels labels(refrigProp, c.refrigerant, c.method);
    EXPECT_EQ(labels.GetPipeSizeString(c.size), c.label) << c.refrigerant << " " << c.size;
  }
  EngineReportLabels labels(refrigProp, 4, 1);
  EXPECT_EQ(labels.GetRefrigerantString(4), "R-410a");
  EXPECT_EQ(labels.GetRefrigerantString(2), "");
}

TEST(ProgramReportContext, TakesTheSessionsRecordsAndTexts) {
  lnw::shell::Session session;
  session.sTitleText = "Line sizing";
  session.sPSMAshrae = "ASHRAE";
  const ReportContext c = ProgramReportContext(session, nullptr, nullptr);
  EXPECT_EQ(c.sysData, &session.SysData);
  EXPECT_EQ(c.titleText, "Line sizing");
  EXPECT_EQ(c.psmAshrae, "ASHRAE");
  EXPECT_EQ(c.desktop, &session.Desktop()); // the report's boxes go to the session's desktop
  ASSERT_TRUE(c.getString);
  // A session without texts gives the missing-text mark.
  EXPECT_EQ(c.getString(840), "?????");
}
