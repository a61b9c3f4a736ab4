// The control that shows a report document page by page (the viewer's Toc1):
// pages one below the other on the workspace background, at the document's
// zoom, with page keys and the page count. It also prints the document.
#pragma once

#include "reportdoc/ReportDocument.h"
#include "reportdoc/ReportPaginator.h"

#include <QAbstractScrollArea>

#include <memory>

class QPrinter;

namespace lnw::report {

class ReportPageView : public QAbstractScrollArea {
  Q_OBJECT
public:
  // Editor commands of Command().
  enum : int {
    kCmdPageUp = 600,
    kCmdPageDown = 601,
    kCmdFirstPage = 612,
    kCmdLastPage = 613,
    kCmdSelectAll = 625,
  };

  explicit ReportPageView(QWidget* parent = nullptr);
  ~ReportPageView() override;

  void SetDocument(std::shared_ptr<reportdoc::ReportDocument> document);
  const std::shared_ptr<reportdoc::ReportDocument>& Document() const { return document_; }

  // Lays the document out into pages again.
  void Repaginate();
  // The paper, in inches (width, height), of the document shown: its pages
  // are laid out on it, and it is the paper its Rich Text names. An empty
  // size keeps the document's paper. Lays the pages out again.
  void SetPaperSize(const QSizeF& inches);
  // The document's paper; empty without a document.
  QSizeF PaperSize() const;
  // Redraws; takes the document's zoom first.
  void Repaint(int flag);
  // Total pages and the page at the top of the view (0-based); false without
  // a document.
  bool QueryPages(int& totalPages, int& currentPage) const;
  // Scrolls the view to a page (0-based); false for a page outside the
  // document.
  bool ShowPage(int page);
  // Carries out an editor command; false for an unknown one.
  bool Command(int command);
  int CurrentPage() const;
  // The zoom (percent) at which a page is as wide as the view.
  int ZoomToFitWidth() const;
  int PageCount() const;
  double Scale() const; // device pixels per point at the current zoom

  // Prints pages fromPage..toPage (1-based); false with `error` set when
  // nothing could be printed.
  bool Print(QPrinter& printer, int fromPage, int toPage, int copies, bool collate,
             std::string* error) const;

signals:
  // Ctrl and the mouse wheel: steps to zoom in (positive) or out.
  void zoomRequested(int steps);

protected:
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void updateScrollBars();
  double pageTop(int page) const; // pixels, page top in the whole strip

  std::shared_ptr<reportdoc::ReportDocument> document_;
  std::unique_ptr<reportdoc::ReportPaginator> paginator_;
  int zoom_ = 100;
  int wheelZoom_ = 0; // wheel turn towards the next zoom step, in eighths of a degree
};

} // namespace lnw::report
