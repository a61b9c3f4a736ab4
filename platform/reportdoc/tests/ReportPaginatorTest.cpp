#include "reportdoc/ReportPaginator.h"

#include "SampleDocument.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace lnw::reportdoc;
using namespace lnw::reportdoc::test;

namespace {

bool contains(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

} // namespace

TEST(ReportPaginator, PageBreakStartsANewPageAndFieldsResolve) {
  const auto doc = SampleDocument(5);
  const ReportPaginator p(*doc);
  ASSERT_EQ(p.PageCount(), 2);
  EXPECT_DOUBLE_EQ(p.PageSize().width(), 612.0);
  const auto page1 = p.PageTexts(0);
  const auto page2 = p.PageTexts(1);
  EXPECT_TRUE(contains(page1, "R5C3"));
  EXPECT_FALSE(contains(page1, "Results"));
  EXPECT_TRUE(contains(page2, "Results"));
  EXPECT_FALSE(contains(page2, "hidden"));
  EXPECT_TRUE(contains(page1, "ProgramPage 1 of 2"));
  EXPECT_TRUE(contains(page2, "ProgramPage 2 of 2"));
  EXPECT_TRUE(contains(page2, "System: Sys")); // the header repeats
  EXPECT_TRUE(p.PageTexts(2).empty());
}

TEST(ReportPaginator, LongTablesFlowOverPagesWithoutSplittingRows) {
  const auto doc = SampleDocument(150);
  const ReportPaginator p(*doc);
  ASSERT_GE(p.PageCount(), 4);
  // The body stays between the header and the footer, rows stay whole.
  for (int i = 0; i < p.PageCount(); ++i)
    for (const auto& item : p.PageItems(i)) {
      EXPECT_GE(item.rect.top(), p.BodyTop() - 1e-9);
      EXPECT_LE(item.rect.bottom(), p.BodyBottom() + 1e-9);
    }
  EXPECT_GE(p.BodyTop(), 72.0);
  // Every row is on exactly one page.
  int rows = 0;
  for (int i = 0; i < p.PageCount(); ++i)
    rows += static_cast<int>(p.PageItems(i).size());
  EXPECT_EQ(rows, 151);
}

TEST(ReportPaginator, DrawsAPage) {
  const auto doc = SampleDocument(3);
  const ReportPaginator p(*doc);
  QImage image(612, 792, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  p.DrawPage(painter, 0);
  p.DrawPage(painter, 7); // outside the document: nothing
  painter.end();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 200);
}

namespace {

// The number of page objects in a PDF file.
int pdfPageCount(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  int n = 0;
  for (qsizetype i = data.indexOf("/Type /Page"); i >= 0; i = data.indexOf("/Type /Page", i + 1))
    if (data.mid(i, 12) != "/Type /Pages") ++n;
  return n;
}

} // namespace

TEST(PrintPages, PrintsTheRangeAndItsCopiesToPdf) {
  QTemporaryDir dir;
  const auto doc = SampleDocument(150);
  const ReportPaginator p(*doc);
  ASSERT_GE(p.PageCount(), 4);
  struct Case {
    int from, to, copies;
    bool collate;
    int pages;
  } cases[] = {
      {2, 3, 1, true, 2}, {1, 99, 1, true, p.PageCount()}, {2, 3, 2, true, 4}, {3, 3, 3, false, 3}};
  int n = 0;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString("out%1.pdf").arg(n++));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    std::string error;
    ASSERT_TRUE(PrintPages(p, printer, c.from, c.to, c.copies, c.collate, &error)) << error;
    EXPECT_EQ(pdfPageCount(path), c.pages) << c.from << "-" << c.to;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("none.pdf"));
  std::string error;
  EXPECT_FALSE(PrintPages(p, printer, 9, 12, 1, true, &error));
  EXPECT_FALSE(error.empty());
  printer.setOutputFileName(dir.filePath("no/such/folder/x.pdf"));
  EXPECT_FALSE(PrintPages(p, printer, 1, 1, 1, true, &error));
}

TEST(PrintPages, APageIsScaledDownToFitSmallerPaper) {
  QTemporaryDir dir;
  const auto doc = SampleDocument(3);
  const ReportPaginator p(*doc);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("landscape.pdf"));
  printer.setPageOrientation(QPageLayout::Landscape);
  std::string error;
  ASSERT_TRUE(PrintPages(p, printer, 1, 2, 1, true, &error)) << error;
  EXPECT_EQ(pdfPageCount(dir.filePath("landscape.pdf")), 2);
}

