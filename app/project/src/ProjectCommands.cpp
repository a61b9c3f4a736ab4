#include "project/ProjectCommands.h"

#include "engine/RefrigerantCatalogue.h"
#include "project/SystemNames.h"

#include <algorithm>

namespace lnw::project {
namespace {

Outcome outcomeOf(SuiteResult r) {
  switch (r) {
  case SuiteResult::Done:
    return Outcome::Done;
  case SuiteResult::Cancelled:
    return Outcome::Cancelled;
  case SuiteResult::Failed:
    break;
  }
  return Outcome::Failed;
}

// The refrigerant's sizing method and pipe material into the record (a code
// outside the catalogue keeps what the record holds).
void followRefrigerant(SystemData& r) {
  if (const engine::RefrigerantInfo* info = engine::FindRefrigerant(r.System.nRefrigTypeIndex)) {
    r.System.nPipeSizingMethod = info->SizingMethod;
    r.System.nPipeMaterialIndex = info->PipeMaterial;
  }
}

// The list in the document's order; its first system.
std::int32_t firstOf(std::vector<SystemEntry> systems) {
  std::stable_sort(systems.begin(), systems.end(), SystemBefore);
  return systems.front().id;
}

// The inputs of a record: what the form shows of it (the name aside).
bool sameEntries(const SystemData& a, const SystemData& b) {
  SysDataSystem system = a.System;
  system.sSystemName = b.System.sSystemName;
  return system == b.System && a.Suction == b.Suction && a.Discharge == b.Discharge &&
         a.Liquid == b.Liquid;
}

// The settings the preferences keep: the unit system and the company name,
// under their keys and scopes.
const char* const kMetricKey = "Metric";
const char* const kMetricScope = "XXXYY";
const char* const kCompanyKey = "CompanyName";
const char* const kSuiteScope = "Suite";

} // namespace

void ClearResults(SystemData& r) {
  r.SuctionRes = SysDataLineRes{};
  r.DischargeRes = SysDataLineRes{};
  r.LiquidRes = SysDataLiquidRes{};
  for (SysDataLineRes* res : {&r.SuctionRes, &r.DischargeRes}) {
    res->nHorizPipeSizeIdx = PIPE_SIZE_NONE;
    res->nVertAPipeSizeIdx = PIPE_SIZE_NONE;
    res->nVertBPipeSizeIdx = PIPE_SIZE_NONE;
  }
  r.LiquidRes.nLiquidHorizPipeSizeIdx = PIPE_SIZE_NONE;
  r.Flags.nResultsDirty = -1.0f;
  r.Flags.nUserModified = kFalse16;
}

void NormaliseRecord(SystemData& record) {
  if (engine::SizedWithRisers(record.System.nRefrigTypeIndex)) return;
  record.Suction.fRiserLength = 0.0f;
  record.Discharge.fRiserLength = 0.0f;
}

bool SameInputs(const SystemData& a, const SystemData& b) {
  auto values = [](SysDataSystem s) {
    s.sSystemName.clear();
    s.nRefrigTypeIndex = 0;
    s.nPipeSizingMethod = 0;
    s.nPipeMaterialIndex = 0;
    return s;
  };
  return values(a.System) == values(b.System) && a.Suction == b.Suction &&
         a.Discharge == b.Discharge && a.Liquid == b.Liquid;
}

ProjectCommands::ProjectCommands(ProjectDocument& document, ProjectDatabase& database,
                                 ProjectSuite& suite, ProjectWindow& window)
    : m_doc(document), m_db(database), m_suite(suite), m_window(window) {}

Answer ProjectCommands::ask(std::int32_t message, Buttons buttons, const QString& subject) {
  return m_window.Ask({message, buttons, subject});
}

void ProjectCommands::tell(std::int32_t message, const QString& subject) {
  m_window.Ask({message, Buttons::OK, subject});
}

void ProjectCommands::handModified() { m_suite.SetProjectDirty(m_doc.Modified()); }

// ---------------------------------------------------------------------------
// Loading and storing

bool ProjectCommands::store(Telling telling) {
  if (!m_doc.IsOpen()) return false;
  // No system shown (the one shown was deleted and the next could not be
  // read): nothing to store.
  const std::optional<std::int32_t> id = m_doc.CurrentId();
  if (!id) return true;
  // What the user did not change is neither checked nor stored again: a
  // value another program stored outside its entry's limits, or a name it
  // left empty, stays as it is until the user edits it.
  const StoredRecord* kept = m_stored && m_stored->id == *id ? &*m_stored : nullptr;
  const QString typed = m_window.TypedName().trimmed();
  // A name is taken trimmed: a stored one with blanks around it is the same.
  const bool nameAsStored =
      kept != nullptr && typed == QString::fromStdString(kept->record.System.sSystemName).trimmed();
  if (!nameAsStored && typed.isEmpty()) {
    tell(msg::kNameMissing);
    m_window.FocusName();
    return false;
  }
  if (!nameAsStored && m_doc.NameTaken(typed, id)) {
    if (telling == Telling::Everything) tell(msg::kNameTaken);
    m_window.FocusName();
    return false;
  }
  SystemData& r = m_doc.Record;
  if (kept != nullptr && entriesAsStored(kept->record)) {
    // The entries as stored, with the results and flags the record has now
    // (a calculation, a size picked).
    r.System = kept->record.System;
    r.Suction = kept->record.Suction;
    r.Discharge = kept->record.Discharge;
    r.Liquid = kept->record.Liquid;
  } else if (!m_window.TakeEntries(telling != Telling::Quietly)) {
    return false;
  }
  r.System.sSystemName = nameAsStored ? kept->record.System.sSystemName : typed.toStdString();
  NormaliseRecord(r);
  // Results out of date are stored as such.
  if (m_doc.ResultsStale) r.Flags.nResultsDirty = -1.0f;
  if (kept != nullptr && r == kept->record) return true;
  std::int32_t storedId = 0;
  if (!m_db.SaveSystem(m_doc.DatabasePath, id, r, storedId)) return false;
  m_doc.SetCurrentId(storedId);
  m_doc.PutSystem(storedId, QString::fromStdString(r.System.sSystemName));
  stored(storedId, r);
  m_window.Show(SystemsChanged);
  return true;
}

bool ProjectCommands::entriesAsStored(const SystemData& kept) const {
  if (m_doc.RecordEdited) return false;
  SystemData shown = kept;
  m_window.ReadEntries(shown);
  NormaliseRecord(shown);
  return sameEntries(shown, kept);
}

void ProjectCommands::stored(std::int32_t id, const SystemData& record) {
  m_stored = StoredRecord{id, record};
  m_doc.RecordEdited = false;
}

bool ProjectCommands::load(std::int32_t id) {
  SystemData r = m_doc.Record;
  if (!m_db.ReadSystem(m_doc.DatabasePath, id, r)) return false;
  NormaliseRecord(r);
  m_doc.Record = r;
  m_doc.SetCurrentId(id);
  stored(id, r);
  if (r.Flags.nResultsDirty == -1.0f) {
    m_doc.ResultsStale = true;
  } else {
    m_doc.ResultsStale = false;
    m_doc.CalcError = false;
  }
  m_window.Show(SystemsChanged | RecordChanged);
  return true;
}

bool ProjectCommands::loadFromSuite() {
  if (!m_suite.HasProject()) {
    dropProject();
    return false;
  }
  const QString path = m_suite.DatabasePath();
  m_doc.DefaultDataPath = m_suite.DefaultDataPath();
  ProjectPrefs prefs;
  std::vector<SystemEntry> systems;
  SystemData record = m_doc.Record;
  if (!m_db.ReadPreferences(path, prefs) || !m_db.ListSystems(path, systems) || systems.empty()) {
    dropProject();
    return false;
  }
  const std::int32_t first = firstOf(systems);
  if (!m_db.ReadSystem(path, first, record)) {
    dropProject();
    return false;
  }
  NormaliseRecord(record);
  m_doc.Opened(m_suite.ProjectName(), path, prefs, std::move(systems), first, record);
  stored(first, record);
  m_suite.ClearModified();
  m_window.Show(ProjectChanged | SystemsChanged | RecordChanged);
  return true;
}

void ProjectCommands::dropProject() {
  // Never the window of one project on the path of another: the project
  // the document cannot follow is closed, and nothing is stored anywhere.
  m_suite.CloseProject();
  m_doc.Close();
  m_stored.reset();
  m_window.Show(ProjectChanged | SystemsChanged);
}

bool ProjectCommands::addDefaultSystem() {
  const QString name = NewSystemName(m_defaultName, m_doc.Names());
  SystemData r = m_doc.Record;
  if (!m_db.ReadDefaultSystem(m_doc.DefaultDataPath, r, false)) return false;
  r.System.sSystemName = name.toStdString();
  followRefrigerant(r);
  ClearResults(r);
  NormaliseRecord(r);
  std::int32_t id = 0;
  if (!m_db.SaveSystem(m_doc.DatabasePath, std::nullopt, r, id)) return false;
  m_doc.Record = r;
  m_doc.PutSystem(id, name);
  m_doc.SetCurrentId(id);
  stored(id, r);
  m_doc.ResultsStale = true;
  m_doc.CalcError = false;
  m_doc.SetModified(true);
  m_window.Show(SystemsChanged | RecordChanged | NewSystem);
  return true;
}

void ProjectCommands::nameNewProjectSystem() {
  // Whichever way a new project is made, its system bears the default name
  // (when it can be stored under it); the project has no changes yet.
  SystemData named = m_doc.Record;
  const QString name = m_defaultName.left(kSystemNameLength);
  named.System.sSystemName = name.toStdString();
  std::int32_t id = 0;
  const std::optional<std::int32_t> shown = m_doc.CurrentId();
  if (shown && !name.trimmed().isEmpty() && !m_doc.NameTaken(name, shown) &&
      m_db.SaveSystem(m_doc.DatabasePath, shown, named, id)) {
    m_doc.Record = named;
    m_doc.PutSystem(id, name);
    stored(id, named);
  }
  m_doc.SetModified(false);
}

// ---------------------------------------------------------------------------
// The project

Outcome ProjectCommands::Startup(bool& storedProject) {
  storedProject = false;
  std::int32_t count = 0;
  SuiteResult r = m_suite.StartupQuery(count);
  bool newTried = false; // a new project that failed fails again
  if (r == SuiteResult::Done && count > 0) {
    r = m_suite.Open(QString(), true);
    if (r == SuiteResult::Cancelled) {
      r = m_suite.New();
      newTried = true;
    } else if (r == SuiteResult::Done) {
      storedProject = true;
    }
  }
  if (count == 0) {
    r = m_suite.New();
    newTried = true;
  }
  if (r != SuiteResult::Done) {
    if (!newTried) r = m_suite.New();
    if (r != SuiteResult::Done) {
      tell(msg::kNoProject, m_suite.LastError());
      return Outcome::NoProject;
    }
  }
  if (!loadFromSuite()) return Outcome::Failed;
  if (!storedProject) {
    nameNewProjectSystem();
    m_window.Show(SystemsChanged | RecordChanged);
  }
  return Outcome::Done;
}

Outcome ProjectCommands::CheckAndSaveProject(bool onlyIfModified, bool askFirst,
                                             bool beforeArchive) {
  if (!m_doc.IsOpen() || !m_suite.HasProject()) return Outcome::Done;
  handModified();
  if (onlyIfModified && !m_suite.ProjectModified()) return Outcome::Done;
  if (onlyIfModified && askFirst) {
    if (!beforeArchive) {
      switch (ask(msg::kSaveChanges, Buttons::YesNoCancel, m_doc.ProjectName())) {
      case Answer::No:
        // Nothing changes here: the changes are dropped only when the
        // caller replaces the project.
        return Outcome::Done;
      case Answer::Yes:
        if (!store(Telling::Everything)) return Outcome::Refused;
        break;
      default:
        return Outcome::Cancelled;
      }
    } else if (ask(msg::kSaveBeforeArchive, Buttons::OKCancel, m_doc.ProjectName()) != Answer::OK) {
      return Outcome::Cancelled;
    }
  }
  for (;;) {
    switch (m_suite.Save()) {
    case SuiteResult::Done:
      m_doc.SetProjectName(m_suite.ProjectName());
      m_doc.DatabasePath = m_suite.DatabasePath();
      m_suite.ClearModified();
      m_doc.SetModified(false);
      m_window.Show(ProjectChanged);
      // Told once the window shows the project as saved (its name, no mark).
      if (askFirst) tell(msg::kProjectSaved);
      return Outcome::Done;
    case SuiteResult::Cancelled:
      // A save the user cancelled stops the command: replacing or closing
      // the project now would drop its changes.
      return Outcome::Cancelled;
    case SuiteResult::Failed:
      if (ask(msg::kSaveFailed, Buttons::RetryCancel, m_doc.ProjectName()) != Answer::Retry)
        return Outcome::Failed;
      break;
    }
  }
}

Outcome ProjectCommands::NewProject() {
  if (const Outcome saved = CheckAndSaveProject(true, true, false); saved != Outcome::Done)
    return saved;
  if (m_suite.New() != SuiteResult::Done) return Outcome::Failed; // the suite told why
  if (!loadFromSuite()) return Outcome::Failed;
  nameNewProjectSystem();
  m_window.Show(SystemsChanged | RecordChanged | NewSystem);
  return Outcome::Done;
}

Outcome ProjectCommands::OpenProject() { return OpenRecent(QString()); }

Outcome ProjectCommands::OpenRecent(const QString& name) {
  if (const Outcome saved = CheckAndSaveProject(true, true, false); saved != Outcome::Done)
    return saved;
  // A project that cannot be opened (cancelled, missing, unusable) leaves
  // the open one as it was.
  const SuiteResult r = m_suite.Open(name, false);
  if (r != SuiteResult::Done) return outcomeOf(r);
  return loadFromSuite() ? Outcome::Done : Outcome::Failed;
}

Outcome ProjectCommands::SaveProject() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  if (!store(Telling::Everything)) return Outcome::Refused;
  return CheckAndSaveProject(false, true, false);
}

