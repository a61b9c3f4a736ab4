// A save's switch of a stored project's files: its record, written before
// the first file moves, and its completion by the next holder of the projects
// lock when the program that recorded it ended or failed in it.
//
// The record holds, for each file of the project, a fingerprint (size and
// SHA-256) of the file as the save found it in the project folder (or that
// there was none) and of the file it brings. A recorded save is completed
// only while every file of the project is still the one it was made against
// or already the one it brings: where its folder lies or what the identity
// of the project folder is decides nothing (a folder named or marked as a
// save set aside is never completed). A save whose project has changed
// since (saved again, edited by another program, gone) is never completed:
// its staging folder is kept, whole, with the verdict drawn (which marks it),
// and told of once, to the user who opens the project or at a start once the
// project is gone, then kept under a name of its own. A staging folder whose
// record cannot be verified, or that is not what this user's program writes,
// is never acted on and never removed, and the user is told of it (what of it
// is in the project, what lies in the folder and what was replaced since),
// judged from the files as they are when told.
#include "ProjectStore.h"
#include "StoreInternal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <openssl/evp.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <utility>

namespace lnw::suite::store {
using namespace detail;
namespace {

// What a message says of a switch recorded and left undone, which the next
// holder of the projects lock can complete once the disk allows.
const char kFinishedLater[] =
    "The next program to use the projects folder finishes it as soon as the disk allows; until "
    "then the project cannot be opened, saved, renamed or replaced.";

// The record of a save's switch, in its staging folder, and its first line.
// It is written under another name and then renamed, so that a record is
// found whole or not at all: a record found damaged was damaged since.
const char kSaveRecordFile[] = ".lnw50-save";
const char kSaveRecordBeingWritten[] = ".lnw50-save.new";
// A copy of the record, written once the record is, from which the user is
// told what of a save whose record was damaged since lies where: never
// acted on.
const char kSaveRecordCopy[] = ".lnw50-save.copy";
const char kSaveSignature[] = "LNW50 save 2";
// The first line of the records of earlier versions, which hold no
// fingerprints and cannot be verified.
const char kEarlierSignature[] = "LNW50 save";
constexpr std::size_t kMaxSaveRecordSize = 8192;

// A fingerprint of what a name in a folder holds: "absent", or the size and
// SHA-256 of a regular file ("<size>:<hex>"). A name that holds anything else
// (a folder, a link, a pipe) has the fingerprint "other".
const QByteArray kAbsent = "absent";
const QByteArray kOther = "other";

// The verdict of a save set aside, kept in its folder: the fingerprints it
// was drawn from, each with the identity of the file it was drawn from. Its
// presence marks the save as set aside, whatever its folder is called: such
// a save is never completed. Written under another name, then renamed.
const char kVerdictFile[] = ".lnw50-verdict";
const char kVerdictBeingWritten[] = ".lnw50-verdict.new";
const char kVerdictSignature[] = "LNW50 set aside 1";
constexpr std::size_t kMaxVerdictSize = 8192;

QByteArray sha256Hex(const QByteArray& text) {
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// The identity of an open file as the file system tells it: its device and
// inode, size, and the times of its last change of content and of anything
// (the latter moves on whatever is done to the file, its times set back
// included).
QByteArray fileKey(const struct stat& st) {
  auto time = [](const timespec& t) {
    return QByteArray::number(static_cast<qint64>(t.tv_sec)) + '.' +
           QByteArray::number(static_cast<qint64>(t.tv_nsec));
  };
  return QByteArray::number(static_cast<quint64>(st.st_dev)) + ':' +
         QByteArray::number(static_cast<quint64>(st.st_ino)) + ':' +
         QByteArray::number(static_cast<qint64>(st.st_size)) + ':' + time(st.st_mtim) + ':' +
         time(st.st_ctim);
}

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The fingerprints of the files a completion or a message looks at, each
// file read once. Those of a verdict kept with a save are taken as they are
// while the file they were drawn from is the same, unchanged (its identity
// as fileKey tells it); any other is drawn anew. A fingerprint drawn is
// kept only where no later change of its file can leave that identity as it
// was: the file was not changed while it was read, and its last change is
// earlier than the probe, a moment that the file system itself stamped
// (on the same device) before it was read; every change after that moment
// stamps a later time of change.
class Fingerprints {
public:
  // The verdict's text (a damaged one keeps nothing).
  void keep(const QByteArray& verdict) {
    const qsizetype check = verdict.lastIndexOf("\ncheck ");
    if (check < 0 ||
        verdict.mid(check) != "\ncheck " + sha256Hex(verdict.left(check + 1)) + "\nend\n")
      return;
    const QList<QByteArray> lines = verdict.left(check).split('\n');
    if (lines.value(0) != kVerdictSignature) return;
    for (const QByteArray& line : lines.mid(1)) {
      const QList<QByteArray> f = line.split(' ');
      if (f.size() < 5 || f[0] != "kept") return;
      m_kept.insert(f[1] + ' ' +
                        line.mid(f[0].size() + f[1].size() + f[2].size() + f[3].size() + 4),
                    {f[2], f[3]});
    }
  }
  // The file system's time now, stamped on the folder open as fd.
  void probe(int fd) {
    struct stat st {};
    if (::futimens(fd, nullptr) == 0 && ::fstat(fd, &st) == 0) {
      m_probe = st.st_ctim;
      m_device = st.st_dev;
      m_probed = true;
    }
  }
  // The fingerprint of what `name` holds in the folder open as dir (place:
  // "folder", the save's own, or "project"); errno of a failure to read it
  // (then the result is empty).
  QByteArray at(int dir, const char* place, const QByteArray& name, int* error) {
    *error = 0;
    const int fd = openRegularFile(dir, QFile::decodeName(name));
    if (fd == kNotAFile) return kOther;
    if (fd < 0) {
      if (errno == ENOENT) return kAbsent;
      *error = errno;
      return {};
    }
    int in = fd;
    CloseFd closeIn{in};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      *error = errno;
      return {};
    }
    const QByteArray where = place + QByteArray(" ") + name;
    const QByteArray key = fileKey(st);
    if (const auto k = m_kept.constFind(where); k != m_kept.cend() && k->first == key) {
      m_drawn.insert(where, *k);
      return k->second;
    }
    EVP_MD_CTX* hash = EVP_MD_CTX_new();
    if (!hash || EVP_DigestInit_ex(hash, EVP_sha256(), nullptr) != 1) {
      EVP_MD_CTX_free(hash);
      *error = ENOMEM;
      return {};
    }
    qint64 size = 0;
    *error = readChunks(fd, [&](const char* data, std::size_t n) {
      size += static_cast<qint64>(n);
      return EVP_DigestUpdate(hash, data, n) == 1 ? 0 : ENOMEM;
    });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (*error == 0 && EVP_DigestFinal_ex(hash, digest, &length) != 1) *error = ENOMEM;
    EVP_MD_CTX_free(hash);
    if (*error != 0) return {};
    const QByteArray fingerprint =
        QByteArray::number(size) + ':' +
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
    struct stat after {};
    if (m_probed && ::fstat(fd, &after) == 0 && fileKey(after) == key && st.st_dev == m_device &&
        before(st.st_ctim, m_probe))
      m_drawn.insert(where, {key, fingerprint});
    return fingerprint;
  }
  // A verdict of the fingerprints drawn or taken that may be kept.
  QByteArray verdict() const {
    QByteArray t = QByteArray(kVerdictSignature) + '\n';
    for (auto d = m_drawn.cbegin(); d != m_drawn.cend(); ++d) {
      const qsizetype space = d.key().indexOf(' ');
      t += "kept " + d.key().left(space) + ' ' + d->first + ' ' + d->second + ' ' +
           d.key().mid(space + 1) + '\n';
    }
    return t + "check " + sha256Hex(t) + "\nend\n";
  }

private:
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_kept;  // where: identity, fingerprint
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_drawn; // the same, to be kept
  timespec m_probe{};
  dev_t m_device = 0;
  bool m_probed = false;
};

// The fingerprint of what `name` holds in the folder open as dir, drawn
// anew; errno of a failure to read it (then the result is empty).
QByteArray fingerprintAt(int dir, const QByteArray& name, int* error) {
  Fingerprints anew;
  return anew.at(dir, "folder", name, error);
}

// A fingerprint as a record holds it: "absent", "other", or a size in
// decimal digits and exactly 64 hexadecimal digits (lower case).
bool isFingerprint(const QByteArray& f) {
  if (f == kAbsent || f == kOther) return true;
  const qsizetype colon = f.indexOf(':');
  if (colon <= 0 || colon > 18 || f.size() - colon - 1 != 64) return false;
  for (qsizetype i = 0; i < f.size(); ++i) {
    const char c = f[i];
    const bool digit = c >= '0' && c <= '9';
    if (i < colon ? !digit : i > colon && !digit && (c < 'a' || c > 'f')) return false;
  }
  return true;
}

// A name that a record may hold: one entry of a folder, not hidden.
bool plainName(const QByteArray& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\0') &&
         !name.contains('\n');
}

// One file of the project in a save's switch: its fingerprint as the save
// found it in the project folder, and that of the file the save brings
// (empty: the save brings none, and the file goes).
struct FileState {
  QByteArray name;
  QByteArray found;
  QByteArray staged;
};

// What a save's switch does: the project folder it goes into (a name in the
// projects folder; its identity then is recorded for whoever examines the
// folder, and decides nothing), when it was recorded, the project's file
// names (following from the database's), the mode the folder is given back
// (-1: it was never changed), and each file of the project.
struct SaveRecord {
  QByteArray target;
  QByteArray targetIdentity;
  QByteArray made; // UTC, ISO 8601
  QByteArray database;
  int mode = -1;
  QList<FileState> fileStates;