namespace {

// An empty document on the report's paper and margins, its content begun.
std::shared_ptr<ReportDocument> BlankDocument(const std::string& title) {
  auto d = std::make_shared<ReportDocument>();
  d->NewDocument(title, "/tmp", "Untitled", "", "", "", "", kSaveModeRtf);
  d->BeginContent();
  d->SetDefaultFontName("Arial");
  d->SetDefaultFontSize(8);
  d->SetMargins(0.5, 1.0, 0.5, 0.5, 0.5, 0.5);
  return d;
}

void Finish(ReportDocument& d) {
  d.SaveDocument(-1, 0);
  d.EndContent(true, 0);
}

// A document whose one table has a heading row (bold column titles) and
// `rows` rows of values, on the report's paper and margins.
std::shared_ptr<ReportDocument> HeadedTable(int rows) {
  auto d = BlankDocument("Headed");
  ReportTable t;
  t.DefineCells((rows + 1) * 3);
  for (int r = 0; r <= rows; ++r)
    for (int c = 1; c <= 3; ++c) {
      ReportCell& cell = t.Cell(r * 3 + c);
      cell.NewRow = c == 1;
      cell.Width = 2.5;
      cell.Height = 0.1;
      cell.FontSize = 9;
      cell.Bold = r == 0;
      // Built by append: GCC 12 warns falsely of "literal" + std::string.
      cell.Text = std::string(r == 0 ? "Heading " : "V").append(std::to_string(r == 0 ? c : r));
    }
  t.WriteTo(*d);
  Finish(*d);
  return d;
}

PageSetup Landscape(const ReportDocument& d) {
  PageSetup p = d.Page();
  std::swap(p.pageWidth, p.pageHeight);
  return p;
}

} // namespace

TEST(ReportPaginator, TablesTakeTheTextWidthOfPaperTurnedSideways) {
  const auto doc = HeadedTable(10);
  const PageSetup own = doc->Page();
  const PageSetup wide = Landscape(*doc);
  for (const PageSetup& page : {own, wide}) {
    const ReportPaginator p(*doc, page);
    ASSERT_FALSE(p.PageItems(0).empty());
    const auto& row = p.PageItems(0).front();
    // The table spans the text width, as it does on the document's own page.
    EXPECT_NEAR(row.rect.left(), page.marginLeft * 72.0, 1e-6);
    EXPECT_NEAR(row.rect.width(), page.textWidth() * 72.0, 1e-6) << page.pageWidth;
    EXPECT_NEAR(row.cells[1].rect.width(), page.textWidth() * 72.0 / 3, 1e-6);
  }
}

TEST(ReportPaginator, ATableThatGoesOnToANewPageRepeatsItsHeading) {
  const auto doc = HeadedTable(70);
  for (const PageSetup& page : {doc->Page(), Landscape(*doc)}) {
    const ReportPaginator p(*doc, page);
    ASSERT_GE(p.PageCount(), 2) << page.pageWidth;
    int values = 0;
    for (int i = 0; i < p.PageCount(); ++i) {
      const auto& items = p.PageItems(i);
      ASSERT_GE(items.size(), 2u);
      // Each page begins with the heading, followed by values.
      EXPECT_EQ(items[0].cells[0].cell->text, "Heading 1") << "page " << i;
      EXPECT_EQ(items[1].cells[0].cell->text.front(), 'V') << "page " << i;
      for (std::size_t k = 1; k < items.size(); ++k) {
        EXPECT_NE(items[k].cells[0].cell->text, "Heading 1");
        EXPECT_LE(items[k].rect.bottom(), p.BodyBottom() + 1e-9);
        ++values;
      }
    }
    EXPECT_EQ(values, 70); // every row once
  }
  // A table of values only repeats nothing.
  const auto plain = SampleDocument(150);
  int tables = 0;
  for (const Block& b : plain->Body().blocks)
    if (const auto* t = std::get_if<TableModel>(&b)) {
      EXPECT_EQ(t->headerRows, 0u);
      ++tables;
    }
  EXPECT_EQ(tables, 2);
}

namespace {

// A document on US Letter upright, without header or footer, of tables of
// value rows, `rows` each, at least `rowHeight` inches high, a break after
// each table.
std::shared_ptr<ReportDocument> Tables(const std::vector<int>& tables, double rowHeight = 0.1) {
  auto d = BlankDocument("Tables");
  int n = 0;
  for (int rows : tables) {
    ++n;
    ReportTable t;
    t.DefineCells(rows * 2);
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= 2; ++c) {
        ReportCell& cell = t.Cell(r * 2 + c);
        cell.NewRow = c == 1;
        cell.Width = 3.75;
        cell.Height = rowHeight;
        cell.FontSize = 9;
        cell.Borders.SetAllVisible(true);
        cell.Text =
            std::string("T").append(std::to_string(n)).append("R").append(std::to_string(r + 1));
      }
    t.WriteTo(*d);
    d->InsertBreak(1);
  }
  Finish(*d);
  return d;
}