Outcome ProjectCommands::SaveProjectAs() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  if (!store(Telling::Everything)) return Outcome::Refused;
  for (;;) {
    const SuiteResult r = m_suite.SaveAs();
    m_doc.SetProjectName(m_suite.ProjectName());
    m_doc.DatabasePath = m_suite.DatabasePath();
    m_window.Show(ProjectChanged);
    if (r == SuiteResult::Done) {
      m_suite.ClearModified();
      m_doc.SetModified(false);
      return Outcome::Done;
    }
    if (r == SuiteResult::Cancelled) return Outcome::Cancelled;
    if (ask(msg::kSaveAsFailed, Buttons::RetryCancel) != Answer::Retry) return Outcome::Failed;
  }
}

Outcome ProjectCommands::ArchiveProject() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  if (!store(Telling::Everything)) return Outcome::Refused;
  if (const Outcome saved = CheckAndSaveProject(true, true, true); saved != Outcome::Done)
    return saved;
  const SuiteResult r = m_suite.Archive();
  m_doc.SetProjectName(m_suite.ProjectName());
  m_window.Show(ProjectChanged);
  return outcomeOf(r);
}

Outcome ProjectCommands::RetrieveProject() {
  if (m_doc.IsOpen() && !m_suite.ArchiveInfo().trimmed().isEmpty() &&
      ask(msg::kRetrieveOverArchive, Buttons::YesNo) != Answer::Yes)
    return Outcome::Cancelled;
  if (const Outcome saved = CheckAndSaveProject(true, true, false); saved != Outcome::Done)
    return saved;
  const SuiteResult r = m_suite.Retrieve();
  if (r != SuiteResult::Done) return outcomeOf(r);
  return loadFromSuite() ? Outcome::Done : Outcome::Failed;
}

