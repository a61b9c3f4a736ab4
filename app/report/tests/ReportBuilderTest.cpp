/*
 * Drives clsGenerateReport from start to finish against fakes built from a sized system record,
 * then checks the ReportDocument the viewer was handed: which tables and rows appear, their texts,
 * widths and borders, the notes, the header and footer, the pagination and the RTF written from
 * it. The fixture's build() runs one report per call and keeps the body's tables in order, so
 * tests read tables[0] to tables[3] as the fixed tables and anything from index 4 on as notes.
 * Other tests cover GetText formatting, date and time text that depends on the locale, and failure
 * paths, which may show at most one box and must leave no override cursor.
 */
#include "report/clsGenerateReport.h"

#include "ReportTestSupport.h"
#include "RtfScan.h"
#include "engine/CInputs.h"
#include "reportdoc/ReportPaginator.h"
#include "reportdoc/RtfWriter.h"
#include "shell/EngineInputs.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace lnw::report;
using namespace lnw::report::test;
using lnw::reportdoc::Paragraph;
using lnw::reportdoc::ReportDocument;
using lnw::reportdoc::TableModel;
using lnw::shell::SystemData;

namespace {

// Unit label for a unit code, with 0 as the second argument to match the fixture's default units;
// the SI test passes 1 instead.
std::string unit(std::int32_t code) { return UnitConversion::UnitLabel(code, 0); }

// What one report run leaves behind: GenerateReport's return value, the document the viewer was
// shown (null when nothing was shown), and the body's table blocks in body order; the fakes live
// here so each run starts with fresh counts and boxes.
struct Built {
  bool result = false;
  std::shared_ptr<ReportDocument> doc;
  // Non-owning pointers into doc's blocks; they stay valid because doc holds the document for as
  // long as this Built lives.
  std::vector<const TableModel*> tables; // systems, line title, line inputs, results, notes...
  ScriptedUi ui;
  FakeViewer viewer;
};

class ReportBuilder : public ::testing::Test {
protected:
  // Builds the report of `sys` and keeps what the fakes saw.
  Built& build(const SystemData& sys) {
    // A fresh Built replaces the previous one, so a Built& from an earlier build() in the same
    // test dangles after this call; tests that build again read through the newly returned
    // reference.
    built_ = std::make_unique<Built>();
    // engine_ and units_ are shared by every build in a test, so a flag set on engine_ before
    // build() applies to that run.
    ReportContext c = MakeContext(sys, engine_, units_, built_->viewer, built_->ui);
    clsGenerateReport report(c);
    built_->result = report.GenerateReport();
    // Only a shown document is kept; when GenerateReport fails before showing, doc stays null and
    // tables stays empty, so tests must assert the result before they index tables.
    built_->doc = built_->viewer.shownDocument;
    // get_if keeps table blocks and skips paragraphs and breaks, so tables[i] counts tables only,
    // while Body().blocks indices count every block.
    if (built_->doc)
      for (const auto& block : built_->doc->Body().blocks)
        if (const auto* t = std::get_if<TableModel>(&block)) built_->tables.push_back(t);
    return *built_;
  }

  // First-cell text of every row, title and blank rows included; at(0) fails loudly on a row
  // without cells.
  static std::vector<std::string> labels(const TableModel& t) {
    std::vector<std::string> out;
    for (const auto& row : t.rows)
      out.push_back(row.cells.at(0).text);
    return out;
  }
  // at(i) throws on a missing row, which fails the test instead of reading past the end.
  static std::vector<std::string> row(const TableModel& t, std::size_t i) {
    std::vector<std::string> out;
    for (const auto& c : t.rows.at(i).cells)
      out.push_back(c.text);
    return out;
  }
  // Column c (1-based: label, suction, discharge, liquid) of the line-inputs
  // table, rows 2 onwards as shown.
  static std::vector<std::string> column(const TableModel& t, std::size_t c) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < t.rows.size(); ++i)
      out.push_back(t.rows[i].cells.at(c - 1).text);
    return out;
  }

  // Kept across builds within one test; a test that sets engine_.fail must clear it again itself.
  FakeEngine engine_;
  UnitConversion units_;
  std::unique_ptr<Built> built_;
};

// Results-table labels of the sized system, all 20 rows including the title and blank rows; T522
// appears twice and T525 three times, so comparisons go by position.
const std::vector<std::string> kAllResultLabels = {
    "T520", "",     "",     "T521", "T522", "T523", "T524", "T525", "T526", "T527",
    "T522", "T523", "T524", "T525", "T526", "T528", "T529", "T525", "T530", ""};

} // namespace

