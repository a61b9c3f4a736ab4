// The suite environment: program settings by name and scope, and the
// projects of the user. A project is a folder under the projects root holding
// the project database (<short name>.MDB) and a small description file. The
// open project is worked on in a working copy; Save copies it back. Archive
// and Retrieve write and read zip files.
//
// A stored project's files are replaced together (Save, Save As, Rename,
// Retrieve, the archive note of Archive): no program reads them half
// replaced, and an operation interrupted at any step leaves the old or the
// new project, which the next program to use the projects folder completes
// (a project whose replacing cannot be completed yet, on a failing disk say,
// is neither opened, saved, renamed nor replaced until it is).
// The suite writes a project's database and its description file
// Project.ini, and nothing else in its folder: what else the folder holds is
// the user's and is never opened, moved or copied (bar the lock file a
// settings library may leave beside the description, which a save removes,
// and the mode of a folder made read-only, which a save changes for its
// moment and gives back). A save left unfinished is completed only when all
// that it left is what this user's program writes and the project's files are
// still those it was made against (or already those it brings); anything else
// is left as it is, blocks no project, and is told of, in one message per
// command, to the user who opens or saves the project. A working copy carries
// the suite's marker, is locked by its process, removed when its project
// closes, and removed at start when no running process holds it; a start
// removes nothing else.
//
// Several programs may share a projects folder. A stored project that another
// program saved since this one opened or last saved it is replaced only when
// the user says so.
//
// Results of the project operations: -1 done, -2 cancelled by the user, 0
// failure.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "suite/SuiteDialogs.h"

namespace lnw::suite {

inline constexpr std::int32_t kDone = -1;
inline constexpr std::int32_t kCancelled = -2;
inline constexpr std::int32_t kFailed = 0;

struct ProjectDescription;
namespace store {
class ProjectsLock;
}

// Where the suite keeps its files. Empty members take their defaults; the
// environment variables LNW50_SETTINGS_FILE, LNW50_PROJECTS_ROOT,
// LNW50_WORK_ROOT and LNW50_DATA_DIR override the defaults.
struct SuiteOptions {
  QString settingsFile;                  // default <config>/Halvern/QVF11.ini
  QString projectsRoot;                  // default <data>/LNW50/Projects
  QString workRoot;                      // working copies; default <cache>/LNW50/work
  QString dataFolder;                    // program data folder; default ProgramFilesFolder
  std::shared_ptr<SuiteDialogs> dialogs; // default: NoSuiteDialogs (asks nothing)
  // The program's check of a project database: true when the program can
  // open it, else false with the reason. A project that fails it is never
  // opened, retrieved or created, so that the open project stays as it was.
  // Empty: the suite's own check of the file only.
  std::function<bool(const QString& databasePath, QString* why)> checkProject;
  // Called after every file-system step of saving, placing, retrieving and
  // removing a project, so that a test can end or pause the process at any
  // of them. Empty: none.
  std::function<void()> fileStepHook = nullptr;
};

class ProjectInfo {
public:
  ProjectInfo() = default;
  ~ProjectInfo();
  ProjectInfo(const ProjectInfo&) = delete;
  ProjectInfo& operator=(const ProjectInfo&) = delete;

  QString ProjectName() const { return m_name; }
  // Folder of the open project's database (the working copy).
  QString ProjectFolder() const { return m_folder; }
  // Not blank for a project that was archived.
  QString ArchiveInfo() const { return m_archiveInfo; }
  bool ProjectModified() const { return m_modified; }
  void setProjectModified(bool modified) { m_modified = modified; }

private:
  friend class ProjectServices;
  QString m_name;
  QString m_folder;
  QString m_archiveInfo;
  QString m_storedFolder; // folder under the projects root; empty until first saved
  // What the stored project was when this program opened or last wrote it
  // (ProjectServices::storedIdentity).
  QString m_storedIdentity;
  bool m_modified = false;
  int m_lockFd = -1; // lock of the working copy
};

struct RecentProjectEntry {
  QString ProjectName;
  QString ProgramShortName;
};

class RecentList {
public:
  std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
  // i from 1.
  const RecentProjectEntry& Item(std::int32_t i) const;
  const std::vector<RecentProjectEntry>& items() const { return m_items; }

private:
  friend class ProjectServices;
  std::vector<RecentProjectEntry> m_items;
};

class ProjectServices {
public:
  static constexpr int kMaxRecent = 10;

  explicit ProjectServices(SuiteOptions options = {});
  ~ProjectServices();
  ProjectServices(const ProjectServices&) = delete;
  ProjectServices& operator=(const ProjectServices&) = delete;

  // First of all calls. -1 ready; 0 when the program folder does not exist or
  // the projects root cannot be created. Recovers or removes what interrupted
  // operations left in the projects root and removes the working copies that
  // no running process holds.
  std::int32_t InitEnvironment(const QString& programFolder, const QString& shortName,
                               const QString& commandLine);

