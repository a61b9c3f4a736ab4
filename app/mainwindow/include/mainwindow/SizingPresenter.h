// The main window's rules without its widgets: the entry fields and result
// fields of the current-system record and the check of the entries, the
// boxes of the project's commands and the rules of a system's name, the
// copying between that record and the engine's input and output records,
// the sizing of the lines in use, the rating of a size the user picks and
// the arrangement of the results tab. The window keeps the controls and
// moves plain values in and out; everything here can be driven without a
// window.
#pragma once

#include "common/Error.h"
#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"
#include "engine/EngineTypes.h"
#include "engine/ListControl.h"
#include "engine/RefrigerantCatalogue.h"
#include "project/ProjectCommands.h"
#include "shell/ErrorHandler.h"
#include "shell/RecordFields.h"
#include "shell/Session.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace lnw::mainwindow {

enum class Line : std::int16_t {
  Suction = engine::LINE_SUCTION,
  Discharge = engine::LINE_DISCHARGE,
  Liquid = engine::LINE_LIQUID,
};
inline constexpr std::array<Line, 3> kLines = {Line::Suction, Line::Discharge, Line::Liquid};
constexpr int index(Line l) { return static_cast<int>(l); }

enum class Refrigerant : std::int16_t {
  R22 = engine::REFRIG_R22,
  R134a = engine::REFRIG_R134A,
  R717 = engine::REFRIG_R717,
  R410a = engine::REFRIG_R410A,
};

enum class SizingMethod : std::int16_t {
  Fit = engine::SIZING_FIT,
  Ashrae = engine::SIZING_ASHRAE,
};

// Pipe material codes of the record: copper, steel.
enum class PipeMaterial : std::int16_t { Copper = engine::PIPE_COPPER, Steel = engine::PIPE_STEEL };

// The sizing method a method entry's text names: "ASHRAE" is the handbook
// method, any other text the fitted-curve method.
SizingMethod MethodOfText(const QString& text);

// The sizing method and the pipe material that follow a refrigerant, from the
// engine's refrigerant catalogue. A code the program does not size has no
// method (false).
bool MethodOf(std::int16_t refrigerant, SizingMethod& method);
bool MaterialOf(std::int16_t refrigerant, PipeMaterial& material);
// Whether the refrigerant's lines may have risers (not R-717's).
constexpr bool HasRisers(std::int16_t refrigerant) { return engine::SizedWithRisers(refrigerant); }

// ---- Entry fields ----

// The numeric entry fields of the input pane and the three line tabs, except
// the fittings, and the fitting rows of every line tab: the record's input
// fields (shell/RecordFields.h).
using shell::Entry;
using shell::EntryValue;
using shell::Fitting;
using shell::kEntryCount;
using shell::kFittingCount;

// The result fields of the results tab.
enum class Result {
  SucPresFH,
  SucPresPsiH,
  SucPresFV1,
  SucPresPsiV1,
  SucPresFV2,
  SucPresPsiV2,
  SucPresFTot,
  SucPresPsiTot,
  SucMinCap,
  DisPresFH,
  DisPresPsiH,
  DisPresFV1,
  DisPresPsiV1,
  DisPresFV2,
  DisPresPsiV2,
  DisPresFTot,
  DisPresPsiTot,
  DisMinCap,
  LiqPresF,
  LiqPresPsi,
  LiqPresFTot,
  LiqPresPsiTot,
  SubCool,
  Count_
};
inline constexpr int kResultCount = static_cast<int>(Result::Count_);

constexpr bool IsRiserBDrop(Result r) {
  return r == Result::SucPresFV2 || r == Result::SucPresPsiV2 || r == Result::DisPresFV2 ||
         r == Result::DisPresPsiV2;
}

// The seven pipe-size lists of the results tab.
enum class SizeList { SucAllSec, SucVerA, SucVerB, DisAllSec, DisVerA, DisVerB, LiqAllSec, Count_ };
inline constexpr int kSizeListCount = static_cast<int>(SizeList::Count_);

// The section of a line a size list sizes.
enum class Section { Horizontal = 0, RiserA = 1, RiserB = 2 };

