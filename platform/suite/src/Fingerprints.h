// The fingerprints (size and SHA-256) of the files a completion or a message
// looks at, and the verdict of a save set aside, which keeps them with the
// identity of the files they were drawn from.
#pragma once

#include <QByteArray>
#include <QHash>

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <utility>

namespace lnw::suite::store::detail {

// The verdict of a save set aside, kept in its folder: the fingerprints it
// was drawn from, each with the identity of the file it was drawn from. Its
// presence marks the save as set aside, whatever its folder is called: such
// a save is never completed. Written under another name, then renamed.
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
  void keep(const QByteArray& verdict);
  // The file system's time now, stamped on the folder open as fd.
  void probe(int fd);
  // The fingerprint of what `name` holds in the folder open as dir (place:
  // "folder", the save's own, or "project"); errno of a failure to read it
  // (then the result is empty).
  QByteArray at(int dir, const char* place, const QByteArray& name, int* error);
  // A verdict of the fingerprints drawn or taken that may be kept.
  QByteArray verdict() const;

private:
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_kept;  // where: identity, fingerprint
  QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_drawn; // the same, to be kept
  timespec m_probe{};
  dev_t m_device = 0;
  bool m_probed = false;
};

// The fingerprint of what `name` holds in the folder open as dir, drawn
// anew; errno of a failure to read it (then the result is empty).
QByteArray fingerprintAt(int dir, const QByteArray& name, int* error);

// The verdict kept with the save of the staging folder open as staged, as
// its file holds it (empty when there is none).
QByteArray keptVerdict(int staged);

} // namespace lnw::suite::store::detail
