// Projects shared by several programs and exposed to what others leave: two
// programs saving one project, starts beside others' folders and beside a
// retrieve, files a project folder should not hold, ended renames and
// archives, failing writes, and the questions before a project is replaced
// or deleted.
#include "FailingWrites.h"
#include "StoreTestSupport.h"

#include "../src/ProjectDescription.h"

#include <QLockFile>
#include <QSettings>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// The lock file that a settings library leaves beside Project.ini when its
// process ends while writing: taken by a process that then ends.
void leaveSettingsLock(const QString& iniPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    QLockFile lock(iniPath + ".lock");
    _exit(lock.tryLock(0) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFileInfo::exists(iniPath + ".lock"));
}

// The project files of a stored project, and whatever else it holds.
QStringList projectFolder(const QString& folder) { return everything(folder); }

// A lock file left in a project by a killed settings write, a note of the
// user's and a folder of theirs: the save goes on, writes the project's
// files alone, keeps the user's files and drops the lock file.
TEST_F(Store, FilesBesideTheProjectNeitherStopNorJoinASave) {
  saveProject("Alpha", 1);
  const QString alpha = QDir(projects()).filePath("Alpha");
  leaveSettingsLock(QDir(alpha).filePath("Project.ini"));
  writeText(QDir(alpha).filePath("notes.txt"), "the user's notes");
  writeText(QDir(alpha).filePath("drawings/plan.txt"), "a plan");

  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  // The working copy holds the project's files (and the program's marker).
  EXPECT_EQ(everything(p->CurrentProject()->ProjectFolder()),
            (QStringList{".lnw50-working-copy", "LNW50.MDB", "Project.ini"}));
  // A file the user leaves in the working copy is no part of the project.
  writeText(QDir(p->CurrentProject()->ProjectFolder()).filePath("report.rtf"), "{\\rtf1}");
  for (double value : {5.0, 6.0}) {
    setCapacity(*p, value);
    QString t1, t2;
    ASSERT_EQ(p->SaveProject(t1, t2), kDone) << dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(storedCapacity("Alpha"), value);
    EXPECT_EQ(projectFolder(alpha),
              (QStringList{"LNW50.MDB", "Project.ini", "drawings", "notes.txt"}));
    EXPECT_EQ(readAll(QDir(alpha).filePath("notes.txt")), "the user's notes");
    EXPECT_EQ(readAll(QDir(alpha).filePath("drawings/plan.txt")), "a plan");
  }
  EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
  EXPECT_EQ(everything(projects()), QStringList{"Alpha"});
}

// The description file is written by the program itself, readable by a
// settings library, and read back as a settings library wrote it.
TEST(ProjectDescriptionFile, ReadsAndWritesTheSettingsFormat) {
  QTemporaryDir tmp;
  const ProjectDescription d{QString::fromUtf8("K\xc3\xa4lte \"A\" \\ ; , = @x #1"), "LNW50",
                             "@Archived\n2024 to /tmp/a,b.zip\x01"
                             "5",
                             "0123abcd"};
  const QString ours = tmp.filePath("ours.ini");
  writeText(ours, d.toText());
  {
    QSettings s(ours, QSettings::IniFormat);
    EXPECT_EQ(s.value("Project/Name").toString(), d.name);
    EXPECT_EQ(s.value("Project/ProgramShortName").toString(), d.programShortName);
    EXPECT_EQ(s.value("Project/ArchiveInfo").toString(), d.archiveInfo);
    EXPECT_EQ(s.value("Project/Generation").toString(), d.generation);
  }
  const ProjectDescription back = ProjectDescription::read(ours);
  EXPECT_EQ(back.name, d.name);
  EXPECT_EQ(back.archiveInfo, d.archiveInfo);
  EXPECT_EQ(back.generation, d.generation);
  const QString theirs = tmp.filePath("theirs.ini");
  {
    QSettings s(theirs, QSettings::IniFormat);
    s.setValue("Project/Name", d.name);
    s.setValue("Project/ArchiveInfo", d.archiveInfo);
    s.setValue("Project/ProgramShortName", " LNW50 ");
  }
  const ProjectDescription read = ProjectDescription::read(theirs);
  EXPECT_EQ(read.name, d.name);
  EXPECT_EQ(read.archiveInfo, d.archiveInfo);
  EXPECT_EQ(read.programShortName, " LNW50 ");
  EXPECT_TRUE(read.generation.isEmpty());
  EXPECT_TRUE(ProjectDescription::read(tmp.filePath("none.ini")).name.isEmpty());
}

