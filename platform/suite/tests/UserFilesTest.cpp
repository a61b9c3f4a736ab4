// What users put beside projects and working copies: files of any number,
// kind and permission beside a project while programs save, a project folder
// made read-only, and copies of a working copy put anywhere in the work
// folder.
#include "StoreTestSupport.h"

#include <sys/stat.h>

#include <map>
#include <vector>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;

void writeText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// Files of the user's, of any number, beside a project, in folders of ten.
void putUserFiles(const QString& project, int count) {
  for (int i = 0; i < count; ++i)
    writeText(QDir(project).filePath(QString("notes/d%1/f%2.txt").arg(i / 10).arg(i)), "a note");
  if (count > 0) {
    ASSERT_EQ(mkfifo(QFile::encodeName(QDir(project).filePath("pipe")).constData(), 0600), 0);
  }
}

// While a program saves a project with any number of files of the user's
// beside it, another program's save of another project succeeds: the first
// holds the projects lock for the few steps of its switch alone, however
// many files lie beside its project, and touches none of them.
TEST_F(Store, WhileOneProgramSavesAnotherProgramsSaveSucceeds) {
  std::map<int, int> lockedSteps; // by the number of the user's files
  for (const int userFiles : {0, 300}) {
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    const QString alpha = QDir(projects()).filePath("Alpha");
    putUserFiles(alpha, userFiles);
    const auto before = entriesOf(alpha);

    std::unique_ptr<ProjectServices> b;
    bool armed = false;
    int locked = 0;
    int unlocked = 0;
    int saved = 0;
    QString t1, t2;
    auto a = make([&] {
      if (!armed) return;
      if (projectsLockHeld(projects())) {
        ++locked;
        return;
      }
      // Held anywhere else in its save, the first program lets the other save.
      ++unlocked;
      setCapacity(*b, 200 + unlocked);
      saved += b->SaveProject(t1, t2) == kDone ? 1 : 0;
    });
    b = make();
    ASSERT_EQ(a->OpenProject("Alpha", "", false), kDone);
    ASSERT_EQ(b->OpenProject("Beta", "", false), kDone);
    setCapacity(*a, 10);
    armed = true;
    ASSERT_EQ(a->SaveProject(t1, t2), kDone) << dialogs->errors.join('\n').toStdString();
    armed = false;
    EXPECT_GT(unlocked, 3) << userFiles;
    EXPECT_EQ(saved, unlocked) << userFiles << ": " << dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(storedCapacity("Alpha"), 10.0) << userFiles;
    EXPECT_EQ(storedCapacity("Beta"), 200.0 + unlocked) << userFiles;
    EXPECT_EQ(entriesOf(alpha), before) << userFiles;
    lockedSteps[userFiles] = locked;
  }
  EXPECT_GT(lockedSteps[0], 0);
  EXPECT_EQ(lockedSteps[300], lockedSteps[0]);
}

// What a program sees at each of its file steps: whether it holds the
// projects lock, and whether the folder it is to remove is still there.
struct LockStep {
  bool locked;
  bool present;
};

// True when the folder was removed at one of the steps (present at the one
// before, or before the first with presentBefore; gone at it) with the
// projects lock let go.
bool removedWithoutTheLock(const std::vector<LockStep>& steps, bool presentBefore) {
  for (const LockStep& s : steps) {
    if (presentBefore && !s.present) return !s.locked;
    presentBefore = s.present;
  }
  return false;
}

// Rename over a project beside which the user keeps files of any number: the
// projects lock is let go before the project replaced is removed, so that
// no other program's save waits for the removal.
TEST_F(Store, RenameOverAProjectRemovesTheOneReplacedWithoutTheLock) {
  saveProject("Alpha", 1);
  saveProject("Beta", 2);
  putUserFiles(QDir(projects()).filePath("Alpha"), 30);
  bool armed = false;
  std::vector<LockStep> steps;
  auto p = make([&] {
    if (armed)
      steps.push_back(
          {projectsLockHeld(projects()), !everything(projects()).filter(".aside-").isEmpty()});
  });
  ASSERT_EQ(openedCapacity(*p, "Beta"), 2.0);
  dialogs->names.push_back(QString("Alpha"));
  dialogs->answers.push_back(SuiteDialogs::Yes); // replace it
  armed = true;
  ASSERT_EQ(p->ProjectProperties(), kDone) << dialogs->errors.join('\n').toStdString();
  armed = false;
  EXPECT_TRUE(removedWithoutTheLock(steps, false));
  EXPECT_EQ(everything(projects()), QStringList{"Alpha"});
  EXPECT_EQ(storedCapacity("Alpha"), 2.0);
}

