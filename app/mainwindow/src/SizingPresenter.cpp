/*
 * Connects the window's entries, size lists and result fields to the project record, and drives
 * the pipe-sizing engine line by line. Free functions translate the Entry, Fitting, Result and
 * SizeList enumerations into control names and record fields. They also translate between size
 * lists and their line and section. SessionEngine picks the input and output objects of a line and
 * binds them to the sizing object before each engine call. SizingPresenter checks the entries,
 * copies the record into the engine, sizes each line, copies the outputs back and turns failures
 * into messages. It shares the document's ResultsStale, CalcError, nResultsDirty and nUserModified
 * flags with the rest of the window.
 */
#include "mainwindow/SizingPresenter.h"

#include "common/Error.h"
#include "engine/CPipeSizing.h"
#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/EngineInputs.h"
#include "shell/ErrorHandler.h"
#include "shell/ShellUtils.h"
#include "shell/modMain.h"
#include "shell/modQuenErrMsgs.h"

#include <QScopedValueRollback>

#include <memory>

using namespace lnw::shell;

namespace lnw::mainwindow {
namespace {

// Source name passed to every checked conversion in this file: toFloat, toInt16 and
// SizeFromEngine.
const char* const kSrc = "frmMain";

// Result fields of the suction and discharge lines, in the enumeration's
// order, and of the liquid line.
struct LineResultInfo {
  // Holds %1, which ResultName replaces with "Suc" for results 0–8 and "Dis" for 9–17.
  const char* pattern;
  // Member pointer that resultField applies to either SuctionRes or DischargeRes, so one table
  // serves both lines.
  float SysDataLineRes::*field;
};
// Shared by results 0–17 through index i % 9. For example, result 10 takes entry 1 with "Dis",
// which gives "uncRDisPresPsiH" and DischargeRes.fHorizPDPress.
const LineResultInfo kLineResults[9] = {
    {"uncR%1PresFH", &SysDataLineRes::fHorizPDTemp},
    {"uncR%1PresPsiH", &SysDataLineRes::fHorizPDPress},
    {"uncR%1PresFV1", &SysDataLineRes::fVertAPDTemp},
    {"uncR%1PresPsiV1", &SysDataLineRes::fVertAPDPress},
    {"uncR%1PresFV2", &SysDataLineRes::fVertBPDTemp},
    {"uncR%1PresPsiV2", &SysDataLineRes::fVertBPDPress},
    {"uncR%1PresFTot", &SysDataLineRes::fTotalPDTemp},
    {"uncR%1PresPsiTot", &SysDataLineRes::fTotalPDPress},
    {"uncR%1MinCap", &SysDataLineRes::fMinOECap},
};
// Liquid results have fixed names; there is no line to substitute.
struct LiquidResultInfo {
  const char* name;
  float SysDataLiquidRes::*field;
};
// Results 18 and up index this table at i - 18. For example, result 20 gives "uncRLiqPresFTot" and
// LiquidRes.fLiquidTotalPDTemp.
const LiquidResultInfo kLiquidResults[5] = {
    {"uncRLiqPresF", &SysDataLiquidRes::fLiquidHorizPDTemp},
    {"uncRLiqPresPsi", &SysDataLiquidRes::fLiquidHorizPDPress},
    {"uncRLiqPresFTot", &SysDataLiquidRes::fLiquidTotalPDTemp},
    {"uncRLiqPresPsiTot", &SysDataLiquidRes::fLiquidTotalPDPress},
    {"uncRSubCool", &SysDataLiquidRes::fLiquidRequiredSubCooling},
};

// Indexed by the SizeList value, so its order follows that enumeration: 0–2 suction, 3–5
// discharge, 6 liquid. LineOf, SectionOf and ListOf assume the same order.
const char* const kSizeLists[kSizeListCount] = {"cboResSucAllSec", "cboResSucVerA", "cboResSucVerB",
                                                "cboResDisAllSec", "cboResDisVerA", "cboResDisVerB",
                                                "cboResLiqAllSec"};

// Any section other than Horizontal and RiserA reads riser B.
float outputSize(const engine::COutputs& o, Section s) {
  return s == Section::Horizontal ? o.HorizontalPipeSize()
         : s == Section::RiserA   ? o.VerticalAPipeSize()
                                  : o.VerticalBPipeSize();
}
// Mirrors outputSize: any section other than Horizontal and RiserA writes riser B.
void setOutputSize(engine::COutputs& o, Section s, float v) {
  if (s == Section::Horizontal)
    o.HorizontalPipeSize(v);
  else if (s == Section::RiserA)
    o.VerticalAPipeSize(v);
  else
    o.VerticalBPipeSize(v);
}

} // namespace

// Only the exact text "ASHRAE" selects Ashrae; any other text, empty included, gives Fit.
SizingMethod MethodOfText(const QString& text) {
  return text == QStringLiteral("ASHRAE") ? SizingMethod::Ashrae : SizingMethod::Fit;
}

// Returns false and leaves method unchanged when the refrigerant is not found.
bool MethodOf(std::int16_t refrigerant, SizingMethod& method) {
  const engine::RefrigerantInfo* r = engine::FindRefrigerant(refrigerant);
  if (r == nullptr) return false;
  method = static_cast<SizingMethod>(r->SizingMethod);
  return true;
}

// Returns false and leaves material unchanged for an unknown refrigerant, as MethodOf does.
bool MaterialOf(std::int16_t refrigerant, PipeMaterial& material) {
  const engine::RefrigerantInfo* r = engine::FindRefrigerant(refrigerant);
  if (r == nullptr) return false;
  material = static_cast<PipeMaterial>(r->PipeMaterial);
  return true;
}

QString EntryName(Entry e) { return QString::fromLatin1(shell::FieldOf(e).control); }
// The fitting's control name gets the line's index as a suffix after an underscore, because each
// line has its own set of fitting controls.
QString FittingName(Fitting f, Line line) {
  return QStringLiteral("%1_%2")
      .arg(QString::fromLatin1(shell::FieldOf(f).control))
      .arg(index(line));
}
// Splits result numbers the same way resultField does, so a result's name and its record field
// always correspond.
QString ResultName(Result r) {
  const int i = static_cast<int>(r);
  // For example, result 3 uses pattern 3 with "Suc", which gives "uncRSucPresPsiV1".
  if (i < 18)
    return QString::fromLatin1(kLineResults[i % 9].pattern)
        .arg(i < 9 ? QStringLiteral("Suc") : QStringLiteral("Dis"));
  return QString::fromLatin1(kLiquidResults[i - 18].name);
}
QString SizeListName(SizeList l) { return QString::fromLatin1(kSizeLists[static_cast<int>(l)]); }

// An entry is a count when its field has a count accessor rather than a number accessor.
bool IsCountEntry(Entry e) { return shell::FieldOf(e).count != nullptr; }

// Number fields take the value as a float and count fields as an int16, both through checked
// conversions. SetEntryValue assumes one of the two accessors is set.
void SetEntryValue(shell::SystemData& d, Entry e, double value) {
  const shell::EntryField& field = shell::FieldOf(e);
  if (field.number != nullptr)
    *field.number(d) = lnw::checked::toFloat(value, kSrc);
  else
    *field.count(d) = lnw::checked::toInt16(value, kSrc);
}

// Returns a reference into the record, so writing through it changes the stored fitting count.
std::int16_t& FittingRef(shell::SystemData& d, Line line, Fitting f) {
  return shell::FittingCount(d, index(line), f);
}

namespace {

// The field of a result and the size a list shows, in a record or in a
// record only read: one body for both, const as the record is.
template <class Record> auto& resultField(Record& d, Result r) {
  // Uses the same split as ResultName: 0–8 suction, 9–17 discharge, 18 and up liquid.
  const int i = static_cast<int>(r);
  if (i < 18) {
    // auto& keeps the constness of Record, so the const overload of ResultRef cannot write through
    // the result.
    auto& res = i < 9 ? d.SuctionRes : d.DischargeRes;
    return res.*(kLineResults[i % 9].field);
  }
  return d.LiquidRes.*(kLiquidResults[i - 18].field);
}

// The switch follows the SizeList order; LiqAllSec and any other value fall to the liquid line's
// horizontal size.
template <class Record> auto& storedSizeField(Record& d, SizeList l) {
  switch (l) {
  case SizeList::SucAllSec:
    return d.SuctionRes.nHorizPipeSizeIdx;
  case SizeList::SucVerA:
    return d.SuctionRes.nVertAPipeSizeIdx;
  case SizeList::SucVerB:
    return d.SuctionRes.nVertBPipeSizeIdx;
  case SizeList::DisAllSec:
    return d.DischargeRes.nHorizPipeSizeIdx;
  case SizeList::DisVerA:
    return d.DischargeRes.nVertAPipeSizeIdx;
  case SizeList::DisVerB:
    return d.DischargeRes.nVertBPipeSizeIdx;
  default:
    return d.LiquidRes.nLiquidHorizPipeSizeIdx;
  }
}

} // namespace

// Both overloads share the template body; only the constness of the record differs.
const float& ResultRef(const shell::SystemData& d, Result r) { return resultField(d, r); }
float& ResultRef(shell::SystemData& d, Result r) { return resultField(d, r); }

const std::int16_t& StoredSize(const shell::SystemData& d, SizeList l) {
  return storedSizeField(d, l);
}
std::int16_t& StoredSize(shell::SystemData& d, SizeList l) { return storedSizeField(d, l); }

// Values 0–2 are suction, 3–5 discharge and 6 liquid, matching kSizeLists.
Line LineOf(SizeList l) {
  const int i = static_cast<int>(l);
  return i < 3 ? Line::Suction : i < 6 ? Line::Discharge : Line::Liquid;
}
Section SectionOf(SizeList l) {
  const int i = static_cast<int>(l);
  // Liquid's list (6) is mapped explicitly. The others take the position within their group of
  // three, e.g. DisVerB (5) gives section value 2.
  return i == 6 ? Section::Horizontal : static_cast<Section>(i % 3);
}
SizeList ListOf(Line line, Section s) {
  if (line == Line::Liquid) return SizeList::LiqAllSec;
  // The inverse of LineOf and SectionOf. For example, a line of index 1 with section value 1 gives
  // 1 * 3 + 1 = 4, the discharge riser A list. Every liquid section maps to its single list.
  return static_cast<SizeList>(index(line) * 3 + static_cast<int>(s));
}

RiserLayout LayoutOf(bool used, double lineLength, double riserLength, std::int16_t refrigerant,
                     std::int16_t riserBSize) {
  if (!used) return RiserLayout::NotUsed;
  if (lineLength == 0.0) return RiserLayout::NoLength;
  if (riserLength == 0.0 || !HasRisers(refrigerant)) return RiserLayout::NoRiser;
  return riserBSize < 0 ? RiserLayout::SingleRiser : RiserLayout::DoubleRiser;
}

// Forwards to the QString overload, which reports the current error under the given module and
// procedure.
void ReportTrappedError(DesktopServices& desktop, const char* module, const char* procedure) {
  ReportTrappedError(desktop, module, QString::fromLatin1(procedure));
}

void ReportTrappedError(DesktopServices& desktop, const char* module, const QString& procedure) {
  ReportError(desktop, CurrentError(), QString::fromLatin1(module), procedure);
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// The session's engine

engine::CInputs& SessionEngine::Inputs(Line line) {
  // Any line other than Suction and Discharge selects the liquid objects; the chosen pointer is
  // dereferenced without a check.
  return *(line == Line::Suction     ? m_objects.obSucInputs
           : line == Line::Discharge ? m_objects.obDisInputs
                                     : m_objects.obLiqInputs);
}

engine::COutputs& SessionEngine::Outputs(Line line) {
  return *(line == Line::Suction     ? m_objects.obSucOutputs
           : line == Line::Discharge ? m_objects.obDisOutputs
                                     : m_objects.obLiqOutputs);
}

// Must precede CalcPipeSizes, ValidatePipeOD and ReCalcPDrop, so that they act on this line's
// objects. SizeLine, Rerate and chargeLimitOf each bind first.
void SessionEngine::Bind(Line line) {
  m_objects.obPipeSizing->clsInputs(line == Line::Suction     ? m_objects.obSucInputs
                                    : line == Line::Discharge ? m_objects.obDisInputs
                                                              : m_objects.obLiqInputs);
  m_objects.obPipeSizing->clsOutputs(line == Line::Suction     ? m_objects.obSucOutputs
                                     : line == Line::Discharge ? m_objects.obDisOutputs
                                                               : m_objects.obLiqOutputs);
}

// These three calls act on whichever line Bind selected last.
void SessionEngine::CalcPipeSizes() { m_objects.obPipeSizing->CalcPipeSizes(); }

bool SessionEngine::ValidatePipeOD(std::int16_t size, engine::ePipeOrientation orientation) {
  return m_objects.obPipeSizing->ValidatePipeOD(size, orientation);
}

void SessionEngine::ReCalcPDrop() { m_objects.obPipeSizing->ReCalcPDrop(); }

void SessionEngine::LoadPipeSizes(engine::ListControl& list, std::int16_t refrigerant,
                                  SizingMethod method) {
  // The list holds the sizes of the system shown: its refrigerant and its
  // sizing method, whatever record the engine was given last. A refrigerant
  // whose data has one method only gets that method's sizes (R-717 the
  // handbook's steel sizes also when the fitted method is asked).
  list.Clear();
  for (const engine::PipeSize& size :
       engine::CPipeSizing::PipeSizesOffered(refrigerant, static_cast<std::int16_t>(method))) {
    list.AddItem(size.ListText());
    // Each item's data is the size in thousandths. PickSize uses the same scale when it compares
    // riser sizes: the engine size times 1000.
    list.ItemData(list.ListCount() - 1, size.Thousandths);
  }
}

// ---------------------------------------------------------------------------
// The presenter

QString TextTable::Text(std::int32_t id) const {
  // Filled on the first call with every number in Numbers; without a lookup function every text is
  // empty.
  if (m_texts.empty())
    for (std::int32_t n : Numbers())
      m_texts[n] = m_lookup ? m_lookup(n) : QString();
  const auto it = m_texts.find(id);
  // An id that is not in Numbers yields the missing-text marker, not an empty string.
  return it != m_texts.end() ? it->second : QString::fromLatin1(lnw::CResource::kMissingText);
}

// The complete set of ids that res() can resolve, built once. A new res(n) also needs n listed
// here, or it shows the missing-text marker.
const std::vector<std::int32_t>& TextTable::Numbers() {
  static const std::vector<std::int32_t> numbers = [] {
    std::vector<std::int32_t> n = {306, 309, 310, 311, 312, 313, 314, 316, 317, 318,
                                   321, 323, 324, 325, 326, 327, 328, 329, 330, 331,
                                   332, 333, 334, 338, 339, 340, 342, 343, 344, 363,
                                   364, 803, 808, 809, 810, 811, 814, 835, 836, 840};
    n.push_back(SizingPresenter::kResultsStaleText);
    n.push_back(SizingPresenter::kCoveredCondensingText);
    n.push_back(SizingPresenter::kCoveredSuctionText);
    n.push_back(SizingPresenter::kChargeTooWarmText);
    n.push_back(SizingPresenter::kChargeTooColdText);
    for (std::int32_t id = 450; id <= 464; ++id) // the engine's messages
      n.push_back(id);
    for (std::int32_t id = 847; id <= 857; ++id)
      n.push_back(id);
    return n;
  }();
  return numbers;
}

// Keeps references only: the document, texts, view and engine must outlive the presenter.
SizingPresenter::SizingPresenter(project::ProjectDocument& document, const SizingTexts& texts,
                                 SizingView& view, SizingEngine& engine)
    : m_doc(document), m_texts(texts), m_view(view), m_engine(engine) {}

// Changes made during initialization, or while m_loading is set by ShowSavedResults, are not user
// edits and are ignored.
void SizingPresenter::InputChanged(bool initializing) {
  if (initializing || m_loading) return;
  m_doc.SetModified(true);
  m_doc.RecordEdited = true;
  m_doc.ResultsStale = true;
  // Any edit also clears the user-picked-size mark, because the sizes shown no longer follow from
  // the inputs.
  m_doc.Record.Flags.nUserModified = kFalse16;
  m_view.ShowResultsStale(res(kResultsStaleText));
}

void SizingPresenter::SystemNameMissing() { m_view.ShowMessage(res(321), 0, QString(), 0); }

// Silent checks show nothing; the third text of the box depends on whether the check comes from
// storing.
void SizingPresenter::SystemNameTaken(NameCheck check) {
  if (check != NameCheck::Silent)
    m_view.ShowMessage(res(316), lnw::ui::kInformation,
                       res(check == NameCheck::Storing ? 811 : 809), 0);
}

namespace {

// A name as a box shows it: kept on one line.
QString unbroken(const QString& name) {
  // Each ordinary space becomes a no-break space, so the box does not wrap a system name across
  // lines.
  QString kept = name;
  kept.replace(u' ', QChar(QChar::Nbsp));
  return kept;
}

} // namespace

// Returns the text, the button and icon flags, and the third text of the box for a question. Parts
// of the text are joined with CRLF pairs, and the subject is inserted where the message names it.
SizingPresenter::Box SizingPresenter::QuestionBox(const project::Question& q) const {
  namespace msg = project::msg;
  const QString crlf = QStringLiteral("\r\n");
  const QString program = QString::fromLatin1(kProgramShortName);
  const QString name = unbroken(q.subject);
  switch (q.message) {
  case msg::kSaveChanges:
    return {res(327) + crlf + crlf + res(328) + ' ' + name + crlf + crlf,
            lnw::ui::kYesNoCancel | lnw::ui::kInformation, res(329)};
  case msg::kSaveBeforeArchive:
    return {res(323) + crlf + crlf + res(324) + ' ' + name + crlf + crlf + res(325),
            lnw::ui::kOKCancel | lnw::ui::kInformation, res(326)};
  case msg::kProjectSaved:
    return {res(330), lnw::ui::kOKOnly | lnw::ui::kInformation, res(331)};
  case msg::kSaveFailed:
    return {res(332) + crlf + crlf + res(333) + ' ' + name,
            lnw::ui::kRetryCancel | lnw::ui::kCritical, program + ' ' + res(334)};
  case msg::kSaveAsFailed:
    return {res(309), lnw::ui::kRetryCancel | lnw::ui::kCritical, program};
  case msg::kRetrieveOverArchive: {
    const QString gap = QStringLiteral("  ");
    return {res(310) + gap + res(311) + gap + res(312) + gap + res(313) + gap + res(314),
            lnw::ui::kYesNo | lnw::ui::kQuestion, res(808)};
  }
  case msg::kNameMissing:
    return {res(321), lnw::ui::kOKOnly, QString()};
  case msg::kNameTaken:
    return {res(316), lnw::ui::kOKOnly | lnw::ui::kInformation, res(811)};
  case msg::kDeleteSystem:
    // Deleting cannot be undone: Enter keeps the system.
    return {res(363) + ' ' + name + '?', lnw::ui::kYesNo | lnw::ui::kDefaultButton2, res(810)};
  case msg::kSystemNotStored:
    return {res(364), lnw::ui::kOKOnly, QString()};
  case msg::kNoProject:
    // The subject line is added only when a subject is given, so an empty one leaves no blank
    // line.
    return {res(803) + crlf + (q.subject.isEmpty() ? QString() : q.subject + crlf) + res(306),
            lnw::ui::kOKOnly | lnw::ui::kExclamation, program};
  case msg::kRefrigerantResets:
    return {res(847), lnw::ui::kOKCancel | lnw::ui::kQuestion, program};
  case msg::kNoReport:
    return {lnw::CResource::ReplaceTopicText(res(848), q.subject),
            lnw::ui::kOKOnly | lnw::ui::kInformation, res(840)};
  default:
    // Any other message number is itself used as the text id, so it must be listed in
    // TextTable::Numbers.
    return {res(q.message), lnw::ui::kOKOnly, program};
  }
}

// The number becomes the menu mnemonic, and each & in the name is doubled so it shows literally.
// For example, 2 and "A&B" give "&2-A&&B".
QString SizingPresenter::RecentProjectText(int number, const QString& name) {
  return QStringLiteral("&%1-%2").arg(QString::number(number),
                                      QString(name).replace(u'&', QStringLiteral("&&")));
}

// Any box answer not listed maps to Cancel.
project::Answer SizingPresenter::AnswerOf(int boxAnswer) {
  switch (boxAnswer) {
  case lnw::ui::kAnswerOK:
    return project::Answer::OK;
  case lnw::ui::kAnswerYes:
    return project::Answer::Yes;
  case lnw::ui::kAnswerNo:
    return project::Answer::No;
  case lnw::ui::kAnswerRetry:
    return project::Answer::Retry;
  default:
    return project::Answer::Cancel;
  }
}

// Stale results need a calculation unless the window is still initializing.
bool SizingPresenter::NeedsCalculation(bool initializing) const {
  return !initializing && m_doc.ResultsStale;
}

bool SizingPresenter::CalcResults(bool initializing) {
  // The focus that the check puts on an entry at fault leaves the entry the
  // user had just gone to, and leaving it would start the calculation again
  // inside this one: one calculation, one message.
  if (m_calculating) return false;
  // The guard resets m_calculating on every exit, including errors trapped below.
  const QScopedValueRollback calculating(m_calculating, true);
  bool result = false;
  bool sized = false;
  // Cleared so that only a fault found by this run decides the failure shown below.
  m_entryFault.reset();
  const bool ran = trap("CalcResults", [&] {
    CalculationStarted();
    // Results already current count as success, but sized stays false, so the user's picks are
    // kept.
    if (!NeedsCalculation(initializing)) {
      result = true;
      return;
    }
    // Order matters: entries are checked, the view is copied into the record, and only then are
    // the lines sized. Any failure leaves result false.
    if (!CheckEntries(EntryCheck::Calculating) || !m_view.EntriesToRecord() || !SizeLines()) return;
    sized = true;
    // The lists are filled after sizing, so they show the sizes just calculated.
    m_view.FillSizeLists();
    if (!m_view.ShowResults()) return;
    result = true;
    // The first line whose layout fails marks the results dirty and ends the loop, leaving result
    // false.
    for (Line line : kLines) {
      if (m_view.LayoutLine(line)) {
        m_doc.Record.Flags.nResultsDirty = 0.0f;
      } else {
        m_doc.Record.Flags.nResultsDirty = -1.0f;
        result = false;
        break;
      }
    }
  });
  // An error trapped after result was set true still counts as a failure.
  if (!ran) result = false;
  // Sets ResultsStale and nResultsDirty from the outcome; the steps above only set them part of
  // the way.
  CalculationFinished(result);
  // New sizes are none of the user's picks (the lists showing them rated
  // them as picks); results found current keep the picks they hold.
  if (result && sized) m_doc.Record.Flags.nUserModified = kFalse16;
  // No results stand behind a message: the tab shows the results of the
  // system shown or none, and what failed (the entry at fault, or the
  // sizing until an input changes).
  if (result)
    m_view.ShowResultsStale(m_doc.ResultsStale ? res(kResultsStaleText) : QString());
  else if (!m_entryFault) // the check has cleared the tab already
    m_view.ShowNoResults();
  // Remembered so that UnitsChanged can redraw the failure text in the new units.
  m_failureShown = !result;
  m_view.ShowCalculationFailure(result ? QString() : failureShown());
  return result;
}

// Clears any failure and stale text first, then returns true without showing anything when the
// record's results are not current.
bool SizingPresenter::ShowSavedResults() {
  m_failureShown = false;
  m_view.ShowCalculationFailure(QString());
  m_view.ShowResultsStale(QString());
  if (m_doc.Record.Flags.nResultsDirty != 0.0f) {
    // The record has no current results: none are shown until they are
    // calculated.
    m_view.ShowNoResults();
    return true;
  }
  // An error in this step goes through ClearResultsAfterError, like a calculation's.
  return RunCalcStep("AssignSavedResults", [&] {
    bool shown = false;
    {
      // The lists' selections bring back the stored sizes: no picks.
      const QScopedValueRollback loading(m_loading, true);
      m_view.FillSizeLists();
      // The engine records are rebuilt from the record before ShowResults runs, and ShowResults
      // runs only if that succeeded.
      shown = RestoreEngineRecords() && m_view.ShowResults();
    }
    if (!shown) return false;
    for (Line line : kLines)
      if (!m_view.LayoutLine(line)) return false;
    return true;
  });
}

void SizingPresenter::CalculationStarted() { m_doc.CalcError = false; }

// nResultsDirty is 0 for current results and -1 otherwise. On failure CalcError is left as the
// failing step set it.
void SizingPresenter::CalculationFinished(bool succeeded) {
  SystemData& d = m_doc.Record;
  if (succeeded) {
    m_doc.ResultsStale = false;
    m_doc.CalcError = false;
    d.Flags.nResultsDirty = 0.0f;
  } else {
    m_doc.ResultsStale = true;
    d.Flags.nResultsDirty = -1.0f;
  }
}

// The eight entries whose value sets another entry's maximum in EntryLeft; MinSysCap is limited
// but limits nothing.
const std::array<Entry, 8>& SizingPresenter::LimitSources() {
  static constexpr std::array<Entry, 8> sources = {
      Entry::DiscLineLen, Entry::LiqLineLen, Entry::LiqRiserLen,   Entry::LiqVerDropLen,
      Entry::SatCondTemp, Entry::SatSucTemp, Entry::SucTotLineLen, Entry::SysCap};
  return sources;
}

// Returns true only for values of the whole system: SysCap, MinSysCap, SatSucTemp and SatCondTemp.
// Errors go to the view's report under "<entry>_LostFocus".
bool SizingPresenter::EntryLeft(Entry e) {
  bool systemValue = false;
  const QString procedure = EntryName(e) + QStringLiteral("_LostFocus");
  TrapWith(
      [&] {
        auto v = [this](Entry x) { return m_view.ShownValue(x); };
        // A limit that follows the value: the entry it limits is shown
        // against it at once.
        auto setMax = [this](Entry x, double max) {
          m_view.SetEntryMax(x, max);
          showEntryState(EntryRef::Of(x));
        };
        // The riser and the drop of the liquid line share its length: each
        // may take what the other leaves of it. One that is longer than the
        // line by itself is the entry at fault and leaves the other the
        // whole line.
        auto leftOfLiquidLine = [&v](Entry other) {
          const double line = v(Entry::LiqLineLen);
          const double taken = v(other);
          // For example, a liquid line of 100 with a drop of 30 leaves the riser at most 70. A
          // drop of 120 leaves the riser the whole 100.
          return taken <= line ? line - taken : line;
        };
        switch (e) {
        case Entry::SysCap:
          setMax(Entry::MinSysCap, v(Entry::SysCap));
          systemValue = true;
          break;
        case Entry::MinSysCap:
          systemValue = true;
          break;
        case Entry::SatSucTemp:
          setMax(Entry::SucSatSucTemp, v(Entry::SatSucTemp));
          setMax(Entry::DiscSST, v(Entry::SatSucTemp));
          systemValue = true;
          break;
        case Entry::SatCondTemp:
          setMax(Entry::SucLiqTemp, v(Entry::SatCondTemp));
          setMax(Entry::DiscSCT, v(Entry::SatCondTemp));
          systemValue = true;
          break;
        case Entry::SucTotLineLen:
          setMax(Entry::SucVerRisLen, v(Entry::SucTotLineLen));
          break;
        case Entry::DiscLineLen:
          setMax(Entry::DiscRiserLen, v(Entry::DiscLineLen));
          break;
        case Entry::LiqLineLen:
          setMax(Entry::LiqRiserLen, leftOfLiquidLine(Entry::LiqVerDropLen));
          setMax(Entry::LiqVerDropLen, leftOfLiquidLine(Entry::LiqRiserLen));
          break;
        case Entry::LiqRiserLen:
          setMax(Entry::LiqVerDropLen, leftOfLiquidLine(Entry::LiqRiserLen));
          break;
        case Entry::LiqVerDropLen:
          setMax(Entry::LiqRiserLen, leftOfLiquidLine(Entry::LiqVerDropLen));
          break;
        default:
          break;
        }
        // The entry itself is rechecked after the entries it limits.
        showEntryState(EntryRef::Of(e));
      },
      [&] { m_view.ReportError(CurrentError(), QString::fromLatin1(kModule), procedure); });
  return systemValue;
}

// An unknown refrigerant gives an empty text.
QString SizingPresenter::MethodText(std::int16_t refrigerant) const {
  SizingMethod method{};
  if (!MethodOf(refrigerant, method)) return {};
  return method == SizingMethod::Ashrae ? res(836) : res(835);
}

// A result is over its limit only when strictly greater, so a value equal to the limit is not
// marked. The tip names the limiting entry's caption and the limit in the units shown.
void SizingPresenter::markResult(Result r, Entry limitEntry, float limit, float value) {
  const bool over = value > limit;
  QString tip;
  if (over)
    tip = lnw::CResource::ReplaceTopicText(res(855),
                                           m_view.DescribeEntry(EntryRef::Of(limitEntry)).caption,
                                           m_view.ValueText(limitEntry, limit));
  m_view.MarkResult(r, limit, over, tip);
}

void SizingPresenter::MarkLimits() {
  const SystemData& d = m_doc.Record;
  // Suction and discharge: the totals against the line's limit, the minimum
  // capacity for oil entrainment against the system's.
  for (Line line : {Line::Suction, Line::Discharge}) {
    const bool suc = line == Line::Suction;
    const SysDataLineRes& r = suc ? d.SuctionRes : d.DischargeRes;
    markResult(suc ? Result::SucPresFTot : Result::DisPresFTot,
               suc ? Entry::SucMaxPresDrop : Entry::DiscMaxPresDrop,
               suc ? d.Suction.fMaxLPD : d.Discharge.fMaxLPD, r.fTotalPDTemp);
    markResult(suc ? Result::SucMinCap : Result::DisMinCap, Entry::MinSysCap,
               d.System.fMinSystemCapacity, r.fMinOECap);
  }
  // The liquid line has no oil-entrainment capacity, so only its total drop is marked.
  markResult(Result::LiqPresFTot, Entry::LiqMaxPD, d.Liquid.fLiquidMaxLPD,
             d.LiquidRes.fLiquidTotalPDTemp);
}

// Tabs 0–2 focus their line's maximum-drop entry. Tab 3 focuses the first of the three all-section
// lists that is shown, or the system name when none is. Any other tab returns a default target.
SizingPresenter::FocusTarget
SizingPresenter::TabFocus(int tab, const std::function<bool(SizeList)>& listShown) {
  FocusTarget target;
  switch (tab) {
  case 0:
  case 1:
  case 2:
    target.kind = FocusTarget::EntryField;
    target.entry = tab == 0   ? Entry::SucMaxPresDrop
                   : tab == 1 ? Entry::DiscMaxPresDrop
                              : Entry::LiqMaxPD;
    break;
  case 3:
    target.kind = FocusTarget::SystemName;
    for (SizeList l : {SizeList::SucAllSec, SizeList::DisAllSec, SizeList::LiqAllSec}) {
      if (listShown(l)) {
        target.kind = FocusTarget::SizeListField;
        target.list = l;
        break;
      }
    }
    break;
  default:
    break;
  }
  return target;
}

// The inputs that SizeLines compares with those of the last failure, to avoid repeating its
// message.
SizingPresenter::Inputs SizingPresenter::currentInputs() const {
  const SystemData& d = m_doc.Record;
  return {d.System, d.Suction, d.Discharge, d.Liquid, m_doc.Prefs};
}

QString SizingPresenter::res(std::int32_t id) const { return m_texts.Text(id); }

QString SizingPresenter::failureText(const lnw::Error& e) const {
  // Engine numbers at or above the threshold map to index 32767 - number, e.g. 32760 gives index
  // 7. An index outside the message table falls back to the error's own description.
  const int index = e.number() >= QUEN_ERR_THRESHOLD ? 32767 - e.number() : -1;
  const QString message = index >= 0 && index < kQuenMessageCount
                              ? res(QuenMessageResource(index))
                              : QString::fromStdString(e.description());
  // The step text, when set, prefixes the message, such as the text for the line being sized.
  return m_calcStepText.isEmpty() ? message : m_calcStepText + QStringLiteral(": ") + message;
}

std::optional<SizingPresenter::Coverage> SizingPresenter::coverageOf(const lnw::Error& e,
                                                                     Line line) const {
  // A note is given only for a correction-factor range error under the fitted method, and only
  // when the engine reports the temperatures as uncovered.
  if (e.number() != engine::ERR_CORR_FACTOR_RANGE) return std::nullopt;
  const engine::CInputs& in = m_engine.Inputs(line);
  if (in.SizingMethod() != engine::SIZING_FIT) return std::nullopt;
  const float sst = in.SaturatedSuctionTemp();
  const float sct = in.SaturatedCondensingTemp();
  const engine::FittedCoverage c =
      engine::CPipeSizing::FittedLoadCoverage(in.RefrigerantType(), in.LineType(), sst, sct);
  if (!c.Uncovered) return std::nullopt;
  return Coverage{sst, sct, c};
}

QString SizingPresenter::coverageNote(const std::optional<Coverage>& coverage) const {
  if (!coverage) return {};
  const float sst = coverage->suction;
  const float sct = coverage->condensing;
  const engine::FittedCoverage& c = coverage->covered;
  const auto suction = [this](double t) { return m_view.ValueText(Entry::SatSucTemp, t); };
  const auto condensing = [this](double t) { return m_view.ValueText(Entry::SatCondTemp, t); };
  // One sentence for each bound the engine returns, with temperatures in the units shown, joined
  // by two spaces; no bound gives empty text.
  QStringList note;
  if (c.HighestCondensingTemp)
    note << lnw::CResource::ReplaceTopicText(res(kCoveredCondensingText), suction(sst),
                                             condensing(*c.HighestCondensingTemp));
  if (c.LowestSuctionTemp)
    note << lnw::CResource::ReplaceTopicText(res(kCoveredSuctionText), condensing(sct),
                                             suction(*c.LowestSuctionTemp));
  return note.join(QStringLiteral("  "));
}

std::optional<SizingPresenter::ChargeLimit> SizingPresenter::chargeLimitOf(const lnw::Error& e,
                                                                           Line line) {
  // Applies only to a table range error on the liquid line when its charge is being calculated.
  if (e.number() != engine::ERR_TABLE_RANGE || line != Line::Liquid) return std::nullopt;
  engine::CInputs& in = m_engine.Inputs(line);
  if (!in.CalcCharge()) return std::nullopt;
  const engine::ChargeTemperatures range = engine::CPipeSizing::ChargeLiquidTemperatures();
  const float liquid = in.SaturatedCondensingTemp() - in.SubCooling();
  // The liquid temperature is the condensing temperature minus the subcooling. For example, 100 -
  // 10 = 90; inside the charge table's range this gives no note.
  if (!(liquid > range.Highest) && !(liquid < range.Lowest)) return std::nullopt;
  // The message says the line sizes without the charge: so it does, or no
  // note is given. The engine's records are wiped after the error anyway.
  in.CalcCharge(false);
  m_engine.Bind(line);
  // A trial sizing with the charge off; its error is swallowed, and only whether it succeeded
  // matters.
  const bool sized = TrapWith([&] { m_engine.CalcPipeSizes(); }, [] {});
  // The charge flag is restored whether or not the trial succeeded.
  in.CalcCharge(true);
  if (!sized) return std::nullopt;
  return liquid > range.Highest ? ChargeLimit{range.Highest, true}
                                : ChargeLimit{range.Lowest, false};
}

// A failure without a line, such as one from restoring saved results, carries only its message.
SizingPresenter::Failure SizingPresenter::failureOf(const lnw::Error& e, std::optional<Line> line) {
  Failure f{failureText(e), std::nullopt, std::nullopt};
  if (line) {
    f.coverage = coverageOf(e, *line);
    f.charge = chargeLimitOf(e, *line);
  }
  return f;
}

// A charge note takes precedence over a coverage note.
QString SizingPresenter::failureNote(const Failure& f) const {
  if (f.charge)
    return lnw::CResource::ReplaceTopicText(
        res(f.charge->warmest ? kChargeTooWarmText : kChargeTooColdText),
        m_view.ValueText(Entry::SatCondTemp, f.charge->limit));
  return coverageNote(f.coverage);
}

// The note, when there is one, follows the message after two spaces.
QString SizingPresenter::CalculationFailure() const {
  const QString note = failureNote(m_failure);
  return note.isEmpty() ? m_failure.message : m_failure.message + QStringLiteral("  ") + note;
}

// An entry found at fault during the calculation is described instead of the engine failure.
QString SizingPresenter::failureShown() const {
  return m_entryFault ? EntryMessage(m_view.DescribeEntry(*m_entryFault)) : CalculationFailure();
}

void SizingPresenter::UnitsChanged() {
  // The tips give the limits in the units shown.
  ShowEntryStates();
  if (m_failureShown) m_view.ShowCalculationFailure(failureShown());
}

// ---------------------------------------------------------------------------
// The entries

std::optional<Line> LineOfEntry(Entry e) {
  // A negative line means the entry belongs to no single line.
  const int line = shell::EntryLine(e);
  if (line < 0) return std::nullopt;
  return static_cast<Line>(line);
}

// Entries of a line not in use, and the two charge entries, are never checked or reported.
bool SizingPresenter::EntryInUse(const EntryRef& ref) const {
  const std::optional<Line> line =
      ref.fitting ? std::optional<Line>(ref.line) : LineOfEntry(ref.entry);
  if (line && !m_view.LineInUse(*line)) return false;
  if (!ref.fitting && (ref.entry == Entry::ManufacCharge || ref.entry == Entry::MfgChargeLen))
    return false; // hidden: the charge is not calculated from the window
  // Without risers the riser and minimum-load entries of the suction and
  // discharge lines are hidden: the riser's take no part in the sizing.
  if (ref.fitting)
    return shell::RiserInputsTaken(m_view.ShownRefrigerant(), index(ref.line)) ||
           !shell::IsRiserFitting(ref.count);
  // With a refrigerant that has risers, every remaining entry is in use.
  if (HasRisers(m_view.ShownRefrigerant())) return true;
  switch (ref.entry) {
  case Entry::SucVerRisLen:
  case Entry::DiscRiserLen:
  case Entry::SucSatSucTemp:
  case Entry::SucSupHeat:
  case Entry::SucLiqTemp:
  case Entry::DiscSST:
  case Entry::DiscSCT:
  case Entry::DiscGSH:
    return false;
  default:
    return true;
  }
}

// Without a maximum, text 851 takes the minimum with its unit. With one, text 850 takes both and
// the unit follows. For example, "0", "50" and "ft" fill 850, then " ft" is appended.
QString SizingPresenter::rangeText(const EntryState& state) const {
  const QString unit = state.unit.isEmpty() ? QString() : QStringLiteral(" ") + state.unit;
  return state.maximum.isEmpty()
             ? lnw::CResource::ReplaceTopicText(res(851), state.minimum + unit)
             : lnw::CResource::ReplaceTopicText(res(850), state.minimum, state.maximum) + unit;
}

// The place, when given, prefixes the caption so that same-named entries of different lines can be
// told apart.
QString SizingPresenter::EntryMessage(const EntryState& state) const {
  const QString name =
      state.place.isEmpty() ? state.caption : state.place + QStringLiteral(": ") + state.caption;
  // A count is asked for as a whole number: a fraction inside the limits is
  // refused as well.
  return lnw::CResource::ReplaceTopicText(res(state.whole ? 856 : 849), name, rangeText(state));
}

QString SizingPresenter::EntryTip(const EntryState& state) const {
  return lnw::CResource::ReplaceTopicText(res(854), state.caption, rangeText(state));
}

// Every Entry, then each line's fittings, built once. This order decides which faulty entry
// CheckEntries reports first.
const std::vector<EntryRef>& SizingPresenter::AllEntries() {
  static const std::vector<EntryRef> entries = [] {
    std::vector<EntryRef> all;
    for (int e = 0; e < kEntryCount; ++e)
      all.push_back(EntryRef::Of(static_cast<Entry>(e)));
    for (Line line : kLines)
      for (int f = 0; f < kFittingCount; ++f)
        all.push_back(EntryRef::Of(line, static_cast<Fitting>(f)));
    return all;
  }();
  return entries;
}

// Stops at the first invalid entry in use. Quiet only marks it; the other checks also focus it and
// show a box.
bool SizingPresenter::CheckEntries(EntryCheck check) {
  for (const EntryRef& ref : AllEntries()) {
    if (!EntryInUse(ref)) continue;
    const EntryState state = m_view.CheckEntry(ref);
    if (state.valid) continue;
    m_view.ShowEntryState(ref, true, EntryTip(state));
    if (check == EntryCheck::Quiet) return false;
    if (check == EntryCheck::Calculating) {
      // No results stand behind the box: the tab shows none, and why.
      m_entryFault = ref;
      m_view.ShowNoResults();
      m_failureShown = true;
      m_view.ShowCalculationFailure(EntryMessage(state));
    }
    // The focus first: the box speaks of the entry that has it. A
    // calculation's box says what stopped it, then which entry and its limits,
    // as a store's box does.
    m_view.FocusEntry(ref);
    // A calculation's box begins with a text of its own before the entry's message.
    const QString text = check == EntryCheck::Calculating
                             ? res(814) + QStringLiteral("\r\n\r\n") + EntryMessage(state)
                             : EntryMessage(state);
    m_view.ShowMessage(text, lnw::ui::kExclamation, QString::fromLatin1(kProgramTitle), 0);
    return false;
  }
  return true;
}

// Marks the entry invalid or valid, with its tip in either case.
void SizingPresenter::showEntryState(const EntryRef& ref) {
  const EntryState state = m_view.CheckEntry(ref);
  m_view.ShowEntryState(ref, !state.valid, EntryTip(state));
}

void SizingPresenter::ShowEntryStates() {
  for (const EntryRef& ref : AllEntries())
    showEntryState(ref);
}

void SizingPresenter::EntryTyped(const EntryRef& ref) { showEntryState(ref); }

// Copies the record into the line's engine inputs, with the double-riser arrangement from the
// preferences.
bool SizingPresenter::SysDataToCalcObject(Line line) {
  return trap("SysDataToCalcObject", [&] {
    RecordToInputs(m_doc.Record, m_doc.Prefs.nDoubleRiserConfig, index(line),
                   m_engine.Inputs(line));
  });
}

// Stored sizes are converted back to engine sizes. The liquid line has only a horizontal section,
// so it returns early.
void SizingPresenter::RecordToOutputs(Line line) {
  engine::COutputs& o = m_engine.Outputs(line);
  if (line == Line::Liquid) {
    const SysDataLiquidRes& l = m_doc.Record.LiquidRes;
    o.HorizontalPipeSize(SizeToEngine(l.nLiquidHorizPipeSizeIdx));
    o.HorizontalPDropAsTemp(l.fLiquidHorizPDTemp);
    o.HorizontalPDropAsPressure(l.fLiquidHorizPDPress);
    o.RequiredSubCooling(l.fLiquidRequiredSubCooling);
    o.TotalPDropAsTemp(l.fLiquidTotalPDTemp);
    o.TotalPDropAsPressure(l.fLiquidTotalPDPress);
    return;
  }
  const SysDataLineRes& r =
      line == Line::Suction ? m_doc.Record.SuctionRes : m_doc.Record.DischargeRes;
  o.HorizontalPipeSize(SizeToEngine(r.nHorizPipeSizeIdx));
  o.VerticalAPipeSize(SizeToEngine(r.nVertAPipeSizeIdx));
  o.VerticalBPipeSize(SizeToEngine(r.nVertBPipeSizeIdx));
  o.HorizontalPDropAsTemp(r.fHorizPDTemp);
  o.HorizontalPDropAsPressure(r.fHorizPDPress);
  o.RequiredMinimumCapacity(r.fMinOECap);
  o.VerticalAPDropAsTemp(r.fVertAPDTemp);
  o.VerticalAPDropAsPressure(r.fVertAPDPress);
  o.VerticalBPDropAsTemp(r.fVertBPDTemp);
  o.VerticalBPDropAsPressure(r.fVertBPDPress);
  o.TotalPDropAsTemp(r.fTotalPDTemp);
  o.TotalPDropAsPressure(r.fTotalPDPress);
}

// Does nothing when the record's results are not current, and still reports success.
bool SizingPresenter::SysDataToOutputObjects() {
  return trap("SysDataToOutputObjects", [&] {
    if (m_doc.Record.Flags.nResultsDirty != 0.0f) return;
    for (Line line : kLines)
      RecordToOutputs(line);
  });
}

// The reverse of RecordToOutputs: engine sizes become stored sizes through checked conversion.
bool SizingPresenter::CalcObjectToSysData(Line line) {
  return trap("CalcObjectToSysData", [&] {
    const engine::COutputs& o = m_engine.Outputs(line);
    if (line != Line::Liquid) {
      SysDataLineRes& r =
          line == Line::Suction ? m_doc.Record.SuctionRes : m_doc.Record.DischargeRes;
      r.nHorizPipeSizeIdx = SizeFromEngine(o.HorizontalPipeSize(), kSrc);
      r.nVertAPipeSizeIdx = SizeFromEngine(o.VerticalAPipeSize(), kSrc);
      r.nVertBPipeSizeIdx = SizeFromEngine(o.VerticalBPipeSize(), kSrc);
      r.fHorizPDTemp = o.HorizontalPDropAsTemp();
      r.fHorizPDPress = o.HorizontalPDropAsPressure();
      r.fMinOECap = o.RequiredMinimumCapacity();
      r.fVertAPDTemp = o.VerticalAPDropAsTemp();
      r.fVertAPDPress = o.VerticalAPDropAsPressure();
      r.fVertBPDTemp = o.VerticalBPDropAsTemp();
      r.fVertBPDPress = o.VerticalBPDropAsPressure();
      r.fTotalPDTemp = o.TotalPDropAsTemp();
      r.fTotalPDPress = o.TotalPDropAsPressure();
    } else {
      SysDataLiquidRes& l = m_doc.Record.LiquidRes;
      l.nLiquidHorizPipeSizeIdx = SizeFromEngine(o.HorizontalPipeSize(), kSrc);
      l.fLiquidHorizPDTemp = o.HorizontalPDropAsTemp();
      l.fLiquidHorizPDPress = o.HorizontalPDropAsPressure();
      l.fLiquidRequiredSubCooling = o.RequiredSubCooling();
      l.fLiquidTotalPDTemp = o.TotalPDropAsTemp();
      l.fLiquidTotalPDPress = o.TotalPDropAsPressure();
    }
  });
}

// Each line's inputs are cleared before being refilled; the first line that fails stops the
// restore.
bool SizingPresenter::RestoreEngineRecords() {
  for (Line line : kLines) {
    m_engine.Inputs(line).Clear();
    if (!SysDataToCalcObject(line)) return false;
  }
  return SysDataToOutputObjects();
}

// Errors are handled by ClearResultsAfterError, as in sizing.
bool SizingPresenter::RunCalcStep(const char* procedure, const std::function<bool()>& body) {
  return trapCalcStep(procedure, std::nullopt, body,
                      [&](std::int32_t number) { ClearResultsAfterError(number); });
}

bool SizingPresenter::SizeLines() {
  // The error of these inputs is on screen already: it is not shown again
  // (each focus change would bring the box back) until an input changes.
  const Inputs inputs = currentInputs();
  // Inputs equal to those of the last failure fail again at once, with CalcError set and no box.
  if (m_failedInputs && *m_failedInputs == inputs) {
    m_doc.CalcError = true;
    return false;
  }
  // New inputs forget the previous failure before anything is sized.
  m_failedInputs.reset();
  m_failure = {};
  // A double riser arrangement the engine does not know (another program
  // stored it, and the project keeps it until the user chooses another):
  // nothing is sized, and the user is told where to choose one.
  const std::int16_t risers = m_doc.Prefs.nDoubleRiserConfig;
  // Any arrangement outside the engine's known range fails here, before any line is sized.
  if (risers < engine::RISER_METHOD_A || risers > engine::RISER_METHOD_B_TWO_ELLS) {
    m_failure = {lnw::CResource::ReplaceTopicText(res(857), QString::number(risers)), std::nullopt,
                 std::nullopt};
    m_view.ShowMessage(m_failure.message, lnw::ui::kExclamation, QString::fromLatin1(kProgramTitle),
                       0);
    m_doc.CalcError = true;
    m_failedInputs = inputs;
    return false;
  }
  for (Line line : kLines) {
    if (!SizeLine(line)) {
      // Inputs are remembered only when the failure set CalcError, as ClearResultsAfterError does.
      if (m_doc.CalcError) m_failedInputs = inputs;
      return false;
    }
  }
  return true;
}

bool SizingPresenter::SizeLine(Line line) {
  static const char* const procs[3] = {"CalcSucResults", "CalcDisResults",
                                       "CalculateLiquidLineResults"};
  // Step texts for suction, discharge and liquid, in line-index order; they prefix any failure
  // message.
  static const std::int32_t steps[3] = {342, 343, 344};
  const int i = index(line);
  return trapCalcStep(
      procs[i], line,
      [&] {
        engine::CInputs& in = m_engine.Inputs(line);
        engine::COutputs& out = m_engine.Outputs(line);
        // Inputs are cleared before refilling, so that no value from an earlier calculation
        // remains.
        in.Clear();
        if (!SysDataToCalcObject(line)) return false;
        out.Clear();
        m_engine.Bind(line);
        // A line that is not sized skips the engine but still writes back the outputs as Clear
        // left them.
        if (shell::LineSized(m_doc.Record, index(line))) {
          m_calcStepText = res(steps[i]);
          m_engine.CalcPipeSizes();
        }
        return CalcObjectToSysData(line);
      },
      [&](std::int32_t number) { ClearResultsAfterError(number); });
}

// Only engine errors, numbered at or above the threshold, wipe the outputs and results of all
// three lines. Every error sets CalcError.
bool SizingPresenter::ClearResultsAfterError(std::int32_t number) {
  bool wiped = false;
  if (number >= QUEN_ERR_THRESHOLD) {
    for (Line line : kLines)
      m_engine.Outputs(line).Clear();
    wiped = CalcObjectToSysData(Line::Suction) && CalcObjectToSysData(Line::Discharge) &&
            CalcObjectToSysData(Line::Liquid);
    // Shown wiped: out of date, and no size is being rated any more.
    if (wiped && m_view.ShowWipedResults()) {
      m_doc.ResultsStale = true;
      m_reRating = false;
    }
  }
  m_doc.CalcError = true;
  return wiped;
}

void SizingPresenter::FillSizeList(engine::ListControl& list, std::int16_t refrigerant,
                                   SizingMethod method) {
  m_engine.LoadPipeSizes(list, refrigerant, method);
}

// Riser sizes are compared in thousandths with the other riser's current output. The pick is
// written to the engine and the line rerated. Returns Refused without touching the engine when the
// riser order would break.
PickOutcome SizingPresenter::PickSize(SizeList list, std::int16_t picked, bool riserBShown,
                                      bool listShown, bool byUser) {
  const Line line = LineOf(list);
  const Section section = SectionOf(list);
  engine::COutputs& out = m_engine.Outputs(line);
  std::int16_t other = 0;
  // For example, an engine size of 1.375 for the other riser becomes 1375.
  if (section != Section::Horizontal)
    other = lnw::checked::toInt16(
        static_cast<double>(
            outputSize(out, section == Section::RiserA ? Section::RiserB : Section::RiserA)) *
            1000.0,
        kSrc);
  bool refuse = false;
  // Riser A may not exceed a shown riser B, and riser B may not be smaller than riser A. On the
  // discharge line, riser B is checked only when its list is shown.
  if (line != Line::Liquid && section == Section::RiserA)
    refuse = riserBShown && other < picked;
  else if (line != Line::Liquid && section == Section::RiserB)
    refuse = picked < other && (line == Line::Suction || listShown);
  if (refuse) {
    m_view.ShowMessage(res(line == Line::Suction ? 317 : 318), lnw::ui::kExclamation, QString(),
                       line == Line::Suction ? help::kSuctionRiserOrder
                                             : help::kDischargeRiserOrder);
    return PickOutcome::Refused;
  }
  // The pick goes into the engine before rerating; Rerate restores the outputs from the record if
  // rating fails.
  setOutputSize(out, section, SizeToEngine(picked));
  const PickOutcome outcome = Rerate(line, picked, section);
  // Only a size that took effect counts as chosen by the user. It is a
  // change of the project like an entry's: Save stores it with its mark, and
  // nothing replaces or closes the project without asking first.
  if (outcome == PickOutcome::Rated && byUser) {
    m_doc.Record.Flags.nUserModified = kTrue16;
    m_doc.SetModified(true);
  }
  return outcome;
}

void SizingPresenter::ClearPickedSize(SizeList list) {
  // -1 stands for no size picked in that section.
  setOutputSize(m_engine.Outputs(LineOf(list)), SectionOf(list), -1.0f);
}

// Validates the size for the section's orientation, recalculates the pressure drops of the bound
// line only, and copies them into the record.
PickOutcome SizingPresenter::Rerate(Line line, std::int16_t size, Section section) {
  m_reRating = true;
  PickOutcome outcome = PickOutcome::Failed;
  // A size the engine cannot rate is the pick's fault, not the lines': the
  // engine's message is shown and the pick refused, every line's results
  // kept as they stand.
  TrapWith(
      [&] {
        m_engine.Bind(line);
        if (!m_engine.ValidatePipeOD(size, OrientationOf(section))) {
          m_view.ShowMessage(res(338), lnw::ui::kExclamation, QString(), help::kSizeNotAvailable);
          outcome = PickOutcome::Invalid;
          return;
        }
        // The liquid line keeps whatever step text was set before.
        if (line == Line::Suction) m_calcStepText = res(339);
        if (line == Line::Discharge) m_calcStepText = res(340);
        m_engine.ReCalcPDrop();
        outcome = CalcObjectToSysData(line) ? PickOutcome::Rated : PickOutcome::Failed;
      },
      [&] {
        m_view.ShowEngineError(shell::CurrentError(), QString::fromLatin1(kModule),
                               QStringLiteral("ReCalcResults"), m_calcStepText, QString());
      });
  // On any outcome other than Rated, the engine outputs are restored from the record, so engine
  // and record agree. m_reRating stays true only after a successful rating.
  if (outcome != PickOutcome::Rated) {
    RecordToOutputs(line);
    m_reRating = false;
  }
  return outcome;
}

} // namespace lnw::mainwindow
