// The report-document library: a word-processor document kept as a model
// (page set-up and margins, page header, page footer and body; runs of text,
// page fields, block and page breaks, tables of cells), with its file
// information, written as Rich Text Format (RtfWriter.h) and laid out page by
// page for the screen and the printer (ReportPaginator.h).
//
// Lengths are inches, font sizes points, colours 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lnw::reportdoc {

// Alignment codes of text runs and cells.
enum Alignment : int {
  kAlignInherit = -1, // a run keeps the alignment of the run before it
  kAlignCentre = 1,
  kAlignRight = 2,
  kAlignLeft = 1024,
};

// Style bits of a text run.
enum TextStyle : int { kStyleItalic = 1, kStyleBold = 2, kStyleUnderline = 4 };

// Field codes of InsertField.
constexpr int kFieldPageNumber = 719;
constexpr int kFieldPageCount = 752;

// The break kind of InsertPageBreak that starts a new page.
constexpr int kPageBreakNewPage = 0x8000;

// A colour or spacing argument with this value means "the default".
constexpr std::int64_t kDefaultValue = 0x80000000LL;

// Save modes of SaveDocument and ReportFileInfo::SaveMode.
constexpr int kSaveModeFinish = -1; // finish the document in memory, write no file
constexpr int kSaveModeRtf = 1;     // write the document as Rich Text Format

// Page set-up: the paper (US Letter until the document is given another;
// wider than high is landscape), margins of the body and distances of the
// header and footer from the page's edges.
struct PageSetup {
  static constexpr double kLetterWidth = 8.5;
  static constexpr double kLetterHeight = 11.0;
  double pageWidth = kLetterWidth;
  double pageHeight = kLetterHeight;
  double marginLeft = 1.0;
  double marginTop = 1.0;
  double marginRight = 1.0;
  double marginBottom = 1.0;
  double headerDistance = 0.5; // top edge to the header's first line
  double footerDistance = 0.5; // bottom edge to the footer's last line
  double textWidth() const { return pageWidth - marginLeft - marginRight; }
  bool landscape() const { return pageWidth > pageHeight; }
};

// One run of a paragraph: text, or a page field with the run's formatting.
struct TextRun {
  std::string text;
  int field = 0; // 0 for text, else kFieldPageNumber or kFieldPageCount
  std::string fontName;
  double fontSize = 8.0;
  std::uint32_t colour = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int alignment = kAlignLeft; // resolved: never kAlignInherit
};

struct Paragraph {
  std::vector<TextRun> runs;
};

struct CellBorders {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
};

// A laid-out table cell: every value resolved.
struct TableCellModel {
  std::string text;
  double width = 0.0; // inches
  std::string fontName;
  double fontSize = 8.0;
  bool bold = false;
  bool italic = false;
  int alignment = kAlignLeft;
  CellBorders borders;
};

struct TableRowModel {
  std::vector<TableCellModel> cells;
  double minHeight = 0.0; // inches; the row grows to its text
  double width() const;
};

// A table as written into the document; hidden rows are not kept. Its first
// headerRows rows are its heading, which a page that the table goes on to
// shows again.
struct TableModel {
  std::vector<TableRowModel> rows;
  std::size_t headerRows = 0;
};

// The end of a block: a small gap before the next table or text.
struct BlockBreak {};
// The start of a new page.
struct PageBreak {};

using Block = std::variant<Paragraph, TableModel, BlockBreak, PageBreak>;

// The content of the body, the page header or the page footer.
struct Story {
  std::vector<Block> blocks;
};

class ReportDocument;

// File information: where SaveDocument writes the document.
class ReportFileInfo {
public:
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  const std::string& Folder() const { return folder_; }
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  int SaveMode() const { return saveMode_; }
  void SetSaveMode(int mode) { saveMode_ = mode; }
  // Folder and file name joined; the file name alone when there is no folder.
  std::string FullPath() const;

private:
  std::string fileName_;
  std::string folder_;
  int saveMode_ = kSaveModeRtf;
};

class ReportBorder {
public:
  bool Visible = false;
};