// What an ended program left of a project it was deleting, or had moved
// aside to rename another over it, with the user's files inside: a start
// lets go of the projects lock before it removes it, as the program would
// have.
TEST_F(Store, AStartRemovesWhatAnEndedProgramLeftWithoutTheLock) {
  for (const QString& left : {".trash-" + hex32(), ".aside-" + hex32() + "-Alpha"}) {
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    const QString folder = QDir(projects()).filePath(left);
    ASSERT_TRUE(QDir().rename(QDir(projects()).filePath("Beta"), folder));
    putUserFiles(folder, 30);
    std::vector<LockStep> steps;
    make([&] { steps.push_back({projectsLockHeld(projects()), QFileInfo::exists(folder)}); });
    EXPECT_TRUE(removedWithoutTheLock(steps, true)) << left.toStdString();
    EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << left.toStdString();
    EXPECT_EQ(storedCapacity("Alpha"), 1.0) << left.toStdString();
  }
}

// What another user's program left in a shared projects folder (a trash
// folder, a project moved aside, a staging folder) is no leftover of this
// program's: a start leaves it as it is and makes no project of it.
TEST_F(Store, AStartLeavesWhatAnotherUserLeftAsItIs) {
  if (!testsRunAsRoot()) GTEST_SKIP() << "no other user to be had";
  saveProject("Beta", 2);
  const QStringList left = {".trash-" + hex32(), ".aside-" + hex32() + "-Gamma",
                            ".save-" + hex32()};
  for (const QString& name : left) {
    const QString folder = QDir(projects()).filePath(name);
    ASSERT_TRUE(copyTree(QDir(projects()).filePath("Beta"), folder));
    ASSERT_EQ(QProcess::execute("chown", {"-R", QString("%1:%1").arg(kNobody), "--", folder}), 0);
  }
  auto p = make();
  for (const QString& name : left)
    EXPECT_TRUE(QFileInfo::exists(QDir(projects()).filePath(name + "/LNW50.MDB")))
        << name.toStdString();
  EXPECT_EQ(p->ProjectNames(), QStringList{"Beta"});
}

// What lies in a project folder that the program cannot read, list or write
// into: another user's private file, folder or pipe, the user's own folder
// with mode 000, the project folder made read-only by its owner. Every save
// succeeds; nothing of the user's is touched, the folder keeps its mode, and
// the projects folder holds the project alone. The program runs as a user
// other than root where the tests run as root.
TEST_F(Store, NothingBesideAProjectBlocksItsSave) {
  struct Case {
    const char* what;
    bool othersOnly; // needs a user other than the program's
    std::function<void(const QString& alpha)> put;
  };
  auto ownedByRoot = [](const QString& path) {
    return chown(QFile::encodeName(path).constData(), 0, 0) == 0;
  };
  const std::vector<Case> cases = {
      {"another user's private file", true,
       [&](const QString& alpha) {
         const QString f = QDir(alpha).filePath("theirs.txt");
         writeText(f, "private");
         ASSERT_TRUE(ownedByRoot(f));
         ASSERT_EQ(chmod(QFile::encodeName(f).constData(), 0600), 0);
       }},
      {"another user's private folder", true,
       [&](const QString& alpha) {
         const QString d = QDir(alpha).filePath("theirs");
         writeText(QDir(d).filePath("inside.txt"), "private");
         ASSERT_TRUE(ownedByRoot(d));
         ASSERT_EQ(chmod(QFile::encodeName(d).constData(), 0700), 0);
       }},
      {"another user's pipe", true,
       [&](const QString& alpha) {
         const QString f = QDir(alpha).filePath("their-pipe");
         ASSERT_EQ(mkfifo(QFile::encodeName(f).constData(), 0600), 0);
         ASSERT_TRUE(ownedByRoot(f));
       }},
      {"a pipe of the user's", false,
       [&](const QString& alpha) {
         const QString f = QDir(alpha).filePath("pipe");
         ASSERT_EQ(mkfifo(QFile::encodeName(f).constData(), 0600), 0);
         ASSERT_TRUE(giveToProgram(f));
       }},
      {"a folder of the user's with mode 000", false,
       [&](const QString& alpha) {
         const QString d = QDir(alpha).filePath("closed");
         writeText(QDir(d).filePath("inside.txt"), "kept");
         ASSERT_TRUE(giveToProgram(d));
         ASSERT_EQ(chmod(QFile::encodeName(d).constData(), 0), 0);
       }},
      {"the project folder made read-only", false,
       [&](const QString& alpha) {
         writeText(QDir(alpha).filePath("notes.txt"), "kept");
         ASSERT_TRUE(giveToProgram(alpha));
         ASSERT_EQ(chmod(QFile::encodeName(alpha).constData(), 0555), 0);
       }},
  };
  const QString alpha = QDir(projects()).filePath("Alpha");
  for (const Case& c : cases) {
    if (c.othersOnly && !testsRunAsRoot()) continue; // no other user's files to be had
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    saveProject("Alpha", 1);
    ASSERT_TRUE(giveToProgram(tmp.path())) << c.what;
    c.put(alpha);
    const auto before = entriesOf(alpha);
    struct stat folder {};
    ASSERT_EQ(stat(QFile::encodeName(alpha).constData(), &folder), 0);

    const int code = runUnprivileged([&] {
      auto p = make();
      if (p->OpenProject("Alpha", "", false) != kDone) return 4;
      for (double value : {5.0, 6.0}) {
        setCapacity(*p, value);
        QString t1, t2;
        if (p->SaveProject(t1, t2) != kDone) return 5;
      }
      if (p->CloseEnvironment() != kDone) return 6;
      make(); // a start, which leaves nothing behind
      return 3;
    });
    EXPECT_EQ(code, 3) << c.what;
    EXPECT_EQ(storedCapacity("Alpha"), 6.0) << c.what;
    EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << c.what;
    struct stat now {};
    ASSERT_EQ(stat(QFile::encodeName(alpha).constData(), &now), 0);
    EXPECT_EQ(now.st_mode, folder.st_mode) << c.what;
    EXPECT_EQ(now.st_ino, folder.st_ino) << c.what;
    EXPECT_EQ(entriesOf(alpha), before) << c.what;
    QProcess::execute("chmod", {"-R", "u+rwx", "--", projects()}); // removable again
  }
}

