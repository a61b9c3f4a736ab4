// The main window's sizing logic without its widgets: the entry fields and
// result fields of the current-system record, the copying between that
// record and the engine's input and output records, the sizing of the lines
// in use, the rating of a size the user picks and the arrangement of the
// results tab. The window keeps the controls and moves plain values in and
// out; everything here can be driven without a window.
#pragma once

#include "engine/EngineTypes.h"
#include "engine/ListControl.h"
#include "engine/RefrigerantCatalogue.h"
#include "shell/modDataDef.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>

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

// The sizing method and the pipe material that follow a refrigerant, from the
// engine's refrigerant catalogue. A code the program does not size has no
// method (false).
bool MethodOf(std::int16_t refrigerant, SizingMethod& method);
bool MaterialOf(std::int16_t refrigerant, PipeMaterial& material);
// Whether the refrigerant's lines may have risers (not R-717's).
constexpr bool HasRisers(std::int16_t refrigerant) { return engine::SizedWithRisers(refrigerant); }

// ---- Entry fields ----

// The numeric entry fields of the input pane and the three line tabs, except
// the fittings.
enum class Entry {
  SysCap,
  SatSucTemp,
  SatCondTemp,
  MinSysCap,
  ManufacCharge,
  MfgChargeLen,
  SucMaxPresDrop,
  SucTotLineLen,
  SucVerRisLen,
  SucEquivLen,
  SucPressDrop,
  SucSatSucTemp,
  SucSupHeat,
  SucLiqTemp,
  DiscMaxPresDrop,
  DiscLineLen,
  DiscRiserLen,
  DiscEquivLen,
  DiscPressDrop,
  DiscSST,
  DiscSCT,
  DiscGSH,
  LiqMaxPD,
  LiqLineLen,
  LiqRiserLen,
  LiqVerDropLen,
  LiqEquivLen,
  LiqPressDrop,
  LiqSoleValves,
  LiqFiltDrier,
  LiqSightGlass,
  Count_
};
inline constexpr int kEntryCount = static_cast<int>(Entry::Count_);

// The fitting rows of every line tab, in the record's order.
enum class Fitting {
  LongRadiusH,
  LongRadiusV,
  StandardH,
  StandardV,
  StreetH,
  StreetV,
  BranchTees,
  ThruTeesNoReduction,
  ThruTeesQtrReduction,
  ThruTeesHalfReduction,
  GlobeValves,
  SwingCheckValves,
  LiftCheckValves,
  Count_
};
inline constexpr int kFittingCount = static_cast<int>(Fitting::Count_);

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
// The entry's value in the record (a count as a float).
float EntryValue(const shell::SystemData& d, Entry e);
// Stores a value taken from an entry (a count is checked into 16 bits; raises
// on a value out of that range).
void SetEntryValue(shell::SystemData& d, Entry e, double value);
std::int16_t& FittingRef(shell::SystemData& d, Line line, Fitting f);
float& ResultRef(shell::SystemData& d, Result r);
// The stored pipe size (thousandths of an inch) a list shows.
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

// Runs body; an error it raises is reported in the standard error box under
// the module and procedure, and gives false.
void ReportTrappedError(const char* module, const char* procedure);
void ReportTrappedError(const char* module, const QString& procedure);
template <class Body> bool Trap(const char* module, const char* procedure, Body&& body) {
  return TrapWith(body, [&] { ReportTrappedError(module, procedure); });
}

// Runs body as a step of a calculation; an error it raises is reported in
// the calculation's error box with the step under way (read when the error
// comes), then its number goes to onError, and gives false.
std::int32_t ReportCalcError(const char* module, const char* procedure, const QString& stepText);
template <class Body, class OnError>
bool TrapCalcStep(const char* module, const char* procedure, const QString& stepText, Body&& body,
                  OnError&& onError) {
  return TrapWith(body, [&] { onError(ReportCalcError(module, procedure, stepText)); });
}

// ---- The presenter ----

// Outcome of a size the user picks on the results tab.
enum class PickOutcome {
  Refused, // the riser sizes would be the wrong way round: refused, record unchanged
  Invalid, // the engine does not offer the size for the section
  Rated,   // the size is in effect and the line's drops are rated anew
  Failed,  // the engine failed while rating (its message was shown)
};

class SizingPresenter {
public:
  // Works on the program's current-system record and preferences and the
  // engine objects of modEngine.
  SizingPresenter();

  // Record <-> engine records of one line.
  bool SysDataToCalcObject(Line line);
  bool CalcObjectToSysData(Line line);
  bool SysDataToOutputObjects();

  // Sizes the lines in use (the record's inputs) one after the other; a line
  // with no length or not in use gets empty results. An engine failure shows
  // the engine's message, wipes the results and gives false.
  bool SizeLines();
  bool SizeLine(Line line);
  // The engine's results cleared after an engine error numbered `number`
  // (only engine errors wipe the results). True when they were wiped.
  bool ClearResultsAfterError(std::int32_t number);

  // Fills a size list with the sizes of the record's refrigerant and method.
  void FillSizeList(engine::ListControl& list, std::int16_t refrigerant, SizingMethod method);

  // A size (thousandths of an inch) the user picks in a list. riserBShown and
  // listShown tell which lists the results tab shows. On Rated the record
  // holds the new results, and nUserModified is set when the user made the
  // pick (byUser; the window bringing back a stored size is not).
  PickOutcome PickSize(SizeList list, std::int16_t picked, bool riserBShown, bool listShown,
                       bool byUser);
  // The engine's size of the list's section set to none.
  void ClearPickedSize(SizeList list);
  // Rates the engine's current sizes of the line again after the size of the
  // section changed; false (message shown) when the engine refuses the size
  // or fails.
  PickOutcome Rerate(Line line, std::int16_t size, Section section);

  // The text of the step the engine is on (for its error messages).
  const QString& CalcStepText() const { return m_calcStepText; }
  // Re-entrancy flags of the window: the controls are being loaded; a size
  // is being rated.
  bool& Loading() { return m_loading; }
  bool Loading() const { return m_loading; }
  bool& ReRating() { return m_reRating; }
  bool ReRating() const { return m_reRating; }
  // Called when an engine error has wiped the results, so that the view
  // shows the empty results.
  void setResultsWiped(std::function<void()> f) { m_resultsWiped = std::move(f); }

private:
  QString m_calcStepText;
  bool m_loading = false;
  bool m_reRating = false;
  std::function<void()> m_resultsWiped;
};

} // namespace lnw::mainwindow