// The sized system must give one show with the report help context, no message box, no override
// cursor and exactly four tables, so no note table is present.
TEST_F(ReportBuilder, SizedSystemWithDoubleRisersShowsEveryRow) {
  Built& b = build(SizedSystem());
  ASSERT_TRUE(b.result);
  EXPECT_EQ(b.viewer.shown, 1);
  EXPECT_EQ(b.viewer.helpContext, kReportHelpContext);
  EXPECT_TRUE(b.ui.boxes().empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Four tables: systems, line title, line inputs and results; a fifth would be a note.
  ASSERT_EQ(b.tables.size(), 4u);

  const TableModel& sys = *b.tables[0];
  ASSERT_EQ(sys.rows.size(), 9u); // title, rows 1 to 8; the blank row and row 9 are hidden
  EXPECT_EQ(row(sys, 0), std::vector<std::string>{"T509"});
  EXPECT_EQ(row(sys, 1), (std::vector<std::string>{"T510", "R-22"}));
  EXPECT_EQ(row(sys, 2), (std::vector<std::string>{"T511", "ASHRAE"}));
  EXPECT_EQ(row(sys, 3), (std::vector<std::string>{"T512", "T465"}));
  EXPECT_EQ(row(sys, 4), (std::vector<std::string>{"T513", "T534 / T535 / T537"}));
  EXPECT_EQ(row(sys, 5), (std::vector<std::string>{"T514", "30.0 " + unit(24)}));
  EXPECT_EQ(row(sys, 8), (std::vector<std::string>{"T517", "10.0 " + unit(24)}));
  // The label's cell takes the spacer column's width: no empty column shows.
  EXPECT_DOUBLE_EQ(sys.rows[1].cells[0].width, 3.85);
  // The label cells of the systems table are right-aligned.
  EXPECT_EQ(sys.rows[1].cells[0].alignment, lnw::reportdoc::kAlignRight);

  EXPECT_EQ(row(*b.tables[1], 0), std::vector<std::string>{"T474"});
  const TableModel& lines = *b.tables[2];
  // Header row plus 30 input rows; the ammonia test expects 25 once six of them are hidden.
  ASSERT_EQ(lines.rows.size(), 31u);
  EXPECT_EQ(row(lines, 0), (std::vector<std::string>{"T475", "T506", "T507", "T508"}));
  EXPECT_EQ(row(lines, 1), (std::vector<std::string>{"T476", "2.0 " + unit(40), "2.0 " + unit(40),
                                                     "1.0 " + unit(40)}));
  EXPECT_EQ(row(lines, 3), (std::vector<std::string>{"T478", "20.0 " + unit(19), "20.0 " + unit(19),
                                                     "8.0 " + unit(19)}));
  EXPECT_EQ(row(lines, 4), (std::vector<std::string>{"T479", "T839", "T839", "3.0 " + unit(19)}));
  // Row 5 is a bold section heading whose three value cells are empty.
  EXPECT_EQ(row(lines, 5), (std::vector<std::string>{"T480", "", "", ""}));
  EXPECT_TRUE(lines.rows[5].cells[0].bold);
  // Counts go through GetText with unit code 0 and format "0", so they end in a space and carry no
  // unit, as in "1 ".
  EXPECT_EQ(row(lines, 8), (std::vector<std::string>{"T483", "T839", "T839", "1 "}));
  EXPECT_EQ(row(lines, 13), (std::vector<std::string>{"T488", "10.0 " + unit(40), "T839", "T839"}));
  EXPECT_EQ(row(lines, 15), (std::vector<std::string>{"T490", "T839", "10.0 " + unit(38), "T839"}));
  EXPECT_EQ(row(lines, 18), (std::vector<std::string>{"T493", "4 ", "4 ", "0 "}));
  EXPECT_EQ(row(lines, 30), (std::vector<std::string>{"T505", "0 ", "0 ", "0 "}));

  const TableModel& results = *b.tables[3];
  EXPECT_EQ(labels(results), kAllResultLabels);
  // The second row under the title has an empty label cell and headings in the value columns.
  EXPECT_EQ(row(results, 2), (std::vector<std::string>{"", "T531", "T532", "T532"}));
  EXPECT_EQ(row(results, 4), (std::vector<std::string>{"T522", "1 5/8\"   (42 mm)",
                                                       "1.23 " + unit(40), "0.46 " + unit(36)}));
  EXPECT_EQ(row(results, 6),
            (std::vector<std::string>{"T524", "1 3/8\"   (35 mm)", "T839", "T839"}));
  EXPECT_EQ(row(results, 7),
            (std::vector<std::string>{"T525", "", "1.73 " + unit(40), "0.71 " + unit(36)}));
  // This row has a value only in the second column; the last two cells are empty strings rather
  // than missing.
  EXPECT_EQ(row(results, 8), (std::vector<std::string>{"T526", "3.50 " + unit(24), "", ""}));
  EXPECT_EQ(row(results, 18), (std::vector<std::string>{"T530", "2.50 " + unit(40), "", ""}));
  // The spacer column takes what the 7.5-inch table leaves, in the label's
  // cell.
  EXPECT_DOUBLE_EQ(results.rows[3].cells[0].width, 3.0);
  // width() sums the cells of the row, so label cell, value cells and spacer make up the 7.5-inch
  // table.
  EXPECT_DOUBLE_EQ(results.rows[3].width(), 7.5);
  // The last row only draws a top border, which closes the table without boxing that row.
  const auto& closing = results.rows.back().cells.at(0).borders;
  EXPECT_TRUE(closing.top);
  EXPECT_FALSE(closing.bottom || closing.left || closing.right);

  // Page break before the results; no notes.
  const auto& blocks = b.doc->Body().blocks;
  // The index counts paragraphs and breaks as well, so the page break sits at block 5 and the
  // results table is block 6, the last of seven.
  EXPECT_TRUE(std::holds_alternative<lnw::reportdoc::PageBreak>(blocks.at(5)));
  EXPECT_EQ(blocks.size(), 7u);
}

// Each case changes one field of the sized system and lists the results labels that remain; with
// no suction riser, for example, the five rows T522 to T526 after T521 become T529 and T525.
TEST_F(ReportBuilder, RowsThatDoNotApplyAreHidden) {
  struct Case {
    const char* name;
    std::function<void(SystemData&)> change;
    std::vector<std::string> labels;
  } cases[] = {
      {"suction without riser",
       [](SystemData& d) { d.Suction.fRiserLength = 0; },
       {"T520", "", "", "T521", "T529", "T525", "T527", "T522", "T523", "T524", "T525", "T526",
        "T528", "T529", "T525", "T530", ""}},
      {"discharge single riser",
       [](SystemData& d) { d.DischargeRes.nVertBPipeSizeIdx = lnw::shell::PIPE_SIZE_NONE; },
       {"T520", "", "", "T521", "T522", "T523", "T524", "T525", "T526", "T527", "T522", "T541",
        "T525", "T526", "T528", "T529", "T525", "T530", ""}},
      {"suction single riser",
       [](SystemData& d) { d.SuctionRes.nVertBPipeSizeIdx = lnw::shell::PIPE_SIZE_NONE; },
       {"T520", "", "", "T521", "T522", "T540", "T525", "T526", "T527", "T522", "T523", "T524",
        "T525", "T526", "T528", "T529", "T525", "T530", ""}},
      {"discharge not used",
       [](SystemData& d) { d.System.nDischargeLineUsed = 0; },
       {"T520", "", "", "T521", "T522", "T523", "T524", "T525", "T526", "T528", "T529", "T525",
        "T530", ""}},
      {"suction of length 0",
       [](SystemData& d) { d.Suction.fLineLength = 0; },
       {"T520", "", "", "T527", "T522", "T523", "T524", "T525", "T526", "T528", "T529", "T525",
        "T530", ""}},
      {"liquid not used",
       [](SystemData& d) { d.System.nLiquidLineUsed = 0; },
       {"T520", "", "", "T521", "T522", "T523", "T524", "T525", "T526", "T527", "T522", "T523",
        "T524", "T525", "T526", ""}},
      {"no line used",
       [](SystemData& d) {
         // The chained assignment sets all three flags to 0; only the title and the three blank
         // rows of the results table remain.
         d.System.nSuctionLineUsed = d.System.nDischargeLineUsed = d.System.nLiquidLineUsed = 0;
       },
       {"T520", "", "", ""}},
  };
  for (const auto& c : cases) {
    // Each case starts again from SizedSystem, so the changes of earlier cases do not add up.
    SystemData d = SizedSystem();
    c.change(d);
    Built& b = build(d);
    ASSERT_TRUE(b.result) << c.name;
    // at(3) throws if the results table is missing, which fails the case instead of reading past
    // the end.
    EXPECT_EQ(labels(*b.tables.at(3)), c.labels) << c.name;
  }
}

TEST_F(ReportBuilder, LinesNotInUseShowTheMarkInTheirColumn) {
  SystemData d = SizedSystem();
  d.System.nDischargeLineUsed = 0;
  Built& b = build(d);
  ASSERT_TRUE(b.result);
  const auto discharge = column(*b.tables[2], 3);
  ASSERT_EQ(discharge.size(), 30u);
  for (std::size_t i = 0; i < discharge.size(); ++i) {
    const int r = static_cast<int>(i) + 2;
    // r is the 1-based table row, so i = 4 is r = 6, the bold heading row whose cells stay empty;
    // rows 12 and 18 stay empty in the same way, and every other row shows the mark.
    EXPECT_EQ(discharge[i], (r == 6 || r == 12 || r == 18) ? "" : "T839") << r;
  }
  // With discharge off, the systems row drops T535 from the joined list of lines in use.
  EXPECT_EQ(row(*b.tables[0], 4)[1], "T534 / T537");

  d.System.nSuctionLineUsed = 0;
  // A value of -1 counts as in use; with suction off the list reads T536 / T537.
  d.System.nDischargeLineUsed = -1;
  EXPECT_EQ(row(*build(d).tables[0], 4)[1], "T536 / T537");
  d.System.nDischargeLineUsed = 0;
  // With only the liquid line left, the row shows a single text, T538, instead of a joined list.
  EXPECT_EQ(row(*build(d).tables[0], 4)[1], "T538");
  d.System.nLiquidLineUsed = 0;
  Built& none = build(d);
  // With no line in use the row reads T539, and the first input row of every line column shows the
  // mark.
  EXPECT_EQ(row(*none.tables[0], 4)[1], "T539");
  for (std::size_t c = 2; c <= 4; ++c)
    EXPECT_EQ(column(*none.tables[2], c)[0], "T839");
}

TEST_F(ReportBuilder, AmmoniaHidesTheMinimumLoadRowsAndRiserLengths) {
  SystemData d = SizedSystem();
  // Refrigerant index 3 is run with pipe material 1, as the fittings test also does.
  d.System.nRefrigTypeIndex = 3;
  d.System.nPipeMaterialIndex = 1;
  Built& b = build(d);
  ASSERT_TRUE(b.result);
  EXPECT_EQ(row(*b.tables[0], 1)[1], "R-717");
  EXPECT_EQ(row(*b.tables[0], 3)[1], "T466");
  const TableModel& lines = *b.tables[2];
  ASSERT_EQ(lines.rows.size(), 25u); // rows 12 to 17 hidden
  // The riser lengths of suction and discharge show the mark, while the liquid line keeps its 8.0.
  EXPECT_EQ(row(lines, 3), (std::vector<std::string>{"T478", "T839", "T839", "8.0 " + unit(19)}));
  for (const auto& r : lines.rows)
    for (const char* hidden : {"T486", "T487", "T488", "T489", "T490", "T491"})
      EXPECT_NE(r.cells[0].text, hidden);
}

// What the report lists of a line's riser (its length and the elbows of its
// riser column) is what the calculation takes: for every refrigerant each
// line's riser length and fitting counts read as the line's engine input
// has them, or the not-applicable mark where the input takes no part (R-717
// suction and discharge lines keep riser entries the window hides; the
// engine gets none of them). Its results show no riser the calculation did
// not size.
TEST_F(ReportBuilder, TheFittingsAndRisersListedAreThoseTheCalculationTakes) {
  using lnw::engine::CInputs;
  using lnw::shell::Fitting;
  // The engine input's count of each fitting, in the report's row order.
  const std::array<std::int16_t (CInputs::*)() const, lnw::shell::kFittingCount> engineCount = {
      &CInputs::PF_90LRHorizontal,
      &CInputs::PF_90StdHorizontal,
      &CInputs::PF_90StHorizontal,
      &CInputs::PF_90LRVertical,
      &CInputs::PF_90StdVertical,
      &CInputs::PF_90StVertical,
      &CInputs::PF_BranchT,
      &CInputs::PF_ThruTeeNoReduction,
      &CInputs::PF_ThruTee25Reduction,
      &CInputs::PF_ThruTee50Reduction,
      &CInputs::PF_GlobeValve,
      &CInputs::PF_SwingCheckValve,
      &CInputs::PF_LiftCheckValve};
  // Counts fitting cells shown as the mark over all refrigerants and lines; the closing check
  // expects 6.
  int marked = 0;
  for (std::int16_t refrigerant : {0, 1, 3, 4}) {
    SystemData d = SizedSystem();
    d.System.nRefrigTypeIndex = refrigerant;
    // Index 4 runs with sizing method 0 and index 3 with material 1; the others run with method 1
    // and material 0.
    d.System.nPipeSizingMethod = refrigerant == 4 ? 0 : 1;
    d.System.nPipeMaterialIndex = refrigerant == 3 ? 1 : 0;
    for (int line = 0; line < 3; ++line) {
      // Each line gets 2, 1 and 3 vertical elbows, so a zero in the engine input can only come
      // from the input taking no part, never from an empty record.
      lnw::shell::FittingCount(d, line, Fitting::LongRadiusV) = 2;
      lnw::shell::FittingCount(d, line, Fitting::StandardV) = 1;
      lnw::shell::FittingCount(d, line, Fitting::StreetV) = 3;
    }
    Built& b = build(d);
    ASSERT_TRUE(b.result) << refrigerant;
    // A second report on the same data is never run; it only formats expected values through
    // GetText exactly as the report does.
    clsGenerateReport text(MakeContext(d, engine_, units_, b.viewer, b.ui));
    const TableModel& lines = *b.tables[2];
    // A row of the line-inputs table by its label.
    auto cells = [&lines](const std::string& label) {
      for (const auto& r : lines.rows)
        if (r.cells.at(0).text == label) return r.cells;
      ADD_FAILURE() << label;
      return lines.rows.at(0).cells;
    };
    for (int line = 0; line < 3; ++line) {
      const std::string where =
          QStringLiteral("%1 line %2").arg(refrigerant).arg(line).toStdString();
      CInputs in;
      // The expected values come from the engine input filled from record 0 for this line, not
      // from the record itself.
      lnw::shell::RecordToInputs(d, 0, line, in);
      const bool taken = lnw::shell::RiserInputsTaken(refrigerant, line);
      // Column line + 1, because column 0 holds the label.
      const std::string riser = cells("T478").at(static_cast<std::size_t>(line) + 1).text;
      // A taken riser shows the engine's length formatted with unit code 19 and "0.0"; otherwise
      // the cell shows the mark and the engine length must be 0.
      if (taken)
        EXPECT_EQ(riser, text.GetText(in.VerticalRiserLength(), 19, "0.0").toStdString()) << where;
      else
        EXPECT_TRUE(riser == "T839" && in.VerticalRiserLength() == 0.0f) << where << ": " << riser;
      for (std::size_t f = 0; f < engineCount.size(); ++f) {
        // Rows are looked up by FakeText(493 + f), so the f-th fitting row matches the f-th entry
        // of engineCount; the first is row 18 of the line-inputs table.
        const std::string shown = cells(FakeText(static_cast<std::int32_t>(493 + f)).toStdString())
                                      .at(static_cast<std::size_t>(line) + 1)
                                      .text;
        const std::int16_t count = (in.*engineCount[f])();
        // A marked cell means the input is not taken and the engine got 0, while the record, read
        // through kEngineFittingOrder[f], still holds the count set above.
        if (shown == "T839") {
          // Listed as taking no part: the engine got none, the record keeps
          // its count.
          EXPECT_FALSE(taken) << where << " row " << f;
          EXPECT_EQ(count, 0) << where << " row " << f;
          EXPECT_GT(lnw::shell::FittingCount(d, line, lnw::shell::kEngineFittingOrder[f]), 0);
          ++marked;
        } else {
          // Any other cell shows the engine count formatted as a count, so 2 reads "2 ".
          EXPECT_EQ(shown, text.GetText(count, 0, "0").toStdString()) << where << " row " << f;
        }
      }
    }
    // The results of a line sized without a riser show none.
    const std::vector<std::string> withoutRisers = {"T520", "",     "",     "T521", "T529",
                                                    "T525", "T527", "T529", "T525", "T528",
                                                    "T529", "T525", "T530", ""};
    // For index 3 the results show no riser rows; every other refrigerant gives the full list.
    if (refrigerant == 3) {
      EXPECT_EQ(labels(*b.tables[3]), withoutRisers);
    } else {
      EXPECT_EQ(labels(*b.tables[3]), kAllResultLabels) << refrigerant;
    }
  }
  // three riser elbows on each of two lines.
  EXPECT_EQ(marked, 6);
}

// Each case sets the liquid length, the liquid flag and the override flag; 100.0 adds the liquid
// note and 99.9 does not, a liquid line not in use adds none, and an override adds the T473 note
// after a break.
TEST_F(ReportBuilder, NotesFollowTheResults) {
  struct Case {
    float liquidLength;
    std::int16_t liquidUsed;
    std::int16_t userModified;
    std::vector<std::string> notes; // texts of the note tables, in order
    bool breakBeforeOverride;
  } cases[] = {
      {100.0f, -1, 0, {"T471  T472"}, false},
      {99.9f, -1, 0, {}, false},
      {150.0f, 0, 0, {}, false},
      {50.0f, -1, -1, {"T473"}, true},
      {120.0f, -1, -1, {"T471  T472", "T473"}, true},
  };
  for (const auto& c : cases) {
    SystemData d = SizedSystem();
    d.Liquid.fLiquidLineLength = c.liquidLength;
    d.System.nLiquidLineUsed = c.liquidUsed;
    d.Flags.nUserModified = c.userModified;
    Built& b = build(d);
    ASSERT_TRUE(b.result);
    std::vector<std::string> notes;
    // Note tables start at index 4, after the four fixed tables; each must be a single two-cell
    // row whose first cell is the bold, italic T533 caption.
    for (std::size_t i = 4; i < b.tables.size(); ++i) {
      ASSERT_EQ(row(*b.tables[i], 0).size(), 2u);
      EXPECT_EQ(row(*b.tables[i], 0)[0], "T533");
      EXPECT_TRUE(b.tables[i]->rows[0].cells[0].bold);
      EXPECT_TRUE(b.tables[i]->rows[0].cells[0].italic);
      notes.push_back(row(*b.tables[i], 0)[1]);
    }
    EXPECT_EQ(notes, c.notes) << c.liquidLength;
    const auto& blocks = b.doc->Body().blocks;
    // The liquid-line note sits directly under the results table; the
    // override note comes after a break.
    if (!c.notes.empty() && c.notes[0] != "T473") {
      // With seven base blocks and the results table at block 6, a liquid note at block 7 follows
      // the results table directly.
      EXPECT_TRUE(std::holds_alternative<TableModel>(blocks.at(7)));
    }
    if (c.breakBeforeOverride) {
      // The second-to-last block is a BlockBreak, so the override note is the last block and a
      // break precedes it.
      EXPECT_TRUE(std::holds_alternative<lnw::reportdoc::BlockBreak>(blocks.at(blocks.size() - 2)));
    }
  }
}

TEST_F(ReportBuilder, HeaderAndFooter) {
  Built& b = build(SizedSystem());
  ASSERT_TRUE(b.result);
  const auto& header = b.doc->Header().blocks;
  // Three header paragraphs: the title, the project with the date, and the company with the time.
  ASSERT_EQ(header.size(), 3u);
  const auto& title = std::get<Paragraph>(header[0]).runs;
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, "T468 System 1");
  EXPECT_EQ(title[0].colour, 0xFF0000u);
  EXPECT_DOUBLE_EQ(title[0].fontSize, 12);
  const auto& project = std::get<Paragraph>(header[1]).runs;
  EXPECT_EQ(project.at(0).text, "T841 Project");
  // The date run is right-aligned on the same paragraph as the project name.
  EXPECT_EQ(project.at(1).text, "03/05/2018");
  EXPECT_EQ(project.at(1).alignment, lnw::reportdoc::kAlignRight);
  const auto& company = std::get<Paragraph>(header[2]).runs;
  EXPECT_EQ(company.at(0).text, "T842 Company");
  EXPECT_EQ(company.at(1).text, "02:05 PM"); // a 12-hour locale

  const lnw::reportdoc::ReportPaginator pages(*b.doc);
  // PageTexts takes a 0-based index, so PageTexts(1) is the second page, and its footer text shows
  // 2 for both the page number and the page count.
  ASSERT_EQ(pages.PageCount(), 2);
  const auto texts = pages.PageTexts(1);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Line Sizing ProgramT469 2 T470 2"), texts.end());
  EXPECT_DOUBLE_EQ(b.doc->Page().marginTop, 1.0);
  EXPECT_DOUBLE_EQ(b.doc->Page().headerDistance, 0.25);
}

