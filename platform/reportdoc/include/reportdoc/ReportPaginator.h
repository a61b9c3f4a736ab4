// Lays a report document out into pages and draws them with QPainter, for
// the screen and for the printer. Layout is in points (1/72 inch) and does not
// depend on the device drawn on.
#pragma once

#include "reportdoc/ReportDocument.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace lnw::reportdoc {

class ReportPaginator {
public:
  // Lays out the document as it stands; the paginator keeps no reference to
  // it.
  explicit ReportPaginator(const ReportDocument& document);
  // The same on another page (tests, and paper the document is not set to):
  // its size and margins.
  ReportPaginator(const ReportDocument& document, const PageSetup& page);
  // Placed items point into the paginator's own copy of the document.
  ReportPaginator(const ReportPaginator&) = delete;
  ReportPaginator& operator=(const ReportPaginator&) = delete;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page size in points.
  QSizeF PageSize() const { return pageSize_; }

  // Draws page `index` (0-based) with the page's top-left corner at the
  // painter's origin, one unit of the painter's coordinates being one point:
  // to draw at a scale, scale the painter first. A page outside the document
  // draws nothing.
  void DrawPage(QPainter& painter, int index) const;

  // The texts drawn on a page in drawing order (header, body, footer; a
  // paragraph's runs joined, one entry a table cell), page fields resolved.
  std::vector<std::string> PageTexts(int index) const;

  // Placed content, for the layout's own use and its tests.
  struct PlacedCell {
    QRectF rect; // points, page coordinates
    const TableCellModel* cell = nullptr;
    std::vector<QString> lines;
  };
  struct PlacedItem {
    QRectF rect;                          // points, page coordinates
    const Paragraph* paragraph = nullptr; // a paragraph, or
    std::vector<PlacedCell> cells;        // the cells of a table row
    double scale = 1.0;                   // the size of its text and spacing to the document's
  };
  const std::vector<PlacedItem>& PageItems(int index) const;
  double BodyTop() const { return bodyTop_; }
  double BodyBottom() const { return bodyBottom_; }

private:
  std::vector<PlacedItem> layoutStory(const Story& story, double top, double width, double left);
  void layoutBody(double left, double width);
  double paragraphHeight(const Paragraph& p, double scale) const;
  PlacedItem placeRow(const TableRowModel& row, double left, double top, double scale) const;
  void drawItem(QPainter& painter, const PlacedItem& item, int page) const;
  void itemText(const PlacedItem& item, int page, std::vector<std::string>& out) const;
  QString runText(const TextRun& run, int page) const;

  Story header_, body_, footer_;
  QSizeF pageSize_;
  double bodyTop_ = 0.0, bodyBottom_ = 0.0;
  double defaultLine_ = 10.0;
  double tableScale_ = 1.0; // table widths on this page to those on the document's own
  std::vector<PlacedItem> headerItems_, footerItems_;
  std::vector<std::vector<PlacedItem>> pages_;
};

// Prints pages `fromPage` to `toPage` (1-based, clamped to the document) on
// the printer, `copies` times, collated (each copy of the range in turn) or
// not (each page `copies` times). When the printer makes the copies itself
// (QPrinter::supportsMultipleCopies) it is asked for them instead. Each page
// of the document is drawn at its own size from the paper's top-left corner.
// False, with `error` telling why, when nothing could be printed.
bool PrintPages(const ReportPaginator& paginator, QPrinter& printer, int fromPage, int toPage,
                int copies, bool collate, std::string* error = nullptr);

} // namespace lnw::reportdoc
