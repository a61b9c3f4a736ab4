/*
 * Tests ReportTable's layout of numbered cells into rows and ReportDocument's building of header,
 * footer and body stories, as well as its margins, paper size, saving and editor attachment. Table
 * tests set properties on 1-based Cell(i) after DefineCells, then call Layout with a default font
 * and size and inspect the resulting TableModel. Document tests call NewDocument, BeginContent,
 * the content calls and EndContent in that order. EditHeader and EditFooter switch which story
 * AddText and SetMargins act on.
 */
#include "reportdoc/ReportDocument.h"

#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lnw::reportdoc;

namespace {

// std::get and at() throw when the block is not a Paragraph or the index is out of range, so a
// wrong story shape fails the test with an exception.
const Paragraph& paragraphAt(const Story& s, std::size_t i) {
  return std::get<Paragraph>(s.blocks.at(i));
}

} // namespace

// Cell 5's zero height drops row 2, so m.rows[1] is the third row. Its 0.1 minimum height comes
// from cell 6. The widest row is 1 + 2 + 3 = 6, which leaves cell 7 with 6 - 2.75. Cell 6 has no
// font of its own and takes Arial 8 from Layout; turning off Side(4) clears only the bottom
// border.
TEST(ReportTable, CellsFormRowsAndHeightZeroHidesARow) {
  ReportTable t;
  t.DefineCells(7);
  // Row 1: cells 1-3; row 2: cells 4-5 (hidden by cell 5); row 3: cells 6-7.
  t.Cell(1).Width = 1.0;
  t.Cell(2).Width = 2.0;
  t.Cell(3).Width = 3.0;
  t.Cell(4).NewRow = true;
  t.Cell(4).Width = 1.0;
  t.Cell(5).Height = 0.0;
  t.Cell(6).NewRow = true;
  t.Cell(6).Width = 2.75;
  t.Cell(6).Height = 0.1;
  t.Cell(7).Text = "x";
  t.Cell(7).FontSize = 9;
  t.Cell(7).Bold = true;
  t.Cell(7).Alignment = kAlignRight;
  t.Cell(7).Borders.SetAllVisible(true);
  t.Cell(7).Borders.Side(4).Visible = false;
  const TableModel m = t.Layout("Arial", 8);
  ASSERT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(m.rows[0].cells.size(), 3u);
  const auto& row = m.rows[1];
  ASSERT_EQ(row.cells.size(), 2u);
  EXPECT_DOUBLE_EQ(row.minHeight, 0.1);
  // The cell without a width takes what its row leaves of the widest row.
  EXPECT_DOUBLE_EQ(row.cells[1].width, 6.0 - 2.75);
  EXPECT_EQ(row.cells[0].fontName, "Arial");
  EXPECT_DOUBLE_EQ(row.cells[0].fontSize, 8.0);
  const auto& c = row.cells[1];
  EXPECT_EQ(c.text, "x");
  EXPECT_DOUBLE_EQ(c.fontSize, 9.0);
  EXPECT_TRUE(c.bold);
  EXPECT_EQ(c.alignment, kAlignRight);
  EXPECT_TRUE(c.borders.left && c.borders.top && c.borders.right);
  EXPECT_FALSE(c.borders.bottom);
}

TEST(ReportTable, IndexesOutsideTheTableRaiseSubscriptError) {
  ReportTable t;
  t.DefineCells(3);
  EXPECT_NO_THROW(t.Cell(3));
  // Cell indexes run from 1 to DefineCells' count, and each index outside that range must throw
  // lnw::Error number 9. FAIL is reached only when no exception is thrown.
  for (int i : {0, 4, -1}) {
    try {
      t.Cell(i);
      FAIL() << i;
    } catch (const lnw::Error& e) {
      EXPECT_EQ(e.number(), 9);
    }
  }
  // Border sides run from 1 to 4.
  EXPECT_THROW(t.Cell(1).Borders.Side(5), lnw::Error);
  EXPECT_THROW(t.Cell(1).Borders.Side(0), lnw::Error);
}

