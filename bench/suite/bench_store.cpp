// The project store with a large project: a save of it, a start that
// completes a save of it left unfinished, and the commands on a small
// project beside a save of it set aside (its project changed since it was
// recorded) and not told yet, the open of the large project, alone and
// beside folders another user planted, and the open of the large project
// that tells of its save set aside. Each size is the megabytes of data the large project's
// database holds (Args); the small project is a new one.
#include "SqlTestSupport.h"
#include "suite/ProjectServices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using namespace lnw::suite;

// The folders of one run: its projects, working copies, settings and the
// program's files (the build's default data beside this program).
class Folders {
public:
  Folders() {
    QDir().mkpath(program());
    QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath("LNW50.ro"),
                QDir(program()).filePath("LNW50.ro"));
  }
  QString program() const { return m_tmp.filePath("program"); }
  QString projects() const { return m_tmp.filePath("Projects"); }
  QString project(const QString& name) const { return QDir(projects()).filePath(name); }

  // A program on these folders; hook: its file-step hook.
  std::unique_ptr<ProjectServices> start(std::function<void()> hook = nullptr) {
    SuiteOptions o{
        m_tmp.filePath("QVF11.ini"), projects(), m_tmp.filePath("work"), program(), m_dialogs, {}};
    o.fileStepHook = std::move(hook);
    auto p = std::make_unique<ProjectServices>(o);
    p->InitEnvironment(program(), "LNW50", "");
    m_dialogs->errors.clear();
    return p;
  }

  // A new project saved under that name, its database grown by `megabytes`
  // of data.
  bool saveProject(const QString& name, int megabytes) {
    auto p = start();
    m_dialogs->names.push_back(name);
    QString t1, t2;
    if (p->NewProject() != kDone || p->SaveProjectAs(t1, t2) != kDone) return false;
    p.reset();
    return megabytes == 0 || grow(QDir(project(name)).filePath("LNW50.MDB"), megabytes);
  }

  // Alpha, of the size the benchmark runs with.
  bool saveLargeProject(const benchmark::State& state) {
    return saveProject("Alpha", static_cast<int>(state.range(0)));
  }

  // A save of the project left by a program that ended once the save was
  // recorded, before any file of it moved.
  bool leaveRecordedSave(const QString& name) {
    const pid_t pid = fork();
    if (pid == 0) {
      bool armed = false;
      auto p = start([&] {
        if (armed && recordWritten()) _exit(0);
      });
      if (p->OpenProject(name, "", false) != kDone) _exit(4);
      setCapacity(*p, 99);
      armed = true;
      QString t1, t2;
      p->SaveProject(t1, t2);
      _exit(5); // the save ran to its end
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

  // True when a staging folder holds a save's record.
  bool recordWritten() const {
    for (const QString& name : QDir(projects()).entryList({".save-*"}, QDir::Dirs | QDir::Hidden))
      if (QFileInfo::exists(QDir(projects()).filePath(name + "/.lnw50-save"))) return true;
    return false;
  }

  // A save of the project left recorded, then set aside by the next start
  // once another program changed the project's description.
  bool leaveSetAsideSave(const QString& name) {
    if (!leaveRecordedSave(name)) return false;
    QFile ini(QDir(project(name)).filePath("Project.ini"));
    if (!ini.open(QIODevice::Append) || ini.write("; changed by another program\n") <= 0)
      return false;
    ini.close();
    start();
    return !QDir(projects()).entryList({".set-aside-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
  }

  // Removes the saves left, told and not.
  void removeLeftSaves() {
    for (const QString& name :
         QDir(projects()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
      if (name.startsWith('.')) QDir(QDir(projects()).filePath(name)).removeRecursively();
  }

  // `count` folders planted by another user (nobody; the benchmark runs as
  // root) to pass for saves of Alpha whose database was put in place: a
  // damaged record, and a whole copy of one naming Alpha's database as
  // brought.
  bool plantFoldersOfAnotherUser(int count) {
    if (::geteuid() != 0) return false;
    QFile db(QDir(project("Alpha")).filePath("LNW50.MDB"));
    if (!db.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&db)) return false;
    const QByteArray brought = QByteArray::number(db.size()) + ':' + hash.result().toHex();
    const QByteArray ini = "[Project]\nName=Alpha\n";
    QByteArray copy =
        "LNW50 save 2\ntarget Alpha\nfolder 1 2 b3.4\nmade 2026-01-01T00:00:00Z\ndatabase "
        "LNW50.MDB\nmode -\nfile LNW50.MDB absent " +
        brought +
        "\nfile LNW50.MDB-journal absent -\nfile LNW50.MDB-wal absent -\nfile Project.ini "
        "absent " +
        QByteArray::number(ini.size()) + ':' +
        QCryptographicHash::hash(ini, QCryptographicHash::Sha256).toHex() + '\n';
    copy +=
        "check " + QCryptographicHash::hash(copy, QCryptographicHash::Sha256).toHex() + "\nend\n";
    for (int i = 0; i < count; ++i) {
      const QString folder =
          QDir(projects()).filePath(".save-" + QUuid::createUuid().toString(QUuid::Id128));
      if (!QDir().mkdir(folder)) return false;
      for (const auto& [name, text] :
           {std::pair<const char*, QByteArray>{".lnw50-save", "LNW50 save 2\ntarget Alpha\n"},
            {".lnw50-save.copy", copy},
            {"Project.ini", ini}}) {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
        f.close();
        if (::chown(QFile::encodeName(f.fileName()).constData(), 65534, 65534) != 0) return false;
      }
      if (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0) return false;
    }
    return true;
  }

  static void setCapacity(ProjectServices& p, double capacity) {
    lnw::suite::test::scalar(QDir(p.CurrentProject()->ProjectFolder()).filePath("LNW50.MDB"),
                             QString("UPDATE Systems SET fSystemCapacity = %1").arg(capacity));
  }

  ScriptedSuiteDialogs& dialogs() { return *m_dialogs; }

private:
  // Adds a table of `megabytes` rows of a megabyte of random bytes each.
  static bool grow(const QString& database, int megabytes) {
    const QString conn = QUuid::createUuid().toString();
    bool ok = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
      db.setDatabaseName(database);
      QSqlQuery q(db);
      ok = db.open() && q.exec("CREATE TABLE Padding (b BLOB)") && q.exec("BEGIN");
      for (int i = 0; ok && i < megabytes; ++i)
        ok = q.exec("INSERT INTO Padding VALUES (randomblob(1048576))");
      ok = ok && q.exec("COMMIT");
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
  }

  QTemporaryDir m_tmp;
  std::shared_ptr<ScriptedSuiteDialogs> m_dialogs = std::make_shared<ScriptedSuiteDialogs>();
};

// The sizes of the large project, and a few runs of each (a run takes up to
// seconds).
void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(4);
}

// A save of the open project, its capacity changed first (not timed).
bool saveTimed(benchmark::State& state, ProjectServices& p, double& capacity) {
  state.PauseTiming();
  Folders::setCapacity(p, ++capacity);
  state.ResumeTiming();
  QString t1, t2;
  return p.SaveProject(t1, t2) == kDone;
}

void BM_SaveLargeProject(benchmark::State& state) {
  Folders f;
  if (!f.saveLargeProject(state)) return state.SkipWithError("no project");
  auto p = f.start();
  if (p->OpenProject("Alpha", "", false) != kDone) return state.SkipWithError("not opened");
  double capacity = 1;
  for (auto _ : state)
    if (!saveTimed(state, *p, capacity)) return state.SkipWithError("not saved");
}
BENCHMARK(BM_SaveLargeProject)->Apply(sizes);

void BM_StartCompletingALargeSave(benchmark::State& state) {
  Folders f;
  if (!f.saveLargeProject(state)) return state.SkipWithError("no project");
  for (auto _ : state) {
    state.PauseTiming();
    if (!f.leaveRecordedSave("Alpha")) return state.SkipWithError("no save left");
    state.ResumeTiming();
    f.start();
    state.PauseTiming();
    if (f.recordWritten()) return state.SkipWithError("not completed");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartCompletingALargeSave)->Apply(sizes);

// The small project Beta opened, or saved, beside a large save set aside.
void besideASetAsideSave(benchmark::State& state, bool save) {
  Folders f;
  if (!f.saveLargeProject(state) || !f.saveProject("Beta", 0) || !f.leaveSetAsideSave("Alpha"))
    return state.SkipWithError("no save set aside");
  auto p = f.start();
  if (p->OpenProject("Beta", "", false) != kDone) return state.SkipWithError("not opened");
  double capacity = 1;
  for (auto _ : state) {
    if (save ? !saveTimed(state, *p, capacity) : p->OpenProject("Beta", "", false) != kDone)
      return state.SkipWithError("not done");
  }
  if (!f.dialogs().errors.isEmpty()) state.SkipWithError("told of Alpha's save");
}

void BM_OpenBesideALargeSetAsideSave(benchmark::State& state) { besideASetAsideSave(state, false); }
BENCHMARK(BM_OpenBesideALargeSetAsideSave)->Apply(sizes);

void BM_SaveBesideALargeSetAsideSave(benchmark::State& state) { besideASetAsideSave(state, true); }
BENCHMARK(BM_SaveBesideALargeSetAsideSave)->Apply(sizes);

// The open of the large project, alone or beside 100 folders that another
// user planted to pass for saves of it left unfinished (a damaged record and
// a whole copy of one, naming the project's database as brought): those are
// not read, and cost the open nothing.
void openLargeProject(benchmark::State& state, int planted) {
  Folders f;
  if (!f.saveLargeProject(state)) return state.SkipWithError("no project");
  if (planted > 0 && !f.plantFoldersOfAnotherUser(planted))
    return state.SkipWithError("no other user to plant them (run as root)");
  for (auto _ : state) {
    auto p = f.start();
    if (p->OpenProject("Alpha", "", false) != kDone) return state.SkipWithError("not opened");
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
}

void BM_OpenLargeProject(benchmark::State& state) { openLargeProject(state, 0); }
BENCHMARK(BM_OpenLargeProject)->Apply(sizes);

void BM_OpenLargeProjectBesidePlantedFolders(benchmark::State& state) {
  openLargeProject(state, 100);
}
BENCHMARK(BM_OpenLargeProjectBesidePlantedFolders)->Apply(sizes);

// The open of the large project that tells of its save set aside.
void BM_OpenTellingALargeSetAsideSave(benchmark::State& state) {
  Folders f;
  if (!f.saveLargeProject(state)) return state.SkipWithError("no project");
  for (auto _ : state) {
    state.PauseTiming();
    f.removeLeftSaves();
    if (!f.leaveSetAsideSave("Alpha")) return state.SkipWithError("no save set aside");
    auto p = f.start();
    state.ResumeTiming();
    if (p->OpenProject("Alpha", "", false) != kDone) return state.SkipWithError("not opened");
    state.PauseTiming();
    if (f.dialogs().errors.size() != 1) return state.SkipWithError("not told");
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTellingALargeSetAsideSave)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