Outcome ProjectCommands::DeleteProject() {
  const bool wasOpen = m_doc.IsOpen();
  const QString before = m_doc.DatabasePath;
  m_suite.Delete();
  if (!m_suite.HasProject()) {
    if (wasOpen) dropProject();
    return Outcome::Done;
  }
  // The open project stays open unless it was the one deleted; the recent
  // projects no longer offer the one deleted.
  if (wasOpen && m_suite.DatabasePath() == before) {
    m_window.Show(ProjectChanged);
    return Outcome::Done;
  }
  return loadFromSuite() ? Outcome::Done : Outcome::Failed;
}

Outcome ProjectCommands::RenameProject() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  const SuiteResult r = m_suite.Rename();
  m_doc.SetProjectName(m_suite.ProjectName());
  m_window.Show(ProjectChanged);
  return outcomeOf(r);
}

Outcome ProjectCommands::Quit(const std::optional<Placement>& placement) {
  if (!m_doc.IsOpen() || !m_suite.HasProject()) return Outcome::Done;
  handModified();
  if (m_suite.ProjectModified()) {
    switch (ask(msg::kSaveChanges, Buttons::YesNoCancel, m_doc.ProjectName())) {
    case Answer::No:
      // The program ends at once: nothing stored or saved, the placement
      // not written, the environment not closed.
      return Outcome::Done;
    case Answer::Yes:
      break;
    default:
      return Outcome::Cancelled;
    }
  }
  // A system the user changed or a project that cannot be stored keeps the
  // program open, so that nothing is lost without the user knowing.
  if (!store(Telling::Everything)) return Outcome::Refused;
  if (const Outcome saved = CheckAndSaveProject(true, false, false); saved != Outcome::Done)
    return saved;
  if (placement) {
    auto keep = [this](const char* key, const QString& value) {
      m_suite.SaveSetting(QString::fromLatin1(key), value, QString());
    };
    keep("MainLeft", QString::number(placement->left));
    keep("MainTop", QString::number(placement->top));
    keep("MainWidth", QString::number(placement->width));
    keep("MainHeight", QString::number(placement->height));
    keep("MainMaximized", placement->maximized ? QStringLiteral("1") : QStringLiteral("0"));
  }
  if (m_suite.CloseEnvironment() == SuiteResult::Cancelled) return Outcome::Cancelled;
  return Outcome::Done;
}

