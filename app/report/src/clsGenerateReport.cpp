/*
 * Builds the line-sizing report as a document of tables and shows it in the viewer the context
 * supplies. GenerateReport makes the document, attaches it to the viewer's editor and writes the
 * header and footer; GenSection then writes the system inputs, the line inputs, a page break, the
 * results and any notes. Only when all of that succeeds is the document finished and the viewer
 * shown modally. Each table is a numbered list of cells in which a NewRow cell starts a row, and
 * the Gen methods fill the cells by number. Procedure objects record the innermost method an error
 * left, so the failure box can name it.
 */
#include "report/clsGenerateReport.h"

#include "engine/RefrigerantCatalogue.h"
#include "report/ReportEngine.h"
#include "report/ReportUi.h"
#include "shell/EngineInputs.h"
#include "shell/ErrorHandler.h"
#include "shell/RecordFields.h"
#include "units/UnitConversion.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numeric>
#include <optional>

using lnw::reportdoc::ReportCell;
using lnw::reportdoc::ReportDocument;
using lnw::reportdoc::ReportTable;

namespace lnw::report {

namespace {

constexpr const char* kModule = "clsGenerateReport";
// Width in inches of the full tables, which their cell widths add up to: 3.65 + 0.2 + 3.65 in the
// system table.
constexpr double kTableWidth = 7.5;
// The narrow second column of each table keeps its labels off its values. It
// is a Spacer: its width widens the label's cell, so that it shows as no
// empty column of its own, on the page or in a word processor.

// Alignment codes of the report: titles centred, labels right, text left.
constexpr int kCentre = reportdoc::kAlignCentre;
constexpr int kRight = reportdoc::kAlignRight;
constexpr int kLeft = reportdoc::kAlignLeft;

// The record keeps yes/no fields as integers; any non-zero value counts as yes.
bool flag(std::int16_t f) { return f != 0; }

// A width of 0 or less keeps the cell's own width; height, font and alignment are always set.
void formatCell(ReportCell& c, double width, double height, double fontSize, int alignment) {
  if (width > 0.0) c.Width = width;
  c.Height = height;
  c.FontName = "Arial";
  c.FontSize = fontSize;
  c.Alignment = alignment;
}

// The title row of a table: bold, centred across the table, without
// borders.
void titleCell(ReportCell& c, std::string text, double height, double width) {
  c.NewRow = true;
  c.Text = std::move(text);
  formatCell(c, width, height, 12, kCentre);
  c.Bold = true;
  c.Borders.SetAllVisible(false);
}

// Cell `column` (1 to 5) of row `row` (from 1) of a grid of the three lines
// that starts at cell `first`.
int gridCell(int first, int row, int column) { return first + 5 * (row - 1) + column - 1; }

// The rows 2 to 18 of the line inputs table: what each line shows there,
// an entry of the record or (none) the not-applicable mark; a row of
// neither is left empty. A riser length is the mark for a refrigerant sized
// without risers.
struct InputRow {
  // True for the three separator rows, which get no text in any line's column.
  bool empty;
  std::array<std::optional<shell::Entry>, 3> entry; // suction, discharge, liquid
  // The row whose value gives way to the mark when the line takes no riser inputs.
  bool riser = false;
};
using E = shell::Entry;
constexpr std::optional<shell::Entry> kNone;
// Indexed by row − 2: kInputRows[0] is row 2 and kInputRows[16] row 18. The empty entries are rows
// 6, 12 and 18, the same rows GenLineInputs makes bold, so those rows carry a label only.
const InputRow kInputRows[17] = {
    {false, {E::SucMaxPresDrop, E::DiscMaxPresDrop, E::LiqMaxPD}},
    {false, {E::SucTotLineLen, E::DiscLineLen, E::LiqLineLen}},
    {false, {E::SucVerRisLen, E::DiscRiserLen, E::LiqRiserLen}, true},
    {false, {kNone, kNone, E::LiqVerDropLen}},
    {true, {}},
    {false, {E::SucEquivLen, E::DiscEquivLen, E::LiqEquivLen}},
    {false, {E::SucPressDrop, E::DiscPressDrop, E::LiqPressDrop}},
    {false, {kNone, kNone, E::LiqSoleValves}},
    {false, {kNone, kNone, E::LiqFiltDrier}},
    {false, {kNone, kNone, E::LiqSightGlass}},
    {true, {}},
    {false, {E::SucSatSucTemp, E::DiscSST, kNone}},
    {false, {E::SucSupHeat, kNone, kNone}}, // superheat
    {false, {E::SucLiqTemp, kNone, kNone}}, // liquid temperature
    {false, {kNone, E::DiscSCT, kNone}},    // minimum-load condensing temperature
    {false, {kNone, E::DiscGSH, kNone}},    // gas discharge superheat
    {true, {}},
};

} // namespace

// Writes two-digit month and day and a four-digit year in the locale's field order and with its
// separator: a format d.M.yy gives dd.MM.yyyy and M/d/yy gives MM/dd/yyyy. Year-first formats and
// formats with month names are left to the locale.
QString ReportDateText(const QDate& date, const QLocale& locale) {
  const QString fmt = locale.dateFormat(QLocale::ShortFormat);
  const auto m = fmt.indexOf(QLatin1Char('M'));
  const auto d = fmt.indexOf(QLatin1Char('d'));
  const auto y = fmt.indexOf(QLatin1Char('y'));
  // Year-first dates and dates with the month's name are written as the
  // locale writes them.
  if (m < 0 || d < 0 || y < 0 || y < m || y < d || fmt.contains(QStringLiteral("MMM")))
    return locale.toString(date, fmt);
  // The separator is the first character between the first two fields that
  // is not a field letter.
  QString sep = QStringLiteral("/");
  // The search starts at the earlier of month and day; with no separator after it, "/" stays.
  const auto start = std::min(m, d);
  for (auto i = start; i < fmt.size(); ++i)
    if (!fmt[i].isLetter()) {
      sep = fmt[i];
      break;
    }
  const QString pattern =
      m < d ? QStringLiteral("MM%1dd%1yyyy").arg(sep) : QStringLiteral("dd%1MM%1yyyy").arg(sep);
  // The C locale writes the fields with plain ASCII digits, whatever the user's locale.
  return QLocale::c().toString(date, pattern);
}

// Writes hours and minutes only, with two-digit hours. With a 12-hour locale 14:05 gives 02:05 and
// the locale's pm text, and 00:05 gives 12:05 with its am text.
QString ReportTimeText(const QTime& time, const QLocale& locale) {
  const QString fmt = locale.timeFormat(QLocale::ShortFormat);
  QString sep = QStringLiteral(":");
  // The separator is the first non-letter after the first hour letter; ":" when there is none.
  const auto h = fmt.indexOf(QRegularExpression(QStringLiteral("[hH]")));
  for (auto i = h < 0 ? 0 : h; i < fmt.size(); ++i)
    if (!fmt[i].isLetter()) {
      sep = fmt[i];
      break;
    }
  const bool twentyFour = !fmt.contains(QLatin1Char('a'), Qt::CaseInsensitive);
  const QString mm = QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
  if (twentyFour && time.hour() > 12)
    return QStringLiteral("%1%2%3").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(sep, mm);
  int h12 = time.hour() % 12;
  if (h12 == 0) h12 = 12;
  const QString ampm = time.hour() < 12 ? locale.amText() : locale.pmText();
  return QStringLiteral("%1%2%3 %4").arg(h12, 2, 10, QLatin1Char('0')).arg(sep, mm, ampm);
}

// m_sys binds to the record the context points at, so sysData must be non-null and outlive this
// object.
clsGenerateReport::clsGenerateReport(ReportContext context)
    : m_ctx(std::move(context)), m_sys(*m_ctx.sysData) {}

// Without a text source every text shows as question marks in the report instead of failing it.
QString clsGenerateReport::res(std::int32_t id) const {
  return m_ctx.getString ? m_ctx.getString(id) : QStringLiteral("?????");
}

ReportUi clsGenerateReport::ui() const { return ReportUi(*m_ctx.desktop); }

void clsGenerateReport::reportError(const char* procedure) {
  ui().ReportError(CurrentError(), QString::fromLatin1(kModule), QString::fromLatin1(procedure));
}

// Counts are written without decimals, every other unit with one.
std::string clsGenerateReport::entryText(shell::Entry e) {
  const std::int32_t unit = shell::FieldOf(e).unit;
  return value(shell::EntryValue(m_sys, e), unit, unit == UNIT_COUNT ? "0" : "0.0");
}

// Without an engine a size shows as a single space, as an unknown size does.
std::string clsGenerateReport::pipeSize(std::int16_t size) {
  if (!m_ctx.engine) return " ";
  return m_ctx.engine->GetPipeSizeString(size);
}

// Records how many exceptions were in flight on entry, so the destructor can tell leaving by a new
// error from a normal return during an outer unwind.
clsGenerateReport::Procedure::Procedure(clsGenerateReport& report, const char* name)
    : m_report(report), m_name(name), m_unwinding(std::uncaught_exceptions()) {}

// Example: an error in GetText called from GenSystemsInput: GetText's object is destroyed first
// and records "GetText"; GenSystemsInput's and GenSection's find m_failedIn set and leave it.
clsGenerateReport::Procedure::~Procedure() {
  // Left by an error: the first procedure to see it is the innermost.
  if (std::uncaught_exceptions() > m_unwinding && m_report.m_failedIn == nullptr)
    m_report.m_failedIn = m_name;
}

// Without an error the text stands alone; otherwise the standard error text follows a blank line
// and names the recorded procedure, or GenerateReport when none recorded one.
QString clsGenerateReport::failureText(const QString& text,
                                       const std::optional<Error>& error) const {
  if (!error) return text;
  return text + QStringLiteral("\r\n\r\n") +
         shell::StandardErrorText(
             *error, QString::fromLatin1(kModule),
             QString::fromLatin1(m_failedIn != nullptr ? m_failedIn : "GenerateReport"));
}

// Returns true only when the report was written and shown. Each failure after BeginContent closes
// the content and takes the document from the viewer; m_obReportDoc is released on every path,
// while m_lastDoc keeps the last document made.
bool clsGenerateReport::GenerateReport() {
  WaitCursor wait;
  bool result = false;
  // Cleared each run, so a failure names only a procedure of this run.
  m_failedIn = nullptr;
  try {
    m_obReportDoc = std::make_shared<ReportDocument>();
    m_lastDoc = m_obReportDoc;
    m_sNotApplicable = res(839);
    m_sReportTitle = res(840);
    m_sProjectLabel = res(841) + QLatin1Char(' ');
    m_sCompanyLabel = res(842) + QLatin1Char(' ');
    // Without a unit conversion the unit system is 0.
    m_nUnitSystem = m_ctx.unitConversion ? m_ctx.unitConversion->UnitSystem() : 0;

    ReportViewerHost* viewer = m_ctx.viewer;
    if (viewer) viewer->SetHelpContext(kReportHelpContext);
    // Without a viewer, or when the document cannot attach to the viewer's editor, nothing is
    // shown and no message is given.
    if (!viewer || !m_obReportDoc->AttachEditor(viewer->EditorHandle(), viewer->WindowHandle())) {
      wait.Restore();
      m_obReportDoc.reset();
      return false;
    }
    m_obReportDoc->NewDocument(m_sReportTitle.toStdString(), m_ctx.projectFolder.toStdString(),
                               "Untitled", "", "", "", "", reportdoc::kSaveModeRtf);
    m_obReportDoc->DocumentOption(0);
    viewer->SetDocument(m_obReportDoc);
    viewer->SetSystemName(QString::fromStdString(m_sys.System.sSystemName));

    // The content opened here is closed by EndContent on every later path; the outer catch checks
    // InContent for that.
    m_obReportDoc->BeginContent();
    m_obReportDoc->SetDefaultFontName("Arial");
    m_obReportDoc->SetDefaultFontSize(8);
    m_obReportDoc->SetMargins(0.5, 1.0, 0.5, 0.5, 0.5, 0.5);

    // The command's one trap: a failure while writing the header or the
    // body ends the report with the box of its own (843, 467), once, which
    // carries the error.
    std::optional<Error> failure;
    // Runs one writing stage and turns any exception into false, keeping the error for the box; a
    // stage that returns false by itself leaves failure empty, so its box carries no error text.
    const auto step = [&failure](auto&& write) {
      try {
        return write();
      } catch (...) {
        failure = CurrentError();
        return false;
      }
    };
    if (!step([&] { return SetHeaderFooter(m_ctx.companyName, m_ctx.projectName); })) {
      wait.Restore();
      ui().MsgBox(failureText(res(843), failure), lnw::ui::kOKOnly | lnw::ui::kCritical);
      m_obReportDoc->EndContent(true, 0);
      // The half-written document is taken from the viewer after the box, so it is never shown.
      viewer->SetDocument(nullptr);
    } else if (!step([&] { return GenSection(); })) {
      wait.Restore();
      ui().MsgBox(failureText(res(467), failure), lnw::ui::kOKOnly | lnw::ui::kCritical);
      m_obReportDoc->EndContent(true, 0);
      viewer->SetDocument(nullptr);
    } else {
      // Only a complete report is saved in the finishing mode and shown.
      m_obReportDoc->SaveDocument(reportdoc::kSaveModeFinish, 0);
      m_obReportDoc->EndContent(true, 0);
      wait.Restore();
      viewer->ShowModal();
      result = true;
    }
  } catch (...) {
    // Errors outside the two stages, in the set-up or in finishing, get the module's error report
    // instead of the stage boxes.
    wait.Restore();
    reportError("GenerateReport");
    if (m_obReportDoc && m_obReportDoc->InContent()) m_obReportDoc->EndContent(true, 0);
    if (m_ctx.viewer) m_ctx.viewer->SetDocument(nullptr);
    result = false;
  }
  m_obReportDoc.reset();
  return result;
}

bool clsGenerateReport::SetHeaderFooter(const QString& company, const QString& project) {
  const Procedure here(*this, "SetHeaderFooter");
  ReportDocument& d = *m_obReportDoc;
  // The date and time come from the context's clock when it has one, otherwise from the system
  // clock, and are formatted for the context's locale.
  const QDateTime now = m_ctx.clock ? m_ctx.clock() : QDateTime::currentDateTime();
  const std::string date = ReportDateText(now.date(), m_ctx.locale).toStdString();
  const std::string time = ReportTimeText(now.time(), m_ctx.locale).toStdString();

  // The header holds the title line with the system name, then the project and the date, then the
  // company and the time.
  d.EditHeader(true, 0);
  d.SetMargins(0.5, 0.25, 0.5, 0.5, 0.5, 0.5);
  d.AddText(text(468) + " " + m_sys.System.sSystemName, "Arial", 12, 0xFF0000,
            reportdoc::kStyleBold, std::nullopt, kCentre, 240, true);
  d.AddText((m_sProjectLabel + project).toStdString(), "Arial", 8, 0, 0, std::nullopt, kLeft, 240,
            false);
  d.AddText(date, "Arial", 8, 0, 0, std::nullopt, kRight, 240, true);
  d.AddText((m_sCompanyLabel + company).toStdString(), "Arial", 8, 0, 0, std::nullopt, kLeft, 240,
            false);
  d.AddText(time, "Arial", 8, 0, 0, std::nullopt, kRight, 240, true);
  d.EditHeader(false, 0);

  d.EditFooter(true, 0);
  d.AddTextEx(m_ctx.titleText.toStdString(), {}, {}, 0, 0, 0, {}, "Arial", 8, {}, 0, {}, {}, {}, 0,
              0, reportdoc::kDefaultValue, 0);
  // A single space between the footer's texts and fields keeps them apart.
  const auto blank = [&d] {
    d.AddText(" ", std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt,
              reportdoc::kAlignInherit, reportdoc::kDefaultValue, false);
  };
  // The footer reads: title text, text 469, page number, text 470, page count, with blanks
  // between.
  d.AddText(text(469), std::nullopt, 8, std::nullopt, 0, 100, kRight, 16, false);
  blank();
  d.InsertField(reportdoc::kFieldPageNumber, 1);
  blank();
  d.AddText(text(470), "Arial", 8, std::nullopt, 0, std::nullopt, reportdoc::kAlignInherit,
            reportdoc::kDefaultValue, false);
  blank();
  d.InsertField(reportdoc::kFieldPageCount, 1);
  d.EditFooter(false, 0);
  d.HeaderFooterOption(true);
  return true;
}

// Any stage that returns false stops the rest; the results start on a new page.
bool clsGenerateReport::GenSection() {
  const Procedure here(*this, "GenSection");
  if (!GenSystemsInput()) return false;
  if (!GenLineInputs()) return false;
  m_obReportDoc->InsertPageBreak(reportdoc::kPageBreakNewPage, true);
  if (!GenResultsSection()) return false;
  // The long-line note needs both a liquid line length of 100 or more in the record and a used
  // liquid line.
  if (m_sys.Liquid.fLiquidLineLength >= 100.0f && flag(m_sys.System.nLiquidLineUsed)) {
    if (!GenNotes(res(471) + QStringLiteral("  ") + res(472))) return false;
  }
  if (SizesChosenByUser()) {
    // A break separates the user-sizes note from whatever comes before it.
    m_obReportDoc->InsertBreak(1);
    return GenNotes(res(473));
  }
  return true;
}

bool clsGenerateReport::SizesChosenByUser() {
  // The note follows the sizes shown: any of them that is not the size the
  // engine chooses for the entries was picked by the user, whatever became
  // of the mark of the pick. Where the engine cannot tell, the mark stands.
  if (m_ctx.engine)
    if (const std::optional<bool> calculated = m_ctx.engine->SizesAsCalculated(m_sys))
      return !*calculated;
  return flag(m_sys.Flags.nUserModified);
}

// A borderless row of three cells: a bold label 1.0 inch wide, a 0.1 spacer and the note 6.4 wide,
// 7.5 in all like the other tables.
bool clsGenerateReport::GenNotes(const QString& note) {
  const Procedure here(*this, "GenNotes");
  ReportTable t;
  t.SetDocument(m_obReportDoc);
  t.DefineCells(3, {});
  for (m_nCell = 1; m_nCell <= 3; ++m_nCell) {
    ReportCell& c = t.Cell(m_nCell);
    c.Borders.SetAllVisible(false);
    c.Height = 0.2;
    c.FontName = "Arial";
    c.FontSize = 9;
  }
  ReportCell& label = t.Cell(1);
  label.Width = 1.0;
  label.Alignment = kRight;
  label.Text = text(533);
  label.FontSize = 9;
  label.Bold = true;
  label.Emphasis = true;
  t.Cell(2).Width = 0.1;
  t.Cell(2).Alignment = kRight;
  t.Cell(2).Spacer = true;
  ReportCell& body = t.Cell(3);
  body.Width = 6.4;
  body.Alignment = kLeft;
  body.Text = note.toStdString();
  body.FontSize = 8;
  t.TableOption(0);
  t.WriteTo(*m_obReportDoc);
  return true;
}

// The number of decimals is the count of digits after the point in format: "0.00" gives 2 and "0"
// gives 0. Group separators are left out, so 1234.5 with "0.00" shows as 1234.50, followed by a
// space and the unit's label.
QString clsGenerateReport::GetText(double value, std::int32_t unitCode, const QString& format) {
  const Procedure here(*this, "GetText");
  const double shown =
      m_ctx.unitConversion ? m_ctx.unitConversion->ConvertToDisplay(value, unitCode) : value;
  int decimals = 0;
  const auto dot = format.indexOf(QLatin1Char('.'));
  if (dot >= 0) decimals = static_cast<int>(format.size() - dot - 1);
  QLocale locale = m_ctx.locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString number = locale.toString(shown, 'f', decimals);
  // A value that rounds to zero is written without a sign.
  if (std::fabs(shown) * std::pow(10.0, decimals) < 0.5)
    number = locale.toString(0.0, 'f', decimals);
  return number + QLatin1Char(' ') +
         QString::fromStdString(UnitConversion::UnitLabel(unitCode, m_nUnitSystem));
}

// Joins the used lines with " / ", using one text for the first line named and another for a later
// one; suction and liquid give res(534) + " / " + res(537), and no line used gives res(539).
QString clsGenerateReport::GetSysContString() {
  const Procedure here(*this, "GetSysContString");
  QString s;
  const auto add = [&s, this](std::int32_t first, std::int32_t later) {
    s = s.isEmpty() ? res(first) : s + QStringLiteral(" / ") + res(later);
  };
  if (flag(m_sys.System.nSuctionLineUsed)) add(534, 534);
  if (flag(m_sys.System.nDischargeLineUsed)) add(536, 535);
  if (flag(m_sys.System.nLiquidLineUsed)) add(538, 537);
  return s.isEmpty() ? res(539) : s;
}

// Cell 1 of every table made here is its bold, centred, borderless title.
void clsGenerateReport::beginTable(ReportTable& t, int cells, std::int32_t title, double height,
                                   double width) {
  t.SetDocument(m_obReportDoc);
  t.DefineCells(cells, {});
  titleCell(t.Cell(1), text(title), height, width);
}

// Formats rows of five cells from cell first: a right-aligned label 2.75 wide, a spacer, then
// three centred value columns 1.5 wide. A label id of 0 leaves the label empty, and a spacerWidth
// of 0 keeps the spacer's width. With the line inputs' 0.2 spacer a row is 2.75 + 0.2 + 3 × 1.5 =
// 7.45 inches, the width of that grid's title table.
void clsGenerateReport::lineGrid(ReportTable& t, int first, std::span<const std::int32_t> labels,
                                 double spacerWidth, std::initializer_list<int> boldRows,
                                 const std::array<std::int32_t, 3>& headings) {
  const int rows = static_cast<int>(labels.size());
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 5; ++c) {
      m_nCell = gridCell(first, r, c);
      ReportCell& cell = t.Cell(m_nCell);
      cell.NewRow = c == 1;
      cell.Borders.SetAllVisible(true);
      cell.Height = 0.1;
      cell.FontName = "Arial";
      cell.FontSize = 9;
      if (c == 1) {
        cell.Width = 2.75;
        cell.Alignment = kRight;
        const std::int32_t label = labels[static_cast<std::size_t>(r - 1)];
        if (label != 0) cell.Text = text(label);
        cell.Bold = std::find(boldRows.begin(), boldRows.end(), r) != boldRows.end();
      } else if (c == 2) {
        if (spacerWidth > 0.0) cell.Width = spacerWidth;
        cell.Alignment = kRight;
        cell.Spacer = true;
      } else {
        cell.Width = 1.5;
        cell.Alignment = kCentre;
      }
    }
  // Row 1's value cells become the bold column headings.
  for (int c = 3; c <= 5; ++c) {
    ReportCell& heading = t.Cell(gridCell(first, 1, c));
    heading.Text = text(headings[static_cast<std::size_t>(c - 3)]);
    heading.Bold = true;
  }
}