// A rename, or an archive, ended at any of its file-system steps: the next
// start finds the project, it opens and saves, and its folder holds the
// project's files alone.
TEST_F(Store, RenameOrArchiveEndedAtAnyStepNeverBlocksASave) {
  struct Case {
    const char* what;
    std::function<bool(ProjectServices&)> command;
    QStringList names; // the project's names before and after
  };
  const QString zip = tmp.filePath("alpha.zip");
  const std::vector<Case> cases = {
      {"rename",
       [this](ProjectServices& p) {
         dialogs->names.push_back(QString("Gamma"));
         return p.ProjectProperties() == kDone;
       },
       {"Alpha", "Gamma"}},
      {"rename over another project",
       [this](ProjectServices& p) {
         dialogs->names.push_back(QString("Beta"));
         dialogs->answers.push_back(SuiteDialogs::Yes);
         return p.ProjectProperties() == kDone;
       },
       {"Alpha", "Beta"}},
      {"archive",
       [this, zip](ProjectServices& p) {
         dialogs->files.push_back(zip);
         QString text;
         return p.ArchiveProject(text) == kDone;
       },
       {"Alpha", "Alpha"}},
  };
  for (const Case& c : cases) {
    bool finished = false;
    int ended = 0;
    for (int at = 1; at <= 200 && !finished; ++at) {
      const int code = commandEndedAt(at, c.command);
      ASSERT_TRUE(code == 0 || code == 3) << c.what << " step " << at << ": exit " << code;
      finished = code == 3;
      ended += code == 0 ? 1 : 0;

      auto p = make();
      const QStringList names = p->ProjectNames();
      const QString name = names.contains(c.names[1]) && (finished || !names.contains(c.names[0]))
                               ? c.names[1]
                               : c.names[0];
      ASSERT_TRUE(names.contains(name)) << c.what << " step " << at;
      if (finished && c.names[0] != c.names[1]) {
        EXPECT_FALSE(names.contains(c.names[0])) << c.what;
      }
      EXPECT_EQ(everything(projects()), names) << c.what << " step " << at;
      ASSERT_EQ(openedCapacity(*p, name), 1.0) << c.what << " step " << at;
      setCapacity(*p, 100 + at);
      QString t1, t2;
      dialogs->errors.clear();
      ASSERT_EQ(p->SaveProject(t1, t2), kDone)
          << c.what << " step " << at << ": " << dialogs->errors.join('\n').toStdString();
      EXPECT_EQ(storedCapacity(name), 100 + at) << c.what << " step " << at;
      for (const QString& n : p->ProjectNames())
        EXPECT_EQ(everything(QDir(projects()).filePath(n)), kProjectFileNames)
            << c.what << " step " << at << ": " << n.toStdString();
      EXPECT_TRUE(dialogs->questions.isEmpty()) << c.what << " step " << at;
      dialogs->questions.clear();
    }
    EXPECT_TRUE(finished) << c.what;
    EXPECT_GT(ended, 3) << c.what;
  }
}

// A start beside folders that are not the program's working copies leaves
// them, however old and unlocked; the program's own stale copies go.
TEST_F(Store, StartLeavesOthersFoldersInTheWorkFolder) {
  const QStringList ended = leaveWorkCopiesOfEndedPrograms(1, start());
  ASSERT_EQ(ended.size(), 1);
  const QString stale = ended[0];
  const QString thesis = QDir(work()).filePath("project-thesis");
  writeText(QDir(thesis).filePath("chapters/ch1.txt"), "Chapter 1");
  const QString locked = QDir(work()).filePath("project-tool");
  writeText(QDir(locked).filePath(".lock"), "");
  const QString imitation = QDir(work()).filePath("project-imitation");
  writeText(QDir(imitation).filePath(".lnw50-working-copy"), "something else\n");
  const timespec dayAgo[2] = {{std::time(nullptr) - 86400, 0}, {std::time(nullptr) - 86400, 0}};
  for (const QString& f : {thesis, locked, imitation, stale, QDir(thesis).filePath("chapters")})
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(f).constData(), dayAgo, 0), 0);

  auto p = make();
  EXPECT_EQ(readAll(QDir(thesis).filePath("chapters/ch1.txt")), "Chapter 1");
  EXPECT_TRUE(QFileInfo::exists(QDir(locked).filePath(".lock")));
  EXPECT_TRUE(QFileInfo::exists(imitation));
  EXPECT_FALSE(QFileInfo::exists(stale));
}