  ProjectFiles files() const { return ProjectFiles{QFile::decodeName(database)}; }

  QList<QByteArray> staged() const {
    QList<QByteArray> names;
    for (const FileState& f : fileStates)
      if (!f.staged.isEmpty()) names << f.name;
    return names;
  }

  QByteArray text() const {
    QByteArray t = QByteArray(kSaveSignature) + "\ntarget " + target + "\nfolder " +
                   targetIdentity + "\nmade " + made + "\ndatabase " + database + "\nmode " +
                   (mode < 0 ? QByteArray("-") : QByteArray::number(mode, 8)) + '\n';
    for (const FileState& f : fileStates)
      t += "file " + f.name + ' ' + f.found + ' ' + (f.staged.isEmpty() ? "-" : f.staged) + '\n';
    return t + "check " + sha256Hex(t) + "\nend\n";
  }

  // The record a text holds, whole and as text() writes it, its check
  // matching what precedes it; nullopt for anything else.
  static std::optional<SaveRecord> parse(const QByteArray& text) {
    const qsizetype check = text.lastIndexOf("\ncheck ");
    if (check < 0 || text.mid(check) != "\ncheck " + sha256Hex(text.left(check + 1)) + "\nend\n")
      return std::nullopt;
    const QList<QByteArray> lines = text.left(check).split('\n');
    if (lines.size() < 7 || lines[0] != kSaveSignature) return std::nullopt;
    SaveRecord r;
    static const QByteArray kSingle[] = {"target", "folder", "made", "database", "mode"};
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype space = lines[i].indexOf(' ');
      const QByteArray key = lines[i].left(space);
      const QByteArray value = space < 0 ? QByteArray() : lines[i].mid(space + 1);
      // A file's line: its name (which may hold blanks), then the two
      // fingerprints.
      const qsizetype last = value.lastIndexOf(' ');
      const qsizetype first = last > 0 ? value.lastIndexOf(' ', last - 1) : -1;
      const QByteArray found = value.mid(first + 1, last - first - 1);
      const QByteArray brought = value.mid(last + 1);
      if (i <= 5) {
        if (key != kSingle[i - 1] || value.isEmpty()) return std::nullopt;
        bool ok = true;
        if (i == 1) r.target = value;
        if (i == 2) r.targetIdentity = value;
        if (i == 3) r.made = value;
        if (i == 4) r.database = value;
        if (i == 5 && value != "-") r.mode = value.toInt(&ok, 8);
        if (!ok || r.mode > 07777 || r.mode < -1) return std::nullopt;
      } else if (key == "file" && first > 0 && isFingerprint(found) &&
                 (brought == "-" ||
                  (isFingerprint(brought) && brought != kAbsent && brought != kOther))) {
        r.fileStates << FileState{value.left(first), found,
                                  brought == "-" ? QByteArray() : brought};
      } else {
        return std::nullopt;
      }
    }
    if (!plainName(r.target) || !plainName(r.database)) return std::nullopt;
    // Every file of the project once, and nothing else.
    const QStringList names = r.files().all();
    if (r.fileStates.size() != names.size()) return std::nullopt;
    for (const FileState& f : r.fileStates)
      if (!names.contains(QFile::decodeName(f.name))) return std::nullopt;
    for (const QString& name : names)
      if (std::count_if(r.fileStates.begin(), r.fileStates.end(),
                        [&](const FileState& f) { return f.name == path8(name); }) != 1)
        return std::nullopt;
    return r.bringsAProject() ? std::optional<SaveRecord>(r) : std::nullopt;
  }

