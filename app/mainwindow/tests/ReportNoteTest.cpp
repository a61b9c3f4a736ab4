// The line sizing report of the system the window shows: its note of sizes
// chosen by the user appears exactly when a size in effect is not the size
// the calculation chooses for the entries, whatever the refrigerant.
#include "MainWindowTestSupport.h"
#include "SqlTestSupport.h"

#include "report/ReportCommand.h"
#include "report/clsGenerateReport.h"
#include "reportdoc/ReportDocument.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <variant>

namespace lnw::mainwindow::testing {
namespace {

// A viewer that only takes the document.
class KeptViewer : public lnw::report::ReportViewerHost {
public:
  void SetHelpContext(int) override {}
  std::uintptr_t EditorHandle() override { return 1; }
  std::uintptr_t WindowHandle() override { return 2; }
  void SetDocument(std::shared_ptr<lnw::reportdoc::ReportDocument>) override {}
  void ShowModal() override {}
};

class ReportNote : public MainWindowTest {
protected:
  // The tables of the report the window's command builds.
  std::vector<lnw::reportdoc::TableModel> ReportTables() {
    std::vector<lnw::reportdoc::TableModel> tables;
    window->setReportCommand([&tables](frmMain& w) {
      lnw::shell::Session& s = w.session();
      const lnw::shell::SystemData& d = s.Document.Record;
      lnw::report::EngineReportLabels labels(
          *s.Engine.obRefrigProp, d.System.nRefrigTypeIndex, d.System.nPipeSizingMethod,
          s.Engine.obPipeSizing.get(), s.Document.Prefs.nDoubleRiserConfig);
      KeptViewer viewer;
      lnw::report::clsGenerateReport report(lnw::report::ProgramReportContext(s, &labels, &viewer));
      if (!report.GenerateReport()) return false;
      for (const auto& block : report.LastDocument()->Body().blocks)
        if (const auto* t = std::get_if<lnw::reportdoc::TableModel>(&block)) tables.push_back(*t);
      return true;
    });
    window->mnuRepLineSizing_Click();
    window->setReportCommand({});
    return tables;
  }
  // The notes of the report (text 533 heads a note).
  std::vector<QString> ReportNotes() {
    std::vector<QString> notes;
    for (const auto& t : ReportTables())
      if (!t.rows.empty() && !t.rows[0].cells.empty() &&
          QString::fromStdString(t.rows[0].cells.front().text) == session.Text(533))
        notes.push_back(QString::fromStdString(t.rows[0].cells.back().text));
    return notes;
  }
  // Whether the report says that a size was chosen by the user.
  bool SaysPicked() {
    const std::vector<QString> notes = ReportNotes();
    return std::find(notes.begin(), notes.end(), session.Text(473)) != notes.end();
  }
};

// A system added for each refrigerant and each riser (none, or one whose
// length the window hides for R-717), its results shown: the report has no
// note of a picked size (the riser sizes a rating leaves at 0 and the "no
// size" of the calculation are one). A horizontal size picked instead of
// the calculated one brings the note; the calculated size picked back takes
// it away.
TEST_F(ReportNote, TheNoteOfAPickedSizeFollowsTheSizesInEffect) {
  frmMain& w = Open();
  const struct {
    int refrigerant;
    double riser;
  } cases[] = {{0, 0.0}, {0, 20.0}, {1, 0.0}, {1, 20.0}, {3, 0.0}, {3, 20.0}};
  int sized = 0;
  for (const auto& c : cases) {
    const std::string name =
        "refrigerant " + std::to_string(c.refrigerant) + " riser " + std::to_string(c.riser);
    ASSERT_TRUE(w.AddSystem()) << name;
    ASSERT_TRUE(lnw::shell::SelectComboByItemData(cbo("cboRefType"), c.refrigerant)) << name;
    for (const char* riser : {"uncSucVerRisLen", "uncDiscRiserLen"})
      unc(riser)->setValue(c.riser);
    ShowResults();
    ASSERT_FALSE(session.Document.CalcError) << name;
    ASSERT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0) << name;
    ++sized;
    EXPECT_FALSE(SaysPicked()) << name;

    QComboBox* list = cbo("cboResSucAllSec");
    const int calculated = list->currentIndex();
    ASSERT_GE(calculated, 0) << name;
    list->setCurrentIndex(calculated + 1 < list->count() ? calculated + 1 : calculated - 1);
    ASSERT_FALSE(session.Document.CalcError) << name;
    EXPECT_TRUE(SaysPicked()) << name;
    list->setCurrentIndex(calculated);
    EXPECT_FALSE(SaysPicked()) << name;
    w.tabs()->setCurrentIndex(0);
  }
  EXPECT_EQ(sized, 6);
}

// R-717 lines are sized without risers: the riser entries the window hides
// (the default system's riser elbows among them) take no part in the
// calculation, and the report marks them as not applying where it lists the
// line's fittings; the liquid line's riser elbows count.
TEST_F(ReportNote, R717LeavesOutTheRiserEntriesItHidesInTheResultsAndTheReport) {
  frmMain& w = Open();
  ASSERT_TRUE(w.AddSystem());
  ASSERT_TRUE(lnw::shell::SelectComboByItemData(cbo("cboRefType"), 3));
  const QStringList riserElbows = {"uncVR90LongRadiusElbows", "uncVR90StandardElbows",
                                   "uncVR90StreetElbows"};
  auto setRiserElbows = [&](double count) {
    for (const QString& name : riserElbows)
      for (int line = 0; line < 3; ++line)
        w.unc(QStringLiteral("%1_%2").arg(name).arg(line))->setValue(count);
  };
  setRiserElbows(2.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  const lnw::shell::SystemData withElbows = session.Document.Record;

  const std::vector<lnw::reportdoc::TableModel> tables = ReportTables();
  ASSERT_GE(tables.size(), 3u);
  const std::string mark = session.Text(839).toStdString();
  int rows = 0;
  for (const auto& row : tables[2].rows) {
    const QString label = QString::fromStdString(row.cells.front().text);
    for (std::int32_t id : {496, 497, 498}) {
      if (label != session.Text(id)) continue;
      ASSERT_GE(row.cells.size(), 4u);
      const std::size_t liquid = row.cells.size() - 1;
      EXPECT_EQ(row.cells[liquid - 2].text, mark) << id; // suction
      EXPECT_EQ(row.cells[liquid - 1].text, mark) << id; // discharge
      EXPECT_NE(row.cells[liquid].text, mark) << id;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 3);

  // The suction and discharge results are those without the hidden elbows;
  // the liquid line's elbows count.
  w.tabs()->setCurrentIndex(0);
  setRiserElbows(0.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  const lnw::shell::SystemData& without = session.Document.Record;
  EXPECT_EQ(without.SuctionRes, withElbows.SuctionRes);
  EXPECT_EQ(without.DischargeRes, withElbows.DischargeRes);
  EXPECT_LT(without.LiquidRes.fLiquidTotalPDTemp, withElbows.LiquidRes.fLiquidTotalPDTemp);
}

// An R-717 system stored with current results that a calculation taking
// its hidden riser elbows gave (as builds before this one sized it): opened
// again, its results are out of date and calculated anew, so that neither
// the results tab nor the report's note speaks of sizes no calculation of
// its entries gives; a size the user picked stays, and the note says so.
TEST_F(ReportNote, StoredR717ResultsOfHiddenRiserElbowsAreCalculatedAnew) {
  using lnw::suite::test::scalar;
  frmMain& w = Open();
  ASSERT_TRUE(lnw::shell::SelectComboByItemData(cbo("cboRefType"), 3));
  // 15 tons over 50 ft: 1" without the riser's two long-radius elbows,
  // 1 1/4" with them.
  Enter("uncSysCap", 15.0);
  Enter("uncSucTotLineLen", 50.0);
  ASSERT_EQ(unc("uncVR90LongRadiusElbows_0")->Value(), 2.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  const std::int16_t calculated = session.Document.Record.SuctionRes.nHorizPipeSizeIdx;
  constexpr std::int16_t kWithHiddenElbows = 1250;
  ASSERT_NE(calculated, kWithHiddenElbows);
  w.tabs()->setCurrentIndex(0);
  dialogs->names.push_back(QStringLiteral("Alpha"));
  w.mnuProjectSave_Click();
  const QString stored = dir.filePath(QStringLiteral("projects/Alpha/LNW50.MDB"));
  for (const int mark : {0, -1}) {
    SCOPED_TRACE(mark == 0 ? "no size picked" : "a size picked");
    scalar(stored, QStringLiteral("UPDATE Systems SET nSuctionHorizPipeSizeIdx = %1, "
                                  "nResultsDirty = 0, nUserModified = %2")
                       .arg(kWithHiddenElbows)
                       .arg(mark));
    if (session.Document.Modified()) boxes.queueAnswer(lnw::ui::kAnswerNo);
    w.mnuProjectNew_Click();
    dialogs->choices.push_back(QStringLiteral("Alpha"));
    w.mnuProjectOpen_Click();
    ASSERT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
    boxes.clear();
    EXPECT_EQ(SaysPicked(), mark != 0);
    ShowResults();
    ASSERT_FALSE(session.Document.CalcError);
    EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx,
              mark == 0 ? calculated : kWithHiddenElbows);
    EXPECT_EQ(cbo("cboResSucAllSec")->currentData().toInt(),
              mark == 0 ? calculated : kWithHiddenElbows);
    w.tabs()->setCurrentIndex(0);
  }
}

} // namespace
} // namespace lnw::mainwindow::testing
