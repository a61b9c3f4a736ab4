#include "reportdoc/ReportDocument.h"

#include "common/Error.h"
#include "reportdoc/RtfWriter.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <algorithm>

namespace lnw::reportdoc {

namespace {

int partIndex(ReportDocument::Part part) { return static_cast<int>(part); }

int resolveAlignment(int code, int previous) {
  switch (code) {
  case kAlignCentre:
  case kAlignRight:
  case kAlignLeft:
    return code;
  default:
    return previous; // kAlignInherit and unknown codes keep the paragraph's alignment
  }
}

std::uint32_t resolveColour(std::optional<std::int64_t> colour) {
  if (!colour || *colour == kDefaultValue || *colour < 0) return 0;
  return static_cast<std::uint32_t>(*colour & 0xFFFFFF);
}

} // namespace

double TableRowModel::width() const {
  double w = 0.0;
  for (const auto& c : cells)
    w += c.width;
  return w;
}

std::string ReportFileInfo::FullPath() const {
  if (folder_.empty()) return fileName_;
  if (folder_.back() == '/') return folder_ + fileName_;
  return folder_ + "/" + fileName_;
}

void ReportBorders::SetAllVisible(bool visible) {
  for (auto& s : sides_)
    s.Visible = visible;
}

bool ReportBorders::AllVisible() const {
  for (const auto& s : sides_)
    if (!s.Visible) return false;
  return true;
}

ReportBorder& ReportBorders::Side(int n) { return checked::at(sides_, n, 1, "ReportBorders.Side"); }

const ReportBorder& ReportBorders::Side(int n) const {
  return checked::at(sides_, n, 1, "ReportBorders.Side");
}

bool ReportTable::DefineCells(int count, const std::vector<int>& /*values*/) {
  if (count < 0) raise(kErrInvalidCall, "ReportTable.DefineCells");
  cells_.assign(static_cast<std::size_t>(count), ReportCell{});
  return true;
}

ReportCell& ReportTable::Cell(int index) {
  return checked::at(cells_, index, 1, "ReportTable.Cell");
}

const ReportCell& ReportTable::Cell(int index) const {
  return checked::at(cells_, index, 1, "ReportTable.Cell");
}

TableModel ReportTable::Layout(const std::string& defaultFont, double defaultSize) const {
  // Group the cells into rows; a row is hidden when any of its cells has a
  // height of 0.
  struct RawRow {
    std::vector<const ReportCell*> cells;
  };
  std::vector<RawRow> raw;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (i == 0 || cells_[i].NewRow) raw.emplace_back();
    raw.back().cells.push_back(&cells_[i]);
  }

  // The table's width is that of its widest fully set row; cells without a
  // width share what their row leaves of it.
  double tableWidth = 0.0;
  for (const auto& r : raw) {
    double w = 0.0;
    for (const auto* c : r.cells)
      w += c->Width > 0.0 ? c->Width : 0.0;
    tableWidth = std::max(tableWidth, w);
  }

  TableModel model;
  for (const auto& r : raw) {
    bool hidden = false;
    double minHeight = 0.0;
    double setWidth = 0.0;
    int unset = 0;
    for (const auto* c : r.cells) {
      if (c->Height == 0.0) hidden = true;
      minHeight = std::max(minHeight, c->Height);
      if (c->Width > 0.0)
        setWidth += c->Width;
      else
        ++unset;
    }
    if (hidden) continue;
    const double share = unset > 0 ? std::max(0.1, (tableWidth - setWidth) / unset) : 0.0;
    TableRowModel row;
    row.minHeight = minHeight;
    for (const auto* c : r.cells) {
      const double width = c->Width > 0.0 ? c->Width : share;
      if (c->Spacer && !row.cells.empty()) {
        row.cells.back().width += width;
        continue;
      }
      TableCellModel m;
      if (!c->Spacer) m.text = c->Text;
      m.width = width;
      m.fontName = c->FontName.empty() ? defaultFont : c->FontName;
      m.fontSize = c->FontSize > 0.0 ? c->FontSize : defaultSize;
      m.bold = c->Bold;
      m.italic = c->Emphasis;
      m.alignment = resolveAlignment(c->Alignment, kAlignLeft);
      if (!c->Spacer)
        m.borders = {c->Borders.Side(1).Visible, c->Borders.Side(2).Visible,
                     c->Borders.Side(3).Visible, c->Borders.Side(4).Visible};
      row.cells.push_back(std::move(m));
    }
    model.rows.push_back(std::move(row));
  }
  // The heading: the leading rows up to the first row of columns, when every
  // text in them is bold and that row has one; never the whole table.
  for (std::size_t i = 0; i < model.rows.size(); ++i) {
    const auto& cells = model.rows[i].cells;
    const bool bold = std::all_of(cells.begin(), cells.end(),
                                  [](const TableCellModel& c) { return c.text.empty() || c.bold; });
    if (!bold) break;
    if (cells.size() > 1) {
      const bool text = std::any_of(cells.begin(), cells.end(),
                                    [](const TableCellModel& c) { return !c.text.empty(); });
      if (text && i + 1 < model.rows.size()) model.headerRows = i + 1;
      break;
    }
  }
  return model;
}