  // True when the staging folder brings a whole project: never does a switch
  // leave a project without its database or its description.
  bool bringsAProject() const {
    const ProjectFiles f = files();
    return staged().contains(path8(f.database)) && staged().contains(path8(f.description));
  }
};

// The project that a record names, as far as it can be read: the target of
// a damaged record, where its line is whole; empty when it cannot be told.
QByteArray claimedTarget(const QByteArray& text) {
  for (const QByteArray& line : text.split('\n'))
    if (line.startsWith("target ") && plainName(line.mid(7))) return line.mid(7);
  return {};
}

// What a staging folder in the projects folder is to a completion.
struct Staging {
  enum class Kind {
    Unrecorded, // no record of a switch: never switched, a start removes it
    Recorded,   // a switch this user's program recorded, verified
    Unverified, // a record that is damaged, cannot be read or verified
    LeftAlone,  // not what this user's program writes
  };
  Kind kind = Kind::Unrecorded;
  std::optional<SaveRecord> record; // whole, its check matching, when it is
  std::optional<SaveRecord> told;   // the record, or its copy: what messages judge by
  QByteArray claimed;               // the project it names; empty: not known
  QString why;                      // Unverified, LeftAlone: what is wrong
  QDateTime made;                   // when it was recorded, as far as known
  bool setAside = false;            // a verdict kept with it: never completed
};

// Examines the staging folder open as `folder` as far as its record tells,
// for the project files `files` of the running program, reading none of the
// files it brings: Recorded here means that the folder is the user's, which
// no one else may write into, and its record whole, a regular file of the
// user's, naming the program's own files; verifyStaged tells the rest.
// The text of a record file in the folder open as folder, at most the most a
// record holds (and one byte more); nullopt when it cannot be read, errno
// telling why, with st its file's state.
std::optional<QByteArray> recordText(int folder, const char* name, struct stat& st) {
  int fd = openRegularFile(folder, QString::fromLatin1(name));
  const int e = fd == kNotAFile ? EINVAL : errno;
  CloseFd closeRecord{fd};
  errno = e;
  if (fd < 0) return std::nullopt;
  QByteArray text(kMaxSaveRecordSize, '\0');
  const ssize_t n = ::pread(fd, text.data(), static_cast<std::size_t>(text.size()), 0);
  if (n < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  text.truncate(n);
  return text;
}

std::optional<SaveRecord> parseRecord(const QByteArray& text) {
  return static_cast<std::size_t>(text.size()) < kMaxSaveRecordSize ? SaveRecord::parse(text)
                                                                    : std::nullopt;
}

Staging examineRecord(int folder, const ProjectFiles& files) {
  Staging found;
  auto judged = [&](Staging::Kind kind, const QString& why) {
    found.kind = kind;
    found.why = why;
    return found;
  };
  const uid_t user = ::geteuid();
  struct stat st {};
  if (::fstat(folder, &st) != 0) return judged(Staging::Kind::Unverified, "it cannot be examined");
  struct stat rst {};
  const std::optional<QByteArray> text = recordText(folder, kSaveRecordFile, rst);
  if (!text && errno == ENOENT) return found; // no switch was recorded
  struct stat vst {};
  found.setAside = ::fstatat(folder, kVerdictFile, &vst, AT_SYMLINK_NOFOLLOW) == 0;
  struct stat cst {};
  if (const std::optional<QByteArray> copy = recordText(folder, kSaveRecordCopy, cst))
    found.told = parseRecord(*copy);
  if (found.told) found.claimed = found.told->target;
  if (!text) return judged(Staging::Kind::Unverified, "its record cannot be read");
  found.made = QDateTime::fromSecsSinceEpoch(rst.st_mtim.tv_sec);
  if (found.claimed.isEmpty()) found.claimed = claimedTarget(*text);
  found.record = parseRecord(*text);
  if (found.record) found.told = found.record;
  if (!found.record)
    return judged(Staging::Kind::Unverified,
                  text->startsWith(QByteArray(kEarlierSignature) + '\n')
                      ? "its record was written by an earlier version of the program and cannot "
                        "be verified"
                      : "its record is damaged");
  const SaveRecord& r = *found.record;
  const QDateTime made = QDateTime::fromString(QString::fromLatin1(r.made), Qt::ISODate);
  if (made.isValid()) found.made = made;
  if (st.st_uid != user) return judged(Staging::Kind::LeftAlone, "it belongs to another user");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return judged(Staging::Kind::LeftAlone, "other users may write into it");
  if (rst.st_uid != user)
    return judged(Staging::Kind::LeftAlone, "its record belongs to another user");
  if (r.database != path8(files.database))
    return judged(Staging::Kind::LeftAlone, "its record names the database " +
                                                QFile::decodeName(r.database) +
                                                ", which is not the program's " + files.database);
  found.kind = Staging::Kind::Recorded;
  return found;
}

// The rest of the examination of a staging folder found Recorded by
// examineRecord: each file it brings that is still there is a regular file
// of the user's (never a link, a pipe or a folder) with the fingerprint
// recorded. The one judge of every staging folder: a start, an open, a save,
// whoever takes the projects lock.
void verifyStaged(int folder, Staging& found, Fingerprints& prints) {
  for (const FileState& f : found.record->fileStates) {
    if (f.staged.isEmpty()) continue;
    int in = openRegularFile(folder, QFile::decodeName(f.name));
    if (in == -1 && errno == ENOENT) continue; // moved already
    CloseFd closeIn{in};
    struct stat ist {};
    if (in < 0 || ::fstat(in, &ist) != 0 || ist.st_uid != ::geteuid()) {
      found.kind = Staging::Kind::LeftAlone;
      found.why = "its " + QFile::decodeName(f.name) + " is not a file of the user's";
      return;
    }
    int e = 0;
    if (prints.at(folder, "folder", f.name, &e) != f.staged) {
      found.kind = Staging::Kind::Unverified;
      found.why = "its " + QFile::decodeName(f.name) + " is not the file its record names";
      return;
    }
  }
}

// Examines a staging folder wholly (examineRecord, verifyStaged).
Staging examineStaging(int folder, const ProjectFiles& files) {
  Staging found = examineRecord(folder, files);
  Fingerprints anew;
  if (found.kind == Staging::Kind::Recorded) verifyStaged(folder, found, anew);
  return found;
}

// Whether the project folder open as `target` holds, for every file of the
// save's record, the file the save found or the one it brings (or, for a
// file it does not bring, none): 0 when it does, ESTALE when a file has
// changed since, or the errno of a failure to read one. Every file is read,
// so that a verdict drawn from them holds them all.
int stillAsRecorded(int target, const SaveRecord& r, Fingerprints& prints) {
  int changed = 0;
  for (const FileState& f : r.fileStates) {
    int e = 0;
    const QByteArray now = prints.at(target, "project", f.name, &e);
    if (e != 0) return e;
    if (now != f.found && now != (f.staged.isEmpty() ? kAbsent : f.staged)) changed = ESTALE;
  }
  return changed;
}

// Carries out the recorded switch from the staging folder open as `staged`
// into the project folder open as `target`; what was done already (a file
// that has left the staging folder) is not done again. 0, or the errno of
// the first failure.
int carryOutSave(int staged, int target, const SaveRecord& r, const FileSteps& steps) {
  const ProjectFiles files = r.files();
  if (r.mode >= 0) {
    if (::fchmod(target, static_cast<mode_t>(r.mode) | S_IRWXU) != 0) return errno;
    step(steps);
  }
  // The project's files that are not brought go first (a journal of the old
  // database must never meet the new one), and a settings library's lock file
  // beside the description; a folder of such a name is no file of the
  // project and stays.
  const QList<QByteArray> brought = r.staged();
  QStringList toDelete = files.all();
  for (const QByteArray& name : brought)
    toDelete.removeAll(QFile::decodeName(name));
  toDelete << files.description + ".lock";
  for (const QString& name : toDelete) {
    struct stat st {};
    if (::fstatat(target, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode))
      continue;
    if (::unlinkat(target, path8(name).constData(), 0) != 0 && errno != ENOENT) return errno;
    step(steps);
  }
  for (const QByteArray& name : brought) {
    // renameat2 without flags: a plain rename that replaces the old file.
    if (::renameat2(staged, name.constData(), target, name.constData(), 0) != 0) {
      if (errno == ENOENT) continue; // moved already
      return errno;
    }
    step(steps);
  }
  if (::fsync(target) != 0) return errno;
  if (r.mode >= 0 && (::fchmod(target, static_cast<mode_t>(r.mode)) != 0 || ::fsync(target) != 0))
    return errno;
  step(steps);
  return 0;
}

// Ends a switch carried out: its record goes, then the empty staging folder
// `name` of the projects folder open as `root`.
void endSave(int root, int staged, const QByteArray& name, const FileSteps& steps) {
  if (::unlinkat(staged, kSaveRecordFile, 0) != 0) return;
  ::fsync(staged);
  step(steps);
  ::unlinkat(staged, kSaveRecordCopy, 0);
  ::unlinkat(root, name.constData(), AT_REMOVEDIR);
  step(steps);
}

// A failure of a switch that may pass (a failing or full disk, a disk made
// read-only, a file held for a moment), rather than one that lasts as long as
// the folders stay as they are.
bool mayPass(int e) {
  return e == EIO || e == ENOSPC || e == EDQUOT || e == EROFS || e == EBUSY || e == EAGAIN ||
         e == EINTR || e == ENOMEM || e == ETXTBSY;
}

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

// The user's message on a staging folder left alone, whose project is open
// as target (-1: none, or gone).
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

// The staging folders of saves, and those of saves set aside because their
// project changed, which no completion takes up again: ".set-aside-" and
// the 32 hex digits of the staging folder's name.
const QByteArray kSetAside = ".set-aside-";
const QRegularExpression& pendingPattern() {
  static const QRegularExpression re(
      QStringLiteral("^\\.(?:save|retrieve|set-aside)-[0-9a-f]{32}$"));
  return re;
}

// True when the project folder open as target (-1: errno `error`) is gone:
// the folder, or its database.
bool projectGone(int target, int error, const ProjectFiles& files) {
  struct stat st {};
  if (target < 0) return error == ENOENT || error == ENOTDIR || error == ELOOP;
  return ::fstatat(target, path8(files.database).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISREG(st.st_mode);
}

// The verdict kept with the save of the staging folder open as staged, as
// its file holds it (empty when there is none).
QByteArray keptVerdict(int staged) {
  int fd = openRegularFile(staged, QString::fromLatin1(kVerdictFile));
  CloseFd closeVerdict{fd};
  if (fd < 0) return {};
  QByteArray text(kMaxVerdictSize, '\0');
  const ssize_t n = ::pread(fd, text.data(), static_cast<std::size_t>(text.size()), 0);
  text.truncate(n > 0 ? n : 0);
  return text;
}

// Sets the save of the staging folder open as staged (`name` in the projects
// folder open as root) aside for good: its verdict is kept in its folder,
// which marks it, and the folder takes the name of a save set aside. The
// folder's name then.
QByteArray setAside(int root, int staged, const QByteArray& name, const Fingerprints& prints,
                    const FileSteps& steps) {
  const QByteArray text = prints.verdict();
  const int fd = ::openat(staged, kVerdictBeingWritten,
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written = fd >= 0 &&
                 writeAll(fd, text.constData(), static_cast<std::size_t>(text.size())) == 0 &&
                 ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  step(steps);
  if (written && ::renameat(staged, kVerdictBeingWritten, staged, kVerdictFile) == 0)
    ::fsync(staged);
  else
    ::unlinkat(staged, kVerdictBeingWritten, 0);
  step(steps);
  const QByteArray aside = kSetAside + name.mid(name.lastIndexOf('-') + 1);
  if (name == aside || ::renameat(root, name.constData(), root, aside.constData()) != 0)
    return name;
  ::fsync(root);
  step(steps);
  return aside;
}

// Tells of the save set aside of the folder open as `staged` (`name` in the
// projects folder projectsRoot, open as root), whose project (open as
// target, or gone) has changed since: it is put under the name of a save
// kept, ".kept-" and its 32 hex digits, whose user was told of it. The
// message.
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

} // namespace

namespace detail {

Completion finishInterruptedSaves(const QString& projectsRoot, const ProjectFiles& files,
                                  const FileSteps& steps, const QByteArray& only, Tell tell) {
  Completion done;
  int root = openFolder(AT_FDCWD, path8(projectsRoot));
  CloseFd closeRoot{root};
  if (root < 0) return done;
  const bool telling = tell == Tell::Project && !only.isEmpty();
  for (const QByteArray& name : namesIn(root, pendingPattern())) {
    const QString stagedPath = QDir(projectsRoot).filePath(QFile::decodeName(name));
    int staged = openFolder(root, name);
    CloseFd closeStaged{staged};
    if (staged < 0) {
      if (telling && (errno == EACCES || errno == EPERM))
        done.notes << unreadableNote(root, name, stagedPath);
      continue;
    }
    // A record is written whole under the projects lock before its switch,
    // and never changed: it is read as it is, and tells whose save it is
    // before any file it brings is read.
    Staging found = examineRecord(staged, files);
    if (found.kind == Staging::Kind::Unrecorded) continue; // never switched, a start removes it
    // Only the saves of `only`, and those that do not say whose they are.
    if (!only.isEmpty() && !found.claimed.isEmpty() && found.claimed != only) continue;
    // A save set aside is never completed: it is only told of, once, to the
    // user who opens its project, or at a start once its project is gone.
    const bool setAsideAlready = found.setAside || name.startsWith(kSetAside);
    if (setAsideAlready ? !telling && tell != Tell::GoneProjects : tell == Tell::GoneProjects)
      continue;
    const QByteArray targetName = found.record ? found.record->target : found.claimed;
    int target = targetName.isEmpty() ? -1 : openFolder(root, targetName);
    const int targetError = target < 0 ? errno : 0;
    CloseFd closeTarget{target};
    if (found.kind == Staging::Kind::Recorded) {
      // The mode given back is at most what the folder has: never a bit it
      // lacks, and only to a folder of the user's.
      struct stat st {};
      if (found.record->mode >= 0 && target >= 0 &&
          (::fstat(target, &st) != 0 || st.st_uid != ::geteuid() ||
           (found.record->mode & ~static_cast<int>(st.st_mode & 07777)) != 0)) {
        found.kind = Staging::Kind::LeftAlone;
        found.why = "its record gives the project folder a mode it does not have";
      }
    }
    Fingerprints prints;
    if (setAsideAlready) {
      const bool gone = projectGone(target, targetError, files);
      if (tell == Tell::GoneProjects && (!gone || found.kind != Staging::Kind::Recorded)) continue;
      prints.keep(keptVerdict(staged));
      if (found.kind == Staging::Kind::Recorded) verifyStaged(staged, found, prints);
      if (found.kind == Staging::Kind::Recorded)
        done.notes << tellKept(projectsRoot, root, staged, name, found, files, target, gone,
                               prints);
      else if (telling)
        done.notes << leftAloneNote(found, root, staged, name, stagedPath, files, target, prints);
      continue;
    }
    if (found.kind != Staging::Kind::Recorded) {
      if (telling)
        done.notes << leftAloneNote(found, root, staged, name, stagedPath, files, target, prints);
      continue;
    }
    if (::flock(staged, LOCK_EX | LOCK_NB) != 0) {
      if (done.error == 0) {
        done.error = EBUSY;
        done.undone = stagedPath;
      }
      continue;
    }
    prints.probe(staged);
    verifyStaged(staged, found, prints);
    if (found.kind != Staging::Kind::Recorded) {
      if (telling)
        done.notes << leftAloneNote(found, root, staged, name, stagedPath, files, target, prints);
      continue;
    }
    const SaveRecord& r = *found.record;
    const int e = target < 0 ? targetError : stillAsRecorded(target, r, prints);
    // The project has gone meanwhile, or its files have changed since the
    // save was recorded (another save, another program): the save is never
    // completed, from now on; its files are kept, with the verdict drawn.
    if (e == ESTALE || (target < 0 && projectGone(target, e, files))) {
      const QByteArray aside = setAside(root, staged, name, prints, steps);
      if (telling && target >= 0)
        done.notes << tellKept(projectsRoot, root, staged, aside, found, files, target, false,
                               prints);
      continue;
    }
    const int failed = e != 0 ? e : carryOutSave(staged, target, r, steps);
    if (failed == 0) {
      endSave(root, staged, name, steps);
    } else if (done.error == 0) {
      done.error = failed;
      done.undone = stagedPath;
    }
  }
  return done;
}

bool keptForItsSave(int folder, const ProjectFiles& files) {
  return examineRecord(folder, files).kind != Staging::Kind::Unrecorded;
}

} // namespace detail

QString unfinishedSave(const QString& projectsRoot, const QString& name, const ProjectFiles& files,
                       const FileSteps& steps, QStringList* notes) {
  const Completion done = finishInterruptedSaves(projectsRoot, files, steps, path8(name),
                                                 notes ? Tell::Project : Tell::Nothing);
  if (notes) *notes = done.notes;
  if (done.error == 0) return {};
  const QString head = "An earlier save of the project \"" + name +
                       "\" could not be finished yet: " + systemText(done.error) + ". ";
  if (mayPass(done.error)) return head + kFinishedLater;
  return head +
         "It cannot be finished while the project folder stays as it is; its files wait "
         "in the folder " +
         done.undone +
         ". Until the cause is mended, or that folder removed, the project cannot be opened, "
         "saved, renamed or replaced.";
}

QStringList savesOfGoneProjects(const QString& projectsRoot, const ProjectFiles& files,
                                const FileSteps& steps) {
  return finishInterruptedSaves(projectsRoot, files, steps, {}, Tell::GoneProjects).notes;
}

bool holdsRecordedSave(const QString& staged, const ProjectFiles& files) {
  const int fd = openFolder(AT_FDCWD, path8(staged));
  if (fd < 0) return false;
  const Staging found = examineStaging(fd, files);
  ::close(fd);
  return found.kind == Staging::Kind::Recorded && !found.setAside &&
         !QFileInfo(staged).fileName().startsWith(QString::fromLatin1(kSetAside));
}

bool replaceProjectFiles(const QString& staged, const QString& target, const ProjectFiles& files,
                         const FileSteps& steps, QString* error) {
  const QFileInfo fi(target);
  int root = openFolder(AT_FDCWD, path8(fi.absolutePath()));
  CloseFd closeRoot{root};
  int s = openFolder(AT_FDCWD, path8(staged));
  CloseFd closeStaged{s};
  int t = root < 0 ? -1 : openFolder(root, path8(fi.fileName()));
  CloseFd closeTarget{t};
  if (s < 0) return fail(error, "Cannot read the folder " + staged + ": " + systemText(errno));
  if (t < 0)
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));

  // Everything that could stop the switch is looked at before it is
  // recorded: the folders' file system, folders named as the files brought,
  // and whether the program may write into the project folder.
  SaveRecord r;
  r.target = path8(fi.fileName());
  r.targetIdentity = identityLine(t);
  r.database = path8(files.database);
  if (r.targetIdentity.isEmpty())
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));
  // A switch recorded earlier and not done yet is done first: never is an
  // earlier save finished after a later one.
  if (const QString why = unfinishedSave(fi.absolutePath(), fi.fileName(), files, steps);
      !why.isEmpty())
    return fail(error, why);
  struct stat st {};
  // Each file of the project as found, and as brought.
  for (const QString& name : files.all()) {
    int e = 0;
    FileState f{path8(name), fingerprintAt(t, path8(name), &e), {}};
    if (e != 0)
      return fail(error, "Cannot read " + QDir(target).filePath(name) + ": " + systemText(e));
    if (::fstatat(s, f.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      f.staged = fingerprintAt(s, f.name, &e);
      if (e != 0 || f.staged == kOther || f.staged == kAbsent)
        return fail(error, "Cannot read " + QDir(staged).filePath(name) + ": " + systemText(e));
    }
    r.fileStates << f;
  }
  if (!r.bringsAProject())
    return fail(error, "The copy of the project in " + staged + " is incomplete.");
  for (const QByteArray& name : r.staged())
    if (::fstatat(t, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      return fail(error, "Cannot replace " + QDir(target).filePath(QFile::decodeName(name)) +
                             ": it is a folder.");
  struct stat sst {};
  if (::fstat(s, &sst) != 0 || ::fstat(t, &st) != 0)
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));
  if (sst.st_dev != st.st_dev)
    return fail(error, "Cannot save into " + target +
                           ": it lies on another file system than the projects folder.");
  if (::faccessat(t, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    // A folder its owner made read-only is opened for the switch alone.
    if (errno != EACCES || st.st_uid != ::geteuid())
      return fail(error, "Cannot save into " + target + ": " + systemText(errno));
    r.mode = static_cast<int>(st.st_mode & 07777);
  }
  r.made = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();

  // The record, synced under another name and then renamed: from the rename
  // on the save is done, whatever happens. It is there whole or not at all
  // at any step of the save.
  QString why;
  bool recorded =
      writeFileDurably(QDir(staged).filePath(kSaveRecordBeingWritten), r.text(), steps, &why);
  if (recorded && ::renameat(s, kSaveRecordBeingWritten, s, kSaveRecordFile) != 0)
    recorded = fail(&why, "Cannot write the folder " + staged + ": " + systemText(errno));
  step(steps);
  if (recorded && ::fsync(s) != 0)
    recorded = fail(&why, "Cannot write the folder " + staged + ": " + systemText(errno));
  step(steps);
  if (!recorded) {
    // Taken back before the failure is told: a save told failed is never
    // completed later. A record that cannot be taken back (a disk that
    // refuses every change) is completed later, and the message says so.
    ::unlinkat(s, kSaveRecordBeingWritten, 0);
    if (::unlinkat(s, kSaveRecordFile, 0) == 0 || errno == ENOENT) {
      ::fsync(s);
      return fail(error, why);
    }
    if (!holdsRecordedSave(staged, files)) return fail(error, why);
    return fail(error, why + ". The save was recorded before that and cannot be taken back. " +
                           kFinishedLater);
  }
  // Its copy, for what the user is told should the record be damaged since;
  // a save goes on without it.
  if (const int copy =
          ::openat(s, kSaveRecordCopy, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      copy >= 0) {
    const QByteArray text = r.text();
    writeAll(copy, text.constData(), static_cast<std::size_t>(text.size()));
    ::close(copy);
  }
  const int e = carryOutSave(s, t, r, steps);
  if (e != 0)
    return fail(error, "Cannot finish replacing the project's files in " + target + ": " +
                           systemText(e) + ". " + kFinishedLater);
  endSave(root, s, path8(QFileInfo(staged).fileName()), steps);
  return true;
}

} // namespace lnw::suite::store
