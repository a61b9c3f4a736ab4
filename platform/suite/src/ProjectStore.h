// File-system steps of the project store: durable copies, atomic placing of
// a finished project folder, the leftovers of interrupted operations, and the
// locks of the working copies.
//
// A project folder under the projects root is only ever replaced whole: the
// new folder is written and synced under a hidden name beside it, then
// exchanged with the old one in one rename, so that the project's name holds
// the old or the new project at every instant.
#pragma once

#include <QString>

namespace lnw::suite::store {

// The lock file of a working copy; it never leaves the working copy.
inline constexpr const char* kWorkLockFile = ".lock";

// Called after every file-system step (tests end the process there).
void step();

// fsync of a file or folder.
bool syncPath(const QString& path);

// fsync of every regular file of a folder, then of the folder.
bool syncFolder(const QString& folder);

// Creates folder `to` and copies the regular files of `from` into it, each
// synced, then syncs the folder. The working copy's lock file stays behind.
// With lockFd, the new folder is locked (lockFolder) as soon as it exists;
// *lockFd receives the lock, or -1.
bool copyFolderDurably(const QString& from, const QString& to, QString* error,
                       int* lockFd = nullptr);

// True when `copy` holds every regular file of `from` as a regular file of
// the same size (bar the working copy's lock file, and `rewritten`, which the
// copy holds as a regular file of its own), and the file `required`.
bool holdsCopyOf(const QString& copy, const QString& from, const QString& required,
                 const QString& rewritten);

// Puts the finished folder `staged` (a sibling of target) in place of target
// in one step; the old folder, if any, is removed afterwards.
bool placeFolder(const QString& staged, const QString& target, QString* error);

// Renames a folder to a name that must not exist yet, and syncs the parent.
bool moveFolder(const QString& from, const QString& to, QString* error);

// A hidden name beside target for a folder being built, or one being removed:
// kind is "save", "retrieve", "trash".
QString hiddenSibling(const QString& parent, const QString& kind);

// A hidden name beside target for the project of that name while it is moved
// away: the next start puts it back when its name is still free.
QString asideName(const QString& target);

// Locks a folder for this process (a lock on the folder itself, which moves
// with it under any name): a staging folder or a project moved away is
// touched by no other program's start while its operation runs. Held until
// the descriptor is closed (unlockFolder), at the latest when the process
// ends. -1 when the folder cannot be opened or another process holds it.
int lockFolder(const QString& folder);
void unlockFolder(int fd);

// Finishes or removes what interrupted operations left in the projects root:
// a project moved aside is put back where its name is free, every staging or
// trash folder is removed. Nothing else is touched, and nothing that a
// running program holds (lockFolder).
void recoverLeftovers(const QString& projectsRoot, const QString& databaseFileName);

// True for a folder name that only an interrupted operation leaves.
bool isLeftoverName(const QString& name);

// Locks a working copy for this process: the lock file in the folder is held
// until the returned descriptor is closed (at the latest when the process
// ends). -1 when the lock cannot be taken.
int lockWorkFolder(const QString& folder);
void unlockWorkFolder(int fd);
// Removes the working copies under workRoot that no running process holds.
void removeStaleWorkFolders(const QString& workRoot);

} // namespace lnw::suite::store
