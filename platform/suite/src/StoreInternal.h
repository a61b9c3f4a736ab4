// What the parts of the project store share: small helpers on paths, folder
// handles and messages, and the calls between the store's lock and leftovers
// (ProjectStore.cpp) and a save's switch (SaveSwitch.cpp).
#pragma once

#include "ProjectStore.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cstddef>
#include <functional>

#include <vector>

namespace lnw::suite::store::detail {

inline QByteArray path8(const QString& p) { return QFile::encodeName(p); }

inline bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The system's text for an errno.
QString systemText(int e);

// Closes the descriptor it names, if any, at the end of its scope.
struct CloseFd {
  int& fd;
  ~CloseFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the open file fd to its end, handing each chunk read to take: 0, the
// errno of a failed read, or what take returned other than 0 (it stops there).
int readChunks(int fd, const std::function<int(const char* data, std::size_t size)>& take);

// A folder opened for reading and locking; never through a link.
int openFolder(int dir, const QByteArray& name);

// The names in the folder open as `folder` that match pattern; none when it
// cannot be read. The one way the store lists the projects folder.
std::vector<QByteArray> namesIn(int folder, const QRegularExpression& pattern);

// The staging folders of saves and retrieves (".save-" or ".retrieve-" and 32
// hex digits), which a switch is recorded in.
const QRegularExpression& stagingPattern();

// Renames to a name that must be free: 0, or the errno of the failure.
int renameToFree(const QString& from, const QString& to);

// What names a folder: its device and inode, and its birth time and file
// handle as far as the file system tells them. Empty when the folder cannot
// be examined.
QByteArray identityLine(int folder);

// True for an identity that no folder made later can share: one with a
// birth time or a file handle. Device and inode alone are taken again.
bool lastingIdentity(const QByteArray& line);

// True when `now` names the folder that `recorded` names. Where the recorded
// identity has lasting parts, the inode and those parts tell it, and the
// device number, which another boot or another order of mounting changes,
// is not compared; else device and inode.
bool sameIdentity(const QByteArray& recorded, const QByteArray& now);

// What completing the recorded switches found.
struct Completion {
  int error = 0;     // the errno of the first switch left undone (EBUSY: its
                     // program holds it still, having failed in it a moment ago)
  QString undone;    // that switch's staging folder
  QStringList notes; // what the user is told of the staging folders left alone
};

// What a completion tells of: nothing; the saves of the projects `only`
// names (by the name their record gives, or as the very folder they were
// made for, renamed since) that it leaves as they are, a save of one of them
// set aside (then told of once), and every folder of another user's that
// might hold a save, as one that is not read; the saves set aside whose
// project is gone (told of once).
enum class Tell { Nothing, Projects, GoneProjects };

// Completes the recorded switches of saves whose programs ended or failed in
// them: all, or (with `only`) those for the projects of those names, and
// tells (notes) what `tell` says. A save set aside is never completed, and is
// looked at only to be told of. Only the user's own folders are read, and
// each file at most once, however many folders name it. Called under the
// projects lock; nothing is done when the projects folder cannot be read.
Completion finishInterruptedSaves(const QString& projectsRoot, const ProjectFiles& files,
                                  const FileSteps& steps, const QList<QByteArray>& only = {},
                                  Tell tell = Tell::Nothing);

// True when the staging folder of the user's open as `folder` is a save's
// that a start must keep: a switch recorded there (done or not, verified or
// not, whatever it is).
bool keptForItsSave(int folder, const ProjectFiles& files);

} // namespace lnw::suite::store::detail
