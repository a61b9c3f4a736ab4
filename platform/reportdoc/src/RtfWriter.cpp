/*
 * Turns a report document into an RTF string. WriteRtf builds a Writer, and its Tables first walk
 * the header, footer and body to collect every font name and run colour into indexed tables.
 * Writer::run then writes the RTF head, those tables, the title, the paper size and margins, and
 * one section holding the header and footer stories, followed by each body block in order. While
 * blocks are written, fontIndex and colourIndex only look names and colours up, and anything not
 * collected falls back to index 0. All document text passes through EscapeRtfText.
 */
#include "reportdoc/RtfWriter.h"

#include "reportdoc/ReportDocument.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace lnw::reportdoc {

namespace {

// Inches to twips at 1440 per inch, rounded: 8.5 inches gives 12240.
long twips(double inches) { return std::lround(inches * 1440.0); }
// RTF font sizes count half-points, so 10.5 points gives 21.
long halfPoints(double points) { return std::lround(points * 2.0); }

// The font and colour tables, built from everything the document uses.
class Tables {
public:
  explicit Tables(const ReportDocument& doc) {
    // The default font is added first so that it takes index 0, the font that \deff0 names.
    font(doc.DefaultFontName());
    colours_[0] = 0; // black is \cf0, the automatic colour
    for (auto part :
         {ReportDocument::Part::Header, ReportDocument::Part::Footer, ReportDocument::Part::Body})
      for (const auto& block : doc.Closed(part).blocks) {
        if (const auto* p = std::get_if<Paragraph>(&block)) {
          for (const auto& r : p->runs) {
            font(r.fontName);
            colour(r.colour);
          }
        } else if (const auto* t = std::get_if<TableModel>(&block)) {
          // Cells contribute fonts but not colours, since cells are written without \cf.
          for (const auto& row : t->rows)
            for (const auto& c : row.cells)
              font(c.fontName);
        }
      }
  }

  // Adds a name only once and returns its position; a name already present returns its earlier
  // index.
  int font(const std::string& name) {
    auto it = std::find(fonts_.begin(), fonts_.end(), name);
    if (it != fonts_.end()) return static_cast<int>(it - fonts_.begin());
    fonts_.push_back(name);
    return static_cast<int>(fonts_.size()) - 1;
  }
  // Lookup during writing: a name never collected maps to font 0, the default.
  int fontIndex(const std::string& name) const {
    auto it = std::find(fonts_.begin(), fonts_.end(), name);
    return it == fonts_.end() ? 0 : static_cast<int>(it - fonts_.begin());
  }
  // Black always stays \cf0; each other colour gets the next index in the order first seen, so red
  // then blue become 1 and 2. The new index is the map's size, which works because its keys run
  // 0..n-1 without gaps.
  int colour(std::uint32_t bgr) {
    if (bgr == 0) return 0;
    for (const auto& [index, value] : colours_)
      if (index > 0 && value == bgr) return index;
    const int index = static_cast<int>(colours_.size());
    colours_[index] = bgr;
    return index;
  }
  int colourIndex(std::uint32_t bgr) const {
    if (bgr == 0) return 0;
    for (const auto& [index, value] : colours_)
      if (index > 0 && value == bgr) return index;
    return 0;
  }

  void write(std::ostream& out) const {
    out << "{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      // A font whose name contains "Times" is marked roman; every other font is marked swiss.
      const bool serif = fonts_[i].find("Times") != std::string::npos;
      out << "{\\f" << i << (serif ? "\\froman" : "\\fswiss") << "\\fcharset0 "
          << EscapeRtfText(fonts_[i]) << ";}";
    }
    // The empty entry straight after \colortbl is entry 0, the automatic colour; the entries after
    // it follow the map keys in order, so \cfN matches key N. The low byte is red.
    out << "}\n{\\colortbl;";
    for (const auto& [index, bgr] : colours_) {
      if (index == 0) continue;
      out << "\\red" << (bgr & 0xFF) << "\\green" << ((bgr >> 8) & 0xFF) << "\\blue"
          << ((bgr >> 16) & 0xFF) << ";";
    }
    out << "}\n";
  }

private:
  std::vector<std::string> fonts_;
  std::map<int, std::uint32_t> colours_;
};