// 29 cells: the title, a blank row in cell 2, then nine rows of label, spacer and value at cells
// 3k to 3k + 2 for k from 1 to 9, so row 9 ends at cell 29. The labels are texts 510 to 518.
bool clsGenerateReport::GenSystemsInput() {
  const Procedure here(*this, "GenSystemsInput");
  ReportTable t;
  beginTable(t, 29, 509, 0.2, kTableWidth);
  ReportCell& blank = t.Cell(2);
  blank.NewRow = true;
  formatCell(blank, kTableWidth, 0.0, 12, kCentre);
  blank.Bold = true;

  const shell::SysDataSystem& s = m_sys.System;
  QString psm;
  // A sizing method or pipe material other than 0 or 1 leaves its value empty.
  if (s.nPipeSizingMethod == 0) psm = m_ctx.psmFit;
  if (s.nPipeSizingMethod == 1) psm = m_ctx.psmAshrae;
  QString pm;
  if (s.nPipeMaterialIndex == 0) pm = res(465);
  if (s.nPipeMaterialIndex == 1) pm = res(466);
  const std::string refrigerant =
      m_ctx.engine ? m_ctx.engine->GetRefrigerantString(s.nRefrigTypeIndex) : std::string();
  const std::string values[9] = {refrigerant,
                                 psm.toStdString(),
                                 pm.toStdString(),
                                 GetSysContString().toStdString(),
                                 entryText(shell::Entry::SysCap),
                                 entryText(shell::Entry::SatSucTemp),
                                 entryText(shell::Entry::SatCondTemp),
                                 entryText(shell::Entry::MinSysCap),
                                 std::string()};
  for (int row = 1; row <= 9; ++row) {
    m_nCell = 3 * row;
    ReportCell& label = t.Cell(m_nCell);
    label.NewRow = true;
    label.Text = text(509 + row);
    formatCell(label, 3.65, 0.1, 9, kRight);
    label.Borders.SetAllVisible(false);
    ReportCell& spacer = t.Cell(m_nCell + 1);
    formatCell(spacer, 0.2, 0.1, 9, kCentre);
    spacer.Borders.SetAllVisible(false);
    spacer.Spacer = true;
    ReportCell& v = t.Cell(m_nCell + 2);
    formatCell(v, 3.65, row == 9 ? 0.0 : 0.1, 9, kLeft);
    v.Borders.SetAllVisible(false);
    v.Text = values[row - 1];
  }
  t.TableOption(0);
  t.WriteTo(*m_obReportDoc);
  m_obReportDoc->InsertBreak(1);
  return true;
}

