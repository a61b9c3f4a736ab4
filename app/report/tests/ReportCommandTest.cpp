#include "report/ReportCommand.h"

#include "ReportTestSupport.h"
#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "reportdoc/ReportDocument.h"
#include "shell/EngineInputs.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"

#include "shell/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lnw::report;
using namespace lnw::report::test;
using lnw::shell::SystemData;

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
  EXPECT_EQ(c.sysData, &session.Document.Record);
  EXPECT_EQ(c.titleText, "Line sizing");
  EXPECT_EQ(c.psmAshrae, "ASHRAE");
  EXPECT_EQ(c.desktop, &session.Desktop()); // the report's boxes go to the session's desktop
  ASSERT_TRUE(c.getString);
  // A session without texts gives the missing-text mark.
  EXPECT_EQ(c.getString(840), "?????");
}

namespace {

// The sizes the engine chooses for the record's entries, put into its
// results, as a calculation leaves them; or, rating, the sizes the record
// holds rated again, as the window's size lists do when they show them (a
// line without a riser then gets riser sizes of 0).
void SizeRecord(lnw::engine::CPipeSizing& sizing, SystemData& d, bool rating = false) {
  auto in = std::make_shared<lnw::engine::CInputs>();
  auto out = std::make_shared<lnw::engine::COutputs>();
  sizing.clsInputs(in);
  sizing.clsOutputs(out);
  for (int line = 0; line < 3; ++line) {
    if (!lnw::shell::LineSized(d, line)) continue;
    in->Clear();
    lnw::shell::RecordToInputs(d, 0, line, *in);
    out->Clear();
    if (rating) {
      const lnw::shell::LineSizes sizes = lnw::shell::RecordSizes(d, line);
      out->HorizontalPipeSize(lnw::shell::SizeToEngine(sizes[0]));
      out->VerticalAPipeSize(lnw::shell::SizeToEngine(sizes[1]));
      out->VerticalBPipeSize(lnw::shell::SizeToEngine(sizes[2]));
      sizing.ReCalcPDrop();
    } else {
      sizing.CalcPipeSizes();
    }
    const auto size = [](float od) { return lnw::shell::SizeFromEngine(od, "test"); };
    if (line == 2) {
      d.LiquidRes.nLiquidHorizPipeSizeIdx = size(out->HorizontalPipeSize());
    } else {
      auto& r = line == 0 ? d.SuctionRes : d.DischargeRes;
      r.nHorizPipeSizeIdx = size(out->HorizontalPipeSize());
      r.nVertAPipeSizeIdx = size(out->VerticalAPipeSize());
      r.nVertBPipeSizeIdx = size(out->VerticalBPipeSize());
    }
  }
  d.Flags.nResultsDirty = 0.0f;
}

// The texts of the report's notes.
std::vector<std::string> NotesOf(const lnw::reportdoc::ReportDocument& doc) {
  std::vector<std::string> notes;
  for (const auto& block : doc.Body().blocks)
    if (const auto* t = std::get_if<lnw::reportdoc::TableModel>(&block))
      if (!t->rows.empty() && t->rows[0].cells[0].text == "T533")
        notes.push_back(t->rows[0].cells.back().text);
  return notes;
}

// The notes of the report of a record, its sizes checked by that sizing
// object.
std::vector<std::string> ReportNotes(lnw::engine::CPipeSizing& sizing, const SystemData& d) {
  const lnw::engine::CRefrigProp refrigProp;
  EngineReportLabels labels(refrigProp, d.System.nRefrigTypeIndex, d.System.nPipeSizingMethod,
                            &sizing, 0);
  FakeViewer viewer;
  ScriptedUi boxes;
  UnitConversion units;
  clsGenerateReport report(MakeContext(d, labels, units, viewer, boxes));
  EXPECT_TRUE(report.GenerateReport());
  return viewer.shownDocument ? NotesOf(*viewer.shownDocument) : std::vector<std::string>{};
}

} // namespace

