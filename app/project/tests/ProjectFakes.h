// Fakes of what the project's commands reach: a project database and a suite
// that keep projects in memory (stored projects and the working copy of the
// open one), and a window that answers from a script and keeps a form of
// its own.
#pragma once

#include "project/ProjectCommands.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lnw::project::testing {

// A system record with a name and a capacity (the value the tests follow).
inline SystemData Sys(const char* name, float capacity, std::int16_t refrigerant = 0) {
  SystemData d;
  d.System.sSystemName = name;
  d.System.fSystemCapacity = capacity;
  d.System.nRefrigTypeIndex = refrigerant;
  d.Suction.fLineLength = 100.0f;
  d.Suction.fRiserLength = 20.0f;
  d.Discharge.fRiserLength = 10.0f;
  d.Flags.nResultsDirty = -1.0f;
  return d;
}

struct StoredProject {
  ProjectPrefs prefs;
  std::map<std::int32_t, SystemData> rows;
  std::int32_t nextId = 1;
  QString archiveInfo;
  // Any read of it fails (a project the window cannot load).
  bool unreadable = false;
};

class FakeDatabase : public ProjectDatabase {
public:
  std::map<QString, StoredProject> files; // by database path
  SystemData defaults = Sys("Default", 10.0f);
  bool failSaves = false;
  int saves = 0;
  // Marking the results out of date fails; preferences are stored only so
  // many times more (-1: always).
  bool failMarks = false;
  int preferenceSavesLeft = -1;

  bool ReadPreferences(const QString& db, ProjectPrefs& prefs) override {
    const StoredProject* p = find(db);
    if (p == nullptr) return false;
    prefs = p->prefs;
    return true;
  }
  bool ListSystems(const QString& db, std::vector<SystemEntry>& systems) override {
    const StoredProject* p = find(db);
    if (p == nullptr || p->rows.empty()) return false;
    systems.clear();
    for (const auto& [id, row] : p->rows)
      systems.push_back({QString::fromStdString(row.System.sSystemName), id});
    return true;
  }
  bool ReadSystem(const QString& db, std::int32_t id, SystemData& record) override {
    const StoredProject* p = find(db);
    if (p == nullptr || p->rows.count(id) == 0) return false;
    record = p->rows.at(id);
    return true;
  }
  bool SavePreferences(const QString& db, const ProjectPrefs& prefs) override {
    StoredProject* p = find(db);
    if (p == nullptr || failSaves || preferenceSavesLeft == 0) return false;
    if (preferenceSavesLeft > 0) --preferenceSavesLeft;
    p->prefs = prefs;
    return true;
  }
  bool SaveSystem(const QString& db, std::optional<std::int32_t> shown, const SystemData& record,
                  std::int32_t& storedId) override {
    StoredProject* p = find(db);
    if (p == nullptr || failSaves) return false;
    ++saves;
    std::int32_t id = shown.value_or(0);
    if (!shown || p->rows.count(id) == 0) id = p->nextId++;
    SystemData row = record;
    // Results are stored only while they are current.
    if (record.Flags.nResultsDirty != 0.0f && p->rows.count(id) != 0) {
      const SystemData& old = p->rows.at(id);
      row.SuctionRes = old.SuctionRes;
      row.DischargeRes = old.DischargeRes;
      row.LiquidRes = old.LiquidRes;
    }
    p->rows[id] = row;
    storedId = id;
    return true;
  }
  bool DeleteSystem(const QString& db, std::int32_t id, bool& found) override {
    StoredProject* p = find(db);
    if (p == nullptr) return false;
    found = p->rows.erase(id) > 0;
    return true;
  }
  bool MarkAllResultsStale(const QString& db) override {
    StoredProject* p = find(db);
    if (p == nullptr || failMarks) return false;
    for (auto& [id, row] : p->rows)
      row.Flags.nResultsDirty = -1.0f;
    return true;
  }
  bool ReadDefaultSystem(const QString&, SystemData& record, bool keepRefrigerant) override {
    const std::string name = record.System.sSystemName;
    const std::int16_t method = record.System.nPipeSizingMethod;
    const std::int16_t refrigerant = record.System.nRefrigTypeIndex;
    const std::int16_t material = record.System.nPipeMaterialIndex;
    const SysDataLineRes sr = record.SuctionRes, dr = record.DischargeRes;
    const SysDataLiquidRes lr = record.LiquidRes;
    const std::int16_t userModified = record.Flags.nUserModified;
    record = defaults;
    record.System.sSystemName = name;
    record.System.nPipeSizingMethod = method;
    if (keepRefrigerant) {
      record.System.nRefrigTypeIndex = refrigerant;
      record.System.nPipeMaterialIndex = material;
    }
    record.SuctionRes = sr;
    record.DischargeRes = dr;
    record.LiquidRes = lr;
    record.Flags.nUserModified = userModified;
    return true;
  }

  StoredProject* find(const QString& db) {
    auto it = files.find(db);
    return it == files.end() || it->second.unreadable ? nullptr : &it->second;
  }
};