// The work folder set to the projects folder: the user's project named like
// a working copy stays, the program's working copies are never listed as
// projects, and a stale one still goes.
TEST_F(Store, StartWithTheWorkFolderInTheProjectsFolderKeepsTheProjects) {
  const QString shared = projects();
  SuiteOptions o{tmp.filePath("config/QVF11.ini"), shared, shared, program(), dialogs, {}};
  auto start = [&] {
    auto p = std::make_unique<ProjectServices>(o);
    EXPECT_EQ(p->InitEnvironment(program(), "LNW50", ""), kDone);
    return p;
  };
  {
    auto p = start();
    ASSERT_EQ(p->NewProject(), kDone);
    setCapacity(*p, 4);
    dialogs->names.push_back(QString("project-alpha"));
    QString t1, t2;
    ASSERT_EQ(p->SaveProjectAs(t1, t2), kDone);
    EXPECT_EQ(p->ProjectNames(), QStringList{"project-alpha"}); // not its working copy
    ASSERT_EQ(p->CloseEnvironment(), kDone);
  }
  const timespec dayAgo[2] = {{std::time(nullptr) - 86400, 0}, {std::time(nullptr) - 86400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD,
                      QFile::encodeName(QDir(shared).filePath("project-alpha")).constData(), dayAgo,
                      0),
            0);
  ASSERT_EQ(leaveWorkCopiesOfEndedPrograms(1, start).size(), 1);
  auto p = start();
  EXPECT_EQ(p->ProjectNames(), QStringList{"project-alpha"});
  EXPECT_EQ(everything(shared), QStringList{"project-alpha"});
  EXPECT_EQ(openedCapacity(*p, "project-alpha"), 4.0);
}

// The projects folder and the work folder behind symbolic links (the data on
// another disk): every command works as in the folders themselves.
TEST_F(Store, FoldersBehindLinksWorkAsTheFoldersThemselves) {
  const QString disk = tmp.filePath("disk");
  ASSERT_TRUE(QDir().mkpath(QDir(disk).filePath("projects")));
  ASSERT_TRUE(QDir().mkpath(QDir(disk).filePath("work")));
  ASSERT_TRUE(QFile::link(QDir(disk).filePath("projects"), projects()));
  ASSERT_TRUE(QFile::link(QDir(disk).filePath("work"), work()));
  saveProject("Alpha", 1); // New and Save As
  saveProject("Beta", 2);
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  setCapacity(*p, 3);
  QString t1, t2;
  EXPECT_EQ(p->SaveProject(t1, t2), kDone);
  dialogs->names.push_back(QString("Gamma"));
  EXPECT_EQ(p->ProjectProperties(), kDone);
  const QString zip = tmp.filePath("gamma.zip");
  dialogs->files.push_back(zip);
  EXPECT_EQ(p->ArchiveProject(t1), kDone);
  dialogs->choices.push_back(QString("Beta"));
  dialogs->answers.push_back(SuiteDialogs::Yes);
  EXPECT_EQ(p->DeleteProject(t1, true), kDone);
  dialogs->files.push_back(zip);
  dialogs->answers.push_back(SuiteDialogs::No); // keep Gamma, retrieve as Delta
  dialogs->names.push_back(QString("Delta"));
  EXPECT_EQ(p->RetrieveProject(t1, true), kDone);
  EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
  EXPECT_EQ(everything(QDir(disk).filePath("projects")), (QStringList{"Delta", "Gamma"}));
  EXPECT_EQ(storedCapacity("Gamma"), 3.0);
  EXPECT_EQ(storedCapacity("Delta"), 3.0);
  EXPECT_TRUE(QFileInfo(projects()).isSymLink() && QFileInfo(work()).isSymLink());
  EXPECT_EQ(everything(QDir(disk).filePath("work")).size(), 1); // the open project's copy
  ASSERT_EQ(p->CloseEnvironment(), kDone);
  EXPECT_TRUE(everything(QDir(disk).filePath("work")).isEmpty());
}

