// Fingerprints of files, each drawn at most once by a pass over the staging
// folders, and the verdict kept with a save set aside.
#include "Fingerprints.h"

#include "ProjectStore.h"
#include "SaveRecord.h"
#include "StoreInternal.h"

#include <QList>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lnw::suite::store::detail {

// Fields are joined with colons, the times as seconds.nanoseconds: device 2049, inode 17, size
// 300, content time 5 s 100 ns and change time 5 s 200 ns give "2049:17:300:5.100:5.200".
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

// Strict order, seconds first and then nanoseconds; equal times are not before each other, so a
// change stamped at the very moment of the probe is not counted as earlier than it.
bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool changeWitnessed(const struct stat& st) {
  return st.st_ctim.tv_sec != st.st_mtim.tv_sec || st.st_ctim.tv_nsec != st.st_mtim.tv_nsec;
}

Verdict::Verdict(const QByteArray& text) {
  // The check covers everything up to and including the newline before "check", as text() hashes
  // it; any mismatch returns with no fingerprint kept and nothing told.
  const qsizetype check = text.lastIndexOf("\ncheck ");
  if (check < 0 || text.mid(check) != "\ncheck " + sha256Hex(text.left(check + 1)) + "\nend\n")
    return;
  const QList<QByteArray> lines = text.left(check).split('\n');
  if (lines.value(0) != kVerdictSignature) return;
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> kept;
  bool told = false;
  bool folderMissing = false;
  // Lines go into locals and reach the members only once every line has parsed, so one malformed
  // line leaves the verdict empty rather than half filled.
  for (const QByteArray& line : lines.mid(1)) {
    if (line == "told" || line == "folder missing") {
      (line == "told" ? told : folderMissing) = true;
      continue;
    }
    // "kept", where (folder or project), identity, fingerprint, file name
    // (which may hold blanks).
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < 5 || f[0] != "kept") return;
    // The key is the where word and the file name, the name being the rest of the line after four
    // fields and four blanks: "kept folder K F my file" gives "folder my file" with {K, F}.
    kept.insert(f[1] + ' ' + line.mid(f[0].size() + f[1].size() + f[2].size() + f[3].size() + 4),
                {f[2], f[3]});
  }
  m_kept = kept;
  m_told = told;
  m_folderMissing = folderMissing;
}

std::optional<QByteArray> Verdict::kept(const QByteArray& where, const QByteArray& key,
                                        const struct stat& st) const {
  const auto k = m_kept.constFind(where);
  // Nothing kept is used on a file system whose change time equals its content time.
  if (k == m_kept.cend() || k->first != key || !changeWitnessed(st)) return std::nullopt;
  return k->second;
}

QByteArray Verdict::text() const {
  QByteArray t = QByteArray(kVerdictSignature) + '\n';
  // Only fingerprints handed to keep() are written; ones read from the old text and not renewed in
  // this pass drop out.
  for (auto d = m_drawn.cbegin(); d != m_drawn.cend(); ++d) {
    const qsizetype space = d.key().indexOf(' ');
    t += "kept " + d.key().left(space) + ' ' + d->first + ' ' + d->second + ' ' +
         d.key().mid(space + 1) + '\n';
  }
  if (m_folderMissing) t += "folder missing\n";
  if (m_told) t += "told\n";
  return t + "check " + sha256Hex(t) + "\nend\n";
}

void Fingerprints::probe(int fd) {
  struct stat st {};
  // Setting the folder's times to now makes the file system stamp its change time, read back here;
  // if either call fails, m_probed stays false and at() marks nothing as keepable.
  if (::futimens(fd, nullptr) == 0 && ::fstat(fd, &st) == 0) {
    m_probe = st.st_ctim;
    m_device = st.st_dev;
    m_probed = true;
  }
}

QByteArray Fingerprints::at(int dir, const QByteArray& name, int* error, Verdict* verdict,
                            const QByteArray& where) {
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
  const QByteArray key = fileKey(st);
  if (verdict) {
    // A kept fingerprint still valid is handed back to keep() so the next text() writes it again,
    // and cached so other names of the same file reuse it.
    if (const std::optional<QByteArray> kept = verdict->kept(where, key, st)) {
      verdict->keep(where, key, *kept);
      m_read.insert(key, {*kept, true});
      return *kept;
    }
  }
  // A file reached under several names is read once; only a keepable entry is given to the
  // verdict.
  if (const auto r = m_read.constFind(key); r != m_read.cend()) {
    if (verdict && r->second) verdict->keep(where, key, r->first);
    return r->first;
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
  // A 3-byte file gives "3:" followed by 64 hex digits.
  const QByteArray fingerprint =
      QByteArray::number(size) + ':' +
      QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
  struct stat after {};
  // The short circuit skips the second fstat when there is no probe or no witnessed change time;
  // the file must be unchanged while read, on the probed device, and changed strictly before the
  // probe.
  const bool keepable = m_probed && changeWitnessed(st) && ::fstat(fd, &after) == 0 &&
                        fileKey(after) == key && st.st_dev == m_device &&
                        before(st.st_ctim, m_probe);
  // Cached even when not keepable, so the file is not read again in this pass.
  m_read.insert(key, {fingerprint, keepable});
  if (verdict && keepable) verdict->keep(where, key, fingerprint);
  return fingerprint;
}

QByteArray fingerprintAt(int dir, const QByteArray& name, int* error) {
  // Unprobed and without a verdict, so nothing is kept and nothing outlives the call.
  Fingerprints anew;
  return anew.at(dir, name, error);
}

std::optional<QByteArray> keptVerdict(int staged) {
  struct stat st {};
  if (::fstatat(staged, kVerdictFile, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid())
    return std::nullopt;
  // One that cannot be read marks the save all the same, and keeps nothing.
  int fd = openRegularFile(staged, QString::fromLatin1(kVerdictFile));
  CloseFd closeVerdict{fd};
  QByteArray text(kMaxVerdictSize, '\0');
  // At most kMaxVerdictSize bytes are read in one pread; a failed open or read leaves the text
  // empty.
  const ssize_t n = fd < 0 ? 0 : ::pread(fd, text.data(), static_cast<std::size_t>(text.size()), 0);
  text.truncate(n > 0 ? n : 0);
  return text;
}

} // namespace lnw::suite::store::detail