TEST_F(ReportBuilder, NamesWithSpecialCharactersReachTheDocumentAndTheRtf) {
  SystemData d = SizedSystem();
  // The name mixes non-ASCII UTF-8 bytes with quotes, braces and a backslash, all of which RTF
  // must escape.
  d.System.sSystemName = "K\xC3\xBChlhaus \"Nord\" {2} \\ \xC3\x85re";
  Built& b = build(d);
  ASSERT_TRUE(b.result);
  EXPECT_EQ(std::get<Paragraph>(b.doc->Header().blocks[0]).runs[0].text,
            "T468 " + d.System.sSystemName);
  const auto scan = lnw::reportdoc::test::ScanRtf(lnw::reportdoc::WriteRtf(*b.doc));
  // The written RTF must keep its braces balanced and hold only ASCII bytes, yet its scanned text
  // must still contain the name unchanged.
  EXPECT_TRUE(scan.balanced);
  EXPECT_TRUE(scan.asciiOnly);
  EXPECT_NE(scan.text.find("T468 " + d.System.sSystemName), std::string::npos);
}

TEST_F(ReportBuilder, RtfOfASizedSystemHasOneRowPerTableRow) {
  Built& b = build(SizedSystem());
  ASSERT_TRUE(b.result);
  const auto scan = lnw::reportdoc::test::ScanRtf(lnw::reportdoc::WriteRtf(*b.doc));
  EXPECT_TRUE(scan.balanced);
  EXPECT_TRUE(scan.header);
  EXPECT_TRUE(scan.footer);
  std::size_t rows = 0;
  for (const auto* t : b.tables)
    rows += t->rows.size();
  // The four tables hold 9, 1, 31 and 20 rows, 61 in all; the RTF must hold one row definition and
  // one row end for each.
  EXPECT_EQ(rows, 9u + 1u + 31u + 20u);
  EXPECT_EQ(scan.rowDefinitions, static_cast<int>(rows));
  EXPECT_EQ(scan.rowEnds, static_cast<int>(rows));
  EXPECT_EQ(scan.pages, 1);
  // The footer's page number and page count are RTF fields, in this order.
  EXPECT_EQ(scan.fields, (std::vector<std::string>{"PAGE", "NUMPAGES"}));
  EXPECT_NE(scan.text.find("1 5/8\"   (42 mm)"), std::string::npos);
}