// The height of a row and of the body of a page.
std::pair<double, double> RowAndRoom(const PageSetup& page) {
  const auto probe = Tables({1});
  const ReportPaginator p(*probe, page);
  return {p.PageItems(0).at(0).rect.height(), p.BodyBottom() - p.BodyTop()};
}

} // namespace

// What a page upright holds, a page turned sideways holds too when the text
// is made a little smaller: no few rows run onto a page of their own.
TEST(ReportPaginator, ASectionALittleTallerThanThePageIsMadeToFitIt) {
  const auto probe = Tables({1});
  const PageSetup wide = Landscape(*probe);
  const auto [rowHeight, room] = RowAndRoom(wide);
  const int rows = static_cast<int>(room * 1.1 / rowHeight); // a tenth too many
  const auto doc = Tables({rows});
  const ReportPaginator upright(*doc);
  ASSERT_EQ(upright.PageCount(), 1);
  const ReportPaginator p(*doc, wide);
  ASSERT_EQ(p.PageCount(), 1);
  const auto& items = p.PageItems(0);
  ASSERT_EQ(static_cast<int>(items.size()), rows);
  EXPECT_LE(items.back().rect.bottom(), p.BodyBottom() + 1e-9);
  EXPECT_LT(items[0].scale, 1.0);
  EXPECT_GE(items[0].scale, 0.8);
  EXPECT_LT(items[0].rect.height(), rowHeight);
  // The page draws its last row.
  QImage image(792, 612, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  p.DrawPage(painter, 0);
  painter.end();
  int dark = 0;
  const QRectF last = items.back().rect;
  for (int y = static_cast<int>(last.top()); y < static_cast<int>(last.bottom()); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
  // What no page holds at four fifths of its size is not made smaller.
  const auto many = Tables({rows * 2});
  const ReportPaginator flowing(*many, wide);
  EXPECT_EQ(flowing.PageCount(), 3);
  EXPECT_DOUBLE_EQ(flowing.PageItems(0).at(0).scale, 1.0);
}

// A table that one page holds starts on the next page rather than leave part
// of itself behind; a longer one still flows over its pages.
TEST(ReportPaginator, ATableThatOnePageHoldsIsKeptTogether) {
  const PageSetup upright = Tables({1})->Page();
  const auto [rowHeight, room] = RowAndRoom(upright);
  const int first = static_cast<int>(room * 0.7 / rowHeight);
  const int second = static_cast<int>(room * 0.6 / rowHeight);
  const auto doc = Tables({first, second});
  const ReportPaginator p(*doc);
  ASSERT_EQ(p.PageCount(), 2);
  EXPECT_EQ(static_cast<int>(p.PageItems(0).size()), first);
  ASSERT_EQ(static_cast<int>(p.PageItems(1).size()), second);
  EXPECT_EQ(p.PageItems(1).front().cells.at(0).cell->text, "T2R1");
  for (int i = 0; i < 2; ++i)
    EXPECT_DOUBLE_EQ(p.PageItems(i).front().scale, 1.0);
  const auto longer = Tables({first, static_cast<int>(room * 1.5 / rowHeight)});
  const ReportPaginator q(*longer);
  ASSERT_GE(q.PageCount(), 2);
  EXPECT_EQ(q.PageItems(0).back().cells.at(0).cell->text.substr(0, 2), "T2");
}

// A section made smaller to fit a page is on that one page to its last row,
// whatever the rounding of its height: the height it was made to fit and the
// rows as placed are the same sum.
TEST(ReportPaginator, ASectionMadeToFitThePageLeavesNoRowBehind) {
  const struct {
    double rowHeight; // inches
    int rows;
    bool sideways;
  } cases[] = {
      {0.2443, 39, false}, {0.1740, 66, false}, {0.2540, 39, false},
      {0.2133, 49, false}, {0.1874, 44, true},  {0.1874, 45, true},
  };
  for (const auto& c : cases) {
    const auto d = Tables({c.rows}, c.rowHeight);
    const ReportPaginator p(*d, c.sideways ? Landscape(*d) : d->Page());
    ASSERT_LT(p.PageItems(0).at(0).scale, 1.0) << c.rowHeight << " x " << c.rows;
    EXPECT_EQ(p.PageCount(), 1) << c.rowHeight << " x " << c.rows;
    EXPECT_EQ(static_cast<int>(p.PageItems(0).size()), c.rows) << c.rowHeight << " x " << c.rows;
  }
}