class Writer {
public:
  Writer(const ReportDocument& doc, std::ostream& out) : doc_(doc), out_(out), tables_(doc) {}

  void run() {
    const PageSetup& page = doc_.Page();
    out_ << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    tables_.write(out_);
    out_ << "{\\info{\\title " << EscapeRtfText(doc_.Title()) << "}}\n";
    out_ << "\\paperw" << twips(page.pageWidth) << "\\paperh" << twips(page.pageHeight) << "\\margl"
         << twips(page.marginLeft) << "\\margr" << twips(page.marginRight) << "\\margt"
         << twips(page.marginTop) << "\\margb" << twips(page.marginBottom)
         << (page.landscape() ? "\\landscape" : "") << "\\deftab720\\widowctrl\n";
    out_ << "\\sectd" << (page.landscape() ? "\\lndscpsxn" : "") << "\\pgwsxn"
         << twips(page.pageWidth) << "\\pghsxn" << twips(page.pageHeight) << "\\headery"
         << twips(page.headerDistance) << "\\footery" << twips(page.footerDistance) << "\n";
    story("{\\header ", ReportDocument::Part::Header);
    story("{\\footer ", ReportDocument::Part::Footer);
    for (const auto& block : doc_.Closed(ReportDocument::Part::Body).blocks)
      writeBlock(block);
    out_ << "}\n";
  }

private:
  void story(const char* open, ReportDocument::Part part) {
    // An empty story writes nothing, not even an empty header or footer group.
    const Story s = doc_.Closed(part);
    if (s.blocks.empty()) return;
    out_ << open;
    for (const auto& block : s.blocks)
      writeBlock(block);
    out_ << "\\pard\\plain}\n";
  }

  void writeBlock(const Block& block) {
    if (const auto* p = std::get_if<Paragraph>(&block))
      paragraph(*p);
    else if (const auto* t = std::get_if<TableModel>(&block))
      table(*t);
    else if (std::holds_alternative<BlockBreak>(block))
      out_ << "\\pard\\plain\\f" << tables_.fontIndex(doc_.DefaultFontName()) << "\\fs"
           << halfPoints(doc_.DefaultFontSize()) << "\\par\n";
    else
      out_ << "\\pard\\plain\\fs2\\page\\par\n";
  }

  static const char* alignWord(int alignment) {
    switch (alignment) {
    case kAlignCentre:
      return "\\qc";
    case kAlignRight:
      return "\\qr";
    default:
      return "\\ql";
    }
  }

  // Each run is written inside its own group, so these toggles end at the group's closing brace;
  // the trailing space ends the last control word before the text.
  void format(const TextRun& r) {
    out_ << "\\f" << tables_.fontIndex(r.fontName) << "\\fs" << halfPoints(r.fontSize);
    const int cf = tables_.colourIndex(r.colour);
    if (cf != 0) out_ << "\\cf" << cf;
    if (r.bold) out_ << "\\b";
    if (r.italic) out_ << "\\i";
    if (r.underline) out_ << "\\ul";
    out_ << ' ';
  }

