/*
 * A read-only scrolling view that draws a report document's pages one under another, scaled by the
 * zoom and the screen's DPI and separated by a fixed gap. Setting the document or the paper
 * rebuilds the paginator, which supplies the page size, the page count and the drawing of each
 * page. Scroll ranges, the current page and painting all follow from pageTop's arithmetic on that
 * size. Ctrl+wheel only reports zoom steps through zoomRequested; the zoom itself is taken from
 * the document when Repaint runs.
 */
#include "report/ReportPageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace lnw::report {

namespace {
constexpr int kPageGap = 16; // pixels around and between pages
}

ReportPageView::ReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("Toc1"));
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
}

ReportPageView::~ReportPageView() = default;

void ReportPageView::SetDocument(std::shared_ptr<reportdoc::ReportDocument> document) {
  document_ = std::move(document);
  // Without a document the view stays at 100 %.
  zoom_ = document_ ? document_->Zoom() : 100;
  Repaginate();
}

// Keeps the reader on the same page number across the re-layout, or on the new last page when the
// report got shorter; an empty size only re-lays the document as it is.
void ReportPageView::SetPaperSize(const QSizeF& inches) {
  const int page = CurrentPage();
  if (document_ && !inches.isEmpty()) document_->SetPaper(inches.width(), inches.height());
  Repaginate();
  if (page > 0) ShowPage(std::min(page, PageCount() - 1));
}

QSizeF ReportPageView::PaperSize() const {
  if (!document_) return {};
  return {document_->Page().pageWidth, document_->Page().pageHeight};
}

void ReportPageView::Repaginate() {
  paginator_.reset();
  if (document_) paginator_ = std::make_unique<reportdoc::ReportPaginator>(*document_);
  updateScrollBars();
  viewport()->update();
}

// Takes the zoom from the document, kept within 10 to 400 %, then scrolls back to the page that
// was current, since the old scroll offset would point elsewhere at the new scale.
void ReportPageView::Repaint(int) {
  const int page = CurrentPage();
  if (document_) zoom_ = std::clamp(document_->Zoom(), 10, 400);
  updateScrollBars();
  if (page > 0) ShowPage(page);
  viewport()->update();
}

int ReportPageView::PageCount() const { return paginator_ ? paginator_->PageCount() : 0; }

double ReportPageView::Scale() const { return zoom_ / 100.0 * logicalDpiY() / 72.0; }

