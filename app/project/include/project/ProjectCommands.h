// The project's commands on the document: start-up, new, open, recent,
// save, Save As, archive, retrieve, delete and rename the project; store,
// switch, add, duplicate, rename and delete a system; change the
// refrigerant; calculate; report; the preferences chosen; quit.
//
// A command asks the user what it needs through the window (a Question: its
// message number and buttons; the window shows the box and gives the
// answer), changes the document only as the answers say, and returns an
// Outcome. A command that is cancelled or refused leaves the document as it
// found it, its modified state included; nothing is reported saved that was
// not stored, and nothing is dropped without the user saying so.
#pragma once

#include "project/ProjectDocument.h"
#include "project/ProjectStorage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace lnw::project {

enum class Outcome {
  Done,      // the command ran to its end
  Cancelled, // the user cancelled (a question or a dialog)
  Refused,   // the system shown could not be stored (the user was told why)
  Failed,    // storage failed (the user was told why)
  NoProject, // the command needs a project and none is open
};

// The buttons of a question, and the answers.
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { OK, Cancel, Yes, No, Retry };

// The messages of the commands, by the resource number of their main text.
namespace msg {
inline constexpr std::int32_t kSaveChanges = 327;       // Yes, No, Cancel; the project
inline constexpr std::int32_t kSaveBeforeArchive = 323; // OK, Cancel; the project
inline constexpr std::int32_t kProjectSaved = 330;
inline constexpr std::int32_t kSaveFailed = 332; // Retry, Cancel; the project
inline constexpr std::int32_t kSaveAsFailed = 309;
inline constexpr std::int32_t kRetrieveOverArchive = 310; // Yes, No
inline constexpr std::int32_t kNameMissing = 321;
inline constexpr std::int32_t kNameTaken = 316;
inline constexpr std::int32_t kDeleteSystem = 363; // Yes, No; the system
inline constexpr std::int32_t kSystemNotStored = 364;
inline constexpr std::int32_t kNoProject = 803;         // the suite's reason
inline constexpr std::int32_t kRefrigerantResets = 847; // OK, Cancel
inline constexpr std::int32_t kNoReport = 848;          // what failed
} // namespace msg

struct Question {
  std::int32_t message = 0;
  Buttons buttons = Buttons::OK;
  // The project or system it names, or the reason it gives.
  QString subject;
  bool operator==(const Question&) const = default;
};

// What of the document the window shows again.
enum Change : unsigned {
  ProjectChanged = 1, // opened, closed or renamed: header, recent projects, commands
  SystemsChanged = 2, // the list of systems, their names or the one shown
  RecordChanged = 4,  // another record is shown: the form shows it
  NewSystem = 8,      // a system was made: its name is to be typed
};

// Where a store tells what stops it.
enum class Telling {
  Everything, // a command: a name taken and an entry that cannot be stored
  NotNames,   // moving to another system: the name field tells of a name taken
  Quietly,    // leaving the name field: only a missing name is told
};

// The window as the commands see it.
class ProjectWindow {
public:
  virtual ~ProjectWindow() = default;
  // Shows the question's box; the answer.
  virtual Answer Ask(const Question& question) = 0;
  // The name typed for the system shown (the field trimmed).
  virtual QString TypedName() = 0;
  // The focus to the name field, its text selected.
  virtual void FocusName() = 0;
  // Checks the entries of the system shown and takes them into the
  // document's record. False when one cannot be stored: when tell, the
  // window has put the focus on it and named it with its limits.
  virtual bool TakeEntries(bool tell) = 0;
  // The entries as the form holds them into record, unchecked.
  virtual void ReadEntries(SystemData& record) const = 0;
  // The entries whose defaults follow a refrigerant, set to its defaults.
  virtual void ApplyRefrigerantDefaults(std::int16_t refrigerant, SystemData& record) const = 0;
  // Shows the values in the unit system (0 English, 1 SI).
  virtual void UseUnitSystem(std::int16_t unitSystem) = 0;
  // Calculates the shown system when its results are due; true when
  // results are in effect. Why the last calculation gave none.
  virtual bool Calculate() = 0;
  virtual QString CalculationFailure() const = 0;
  // Shows what changed (Change flags).
  virtual void Show(unsigned changes) = 0;
};

// The window's place and size (twips) in its normal state, and whether it
// is maximized, written when the program ends.
struct Placement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
};

// The preferences the user chooses: the open project's own (its Preferences
// row), and what the programs of the suite share: the unit system and the
// user's company name (the report's header).
struct Preferences {
  ProjectPrefs project;
  std::int16_t unitSystem = 0; // 0 English, 1 SI
  QString companyName;
  bool operator==(const Preferences&) const = default;
};

