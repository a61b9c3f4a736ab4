// The project store at the level of the calls that change the file system's
// names: this test program interposes mkdir, rmdir, unlink, rename and
// renameat2 (the suite's static library and the shared libraries it uses
// bind to them), so that a child process can end after any one of them, and
// something can happen just before a rename; statx and name_to_handle_at,
// so that a folder's identity can be told as file systems that tell less,
// or as another boot that numbers the devices anew, tell it; fstat and
// fstatat, so that the times of files can be told as file systems that keep
// no time of change of their own, or stamp coarse times, tell them; and
// read, so that what a command reads of a file can be counted.
#include "FileCalls.h"
#include "StoreTestSupport.h"

#include "../src/ProjectDescription.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace lnw::suite::test::calls;

void touched(const char* path) {
  if (g_record) g_touched.emplace_back(path);
}

long counted(long result) {
  if (g_callsLeft > 0 && --g_callsLeft == 0) _exit(0);
  return result;
}

void beforeRename(const char* from, const char* to) {
  touched(from);
  if (g_beforeRename) g_beforeRename(from, to);
}

} // namespace

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
  return static_cast<int>(counted(::syscall(SYS_mkdir, path, mode)));
}

extern "C" int rmdir(const char* path) noexcept {
  touched(path);
  return static_cast<int>(counted(::syscall(SYS_rmdir, path)));
}

extern "C" int unlink(const char* path) noexcept {
  touched(path);
  return static_cast<int>(counted(::syscall(SYS_unlink, path)));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  beforeRename(from, to);
  return static_cast<int>(counted(::syscall(SYS_rename, from, to)));
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) noexcept {
  if (g_noExchange && (flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  beforeRename(from, to);
  struct stat folder {};
  if (g_refusedFolder != 0 && g_refusedName == to && ::fstat(toDir, &folder) == 0 &&
      folder.st_ino == g_refusedFolder) {
    errno = g_refusedWith;
    return -1;
  }
  return static_cast<int>(counted(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags)));
}

extern "C" int statx(int dir, const char* path, int flags, unsigned int mask,
                     struct statx* out) noexcept {
  const long r = ::syscall(SYS_statx, dir, path, flags, mask, out);
  if (r == 0) {
    if (g_noBirthTime) out->stx_mask &= ~static_cast<unsigned>(STATX_BTIME);
    out->stx_dev_minor += g_deviceShift;
    out->stx_btime.tv_sec += g_identityShift;
  }
  return static_cast<int>(r);
}

namespace {

// The times of a file as g_times has the file system tell them.
void toldTimes(struct stat* st) {
  switch (g_times) {
  case Times::AsTheyAre:
    break;
  case Times::ChangeIsContentTime:
    st->st_ctim = st->st_mtim;
    break;
  case Times::StandingClock:
    st->st_mtim = {1700000000, 0};
    st->st_ctim = {1700000001, 0};
    break;
  }
}

} // namespace

extern "C" int fstat(int fd, struct stat* out) noexcept {
  const long r = ::syscall(SYS_fstat, fd, out);
  if (r == 0) toldTimes(out);
  return static_cast<int>(r);
}

extern "C" int fstatat(int dir, const char* path, struct stat* out, int flags) noexcept {
  const long r = ::syscall(SYS_newfstatat, dir, path, out, flags);
  if (r == 0) toldTimes(out);
  return static_cast<int>(r);
}

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  const long r = ::syscall(SYS_read, fd, buffer, size);
  if (r > 0 && !g_readsOf.empty()) {
    struct stat st {};
    if (::syscall(SYS_fstat, fd, &st) == 0)
      for (ReadOf& of : g_readsOf)
        if (of.device == st.st_dev && of.inode == st.st_ino) of.bytes += r;
  }
  return r;
}

extern "C" int name_to_handle_at(int dir, const char* path, struct file_handle* handle, int* mount,
                                 int flags) noexcept {
  if (g_noHandle) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const long r = ::syscall(SYS_name_to_handle_at, dir, path, handle, mount, flags);
  if (r == 0 && handle->handle_bytes > 0) handle->f_handle[0] += g_identityShift;
  return static_cast<int>(r);
}

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;
using namespace lnw::suite::test::calls;