// A pipe where the program opens a file of a project or of a working copy,
// or as the archive to retrieve, would wait for a writer for ever: it is
// refused at once, with a message naming the file.
TEST_F(Store, APipeInAProjectOrWorkFolderNeverBlocks) {
  struct Case {
    const char* what;
    QString pipe; // relative to the test's folder
    // 0: only a start; 1: Open; 2: the start's opening of a recent project;
    // 3: Retrieve from it
    int open;
  };
  const std::vector<Case> cases = {
      {"description", "Projects/Alpha/Project.ini", 1},
      {"journal", "Projects/Alpha/LNW50.MDB-journal", 1},
      {"write-ahead log", "Projects/Alpha/LNW50.MDB-wal", 2},
      {"working copy's marker", "work/project-0123456789ab/.lnw50-working-copy", 0},
      {"archive", "archive.zip", 3},
  };
  for (const Case& c : cases) {
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    saveProject("Alpha", 1);
    const QString pipe = tmp.filePath(c.pipe);
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    QFile::remove(pipe);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << c.what;
    const int code = runWithin(30, [&] {
      auto p = make();
      if (c.open == 0) return 3;
      if (c.open == 3) {
        dialogs->files.push_back(pipe);
        QString text;
        if (p->RetrieveProject(text, true) != kFailed) return 4;
      } else if (p->OpenProject("Alpha", "", c.open == 2) != kFailed) {
        return 4;
      }
      if (dialogs->errors.size() != 1 ||
          !dialogs->errors[0].contains(QFileInfo(pipe).fileName() + " is not a file"))
        return 5;
      return p->CurrentProject() == nullptr ? 3 : 6;
    });
    EXPECT_EQ(code, 3) << c.what << (code == -2 ? ": it waited for the pipe" : "");
    // Nothing the program does not know as its own goes.
    EXPECT_TRUE(QFileInfo::exists(pipe)) << c.what;
  }
}

// A box that tries the projects lock from a descriptor of its own while it is
// open: another program's save waits for no box.
class LockProbingDialogs : public ScriptedSuiteDialogs {
public:
  explicit LockProbingDialogs(QString root) : m_root(std::move(root)) {}
  QStringList heldDuring; // the boxes shown while the lock was held
  int boxes = 0;
  std::function<void()> beforeYesNo; // runs when a yes/no question opens

  std::optional<QString> askProjectName(const QString& t, const QString& p,
                                        const QString& i) override {
    probe("name " + t);
    return ScriptedSuiteDialogs::askProjectName(t, p, i);
  }
  std::optional<QString> chooseProject(const QString& t, const QStringList& n,
                                       const QString& s) override {
    probe("list " + t);
    return ScriptedSuiteDialogs::chooseProject(t, n, s);
  }
  Answer askYesNoCancel(const QString& t, const QString& x) override {
    probe(x);
    return ScriptedSuiteDialogs::askYesNoCancel(t, x);
  }
  Answer askYesNo(const QString& t, const QString& x, Answer d) override {
    if (beforeYesNo) beforeYesNo();
    return ScriptedSuiteDialogs::askYesNo(t, x, d);
  }
  ChangedChoice askReplaceChanged(const QString& t, const QString& x) override {
    probe(x);
    return ScriptedSuiteDialogs::askReplaceChanged(t, x);
  }
  void showError(const QString& t, const QString& x) override {
    probe(x);
    ScriptedSuiteDialogs::showError(t, x);
  }
  std::optional<QString> chooseSaveFile(const QString& t, const QString& s) override {
    probe("file " + t);
    return ScriptedSuiteDialogs::chooseSaveFile(t, s);
  }
  std::optional<QString> chooseOpenFile(const QString& t, const QString& f) override {
    probe("file " + t);
    return ScriptedSuiteDialogs::chooseOpenFile(t, f);
  }

private:
  void probe(const QString& box) {
    ++boxes;
    const int fd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) heldDuring << box;
    ::close(fd);
  }
  QString m_root;
};