// The four borders of a cell: Side(1) left, Side(2) top, Side(3) right,
// Side(4) bottom.
class ReportBorders {
public:
  void SetAllVisible(bool visible);
  bool AllVisible() const;
  // n from 1 to 4; any other n raises error 9.
  ReportBorder& Side(int n);
  const ReportBorder& Side(int n) const;

private:
  std::array<ReportBorder, 4> sides_{};
};

// A cell as the report fills it. A Height of 0 hides the cell's row; a
// negative Height and a Width of 0 are "not set": the row takes the height of
// its text, and the cell shares the width its row leaves free. A Spacer only
// keeps the cells beside it apart: its width goes to the cell before it in
// its row, so that it shows as no column of its own (one that starts its row
// stays an empty cell without borders); its text and borders are not shown.
class ReportCell {
public:
  bool Spacer = false;
  std::string Text;
  bool NewRow = false;
  double Height = -1.0;
  double Width = 0.0;
  std::string FontName;  // empty: the document's default font
  double FontSize = 0.0; // 0: the document's default size
  bool Bold = false;
  bool Emphasis = false;
  int Alignment = kAlignLeft;
  ReportBorders Borders;
};

// A table being filled: its cells in reading order. The first cell starts the
// first row and a cell with NewRow starts another; WriteTo lays the cells out
// into rows and adds the table at the document's current position.
class ReportTable {
public:
  void SetDocument(std::shared_ptr<ReportDocument> document) { document_ = std::move(document); }
  const std::shared_ptr<ReportDocument>& Document() const { return document_; }
  // Makes `count` new cells; the array of cell values is not used.
  bool DefineCells(int count, const std::vector<int>& values = {});
  int CellCount() const { return static_cast<int>(cells_.size()); }
  // 1-based; an index outside 1..CellCount raises error 9.
  ReportCell& Cell(int index);
  const ReportCell& Cell(int index) const;
  void TableOption(int option) { option_ = option; }
  bool WriteTo(ReportDocument& document) const;

  // The rows the cells make (hidden rows left out), with the document's
  // defaults for unset fonts.
  TableModel Layout(const std::string& defaultFont, double defaultSize) const;

private:
  std::shared_ptr<ReportDocument> document_;
  std::vector<ReportCell> cells_;
  int option_ = 0;
};

// The document. Text and tables go to the body, or to the page header or
// footer between EditHeader(true)/EditHeader(false) and
// EditFooter(true)/EditFooter(false).
class ReportDocument {
public:
  enum class Part { Body, Header, Footer };

  // Binds the document to the window that shows it; both handles must be
  // non-zero.
  bool AttachEditor(std::uintptr_t editorHandle, std::uintptr_t windowHandle);
  std::uintptr_t EditorHandle() const { return editorHandle_; }

  // Starts an empty document with a title and file information.
  bool NewDocument(const std::string& title, const std::string& folder, const std::string& fileName,
                   const std::string& author = {}, const std::string& subject = {},
                   const std::string& keywords = {}, const std::string& comments = {},
                   int saveMode = kSaveModeRtf);
  void DocumentOption(int option) { documentOption_ = option; }
  bool BeginContent();
  // Closes the content: a paragraph still open is ended.
  bool EndContent(bool finish = true, int reserved = 0);
  bool InContent() const { return inContent_; }

  void SetDefaultFontName(std::string name) { defaultFontName_ = std::move(name); }
  const std::string& DefaultFontName() const { return defaultFontName_; }
  void SetDefaultFontSize(double points) { defaultFontSize_ = points; }
  double DefaultFontSize() const { return defaultFontSize_; }

  // (left, top, right, bottom, header, footer) in inches. In the body they
  // are the page margins and the distances of header and footer from the
  // page's edges; while the header is edited the second value is the header's
  // distance from the top edge, while the footer is edited the fourth value is
  // the footer's distance from the bottom edge.
  bool SetMargins(double left, double top, double right, double bottom, double header,
                  double footer);
  // The paper, width and height in inches (wider than high: landscape); the
  // margins stay. False, with nothing changed, for a paper on which the
  // margins leave less than an inch of text either way.
  bool SetPaper(double width, double height);
  // The text width the widths of the tables are given for: that of US Letter
  // upright with the body's margins. On a page of another text width the
  // tables take the same share of it (ReportPaginator, RtfWriter).
  double DesignTextWidth() const;