bool ReportTable::WriteTo(ReportDocument& document) const {
  document.AddTable(Layout(document.DefaultFontName(), document.DefaultFontSize()));
  return true;
}

bool ReportDocument::AttachEditor(std::uintptr_t editorHandle, std::uintptr_t windowHandle) {
  if (editorHandle == 0 || windowHandle == 0) return false;
  editorHandle_ = editorHandle;
  windowHandle_ = windowHandle;
  return true;
}

bool ReportDocument::NewDocument(const std::string& title, const std::string& folder,
                                 const std::string& fileName, const std::string&,
                                 const std::string&, const std::string&, const std::string&,
                                 int saveMode) {
  title_ = title;
  fileInfo_.SetFolder(folder);
  fileInfo_.SetFileName(fileName);
  fileInfo_.SetSaveMode(saveMode == kSaveModeFinish ? kSaveModeRtf : saveMode);
  page_ = PageSetup{};
  body_ = header_ = footer_ = Story{};
  open_ = {};
  part_ = Part::Body;
  inContent_ = false;
  return true;
}

bool ReportDocument::BeginContent() {
  inContent_ = true;
  return true;
}

bool ReportDocument::EndContent(bool, int) {
  closeParagraph(Part::Body);
  closeParagraph(Part::Header);
  closeParagraph(Part::Footer);
  part_ = Part::Body;
  inContent_ = false;
  return true;
}

bool ReportDocument::SetMargins(double left, double top, double right, double bottom, double header,
                                double footer) {
  auto valid = [](double v) { return v >= 0.0 && v < 5.0; };
  if (!valid(left) || !valid(top) || !valid(right) || !valid(bottom) || !valid(header) ||
      !valid(footer))
    return false;
  switch (part_) {
  case Part::Header:
    page_.headerDistance = top;
    break;
  case Part::Footer:
    page_.footerDistance = bottom;
    break;
  case Part::Body:
    if (left + right >= page_.pageWidth - 1.0 || top + bottom >= page_.pageHeight - 1.0)
      return false;
    page_.marginLeft = left;
    page_.marginTop = top;
    page_.marginRight = right;
    page_.marginBottom = bottom;
    page_.headerDistance = header;
    page_.footerDistance = footer;
    break;
  }
  return true;
}

bool ReportDocument::SetPaper(double width, double height) {
  if (!(width - page_.marginLeft - page_.marginRight >= 1.0) ||
      !(height - page_.marginTop - page_.marginBottom >= 1.0) || width > 100.0 || height > 100.0)
    return false;
  page_.pageWidth = width;
  page_.pageHeight = height;
  return true;
}

double ReportDocument::DesignTextWidth() const {
  return PageSetup::kLetterWidth - page_.marginLeft - page_.marginRight;
}

bool ReportDocument::EditHeader(bool on, int) {
  closeParagraph(part_);
  part_ = on ? Part::Header : Part::Body;
  return true;
}

bool ReportDocument::EditFooter(bool on, int) {
  closeParagraph(part_);
  part_ = on ? Part::Footer : Part::Body;
  return true;
}

Story& ReportDocument::story(Part part) {
  switch (part) {
  case Part::Header:
    return header_;
  case Part::Footer:
    return footer_;
  case Part::Body:
    break;
  }
  return body_;
}

Paragraph& ReportDocument::open(Part part) {
  auto& p = open_[static_cast<std::size_t>(partIndex(part))];
  if (!p) p.emplace();
  return *p;
}

void ReportDocument::closeParagraph(Part part) {
  auto& p = open_[static_cast<std::size_t>(partIndex(part))];
  if (!p) return;
  story(part).blocks.emplace_back(std::move(*p));
  p.reset();
}