QStringList ProjectCommands::RecentProjects() const { return m_suite.RecentProjects(); }

// ---------------------------------------------------------------------------
// Systems

Outcome ProjectCommands::StoreSystem(Telling telling) {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  return store(telling) ? Outcome::Done : Outcome::Refused;
}

Outcome ProjectCommands::SwitchSystem(std::int32_t id) {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  if (m_doc.Find(id) == nullptr) return Outcome::Failed;
  if (id == m_doc.CurrentId()) return Outcome::Done;
  if (!store(Telling::NotNames)) {
    m_window.Show(SystemsChanged); // the tree stays on the system shown
    return Outcome::Refused;
  }
  if (!load(id)) {
    m_window.Show(SystemsChanged);
    return Outcome::Failed;
  }
  return Outcome::Done;
}

Outcome ProjectCommands::LoadSystem(std::int32_t id) {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  return load(id) ? Outcome::Done : Outcome::Failed;
}

Outcome ProjectCommands::ReloadSystems() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  std::vector<SystemEntry> systems;
  if (!m_db.ListSystems(m_doc.DatabasePath, systems)) return Outcome::Failed;
  m_doc.SetSystems(std::move(systems));
  m_window.Show(SystemsChanged);
  return Outcome::Done;
}

Outcome ProjectCommands::AddSystem() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  if (!store(Telling::Everything)) return Outcome::Refused;
  return addDefaultSystem() ? Outcome::Done : Outcome::Failed;
}

