// What the project-store tests share: a projects folder of their own,
// programs started on it, saved projects of a known content, and child
// processes ended or paused at a file-system step.
#pragma once

#include "../src/ProjectDescription.h"
#include "SqlTestSupport.h"
#include "suite/ProjectServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lnw::suite::test {

inline QString binDir() {
  // The test program lies in the build's output folder beside LNW50.ro.
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return QFileInfo(QString::fromLocal8Bit(buf, n > 0 ? static_cast<int>(n) : 0)).absolutePath();
}

// Every name in a folder, hidden ones included, sorted.
inline QStringList everything(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline QString hex32() { return QUuid::createUuid().toString(QUuid::Id128); }

// The files a stored project may hold.
inline const QStringList kProjectFileNames{"LNW50.MDB", "Project.ini"};

class Store : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dialogs = std::make_shared<ScriptedSuiteDialogs>();
    // The program's files are the test's own copies, in its own folder: a
    // program run as another user reads them wherever the build lies (a
    // folder that user may not enter).
    ASSERT_TRUE(QDir().mkpath(program()));
    ASSERT_TRUE(
        QFile::copy(QDir(binDir()).filePath("LNW50.ro"), QDir(program()).filePath("LNW50.ro")));
  }

  // A program started on the test's folders; hook is its file-step hook.
  std::unique_ptr<ProjectServices> make(std::function<void()> hook = nullptr,
                                        std::shared_ptr<SuiteDialogs> asks = nullptr) {
    SuiteOptions o{
        tmp.filePath("config/QVF11.ini"), projects(), work(), program(), asks ? asks : dialogs, {}};
    o.fileStepHook = std::move(hook);
    auto p = std::make_unique<ProjectServices>(o);
    EXPECT_EQ(p->InitEnvironment(program(), "LNW50", ""), kDone);
    return p;
  }
  // The folder of the program's files (a copy of those of the build).
  QString program() const { return tmp.filePath("program"); }
  // make() as a function of the dialogs alone.
  std::function<std::unique_ptr<ProjectServices>(std::shared_ptr<SuiteDialogs>)> starter() {
    return [this](std::shared_ptr<SuiteDialogs> asks) { return make(nullptr, std::move(asks)); };
  }
  // make() without arguments.
  std::function<std::unique_ptr<ProjectServices>()> start() {
    return [this] { return make(); };
  }
  QString projects() const { return tmp.filePath("Projects"); }
  QString work() const { return tmp.filePath("work"); }
  static QString db(ProjectServices& p) {
    return QDir(p.CurrentProject()->ProjectFolder()).filePath("LNW50.MDB");
  }
  static void setCapacity(ProjectServices& p, double capacity) {
    scalar(db(p), QString("UPDATE Systems SET fSystemCapacity = %1").arg(capacity));
  }
  static double capacity(ProjectServices& p) {
    return scalar(db(p), "SELECT fSystemCapacity FROM Systems").toDouble();
  }
  // In a child process: opens Alpha with the file-step hook, gives it the
  // capacity next, arms the hook (arm) and saves it; the save's result, or 4
  // when Alpha did not open.
  std::int32_t saveAlphaArmed(std::function<void()> hook, const std::function<void()>& arm,
                              double next) {
    auto p = make(std::move(hook));
    if (p->OpenProject("Alpha", "", false) != kDone) return 4;
    setCapacity(*p, next);
    arm();
    QString t1, t2;
    return p->SaveProject(t1, t2);
  }
  // In a child process of runPaused: saves Alpha (saveAlphaArmed), pausing
  // at step `at` of the save. 7 when saved without reaching the step, 3 when
  // saved, 5 when the save failed.
  int saveAlphaPausedAt(int at, double next);

  // A saved project of that name whose system capacity is the given value.
  void saveProject(const QString& name, double value) {
    auto p = make();
    ASSERT_EQ(p->NewProject(), kDone);
    setCapacity(*p, value);
    dialogs->names.push_back(name);
    QString t1, t2;
    ASSERT_EQ(p->SaveProjectAs(t1, t2), kDone);
    ASSERT_EQ(p->CloseEnvironment(), kDone);
  }

  // The capacity of a stored project as the program opens it.
  static double openedCapacity(ProjectServices& p, const QString& name) {
    if (p.OpenProject(name, "", false) != kDone) return -1;
    return capacity(p);
  }

  // The capacity stored in a project folder, read directly.
  double storedCapacity(const QString& name) const {
    const QVariant v = scalar(QDir(projects()).filePath(name + "/LNW50.MDB"),
                              "SELECT fSystemCapacity FROM Systems");
    return v.isValid() ? v.toDouble() : -1;
  }

  // Alpha (capacity 1) and `other` (2) saved anew; then a child process
  // opens Alpha and runs command with its file steps counted from there,
  // ending at step `at` (exit code 0). The child's exit code: 3 when command
  // succeeded, 5 when it failed.
  int commandEndedAt(int at, const std::function<bool(ProjectServices&)>& command,
                     const QString& other = QStringLiteral("Beta"));

  // Saves the stored project `name` with a new capacity in a child process
  // started with hook, again and again, ended one step later each time
  // (arm(at) arms the hook just before the save, arm(0) disarms it after),
  // until a save runs to its end. After each, the next start lists exactly
  // that project, with the old or the new capacity (the new one once a save
  // ran to its end), and leaves nothing else behind. The number of ended
  // saves that left the old project.
  int saveEndedAtEachStep(const QString& name, std::function<void()> hook,
                          const std::function<void(int)>& arm);

  QTemporaryDir tmp;
  std::shared_ptr<ScriptedSuiteDialogs> dialogs;
};