// Example: a 612-point page in a 900-pixel view on a 96-dpi screen, scroll bar shown: the room is
// 868 pixels, the page at 100 % is 816 pixels wide, so the result is 106 %.
int ReportPageView::ZoomToFitWidth() const {
  const double pageWidth = paginator_
                               ? paginator_->PageSize().width()
                               : (document_ ? document_->Page().pageWidth * 72.0 : 8.5 * 72.0);
  // The room beside the page, and the vertical scroll bar's, are kept.
  const int room = viewport()->width() - 2 * kPageGap -
                   (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
  // Without a page width or any room the current zoom is returned unchanged.
  if (pageWidth <= 0.0 || room <= 0) return zoom_;
  return static_cast<int>(std::floor(100.0 * room / (pageWidth * logicalDpiY() / 72.0)));
}

// Example with pages 500 pixels high: page 0 starts at 16, page 1 at 532 and page 2 at 1048.
double ReportPageView::pageTop(int page) const {
  const double h = paginator_ ? paginator_->PageSize().height() * Scale() : 0.0;
  return kPageGap + page * (h + kPageGap);
}

// Example with 500-pixel pages: a step is 516 pixels, and at scroll 400 y is 572, so (572 − 16) /
// 516 gives page 1.
int ReportPageView::CurrentPage() const {
  if (!paginator_ || PageCount() == 0) return 0;
  const double h = paginator_->PageSize().height() * Scale() + kPageGap;
  // The page whose top is nearest above the middle of the first third of the view.
  const double y = verticalScrollBar()->value() + h / 3.0;
  return std::clamp(static_cast<int>(std::floor((y - kPageGap) / h)), 0, PageCount() - 1);
}

// Fails only without a document; a document with no pages reports 0 pages, page 0.
bool ReportPageView::QueryPages(int& totalPages, int& currentPage) const {
  if (!document_) return false;
  totalPages = PageCount();
  currentPage = CurrentPage();
  return true;
}

// Puts the page's top one gap below the view's top edge; a page out of range does nothing and
// returns false.
bool ReportPageView::ShowPage(int page) {
  if (page < 0 || page >= PageCount()) return false;
  verticalScrollBar()->setValue(static_cast<int>(std::lround(pageTop(page))) - kPageGap);
  viewport()->update();
  return true;
}

// Page moves start from the current page and stop at the first and last pages; an unknown command
// returns false so the caller can handle it.
bool ReportPageView::Command(int command) {
  switch (command) {
  case kCmdPageUp:
    ShowPage(std::max(0, CurrentPage() - 1));
    return true;
  case kCmdPageDown:
    ShowPage(std::min(PageCount() - 1, CurrentPage() + 1));
    return true;
  case kCmdFirstPage:
    ShowPage(0);
    return true;
  case kCmdLastPage:
    ShowPage(PageCount() - 1);
    return true;
  case kCmdSelectAll:
    return true; // the view is read-only: there is nothing to select
  default:
    return false;
  }
}

// The vertical range is the height of all pages with their gaps less the view's height; the
// horizontal one is the scaled page width plus a gap on each side. Example: three 500-pixel pages
// end at 1564, so a 600-pixel view scrolls from 0 to 964.
void ReportPageView::updateScrollBars() {
  if (!paginator_) {
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    return;
  }
  const QSizeF page = paginator_->PageSize() * Scale();
  const int total = static_cast<int>(std::ceil(pageTop(PageCount())));
  const int width = static_cast<int>(std::ceil(page.width())) + 2 * kPageGap;
  verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void ReportPageView::wheelEvent(QWheelEvent* event) {
  if (!event->modifiers().testFlag(Qt::ControlModifier)) {
    // A plain wheel drops any part-step left from zooming, so it cannot add to the next
    // Ctrl+wheel.
    wheelZoom_ = 0;
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // One zoom step a notch (120); a touchpad's small steps add up.
  wheelZoom_ += event->angleDelta().y();
  // Example: touchpad deltas of 50, 50, 50 give no step, no step, then one step with 30 kept; one
  // −120 notch gives −1.
  const int steps = wheelZoom_ / 120;
  wheelZoom_ -= steps * 120;
  if (steps != 0) emit zoomRequested(steps);
  event->accept();
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void ReportPageView::paintEvent(QPaintEvent*) {
  if (!paginator_) return;
  QPainter painter(viewport());
  const double scale = Scale();
  const QSizeF size = paginator_->PageSize() * scale;
  // Pages are centred while the view is wider than the page, otherwise they start one gap in and
  // scroll sideways.
  const double left = std::max<double>(kPageGap, (viewport()->width() - size.width()) / 2.0) -
                      horizontalScrollBar()->value();
  const double scroll = verticalScrollBar()->value();
  for (int i = 0; i < PageCount(); ++i) {
    const double top = pageTop(i) - scroll;
    // Pages wholly above or below the view are skipped.
    if (top > viewport()->height() || top + size.height() < 0) continue;
    const QRectF rect(left, top, size.width(), size.height());
    painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 80));
    painter.fillRect(rect, Qt::white);
    painter.save();
    painter.translate(rect.topLeft());
    // The paginator draws in points; this scale turns them into the view's pixels.
    painter.scale(scale, scale);
    paginator_->DrawPage(painter, i);
    painter.restore();
  }
}

// Without a paginator nothing is sent and error gets the reason; otherwise the range, copies and
// collation go unchanged to the paginator's printing.
bool ReportPageView::Print(QPrinter& printer, int fromPage, int toPage, int copies, bool collate,
                           std::string* error) const {
  if (!paginator_) {
    if (error) *error = "There is no document to print.";
    return false;
  }
  return reportdoc::PrintPages(*paginator_, printer, fromPage, toPage, copies, collate, error);
}

} // namespace lnw::report