bool clsGenerateReport::GenLineInputs() {
  const Procedure here(*this, "GenLineInputs");
  {
    ReportTable title;
    // The title goes in a one-cell table of its own, 7.45 inches wide to match the grid below it.
    beginTable(title, 1, 474, 0.09, 7.45);
    title.TableOption(0);
    title.WriteTo(*m_obReportDoc);
  }
  ReportTable t;
  t.SetDocument(m_obReportDoc);
  // 155 cells: 31 rows of five.
  t.DefineCells(155, {});
  // Rows 1 to 31, labelled with texts 475 to 505 (the first beside the
  // headings).
  std::array<std::int32_t, 31> labels{};
  std::iota(labels.begin(), labels.end(), 475);
  lineGrid(t, 1, labels, 0.2, {1, 6, 12, 18}, {506, 507, 508});
  // Cells 56 to 85 are rows 12 to 17, whose cells get height 0 for a refrigerant sized without
  // risers.
  if (!engine::SizedWithRisers(m_sys.System.nRefrigTypeIndex))
    for (int cell = 56; cell <= 85; ++cell)
      t.Cell(cell).Height = 0.0;
  for (int line = 0; line < 3; ++line)
    if (!GenLineColumn(t, line)) return false;
  t.TableOption(0);
  t.WriteTo(*m_obReportDoc);
  m_obReportDoc->InsertBreak(1);
  return true;
}