bool ReportDocument::addRun(TextRun run, bool endsParagraph, bool sizeGiven) {
  Paragraph& p = open(part_);
  const TextRun* previous = p.runs.empty() ? nullptr : &p.runs.back();
  if (!sizeGiven) run.fontSize = previous ? previous->fontSize : defaultFontSize_;
  run.alignment = resolveAlignment(run.alignment, previous ? previous->alignment : kAlignLeft);
  p.runs.push_back(std::move(run));
  if (endsParagraph) closeParagraph(part_);
  return true;
}

bool ReportDocument::AddText(const std::string& text, std::optional<std::string> fontName,
                             std::optional<double> fontSize, std::optional<std::int64_t> colour,
                             std::optional<int> style, std::optional<int>,
                             std::optional<int> alignment, std::optional<std::int64_t>,
                             std::optional<bool> endsParagraph) {
  TextRun run;
  run.text = text;
  run.fontName = fontName && !fontName->empty() ? *fontName : defaultFontName_;
  const bool sizeGiven = fontSize && *fontSize > 0.0;
  if (sizeGiven) run.fontSize = *fontSize;
  run.colour = resolveColour(colour);
  const int s = style.value_or(0);
  run.bold = (s & kStyleBold) != 0;
  run.italic = (s & kStyleItalic) != 0;
  run.underline = (s & kStyleUnderline) != 0;
  run.alignment = alignment.value_or(kAlignInherit);
  return addRun(std::move(run), endsParagraph.value_or(false), sizeGiven);
}

bool ReportDocument::AddTextEx(const std::string& text, Opt, Opt, Opt style, Opt, Opt,
                               Opt alignment, std::optional<std::string> fontName,
                               std::optional<double> fontSize, Opt, Opt colour, Opt, Opt, Opt, Opt,
                               Opt, Opt, Opt) {
  std::optional<int> a;
  if (alignment) a = static_cast<int>(*alignment);
  std::optional<int> s;
  if (style) s = static_cast<int>(*style);
  return AddText(text, std::move(fontName), fontSize, colour, s, std::nullopt, a, std::nullopt,
                 false);
}

bool ReportDocument::InsertField(int code, int) {
  if (code != kFieldPageNumber && code != kFieldPageCount) return false;
  Paragraph& p = open(part_);
  TextRun run;
  if (!p.runs.empty()) {
    run = p.runs.back();
    run.text.clear();
  } else {
    run.fontName = defaultFontName_;
    run.fontSize = defaultFontSize_;
  }
  run.field = code;
  p.runs.push_back(std::move(run));
  return true;
}

bool ReportDocument::InsertBreak(int) {
  closeParagraph(part_);
  story(part_).blocks.emplace_back(BlockBreak{});
  return true;
}

bool ReportDocument::InsertPageBreak(int kind, bool) {
  closeParagraph(part_);
  if (part_ != Part::Body) return false;
  if (kind != kPageBreakNewPage) return InsertBreak(1);
  body_.blocks.emplace_back(PageBreak{});
  return true;
}

void ReportDocument::AddTable(TableModel table) {
  closeParagraph(part_);
  story(part_).blocks.emplace_back(std::move(table));
}

Story ReportDocument::Closed(Part part) const {
  Story s = part == Part::Header ? header_ : part == Part::Footer ? footer_ : body_;
  const auto& p = open_[static_cast<std::size_t>(partIndex(part))];
  if (p) s.blocks.emplace_back(*p);
  return s;
}

bool ReportDocument::SaveDocument(int saveMode, int) {
  lastError_.clear();
  if (saveMode == kSaveModeFinish) {
    closeParagraph(Part::Body);
    closeParagraph(Part::Header);
    closeParagraph(Part::Footer);
    return true;
  }
  const QString path = QString::fromStdString(fileInfo_.FullPath());
  if (fileInfo_.FileName().empty()) {
    lastError_ = "No file name was given.";
    return false;
  }
  const std::string rtf = WriteRtf(*this);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    lastError_ = file.errorString().toStdString();
    return false;
  }
  if (file.write(rtf.data(), static_cast<qint64>(rtf.size())) != static_cast<qint64>(rtf.size())) {
    lastError_ = file.errorString().toStdString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    lastError_ = file.errorString().toStdString();
    return false;
  }
  return true;
}

} // namespace lnw::reportdoc