// Control names (the window's objectNames).
QString EntryName(Entry e);
QString FittingName(Fitting f, Line line);
QString ResultName(Result r);
QString SizeListName(SizeList l);
// A count entry holds a whole number.
bool IsCountEntry(Entry e);
// Stores a value taken from an entry (a count is checked into 16 bits; raises
// on a value out of that range).
void SetEntryValue(shell::SystemData& d, Entry e, double value);
std::int16_t& FittingRef(shell::SystemData& d, Line line, Fitting f);
// A result's field of the record (read only in a const record).
const float& ResultRef(const shell::SystemData& d, Result r);
float& ResultRef(shell::SystemData& d, Result r);
// The stored pipe size (thousandths of an inch) a list shows.
const std::int16_t& StoredSize(const shell::SystemData& d, SizeList l);
std::int16_t& StoredSize(shell::SystemData& d, SizeList l);
Line LineOf(SizeList l);
Section SectionOf(SizeList l);
SizeList ListOf(Line line, Section s);

// What the results tab shows of a suction or discharge line.
enum class RiserLayout {
  NotUsed,     // the line is not in use: a note
  NoLength,    // no line length: a note
  NoRiser,     // the horizontal row and the totals
  SingleRiser, // rows for horizontal and riser A, totals, minimum capacity
  DoubleRiser, // rows for horizontal, riser A and riser B, totals, capacity
};
RiserLayout LayoutOf(bool used, double lineLength, double riserLength, std::int16_t refrigerant,
                     std::int16_t riserBSize);

// An entry field of the form: a numeric entry, or a fitting count of a line.
struct EntryRef {
  bool fitting = false;
  Entry entry = Entry::SysCap;
  Line line = Line::Suction;
  Fitting count = Fitting::LongRadiusH;
  static EntryRef Of(Entry e) { return {false, e, Line::Suction, Fitting::LongRadiusH}; }
  static EntryRef Of(Line l, Fitting f) { return {true, Entry::SysCap, l, f}; }
};
// The line an entry belongs to; the entries of the input pane have none.
std::optional<Line> LineOfEntry(Entry e);

// An entry as the form holds it: whether it passes its own check (a number
// inside its limits, a whole one for a count), its caption in plain words and the tab it stands on
// (empty: the input pane), its limits as shown (numbers in the units shown;
// maximum empty when it has none) and the unit shown (empty: none).
struct EntryState {
  bool valid = true;
  // The entry holds a whole number (a count).
  bool whole = false;
  QString caption;
  QString place;
  QString minimum;
  QString maximum;
  QString unit;
};

// How the entries are checked: quietly; for a calculation (a failure puts
// the focus on the entry and asks to correct the entry that has the focus);
// for storing (the focus on the entry and a box naming it with its limits).
enum class EntryCheck { Quiet, Calculating, Storing };

// ---- Error trap ----

// Runs body; an error it raises is handed to onError (still being handled,
// so CurrentError() names it) and gives false. A body that returns bool
// gives its own result.
template <class Body, class OnError> bool TrapWith(Body&& body, OnError&& onError) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
      body();
      return true;
    } else {
      return static_cast<bool>(body());
    }
  } catch (...) {
    onError();
    return false;
  }
}

// Runs body; an error it raises is reported in the standard error box on
// the desktop under the module and procedure, and gives false.
void ReportTrappedError(shell::DesktopServices& desktop, const char* module, const char* procedure);
void ReportTrappedError(shell::DesktopServices& desktop, const char* module,
                        const QString& procedure);
template <class Body>
bool Trap(shell::DesktopServices& desktop, const char* module, const char* procedure, Body&& body) {
  return TrapWith(body, [&] { ReportTrappedError(desktop, module, procedure); });
}

// ---- The presenter ----

// Outcome of a size the user picks on the results tab.
// A pick that does not take effect leaves the record, every line's results
// and the engine's records as they were.
enum class PickOutcome {
  Refused, // the riser sizes would be the wrong way round
  Invalid, // the engine does not offer the size for the section
  Rated,   // the size is in effect and the line's drops are rated anew
  Failed,  // the engine could not rate the size (its message was shown)
};