// Child processes that end or pause at a file-system step: the step hook
// counts only once armed (steps before, such as opening, do not count).
inline int g_stepsLeft = 0;
inline void endAtStep() {
  if (g_stepsLeft > 0 && --g_stepsLeft == 0) _exit(0);
}

inline int g_pauseAt = 0;
inline int g_pauseIn = -1;
inline int g_pauseOut = -1;
// Tells the parent that the pause has come, then waits for its word.
inline void pauseAtStep() {
  if (g_pauseAt <= 0 || --g_pauseAt != 0) return;
  char c = 'p';
  if (write(g_pauseOut, &c, 1) != 1 || read(g_pauseIn, &c, 1) != 1) _exit(6);
}

// Runs child in a child process, which sets g_stepsLeft where its steps are
// to count (ending with exit code 0 at the last); the child's exit code.
inline int runEnding(const std::function<int()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    g_stepsLeft = 0;
    _exit(child());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline int Store::commandEndedAt(int at, const std::function<bool(ProjectServices&)>& command,
                                 const QString& other) {
  QDir(projects()).removeRecursively();
  saveProject("Alpha", 1);
  saveProject(other, 2);
  return runEnding([&] {
    auto p = make(endAtStep);
    if (p->OpenProject("Alpha", "", false) != kDone) return 4;
    g_stepsLeft = at;
    return command(*p) ? 3 : 5;
  });
}

inline int Store::saveEndedAtEachStep(const QString& name, std::function<void()> hook,
                                      const std::function<void(int)>& arm) {
  double stored = openedCapacity(*make(), name);
  bool finished = false;
  int oldSeen = 0;
  for (int at = 1; at <= 300 && !finished; ++at) {
    const double next = 100 + at;
    const int code = runEnding([&] {
      auto p = make(hook);
      if (p->OpenProject(name, "", false) != kDone) return 4;
      setCapacity(*p, next);
      arm(at);
      QString t1, t2;
      const bool saved = p->SaveProject(t1, t2) == kDone;
      arm(0);
      return saved ? 3 : 5;
    });
    EXPECT_TRUE(code == 0 || code == 3) << "step " << at << ": exit " << code;
    if (code != 0 && code != 3) return oldSeen;
    finished = code == 3;

    auto p = make();
    EXPECT_EQ(p->ProjectNames(), QStringList{name}) << "step " << at;
    EXPECT_EQ(everything(projects()), QStringList{name}) << "step " << at;
    EXPECT_TRUE(everything(work()).isEmpty()) << "step " << at;
    const double found = openedCapacity(*p, name);
    EXPECT_TRUE(found == stored || found == next) << "step " << at << ": " << found;
    if (found == stored && !finished) ++oldSeen;
    if (finished) {
      EXPECT_EQ(found, next);
    }
    stored = found;
    p.reset();
    EXPECT_TRUE(everything(work()).isEmpty()) << "step " << at;
  }
  EXPECT_TRUE(finished);
  return oldSeen;
}

struct PausedRun {
  int code = -1;       // the child's exit code
  bool paused = false; // whether step `at` was reached
};

// Runs child in a child process, which sets g_pauseAt where its steps are to
// count; at the last it pauses while whilePaused runs here.
inline PausedRun runPaused(const std::function<int()>& child,
                           const std::function<void()>& whilePaused) {
  int toParent[2];
  int toChild[2];
  PausedRun run;
  if (pipe(toParent) != 0 || pipe(toChild) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    close(toParent[0]);
    close(toChild[1]);
    g_pauseAt = 0;
    g_pauseIn = toChild[0];
    g_pauseOut = toParent[1];
    _exit(child());
  }
  close(toParent[1]);
  close(toChild[0]);
  char c = 0;
  if (pid > 0 && read(toParent[0], &c, 1) == 1) {
    run.paused = true;
    whilePaused();
    c = 'c';
    if (write(toChild[1], &c, 1) != 1) run.paused = false;
  }
  close(toParent[0]);
  close(toChild[1]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.code = WEXITSTATUS(status);
  return run;
}

inline int Store::saveAlphaPausedAt(int at, double next) {
  const std::int32_t r = saveAlphaArmed(
      pauseAtStep, [at] { g_pauseAt = at; }, next);
  if (r == 4) return 4;
  return r == kDone ? (g_pauseAt > 0 ? 7 : 3) : 5;
}

// Runs child in a child process and gives its exit code, or -2 when it has not
// ended after `seconds` (it is ended then): a call that waits for ever fails
// the test instead of stopping the run.
inline int runWithin(int seconds, const std::function<int()>& child) {
  const pid_t pid = fork();
  if (pid == 0) _exit(child());
  if (pid < 0) return -1;
  int status = 0;
  for (int waited = 0; waited < seconds * 100; ++waited) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

// What programs that ended without closing their projects leave in the work
// folder: the working copies of new projects, which nobody holds. `count`
// programs, each started with `start`, in one child process; their folders.
inline QStringList
leaveWorkCopiesOfEndedPrograms(int count,
                               const std::function<std::unique_ptr<ProjectServices>()>& start) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    std::vector<std::unique_ptr<ProjectServices>> programs;
    for (int i = 0; i < count; ++i) {
      programs.push_back(start());
      if (programs.back()->NewProject() != kDone) _exit(1);
      const QByteArray line = QFile::encodeName(programs.back()->CurrentProject()->ProjectFolder());
      if (write(out[1], line.constData(), static_cast<std::size_t>(line.size())) != line.size() ||
          write(out[1], "\n", 1) != 1)
        _exit(2);
    }
    _exit(0); // the working copies stay, as after a crash
  }
  close(out[1]);
  QByteArray text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<qsizetype>(n));
  close(out[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  QStringList folders;
  for (const QByteArray& line : text.split('\n'))
    if (!line.isEmpty()) folders << QFile::decodeName(line);
  return folders;
}

// Writes a zip with the given entries (name, content); a name ending in "/"
// is a folder.
inline void writeZip(const QString& path,
                     const std::vector<std::pair<std::string, QByteArray>>& entries) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, data] : entries) {
    if (name.back() == '/') {
      ASSERT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
      continue;
    }
    zip_source_t* s =
        zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Every entry below folder (hidden ones included) with its kind, mode and
// owner; a folder that cannot be listed shows as itself.
inline std::map<QString, QString> entriesOf(const QString& folder) {
  std::map<QString, QString> seen;
  std::vector<QString> todo{QString()};
  while (!todo.empty()) {
    const QString rel = todo.back();
    todo.pop_back();
    for (const QString& name : everything(QDir(folder).filePath(rel))) {
      const QString r = rel.isEmpty() ? name : rel + '/' + name;
      struct stat st {};
      if (lstat(QFile::encodeName(QDir(folder).filePath(r)).constData(), &st) != 0) continue;
      seen[r] = QString("%1 %2").arg(st.st_mode, 0, 8).arg(st.st_uid);
      if (S_ISDIR(st.st_mode)) todo.push_back(r);
    }
  }
  return seen;
}

// The marker of a copy of a working copy rewritten to name the copy's own
// device and inode, as when the copy took over the inode of the working copy
// once removed (keepTheRest: the birth time and file handle it names stay);
// or to name it by them alone.
inline void markerNamesItsOwnInode(const QString& folder, bool keepTheRest) {
  const QString marker = QDir(folder).filePath(".lnw50-working-copy");
  QFile f(marker);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  ASSERT_GE(lines.size(), 3);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
  QList<QByteArray> fields = lines[1].split(' ');
  ASSERT_GE(fields.size(), 2);
  fields[0] = QByteArray::number(static_cast<quint64>(st.st_dev));
  fields[1] = QByteArray::number(static_cast<quint64>(st.st_ino));
  if (!keepTheRest) fields = fields.mid(0, 2);
  lines[1] = fields.join(' ');
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(lines.join('\n'));
}

// The generation that a stored project's description gives.
inline QString generationOf(const QString& folder) {
  return ProjectDescription::read(QDir(folder).filePath("Project.ini")).generation;
}

// True while a program holds the projects lock of root (tried from a
// descriptor of its own, and let go at once).
inline bool projectsLockHeld(const QString& root) {
  const int fd = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

// Copies a folder as `cp -a` does (modes, times, links and pipes kept).
inline bool copyTree(const QString& from, const QString& to) {
  return QProcess::execute("cp", {"-a", "--", from, to}) == 0;
}

// Root reads and writes whatever it likes: a program that must meet what it
// may not read runs as nobody when the tests run as root, on folders given
// to nobody; else as the user running the tests.
inline constexpr uid_t kNobody = 65534;
inline bool testsRunAsRoot() { return geteuid() == 0; }
inline bool giveToProgram(const QString& folder) {
  return !testsRunAsRoot() ||
         QProcess::execute("chown", {"-R", QString("%1:%1").arg(kNobody), "--", folder}) == 0;
}
// In a child process: becomes that user where the tests run as root.
inline bool becomeProgramUser() {
  return !testsRunAsRoot() ||
         (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}
// Runs child in a child process as that user; its exit code (99: the user
// could not be taken on).
inline int runUnprivileged(const std::function<int()>& child) {
  return runEnding([&] { return becomeProgramUser() ? child() : 99; });
}

// In a child process: a mount namespace of the process's own (a user
// namespace first where the process is not root), and a file system that
// tells neither birth times nor file handles (ramfs) mounted on folder.
// False when either cannot be had here.
inline bool mountBareFileSystem(const QString& folder) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWNS) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const QByteArray& text) {
      QFile f(file);
      return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
      return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("ramfs", QFile::encodeName(folder).constData(), "ramfs", 0, nullptr) == 0;
}

} // namespace lnw::suite::test