// A size the user picked stays in the record that is saved and read back,
// whatever became of the mark of the pick (a calculation that found the
// results current used to clear it): the report of the record read back says
// so, and says it again in a second report. Sizes that are the calculated
// ones get no such note, even with the mark set.
TEST(EngineReportLabels, TheNoteOfAPickedSizeFollowsTheSizesAfterAReopen) {
  const QString bin = QCoreApplication::applicationDirPath();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString db = dir.filePath("LNW50.MDB");
  QString why;
  ASSERT_TRUE(
      lnw::suite::ProjectServices::CreateProjectDatabase(db, QDir(bin).filePath("LNW50.ro"), &why))
      << why.toStdString();
  ScriptedUi ui;

  // The default system on R-22 with its three lines in use, sized.
  SystemData sized = SizedSystem();
  ASSERT_TRUE(lnw::shell::ReadDefaultRecord(ui, QDir(bin).filePath("LNW50.ro"), sized, true));
  lnw::engine::CPipeSizing sizing;
  SizeRecord(sizing, sized);
  ASSERT_GT(sized.SuctionRes.nHorizPipeSizeIdx, 0);

  // The suction's horizontal size picked one size smaller; the mark of the
  // pick lost before the save.
  SystemData picked = sized;
  const auto sizes = lnw::engine::CPipeSizing::PipeSizesOffered(0, 1);
  std::int16_t smaller = 0;
  for (const auto& s : sizes)
    if (s.Thousandths < sized.SuctionRes.nHorizPipeSizeIdx) smaller = s.Thousandths;
  ASSERT_GT(smaller, 0);
  picked.SuctionRes.nHorizPipeSizeIdx = smaller;
  picked.Flags.nUserModified = 0;
  std::int32_t id = 0;
  ASSERT_TRUE(lnw::shell::SaveSystemRecord(ui, db, nullptr, 0, picked, id));
  SystemData reopened;
  ASSERT_TRUE(lnw::shell::ReadSystemRecord(ui, db, nullptr, id, reopened));
  ASSERT_EQ(reopened.SuctionRes.nHorizPipeSizeIdx, smaller);

  const auto bound = sizing.clsInputs();
  const auto notes = [&sizing](const SystemData& d) { return ReportNotes(sizing, d); };
  const std::vector<std::string> note = {"T473"};
  EXPECT_EQ(notes(reopened), note);
  EXPECT_EQ(notes(reopened), note); // a second report
  // The sizing object keeps the records the program bound to it.
  EXPECT_EQ(sizing.clsInputs(), bound);

  sized.Flags.nUserModified = -1;
  EXPECT_TRUE(notes(sized).empty());
  // Where the engine cannot size the entries, the mark stands.
  SystemData unsizable = picked;
  unsizable.Suction.fMaxLPD = -1.0f;
  unsizable.Flags.nUserModified = -1;
  EXPECT_EQ(notes(unsizable), note);
  unsizable.Flags.nUserModified = 0;
  EXPECT_TRUE(notes(unsizable).empty());
}

// For every refrigerant, with and without a riser (one the record keeps
// while R-717 takes none), the report of a system whose sizes are the
// calculated ones, as the results tab shows them (rated again: a line
// without a riser has riser sizes of 0, the calculation none), has no note
// of a picked size, whatever the mark of a pick says; a suction size picked
// one size larger brings the note.
TEST(EngineReportLabels, TheNoteFollowsTheSizesInEffectForEveryRefrigerant) {
  lnw::engine::CPipeSizing sizing;
  const auto notes = [&sizing](const SystemData& d) { return ReportNotes(sizing, d); };
  const std::vector<std::string> picked = {"T473"};
  int sized = 0;
  for (std::int16_t refrigerant : {0, 1, 3, 4})
    for (float riser : {0.0f, 20.0f})
      for (std::int16_t mark : {0, -1}) {
        const std::string name = QStringLiteral("refrigerant %1 riser %2 mark %3")
                                     .arg(refrigerant)
                                     .arg(static_cast<double>(riser))
                                     .arg(mark)
                                     .toStdString();
        SystemData d = SizedSystem();
        d.System.nRefrigTypeIndex = refrigerant;
        d.System.nPipeSizingMethod = refrigerant == 4 ? 0 : 1;
        d.System.nPipeMaterialIndex = refrigerant == 3 ? 1 : 0;
        if (refrigerant == 3) d.System.fSystemSCT = 90.0f;
        // Minimum load conditions of a discharge riser: 100 F condensing,
        // 50 F superheat.
        d.Discharge.fMinSHorSCT = 100.0f;
        d.Discharge.fLiqTempOrGSH = 50.0f;
        d.Suction.fRiserLength = d.Discharge.fRiserLength = riser;
        d.Flags.nUserModified = mark;
        try {
          SizeRecord(sizing, d);
          SizeRecord(sizing, d, true);
        } catch (const lnw::Error& e) {
          ADD_FAILURE() << name << ": " << e.number() << " " << e.source() << " "
                        << e.description();
          continue;
        }
        ASSERT_GT(d.SuctionRes.nHorizPipeSizeIdx, 0) << name;
        ++sized;
        EXPECT_TRUE(notes(d).empty()) << name;

        std::int16_t larger = 0;
        for (const auto& s :
             lnw::engine::CPipeSizing::PipeSizesOffered(refrigerant, d.System.nPipeSizingMethod))
          if (larger == 0 && s.Thousandths > d.SuctionRes.nHorizPipeSizeIdx) larger = s.Thousandths;
        ASSERT_GT(larger, 0) << name;
        d.SuctionRes.nHorizPipeSizeIdx = larger;
        SizeRecord(sizing, d, true);
        EXPECT_EQ(notes(d), picked) << name;
      }
  EXPECT_EQ(sized, 16);
}