// The suite: stored projects by name, the open project's working copy in
// the fake database. Dialog answers come from the members below.
class FakeSuite : public ProjectSuite {
public:
  explicit FakeSuite(FakeDatabase& db) : m_db(db) {}

  std::map<QString, StoredProject> stored;
  QStringList recent;
  // What the dialogs answer: the project chosen to open, the name for Save
  // As (also a first save), the project to delete, the new name, the
  // project retrieved. nullopt: the dialog is cancelled.
  std::optional<QString> openChoice;
  std::optional<QString> saveAsName;
  std::optional<QString> deleteChoice;
  std::optional<QString> renameTo;
  std::optional<QString> retrieved;
  bool archiveCancelled = false;
  bool newFails = false;
  int saveFailures = 0; // the next saves that fail
  bool closeCancelled = false;
  std::map<QString, QString> settings;
  int closes = 0;

  struct Current {
    QString name;
    QString path;
    bool saved = false; // has a stored copy
    bool modified = false;
  };
  std::optional<Current> current;
  bool dirty = false;

  bool HasProject() const override { return current.has_value(); }
  QString ProjectName() const override { return current ? current->name : QString(); }
  QString DatabasePath() const override { return current ? current->path : QString(); }
  QString DefaultDataPath() const override { return QStringLiteral("defaults"); }
  QString ArchiveInfo() const override {
    return current && stored.count(current->name) ? stored.at(current->name).archiveInfo
                                                  : QString();
  }
  void SetProjectDirty(bool d) override { dirty = d; }
  bool ProjectModified() const override { return current && (dirty || current->modified); }
  void ClearModified() override {
    dirty = false;
    if (current) current->modified = false;
  }

  SuiteResult StartupQuery(std::int32_t& count) override {
    count = static_cast<std::int32_t>(recent.size());
    return SuiteResult::Done;
  }
  SuiteResult Open(const QString& name, bool) override {
    QString chosen = name;
    if (chosen.isEmpty()) {
      if (!openChoice) return SuiteResult::Cancelled;
      chosen = *openChoice;
    }
    if (stored.count(chosen) == 0) {
      recent.removeAll(chosen);
      return SuiteResult::Failed;
    }
    openCopy(chosen, stored.at(chosen), true);
    return SuiteResult::Done;
  }
  SuiteResult New() override {
    if (newFails) return SuiteResult::Failed;
    StoredProject p;
    p.rows[1] = Sys("System 1", 10.0f);
    p.nextId = 2;
    openCopy(QStringLiteral("Untitled"), p, false);
    return SuiteResult::Done;
  }
  SuiteResult Save() override {
    if (!current) return SuiteResult::Failed;
    if (!current->saved) return SaveAs();
    return saveTo(current->name);
  }
  SuiteResult SaveAs() override {
    if (!current) return SuiteResult::Failed;
    if (!saveAsName) return SuiteResult::Cancelled;
    const SuiteResult r = saveTo(*saveAsName);
    if (r == SuiteResult::Done) {
      current->name = *saveAsName;
      current->saved = true;
    }
    return r;
  }
  SuiteResult Delete() override {
    if (!deleteChoice || stored.count(*deleteChoice) == 0) return SuiteResult::Cancelled;
    stored.erase(*deleteChoice);
    recent.removeAll(*deleteChoice);
    if (current && current->saved && current->name == *deleteChoice) {
      current.reset();
      for (const QString& r : QStringList(recent))
        if (Open(r, false) == SuiteResult::Done) break;
    }
    return SuiteResult::Done;
  }
  SuiteResult Rename() override {
    if (!current) return SuiteResult::Failed;
    if (!renameTo) return SuiteResult::Cancelled;
    if (current->saved) {
      stored[*renameTo] = stored[current->name];
      stored.erase(current->name);
    }
    current->name = *renameTo;
    return SuiteResult::Done;
  }
  SuiteResult Archive() override {
    if (!current) return SuiteResult::Failed;
    if (archiveCancelled) return SuiteResult::Cancelled;
    if (current->saved) stored[current->name].archiveInfo = QStringLiteral("Archived");
    return SuiteResult::Done;
  }
  SuiteResult Retrieve() override {
    if (!retrieved || stored.count(*retrieved) == 0) return SuiteResult::Cancelled;
    return Open(*retrieved, false);
  }
  SuiteResult CloseEnvironment() override {
    if (closeCancelled) return SuiteResult::Cancelled;
    ++closes;
    current.reset();
    return SuiteResult::Done;
  }
  void CloseProject() override {
    current.reset();
    dirty = false;
  }
  QString LastError() const override { return QStringLiteral("no room"); }
  QStringList RecentProjects() const override { return recent; }
  // Settings by key, those of a scope as "scope/key".
  void SaveSetting(const QString& key, const QString& value, const QString& scope) override {
    settings[scope.isEmpty() ? key : scope + u'/' + key] = value;
  }