TEST_F(Store, NoBoxIsOpenWhileTheProjectsLockIsHeld) {
  struct Case {
    const char* what;
    std::function<std::int32_t(ProjectServices&, LockProbingDialogs&)> command;
  };
  QString t1, t2;
  const std::vector<Case> cases = {
      {"rename onto a project in use",
       [&](ProjectServices& p, LockProbingDialogs& asks) {
         const int held = ::open(QFile::encodeName(QDir(projects()).filePath("Beta")).constData(),
                                 O_RDONLY | O_DIRECTORY);
         ::flock(held, LOCK_EX | LOCK_NB);
         asks.names.push_back(QString("Beta"));
         asks.answers.push_back(SuiteDialogs::Yes);
         const std::int32_t r = p.ProjectProperties();
         ::close(held);
         return r;
       }},
      {"delete of a project removed meanwhile",
       [&](ProjectServices& p, LockProbingDialogs& asks) {
         asks.choices.push_back(QString("Beta"));
         asks.answers.push_back(SuiteDialogs::Yes);
         asks.beforeYesNo = [&] { QFile::remove(QDir(projects()).filePath("Beta/LNW50.MDB")); };
         return p.DeleteProject(t1, true);
       }},
      {"save as onto another project",
       [&](ProjectServices& p, LockProbingDialogs& asks) {
         asks.names.push_back(QString("Beta"));
         asks.answers.push_back(SuiteDialogs::Cancel);
         return p.SaveProjectAs(t1, t2);
       }},
      {"save of a project another program saved since",
       [&](ProjectServices& p, LockProbingDialogs& asks) {
         auto other = make();
         if (other->OpenProject("Alpha", "", false) != kDone || other->SaveProject(t1, t2) != kDone)
           return kDone; // fails the case
         asks.changed.push_back(SuiteDialogs::ChangedChoice::OtherName);
         asks.names.push_back(QString("Beta"));
         asks.answers.push_back(SuiteDialogs::Cancel);
         return p.SaveProject(t1, t2);
       }},
  };
  for (const Case& c : cases) {
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    auto asks = std::make_shared<LockProbingDialogs>(projects());
    auto p = make(nullptr, asks);
    ASSERT_EQ(p->OpenProject("Alpha", "", false), kDone) << c.what;
    const std::int32_t r = c.command(*p, *asks);
    EXPECT_NE(r, kDone) << c.what;
    EXPECT_GE(asks->boxes, 2) << c.what;
    EXPECT_TRUE(asks->heldDuring.isEmpty())
        << c.what << ": " << asks->heldDuring.join(" | ").toStdString();
    EXPECT_EQ(storedCapacity("Alpha"), 1.0) << c.what;
  }
}

// A start removes a working copy only when the folder proves itself the one
// the program made: a user's copy of it (its marker copied along), one the
// user renamed in another case and one whose marker is another program's
// stay.
TEST_F(Store, StartRemovesOnlyWhatProvesItselfItsOwnWorkingCopy) {
  const QStringList ended = leaveWorkCopiesOfEndedPrograms(4, start());
  ASSERT_EQ(ended.size(), 4);
  auto copyFolder = [](const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& f : everything(from))
      ASSERT_TRUE(QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)));
  };
  const QString backup = QDir(work()).filePath("project-backup");
  copyFolder(ended[0], backup);
  const QString twin =
      QDir(work()).filePath("project-" + hex32().left(12)); // named as the program names
  copyFolder(ended[0], twin);
  const QString caps = QDir(work()).filePath("PROJECT-caps");
  ASSERT_TRUE(QDir().rename(ended[1], caps));
  // Another program's marker of the same form: its first line differs.
  const QString marker = QDir(ended[2]).filePath(".lnw50-working-copy");
  QByteArray text = readAll(marker);
  ASSERT_TRUE(text.startsWith("LNW50 "));
  text.replace(0, 6, "LNW51 ");
  writeText(marker, text);
  auto p = make();
  QStringList kept{"PROJECT-caps", QFileInfo(ended[2]).fileName(), "project-backup",
                   QFileInfo(twin).fileName()};
  kept.sort();
  EXPECT_EQ(everything(work()), kept); // the program's own stale copy went
  for (const QString& folder : {backup, twin, caps})
    EXPECT_EQ(everything(folder), (QStringList{".lnw50-working-copy", "LNW50.MDB"}));
}

class Retrieve : public Store {
protected:
  void SetUp() override {
    Store::SetUp();
    saveProject("Model", 5);
    saveProject("Keep", 7);
    // An archive of Model in a file of another name; no project of that name
    // is left.
    zip = tmp.filePath("model-archive.zip");
    auto p = make();
    ASSERT_EQ(p->OpenProject("Model", "", false), kDone);
    dialogs->files.push_back(zip);
    QString archived;
    ASSERT_EQ(p->ArchiveProject(archived), kDone);
    dialogs->answers.push_back(SuiteDialogs::Yes);
    dialogs->choices.push_back(QString("Model"));
    QString text;
    ASSERT_EQ(p->DeleteProject(text, true), kDone);
    ASSERT_EQ(p->CloseEnvironment(), kDone);
    ASSERT_EQ(everything(projects()), QStringList{"Keep"});
  }