// What the presenter asks of the window: the boxes it shows, the values of
// the entries and what to draw. The window implements it; tests fake it.
class SizingView {
public:
  virtual ~SizingView() = default;
  // A message box; helpContext 0 has no Help button.
  virtual void ShowMessage(const QString& text, int icon, const QString& title,
                           std::int32_t helpContext) = 0;
  // The standard error box of an error trapped in a procedure.
  virtual void ReportError(const lnw::Error& error, const QString& module,
                           const QString& procedure) = 0;
  // The calculation's error box of an engine error, titled with the step;
  // note (empty: none) follows the error's message.
  virtual void ShowEngineError(const lnw::Error& error, const QString& module,
                               const QString& procedure, const QString& stepText,
                               const QString& note) = 0;
  // The value an entry shows, and its upper limit (never below the entry's
  // lower one: the range of a limit that follows another entry exists).
  virtual double ShownValue(Entry e) const = 0;
  virtual void SetEntryMax(Entry e, double max) = 0;
  // A result drawn against its limit: marked over it, plain otherwise; its
  // tip (empty: none).
  virtual void MarkResult(Result r, double limit, bool overLimit, const QString& tip) = 0;
  // A value as an entry shows it, with its unit.
  virtual QString ValueText(Entry e, double value) const = 0;
  // An engine error has wiped the results: the results tab shows them empty
  // (false when it could not).
  virtual bool ShowWipedResults() = 0;
  // An entry as the form holds it, unchecked (valid) and checked; the focus
  // to it (its tab shown, its text selected).
  virtual EntryState DescribeEntry(const EntryRef& entry) const = 0;
  virtual EntryState CheckEntry(const EntryRef& entry) = 0;
  virtual void FocusEntry(const EntryRef& entry) = 0;
  // What an entry shows beside its value: the mark of an entry that cannot
  // be used, and its tip.
  virtual void ShowEntryState(const EntryRef& entry, bool marked, const QString& tip) = 0;
  // Whether a line is in use; the refrigerant shown.
  virtual bool LineInUse(Line line) const = 0;
  virtual std::int16_t ShownRefrigerant() const = 0;

  // The steps of a calculation's display: the entries into the record (false
  // after its own report), the seven size lists filled with the sizes of the
  // system shown, the record's results drawn (false after its report), one
  // line's rows laid out for its arrangement (false when it cannot be), the
  // results tab without results, and what failed (empty: nothing).
  virtual bool EntriesToRecord() = 0;
  virtual void FillSizeLists() = 0;
  virtual bool ShowResults() = 0;
  virtual bool LayoutLine(Line line) = 0;
  virtual void ShowNoResults() = 0;
  virtual void ShowCalculationFailure(const QString& failure) = 0;
  // The results shown no longer belong to the entries shown: drawn as such
  // (greyed) with the reason; empty: they are current.
  virtual void ShowResultsStale(const QString& reason) = 0;
};

// The texts the presenter shows, by their resource numbers.
class SizingTexts {
public:
  virtual ~SizingTexts() = default;
  virtual QString Text(std::int32_t id) const = 0;
};

// The presenter's texts read once, when the first is needed, through a
// lookup (the program's: the resource database); none is queried again.
class TextTable : public SizingTexts {
public:
  explicit TextTable(std::function<QString(std::int32_t)> lookup) : m_lookup(std::move(lookup)) {}
  QString Text(std::int32_t id) const override;
  // The numbers of every text the presenter shows.
  static const std::vector<std::int32_t>& Numbers();

private:
  std::function<QString(std::int32_t)> m_lookup;
  mutable std::map<std::int32_t, QString> m_texts;
};

// The engine as the presenter uses it: one input and one output record per
// line, bound to the sizing class for a calculation.
class SizingEngine {
public:
  virtual ~SizingEngine() = default;
  virtual engine::CInputs& Inputs(Line line) = 0;
  virtual engine::COutputs& Outputs(Line line) = 0;
  // Binds the line's records to the sizing class.
  virtual void Bind(Line line) = 0;
  virtual void CalcPipeSizes() = 0;
  virtual bool ValidatePipeOD(std::int16_t size, engine::ePipeOrientation orientation) = 0;
  virtual void ReCalcPDrop() = 0;
  // The sizes of a refrigerant and method, the engine's binding unchanged.
  virtual void LoadPipeSizes(engine::ListControl& list, std::int16_t refrigerant,
                             SizingMethod method) = 0;
};