// The last AddText argument closes the paragraph. So the header gets "Title" alone and then
// "Project" plus "date" as two runs; the four footer runs share one open paragraph.
TEST(ReportDocument, RunsFormParagraphsInTheirParts) {
  ReportDocument d;
  d.NewDocument("T", "/tmp", "Untitled");
  d.BeginContent();
  d.SetDefaultFontName("Arial");
  d.SetDefaultFontSize(8);
  d.EditHeader(true);
  d.AddText("Title", "Arial", 12, 0xFF0000, kStyleBold, std::nullopt, kAlignCentre, 240, true);
  d.AddText("Project", "Arial", 8, 0, 0, std::nullopt, kAlignLeft, 240, false);
  d.AddText("date", "Arial", 8, 0, 0, std::nullopt, kAlignRight, 240, true);
  d.EditHeader(false);
  d.EditFooter(true);
  d.AddTextEx("Program", {}, {}, 0, 0, 0, {}, "Arial", 8, {}, 0, {}, {}, {}, 0, 0, kDefaultValue,
              0);
  // A missing font name takes the default set by SetDefaultFontName.
  d.AddText("Page", std::nullopt, 8, std::nullopt, 0, 100, kAlignRight, 16, false);
  // kAlignInherit and an unset size take the alignment and size of the run before, which is
  // "Page".
  d.AddText(" ", std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, kAlignInherit,
            kDefaultValue, false);
  d.InsertField(kFieldPageNumber, 1);
  d.EditFooter(false);
  d.AddText("body");
  d.InsertBreak(1);
  EXPECT_TRUE(d.InsertPageBreak(kPageBreakNewPage, true));
  d.EndContent(true, 0);

  ASSERT_EQ(d.Header().blocks.size(), 2u);
  const auto& title = paragraphAt(d.Header(), 0).runs.at(0);
  EXPECT_EQ(title.colour, 0xFF0000u);
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.alignment, kAlignCentre);
  EXPECT_DOUBLE_EQ(title.fontSize, 12);
  EXPECT_EQ(paragraphAt(d.Header(), 1).runs.size(), 2u);

  ASSERT_EQ(d.Footer().blocks.size(), 1u);
  const auto& footer = paragraphAt(d.Footer(), 0).runs;
  ASSERT_EQ(footer.size(), 4u);
  EXPECT_EQ(footer[0].alignment, kAlignLeft);
  EXPECT_EQ(footer[1].fontName, "Arial");      // missing font: the default
  EXPECT_EQ(footer[2].alignment, kAlignRight); // inherited
  EXPECT_DOUBLE_EQ(footer[2].fontSize, 8);     // size of the run before
  EXPECT_EQ(footer[3].field, kFieldPageNumber);

  ASSERT_EQ(d.Body().blocks.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<Paragraph>(d.Body().blocks[0]));
  EXPECT_TRUE(std::holds_alternative<BlockBreak>(d.Body().blocks[1]));
  EXPECT_TRUE(std::holds_alternative<PageBreak>(d.Body().blocks[2]));
}

// In header mode the second SetMargins value becomes headerDistance, while the body's top margin
// of 1.0 stays. The text width is 8.5 - 0.5 - 0.5 = 7.5.
TEST(ReportDocument, MarginsOfBodyHeaderAndFooter) {
  ReportDocument d;
  d.NewDocument("T", "", "x");
  EXPECT_TRUE(d.SetMargins(0.5, 1.0, 0.5, 0.5, 0.5, 0.5));
  d.EditHeader(true);
  EXPECT_TRUE(d.SetMargins(0.5, 0.25, 0.5, 0.5, 0.5, 0.5));
  d.EditHeader(false);
  EXPECT_DOUBLE_EQ(d.Page().marginTop, 1.0);
  EXPECT_DOUBLE_EQ(d.Page().headerDistance, 0.25);
  EXPECT_DOUBLE_EQ(d.Page().textWidth(), 7.5);
  EXPECT_FALSE(d.SetMargins(-1, 1, 1, 1, 1, 1));
  // First and third values of 4.5 + 4.0 = 8.5 leave no text width on 8.5-inch paper.
  EXPECT_FALSE(d.SetMargins(4.5, 1, 4.0, 1, 1, 1));
}