// Fills column 3 + line for rows 2 to 31, so 3 is suction, 4 discharge and 5 liquid. An unused
// line shows the mark in every row but the empty ones; the riser row and the riser fittings show
// it too when the line takes no riser inputs. Example: row 4 of the liquid line is cell 5 × 3 + 3
// + 2 = 20.
bool clsGenerateReport::GenLineColumn(ReportTable& t, int line) {
  static const char* const procedures[3] = {"GenSuctionLine", "GenDischargeLine", "GenLiquidLine"};
  // Each line gets its own procedure name, so a failure box names the line.
  const Procedure here(*this, procedures[line]);
  const shell::SysDataSystem& s = m_sys.System;
  const bool used = flag(line == 0   ? s.nSuctionLineUsed
                         : line == 1 ? s.nDischargeLineUsed
                                     : s.nLiquidLineUsed);
  // The riser inputs of a line sized without risers take no part in its
  // sizing: the report lists what the calculation used.
  const bool risers = shell::RiserInputsTaken(s.nRefrigTypeIndex, line);
  const std::string mark = m_sNotApplicable.toStdString();

  // The column of the line: rows 2 to 18, then its thirteen fitting and
  // valve counts (rows 19 to 31).
  for (int r = 2; r <= 31; ++r) {
    m_nCell = 5 * (r - 1) + 3 + line;
    std::string text;
    if (r <= 18) {
      const InputRow& row = kInputRows[r - 2];
      const std::optional<shell::Entry> e = row.entry[static_cast<std::size_t>(line)];
      if (row.empty)
        text.clear();
      else if (!used || !e || (row.riser && !risers))
        text = mark;
      else
        text = entryText(*e);
    } else {
      // Rows 19 to 31 follow the engine's fitting order, indexes 0 to 12.
      const shell::Fitting f = shell::kEngineFittingOrder[static_cast<std::size_t>(r - 19)];
      text = used && (risers || !shell::IsRiserFitting(f))
                 ? value(shell::FittingCount(m_sys, line, f), UNIT_COUNT, "0")
                 : mark;
    }
    t.Cell(m_nCell).Text = text;
  }
  return true;
}

