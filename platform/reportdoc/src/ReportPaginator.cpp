#include "reportdoc/ReportPaginator.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace lnw::reportdoc {

namespace {

constexpr double kPoints = 72.0;   // points per inch
constexpr double kCellPadX = 3.6;  // points left and right of a cell's text
constexpr double kCellPadY = 1.0;  // points above and below a cell's text
constexpr double kHeaderGap = 4.0; // points between header or footer and body
// The smallest size, to its own, that the text of a section is given so that
// the section fits one page.
constexpr double kMinFitScale = 0.8;
// Points by which what is placed may pass the body's bottom and still fit:
// the heights of a section added up one way and placed one below the other
// differ in their last digits, and a section made to fit the page exactly
// must stay on it.
constexpr double kFitTolerance = 1e-6;

// A device of 72 dots per inch, on which a font's pixel size equals its point
// size: every measurement is made on it.
const QPaintDevice& measureDevice() {
  static const QImage image = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterX(static_cast<int>(std::lround(kPoints / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(kPoints / 0.0254)));
    return img;
  }();
  return image;
}

// A font of `points` points that measures and draws at that size on a device
// whose logical resolution is `dpi`, once the painter is scaled to points.
QFont makeFont(const std::string& name, double points, bool bold, bool italic, double dpi) {
  QFont f(QString::fromStdString(name));
  f.setPointSizeF(std::max(1.0, points) * kPoints / dpi);
  f.setBold(bold);
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

QFontMetricsF metrics(const std::string& name, double points, bool bold, bool italic) {
  const QPaintDevice& dev = measureDevice();
  return QFontMetricsF(makeFont(name, points, bold, italic, dev.logicalDpiY()),
                       const_cast<QPaintDevice*>(&dev));
}

QFont runFont(const TextRun& r, double scale, double dpi) {
  QFont f = makeFont(r.fontName, r.fontSize * scale, r.bold, r.italic, dpi);
  f.setUnderline(r.underline);
  return f;
}

QColor colourOf(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Greedy word wrap of a cell's text to a width in points.
std::vector<QString> wrap(const QString& text, const QFontMetricsF& fm, double width) {
  std::vector<QString> lines;
  for (const QString& para : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : para.split(QLatin1Char(' '))) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

} // namespace

ReportPaginator::ReportPaginator(const ReportDocument& document)
    : ReportPaginator(document, document.Page()) {}

ReportPaginator::ReportPaginator(const ReportDocument& document, const PageSetup& page)
    : header_(document.Closed(ReportDocument::Part::Header)),
      body_(document.Closed(ReportDocument::Part::Body)),
      footer_(document.Closed(ReportDocument::Part::Footer)) {
  pageSize_ = QSizeF(page.pageWidth * kPoints, page.pageHeight * kPoints);
  const double left = page.marginLeft * kPoints;
  const double width = page.textWidth() * kPoints;
  // Tables take the same share of the text width on any paper as on the
  // page their widths are given for: wider on paper turned sideways,
  // narrower on smaller.
  const double ownWidth = document.DesignTextWidth();
  if (ownWidth > 0.0 && page.textWidth() > 0.0) tableScale_ = page.textWidth() / ownWidth;
  defaultLine_ =
      metrics(document.DefaultFontName(), document.DefaultFontSize(), false, false).lineSpacing();

  headerItems_ = layoutStory(header_, page.headerDistance * kPoints, width, left);
  const double headerBottom = headerItems_.empty() ? 0.0 : headerItems_.back().rect.bottom();
  footerItems_ = layoutStory(footer_, 0.0, width, left);
  const double footerHeight = footerItems_.empty() ? 0.0 : footerItems_.back().rect.bottom();
  const double footerTop = pageSize_.height() - page.footerDistance * kPoints - footerHeight;
  for (auto& item : footerItems_) {
    item.rect.translate(0.0, footerTop);
    for (auto& c : item.cells)
      c.rect.translate(0.0, footerTop);
  }

  bodyTop_ =
      std::max(page.marginTop * kPoints, headerItems_.empty() ? 0.0 : headerBottom + kHeaderGap);
  bodyBottom_ = std::min(pageSize_.height() - page.marginBottom * kPoints,
                         footerItems_.empty() ? pageSize_.height() : footerTop - kHeaderGap);
  if (bodyBottom_ - bodyTop_ < 72.0) bodyBottom_ = bodyTop_ + 72.0;

  layoutBody(left, width);
}

// The body, section by section: a page break ends a section, and each
// section starts on a page of its own. A section that one page holds once
// its text is made a little smaller (down to kMinFitScale, as on paper
// turned sideways, whose page is lower) is laid out so, on that one page.
// Otherwise a paragraph or table row that does not fit below what the page
// holds starts the next page; a table that one page holds is kept together,
// and a longer one repeats its heading on each page it goes on to.
void ReportPaginator::layoutBody(double left, double width) {
  const double room = bodyBottom_ - bodyTop_;
  pages_.emplace_back();
  double y = bodyTop_;
  double scale = 1.0;
  auto fits = [&](double h) { return y + h <= bodyBottom_ + kFitTolerance || y <= bodyTop_; };
  auto newPage = [&] {
    pages_.emplace_back();
    y = bodyTop_;
  };
  auto place = [&](PlacedItem item) {
    const double h = item.rect.height();
    if (!fits(h)) newPage();
    const double dy = y - item.rect.top();
    item.rect.translate(0.0, dy);
    for (auto& c : item.cells)
      c.rect.translate(0.0, dy);
    pages_.back().push_back(std::move(item));
    y += h;
  };
  auto tableHeight = [&](const TableModel& t, std::size_t first, std::size_t last) {
    double h = 0.0;
    for (std::size_t i = first; i < last && i < t.rows.size(); ++i)
      h += placeRow(t.rows[i], left, 0.0, scale).rect.height();
    return h;
  };
  auto placeTable = [&](const TableModel& t) {
    const double whole = tableHeight(t, 0, t.rows.size());
    if (whole <= room && !fits(whole)) newPage();
    std::size_t head = t.headerRows;
    const double headHeight = tableHeight(t, 0, head);
    // A heading that would fill half a page is not repeated.
    if (head >= t.rows.size() || headHeight > room / 2) head = 0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      PlacedItem row = placeRow(t.rows[i], left, 0.0, scale);
      if (head > 0 && i == 0 && !fits(headHeight + tableHeight(t, head, head + 1))) newPage();
      if (head > 0 && i >= head && !fits(row.rect.height())) {
        newPage();
        for (std::size_t k = 0; k < head; ++k)
          place(placeRow(t.rows[k], left, 0.0, scale));
      }
      place(std::move(row));
    }
  };
  auto placeParagraph = [&](const Paragraph& p) {
    PlacedItem item;
    item.paragraph = &p;
    item.scale = scale;
    item.rect = QRectF(left, 0.0, width, paragraphHeight(p, scale));
    place(std::move(item));
  };
  // The height of blocks [first, last) laid out one below the other, to the
  // last that is not a break.
  auto height = [&](std::size_t first, std::size_t last) {
    double h = 0.0, end = 0.0;
    for (std::size_t b = first; b < last; ++b) {
      const Block& block = body_.blocks[b];
      if (const auto* p = std::get_if<Paragraph>(&block))
        end = h += paragraphHeight(*p, scale);
      else if (const auto* t = std::get_if<TableModel>(&block))
        end = h += tableHeight(*t, 0, t->rows.size());
      else
        h += defaultLine_ * scale;
    }
    return end;
  };

  const std::size_t count = body_.blocks.size();
  for (std::size_t first = 0; first < count;) {
    std::size_t last = first;
    while (last < count && !std::holds_alternative<PageBreak>(body_.blocks[last]))
      ++last;
    // The scale at which the section fits one page, when it needs one.
    scale = 1.0;
    const double natural = height(first, last);
    if (natural > room && natural * kMinFitScale <= room) {
      // Smaller text wraps less: the height shrinks at least as the scale.
      scale = room / natural;
      for (int step = 0; step < 20 && height(first, last) > room && scale > kMinFitScale; ++step)
        scale = std::max(kMinFitScale, scale - 0.01);
      if (height(first, last) > room) scale = 1.0;
    }
    for (std::size_t b = first; b < last; ++b) {
      const Block& block = body_.blocks[b];
      if (const auto* p = std::get_if<Paragraph>(&block))
        placeParagraph(*p);
      else if (const auto* t = std::get_if<TableModel>(&block))
        placeTable(*t);
      else
        y = std::min(y + defaultLine_ * scale, bodyBottom_);
    }
    if (last >= count) break;
    // The page break: the next section on a new page (none for a page that
    // holds nothing yet).
    if (!pages_.back().empty() || y > bodyTop_) newPage();
    first = last + 1;
  }
}

double ReportPaginator::paragraphHeight(const Paragraph& p, double scale) const {
  double h = 0.0;
  for (const auto& r : p.runs)
    h = std::max(h, metrics(r.fontName, r.fontSize * scale, r.bold, r.italic).lineSpacing());
  return p.runs.empty() ? defaultLine_ * scale : h;
}

ReportPaginator::PlacedItem ReportPaginator::placeRow(const TableRowModel& row, double left,
                                                      double top, double scale) const {
  PlacedItem item;
  item.scale = scale;
  double x = left;
  double height = row.minHeight * kPoints * scale;
  for (const auto& c : row.cells) {
    PlacedCell pc;
    pc.cell = &c;
    const double w = c.width * kPoints * tableScale_;
    const QFontMetricsF fm = metrics(c.fontName, c.fontSize * scale, c.bold, c.italic);
    pc.lines = wrap(QString::fromStdString(c.text), fm, std::max(1.0, w - 2 * kCellPadX * scale));
    height = std::max(height, static_cast<double>(pc.lines.size()) * fm.lineSpacing() +
                                  2 * kCellPadY * scale);
    pc.rect = QRectF(x, top, w, 0.0);
    x += w;
    item.cells.push_back(std::move(pc));
  }
  for (auto& pc : item.cells)
    pc.rect.setHeight(height);
  item.rect = QRectF(left, top, x - left, height);
  return item;
}

std::vector<ReportPaginator::PlacedItem>
ReportPaginator::layoutStory(const Story& story, double top, double width, double left) {
  std::vector<PlacedItem> items;
  double y = top;
  for (const auto& block : story.blocks) {
    if (const auto* p = std::get_if<Paragraph>(&block)) {
      PlacedItem item;
      item.paragraph = p;
      item.rect = QRectF(left, y, width, paragraphHeight(*p, 1.0));
      y += item.rect.height();
      items.push_back(std::move(item));
    } else if (const auto* t = std::get_if<TableModel>(&block)) {
      for (const auto& row : t->rows) {
        items.push_back(placeRow(row, left, y, 1.0));
        y += items.back().rect.height();
      }
    } else if (std::holds_alternative<BlockBreak>(block)) {
      y += defaultLine_;
    }
  }
  return items;
}

const std::vector<ReportPaginator::PlacedItem>& ReportPaginator::PageItems(int index) const {
  static const std::vector<PlacedItem> none;
  if (index < 0 || index >= PageCount()) return none;
  return pages_[static_cast<std::size_t>(index)];
}

QString ReportPaginator::runText(const TextRun& run, int page) const {
  if (run.field == kFieldPageNumber) return QString::number(page + 1);
  if (run.field == kFieldPageCount) return QString::number(PageCount());
  return QString::fromStdString(run.text);
}

void ReportPaginator::drawItem(QPainter& painter, const PlacedItem& item, int page) const {
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : kPoints;
  const double scale = item.scale;
  if (item.paragraph) {
    // Runs are drawn in groups of equal alignment: left-aligned runs from the
    // left edge, centred runs about the middle, right-aligned runs up to the
    // right edge.
    const auto& runs = item.paragraph->runs;
    double ascent = 0.0;
    for (const auto& r : runs)
      ascent = std::max(ascent, metrics(r.fontName, r.fontSize * scale, r.bold, r.italic).ascent());
    const double baseline = item.rect.top() + ascent;
    for (int align : {kAlignLeft, kAlignCentre, kAlignRight}) {
      double groupWidth = 0.0;
      for (const auto& r : runs)
        if (r.alignment == align)
          groupWidth += metrics(r.fontName, r.fontSize * scale, r.bold, r.italic)
                            .horizontalAdvance(runText(r, page));
      if (groupWidth == 0.0) continue;
      double x = align == kAlignLeft    ? item.rect.left()
                 : align == kAlignRight ? item.rect.right() - groupWidth
                                        : item.rect.center().x() - groupWidth / 2;
      for (const auto& r : runs) {
        if (r.alignment != align) continue;
        const QString text = runText(r, page);
        painter.setFont(runFont(r, scale, dpi));
        painter.setPen(colourOf(r.colour));
        painter.drawText(QPointF(x, baseline), text);
        x += metrics(r.fontName, r.fontSize * scale, r.bold, r.italic).horizontalAdvance(text);
      }
    }
    return;
  }
  for (const auto& pc : item.cells) {
    const TableCellModel& c = *pc.cell;
    const QFontMetricsF fm = metrics(c.fontName, c.fontSize * scale, c.bold, c.italic);
    painter.setFont(makeFont(c.fontName, c.fontSize * scale, c.bold, c.italic, dpi));
    painter.setPen(Qt::black);
    painter.save();
    painter.setClipRect(pc.rect);
    const double padX = kCellPadX * scale;
    double y = pc.rect.top() + kCellPadY * scale + fm.ascent();
    for (const QString& line : pc.lines) {
      const double w = fm.horizontalAdvance(line);
      const double x = c.alignment == kAlignRight    ? pc.rect.right() - padX - w
                       : c.alignment == kAlignCentre ? pc.rect.center().x() - w / 2
                                                     : pc.rect.left() + padX;
      painter.drawText(QPointF(x, y), line);
      y += fm.lineSpacing();
    }
    painter.restore();
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    const QRectF& r = pc.rect;
    if (c.borders.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (c.borders.top) painter.drawLine(r.topLeft(), r.topRight());
    if (c.borders.right) painter.drawLine(r.topRight(), r.bottomRight());
    if (c.borders.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
  }
}

void ReportPaginator::DrawPage(QPainter& painter, int index) const {
  if (index < 0 || index >= PageCount()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& item : headerItems_)
    drawItem(painter, item, index);
  for (const auto& item : pages_[static_cast<std::size_t>(index)])
    drawItem(painter, item, index);
  for (const auto& item : footerItems_)
    drawItem(painter, item, index);
  painter.restore();
}

void ReportPaginator::itemText(const PlacedItem& item, int page,
                               std::vector<std::string>& out) const {
  if (item.paragraph) {
    QString text;
    for (const auto& r : item.paragraph->runs)
      text += runText(r, page);
    out.push_back(text.toStdString());
  } else {
    for (const auto& pc : item.cells)
      out.push_back(pc.cell->text);
  }
}

std::vector<std::string> ReportPaginator::PageTexts(int index) const {
  std::vector<std::string> out;
  if (index < 0 || index >= PageCount()) return out;
  for (const auto& item : headerItems_)
    itemText(item, index, out);
  for (const auto& item : pages_[static_cast<std::size_t>(index)])
    itemText(item, index, out);
  for (const auto& item : footerItems_)
    itemText(item, index, out);
  return out;
}

bool PrintPages(const ReportPaginator& paginator, QPrinter& printer, int fromPage, int toPage,
                int copies, bool collate, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  const int first = std::max(1, fromPage);
  const int last = std::min(paginator.PageCount(), toPage);
  if (first > last) return fail("The document has no pages in the range asked for.");
  copies = std::max(1, copies);

  // The sequence of pages to draw; when the printer copies by itself it gets
  // the range once.
  std::vector<int> sequence;
  if (printer.supportsMultipleCopies()) {
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    for (int p = first; p <= last; ++p)
      sequence.push_back(p);
  } else {
    printer.setCopyCount(1);
    if (collate)
      for (int c = 0; c < copies; ++c)
        for (int p = first; p <= last; ++p)
          sequence.push_back(p);
    else
      for (int p = first; p <= last; ++p)
        for (int c = 0; c < copies; ++c)
          sequence.push_back(p);
  }

  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) return fail("The printer could not be started.");
  // A page is drawn at its own size; on smaller paper (or paper turned
  // sideways) it is scaled down to fit, keeping its proportions.
  double scale = printer.logicalDpiX() / kPoints;
  double scaleY = printer.logicalDpiY() / kPoints;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QSizeF page = paginator.PageSize();
  const double fit = std::min(
      {1.0, paper.width() / (page.width() * scale), paper.height() / (page.height() * scaleY)});
  if (fit > 0.0) {
    scale *= fit;
    scaleY *= fit;
  }
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    if (i > 0 && !printer.newPage()) {
      painter.end();
      return fail("The printer could not start a new page.");
    }
    painter.save();
    painter.scale(scale, scaleY);
    paginator.DrawPage(painter, sequence[i] - 1);
    painter.restore();
  }
  if (!painter.end()) return fail("The print job could not be finished.");
  if (printer.printerState() == QPrinter::Error) return fail("The printer reported an error.");
  return true;
}

} // namespace lnw::reportdoc