// A program ended after any call of making or removing a working copy (a new
// project, an opened one, a retrieved one): the next start leaves nothing of
// it in the work folder.
TEST_F(Store, AWorkingCopyEndedAtAnyCallIsRemovedByTheNextStart) {
  saveProject("Alpha", 1);
  const QString zip = tmp.filePath("alpha.zip");
  {
    auto p = make();
    ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
    dialogs->files.push_back(zip);
    QString text;
    ASSERT_EQ(p->ArchiveProject(text), kDone);
  }
  struct Case {
    const char* what;
    std::function<bool(ProjectServices&)> command;
  };
  const std::vector<Case> cases = {
      {"new", [](ProjectServices& p) { return p.NewProject() == kDone; }},
      {"open", [](ProjectServices& p) { return p.OpenProject("Alpha", "", false) == kDone; }},
      {"retrieve",
       [&](ProjectServices& p) {
         dialogs->files.push_back(zip);
         dialogs->answers.push_back(SuiteDialogs::Yes); // replace Alpha
         QString text;
         return p.RetrieveProject(text, true) == kDone;
       }},
  };
  for (const Case& c : cases) {
    bool finished = false;
    int ended = 0;
    for (int at = 1; at <= 300 && !finished; ++at) {
      const int code = runEnding([&] {
        auto p = make();
        g_callsLeft = at;
        const bool done = c.command(*p);
        p->CloseProject();
        g_callsLeft = 0;
        return done ? 3 : 5;
      });
      ASSERT_TRUE(code == 0 || code == 3) << c.what << " call " << at << ": exit " << code;
      finished = code == 3;
      ended += code == 0 ? 1 : 0;
      auto p = make();
      EXPECT_TRUE(everything(work()).isEmpty())
          << c.what << " call " << at << ": " << everything(work()).join(' ').toStdString();
      EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << c.what << " call " << at;
      EXPECT_EQ(p->ProjectNames(), QStringList{"Alpha"}) << c.what << " call " << at;
    }
    EXPECT_TRUE(finished) << c.what;
    EXPECT_GT(ended, 3) << c.what;
  }
}

// A project that an earlier version named with all the bytes a name holds is
// saved where the file system cannot exchange two names as well: a save
// replaces its files in place, and ended after any call leaves it under its
// whole name, old or new.
TEST_F(Store, ALongNameIsSavedWhereNamesCannotBeExchanged) {
  const QString name = QString::fromUtf8("\xe2\x82\xac").repeated(85); // 255 bytes
  saveProject("Short", 1);
  const QString folder = QDir(projects()).filePath(name);
  ASSERT_TRUE(QDir().rename(QDir(projects()).filePath("Short"), folder));
  {
    QFile ini(QDir(folder).filePath("Project.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(ProjectDescription{name, "LNW50", {}, {}}.toText());
  }
  g_noExchange = true;
  // A save of a stored project replaces its files in place, whatever the
  // length of its name: ended at any call, the old project or the new one is
  // left (the old one at least when ended after making the save's folder).
  EXPECT_GE(saveEndedAtEachStep(name, nullptr, [](int at) { g_callsLeft = at; }), 1);
  g_noExchange = false;
}

// Links in the work folder, named as the program names its working copies
// (in use, being made, being removed) and leading to folders that would pass
// for them: a start neither follows nor touches them.
TEST_F(Store, AStartTouchesNoLinkInTheWorkFolder) {
  const QString elsewhere = tmp.filePath("elsewhere");
  SuiteOptions o{tmp.filePath("config/QVF11.ini"), projects(), elsewhere, program(), dialogs, {}};
  const QStringList theirs = leaveWorkCopiesOfEndedPrograms(1, [&] {
    auto p = std::make_unique<ProjectServices>(o);
    EXPECT_EQ(p->InitEnvironment(program(), "LNW50", ""), kDone);
    return p;
  });
  ASSERT_EQ(theirs.size(), 1);
  const QString folder = tmp.filePath("folder");
  ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath("inside")));
  ASSERT_TRUE(QDir().mkpath(work()));
  const QStringList links = {QDir(work()).filePath(QFileInfo(theirs[0]).fileName()),
                             QDir(work()).filePath(".project-new-" + hex32()),
                             QDir(work()).filePath(".project-gone-" + hex32())};
  ASSERT_TRUE(QFile::link(theirs[0], links[0]));
  ASSERT_TRUE(QFile::link(folder, links[1]));
  ASSERT_TRUE(QFile::link(folder, links[2]));
  g_touched.clear();
  g_record = true;
  auto p = make();
  g_record = false;
  for (const std::string& path : g_touched)
    for (const QString& link : links)
      EXPECT_FALSE(QFile::decodeName(path.c_str()).startsWith(link)) << path;
  for (const QString& link : links)
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
  EXPECT_EQ(everything(theirs[0]), (QStringList{".lnw50-working-copy", "LNW50.MDB"}));
  EXPECT_EQ(everything(folder), QStringList{"inside"});
}