// What identifies a working copy, no copy of it shares: a copy beside it, a
// copy moved in from elsewhere, a copy put back under its name once a start
// removed it, and one put back that took over its inode (its marker naming
// its own device and inode). A start removes the working copy itself and
// keeps every copy; a marker that names its folder by device and inode alone
// proves nothing either.
TEST_F(Store, NoCopyOfAWorkingCopyPassesForIt) {
  const QStringList ended = leaveWorkCopiesOfEndedPrograms(1, start());
  ASSERT_EQ(ended.size(), 1);
  const QString original = ended[0];
  const QString name = QFileInfo(original).fileName();
  auto named = [&](const QString& n) { return QDir(work()).filePath(n); };
  const QString backup = tmp.filePath("backup/" + name);
  ASSERT_TRUE(QDir().mkpath(tmp.filePath("backup")) && QDir().mkpath(tmp.filePath("elsewhere")));
  ASSERT_TRUE(copyTree(original, backup));
  const QString beside = named("project-" + hex32().left(12));
  ASSERT_TRUE(copyTree(original, beside));
  const QString away = tmp.filePath("elsewhere/" + name);
  const QString movedIn = named("project-" + hex32().left(12));
  ASSERT_TRUE(copyTree(original, away));
  ASSERT_TRUE(QDir().rename(away, movedIn));
  make(); // the program's own stale working copy goes
  EXPECT_FALSE(QFileInfo::exists(original));

  const QString putBack = original;
  ASSERT_TRUE(copyTree(backup, putBack));
  const QString reused = named("project-" + hex32().left(12));
  ASSERT_TRUE(copyTree(backup, reused));
  markerNamesItsOwnInode(reused, true);
  const QString bare = named("project-" + hex32().left(12));
  ASSERT_TRUE(copyTree(backup, bare));
  markerNamesItsOwnInode(bare, false);
  make();
  for (const QString& copy : {beside, movedIn, putBack, reused, bare})
    EXPECT_EQ(everything(copy), (QStringList{".lnw50-working-copy", "LNW50.MDB"}))
        << copy.toStdString();
  EXPECT_EQ(everything(work()).size(), 5);

  // A working copy in use or left by an ended program still proves itself.
  const QStringList more = leaveWorkCopiesOfEndedPrograms(1, start());
  ASSERT_EQ(more.size(), 1);
  make();
  EXPECT_FALSE(QFileInfo::exists(more[0]));
  EXPECT_EQ(everything(work()).size(), 5);
}

// A working copy on a file system that names a folder by its device and
// inode alone, which a copy put back may take over: its marker proves
// nothing, and a start keeps it, even once its program has ended.
TEST_F(Store, AWorkingCopyNamedByItsInodeAloneIsKept) {
  const QString bare = tmp.filePath("bare");
  ASSERT_TRUE(QDir().mkpath(bare));
  // The child's exit code: 3 kept, 4 removed, 2 the marker names more than
  // device and inode, 77 no such file system to be had.
  const int code = runEnding([&] {
    if (!mountBareFileSystem(bare)) return 77;
    SuiteOptions o{tmp.filePath("config/QVF11.ini"), projects(), bare, program(), dialogs, {}};
    auto start = [&] {
      auto p = std::make_unique<ProjectServices>(o);
      p->InitEnvironment(program(), "LNW50", "");
      return p;
    };
    const QStringList ended = leaveWorkCopiesOfEndedPrograms(1, start);
    if (ended.size() != 1) return 5;
    const QString copy = ended[0];
    QFile marker(QDir(copy).filePath(".lnw50-working-copy"));
    if (!marker.open(QIODevice::ReadOnly)) return 6;
    const QList<QByteArray> lines = marker.readAll().split('\n');
    if (lines.size() < 2 || lines[1].split(' ').size() != 2) return 2;
    start();
    return QFileInfo::exists(QDir(copy).filePath("LNW50.MDB")) ? 3 : 4;
  });
  if (code == 77) GTEST_SKIP() << "no mount namespace of a process's own here";
  EXPECT_EQ(code, 3);
}

} // namespace
} // namespace lnw::suite