Outcome ProjectCommands::DuplicateSystem(bool fromProject) {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  // The copy is of the system as shown: stored first, its entries checked,
  // also while the project stands for it (the first system).
  if (!store(Telling::Everything)) return Outcome::Refused;
  QString source;
  if (!fromProject) {
    if (const SystemEntry* shown = m_doc.Current()) source = shown->name;
  }
  const QString name = CopyName(source, m_doc.Names());
  SystemData r = m_doc.Record;
  r.System.sSystemName = name.toStdString();
  r.Flags.nResultsDirty = -1.0f;
  r.Flags.nUserModified = kFalse16;
  NormaliseRecord(r);
  std::int32_t id = 0;
  if (!m_db.SaveSystem(m_doc.DatabasePath, std::nullopt, r, id)) return Outcome::Failed;
  m_doc.Record = r;
  m_doc.PutSystem(id, name);
  m_doc.SetCurrentId(id);
  stored(id, r);
  m_doc.ResultsStale = true;
  m_doc.SetModified(true);
  m_window.Show(SystemsChanged | RecordChanged | NewSystem);
  return Outcome::Done;
}

Outcome ProjectCommands::DeleteSystem() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  const SystemEntry* shown = m_doc.Current();
  if (shown == nullptr) return Outcome::Failed;
  const QString name = shown->name;
  const std::int32_t id = shown->id;
  if (ask(msg::kDeleteSystem, Buttons::YesNo, name) != Answer::Yes) return Outcome::Cancelled;
  bool found = false;
  if (!m_db.DeleteSystem(m_doc.DatabasePath, id, found)) return Outcome::Failed;
  if (!found) tell(msg::kSystemNotStored);
  m_doc.SetModified(true);
  m_doc.RemoveSystem(id);
  // A project never stays without a system.
  if (m_doc.Systems().empty()) {
    if (!addDefaultSystem()) {
      m_window.Show(SystemsChanged);
      return Outcome::Failed;
    }
    return Outcome::Done;
  }
  if (!load(m_doc.Systems().front().id)) {
    m_window.Show(SystemsChanged);
    return Outcome::Failed;
  }
  return Outcome::Done;
}