  void paragraph(const Paragraph& p) {
    // The tab stops sit at half and all of this width: 6.5 inches of text gives 9360 twips, so
    // tabs at 4680 and 9360.
    const long width = twips(doc_.Page().textWidth());
    const int base = p.runs.empty() ? kAlignLeft : p.runs.front().alignment;
    out_ << "\\pard\\plain" << alignWord(base);
    // Runs aligned otherwise than the first go to a tab stop: centred runs to
    // the middle of the text width, right-aligned runs to its right end.
    bool centreTab = false, rightTab = false;
    // Tab stops are set only when the first run is left-aligned; otherwise the whole paragraph
    // takes the first run's alignment and the later runs simply follow it.
    if (base == kAlignLeft)
      for (const auto& r : p.runs) {
        centreTab = centreTab || r.alignment == kAlignCentre;
        rightTab = rightTab || r.alignment == kAlignRight;
      }
    if (centreTab) out_ << "\\tqc\\tx" << width / 2;
    if (rightTab) out_ << "\\tqr\\tx" << width;
    if (!p.runs.empty()) {
      const TextRun& first = p.runs.front();
      out_ << "\\f" << tables_.fontIndex(first.fontName) << "\\fs" << halfPoints(first.fontSize);
    }
    out_ << ' ';
    int current = base;
    for (const auto& r : p.runs) {
      // A tab is written each time the alignment changes to centre or right; a change back to left
      // writes nothing.
      if (base == kAlignLeft && r.alignment != current) {
        if (r.alignment != kAlignLeft) out_ << "\\tab ";
        current = r.alignment;
      }
      out_ << '{';
      format(r);
      if (r.field != 0) {
        // Any nonzero field other than the page number is written as NUMPAGES; the result 1 is
        // shown until the reader updates the fields.
        const char* code = r.field == kFieldPageNumber ? "PAGE" : "NUMPAGES";
        out_ << "{\\field{\\*\\fldinst {" << code << " }}{\\fldrslt {1}}}";
      } else {
        out_ << EscapeRtfText(r.text);
      }
      out_ << '}';
    }
    out_ << "\\par\n";
  }

  void table(const TableModel& t) {
    // The tables take the same share of the text width as on the page their
    // widths are given for.
    const double design = doc_.DesignTextWidth();
    // A design width of 6.5 inches on a page with 9 inches of text width gives a scale of about
    // 1.385.
    const double scale = design > 0.0 ? doc_.Page().textWidth() / design : 1.0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      const TableRowModel& row = t.rows[i];
      out_ << "\\trowd\\trgaph72\\trleft0";
      // The heading rows repeat on each page the table goes on to.
      if (i < t.headerRows) out_ << "\\trhdr";
      if (row.minHeight > 0.0) out_ << "\\trrh" << twips(row.minHeight);
      double right = 0.0;
      for (const auto& c : row.cells) {
        const char* b = "\\brdrs\\brdrw10";
        if (c.borders.left) out_ << "\\clbrdrl" << b;
        if (c.borders.top) out_ << "\\clbrdrt" << b;
        if (c.borders.right) out_ << "\\clbrdrr" << b;
        if (c.borders.bottom) out_ << "\\clbrdrb" << b;
        // \cellx takes the cumulative right edge: cells 1 and 2 inches wide at scale 1 give 1440
        // and 4320.
        right += c.width * scale;
        out_ << "\\cellx" << twips(right);
      }
      out_ << "\n";
      for (const auto& c : row.cells) {
        out_ << "\\pard\\plain\\intbl" << alignWord(c.alignment) << "{\\f"
             << tables_.fontIndex(c.fontName) << "\\fs" << halfPoints(c.fontSize);
        if (c.bold) out_ << "\\b";
        if (c.italic) out_ << "\\i";
        out_ << ' ' << EscapeRtfText(c.text) << "}\\cell\n";
      }
      out_ << "\\row\n";
    }
    // Ends the table so that the next paragraph is not placed in a cell.
    out_ << "\\pard\\plain\n";
  }

  const ReportDocument& doc_;
  std::ostream& out_;
  Tables tables_;
};

} // namespace

std::string EscapeRtfText(const std::string& utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::string out;
  out.reserve(utf8.size());
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u < 0x20 || u == 0x7F) {
      // other control characters have no place in the text
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?";
    }
  }
  return out;
}

std::string WriteRtf(const ReportDocument& document) {
  std::ostringstream out;
  // The whole document is built in memory and returned as one string.
  Writer(document, out).run();
  return out.str();
}

} // namespace lnw::reportdoc
