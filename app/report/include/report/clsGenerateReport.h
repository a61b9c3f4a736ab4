// The line sizing report of the current system: a document with a page header
// (system, project and company names, date and time), a footer (program text,
// page number and page count) and three tables (systems input, line inputs,
// results, the rows that do not apply hidden) with notes, shown in the report
// viewer.
#pragma once

#include "report/ReportUi.h"
#include "reportdoc/ReportDocument.h"
#include "shell/RecordFields.h"
#include "shell/ShellUtils.h"
#include "shell/modDataDef.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>

class UnitConversion;

namespace lnw::report {

class ReportEngine;
class ReportUi;

// The window that shows the report: it gives the handles the document binds
// to, takes the document and shows it modally.
class ReportViewerHost {
public:
  virtual ~ReportViewerHost() = default;
  virtual void SetHelpContext(int context) = 0;
  virtual std::uintptr_t EditorHandle() = 0; // the document control
  virtual std::uintptr_t WindowHandle() = 0; // the viewer window
  virtual void SetDocument(std::shared_ptr<reportdoc::ReportDocument> document) = 0;
  virtual void ShowModal() = 0;
  // The name of the system the report is of; Save As proposes it.
  virtual void SetSystemName(const QString& name) { (void)name; }
};

// Everything the report reads: the current-system record, texts by resource
// id, the unit conversion, the engine's labels, the suite's names, the
// program text and the clock; and the desktop its boxes go to.
struct ReportContext {
  const shell::SystemData* sysData = nullptr;
  std::function<QString(std::int32_t)> getString;
  const UnitConversion* unitConversion = nullptr;
  ReportEngine* engine = nullptr;
  QString companyName;
  QString projectName;
  QString projectFolder;
  QString titleText; // the program text of the footer
  QString psmFit;    // display names of the sizing methods (0 and 1)
  QString psmAshrae;
  std::function<QDateTime()> clock; // empty: the system clock
  QLocale locale = QLocale::system();
  shell::DesktopServices* desktop = nullptr; // the session's: the report's boxes (required)
  ReportViewerHost* viewer = nullptr;
};

// Help context of the report viewer.
constexpr int kReportHelpContext = shell::help::kReportViewer;

class clsGenerateReport {
public:
  explicit clsGenerateReport(ReportContext context);

  // Builds the report and shows it in the viewer; true when the viewer was
  // shown. The procedures below pass their errors on; this command traps
  // them once and reports a failure with one box: text 843 for the header,
  // 467 for the body, each followed by what the standard error box says of
  // the error (its number, its description and the procedure it left), the
  // standard error box for anything else.
  bool GenerateReport();

  // The document of the last GenerateReport (kept for tests and the
  // benchmark; the viewer has its own reference).
  const std::shared_ptr<reportdoc::ReportDocument>& LastDocument() const { return m_lastDoc; }

  // Value to display text: converted to the display unit system, formatted
  // with "0", "0.0" or "0.00" in the locale's decimal separator, one blank
  // and the unit label.
  QString GetText(double value, std::int32_t unitCode, const QString& format);
  // The lines the system contains ("Suction / Liquid").
  QString GetSysContString();

private:
  bool SetHeaderFooter(const QString& company, const QString& project);
  bool GenSection();
  bool GenLineInputs();
  // The column of line 0 (suction), 1 (discharge) or 2 (liquid) in the line
  // inputs table.
  bool GenLineColumn(reportdoc::ReportTable& table, int line);
  bool GenSystemsInput();
  bool GenResultsSection();
  bool GenSuctionResults(reportdoc::ReportTable& table);
  bool GenDischargeResults(reportdoc::ReportTable& table);
  bool GenLiquidResults(reportdoc::ReportTable& table);
  bool GenNotes(const QString& text);
  // Whether a size of the results is one the user picked instead of the
  // calculated one (the report then says so).
  bool SizesChosenByUser();
  bool ReArrangeResults(reportdoc::ReportTable& table);

  // Notes the procedure an error leaves while it lives: the report's box
  // names the innermost one the error passed through.
  class Procedure {
  public:
    Procedure(clsGenerateReport& report, const char* name);
    ~Procedure();
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;

  private:
    clsGenerateReport& m_report;
    const char* m_name;
    int m_unwinding;
  };
  // The box of a report that failed: its text, then the error's details.
  QString failureText(const QString& text, const std::optional<Error>& error) const;

  // Starts a table of `cells` cells for the report's document: its first
  // cell the title (text `title`, bold, centred across `width`, `height`
  // high, without borders).
  void beginTable(reportdoc::ReportTable& table, int cells, std::int32_t title, double height,
                  double width);
  // The grid of a table of the three lines, one row a label, from cell
  // `first` on: each row a label (right aligned, 2.75 in wide; the text of
  // its id, none for 0), the spacer (`spacerWidth` wide; 0: not set) and a
  // column for each line (centred, 1.5 in wide), all 0.1 in high in 9-point
  // Arial with their borders; the labels of `boldRows` (counted from 1) in
  // bold. The first row's three line columns are the headings (texts of
  // `headings`), in bold.
  void lineGrid(reportdoc::ReportTable& table, int first, std::span<const std::int32_t> labels,
                double spacerWidth, std::initializer_list<int> boldRows,
                const std::array<std::int32_t, 3>& headings);
  bool genLineResults(reportdoc::ReportTable& table, int first,
                      const shell::SysDataLineRes& results, const char* procedure);
  QString res(std::int32_t id) const;
  ReportUi ui() const;
  void reportError(const char* procedure);
  std::string text(std::int32_t id) const { return res(id).toStdString(); }
  std::string value(double v, std::int32_t unitCode, const char* format) {
    return GetText(v, unitCode, QString::fromLatin1(format)).toStdString();
  }
  // An entry of the record in its unit ("0.0", a count "0").
  std::string entryText(shell::Entry e);
  std::string pipeSize(std::int16_t size);

  ReportContext m_ctx;
  const shell::SystemData& m_sys;
  QString m_sNotApplicable;
  QString m_sReportTitle;
  QString m_sProjectLabel;
  QString m_sCompanyLabel;
  std::shared_ptr<reportdoc::ReportDocument> m_obReportDoc;
  std::shared_ptr<reportdoc::ReportDocument> m_lastDoc;
  std::int32_t m_nUnitSystem = 0;
  int m_nCell = 0;
  // The procedure the last error left (none: no error yet).
  const char* m_failedIn = nullptr;
};

// The header's date: month-first locales write MM/DD/YYYY, day-first locales
// DD/MM/YYYY, each with the locale's date separator; other locales (year
// first) their own short date.
QString ReportDateText(const QDate& date, const QLocale& locale);
// The header's time: in a 24-hour locale an hour above 12 is written HH:MM;
// otherwise the time is written on the 12-hour clock, hh:mm and the locale's
// AM or PM text. The separator is the locale's.
QString ReportTimeText(const QTime& time, const QLocale& locale);

} // namespace lnw::report