  bool EditHeader(bool on, int reserved = 0);
  bool EditFooter(bool on, int reserved = 0);
  Part CurrentPart() const { return part_; }

  // Adds one run of text to the open paragraph of the current part. A missing
  // font is the document's default, a missing size the size of the run before
  // in the paragraph (else the default), a missing colour black. Style bits
  // kStyle*. The sixth and eighth values (spacing in the library's own units)
  // are accepted and not used. endsParagraph closes the paragraph after the
  // run.
  bool AddText(const std::string& text, std::optional<std::string> fontName = std::nullopt,
               std::optional<double> fontSize = std::nullopt,
               std::optional<std::int64_t> colour = std::nullopt,
               std::optional<int> style = std::nullopt, std::optional<int> sixth = std::nullopt,
               std::optional<int> alignment = std::nullopt,
               std::optional<std::int64_t> eighth = std::nullopt,
               std::optional<bool> endsParagraph = std::nullopt);

  // The extended form: (text, -, -, style, -, -, alignment, font name, font
  // size, -, colour, -, -, -, -, -, back colour, -); the values marked "-" are
  // accepted and not used.
  using Opt = std::optional<std::int64_t>;
  bool AddTextEx(const std::string& text, Opt a2, Opt a3, Opt style, Opt a5, Opt a6, Opt alignment,
                 std::optional<std::string> fontName, std::optional<double> fontSize, Opt a10,
                 Opt colour, Opt a12, Opt a13, Opt a14, Opt a15, Opt a16, Opt backColour, Opt a18);

  // A page field (kFieldPageNumber or kFieldPageCount) in the open paragraph,
  // formatted as the run before it.
  bool InsertField(int code, int reserved = 1);
  // Ends the current block: the next table or text starts below it.
  bool InsertBreak(int kind = 1);
  // kPageBreakNewPage starts a new page.
  bool InsertPageBreak(int kind = kPageBreakNewPage, bool reserved = true);
  void HeaderFooterOption(bool option) { headerFooterOption_ = option; }

  // Adds a laid-out table at the current position of the current part.
  void AddTable(TableModel table);

  // kSaveModeFinish ends the open paragraphs and writes nothing; any other
  // mode writes the document as Rich Text Format to FileInfo().FullPath(),
  // replacing the file only when the whole text is written. False, with
  // LastError() telling why, when the file cannot be written.
  bool SaveDocument(int saveMode, int reserved = 0);
  const std::string& LastError() const { return lastError_; }

  void SetZoom(int percent) { zoom_ = percent; }
  int Zoom() const { return zoom_; }

  ReportFileInfo& FileInfo() { return fileInfo_; }
  const ReportFileInfo& FileInfo() const { return fileInfo_; }
  const std::string& Title() const { return title_; }

  const PageSetup& Page() const { return page_; }
  const Story& Body() const { return body_; }
  const Story& Header() const { return header_; }
  const Story& Footer() const { return footer_; }
  // The story of a part with its open paragraph ended (for writers that run
  // before EndContent).
  Story Closed(Part part) const;

private:
  Story& story(Part part);
  Paragraph& open(Part part);
  void closeParagraph(Part part);
  bool addRun(TextRun run, bool endsParagraph, bool sizeGiven);

  std::uintptr_t editorHandle_ = 0;
  std::uintptr_t windowHandle_ = 0;
  std::string title_;
  ReportFileInfo fileInfo_;
  PageSetup page_;
  std::string defaultFontName_ = "Arial";
  double defaultFontSize_ = 10.0;
  Part part_ = Part::Body;
  Story body_, header_, footer_;
  // The paragraph being written in each part, not yet in its story.
  std::array<std::optional<Paragraph>, 3> open_{};
  bool inContent_ = false;
  int documentOption_ = 0;
  bool headerFooterOption_ = false;
  int zoom_ = 100;
  std::string lastError_;
};

} // namespace lnw::reportdoc