TEST(ReportDocument, SaveWritesRtfAndReportsFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ReportDocument d;
  d.NewDocument("T", dir.path().toStdString(), "Line.rtf");
  d.BeginContent();
  d.AddText("hello", std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, kAlignLeft,
            std::nullopt, true);
  // Finishing before EndContent is expected to succeed without creating the file.
  EXPECT_TRUE(d.SaveDocument(kSaveModeFinish, 0));
  EXPECT_FALSE(QFile::exists(dir.filePath("Line.rtf"))); // finishing writes nothing
  d.EndContent();
  ASSERT_TRUE(d.SaveDocument(d.FileInfo().SaveMode(), 0));
  QFile f(dir.filePath("Line.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("{\\rtf1"));

  // A folder that does not exist and an empty file name each make SaveDocument fail, and the first
  // must leave a message in LastError.
  d.FileInfo().SetFolder(dir.filePath("missing/folder").toStdString());
  EXPECT_FALSE(d.SaveDocument(kSaveModeRtf, 0));
  EXPECT_FALSE(d.LastError().empty());
  d.FileInfo().SetFolder(dir.path().toStdString());
  d.FileInfo().SetFileName("");
  EXPECT_FALSE(d.SaveDocument(kSaveModeRtf, 0));
}

TEST(ReportDocument, AttachEditorNeedsBothHandles) {
  ReportDocument d;
  // Either handle being zero is refused.
  EXPECT_FALSE(d.AttachEditor(0, 1));
  EXPECT_FALSE(d.AttachEditor(1, 0));
  EXPECT_TRUE(d.AttachEditor(1, 2));
}

// A spacer keeps the cells beside it apart without a column of its own: its
// width goes to the cell before it, and nothing of it shows.
TEST(ReportTable, ASpacerWidensTheCellBeforeIt) {
  ReportTable t;
  t.DefineCells(6);
  for (int i = 1; i <= 6; ++i) {
    t.Cell(i).Borders.SetAllVisible(true);
    t.Cell(i).Text = std::string("c").append(std::to_string(i));
  }
  // Row 1 becomes c1 at 2.75 + 0.2 = 2.95 and c3 at 1.5, so the widest row is 4.45.
  t.Cell(1).Width = 2.75;
  t.Cell(2).Width = 0.2;
  t.Cell(2).Spacer = true;
  t.Cell(3).Width = 1.5;
  // A spacer that starts its row stays an empty cell without borders.
  t.Cell(4).NewRow = true;
  t.Cell(4).Spacer = true;
  t.Cell(4).Width = 0.5;
  t.Cell(5).Width = 2.95;
  // Cell 6 gets 4.45 - 0.5 - 2.95 = 1.0, which goes to c5 and makes it 3.95.
  t.Cell(6).Spacer = true; // no width: what its row leaves
  const TableModel m = t.Layout("Arial", 8);
  ASSERT_EQ(m.rows.size(), 2u);
  ASSERT_EQ(m.rows[0].cells.size(), 2u);
  EXPECT_DOUBLE_EQ(m.rows[0].cells[0].width, 2.95);
  EXPECT_EQ(m.rows[0].cells[0].text, "c1");
  EXPECT_TRUE(m.rows[0].cells[0].borders.right);
  EXPECT_EQ(m.rows[0].cells[1].text, "c3");
  EXPECT_DOUBLE_EQ(m.rows[0].width(), 4.45);
  ASSERT_EQ(m.rows[1].cells.size(), 2u);
  EXPECT_EQ(m.rows[1].cells[0].text, "");
  EXPECT_FALSE(m.rows[1].cells[0].borders.left || m.rows[1].cells[0].borders.top ||
               m.rows[1].cells[0].borders.right || m.rows[1].cells[0].borders.bottom);
  EXPECT_DOUBLE_EQ(m.rows[1].cells[0].width, 0.5);
  EXPECT_DOUBLE_EQ(m.rows[1].cells[1].width, 4.45 - 0.5);
}

TEST(ReportDocument, PaperOfAnySizeAndOrientationKeepsTheMargins) {
  ReportDocument d;
  d.NewDocument("T", "", "x");
  ASSERT_TRUE(d.SetMargins(0.5, 1.0, 0.5, 0.5, 0.5, 0.5));
  EXPECT_FALSE(d.Page().landscape());
  const double a4w = 210.0 / 25.4, a4h = 297.0 / 25.4;
  // Paper wider than high counts as landscape. The margins stay, so the text width is the A4
  // height minus 0.5 + 0.5.
  ASSERT_TRUE(d.SetPaper(a4h, a4w));
  EXPECT_TRUE(d.Page().landscape());
  EXPECT_DOUBLE_EQ(d.Page().pageWidth, a4h);
  EXPECT_DOUBLE_EQ(d.Page().marginTop, 1.0);
  EXPECT_DOUBLE_EQ(d.Page().textWidth(), a4h - 1.0);
  // The tables' widths stay given for US Letter upright.
  EXPECT_DOUBLE_EQ(d.DesignTextWidth(), 7.5);
  // Paper the margins leave no room on is refused, and nothing changes.
  for (const auto& [w, h] : {std::pair{1.5, 11.0}, {8.5, 2.0}, {0.0, 0.0}, {-8.5, 11.0}})
    EXPECT_FALSE(d.SetPaper(w, h)) << w << " x " << h;
  // The refused sizes leave the A4 landscape paper in place.
  EXPECT_DOUBLE_EQ(d.Page().pageWidth, a4h);
  // A new document starts on US Letter again.
  d.NewDocument("T", "", "x");
  EXPECT_DOUBLE_EQ(d.Page().pageWidth, 8.5);
  EXPECT_DOUBLE_EQ(d.Page().pageHeight, 11.0);
}
