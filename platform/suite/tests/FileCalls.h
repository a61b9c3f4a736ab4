// What the tests of the store at the level of file-system calls share: the
// knobs of the calls that FileCallsTest.cpp interposes (the test program's
// own mkdir, rmdir, unlink, rename, renameat2, statx and name_to_handle_at),
// and saves left unfinished through them.
#pragma once

#include "StoreTestSupport.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lnw::suite::test {
namespace calls {

// > 0: the process ends after that many more calls.
inline int g_callsLeft = 0;
// Runs before every rename (from, to).
inline std::function<void(const char*, const char*)> g_beforeRename;
// A file system that cannot exchange two names (RENAME_EXCHANGE refused).
inline bool g_noExchange = false;
// A file that cannot be replaced, as on a failing disk: a rename to the name
// g_refusedName in the folder whose inode is g_refusedFolder fails with g_refusedWith.
inline ino_t g_refusedFolder = 0;
inline std::string g_refusedName;
// With g_record, the paths that were renamed or removed.
inline bool g_record = false;
inline std::vector<std::string> g_touched;

// What the file system tells of a folder's identity: no birth time, no file
// handle, or every device numbered one higher (another boot).
inline bool g_noBirthTime = false;
inline bool g_noHandle = false;
inline unsigned g_deviceShift = 0;
// A file system that tells another file handle and birth time of every
// folder than before (another mount of a disk whose handles are node numbers
// given at mounting, or a folder copied up into an overlay): added to them.
inline unsigned g_identityShift = 0;
// The error with which a refused rename fails.
inline int g_refusedWith = EIO;

// The times the file system tells of every file and folder (fstat and
// fstatat): as they are; as a file system of the FAT family tells them, its
// time of change the time of the content's change; or as one whose clock
// stands still between the changes looked at (times stamped in a coarse
// tick), the content's change a tick earlier than any other.
enum class Times { AsTheyAre, ChangeIsContentTime, StandingClock };
inline Times g_times = Times::AsTheyAre;

// The bytes read (read) from the files whose device and inode are listed.
struct ReadOf {
  dev_t device = 0;
  ino_t inode = 0;
  long long bytes = 0;
};
inline std::vector<ReadOf> g_readsOf;

} // namespace calls

inline void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// The inode of a project folder, whose files the tests make irreplaceable.
inline ino_t inodeOf(const QString& folder) {
  struct stat st {};
  return stat(QFile::encodeName(folder).constData(), &st) == 0 ? st.st_ino : 0;
}

// A save of the project `name` (capacity 99) recorded and left unfinished by
// a program of the running user, the file `refused` refused: its staging
// folder, as the program wrote it (with the database refused, nothing of it
// is in the project; with the description, the database is).
inline QString leaveRecordedSave(const QString& projects, const QString& name,
                                 const std::function<std::unique_ptr<ProjectServices>()>& start,
                                 const char* refused = "LNW50.MDB") {
  auto p = start();
  if (p->OpenProject(name, "", false) != kDone) return {};
  calls::g_refusedFolder = inodeOf(QDir(projects).filePath(name));
  calls::g_refusedName = refused;
  scalar(QDir(p->CurrentProject()->ProjectFolder()).filePath("LNW50.MDB"),
         "UPDATE Systems SET fSystemCapacity = 99");
  QString t1, t2;
  const bool failed = p->SaveProject(t1, t2) == kFailed;
  calls::g_refusedFolder = 0;
  const QStringList left = everything(projects).filter(".save-");
  return failed && left.size() == 1 ? QDir(projects).filePath(left[0]) : QString();
}

// Changes a line of a save's record: the first that begins with `key`.
inline void changeRecord(const QString& staged, const QByteArray& key, const QByteArray& line) {
  QFile f(QDir(staged).filePath(".lnw50-save"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  for (QByteArray& l : lines)
    if (l.startsWith(key + ' ')) {
      l = line;
      break;
    }
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(lines.join('\n'));
}

} // namespace lnw::suite::test