  // Model retrieved whole, under its own name.
  void expectRetrieved(const std::string& at) {
    EXPECT_EQ(everything(projects()), (QStringList{"Keep", "Model"})) << at;
    EXPECT_EQ(everything(QDir(projects()).filePath("Model")), kProjectFileNames) << at;
    EXPECT_EQ(storedCapacity("Model"), 5.0) << at;
    EXPECT_EQ(ProjectDescription::read(QDir(projects()).filePath("Model/Project.ini")).name,
              "Model")
        << at;
    EXPECT_EQ(storedCapacity("Keep"), 7.0) << at;
  }

  QString zip;
};

// Another program starts while a retrieve is at any of its steps, the
// unpacking included: the retrieve ends with the project whole, under its
// own name.
TEST_F(Retrieve, StartDuringARetrieveLeavesItWhole) {
  bool finished = false;
  int paused = 0;
  for (int at = 1; at <= 200 && !finished; ++at) {
    const PausedRun run = runPaused(
        [&] {
          auto p = make(pauseAtStep);
          dialogs->files.push_back(zip);
          g_pauseAt = at;
          QString text;
          const bool done = p->RetrieveProject(text, true) == kDone;
          if (done && p->CurrentProject()->ProjectName() != "Model") return 8;
          return done ? (g_pauseAt > 0 ? 7 : 3) : 5;
        },
        [&] {
          auto other = make(); // the second program's start
          const QStringList names = other->ProjectNames();
          EXPECT_TRUE(names == QStringList{"Keep"} || names == (QStringList{"Keep", "Model"}))
              << "step " << at;
        });
    paused += run.paused ? 1 : 0;
    ASSERT_TRUE(run.code == 3 || run.code == 7) << "step " << at << ": exit " << run.code;
    finished = run.code == 7;
    expectRetrieved("step " + std::to_string(at));
    auto p = make(); // the retrieving program's working copy is gone
    EXPECT_TRUE(everything(work()).isEmpty()) << "step " << at;
    QDir(QDir(projects()).filePath("Model")).removeRecursively();
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(paused, 10);
}

// Every write, sync and close fails from any step of a retrieve on, with a
// disk error or a full disk: the retrieve says why and leaves nothing, or
// (failing only after the project is in place) ends with the project whole.
TEST_F(Retrieve, FailingWritesAreReportedAndLeaveNothing) {
  bool finished = false;
  int reported = 0;
  for (int at = 1; at <= 200 && !finished; ++at) {
    const int failure = at % 2 == 0 ? ENOSPC : EIO;
    const int code = runEnding([&] {
      auto p = make(failWritesAtStep);
      dialogs->files.push_back(zip);
      g_failWritesWith = failure;
      g_failWritesAt = at;
      QString text;
      const std::int32_t r = p->RetrieveProject(text, true);
      if (r == kDone)
        return p->CurrentProject()->ProjectName() == "Model" ? (g_failWritesAt > 0 ? 7 : 3) : 8;
      if (r != kFailed || dialogs->errors.size() != 1) return 11;
      const QString why = QString::fromLocal8Bit(std::strerror(failure));
      if (!dialogs->errors[0].contains(why)) return 12;
      p->CloseProject();
      return 10;
    });
    ASSERT_TRUE(code == 3 || code == 7 || code == 10) << "step " << at << ": exit " << code;
    finished = code == 7;
    if (code == 10) {
      ++reported;
      EXPECT_EQ(everything(projects()), QStringList{"Keep"}) << "step " << at;
      EXPECT_TRUE(everything(work()).isEmpty()) << "step " << at;
    } else {
      expectRetrieved("step " + std::to_string(at));
    }
    auto p = make();
    EXPECT_EQ(storedCapacity("Keep"), 7.0);
    QDir(QDir(projects()).filePath("Model")).removeRecursively();
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(reported, 10);
}

TEST(FailingWrites, FailFromTheCallOn) {
  QTemporaryDir tmp;
  const QString file = tmp.filePath("f");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0 || ::write(fd, "a", 1) != 1) _exit(2);
    if (!failWritesFromNow(ENOSPC)) _exit(3);
    if (::write(fd, "b", 1) != -1 || errno != ENOSPC) _exit(4);
    if (::fsync(fd) != -1 || errno != ENOSPC) _exit(5);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readAll(file), "a");
}