Outcome ProjectCommands::RenameSystem(const QString& typed) {
  const std::optional<std::int32_t> id = m_doc.CurrentId();
  if (!m_doc.IsOpen() || !id) return Outcome::NoProject;
  m_doc.SetModified(true);
  const QString name = typed.trimmed();
  // A name that is missing or another system's is not the system's name:
  // the list shows the name stored until a new one is accepted (not the
  // beginning of the new one typed before).
  if (name.isEmpty() || m_doc.NameTaken(name, id)) {
    const SystemEntry* listed = m_doc.Find(*id);
    if (m_stored && m_stored->id == *id && listed != nullptr) {
      const QString storedName = QString::fromStdString(m_stored->record.System.sSystemName);
      if (listed->name != storedName) {
        m_doc.PutSystem(*id, storedName);
        m_window.Show(SystemsChanged);
      }
    }
    return Outcome::Refused;
  }
  m_doc.PutSystem(*id, name);
  m_window.Show(SystemsChanged);
  return Outcome::Done;
}

Outcome ProjectCommands::ChangeRefrigerant(std::int16_t from, std::int16_t to) {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  // The entries as typed, and what the reset puts in their place when the
  // refrigerant stays: the question is due when the reset would change one.
  SystemData shown = m_doc.Record;
  m_window.ReadEntries(shown);
  shown.System.nRefrigTypeIndex = from;
  NormaliseRecord(shown);
  SystemData baseline = shown;
  if (from != to && !m_db.ReadDefaultSystem(m_doc.DefaultDataPath, baseline, true))
    return Outcome::Failed;
  m_window.ApplyRefrigerantDefaults(from, baseline);
  NormaliseRecord(baseline);
  if (!SameInputs(shown, baseline) && ask(msg::kRefrigerantResets, Buttons::OKCancel) != Answer::OK)
    return Outcome::Cancelled;

  SystemData reset = shown;
  reset.System.nRefrigTypeIndex = to;
  followRefrigerant(reset);
  if (from != to && !m_db.ReadDefaultSystem(m_doc.DefaultDataPath, reset, true))
    return Outcome::Failed;
  m_window.ApplyRefrigerantDefaults(to, reset);
  NormaliseRecord(reset);
  if (from != to || !SameInputs(shown, reset)) {
    reset.Flags.nUserModified = kFalse16;
    m_doc.ResultsStale = true;
    m_doc.RecordEdited = true;
    m_doc.SetModified(true);
  }
  m_doc.Record = reset;
  m_window.Show(RecordChanged);
  return Outcome::Done;
}

// ---------------------------------------------------------------------------
// Calculation

Outcome ProjectCommands::Calculate() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  return m_window.Calculate() ? Outcome::Done : Outcome::Failed;
}

Outcome ProjectCommands::Report() {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  if (m_doc.ResultsStale) {
    if (!m_window.Calculate()) {
      // A sizing that failed says why there is no report.
      if (m_doc.CalcError) tell(msg::kNoReport, m_window.CalculationFailure());
      return Outcome::Failed;
    }
    return Outcome::Done;
  }
  // The record also takes what changed without touching the results (the
  // name).
  return m_window.TakeEntries(true) ? Outcome::Done : Outcome::Refused;
}

Outcome ProjectCommands::ChangePreferences(const Preferences& chosen) {
  if (!m_doc.IsOpen()) return Outcome::NoProject;
  const bool changed = chosen.project != m_doc.Prefs;
  // The document takes the preferences its database holds; the results were
  // not sized with them.
  auto take = [this](const ProjectPrefs& prefs) {
    m_doc.Prefs = prefs;
    m_doc.Record.Flags.nUserModified = kFalse16;
    m_doc.ResultsStale = true;
    m_doc.SetModified(true);
  };
  if (!m_db.SavePreferences(m_doc.DatabasePath, chosen.project)) return Outcome::Failed;
  // The stored results were sized with the preferences before. When they
  // cannot be put out of date, the preferences before are stored again.
  if (changed && !m_db.MarkAllResultsStale(m_doc.DatabasePath)) {
    if (!m_db.SavePreferences(m_doc.DatabasePath, m_doc.Prefs)) take(chosen.project);
    return Outcome::Failed;
  }
  // What the suite's programs share, kept at every choice.
  m_suite.SaveSetting(QString::fromLatin1(kMetricKey),
                      chosen.unitSystem != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                      QString::fromLatin1(kMetricScope));
  m_suite.SaveSetting(QString::fromLatin1(kCompanyKey), chosen.companyName.trimmed(),
                      QString::fromLatin1(kSuiteScope));
  m_window.UseUnitSystem(chosen.unitSystem);
  if (changed) take(chosen.project);
  return Outcome::Done;
}

} // namespace lnw::project
