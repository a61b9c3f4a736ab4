// The messages on staging folders: what of a save's files the project
// holds, which lie in its folder and which were replaced since, judged from
// the files as they are when told, and who may remove the folder.
#include "PendingSave.h"
#include "StoreInternal.h"

#include <QDir>
#include <QStringList>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lnw::suite::store::detail {
namespace {

QString userName(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// What the user is told of removing the entry `name` of the projects folder
// open as root: that they may, only where they can.
QString removalText(int root, const QByteArray& name) {
  struct stat parent {};
  struct stat st {};
  const uid_t user = ::geteuid();
  if (::fstat(root, &parent) != 0 ||
      ::fstatat(root, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return {};
  const bool mayUnlink =
      ::faccessat(root, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
      ((parent.st_mode & S_ISVTX) == 0 || user == 0 || st.st_uid == user || parent.st_uid == user);
  const bool mayEmpty = user == 0 || st.st_uid == user ||
                        ::faccessat(root, name.constData(), W_OK | X_OK, AT_EACCESS) == 0;
  if (mayUnlink && mayEmpty)
    return QStringLiteral("You may remove that folder once you no longer need it.");
  return "Only its owner (" + userName(st.st_uid) + ") or an administrator can remove that folder.";
}

QString whenText(const QDateTime& made) {
  return made.isValid() ? " made on " + made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd "
                                                                                   "HH:mm"))
                        : QString();
}

// What of a save's files the project holds, judged from the files as they
// are: of the database and the description, those that have left the staging
// folder and are the project's files now (put), those still in the staging
// folder (waiting), and those that left it and are not the project's files
// now (replaced since, or gone with the project).
struct Judged {
  QStringList put;
  QStringList waiting;
  QStringList replaced;
};

// The time by which the save of the staging folder open as `staged` had
// written the files it brings: that of the newest of them still in the
// folder (the description is written last), else that of its record.
std::optional<timespec> writtenBy(int staged, const ProjectFiles& files) {
  std::optional<timespec> newest;
  for (const QString& name : files.all()) {
    struct stat st {};
    if (::fstatat(staged, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && (!newest || before(*newest, st.st_mtim)))
      newest = st.st_mtim;
  }
  struct stat rst {};
  if (!newest && ::fstatat(staged, kSaveRecordFile, &rst, AT_SYMLINK_NOFOLLOW) == 0)
    newest = rst.st_mtim;
  return newest;
}

// Judges a save of the staging folder open as `staged` against the project
// folder open as target (-1: gone). A file that left the folder is the
// project's file now when it has the fingerprint the record gives it; without
// a record, when its times say so: it was written by the time the save's
// other files were, and put in the project (which stamps its time of change)
// after that.
Judged judgeFiles(int staged, int target, const ProjectFiles& files, const SaveRecord* r,
                  Fingerprints& prints) {
  Judged j;
  for (const QString& name : {files.database, files.description}) {
    const QByteArray n = path8(name);
    struct stat st {};
    if (::fstatat(staged, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      j.waiting << name;
      continue;
    }
    bool theSaves = false;
    if (target >= 0 && r) {
      for (const FileState& f : r->fileStates) {
        int e = 0;
        if (f.name == n && !f.staged.isEmpty())
          theSaves = prints.at(target, "project", n, &e) == f.staged;
      }
    } else if (target >= 0) {
      const std::optional<timespec> by = writtenBy(staged, files);
      struct stat pst {};
      theSaves = by && ::fstatat(target, n.constData(), &pst, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISREG(pst.st_mode) && !before(*by, pst.st_mtim) && !before(pst.st_ctim, *by);
    }
    (theSaves ? j.put : j.replaced) << name;
  }
  return j;
}

// What the user is told of a judged save whose files lie in `where`; gone:
// its project is gone.
QString filesText(const Judged& j, const QString& where, bool gone) {
  const QString put = j.put.join(" and ");
  const QString waiting = j.waiting.join(" and ");
  const QString replaced = j.replaced.join(" and ");
  if (j.put.isEmpty() && j.replaced.isEmpty())
    return "Nothing of it was put in the project: its files lie in " + where + ".";
  if (!j.put.isEmpty() && !j.waiting.isEmpty())
    return "The project is half replaced: its " + put +
           " is the new one, from that save, and its " + waiting + " the earlier one; the new " +
           waiting + " lies in " + where + ".";
  QString text;
  if (!j.put.isEmpty())
    text =
        "Its " + put + " was put in the project" +
        (replaced.isEmpty() ? QStringLiteral(".")
                            : "; its " + replaced + ", put there then, has been replaced since.");
  else if (gone)
    text = "Its " + replaced + " had been put in the project, and went with it.";
  else
    text = "The project is whole and holds none of that save's files: its " + replaced +
           ", put in the project then, has been replaced since (the project was saved again, or "
           "changed by another program), so that the folder holds an older save.";
  if (!j.waiting.isEmpty()) text += " Its " + waiting + " lies in " + where + ".";
  return text;
}

// What a message says of a folder left as it is.
const char kLeftAsItIs[] =
    " It was left as it is, and keeps no project from being opened or saved. ";

} // namespace

QString leftAloneNote(const Staging& found, int root, int staged, const QByteArray& name,
                      const QString& path, const ProjectFiles& files, int target,
                      Fingerprints& prints) {
  const QString project = found.claimed.isEmpty()
                              ? QStringLiteral("a project (its record does not say which)")
                              : "the project \"" + QFile::decodeName(found.claimed) + "\"";
  const QString head =
      found.kind == Staging::Kind::Unverified
          ? "The folder " + path + " holds a save of " + project + whenText(found.made) +
                " left unfinished, which was not acted on: " + found.why + "."
          : "The folder " + path + " looks like a save of " + project + whenText(found.made) +
                " left unfinished, but this program did not write it as it is (" + found.why + ").";
  const Judged j = judgeFiles(staged, target, files, found.told ? &*found.told : nullptr, prints);
  return head + kLeftAsItIs + filesText(j, path, target < 0 && !found.claimed.isEmpty()) + ' ' +
         removalText(root, name);
}

// The user's message on another user's staging folder that cannot be read.
QString unreadableNote(int root, const QByteArray& name, const QString& path) {
  struct stat st {};
  const QString owner =
      ::fstatat(root, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? userName(st.st_uid) : "?";
  return "The folder " + path + " of the user " + owner +
         " cannot be read here: it may hold a save of this project left unfinished, or one "
         "that user's program is making." +
         kLeftAsItIs + removalText(root, name);
}

QString tellKept(const QString& projectsRoot, int root, int staged, const QByteArray& name,
                 const Staging& found, const ProjectFiles& files, int target, bool gone,
                 Fingerprints& prints) {
  const QByteArray keptName = ".kept-" + name.mid(name.lastIndexOf('-') + 1);
  const bool moved = ::renameat(root, name.constData(), root, keptName.constData()) == 0;
  if (moved) ::fsync(root);
  const QByteArray placed = moved ? keptName : name;
  const SaveRecord& r = *found.record;
  const QString where = QDir(projectsRoot).filePath(QFile::decodeName(placed));
  const QString head =
      "A save of the project \"" + QFile::decodeName(r.target) + "\"" + whenText(found.made) +
      (gone ? QStringLiteral(" was not finished: the project is gone (its folder or its database "
                             "was removed since the save was made).")
            : QStringLiteral(" was not finished: the project's files have changed since it was "
                             "made (saved again, or changed by another program), and finishing "
                             "it would have replaced them. They were left as they are."));
  const Judged j = judgeFiles(staged, gone ? -1 : target, files, &r, prints);
  return head + " What of that save was not put in the project is kept, as it was, in the folder " +
         where + ". " + filesText(j, where, gone) + ' ' + removalText(root, placed);
}

} // namespace lnw::suite::store::detail