class ProjectCommands {
public:
  ProjectCommands(ProjectDocument& document, ProjectDatabase& database, ProjectSuite& suite,
                  ProjectWindow& window);

  // The name of a new system (text 307).
  void SetDefaultSystemName(const QString& name) { m_defaultName = name; }
  const QString& DefaultSystemName() const { return m_defaultName; }

  // ---- The project ----

  // Opens the project offered at start-up, or a new one. NoProject (after
  // the message that no project could be made): the program cannot go on;
  // Failed: the project could not be loaded (none is open). storedProject
  // tells whether a saved project was opened.
  Outcome Startup(bool& storedProject);
  Outcome NewProject();
  Outcome OpenProject();
  Outcome OpenRecent(const QString& name);
  Outcome SaveProject();
  Outcome SaveProjectAs();
  Outcome ArchiveProject();
  Outcome RetrieveProject();
  Outcome DeleteProject();
  Outcome RenameProject();
  // Asks whether to save a modified project (when ask), stores the system
  // shown when the answer is Yes, and saves through the suite. Done: the
  // caller goes on (also after No: the changes are the caller's to drop).
  Outcome CheckAndSaveProject(bool onlyIfModified, bool askFirst, bool beforeArchive);
  // Done: the program may end (placement written when given and the
  // project closed as the user chose).
  Outcome Quit(const std::optional<Placement>& placement);
  // The recent projects of this program.
  QStringList RecentProjects() const;

  // ---- Systems ----

  // Stores the system shown (its name and entries).
  Outcome StoreSystem(Telling telling);
  // Stores the system shown and shows another.
  Outcome SwitchSystem(std::int32_t id);
  // Shows a stored system without storing the one shown.
  Outcome LoadSystem(std::int32_t id);
  // The list of systems read again from the database.
  Outcome ReloadSystems();
  Outcome AddSystem();
  // A copy of the system shown, stored first as typed; fromProject: the
  // project (not a system) is selected, which names the copy by a number
  // alone.
  Outcome DuplicateSystem(bool fromProject);
  Outcome DeleteSystem();
  // The name typed for the system shown. Refused while it is empty or
  // another system's: the list then shows the name stored.
  Outcome RenameSystem(const QString& typed);
  // The user picks another refrigerant (or the same again): its defaults
  // replace the entries, after asking when that would change one.
  Outcome ChangeRefrigerant(std::int16_t from, std::int16_t to);

  // ---- Calculation ----

  Outcome Calculate();
  // Done: the window shows the report (the results are in effect).
  Outcome Report();
  // The preferences chosen: the project's are stored, the unit system and
  // the company name kept for later runs, and the window shows the unit
  // system. A project preference that changed puts every system's results
  // out of date and modifies the project. Failed (nothing changed) when the
  // project's preferences could not be stored, or the stored results not be
  // put out of date (the preferences before are then stored again); only
  // when that too fails, the document takes the preferences its database
  // holds, its results out of date.
  Outcome ChangePreferences(const Preferences& chosen);

private:
  Answer ask(std::int32_t message, Buttons buttons, const QString& subject = {});
  void tell(std::int32_t message, const QString& subject = {});
  bool store(Telling telling);
  // The user changed no entry of the system shown (nor its refrigerant)
  // since it was kept so.
  bool entriesAsStored(const SystemData& kept) const;
  bool load(std::int32_t id);
  // The record is what the database holds under the id.
  void stored(std::int32_t id, const SystemData& record);
  // The suite opened, made or retrieved a project: the document follows it
  // whole, or holds none when it cannot be loaded.
  bool loadFromSuite();
  void dropProject();
  bool addDefaultSystem();
  // The system of a project just made takes the default name.
  void nameNewProjectSystem();
  void handModified();

  ProjectDocument& m_doc;
  ProjectDatabase& m_db;
  ProjectSuite& m_suite;
  ProjectWindow& m_window;
  QString m_defaultName = QStringLiteral("System");
  // The system shown as the database holds it (read or stored last).
  struct StoredRecord {
    std::int32_t id = 0;
    SystemData record;
  };
  std::optional<StoredRecord> m_stored;
};

// The record of a refrigerant without risers holds no riser lengths.
void NormaliseRecord(SystemData& record);
// A record with no results of its own: no pipe sizes, nothing calculated,
// its results out of date and no size the user picked.
void ClearResults(SystemData& record);
// Whether two records hold the same inputs, the name, refrigerant, sizing
// method and pipe material aside.
bool SameInputs(const SystemData& a, const SystemData& b);

} // namespace lnw::project