// Two programs started on the same projects folder, each with dialogs of its
// own, with the projects given open.
struct TwoPrograms {
  std::shared_ptr<ScriptedSuiteDialogs> asksA = std::make_shared<ScriptedSuiteDialogs>();
  std::shared_ptr<ScriptedSuiteDialogs> asksB = std::make_shared<ScriptedSuiteDialogs>();
  std::unique_ptr<ProjectServices> a;
  std::unique_ptr<ProjectServices> b;
  TwoPrograms(
      const std::function<std::unique_ptr<ProjectServices>(std::shared_ptr<SuiteDialogs>)>& start,
      const QString& openInA, const QString& openInB)
      : a(start(asksA)), b(start(asksB)) {
    EXPECT_EQ(a->OpenProject(openInA, "", false), kDone);
    EXPECT_EQ(b->OpenProject(openInB, "", false), kDone);
  }
};

// Two programs have the same project open and save in turn: the later save
// asks before it replaces the other's work, and each answer does what it
// says.
TEST_F(Store, TwoProgramsSavingOneProjectAskBeforeReplacing) {
  using Choice = SuiteDialogs::ChangedChoice;
  for (const Choice answer : {Choice::Cancel, Choice::Replace, Choice::OtherName}) {
    const int n = static_cast<int>(answer);
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    TwoPrograms two(starter(), "Alpha", "Alpha");
    auto& [asksA, asksB, a, b] = two;
    QString t1, t2;
    // A saves twice: nobody else saved, nothing is asked.
    for (double v : {10.0, 11.0}) {
      setCapacity(*a, v);
      ASSERT_EQ(a->SaveProject(t1, t2), kDone) << n;
    }
    EXPECT_TRUE(asksA->questions.isEmpty()) << n;

    setCapacity(*b, 20);
    b->setProjectDirty(true);
    asksB->changed.push_back(answer);
    asksB->names.push_back(QString("Alpha B"));
    const std::int32_t r = b->SaveProject(t1, t2);
    ASSERT_EQ(asksB->questions.size(), 1) << n;
    EXPECT_TRUE(asksB->questions[0].contains("another program")) << n;
    switch (answer) {
    case Choice::Cancel:
      EXPECT_EQ(r, kCancelled);
      EXPECT_EQ(storedCapacity("Alpha"), 11.0);
      EXPECT_TRUE(b->ProjectDirty());
      EXPECT_EQ(a->ProjectNames(), QStringList{"Alpha"});
      // B asks again at its next save.
      EXPECT_EQ(b->SaveProject(t1, t2), kCancelled);
      EXPECT_EQ(asksB->questions.size(), 2);
      break;
    case Choice::Replace:
      EXPECT_EQ(r, kDone);
      EXPECT_EQ(storedCapacity("Alpha"), 20.0);
      // B's next save asks nothing; A's asks in its turn.
      setCapacity(*b, 21);
      EXPECT_EQ(b->SaveProject(t1, t2), kDone);
      EXPECT_EQ(asksB->questions.size(), 1);
      setCapacity(*a, 12);
      EXPECT_EQ(a->SaveProject(t1, t2), kCancelled);
      EXPECT_EQ(asksA->questions.size(), 1);
      EXPECT_EQ(storedCapacity("Alpha"), 21.0);
      break;
    case Choice::OtherName:
      EXPECT_EQ(r, kDone);
      EXPECT_EQ(b->CurrentProject()->ProjectName(), "Alpha B");
      EXPECT_EQ(storedCapacity("Alpha"), 11.0);
      EXPECT_EQ(storedCapacity("Alpha B"), 20.0);
      setCapacity(*b, 22);
      EXPECT_EQ(b->SaveProject(t1, t2), kDone);
      EXPECT_EQ(asksB->questions.size(), 1);
      EXPECT_EQ(storedCapacity("Alpha B"), 22.0);
      break;
    }
    EXPECT_TRUE(asksA->errors.isEmpty() && asksB->errors.isEmpty()) << n;
    EXPECT_EQ(everything(projects()), a->ProjectNames()) << n;
  }
}

// A rename or save as by one program onto the name of the project another
// program has open: that program's next save asks.
TEST_F(Store, ReplacedByAnotherProgramsSaveAsIsAskedAbout) {
  saveProject("Alpha", 1);
  saveProject("Beta", 2);
  TwoPrograms two(starter(), "Alpha", "Beta");
  auto& [asksA, asksB, a, b] = two;
  asksB->names.push_back(QString("Alpha"));
  asksB->answers.push_back(SuiteDialogs::Yes);
  QString t1, t2;
  ASSERT_EQ(b->SaveProjectAs(t1, t2), kDone);
  EXPECT_EQ(storedCapacity("Alpha"), 2.0);
  setCapacity(*a, 3);
  EXPECT_EQ(a->SaveProject(t1, t2), kCancelled);
  EXPECT_EQ(asksA->questions.size(), 1);
  EXPECT_EQ(storedCapacity("Alpha"), 2.0);
}