  // Settings: value receives the stored text or the default. An empty scope
  // is the program's own section; another scope is a section shared by the
  // suite's programs.
  std::int32_t GetSetting(const QString& key, QString& value, const QString& defaultValue,
                          const QString& scope) const;
  std::int32_t SaveSetting(const QString& key, const QString& value, const QString& scope);

  // The open project, or nullptr.
  ProjectInfo* CurrentProject() { return m_current.get(); }
  const ProjectInfo* CurrentProject() const { return m_current.get(); }
  bool ProjectDirty() const { return m_dirty; }
  void setProjectDirty(bool dirty) { m_dirty = dirty; }
  QString ProgramShortName() const { return m_shortName; }
  QString ProgramDataFolder() const;
  QString ProgramFolder() const { return m_programFolder; }
  QString CompanyName() const; // setting "CompanyName" of the suite section
  QString ProjectsRoot() const { return m_projectsRoot; }
  const RecentList& RecentProjectList() const { return m_recent; }

  // count: projects that can be offered at start-up (a project named on the
  // command line, else the saved projects of this program). -1.
  std::int32_t StartupProjectQuery(std::int32_t& count, const QString& shortName);
  // Opens a project by name, or lets the user choose one when name is empty
  // (the most recent preselected). -1 opened, -2 cancelled, 0 failure.
  std::int32_t OpenProject(const QString& projectName, const QString& shortName, bool startup);
  // A new, not yet saved project with one system from the default data.
  std::int32_t NewProject();
  std::int32_t SaveProject(QString& text1, QString& text2);
  std::int32_t SaveProjectAs(QString& text1, QString& text2);
  std::int32_t DeleteProject(QString& text, bool ask);
  std::int32_t ProjectProperties();
  std::int32_t ArchiveProject(QString& text);
  std::int32_t RetrieveProject(QString& text, bool ask);
  // Asks about an unsaved project; -2 when the user cancels the exit.
  std::int32_t CloseEnvironment();
  // Why the last project operation failed, as far as it told (the text of
  // its error box); empty after a success.
  QString LastError() const { return m_lastError; }
  // Closes the open project without saving or asking: afterwards no project
  // is open.
  void CloseProject() { closeCurrent(); }

  // Names of the saved projects of this program, sorted.
  QStringList ProjectNames() const;
  // Folder of a saved project under the root.
  QString StoredProjectFolder(const QString& name) const;
  // The rule of a project name, one wherever a project is named (New, Save
  // As, Project Properties, Retrieve): not empty, no blank at either end, no
  // leading dot, no "/", "\\" or ":", no control character and no half of a
  // character (an unpaired surrogate, which no file name holds), not the
  // name of a folder that an interrupted operation leaves, and not too
  // long: at most kMaxProjectNameChars characters taking at most
  // kMaxProjectNameBytes bytes as a folder name (UTF-8: a plain letter or
  // digit takes one byte, an accented letter two, most other characters
  // three or four). The file system holds 255 bytes in a name; the rest is
  // the room the store needs to name a project moved aside.
  static constexpr int kMaxProjectNameChars = 100;
  static constexpr int kMaxProjectNameBytes = 215;
  // Why a project cannot be given that name, in the user's terms; empty
  // when it can.
  static QString ProjectNameProblem(const QString& name);
  static bool IsValidProjectName(const QString& name) { return ProjectNameProblem(name).isEmpty(); }
  // True for the name of a project that may be stored already: the rule
  // above with the length of any folder name, so that a project that an
  // earlier version named (counting characters, not bytes) is still
  // listed, opened, saved and deleted.
  static bool IsStoredProjectName(const QString& name);

  // Creates a project database at path from the default-data database: its
  // tables, its first system and a Preferences row. Written to a temporary
  // file and renamed into place.
  static bool CreateProjectDatabase(const QString& path, const QString& defaultDbPath,
                                    QString* error = nullptr);

  // Archive helpers. WriteArchive zips every regular file of folder;
  // ExtractArchive unpacks into folder (which must not exist yet), refusing
  // absolute names, "..", links, more than kMaxArchiveEntries entries, more
  // than kMaxArchiveSize bytes unpacked (in all or in one entry) and large
  // entries compressed more than kMaxCompressionRatio times.
  static constexpr int kMaxArchiveEntries = 1000;
  static constexpr std::uint64_t kMaxArchiveSize = std::uint64_t{256} * 1024 * 1024;
  static constexpr std::uint64_t kMaxCompressionRatio = 200;
  static bool WriteArchive(const QString& folder, const QString& zipPath, QString* error = nullptr);
  static bool ExtractArchive(const QString& zipPath, const QString& folder,
                             QString* error = nullptr);
  // True when path is an SQLite database file, intact, with the tables of a
  // project (Systems and Preferences).
  static bool CheckProjectDatabase(const QString& path, QString* error = nullptr);

private:
  // A name the user chose for a project to be written, and what it held when
  // the user agreed to replace it (nullopt: nothing was there).
  struct NamedTarget {
    QString name;
    std::optional<QString> replaces;
  };
  // How placing a staged project under a name ended.
  enum class Placed { Done, Failed, Cancelled, OtherName };