// The session's engine objects as a SizingEngine (read when used: they are
// made after the window).
class SessionEngine : public SizingEngine {
public:
  explicit SessionEngine(shell::EngineObjects& objects) : m_objects(objects) {}
  engine::CInputs& Inputs(Line line) override;
  engine::COutputs& Outputs(Line line) override;
  void Bind(Line line) override;
  void CalcPipeSizes() override;
  bool ValidatePipeOD(std::int16_t size, engine::ePipeOrientation orientation) override;
  void ReCalcPDrop() override;
  void LoadPipeSizes(engine::ListControl& list, std::int16_t refrigerant,
                     SizingMethod method) override;

private:
  shell::EngineObjects& m_objects;
};

class SizingPresenter {
public:
  // The note of results shown that were calculated before the entries
  // changed.
  static constexpr std::int32_t kResultsStaleText = 860;
  // The edge of the fitted curves' covered temperatures: at a suction
  // temperature, and at a condensing temperature.
  static constexpr std::int32_t kCoveredCondensingText = 861;
  static constexpr std::int32_t kCoveredSuctionText = 862;
  // The added charge of the liquid line refused at a liquid temperature
  // above its warmest, and below its coldest.
  static constexpr std::int32_t kChargeTooWarmText = 863;
  static constexpr std::int32_t kChargeTooColdText = 864;

  // Works on the document's record, preferences and flags, with its texts,
  // through the view and the engine given.
  SizingPresenter(project::ProjectDocument& document, const SizingTexts& texts, SizingView& view,
                  SizingEngine& engine);

  // ---- State of the record shown ----

  // An entry changed (not while the window is initialising or loading the
  // record): the project and the record shown are modified, the results are
  // out of date and no longer the user's; results shown are drawn as out of
  // date until they are calculated again.
  void InputChanged(bool initializing);
  // Results are due: out of date, and the window is not initialising.
  bool NeedsCalculation(bool initializing) const;
  // The results are out of date (a calculation is due when they are asked for).
  bool ResultsStale() const { return m_doc.ResultsStale; }
  // The full calculation of the system shown when its results are due (not
  // while the window initialises): the entries checked and taken, the lines
  // sized, the results drawn and laid out, the flags set; true when results
  // are in effect. Lines sized anew clear the mark of sizes the user picked;
  // results found current keep it. Without results the tab shows none and
  // what failed.
  bool CalcResults(bool initializing);
  // The stored results of a system just shown, without calculating (none
  // when they are out of date).
  bool ShowSavedResults();
  // A calculation starts: no error yet.
  void CalculationStarted();
  // A calculation ended: with results in effect, or without (out of date).
  void CalculationFinished(bool succeeded);
  // A system or project was loaded: an error shown before is news again.
  void ForgetShownError() {
    m_failedInputs.reset();
    m_failure = {};
  }
  // Why the lines could not be sized, while the inputs that failed are the
  // record's (empty otherwise), in the units shown.
  QString CalculationFailure() const;
  // The window shows other units: the entries' tips and what the results
  // tab says failed are given in them at once.
  void UnitsChanged();

  // ---- The entries ----

  // Every entry field of the form, in its order: the numeric entries, then
  // the fittings of each line.
  static const std::vector<EntryRef>& AllEntries();
  // Checks the entries in use (those of the lines in use; not the riser and
  // minimum-load entries of a refrigerant without risers, nor the hidden
  // charge entries) in the form's order. At the first that cannot be used:
  // unless quiet, the focus goes to it, then a warning box naming it with
  // its limits (for a calculation after text 814, which asks to correct the
  // entry that has the focus, the results tab showing none by then); false.
  bool CheckEntries(EntryCheck check);
  // Whether an entry is checked (in use).
  bool EntryInUse(const EntryRef& entry) const;
  // The box of an entry that cannot be stored.
  QString EntryMessage(const EntryState& state) const;
  // The tip of an entry: its caption and its limits in the units shown.
  QString EntryTip(const EntryState& state) const;
  // Every entry marked when it cannot be used, with its tip (after a record
  // is shown, the units or the limits change).
  void ShowEntryStates();
  // An entry being typed: marked while it cannot be used.
  void EntryTyped(const EntryRef& entry);

  // ---- Boxes of the project's commands ----