// Retrieve asks before every name it would write over, the open project's
// included, and No or Cancel leave everything as it was.
TEST_F(Store, RetrieveAsksBeforeReplacingAnyProjectTheOpenOneIncluded) {
  struct Case {
    std::vector<SuiteDialogs::Answer> answers;
    std::vector<std::optional<QString>> names;
    std::int32_t result;
  };
  const std::vector<Case> cases = {
      {{SuiteDialogs::No, SuiteDialogs::No}, {QString("Alpha"), std::nullopt}, kCancelled},
      {{SuiteDialogs::No, SuiteDialogs::Cancel}, {QString("Alpha")}, kCancelled},
      {{SuiteDialogs::Cancel}, {}, kCancelled},
      {{SuiteDialogs::No}, {std::nullopt}, kCancelled},
      {{SuiteDialogs::No, SuiteDialogs::Yes}, {QString("Alpha")}, kDone},
  };
  const QString zip = tmp.filePath("beta.zip");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    auto p = make();
    ASSERT_EQ(openedCapacity(*p, "Beta"), 2.0);
    dialogs->files.push_back(zip);
    QString text;
    ASSERT_EQ(p->ArchiveProject(text), kDone);
    ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
    setCapacity(*p, 11); // not saved
    const QString open = p->CurrentProject()->ProjectFolder();

    dialogs->questions.clear();
    dialogs->files.push_back(zip);
    dialogs->answers.assign(c.answers.begin(), c.answers.end());
    dialogs->names.assign(c.names.begin(), c.names.end());
    EXPECT_EQ(p->RetrieveProject(text, true), c.result) << i;
    ASSERT_EQ(dialogs->questions.size(), static_cast<qsizetype>(c.answers.size())) << i;
    EXPECT_TRUE(dialogs->questions[0].contains("\"Beta\"")) << i;
    if (c.answers.size() > 1) {
      EXPECT_TRUE(dialogs->questions[1].contains("\"Alpha\"")) << i;
      EXPECT_TRUE(dialogs->questions[1].contains("open project")) << i;
    }
    EXPECT_EQ(everything(projects()), (QStringList{"Alpha", "Beta"})) << i;
    EXPECT_EQ(storedCapacity("Beta"), 2.0) << i;
    if (c.result == kDone) {
      EXPECT_EQ(storedCapacity("Alpha"), 2.0) << i;
      EXPECT_EQ(p->CurrentProject()->ProjectName(), "Alpha") << i;
      EXPECT_EQ(capacity(*p), 2.0) << i;
    } else {
      EXPECT_EQ(storedCapacity("Alpha"), 1.0) << i;
      EXPECT_EQ(p->CurrentProject()->ProjectFolder(), open) << i;
      EXPECT_EQ(capacity(*p), 11.0) << i;
    }
    EXPECT_TRUE(dialogs->errors.isEmpty()) << i;
    EXPECT_TRUE(dialogs->answers.empty() && dialogs->names.empty()) << i;
  }
}

// Delete offers no project beforehand and its question defaults to No.
TEST_F(Store, DeleteChoosesNothingBeforehandAndDefaultsToNo) {
  saveProject("Alpha", 1);
  saveProject("Beta", 2);
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  dialogs->choices.push_back(QString("Alpha"));
  QString text;
  EXPECT_EQ(p->DeleteProject(text, true), kCancelled); // no answer: No
  ASSERT_EQ(dialogs->preselections.size(), 1);
  EXPECT_EQ(dialogs->preselections[0], QString());
  ASSERT_EQ(dialogs->defaults.size(), 1u);
  EXPECT_EQ(dialogs->defaults[0], SuiteDialogs::No);
  EXPECT_EQ(p->ProjectNames(), (QStringList{"Alpha", "Beta"}));
  dialogs->choices.push_back(QString("Alpha"));
  dialogs->answers.push_back(SuiteDialogs::Yes);
  EXPECT_EQ(p->DeleteProject(text, true), kDone);
  EXPECT_EQ(p->ProjectNames(), QStringList{"Beta"});
}

} // namespace
} // namespace lnw::suite