// Results table: row k (1 to 17) holds cells 5k-2 to 5k+2.
namespace {
// Example: row 2, column 3 is cell 3 + 5 + 2 = 10; row 17 ends at cell 87, and cell 88 closes the
// table.
int resultCell(int row, int column) { return gridCell(3, row, column); }

// Sets every cell of rows first to last to height 0.
void hideRows(ReportTable& t, int first, int last) {
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= 5; ++c)
      t.Cell(resultCell(r, c)).Height = 0.0;
}
} // namespace

// 88 cells: the title, a blank row in cell 2, the 17-row grid from cell 3, then a closing cell
// with one border side visible.
bool clsGenerateReport::GenResultsSection() {
  const Procedure here(*this, "GenResultsSection");
  ReportTable t;
  beginTable(t, 88, 520, 0.09, kTableWidth);
  ReportCell& blank = t.Cell(2);
  blank.NewRow = true;
  blank.Borders.SetAllVisible(false);
  blank.Height = 0.09;
  blank.Width = kTableWidth;

  // The riser lengths the calculation took (none for a refrigerant sized
  // without risers, whatever the record keeps).
  const float suctionRiser = shell::RiserLengthInEffect(m_sys, 0);
  const float dischargeRiser = shell::RiserLengthInEffect(m_sys, 1);
  // Rows 1 to 17: the headings (no label), then the suction's results (rows
  // 2 to 7), the discharge's (8 to 13) and the liquid line's (14 to 17).
  const std::int32_t suctionRiserLabel = suctionRiser == 0.0f ? 529 : 522;
  const std::int32_t dischargeRiserLabel = dischargeRiser == 0.0f ? 529 : 522;
  const std::array<std::int32_t, 17> labels = {0,   521, suctionRiserLabel,
                                               523, 524, 525,
                                               526, 527, dischargeRiserLabel,
                                               523, 524, 525,
                                               526, 528, 529,
                                               525, 530};
  lineGrid(t, resultCell(1, 1), labels, 0.0, {2, 8, 14}, {531, 532, 532});

  // ReArrangeResults changes only labels and heights, so it can run before the values are written
  // into the same cells.
  if (!ReArrangeResults(t) || !GenSuctionResults(t) || !GenDischargeResults(t) ||
      !GenLiquidResults(t))
    return false;

  ReportCell& closing = t.Cell(88);
  closing.NewRow = true;
  closing.Width = kTableWidth;
  closing.Borders.Side(2).Visible = true;
  closing.Borders.Side(4).Visible = false;
  closing.Borders.Side(1).Visible = false;
  closing.Borders.Side(3).Visible = false;
  t.TableOption(0);
  t.WriteTo(*m_obReportDoc);
  return true;
}