  // A box: its text, its buttons and icon (lnw::ui styles), its caption.
  struct Box {
    QString text;
    int style = 0;
    QString caption;
  };
  // The box of a question of the project's commands (a name it gives kept on
  // one line; Enter answering No where Yes cannot be undone).
  Box QuestionBox(const project::Question& question) const;
  // The answer of a box as the commands take it.
  static project::Answer AnswerOf(int boxAnswer);
  // The text of a recent project's menu entry: its number (the entry's
  // key), a hyphen and the project's name, whose "&" show as such.
  static QString RecentProjectText(int number, const QString& name);

  // ---- Rules of the system's name ----

  // Where a name is checked, which decides the caption of the duplicate's
  // box: storing the system, leaving the name field, or silently.
  enum class NameCheck { Silent, Storing, Leaving };
  // A system needs a name: the box that says so (the window then sends the
  // focus to the name).
  void SystemNameMissing();
  // A name another system has: its box (none when Silent); the window then
  // selects the name.
  void SystemNameTaken(NameCheck check);

  // ---- Rules of the entries ----

  // An entry was left: the upper limits that follow its value are set; true
  // when a calculation may be due (the system's values).
  bool EntryLeft(Entry e);
  // The entries whose limits others follow, in the order they are applied.
  static const std::array<Entry, 8>& LimitSources();
  // The name of the sizing method that follows a refrigerant (empty for a
  // refrigerant the program does not size).
  QString MethodText(std::int16_t refrigerant) const;
  // The results against their limits (line drop, minimum capacity).
  void MarkLimits();
  // The entries of the charge are open only while the charge is calculated.
  static constexpr std::array<Entry, 2> kChargeEntries = {Entry::ManufacCharge,
                                                          Entry::MfgChargeLen};
  static bool ChargeEntriesLocked(bool calculateCharge) { return !calculateCharge; }
  // Where Tab on the tab bar sends the focus: the first entry of a line's
  // tab; on the results tab the first size list shown, else the name.
  struct FocusTarget {
    enum Kind { Nowhere, EntryField, SizeListField, SystemName } kind = Nowhere;
    Entry entry = Entry::SysCap;
    SizeList list = SizeList::SucAllSec;
  };
  static FocusTarget TabFocus(int tab, const std::function<bool(SizeList)>& listShown);

  // The engine's records of every line again from the record (saved
  // results shown without a calculation).
  bool RestoreEngineRecords();
  // Runs body as a step of a calculation (its engine errors shown, the
  // results wiped after one).
  bool RunCalcStep(const char* procedure, const std::function<bool()>& body);

  // Record <-> engine records of one line.
  bool SysDataToCalcObject(Line line);
  bool CalcObjectToSysData(Line line);
  bool SysDataToOutputObjects();
  // The record's results of one line into its engine output record.
  void RecordToOutputs(Line line);

  // Sizes the lines in use (the record's inputs) one after the other; a line
  // with no length or not in use gets empty results. An engine failure shows
  // the engine's message, wipes the results and gives false; so does a
  // double riser arrangement the engine does not know, before any line.
  bool SizeLines();
  bool SizeLine(Line line);
  // The engine's results cleared after an engine error numbered `number`
  // (only engine errors wipe the results). True when they were wiped.
  bool ClearResultsAfterError(std::int32_t number);

  // Fills a size list with the sizes of the record's refrigerant and method.
  void FillSizeList(engine::ListControl& list, std::int16_t refrigerant, SizingMethod method);

  // A size (thousandths of an inch) the user picks in a list. riserBShown and
  // listShown tell which lists the results tab shows. On Rated the record
  // holds the new results; when the user made the pick (byUser; the window
  // bringing back a stored size is not) nUserModified is set and the project
  // is modified.
  PickOutcome PickSize(SizeList list, std::int16_t picked, bool riserBShown, bool listShown,
                       bool byUser);
  // The engine's size of the list's section set to none.
  void ClearPickedSize(SizeList list);
  // Rates the engine's current sizes of the line again after the size of the
  // section changed. When the engine refuses the size or cannot rate it, its
  // message is shown and the line's engine record is the record's again.
  PickOutcome Rerate(Line line, std::int16_t size, Section section);
  // The orientation the engine checks a section's size in: a riser, or
  // riser A, returns oil at minimum load; riser B carries gas only at full
  // load and is checked as the line's own pipe.
  static engine::ePipeOrientation OrientationOf(Section section) {
    return section == Section::RiserA ? engine::VERTICAL_PIPE : engine::HORIZONTAL_PIPE;
  }

