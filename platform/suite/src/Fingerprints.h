// The fingerprints (size and SHA-256) of the files a completion or a message
// looks at, each file read at most once by one pass over the staging
// folders however many of them name it, and the verdict of a save set
// aside, which keeps them with the identity of the files they were drawn
// from.
#pragma once

#include <QByteArray>
#include <QHash>

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <utility>

namespace lnw::suite::store::detail {

// The verdict of a save set aside, kept in its folder: the fingerprints it
// was drawn from, each with the identity of the file it was drawn from, why
// it was set aside, and whether its user was told of it. As a regular file of the user's it marks
// the save as set aside, whatever its folder is called: such a save is never
// completed. Written under another name, then renamed.
inline constexpr char kVerdictFile[] = ".lnw50-verdict";
inline constexpr char kVerdictBeingWritten[] = ".lnw50-verdict.new";
inline constexpr char kVerdictSignature[] = "LNW50 set aside 1";
inline constexpr std::size_t kMaxVerdictSize = 8192;

// The identity of an open file as the file system tells it: its device and
// inode, size, and the times of its last change of content and of anything
// (the latter moves on whatever is done to the file, its times set back
// included).
QByteArray fileKey(const struct stat& st);

bool before(const timespec& a, const timespec& b);

// True where the file system keeps a time of change of its own, apart from
// the time of the content's change: only there does a later change of the
// file (its times set back included) show in its identity. A file system of
// the FAT family gives the time of the content's change for both.
bool changeWitnessed(const struct stat& st);

// The verdict kept with one save set aside: the fingerprints it holds, and
// those to be kept when it is written (anew).
class Verdict {
public:
  // The verdict's text as its file holds it. A text that is not whole, or
  // whose check does not match, keeps no fingerprint; told() then says
  // nothing was told.
  explicit Verdict(const QByteArray& text = {});

  // The fingerprint kept of `where` ("folder <name>", "project <name>") while
  // its file still has the identity `key`, on a file system that witnesses
  // every change in it.
  std::optional<QByteArray> kept(const QByteArray& where, const QByteArray& key,
                                 const struct stat& st) const;
  // A fingerprint to keep: one that no later change of its file can leave
  // with the identity `key`.
  void keep(const QByteArray& where, const QByteArray& key, const QByteArray& fingerprint) {
    m_drawn.insert(where, {key, fingerprint});
  }
  // Whether the save's user was told of it.
  bool told() const { return m_told; }
  void setTold() { m_told = true; }
  // Whether the save was set aside because no folder held its project's
  // name (rather than because its project's files had changed).
  bool folderMissing() const { return m_folderMissing; }
  void setFolderMissing() { m_folderMissing = true; }
  // The text to write: the fingerprints to keep, whether told, the check.
  QByteArray text() const;

private:
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_kept;  // where: identity, fingerprint
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_drawn; // the same, to be kept
  bool m_told = false;
  bool m_folderMissing = false;
};

// The fingerprints drawn by one pass over the staging folders: each file
// (by its identity, fileKey) is read at most once, whatever names it. A
// fingerprint is given to a verdict to keep only where no later change of its
// file can leave that identity as it was: the file system keeps times of
// change of its own (changeWitnessed), the file was not changed while it was
// read, and its last change is earlier than the probe, a moment that the
// file system itself stamped (on the same device) before it was read; every
// change after that moment stamps a later time of change.
class Fingerprints {
public:
  // The file system's time now, stamped on the folder open as fd.
  void probe(int fd);
  // The fingerprint of what `name` holds in the folder open as dir; errno of
  // a failure to read it (then the result is empty). With a verdict, one it
  // keeps of `where` is taken while its file is unchanged, and what is drawn
  // is given to it to keep where it may be.
  QByteArray at(int dir, const QByteArray& name, int* error, Verdict* verdict = nullptr,
                const QByteArray& where = {});

private:
  QHash<QByteArray, std::pair<QByteArray, bool>> m_read; // identity: fingerprint, may be kept
  timespec m_probe{};
  dev_t m_device = 0;
  bool m_probed = false;
};

// The fingerprint of what `name` holds in the folder open as dir, drawn
// anew; errno of a failure to read it (then the result is empty).
QByteArray fingerprintAt(int dir, const QByteArray& name, int* error);

// The verdict kept in the staging folder open as staged: nullopt where it
// holds none that is a regular file of the user's; else its text (empty
// when it cannot be read).
std::optional<QByteArray> keptVerdict(int staged);

} // namespace lnw::suite::store::detail