TEST_F(ReportBuilder, GetTextConvertsFormatsAndLabels) {
  const SystemData d = SizedSystem();
  ScriptedUi ui;
  FakeViewer viewer;
  ReportContext c = MakeContext(d, engine_, units_, viewer, ui);
  clsGenerateReport report(c);
  // The format string sets the decimals, then a space and the unit label follow; with unit code 0
  // only the space is left.
  EXPECT_EQ(report.GetText(2.5, 40, "0.00").toStdString(), "2.50 " + unit(40));
  EXPECT_EQ(report.GetText(3, 0, "0").toStdString(), "3 ");
  // -0.01 rounds to 0.0 with no minus sign, and 12345.67 gets no group separator.
  EXPECT_EQ(report.GetText(-0.01, 38, "0.0").toStdString(), "0.0 " + unit(38));
  EXPECT_EQ(report.GetText(12345.67, 19, "0.0").toStdString(), "12345.7 " + unit(19));
  // The locale is read from the context the report is built with, so a new report object is needed
  // to see the German comma.
  c.locale = QLocale(QLocale::German, QLocale::Germany);
  EXPECT_EQ(clsGenerateReport(c).GetText(2.5, 40, "0.00").toStdString(), "2,50 " + unit(40));
}

TEST_F(ReportBuilder, SIUnitsAreConvertedAndLabelled) {
  UnitConversion si;
  si.setUnitSystem(UNIT_SYSTEM_SI);
  const SystemData d = SizedSystem();
  ScriptedUi ui;
  FakeViewer viewer;
  clsGenerateReport report(MakeContext(d, engine_, si, viewer, ui));
  ASSERT_TRUE(report.GenerateReport());
  // The value is converted with ConvertToDisplay and labelled with UnitLabel(code, 1); the
  // expected number is formatted with US English, so the context's default locale has to format
  // the same way.
  EXPECT_EQ(report.GetText(10, 19, "0.00").toStdString(),
            QLocale(QLocale::English, QLocale::UnitedStates)
                    .toString(si.ConvertToDisplay(10, 19), 'f', 2)
                    .toStdString() +
                " " + UnitConversion::UnitLabel(19, 1));
}