// For suction (rows 2 to 7) and discharge (8 to 13): an empty or unused line sets all six rows to
// height 0; with no riser in effect the riser A, riser B and capacity rows go (4, 5 and 7 for
// suction); a riser without a B size keeps riser A under the single-riser label and sets riser B
// to 0. The liquid rows 14 to 17 go whole when that line is empty or unused.
bool clsGenerateReport::ReArrangeResults(ReportTable& t) {
  const Procedure here(*this, "ReArrangeResults");
  struct Block {
    int first;    // heading row
    float length; // line length
    bool used;
    float riser; // riser length
    std::int16_t vertB;
    std::int32_t singleRiserLabel;
  };
  const Block blocks[2] = {
      {2, m_sys.Suction.fLineLength, flag(m_sys.System.nSuctionLineUsed),
       shell::RiserLengthInEffect(m_sys, 0), m_sys.SuctionRes.nVertBPipeSizeIdx, 540},
      {8, m_sys.Discharge.fLineLength, flag(m_sys.System.nDischargeLineUsed),
       shell::RiserLengthInEffect(m_sys, 1), m_sys.DischargeRes.nVertBPipeSizeIdx, 541},
  };
  for (const Block& b : blocks) {
    if (b.length == 0.0f || !b.used) {
      hideRows(t, b.first, b.first + 5);
    } else if (b.length > 0.0f && b.riser == 0.0f) {
      hideRows(t, b.first + 2, b.first + 3);
      hideRows(t, b.first + 5, b.first + 5);
    } else if (b.length > 0.0f && b.riser > 0.0f && b.vertB == shell::PIPE_SIZE_NONE) {
      t.Cell(resultCell(b.first + 2, 1)).Text = text(b.singleRiserLabel);
      hideRows(t, b.first + 3, b.first + 3);
    }
  }
  if (m_sys.Liquid.fLiquidLineLength == 0.0f || !flag(m_sys.System.nLiquidLineUsed))
    hideRows(t, 14, 17);
  return true;
}