  // The working copy of the open project.
  StoredProject* working() { return current ? m_db.find(current->path) : nullptr; }

private:
  void openCopy(const QString& name, const StoredProject& p, bool saved) {
    if (current) m_db.files.erase(current->path);
    current = Current{name, QStringLiteral("work/%1").arg(++m_copies), saved, false};
    m_db.files[current->path] = p;
    dirty = false;
    if (saved) {
      recent.removeAll(name);
      recent.prepend(name);
    }
  }
  SuiteResult saveTo(const QString& name) {
    if (saveFailures > 0) {
      --saveFailures;
      return SuiteResult::Failed;
    }
    const QString archive = stored.count(name) ? stored.at(name).archiveInfo : QString();
    stored[name] = m_db.files.at(current->path);
    stored[name].archiveInfo = archive;
    current->modified = false;
    dirty = false;
    recent.removeAll(name);
    recent.prepend(name);
    return SuiteResult::Done;
  }

  FakeDatabase& m_db;
  int m_copies = 0;
};

// The window: a form that holds the entries of the system shown (filled from
// the record whenever the document shows another), the name typed, and
// scripted answers.
class FakeWindow : public ProjectWindow {
public:
  // The limits of the capacity entry.
  static constexpr float kMinCapacity = 1.0f;
  static constexpr float kMaxCapacity = 5800.0f;

  explicit FakeWindow(ProjectDocument& doc) : m_doc(doc) {}

  SystemData form;
  QString typedName;
  bool entriesValid = true;
  std::deque<Answer> answers;
  Answer defaultAnswer = Answer::Cancel;
  std::vector<Question> questions;
  int entryRefusals = 0;
  int nameFocus = 0;
  unsigned shown = 0;
  bool calculationFails = false;
  int calculations = 0;

  // The answer scripted (or the default) as the question's buttons take
  // it: Yes is OK where there is no Yes, No is Cancel; a box without Retry
  // or Yes gets Cancel.
  Answer Ask(const Question& q) override {
    if (onAsk) onAsk(q);
    const Answer a = answer(q);
    given.push_back(a);
    return a;
  }
  Answer answer(const Question& q) {
    questions.push_back(q);
    if (q.buttons == Buttons::OK) return Answer::OK;
    Answer a = defaultAnswer;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    switch (q.buttons) {
    case Buttons::OKCancel:
      return a == Answer::Yes || a == Answer::OK ? Answer::OK : Answer::Cancel;
    case Buttons::RetryCancel:
      return a == Answer::Retry ? Answer::Retry : Answer::Cancel;
    case Buttons::YesNo:
      return a == Answer::Yes ? Answer::Yes : Answer::No;
    default:
      return a;
    }
  }
  // The answer given to the first question of that message (Cancel when
  // none was asked).
  Answer AnswerTo(std::int32_t message) const {
    for (std::size_t i = 0; i < questions.size(); ++i)
      if (questions[i].message == message) return given.size() > i ? given[i] : Answer::Cancel;
    return Answer::Cancel;
  }
  std::vector<Answer> given;
  // Runs as each box shows.
  std::function<void(const Question&)> onAsk;
  QString TypedName() override { return typedName; }
  void FocusName() override { ++nameFocus; }
  bool TakeEntries(bool) override {
    // The form's check: what the user marked invalid, and a capacity outside
    // the limits of its entry.
    const float capacity = form.System.fSystemCapacity;
    if (!entriesValid || capacity < kMinCapacity || capacity > kMaxCapacity) {
      ++entryRefusals;
      return false;
    }
    ReadEntries(m_doc.Record);
    m_doc.Record.System.sSystemName = typedName.toStdString();
    return true;
  }
  void ReadEntries(SystemData& record) const override {
    record.System.fSystemCapacity = form.System.fSystemCapacity;
    record.System.fSystemSST = form.System.fSystemSST;
    record.Suction = form.Suction;
    record.Discharge = form.Discharge;
    record.Liquid = form.Liquid;
  }
  void ApplyRefrigerantDefaults(std::int16_t refrigerant, SystemData& record) const override {
    record.System.fSystemSST = 40.0f - static_cast<float>(refrigerant);
  }
  // The unit system the window shows (none told yet: -1).
  std::int16_t unitSystem = -1;
  void UseUnitSystem(std::int16_t system) override { unitSystem = system; }
  bool Calculate() override {
    ++calculations;
    if (!m_doc.ResultsStale) return true;
    if (calculationFails) {
      m_doc.CalcError = true;
      return false;
    }
    m_doc.Record.Flags.nResultsDirty = 0.0f;
    m_doc.ResultsStale = false;
    m_doc.CalcError = false;
    return true;
  }
  QString CalculationFailure() const override { return QStringLiteral("no larger pipe size"); }
  void Show(unsigned changes) override {
    shown |= changes;
    if ((changes & RecordChanged) != 0) {
      form = m_doc.Record;
      typedName = QString::fromStdString(m_doc.Record.System.sSystemName);
    }
  }

  // What the user types: an entry, which modifies the project.
  void Type(float capacity) {
    form.System.fSystemCapacity = capacity;
    m_doc.SetModified(true);
    m_doc.ResultsStale = true;
  }
  bool Asked(std::int32_t message) const {
    for (const Question& q : questions)
      if (q.message == message) return true;
    return false;
  }

private:
  ProjectDocument& m_doc;
};

} // namespace lnw::project::testing