// A name found free under the projects lock is placed only while it is free:
// a start just before the placing rename does not put a project moved aside
// back under it, and a folder that someone else puts there meanwhile (a copy
// of a project, or an empty folder, which a plain rename would replace) is
// asked about, never replaced.
TEST_F(Store, ANameFoundFreeIsNeverTakenFromWhatAppearsThere) {
  struct Case {
    const char* what;
    bool aside;                      // Beta moved aside by a rename that ended
    std::function<void()> meanwhile; // just before the placing rename
    double kept = 0;                 // the capacity Beta keeps (0: an empty folder)
  };
  const QString beta = QDir(projects()).filePath("Beta");
  const std::vector<Case> cases = {
      {"a start", true,
       [&] {
         runEnding([&] {
           make();
           return 0;
         });
       }},
      {"a copy of the user's", false,
       [&] {
         QDir().mkpath(beta);
         for (const QString& f : kProjectFileNames)
           QFile::copy(QDir(projects()).filePath("Alpha/" + f), QDir(beta).filePath(f));
       },
       1.0},
      {"an empty folder of the user's", false, [&] { QDir().mkpath(beta); }},
  };
  for (const Case& c : cases) {
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    auto p = make();
    if (c.aside) // what a rename leaves that ended between its two moves
      ASSERT_TRUE(QDir().rename(beta, QDir(projects()).filePath(".aside-" + hex32() + "-Beta")));
    else
      ASSERT_TRUE(QDir(beta).removeRecursively());
    ASSERT_EQ(p->NewProject(), kDone);
    setCapacity(*p, 9);
    dialogs->names.push_back(QString("Beta"));
    dialogs->questions.clear();
    bool fired = false;
    g_beforeRename = [&](const char* from, const char* to) {
      if (fired || QFile::decodeName(to) != beta ||
          !QFileInfo(QFile::decodeName(from)).fileName().startsWith(".save-"))
        return;
      fired = true;
      c.meanwhile();
    };
    QString t1, t2;
    const std::int32_t r = p->SaveProjectAs(t1, t2);
    g_beforeRename = nullptr;
    EXPECT_TRUE(fired) << c.what;
    if (c.aside) {
      // Beta is the saved project; the one moved aside is still there, for a
      // later start to decide about.
      EXPECT_EQ(r, kDone) << c.what;
      EXPECT_TRUE(dialogs->questions.isEmpty()) << c.what;
      EXPECT_EQ(storedCapacity("Beta"), 9.0) << c.what;
      const QStringList names = everything(projects());
      EXPECT_EQ(names.size(), 3) << c.what << ": " << names.join(' ').toStdString();
      EXPECT_TRUE(names[0].startsWith(".aside-")) << c.what;
      EXPECT_EQ(storedCapacity(names[0]), 2.0) << c.what;
    } else {
      // The save asks about the folder that appeared; Cancel keeps it.
      EXPECT_EQ(r, kCancelled) << c.what;
      EXPECT_EQ(dialogs->questions.size(), 1) << c.what;
      if (c.kept > 0)
        EXPECT_EQ(storedCapacity("Beta"), c.kept) << c.what;
      else
        EXPECT_TRUE(everything(beta).isEmpty()) << c.what;
      EXPECT_EQ(everything(projects()), (QStringList{"Alpha", "Beta"})) << c.what;
    }
    EXPECT_EQ(storedCapacity("Alpha"), 1.0) << c.what;
  }
}

// A save whose switch fails once it is recorded (one of the project's files
// cannot be replaced) is finished by the next program to use the projects
// folder as soon as it can be. Until then its project is neither opened nor
// saved nor renamed, nor given another program's archive note: no program
// reads it half replaced, and no later switch is recorded that the
// unfinished one could be finished after; a start meanwhile keeps it. The
// program that saved it then saves on as the project's last writer, asking
// nothing.
TEST_F(Store, ASaveLeftUnfinishedIsFinishedBeforeAnyOther) {
  QString t1, t2;
  for (const char* refused : {"LNW50.MDB", "Project.ini"}) {
    const std::string what = refused;
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    auto p = make();
    ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0) << what;
    auto other = make();
    ASSERT_EQ(openedCapacity(*other, "Alpha"), 1.0) << what;
    dialogs->errors.clear();
    g_refusedFolder = inodeOf(QDir(projects()).filePath("Alpha"));
    g_refusedName = refused;
    setCapacity(*p, 10);
    EXPECT_EQ(p->SaveProject(t1, t2), kFailed) << what;
    setCapacity(*p, 20);
    EXPECT_EQ(p->SaveProject(t1, t2), kFailed) << what;
    EXPECT_EQ(other->OpenProject("Alpha", "", false), kFailed) << what;
    dialogs->files.push_back(tmp.filePath("alpha.zip"));
    EXPECT_EQ(other->ArchiveProject(t1), kDone) << what; // its note kept in its own copy
    dialogs->names.push_back(QString("Gamma"));
    EXPECT_EQ(p->ProjectProperties(), kFailed) << what;
    ASSERT_EQ(dialogs->errors.size(), 4)
        << what << ": " << dialogs->errors.join('\n').toStdString();
    EXPECT_TRUE(dialogs->errors[0].contains(strerror(EIO))) << what;
    for (int i = 1; i < 4; ++i)
      EXPECT_TRUE(dialogs->errors[i].contains("could not be finished"))
          << what << ": " << dialogs->errors[i].toStdString();
    make(); // a start meanwhile keeps the switch that it cannot finish either
    EXPECT_EQ(everything(projects()).size(), 2) << what; // Alpha and the one switch

    g_refusedFolder = 0;
    other.reset();
    auto next = make();
    EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << what;
    EXPECT_EQ(openedCapacity(*next, "Alpha"), 10.0) << what;
    next.reset();
    dialogs->questions.clear();
    setCapacity(*p, 30);
    EXPECT_EQ(p->SaveProject(t1, t2), kDone) << what;
    EXPECT_TRUE(dialogs->questions.isEmpty()) << what;
    EXPECT_EQ(storedCapacity("Alpha"), 30.0) << what;
  }
}