  QString databaseFileName() const;
  QString defaultDbPath() const;
  bool checkProject(const QString& databasePath, QString* why) const;
  void fileStep() const;
  // What the stored project of that name is now: its generation, or for a
  // project without one the identity of its folder; nullopt when the name
  // holds no folder.
  std::optional<QString> storedIdentity(const QString& name) const;
  // A working copy of the project files of `from`: its folder and lock, or
  // false with the reason.
  bool makeWorkCopy(const QString& from, QString& work, int& lockFd, QString* error);
  void removeStaged(const QString& staged, int& lockFd) const;
  // Opens the stored project of that name as the current project.
  bool openStored(const QString& name, QString* error = nullptr);
  // Makes the working copy `work` the open project.
  void adoptWorkCopy(const QString& name, const QString& work, int lockFd,
                     const QString& storedFolder, const QString& identity,
                     const QString& archiveInfo);
  // Copies the project files of `from` into a new staging folder beside the
  // projects, with a new description; the folder, locked, or empty.
  QString stageProject(const QString& from, const ProjectDescription& description, int& lockFd,
                       QString* error);
  // True when the name holds a project folder of this program.
  bool holdsProject(const QString& name) const;
  // True, with the reason, when a save of the stored project of that name is
  // left unfinished (store::unfinishedSave). Under the projects lock. The
  // project's saves left alone are told of by tellNotes.
  bool leftUnfinished(const QString& name, QString* error) const;
  // Tells the user, in one message, of the saves left alone of the projects
  // the command used, judged from the files as they are once it is done, and
  // of those a start found, that this program has not told of yet. Called at
  // the end of a command, once every lock is let go: the projects lock is
  // taken for the moment of judging them, and let go before the message.
  void tellNotes();
  // A command's end: tellNotes.
  struct TellNotesAtEnd {
    ProjectServices& services;
    ~TellNotesAtEnd() { services.tellNotes(); }
  };
  // Takes the projects lock when the name holds what `expected` says (or
  // nothing any more; expected then tells what it holds). Else asks, with the
  // lock released, whether to replace what it holds now, to use another name
  // (OtherName) or to cancel. Done: the lock is held.
  Placed lockName(store::ProjectsLock& lock, const QString& name, std::optional<QString>& expected,
                  const QString& title, QString* error);
  // Puts the staged project in place of what the name holds, as lockName
  // allows.
  Placed placeProject(const QString& staged, const QString& name, std::optional<QString> expected,
                      const QString& title, QString* error);
  // With mayReplace, replaces the project's files in the stored folder
  // target by the staged ones (nothing else in target is touched); without,
  // puts the staged folder under the name target while it is free.
  bool replaceStored(const QString& staged, const QString& target, bool mayReplace, QString* error);
  // Writes the open project to the stored project `target.name`.
  Placed saveTo(const NamedTarget& target, const QString& generation, QString* error);
  std::int32_t saveUnderNewName();
  void closeCurrent();
  void touchRecent(const QString& name);
  void removeRecent(const QString& name);
  void loadRecent();
  void storeRecent();
  // A new, locked working copy: its folder, or empty (with the reason) and
  // lockFd -1.
  QString newWorkFolder(int& lockFd, QString* error = nullptr);
  void discardWorkFolder(const QString& folder, int lockFd);
  QString uniqueUntitledName() const;
  // A project name from the user; a name that holds a project is taken only
  // when the user agrees to replace it. With ownNameFree, the open project's
  // own name is taken without a question (it is replaced by itself).
  std::optional<NamedTarget> askNewName(const QString& title, const QString& initial,
                                        bool ownNameFree);
  // True when a file written at path would lie in the projects folder or in
  // a working copy (links resolved).
  bool holdsProjectFiles(const QString& path) const;
  // Writes the archive note into the stored project of the open project,
  // when it is still the one this program wrote.
  void noteArchived(const QString& info);

  SuiteOptions m_opts;
  std::shared_ptr<SuiteDialogs> m_dialogs;
  QString m_settingsFile;
  QString m_projectsRoot;
  QString m_workRoot;
  QString m_programFolder;
  QString m_shortName = QStringLiteral("LNW50");
  QString m_commandLineProject;
  std::unique_ptr<ProjectInfo> m_current;
  RecentList m_recent;
  bool m_dirty = false;
  bool m_initialised = false;
  QString m_lastError;
  mutable QStringList m_tellOf; // the projects whose saves left alone tellNotes tells of
  QStringList m_notes;          // messages for tellNotes
  QStringList m_told;           // messages told already
};

// The suite's own settings (the shared section), readable before any
// ProjectServices exists: "BinPath" is the folder of the language
// configuration, by default the program data folder.
QString SuiteValue(const QString& name, const QString& settingsFile = {});
// Default settings file and program data folder.
QString DefaultSettingsFile();
QString DefaultDataFolder(const QString& programFolder);
// Folder of the files the program reads (resource database, help pages,
// default data): the installed data folder when the program runs installed
// (share/lnw50 beside its bin folder), else the program's own folder.
QString ProgramFilesFolder(const QString& programFolder);

} // namespace lnw::suite