TEST(ReportDateTime, FollowTheLocalesOrder) {
  const QDate date(2018, 3, 5);
  // Day and month are zero-padded with a four-digit year, in the locale's own order and separator;
  // the Swedish and C locales are checked against Qt's short format instead.
  EXPECT_EQ(ReportDateText(date, QLocale(QLocale::English, QLocale::UnitedStates)), "03/05/2018");
  EXPECT_EQ(ReportDateText(QDate(2018, 3, 15), QLocale(QLocale::English, QLocale::UnitedKingdom)),
            "15/03/2018");
  EXPECT_EQ(ReportDateText(date, QLocale(QLocale::German, QLocale::Germany)), "05.03.2018");
  const QLocale swedish(QLocale::Swedish, QLocale::Sweden); // year first
  EXPECT_EQ(ReportDateText(date, swedish), swedish.toString(date, QLocale::ShortFormat));
  EXPECT_EQ(ReportDateText(date, QLocale::c()), QLocale::c().toString(date, QLocale::ShortFormat));
  EXPECT_EQ(ReportDateText(QDate(2018, 12, 24), QLocale(QLocale::Finnish, QLocale::Finland)),
            "24.12.2018");

  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QLocale de(QLocale::German, QLocale::Germany);
  const QLocale fi(QLocale::Finnish, QLocale::Finland);
  struct Case {
    QTime time;
    const QLocale* locale;
    QString text;
  } cases[] = {
      {QTime(9, 5, 33), &de, "09:05 " + de.amText()},
      {QTime(14, 5, 33), &de, "14:05"},
      {QTime(12, 30, 0), &de, "12:30 " + de.pmText()},
      {QTime(0, 10, 0), &de, "12:10 " + de.amText()},
      {QTime(14, 5, 33), &us, "02:05 " + us.pmText()},
      {QTime(9, 5, 0), &us, "09:05 " + us.amText()},
      {QTime(0, 0, 0), &us, "12:00 " + us.amText()},
      {QTime(13, 0, 0), &fi, "13.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportTimeText(c.time, *c.locale), c.text) << c.time.toString().toStdString();
}

TEST_F(ReportBuilder, FailuresAreReportedAndTheViewerIsNotShown) {
  // The document cannot be bound to the viewer: nothing is shown, no box.
  {
    const SystemData d = SizedSystem();
    ScriptedUi ui;
    FakeViewer viewer;
    // With the viewer's editor set to 0, GenerateReport returns false and shows nothing.
    viewer.editor = 0;
    clsGenerateReport report(MakeContext(d, engine_, units_, viewer, ui));
    EXPECT_FALSE(report.GenerateReport());
    EXPECT_EQ(viewer.shown, 0);
    EXPECT_TRUE(ui.boxes().empty()); // no error box either
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // The engine fails to label a size deep in a table: the command traps it
  // once and shows one box, the report's own text 467 with the error's
  // number, description and the procedure it left, and no error box
  // besides.
  {
    // The flag is cleared right after the build, so later runs in this test reach a working
    // engine.
    engine_.fail = true;
    Built& b = build(SizedSystem());
    engine_.fail = false;
    EXPECT_FALSE(b.result);
    EXPECT_EQ(b.viewer.shown, 0);
    // The document was never handed to the viewer, not merely left unshown.
    EXPECT_EQ(b.viewer.document, nullptr);
    EXPECT_TRUE(b.ui.errorWindows.empty());
    ASSERT_EQ(b.ui.boxes().size(), 1u);
    const QString text = b.ui.boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("T467\r\n"))) << text.toStdString();
    for (const char* part : {"Number: 32760", "Description: No size list for the line",
                             "Module Name: clsGenerateReport", "Method Name: GenSuctionResults"})
      EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    // The one box is a critical box with only an OK button.
    EXPECT_EQ(b.ui.boxes()[0].buttons, lnw::ui::kOKOnly);
    EXPECT_EQ(b.ui.boxes()[0].icon, lnw::ui::kCritical);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // The header cannot be written: one box, text 843.
  {
    const SystemData d = SizedSystem();
    ScriptedUi ui;
    FakeViewer viewer;
    ReportContext c = MakeContext(d, engine_, units_, viewer, ui);
    // The clock throws when the header asks it for the time, so the box carries the thrown number
    // 5 and its description, and names SetHeaderFooter as the method.
    c.clock = []() -> QDateTime { throw lnw::Error(5, "LNW", "No clock"); };
    clsGenerateReport report(c);
    EXPECT_FALSE(report.GenerateReport());
    EXPECT_EQ(viewer.shown, 0);
    EXPECT_TRUE(ui.errorWindows.empty());
    ASSERT_EQ(ui.boxes().size(), 1u);
    const QString text = ui.boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("T843\r\n"))) << text.toStdString();
    for (const char* part : {"Number: 5", "Description: No clock", "Method Name: SetHeaderFooter"})
      EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}