// A save left unfinished in a project folder that its owner made read-only:
// the program that finishes it gives the folder its mode back. The saving
// program runs as a user other than root where the tests run as root.
TEST_F(Store, ASaveLeftUnfinishedGivesAReadOnlyFolderItsModeBack) {
  saveProject("Alpha", 1);
  const QString alpha = QDir(projects()).filePath("Alpha");
  ASSERT_TRUE(giveToProgram(tmp.path()));
  ASSERT_EQ(chmod(QFile::encodeName(alpha).constData(), 0555), 0);
  const int code = runUnprivileged([&] {
    auto p = make();
    if (openedCapacity(*p, "Alpha") != 1.0) return 4;
    g_refusedFolder = inodeOf(alpha);
    g_refusedName = "Project.ini";
    setCapacity(*p, 10);
    QString t1, t2;
    if (p->SaveProject(t1, t2) != kFailed) return 5;
    g_refusedFolder = 0;
    p.reset();
    make(); // the next start finishes the save
    return 3;
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(everything(projects()), QStringList{"Alpha"});
  EXPECT_EQ(storedCapacity("Alpha"), 10.0);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(alpha).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0555u);
  chmod(QFile::encodeName(alpha).constData(), 0755); // removable again
}

// A save left unfinished goes into the very project it was made for, never
// into another that has taken its name: a project renamed over it is refused
// meanwhile, and when the user moves the folders by hand (the project away,
// another under its name), the save is kept aside, whole, and the user who
// opens the project of that name is told of it once.
TEST_F(Store, ASaveLeftUnfinishedNeverGoesIntoAnotherProjectOfItsName) {
  saveProject("Alpha", 1);
  saveProject("Beta", 2);
  const QString alpha = QDir(projects()).filePath("Alpha");
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  g_refusedFolder = inodeOf(alpha);
  g_refusedName = "LNW50.MDB";
  setCapacity(*p, 10);
  QString t1, t2;
  EXPECT_EQ(p->SaveProject(t1, t2), kFailed);
  ASSERT_EQ(openedCapacity(*p, "Beta"), 2.0);
  dialogs->names.push_back(QString("Alpha"));
  dialogs->answers.push_back(SuiteDialogs::Yes); // replace it
  EXPECT_EQ(p->ProjectProperties(), kFailed);
  p.reset();
  const QString away = tmp.filePath("Alpha, kept by the user");
  ASSERT_TRUE(QDir().rename(alpha, away));
  ASSERT_TRUE(QDir().rename(QDir(projects()).filePath("Beta"), alpha));
  g_refusedFolder = 0;
  const QStringList left = everything(projects()).filter(".save-");
  ASSERT_EQ(left.size(), 1);
  const QString kept = ".kept-" + left[0].section('-', 1);
  dialogs->errors.clear();
  auto next = make();
  EXPECT_EQ(openedCapacity(*next, "Alpha"), 2.0);
  EXPECT_EQ(openedCapacity(*next, "Alpha"), 2.0);
  EXPECT_EQ(everything(projects()), (QStringList{kept, "Alpha"}));
  ASSERT_EQ(dialogs->errors.size(), 1);
  EXPECT_TRUE(dialogs->errors[0].contains(QDir(projects()).filePath(kept)));
  EXPECT_EQ(scalar(QDir(away).filePath("LNW50.MDB"), "SELECT fSystemCapacity FROM Systems"), 1.0);
  EXPECT_EQ(
      scalar(QDir(projects()).filePath(kept + "/LNW50.MDB"), "SELECT fSystemCapacity FROM Systems"),
      10.0);
}

// What the completion of a save acts on is what a save of the running user's
// program could have written, and nothing else: a staging folder of the
// user's that no one else may write into, a whole record naming the
// program's own files and at most the mode the project folder has, and the
// files it names, regular files of the user's. A staging folder planted by
// another user or changed since is left as it is (a record cut short while
// it was written, which no switch followed, goes with a start as ever; the
// record itself is only ever found whole, and one cut short was damaged
// since): the project it names
// opens as stored, with a message naming the folder, and it and every other
// project save as before. Files beside the project stay as they are.
TEST_F(Store, ACompletionActsOnlyOnWhatTheProgramCouldHaveWritten) {
  auto in = [](const QString& staged, const char* name) { return QDir(staged).filePath(name); };
  auto toNobody = [](const QString& path) {
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
  };
  auto modeOf = [](const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
  };
  struct Case {
    const char* what;
    bool othersOnly; // needs a user other than the program's
    bool completed;  // the save is completed (the folder is the program's)
    bool kept;       // the staging folder stays, left alone
    std::function<void(const QString& staged)> change;
  };
  const std::vector<Case> cases = {
      {"as the program wrote it", false, true, false, nullptr},
      {"another user's folder, open to all", true, false, true,
       [&](const QString& staged) {
         for (const char* name : {".", ".lnw50-save", "LNW50.MDB", "Project.ini"})
           toNobody(in(staged, name));
         modeOf(staged, 0777);
       }},
      {"another user's folder holding the user's files", true, false, true,
       [&](const QString& staged) { toNobody(staged); }},
      {"a record of another user's", true, false, true,
       [&](const QString& staged) { toNobody(in(staged, ".lnw50-save")); }},
      {"a staged file of another user's", true, false, true,
       [&](const QString& staged) { toNobody(in(staged, "LNW50.MDB")); }},
      {"a folder the group may write into", false, false, true,
       [&](const QString& staged) { modeOf(staged, 0770); }},
      {"a folder anyone may write into", false, false, true,
       [&](const QString& staged) { modeOf(staged, 0777); }},
      {"another database name", false, false, true,
       [&](const QString& staged) {
         ASSERT_TRUE(QDir(staged).rename("LNW50.MDB", "notes.txt"));
         changeRecord(staged, "database", "database notes.txt");
         changeRecord(staged, "staged", "staged notes.txt");
       }},
      {"a mode with set-id bits", false, false, true,
       [&](const QString& staged) { changeRecord(staged, "mode", "mode 6777"); }},
      {"a mode wider than the folder's", false, false, true,
       [&](const QString& staged) { changeRecord(staged, "mode", "mode 777"); }},
      {"a staged link", false, false, true,
       [&](const QString& staged) {
         ASSERT_TRUE(QFile::rename(in(staged, "LNW50.MDB"), tmp.filePath("elsewhere.MDB")));
         ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere.MDB"), in(staged, "LNW50.MDB")));
       }},
      {"a staged pipe", false, false, true,
       [&](const QString& staged) {
         ASSERT_TRUE(QFile::remove(in(staged, "LNW50.MDB")));
         ASSERT_EQ(mkfifo(QFile::encodeName(in(staged, "LNW50.MDB")).constData(), 0600), 0);
       }},
      {"a staged folder", false, false, true,
       [&](const QString& staged) {
         ASSERT_TRUE(QFile::remove(in(staged, "Project.ini")));
         ASSERT_TRUE(QDir(staged).mkdir("Project.ini"));
       }},
      {"a record cut short", false, false, true,
       [&](const QString& staged) {
         QFile f(in(staged, ".lnw50-save"));
         ASSERT_TRUE(f.resize(f.size() / 2));
       }},
      {"a record of an earlier version, without fingerprints", false, false, true,
       [&](const QString& staged) {
         writeText(in(staged, ".lnw50-save"), "LNW50 save\ntarget Beta\nfolder 1 2 b3.4\n"
                                              "database LNW50.MDB\nmode -\nstaged LNW50.MDB\n"
                                              "staged Project.ini\nend\n");
       }},
      {"a record cut short while it was written", false, false, false,
       [&](const QString& staged) {
         ASSERT_TRUE(QFile::rename(in(staged, ".lnw50-save"), in(staged, ".lnw50-save.new")));
         QFile f(in(staged, ".lnw50-save.new"));
         ASSERT_TRUE(f.resize(f.size() / 2));
       }},
  };
  const QString beta = QDir(projects()).filePath("Beta");
  for (const Case& c : cases) {
    if (c.othersOnly && !testsRunAsRoot()) continue; // no other user to be had
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    writeText(QDir(beta).filePath("notes.txt"), "the user's notes");
    writeText(QDir(beta).filePath("notes.txt-journal"), "the user's journal");
    const QString staged = leaveRecordedSave(projects(), "Beta", start());
    ASSERT_FALSE(staged.isEmpty()) << c.what;
    if (c.change) c.change(staged);
    const auto before = entriesOf(beta);
    struct stat folder {};
    ASSERT_EQ(stat(QFile::encodeName(beta).constData(), &folder), 0);

    dialogs->errors.clear();
    auto p = make();
    EXPECT_EQ(QFileInfo::exists(staged), c.kept) << c.what;
    EXPECT_EQ(openedCapacity(*p, "Beta"), c.completed ? 99.0 : 2.0) << c.what;
    if (c.kept) {
      EXPECT_EQ(dialogs->errors.size(), 1) << c.what;
      EXPECT_TRUE(dialogs->errors.size() == 1 && dialogs->errors[0].contains(staged) &&
                  dialogs->errors[0].contains("remove"))
          << c.what << ": " << dialogs->errors.join('\n').toStdString();
    } else {
      EXPECT_TRUE(dialogs->errors.isEmpty()) << c.what;
    }
    if (!c.completed) {
      EXPECT_EQ(entriesOf(beta), before) << c.what;
      struct stat now {};
      ASSERT_EQ(stat(QFile::encodeName(beta).constData(), &now), 0);
      EXPECT_EQ(now.st_mode, folder.st_mode) << c.what;
    }
    QFile notes(QDir(beta).filePath("notes.txt"));
    EXPECT_TRUE(notes.open(QIODevice::ReadOnly) && notes.readAll() == "the user's notes") << c.what;
    EXPECT_TRUE(QFileInfo::exists(QDir(beta).filePath("notes.txt-journal"))) << c.what;

    // Every project saves as before, Beta too.
    QString t1, t2;
    setCapacity(*p, 3);
    EXPECT_EQ(p->SaveProject(t1, t2), kDone) << c.what;
    EXPECT_EQ(openedCapacity(*p, "Alpha"), 1.0) << c.what;
    setCapacity(*p, 4);
    EXPECT_EQ(p->SaveProject(t1, t2), kDone) << c.what;
    p.reset();
    EXPECT_EQ(storedCapacity("Beta"), 3.0) << c.what;
    EXPECT_EQ(storedCapacity("Alpha"), 4.0) << c.what;
    EXPECT_EQ(QFileInfo::exists(staged), c.kept) << c.what;
  }
}

// A save left unfinished that cannot be finished while the project folder
// stays as it is (a file of the project that refuses to be replaced, as one
// made immutable does) says so, and where its files wait, not that it is
// finished as soon as it can be.
TEST_F(Store, ASaveThatCannotBeFinishedSaysSo) {
  saveProject("Alpha", 1);
  const QString alpha = QDir(projects()).filePath("Alpha");
  const QString staged = leaveRecordedSave(projects(), "Alpha", start());
  ASSERT_FALSE(staged.isEmpty());
  g_refusedFolder = inodeOf(alpha);
  g_refusedName = "LNW50.MDB";
  g_refusedWith = EPERM;
  dialogs->errors.clear();
  auto p = make();
  EXPECT_EQ(p->OpenProject("Alpha", "", false), kFailed);
  g_refusedFolder = 0;
  g_refusedWith = EIO;
  ASSERT_EQ(dialogs->errors.size(), 1) << dialogs->errors.join("\n").toStdString();
  EXPECT_TRUE(dialogs->errors[0].contains(staged)) << dialogs->errors[0].toStdString();
  EXPECT_FALSE(dialogs->errors[0].contains("as soon as")) << dialogs->errors[0].toStdString();
}

// A folder's identity, as a working copy's marker and a save's record name
// it, holds where the file system tells only a birth time or only a file
// handle, and where the devices are numbered anew (another boot): the
// program's own working copy left by an ended program is removed, a copy put
// back on its inode is kept, and a save left unfinished is completed into
// its folder.
TEST_F(Store, AFolderIsKnownByWhateverLastingPartsItsIdentityHas) {
  struct Case {
    const char* what;
    bool noBirthTime;
    bool noHandle;
    unsigned deviceShift; // from the program that ended to the next start
  };
  const std::vector<Case> cases = {
      {"a birth time alone", false, true, 0},
      {"a file handle alone", true, false, 0},
      {"devices numbered anew", false, false, 1},
  };
  // The working copy is left by a program on projects of its own, whose
  // start leaves the recorded save alone.
  auto startElsewhere = [&] {
    SuiteOptions o{tmp.filePath("config/QVF11.ini"),
                   tmp.filePath("elsewhere"),
                   work(),
                   program(),
                   dialogs,
                   {}};
    auto p = std::make_unique<ProjectServices>(o);
    p->InitEnvironment(program(), "LNW50", "");
    return p;
  };
  saveProject("Alpha", 1);
  for (const Case& c : cases) {
    g_noBirthTime = c.noBirthTime;
    g_noHandle = c.noHandle;
    QDir(work()).removeRecursively();
    ASSERT_FALSE(leaveRecordedSave(projects(), "Alpha", start()).isEmpty()) << c.what;
    const QStringList ended = leaveWorkCopiesOfEndedPrograms(1, startElsewhere);
    ASSERT_EQ(ended.size(), 1) << c.what;
    const QString backup = tmp.filePath("backup");
    QDir(backup).removeRecursively();
    ASSERT_TRUE(copyTree(ended[0], backup)) << c.what;

    g_deviceShift = c.deviceShift;
    auto p = make();
    EXPECT_FALSE(QFileInfo::exists(ended[0])) << c.what;
    EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << c.what;
    EXPECT_EQ(openedCapacity(*p, "Alpha"), 99.0) << c.what;
    setCapacity(*p, 1);
    QString t1, t2;
    EXPECT_EQ(p->SaveProject(t1, t2), kDone) << c.what;
    p.reset();

    // A copy put back under its name takes over its inode.
    const QString putBack = QDir(work()).filePath("project-" + hex32().left(12));
    ASSERT_TRUE(copyTree(backup, putBack)) << c.what;
    markerNamesItsOwnInode(putBack, true);
    make();
    EXPECT_TRUE(QFileInfo::exists(QDir(putBack).filePath("LNW50.MDB"))) << c.what;
    g_deviceShift = 0;
  }
  g_noBirthTime = false;
  g_noHandle = false;
}

// A save's record rewritten as a program could have written it, its check
// made anew: `change` changes its lines (bar the check and the end).
void craftRecord(const QString& staged,
                 const std::function<void(QList<QByteArray>& lines)>& change) {
  QFile f(QDir(staged).filePath(".lnw50-save"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  while (!lines.isEmpty() && !lines.last().startsWith("check "))
    lines.removeLast();
  ASSERT_FALSE(lines.isEmpty());
  lines.removeLast();
  change(lines);
  QByteArray text = lines.join('\n') + '\n';
  text += "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\nend\n";
  writeText(f.fileName(), text);
}

// The line of a record's file `name`, and its fields: name, as found, as brought.
QByteArray& fileLine(QList<QByteArray>& lines, const QByteArray& name) {
  for (QByteArray& l : lines)
    if (l.startsWith("file " + name + ' ')) return l;
  static QByteArray none;
  return none;
}
QByteArray field(const QByteArray& line, int i) { return line.split(' ').value(i); }

// The project's own files in a folder, with their content.
std::map<QString, QByteArray> projectFiles(const QString& folder) {
  std::map<QString, QByteArray> found;
  for (const QString& name : kProjectFileNames) {
    QFile f(QDir(folder).filePath(name));
    found[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }
  return found;
}

// The rules by which a completion installs only what a save of the user's
// program recorded, each at its edge: a save left unfinished (nothing of it
// in the project, or its database), its record rewritten with a check that
// matches, or one of its files changed after it was recorded. A staged file
// changed since its record is never installed; a record names its project
// and database by plain names, lists each file of the project once, brings
// a whole project (a file not brought is removed first), gives fingerprints
// of a decimal size and exactly 64 hexadecimal digits, and gives a mode back
// only to a folder of the user's. Whatever breaks a rule is left as it is:
// the project, and any folder the record names, keep their files, and the
// project opens as stored. The program runs as a user other than root where
// the tests run as root.
TEST_F(Store, ACompletionInstallsOnlyWhatItsRecordAndItsFilesProve) {
  const QString alpha = QDir(projects()).filePath("Alpha");
  const QString outside = tmp.filePath("outside");
  const QByteArray wrongHex = "20480:" + QByteArray(64, 'g');
  struct Case {
    const char* what;
    const char* refused; // the file whose switch failed: nothing moved, or the database
    bool installed;
    bool othersOnly; // needs a user other than the program's
    std::function<void(const QString& staged)> craft;
    const char* told; // what the message on the folder says
  };
  auto bringing = [&](const QByteArray& name) {
    return [&, name](const QString& staged) {
      craftRecord(staged, [&](QList<QByteArray>& lines) {
        QByteArray& l = fileLine(lines, name);
        l = "file " + name + ' ' + field(l, 2) + " -";
      });
      ASSERT_TRUE(QFile::remove(QDir(staged).filePath(QString::fromLatin1(name))));
    };
  };
  const std::vector<Case> cases = {
      {"as the program wrote it", "LNW50.MDB", true, false, nullptr, nullptr},
      {"half replaced, as the program wrote it", "Project.ini", true, false, nullptr, nullptr},
      {"its database replaced after the record", "LNW50.MDB", false, false,
       [&](const QString& staged) {
         QFile f(QDir(staged).filePath("LNW50.MDB"));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         QByteArray data = f.readAll();
         data[data.size() - 1] = static_cast<char>(data[data.size() - 1] ^ 1);
         ASSERT_TRUE(f.seek(0));
         f.write(data);
       },
       "is not the file its record names"},
      {"half replaced, its description grown after the record", "Project.ini", false, false,
       [&](const QString& staged) {
         QFile f(QDir(staged).filePath("Project.ini"));
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("; changed\n");
       },
       "is not the file its record names"},
      {"a record naming a folder outside the projects folder", "LNW50.MDB", false, false,
       [&](const QString& staged) {
         ASSERT_TRUE(QDir().mkpath(outside));
         ASSERT_TRUE(copyTree(alpha, QDir(outside).filePath("Alpha")));
         craftRecord(staged,
                     [](QList<QByteArray>& lines) { lines[1] = "target ../outside/Alpha"; });
       },
       "damaged"},
      {"a record naming a database by a path", "LNW50.MDB", false, false,
       [&](const QString& staged) {
         craftRecord(staged, [](QList<QByteArray>& lines) {
           for (QByteArray& l : lines) {
             if (l.startsWith("database ")) l = "database ../LNW50.MDB";
             if (l.startsWith("file LNW50.MDB")) l.insert(5, "../");
           }
         });
       },
       "damaged"},
      {"a record listing the database twice", "LNW50.MDB", false, false,
       [&](const QString& staged) {
         craftRecord(staged, [](QList<QByteArray>& lines) {
           fileLine(lines, "LNW50.MDB-journal") = fileLine(lines, "LNW50.MDB");
         });
       },
       "damaged"},
      {"a record that does not bring the database", "LNW50.MDB", false, false,
       bringing("LNW50.MDB"), "damaged"},
      {"a record that does not bring the description", "LNW50.MDB", false, false,
       bringing("Project.ini"), "damaged"},
      {"half replaced, a fingerprint of 64 digits that are not hexadecimal", "Project.ini", false,
       false,
       [&](const QString& staged) {
         craftRecord(staged, [&](QList<QByteArray>& lines) {
           QByteArray& l = fileLine(lines, "LNW50.MDB");
           l = "file LNW50.MDB " + wrongHex + ' ' + field(l, 3);
         });
       },
       "damaged"},
      {"half replaced, a fingerprint of 65 hexadecimal digits", "Project.ini", false, false,
       [&](const QString& staged) {
         craftRecord(staged, [&](QList<QByteArray>& lines) {
           QByteArray& l = fileLine(lines, "LNW50.MDB");
           l = "file LNW50.MDB " + field(l, 2) + "0 " + field(l, 3);
         });
       },
       "damaged"},
      {"a mode given back to another user's project folder", "LNW50.MDB", false, true,
       [&](const QString& staged) {
         craftRecord(staged, [](QList<QByteArray>& lines) { lines[5] = "mode 755"; });
       },
       "a mode it does not have"},
  };
  for (const Case& c : cases) {
    if (c.othersOnly && !testsRunAsRoot()) {
      std::cout << c.what << ": cannot be had here (no other user)\n";
      continue;
    }
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    QDir(outside).removeRecursively();
    saveProject("Alpha", 1);
    const QString staged = leaveRecordedSave(projects(), "Alpha", start(), c.refused);
    ASSERT_FALSE(staged.isEmpty()) << c.what;
    if (c.craft) c.craft(staged);
    const auto before = projectFiles(alpha);
    const auto brought = projectFiles(staged);
    ASSERT_TRUE(giveToProgram(tmp.path())) << c.what;
    if (c.othersOnly) {
      ASSERT_EQ(chown(QFile::encodeName(alpha).constData(), 0, 0), 0) << c.what;
      ASSERT_EQ(chmod(QFile::encodeName(alpha).constData(), 0777), 0) << c.what;
    }
    dialogs->errors.clear();
    const int code = runUnprivileged([&] {
      auto p = make();
      if (p->OpenProject("Alpha", "", false) != kDone) return 4;
      if (c.told && (dialogs->errors.size() != 1 || !dialogs->errors[0].contains(c.told) ||
                     !dialogs->errors[0].contains(staged)))
        return 5;
      return 3;
    });
    EXPECT_EQ(code, 3) << c.what;
    EXPECT_EQ(QFileInfo::exists(staged), !c.installed) << c.what;
    if (c.installed) {
      for (const auto& [name, content] : brought)
        if (content != "(none)") {
          EXPECT_TRUE(projectFiles(alpha)[name] == content) << c.what;
        }
    } else {
      EXPECT_EQ(projectFiles(alpha), before) << c.what;
    }
    if (QFileInfo::exists(outside)) {
      EXPECT_EQ(
          scalar(QDir(outside).filePath("Alpha/LNW50.MDB"), "SELECT fSystemCapacity FROM Systems"),
          1.0)
          << c.what;
    }
    QProcess::execute("chmod", {"-R", "u+rwx", "--", tmp.path()}); // removable again
  }
}

} // namespace
} // namespace lnw::suite
