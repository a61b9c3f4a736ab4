// The messages on staging folders: what of a save's files the project
// holds, which lie in its folder and which were replaced or removed since,
// judged from the files as they are when told and from nothing but what the
// user wrote and owns, and who may remove the folder.
#include "PendingSave.h"
#include "StoreInternal.h"

#include <QStringList>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace lnw::suite::store::detail {
namespace {

QString userName(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// What the user is told of removing the entry `name` of the projects folder
// open as root: that they may, only where they can, and who else can.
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
  if (st.st_uid == user)
    return parent.st_uid == user
               ? QStringLiteral("That folder is yours, but the projects folder, which is yours "
                                "too, does not let you remove anything from it as it stands.")
               : "That folder is yours, but the projects folder does not let you remove it; its "
                 "owner (" +
                     userName(parent.st_uid) + ") or an administrator can.";
  return "Only its owner (" + userName(st.st_uid) + ") or an administrator can remove that folder.";
}

QString whenText(const QDateTime& made) {
  return made.isValid() ? " made on " + made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd "
                                                                                   "HH:mm"))
                        : QString();
}

// What became of one of a save's files (its database or its description),
// judged from the files as they are.
enum class Fate {
  Waiting,  // in the save's folder, as the save wrote it
  Altered,  // in the save's folder, but not as the save wrote it, or not the user's
  Put,      // left the folder, and is the project's file now
  Replaced, // left the folder; the project holds another file of its name
  Removed,  // left the folder; the project holds no file of its name
  Gone,     // left the folder for a project folder no longer there under its name
  Unknown,  // left the folder for a project the save does not name
};

// Each of the database and the description, with what became of it.
using Judged = std::vector<std::pair<QString, Fate>>;

QStringList filesOf(const Judged& j, Fate fate) {
  QStringList names;
  for (const auto& [name, f] : j)
    if (f == fate) names << name;
  return names;
}