namespace {

void setRow(ReportTable& t, int row, std::string c3, std::string c4, std::string c5) {
  t.Cell(resultCell(row, 3)).Text = std::move(c3);
  t.Cell(resultCell(row, 4)).Text = std::move(c4);
  t.Cell(resultCell(row, 5)).Text = std::move(c5);
}

} // namespace

namespace {

// Rows first to first + 4 of a suction or discharge block: horizontal, riser
// A, riser B (its drops not printed), totals, minimum capacity.
void lineResults(ReportTable& t, int first, const shell::SysDataLineRes& r, const std::string& mark,
                 const std::function<std::string(std::int16_t)>& size,
                 const std::function<std::string(double, std::int32_t)>& show) {
  // The totals row leaves its size column empty, and the capacity row puts its value in the size
  // column.
  setRow(t, first, size(r.nHorizPipeSizeIdx), show(r.fHorizPDTemp, UNIT_TEMPERATURE_DIFF),
         show(r.fHorizPDPress, UNIT_PRESSURE_DIFF));
  setRow(t, first + 1, size(r.nVertAPipeSizeIdx), show(r.fVertAPDTemp, UNIT_TEMPERATURE_DIFF),
         show(r.fVertAPDPress, UNIT_PRESSURE_DIFF));
  setRow(t, first + 2, size(r.nVertBPipeSizeIdx), mark, mark);
  setRow(t, first + 3, "", show(r.fTotalPDTemp, UNIT_TEMPERATURE_DIFF),
         show(r.fTotalPDPress, UNIT_PRESSURE_DIFF));
  setRow(t, first + 4, show(r.fMinOECap, UNIT_CAPACITY), "", "");
}

} // namespace