  // The text of the step the engine is on (for its error messages).
  const QString& CalcStepText() const { return m_calcStepText; }
  // Re-entrancy flags of the window: the controls are being loaded; a size
  // is being rated.
  bool& Loading() { return m_loading; }
  bool Loading() const { return m_loading; }
  bool& ReRating() { return m_reRating; }
  bool ReRating() const { return m_reRating; }

private:
  QString res(std::int32_t id) const;
  // The limits of an entry in words ("0.0 to 1000.0 ft").
  QString rangeText(const EntryState& state) const;
  void showEntryState(const EntryRef& entry);
  // A result against the limit an entry sets: marked with a tip naming it
  // when over.
  void markResult(Result r, Entry limitEntry, float limit, float value);

  // Runs body; an error is reported through the view under the procedure.
  template <class Body> bool trap(const char* procedure, Body&& body) {
    return TrapWith(body, [&] {
      m_view.ReportError(shell::CurrentError(), QString::fromLatin1(kModule),
                         QString::fromLatin1(procedure));
    });
  }
  // Runs body as a step of a calculation of the line (none: of no line in
  // particular); an engine error shows the calculation's box with the step
  // under way, then its number goes to onError.
  template <class Body, class OnError>
  bool trapCalcStep(const char* procedure, std::optional<Line> line, Body&& body,
                    OnError&& onError) {
    return TrapWith(body, [&] {
      const lnw::Error e = shell::CurrentError();
      m_failure = failureOf(e, line);
      m_view.ShowEngineError(e, QString::fromLatin1(kModule), QString::fromLatin1(procedure),
                             m_calcStepText, failureNote(m_failure));
      onError(e.number());
    });
  }
  // The inputs a calculation reads: an error of the same inputs is not shown
  // twice.
  struct Inputs {
    shell::SysDataSystem System;
    shell::SysDataLine Suction;
    shell::SysDataLine Discharge;
    shell::SysDataLiquid Liquid;
    shell::ProjectPrefs Prefs;
    bool operator==(const Inputs&) const = default;
  };
  Inputs currentInputs() const;
  // What a calculation error says: the step and the engine's message.
  QString failureText(const lnw::Error& e) const;
  // Where a correction is refused for the line's saturated suction and
  // condensing temperatures, a pair that the fitted curves do not cover:
  // the pair (F) and what the curves cover around it. None for any other
  // error.
  struct Coverage {
    float suction, condensing;
    engine::FittedCoverage covered;
  };
  std::optional<Coverage> coverageOf(const lnw::Error& e, Line line) const;
  // The highest condensing temperature covered at the pair's suction
  // temperature and the lowest suction temperature at its condensing
  // temperature, in the units shown; empty for none.
  QString coverageNote(const std::optional<Coverage>& c) const;
  // Where a liquid line is refused for its added charge alone: its liquid
  // temperature (F) lies beyond those of the charge, and the line sizes
  // without the charge. The limit crossed (F), and whether it is the warmest.
  struct ChargeLimit {
    float limit;
    bool warmest;
  };
  std::optional<ChargeLimit> chargeLimitOf(const lnw::Error& e, Line line);
  // What the results tab says failed, in the units shown: the entry that
  // stopped the calculation, else the calculation's failure.
  QString failureShown() const;

  static constexpr const char* kModule = "frmMain";
  project::ProjectDocument& m_doc;
  const SizingTexts& m_texts;
  SizingView& m_view;
  SizingEngine& m_engine;
  std::optional<Inputs> m_failedInputs;
  // Why the lines could not be sized: the message, and what the note after
  // it names in the units shown: the temperatures the fitted curves do not
  // cover, or the liquid temperature the added charge ends at.
  struct Failure {
    QString message;
    std::optional<Coverage> coverage;
    std::optional<ChargeLimit> charge;
  };
  Failure failureOf(const lnw::Error& e, std::optional<Line> line);
  QString failureNote(const Failure& f) const;
  Failure m_failure;
  // The entry that stopped the calculation under way.
  std::optional<EntryRef> m_entryFault;
  // The results tab shows what failed.
  bool m_failureShown = false;
  // A calculation is under way (none starts inside it).
  bool m_calculating = false;
  QString m_calcStepText;
  bool m_loading = false;
  bool m_reRating = false;
};

} // namespace lnw::mainwindow
