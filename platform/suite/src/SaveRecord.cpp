// The record of a save's switch: its text, and its reading back.
#include "SaveRecord.h"

#include "StoreInternal.h"

#include <QCryptographicHash>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lnw::suite::store::detail {

QByteArray sha256Hex(const QByteArray& text) {
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// Accepts "absent", "other", or "<digits>:<64 lower-case hex>" with 1 to 18 size digits; for
// example "12:" followed by 64 hex digits passes, while ":..." (no size) and upper-case hex fail.
bool isFingerprint(const QByteArray& f) {
  if (f == kAbsent || f == kOther) return true;
  const qsizetype colon = f.indexOf(':');
  if (colon <= 0 || colon > 18 || f.size() - colon - 1 != 64) return false;
  for (qsizetype i = 0; i < f.size(); ++i) {
    const char c = f[i];
    const bool digit = c >= '0' && c <= '9';
    // The colon itself is skipped: digits are required before it, and digits or a to f after it.
    if (i < colon ? !digit : i > colon && !digit && (c < 'a' || c > 'f')) return false;
  }
  return true;
}

// A newline would split a record line in two, and a slash or a leading dot would reach outside the
// one plain entry.
bool plainName(const QByteArray& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\0') &&
         !name.contains('\n');
}

QList<QByteArray> SaveRecord::staged() const {
  QList<QByteArray> names;
  for (const FileState& f : fileStates)
    if (!f.staged.isEmpty()) names << f.name;
  return names;
}

// The mode is written in octal ("755"), or "-" for -1, and a brought fingerprint that is empty is
// written "-". The check is the SHA-256 of every line before it, including the last line's
// newline.
QByteArray SaveRecord::text() const {
  QByteArray t = QByteArray(kSaveSignature) + "\ntarget " + target + "\nfolder " + targetIdentity +
                 "\nmade " + made + "\ndatabase " + database + "\nmode " +
                 (mode < 0 ? QByteArray("-") : QByteArray::number(mode, 8)) + '\n';
  for (const FileState& f : fileStates)
    t += "file " + f.name + ' ' + f.found + ' ' + (f.staged.isEmpty() ? "-" : f.staged) + '\n';
  return t + "check " + sha256Hex(t) + "\nend\n";
}

std::optional<SaveRecord> SaveRecord::parse(const QByteArray& text) {
  const qsizetype check = text.lastIndexOf("\ncheck ");
  // text.left(check + 1) keeps the newline before "check", matching what text() hashed. Any byte
  // after "end\n" makes the tail differ, so the whole text is refused.
  if (check < 0 || text.mid(check) != "\ncheck " + sha256Hex(text.left(check + 1)) + "\nend\n")
    return std::nullopt;
  const QList<QByteArray> lines = text.left(check).split('\n');
  // The signature, the five single lines and at least one file line make at least 7 lines.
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
    // The fingerprints are taken from the end, so a name may hold blanks: "my file 12:… -" gives
    // the name "my file", found "12:…" and brought "-".
    const qsizetype first = last > 0 ? value.lastIndexOf(' ', last - 1) : -1;
    const QByteArray found = value.mid(first + 1, last - first - 1);
    const QByteArray brought = value.mid(last + 1);
    // The five single lines must come first and in the order text() writes them.
    if (i <= 5) {
      if (key != kSingle[i - 1] || value.isEmpty()) return std::nullopt;
      bool ok = true;
      if (i == 1) r.target = value;
      if (i == 2) r.targetIdentity = value;
      if (i == 3) r.made = value;
      if (i == 4) r.database = value;
      if (i == 5 && value != "-") r.mode = value.toInt(&ok, 8);
      // "-" leaves mode at -1; anything else must be octal within 0 to 07777.
      if (!ok || r.mode > 07777 || r.mode < -1) return std::nullopt;
    } else if (key == "file" && first > 0 && isFingerprint(found) &&
               (brought == "-" ||
                (isFingerprint(brought) && brought != kAbsent && brought != kOther))) {
      r.fileStates << FileState{value.left(first), found, brought == "-" ? QByteArray() : brought};
    } else {
      return std::nullopt;
    }
  }
  if (!plainName(r.target) || !plainName(r.database)) return std::nullopt;
  // Every file of the project once, and nothing else.
  const QStringList names = r.files().all();
  // Equal counts, every record name known, and each project name matched exactly once together
  // refuse both duplicate and stray lines.
  if (r.fileStates.size() != names.size()) return std::nullopt;
  for (const FileState& f : r.fileStates)
    if (!names.contains(QFile::decodeName(f.name))) return std::nullopt;
  for (const QString& name : names)
    if (std::count_if(r.fileStates.begin(), r.fileStates.end(),
                      [&](const FileState& f) { return f.name == path8(name); }) != 1)
      return std::nullopt;
  return r.bringsAProject() ? std::optional<SaveRecord>(r) : std::nullopt;
}

bool SaveRecord::bringsAProject() const {
  const ProjectFiles f = files();
  return staged().contains(path8(f.database)) && staged().contains(path8(f.description));
}

// The first whole target and folder lines win, and a target that is not a plain name is ignored.
Claim claimOf(const QByteArray& text) {
  Claim claim;
  QList<QByteArray> lines = text.split('\n');
  // After a final newline, the removed element is empty; without one, it is the cut-short line,
  // which is not trusted.
  lines.removeLast(); // not ended: cut short
  for (const QByteArray& line : lines) {
    if (line.startsWith("target ") && plainName(line.mid(7)) && claim.target.isEmpty())
      claim.target = line.mid(7);
    if (line.startsWith("folder ") && claim.identity.isEmpty()) claim.identity = line.mid(7);
  }
  return claim;
}

std::optional<QByteArray> recordText(int folder, const char* name, struct stat& st) {
  int fd = openRegularFile(folder, QString::fromLatin1(name));
  // kNotAFile is reported as EINVAL. errno is saved before CloseFd runs and set again afterwards.
  const int e = fd == kNotAFile ? EINVAL : errno;
  CloseFd closeRecord{fd};
  errno = e;
  if (fd < 0) return std::nullopt;
  // A single pread fills at most kMaxSaveRecordSize bytes, and st comes from the same open file. A
  // text that fills the buffer is then refused by parseRecord as too long.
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

} // namespace lnw::suite::store::detail