// The time by which the save of the staging folder open as `staged` had
// written the files it brings: that of the newest of them still in the
// folder (the description is written last), else that of its record; only
// the user's own regular files count.
std::optional<timespec> writtenBy(int staged, const ProjectFiles& files) {
  std::optional<timespec> newest;
  for (const QString& name : files.all()) {
    struct stat st {};
    if (::fstatat(staged, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (!newest || before(*newest, st.st_mtim)))
      newest = st.st_mtim;
  }
  struct stat rst {};
  if (!newest && ::fstatat(staged, kSaveRecordFile, &rst, AT_SYMLINK_NOFOLLOW) == 0 &&
      rst.st_uid == ::geteuid())
    newest = rst.st_mtim;
  return newest;
}

// The fingerprint a record gives the file `name` it brings; empty when it
// brings none.
QByteArray brought(const SaveRecord& r, const QByteArray& name) {
  for (const FileState& f : r.fileStates)
    if (f.name == name) return f.staged;
  return {};
}

// Judges a save of the staging folder `at` against the project folder
// `target`. A file in the folder is the one the save wrote when it is a
// regular file of the user's with the fingerprint the record gives it. A file
// that left the folder is the project's file now when it has the fingerprint
// the record gives it; without a record, when its times say so: it was
// written by the time the save's other files were, and put in the project
// (which stamps its time of change) after that. Fingerprints of a verdict
// kept with the save are taken while their files are unchanged.
Judged judgeFiles(const Place& at, const Target& target, const ProjectFiles& files,
                  const SaveRecord* r, Fingerprints& prints, Verdict* verdict) {
  Judged j;
  for (const QString& name : {files.database, files.description}) {
    const QByteArray n = path8(name);
    int e = 0;
    struct stat st {};
    Fate fate = Fate::Put;
    if (::fstatat(at.fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      const bool users = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
      fate = users && (!r || prints.at(at.fd, n, &e, verdict, "folder " + n) == brought(*r, n))
                 ? Fate::Waiting
                 : Fate::Altered;
    } else if (target.fd < 0) {
      fate = target.name.isEmpty() ? Fate::Unknown : Fate::Gone;
    } else if (::fstatat(target.fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      fate = Fate::Removed;
    } else if (r) {
      fate = prints.at(target.fd, n, &e, verdict, "project " + n) == brought(*r, n)
                 ? Fate::Put
                 : Fate::Replaced;
    } else {
      const std::optional<timespec> by = writtenBy(at.fd, files);
      fate = by && S_ISREG(st.st_mode) && !before(*by, st.st_mtim) && !before(st.st_ctim, *by)
                 ? Fate::Put
                 : Fate::Replaced;
    }
    j.emplace_back(name, fate);
  }
  return j;
}

// One word or the other, as one file or several are spoken of.
QString agree(const QStringList& files, const char* one, const char* several) {
  return QString::fromLatin1(files.size() == 1 ? one : several);
}

// What the user is told of a judged save whose folder lies at `where`.
QString filesText(const Judged& j, const QString& where) {
  const QStringList put = filesOf(j, Fate::Put);
  const QStringList waiting = filesOf(j, Fate::Waiting);
  const QStringList altered = filesOf(j, Fate::Altered);
  const QStringList replaced = filesOf(j, Fate::Replaced);
  const QStringList removed = filesOf(j, Fate::Removed);
  const QStringList gone = filesOf(j, Fate::Gone);
  const QStringList unknown = filesOf(j, Fate::Unknown);
  auto names = [](const QStringList& files) { return files.join(QStringLiteral(" and ")); };
  const bool left = !put.isEmpty() || !replaced.isEmpty() || !removed.isEmpty() ||
                    !gone.isEmpty() || !unknown.isEmpty();
  QStringList text;
  if (!left && altered.isEmpty())
    return "Nothing of it was put in the project: its files lie in " + where + ".";
  if (!left) {
    text << QStringLiteral("Nothing of it was put in the project.");
  } else if (!put.isEmpty() && (!waiting.isEmpty() || !altered.isEmpty())) {
    const QStringList earlier = waiting + altered;
    text << "The project is half replaced: its " + names(put) + " " +
                agree(put, "is the new one", "are the new ones") + ", from that save, and its " +
                names(earlier) + " " + agree(earlier, "the earlier one", "the earlier ones") +
                (waiting.isEmpty() ? QStringLiteral(".")
                                   : "; the new " + names(waiting) + " " +
                                         agree(waiting, "lies", "lie") + " in " + where + ".");
  } else {
    if (!put.isEmpty())
      text << "Its " + names(put) + " " + agree(put, "was", "were") + " put in the project" +
                  (replaced.isEmpty()
                       ? QStringLiteral(".")
                       : "; its " + names(replaced) + ", put there then, " +
                             agree(replaced, "has", "have") + " been replaced since.");
    else if (!replaced.isEmpty() && removed.isEmpty() && gone.isEmpty() && unknown.isEmpty())
      text << "The project is whole and holds none of that save's files: its " + names(replaced) +
                  ", put in the project then, " + agree(replaced, "has", "have") +
                  " been replaced since (the project was saved again, or changed by another "
                  "program), so that the folder holds an older save.";
    else if (!replaced.isEmpty())
      text << "Its " + names(replaced) + ", put in the project then, " +
                  agree(replaced, "has", "have") + " been replaced since.";
    if (!removed.isEmpty())
      text << "Its " + names(removed) + ", put in the project then, " +
                  agree(removed, "has", "have") + " been removed from its folder since.";
    if (!gone.isEmpty())
      text << "Its " + names(gone) +
                  " had been put in the project, whose folder is no longer in the projects folder "
                  "under that name (it was removed or renamed since).";
    if (!unknown.isEmpty())
      text << "Its " + names(unknown) + " left that folder for a project its record does not " +
                  "name, so where " + agree(unknown, "it lies", "they lie") + " cannot be told.";
    if (!waiting.isEmpty())
      text << "Its " + names(waiting) + " " + agree(waiting, "lies", "lie") + " in " + where + ".";
  }
  if (!altered.isEmpty())
    text << "The " + names(altered) + " in " + where + " " + agree(altered, "is", "are") +
                " not what that save wrote (changed since, or not yours).";
  return text.join(' ');
}

// What a message says of a folder left as it is.
const char kLeftAsItIs[] =
    " It was left as it is, and keeps no project from being opened or saved. ";

// The project a save was for, as the user is told of it: under its name now
// too, where it was renamed since.
QString projectText(const QByteArray& claimed, const Target& target) {
  if (claimed.isEmpty()) return QStringLiteral("a project (its record does not say which)");
  QString text = "the project \"" + QFile::decodeName(claimed) + "\"";
  if (!target.name.isEmpty() && target.name != claimed)
    text += " (now named \"" + QFile::decodeName(target.name) + "\")";
  return text;
}

} // namespace

QString leftAloneNote(const Staging& found, const Place& at, const ProjectFiles& files,
                      const Target& target, Fingerprints& prints) {
  const QString project = projectText(found.claimed, target);
  const QString head =
      found.kind == Staging::Kind::Unverified
          ? "The folder " + at.path + " holds a save of " + project + whenText(found.made) +
                " left unfinished, which was not acted on: " + found.why + "."
          : "The folder " + at.path + " looks like a save of " + project + whenText(found.made) +
                " left unfinished, but this program did not write it as it is (" + found.why + ").";
  const Judged j =
      judgeFiles(at, target, files, found.told ? &*found.told : nullptr, prints, nullptr);
  return head + kLeftAsItIs + filesText(j, at.path) + ' ' + removalText(at.root, at.name);
}

QString notReadNote(int root, const QByteArray& name, const QString& path, const struct stat& st) {
  const QString what =
      st.st_uid != ::geteuid()
          ? "The folder " + path + " is another user's (" + userName(st.st_uid) +
                "): this program does not read it, and takes nothing in it for part of any "
                "project. It may hold a save that user's program left unfinished, or one it is "
                "making."
          : "The folder " + path + " cannot be read here: it may hold a save left unfinished.";
  return what + kLeftAsItIs + removalText(root, name);
}

QString setAsideNote(const Staging& found, const Place& at, const ProjectFiles& files,
                     const Target& target, bool gone, Fingerprints& prints, Verdict& verdict) {
  const SaveRecord& r = *found.record;
  QString why;
  if (!gone && verdict.folderMissing())
    why = QStringLiteral(" was not finished: when it was to be finished, no folder held the "
                         "project under the name it was made for (the project was renamed), and "
                         "a save goes only into the folder of that name. The project was left as "
                         "it is.");
  else if (!gone)
    why = QStringLiteral(" was not finished: the project's files have changed since it was made "
                         "(saved again, or changed by another program), and finishing it would "
                         "have replaced them. They were left as they are.");
  else if (target.fd < 0)
    why = QStringLiteral(" was not finished: the project is gone (its folder was removed, or "
                         "renamed, since the save was made).");
  else
    why = " was not finished: the project is gone (its database " + files.database +
          " was removed from its folder since the save was made).";
  const QString head = "A save of " + projectText(r.target, target) + whenText(found.made) + why;
  const Judged j = judgeFiles(at, target, files, &r, prints, &verdict);
  return head + " What of that save was not put in the project is kept, as it was, in the folder " +
         at.path + ". " + filesText(j, at.path) + ' ' + removalText(at.root, at.name);
}

} // namespace lnw::suite::store::detail