// Writes every drop with two decimals; first is the block's horizontal row, 3 for suction and 9
// for discharge, just below each heading row.
bool clsGenerateReport::genLineResults(ReportTable& t, int first,
                                       const shell::SysDataLineRes& results,
                                       const char* procedure) {
  const Procedure here(*this, procedure);
  m_nCell = resultCell(first, 3);
  lineResults(
      t, first, results, m_sNotApplicable.toStdString(),
      [this](std::int16_t n) { return pipeSize(n); },
      [this](double v, std::int32_t unit) { return value(v, unit, "0.00"); });
  return true;
}

bool clsGenerateReport::GenSuctionResults(ReportTable& t) {
  return genLineResults(t, 3, m_sys.SuctionRes, "GenSuctionResults");
}

bool clsGenerateReport::GenDischargeResults(ReportTable& t) {
  return genLineResults(t, 9, m_sys.DischargeRes, "GenDischargeResults");
}

// Rows 15 to 17: the horizontal size and drops, the totals with an empty size column, then the
// required subcooling in the size column; row 14 keeps only its label.
bool clsGenerateReport::GenLiquidResults(ReportTable& t) {
  const Procedure here(*this, "GenLiquidResults");
  const shell::SysDataLiquidRes& r = m_sys.LiquidRes;
  m_nCell = resultCell(15, 3);
  setRow(t, 15, pipeSize(r.nLiquidHorizPipeSizeIdx),
         value(r.fLiquidHorizPDTemp, UNIT_TEMPERATURE_DIFF, "0.00"),
         value(r.fLiquidHorizPDPress, UNIT_PRESSURE_DIFF, "0.00"));
  setRow(t, 16, "", value(r.fLiquidTotalPDTemp, UNIT_TEMPERATURE_DIFF, "0.00"),
         value(r.fLiquidTotalPDPress, UNIT_PRESSURE_DIFF, "0.00"));
  setRow(t, 17, value(r.fLiquidRequiredSubCooling, UNIT_TEMPERATURE_DIFF, "0.00"), "", "");
  return true;
}

} // namespace lnw::report
