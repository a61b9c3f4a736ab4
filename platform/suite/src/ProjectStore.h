// File-system steps of the project store: durable copies of a project's
// files, the placing of a new project folder and the replacing of a stored
// project's files, the leftovers of interrupted operations, the lock of the
// projects folder and the working copies.
//
// A new project folder is written and synced under a hidden name beside the
// projects, then put under its name in one rename. A stored project is
// saved anew in place: only its own files (ProjectFiles) are replaced, the
// new ones written and synced in a hidden staging folder first, and the
// switch recorded there before the first of them moves, so that a process
// ended at any step leaves a switch that the next holder of the projects lock
// completes (PendingSaves.cpp); it completes only what a save of this user's
// program could have written, and only over the very files the save was made
// against. Whatever else the project folder holds stays where it is,
// never opened, read, copied or moved. The switch also removes a settings
// library's lock file beside the description (Project.ini.lock), and gives a
// folder its owner made read-only a mode the owner may write into for its
// moment, then its own mode back; the program writes nothing else there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <utility>

namespace lnw::suite::store {

// Called after every file-system step; tests end or pause the process there.
using FileSteps = std::function<void()>;
inline void step(const FileSteps& steps) {
  if (steps) steps();
}

// The file names of a project: its database, the database's rollback journal
// and write-ahead log (present only while the database is written), and its
// description file.
struct ProjectFiles {
  QString database;                    // <short name>.MDB
  QString description = "Project.ini"; // written by the program alone
  QStringList all() const {
    return {database, database + "-journal", database + "-wal", description};
  }
  bool contains(const QString& name) const { return all().contains(name); }
};

// Writes all of data to fd, again after a short write; errno of the failure
// (ENOSPC for a write that writes nothing), or 0.
int writeAll(int fd, const char* data, std::size_t size);

// Opens a file for reading, relative to the folder handle dir (AT_FDCWD: a
// path), without waiting: what is not a regular file, a pipe (which would
// wait for a writer for ever), a device, a socket or a folder, is refused.
// A link is refused too (what lies in a project or work folder), or
// followed to what it leads to (a file the user chose: an archive to
// retrieve). The descriptor, or kNotAFile, or -1 with errno.
inline constexpr int kNotAFile = -2;
enum class Links { Refused, Followed };
int openRegularFile(int dir, const QString& name, Links links = Links::Refused);

// fsync of a folder; errno tells why it failed.
bool syncPath(const QString& path);

// Writes a whole file (created or truncated), checking every write, then
// syncs and closes it; a failure of any of them is the result.
bool writeFileDurably(const QString& path, const QByteArray& data, const FileSteps& steps,
                      QString* error);

// Copies the project files that `from` holds into the existing folder `to`,
// each synced (sync) and then the folder. The files of `from` are opened
// relative to one handle of the folder, so that the copy comes whole from
// one folder even while another program moves the folder's name. A stored
// project is copied under the projects lock, which no switch of its files
// (replaceProjectFiles) runs without.
bool copyProjectFiles(const QString& from, const QString& to, const ProjectFiles& files, bool sync,
                      const FileSteps& steps, QString* error);

// True when `copy` holds every project file of `from` as a regular file of
// the same size (bar the description, which the copy holds as a regular
// file of its own), and the database and the description.
bool holdsCopyOf(const QString& copy, const QString& from, const ProjectFiles& files);

// Puts the finished folder `staged` (a sibling of target) under the name
// target, which must be free: a folder found there is left as it is and
// placing fails.
bool placeFolder(const QString& staged, const QString& target, const FileSteps& steps,
                 QString* error);

// Replaces the project files of the stored project folder `target` by those
// of the finished staging folder `staged` (a sibling of target, locked by this
// process), in place: the project files that the staging folder does not
// bring (a journal of the old database, say) go, and so does the lock file
// of the description (Project.ini.lock); nothing else in target is touched. A
// folder that its owner made read-only is opened for the switch and given its
// mode back. The switch is recorded in the staging folder before the first
// file moves, with a fingerprint (size and SHA-256) of each file of the
// project as found and as brought: from then on it is done, by this process
// or, should it end or fail, by the next holder of the projects lock (the
// staging folder is then kept, see holdsRecordedSave), and only while the
// project's files are still those it was made against or already those it
// brings. No switch is recorded while an earlier one into the same project is
// left undone (unfinishedSave). Called under the projects lock. The staging
// folder is removed when all is done.
bool replaceProjectFiles(const QString& staged, const QString& target, const ProjectFiles& files,
                         const FileSteps& steps, QString* error);

// Why the stored project of that name cannot be opened, saved into, renamed
// or replaced now: a switch of its files that was recorded (by a save whose
// program ended or failed in it) could not be done, even when tried again
// here; empty when none is left. A recorded switch is done only where every
// file of the project is still the one it was made against or already the
// one it brings; one whose project has changed since is never done, and
// blocks nothing. Nor does a staging folder whose record is damaged, cannot
// be read or verified (one of an earlier version), or that is not what the
// program writes (another user's, one others may write into, a record naming
// other files or a wider mode, files that are links, pipes or folders, or
// not the files recorded): it is never acted on, nor removed. A save found
// with its project changed is set aside for good, by whoever finds it: the
// verdict drawn (the fingerprints, each with the identity of its file) is
// kept in its folder, which marks it (as a file of the user's), and the
// folder is named ".set-aside-<32 hex digits>". No completion takes it up
// again while it holds its verdict, whatever its folder is called (a name
// decides nothing) and should the files come back; no command reads its
// files but the one that tells of it, once, and that one only those changed
// since its verdict. Another user's folder, and another user's file in a
// folder of the user's, tell nothing and are never read. Called under the
// projects lock.
QString unfinishedSave(const QString& projectsRoot, const QString& name, const ProjectFiles& files,
                       const FileSteps& steps);

// The user's messages on the staging folders of the projects of those names
// (or that do not say which they are for): each folder of the user's left
// alone, judged from the files as they are and from nothing but what the
// user wrote and owns; a save of one of them set aside, told of once, then
// kept as ".kept-<32 hex digits>" where that name is free (its verdict says
// it was told, whatever it is called); and each folder of another user's
// that might hold a save, as one this program does not read. A save made for
// a project renamed since is told of under its name now. Completes what it
// can first (unfinishedSave). Called under the projects lock.
QStringList savesToTellOf(const QString& projectsRoot, const QStringList& names,
                          const ProjectFiles& files, const FileSteps& steps);

// The user's messages on the saves set aside whose project is gone (its
// folder, found under no other name, or its database removed): which project
// each was for, when it was made and where its files lie; each is told of
// once, then kept as ".kept-<32 hex digits>". Called under the projects lock.
QStringList savesOfGoneProjects(const QString& projectsRoot, const ProjectFiles& files,
                                const FileSteps& steps);

// True when the staging folder holds a recorded switch of the program's
// (files) that is not done yet: it is the switch's, and only completing it
// removes it.
bool holdsRecordedSave(const QString& staged, const ProjectFiles& files);

// Renames a folder to a name that must not exist yet, and syncs the parent.
bool moveFolder(const QString& from, const QString& to, const FileSteps& steps, QString* error);

// A hidden name beside target for a folder being built, or one being removed:
// kind is "save", "retrieve", "trash".
QString hiddenSibling(const QString& parent, const QString& kind);

// The most bytes a name in a folder may take (NAME_MAX of the file systems
// the program runs on). A name the store makes of a project's name never
// takes more.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// The beginning of name, cut between two characters (never inside one that
// is written with several code points), that has at most maxChars
// characters (code points; negative: any number) and takes at most maxBytes
// bytes in a file name; the name itself when it fits.
QString fitName(const QString& name, qsizetype maxChars, qsizetype maxBytes);

// A hidden name beside target for the project of that name while it is moved
// away (".aside-<32 hex digits>-<name>"): the next start puts it back when
// its name is still free. Every name the rule of project names allows
// follows the prefix whole (ProjectServices::kMaxProjectNameBytes).
inline constexpr qsizetype kAsidePrefixBytes = 40; // ".aside-" 32 hex digits "-"
QString asideName(const QString& target);

// Locks a folder for this process (a lock on the folder itself, which moves
// with it under any name): a staging folder or a project moved away is
// touched by no other program's start while its operation runs. Held until
// the descriptor is closed (unlockFolder), at the latest when the process
// ends. -1 when the folder cannot be opened or another process holds it.
int lockFolder(const QString& folder);
void unlockFolder(int fd);

// Creates a new hidden folder of that kind under parent, locked from its
// creation on: no other program's start can remove it before its lock is
// taken. Its path, or empty (with the reason) and fd -1.
QString makeLockedFolder(const QString& parent, const QString& kind, int& fd,
                         const FileSteps& steps, QString* error);

// Removes a folder (a link: the link), then a step.
void removeTree(const QString& path, const FileSteps& steps);

// The lock of the projects folder, held by one program while it compares what
// a project name holds with what it expects and replaces, moves, removes or
// copies it: two programs never replace a project at the same time, a
// project changed by another program is seen before it is replaced, and a
// project is never read half replaced. Held briefly (never while the user's
// files are walked or a question is open); a wait for it is bounded. Whoever
// takes it first completes the switches of saves whose programs ended or
// failed in them (replaceProjectFiles), so that every holder finds each
// project whole; only those that a save of this user's program recorded,
// over the files they were made against (unfinishedSave).
class ProjectsLock {
public:
  // files: the program's project files, the only ones a completion moves.
  explicit ProjectsLock(ProjectFiles files, FileSteps steps = {})
      : m_files(std::move(files)), m_steps(std::move(steps)) {}
  ~ProjectsLock() { release(); }
  ProjectsLock(const ProjectsLock&) = delete;
  ProjectsLock& operator=(const ProjectsLock&) = delete;
  bool acquire(const QString& projectsRoot, QString* error);
  // Takes the lock only when no other program holds it.
  bool tryAcquire(const QString& projectsRoot);
  void release();
  bool held() const { return m_fd >= 0; }

private:
  bool take(const QString& projectsRoot, int tries, QString* error);
  ProjectFiles m_files;
  FileSteps m_steps;
  int m_fd = -1;
};

// Finishes or removes what interrupted operations left in the projects root:
// a project moved aside is put back where its name is free, a recorded save
// is completed (ProjectsLock), every other staging or trash folder of the
// user's is removed. Nothing else is touched: nothing that a running program
// holds (lockFolder), nothing of another user's, and no staging folder that
// holds a save's record, whatever it is (unfinishedSave). A project is put back (or
// found to be removed) only under the projects lock, so that no name that another program found
// free and is about to fill is taken meanwhile; the removing follows once the lock is let go,
// however many files it takes. A start waits for no other program: while the lock is held, the
// projects moved aside stay for a later start. With told, the start tells of the saves set
// aside whose project is gone (savesOfGoneProjects), while it holds the lock.
void recoverLeftovers(const QString& projectsRoot, const ProjectFiles& files,
                      const FileSteps& steps, QStringList* told = nullptr);

// True for a folder name that only an interrupted operation leaves.
bool isLeftoverName(const QString& name);

// Working copies. A working copy is made under a hidden name
// (".project-new-<32 hex digits>"), locked from its creation, marked, and
// then renamed to its name "project-<12 hex digits>"; it is removed by
// renaming it to ".project-gone-<32 hex digits>" first. At every instant a
// working copy is thus known as the program's, and a start removes what an
// ended process left at any step of making or removing one. Names match
// exactly, case included.
//
// The marker of a working copy: written and locked by the program when it
// makes the copy, held while its project is open. It names the folder it
// was written in by what no other folder shares with it, ever: its device
// and inode, and its birth time and file handle (which holds the inode's
// generation) as far as the file system tells them. These lasting parts and
// the inode are compared, not the device number, which another boot or
// another order of mounting changes. A copy of it in another folder, a
// user's backup of a working copy say, proves nothing, even put back where
// the working copy was once that is gone and its inode taken again; a marker
// that names its folder by device and inode alone (a file system that tells
// neither, or an earlier version) never proves a folder the program's. It
// never leaves the working copy.
inline constexpr const char* kWorkMarkerFile = ".lnw50-working-copy";

// True for a name that a working copy has at some time of its life.
bool isWorkFolderName(const QString& name);

// A new working copy under workRoot, marked as the program's own and locked
// for this process: its folder, with markerFd the marker's descriptor (the
// lock, held until discardWorkFolder, at the latest until the process ends);
// or empty with the reason and markerFd -1.
QString makeWorkFolder(const QString& workRoot, int& markerFd, const FileSteps& steps,
                       QString* error);

// Removes a working copy that this process made and lets go of its lock.
void discardWorkFolder(const QString& workRoot, const QString& folder, int markerFd,
                       const FileSteps& steps);
// Lets go of a working copy's lock (the folder stays).
void unlockWorkFolder(int markerFd);

// Removes what the program left in workRoot: working copies that no running
// process holds, and what an ended process left of one it was making or
// removing. Nothing else is touched: no folder that does not prove itself a
// working copy of the program (its name and its marker), nothing through a
// link, and no folder for which `isProject` is true (a project the program
// lists).
void removeStaleWorkFolders(const QString& workRoot,
                            const std::function<bool(const QString& folder)>& isProject);

} // namespace lnw::suite::store
