// The project store under stress: saves ended at every file-system step,
// leftovers of interrupted operations, working copies of ended processes, and
// archives that are no project.
#include "StoreTestSupport.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <set>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;

TEST_F(Store, SaveEndedAtAnyStepLeavesTheOldOrTheNewProject) {
  saveProject("Alpha", 11);
  // The save was ended before its rename several times.
  EXPECT_GT(saveEndedAtEachStep("Alpha", endAtStep, [](int at) { g_stepsLeft = at; }), 3);
}

// Another program starts on the same projects folder while a save is at any
// of its steps: its start-up recovery leaves the save's folder alone, and the
// save ends with the new project or fails and keeps the old one.
TEST_F(Store, StartDuringAnotherProgramsSaveLeavesTheSaveWhole) {
  saveProject("Alpha", 11);
  double stored = 11;
  bool finished = false;
  int paused = 0;
  for (int at = 1; at <= 200 && !finished; ++at) {
    const double next = 100 + at;
    const PausedRun run = runPaused([&] { return saveAlphaPausedAt(at, next); },
                                    [&] {
                                      auto other = make(); // the second program's start
                                      EXPECT_EQ(other->ProjectNames(), QStringList{"Alpha"})
                                          << "step " << at;
                                    });
    paused += run.paused ? 1 : 0;
    const int code = run.code;
    ASSERT_TRUE(code == 3 || code == 5 || code == 7) << "step " << at << ": exit " << code;
    finished = code == 7; // saved without reaching step `at`

    auto p = make();
    ASSERT_EQ(p->ProjectNames(), QStringList{"Alpha"}) << "step " << at;
    EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << "step " << at;
    const double found = openedCapacity(*p, "Alpha");
    EXPECT_EQ(found, code == 5 ? stored : next) << "step " << at << ": exit " << code;
    stored = found;
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(paused, 5);
}

// A rename over another project ended at any step: both projects under their
// own names, or the renamed one under the new name alone; over a project
// with the longest name of three-byte characters the rule allows as well.
TEST_F(Store, RenameOverAnotherProjectEndedAtAnyStepLosesNeither) {
  for (const QString& other :
       {QStringLiteral("Beta"), QString::fromUtf8("\xe2\x82\xac").repeated(71)}) {
    const std::string what = other.left(8).toStdString();
    bool finished = false;
    for (int at = 1; at <= 100 && !finished; ++at) {
      const int code = commandEndedAt(
          at,
          [&](ProjectServices& p) {
            dialogs->names.push_back(other);
            dialogs->answers.push_back(SuiteDialogs::Yes); // replace it
            return p.ProjectProperties() == kDone;
          },
          other);
      ASSERT_TRUE(code == 0 || code == 3) << what << " step " << at << ": exit " << code;
      finished = code == 3;

      auto p = make();
      const QStringList names = p->ProjectNames();
      EXPECT_EQ(everything(projects()), names) << what << " step " << at;
      if (names.size() == 2) {
        EXPECT_FALSE(finished) << what << " step " << at;
        EXPECT_EQ(names, (QStringList{"Alpha", other})) << what << " step " << at;
        EXPECT_EQ(openedCapacity(*p, "Alpha"), 1.0) << what << " step " << at;
        EXPECT_EQ(openedCapacity(*p, other), 2.0) << what << " step " << at;
      } else {
        EXPECT_EQ(names, QStringList{other}) << what << " step " << at;
        EXPECT_EQ(openedCapacity(*p, other), 1.0) << what << " step " << at;
      }
    }
    EXPECT_TRUE(finished) << what;
  }
}

TEST_F(Store, RenameOverAnotherProjectKeepsOneWholeProject) {
  saveProject("Alpha", 1);
  saveProject("Beta", 2);
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  dialogs->names.push_back(QString("Beta"));
  dialogs->answers.push_back(SuiteDialogs::Yes); // replace Beta
  ASSERT_EQ(p->ProjectProperties(), kDone);
  EXPECT_EQ(p->ProjectNames(), QStringList{"Beta"});
  EXPECT_EQ(everything(projects()), QStringList{"Beta"});
  EXPECT_EQ(openedCapacity(*p, "Beta"), 1.0);
}

TEST_F(Store, LeftoversAreRecoveredOrRemovedAtStart) {
  saveProject("Alpha", 1);
  saveProject("Source", 2);
  const QString root = projects();
  const QString src = QDir(root).filePath("Source");
  auto copyProject = [&](const QString& name) {
    const QString to = QDir(root).filePath(name);
    QDir().mkpath(to);
    for (const QString& f : QDir(src).entryList(QDir::Files | QDir::Hidden))
      QFile::copy(QDir(src).filePath(f), QDir(to).filePath(f));
  };
  // Left by interrupted saves, retrieves and deletes of this and earlier versions.
  copyProject(".save-" + hex32());
  copyProject(".retrieve-" + hex32());
  copyProject(".trash-" + hex32());
  copyProject(".deleted-" + hex32());
  copyProject("." + hex32());
  copyProject("Alpha.old-" + hex32()); // Alpha exists: this is the old copy
  copyProject("Beta.old-" + hex32());  // no Beta: this is Beta
  copyProject(".aside-" + hex32() + "-Gamma");
  // Not ours: left alone.
  QDir().mkpath(QDir(root).filePath(".keep"));
  QDir().mkpath(QDir(root).filePath("Delta.old-x"));
  QFile note(QDir(root).filePath("notes.txt"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.close();

  {
    // Even before a start cleans up, no leftover passes for a project.
    SuiteOptions o{tmp.filePath("config/QVF11.ini"), root, work(), program(), dialogs, {}};
    ProjectServices p(o);
    for (const QString& n : p.ProjectNames())
      EXPECT_FALSE(n.contains("old-") || n.startsWith('.')) << n.toStdString();
  }
  EXPECT_FALSE(ProjectServices::IsValidProjectName("Alpha.old-" + hex32()));
  EXPECT_TRUE(ProjectServices::IsValidProjectName("Delta.old-x"));
  auto p = make();
  EXPECT_EQ(p->ProjectNames(), (QStringList{"Alpha", "Beta", "Gamma", "Source"}));
  EXPECT_EQ(everything(root),
            (QStringList{".keep", "Alpha", "Beta", "Delta.old-x", "Gamma", "Source", "notes.txt"}));
  EXPECT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  EXPECT_EQ(openedCapacity(*p, "Beta"), 2.0);
  EXPECT_EQ(openedCapacity(*p, "Gamma"), 2.0);
}

TEST_F(Store, WorkingCopiesLiveAsLongAsTheirProject) {
  auto a = make();
  ASSERT_EQ(a->NewProject(), kDone);
  const QString held = a->CurrentProject()->ProjectFolder();
  ASSERT_EQ(a->NewProject(), kDone); // the first working copy goes with its project
  EXPECT_FALSE(QFileInfo::exists(held));
  const QString open = a->CurrentProject()->ProjectFolder();

  // A working copy of an ended process (its marker, which nobody holds), and
  // folders that are not the program's: an old one without any lock, and one
  // with a lock file of another kind.
  const QStringList ended = leaveWorkCopiesOfEndedPrograms(1, start());
  ASSERT_EQ(ended.size(), 1);
  const QString stale = ended[0];
  const QString oldCopy = QDir(work()).filePath("project-old123");
  QDir().mkpath(oldCopy);
  const QString locked = QDir(work()).filePath("project-locked1");
  QDir().mkpath(locked);
  QFile lock(QDir(locked).filePath(".lock"));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.close();
  const QString recent = QDir(work()).filePath("project-new123");
  QDir().mkpath(recent);
  const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  for (const QString& f : {stale, oldCopy, locked})
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(f).constData(), hourAgo, 0), 0);
  const QString other = QDir(work()).filePath("other");
  QDir().mkpath(other);

  auto b = make(); // a second start: the open project of `a` stays
  EXPECT_TRUE(QFileInfo::exists(QDir(open).filePath("LNW50.MDB")));
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo::exists(oldCopy));
  EXPECT_TRUE(QFileInfo::exists(locked));
  EXPECT_TRUE(QFileInfo::exists(recent));
  EXPECT_TRUE(QFileInfo::exists(other));

  ASSERT_EQ(a->CloseEnvironment(), kDone);
  EXPECT_FALSE(QFileInfo::exists(open));
  ASSERT_EQ(b->NewProject(), kDone);
  const QString bWork = b->CurrentProject()->ProjectFolder();
  b.reset(); // ending without CloseEnvironment removes it as well
  EXPECT_FALSE(QFileInfo::exists(bWork));
}

void put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xff)).append(static_cast<char>((v >> 8) & 0xff));
}
void put32(QByteArray& b, quint32 v) {
  put16(b, static_cast<int>(v & 0xffff));
  put16(b, static_cast<int>(v >> 16));
}

// A zip of deflated entries whose headers give an unpacked size (name, size)
// while their data are a few bytes: a bomb, as far as its headers tell.
void writeForgedZip(const QString& path,
                    const std::vector<std::pair<QByteArray, quint32>>& entries) {
  const QByteArray data("\x03\x00", 2); // an empty deflate stream
  QByteArray z;
  auto header = [&](const QByteArray& name, quint32 size, quint32 offset, bool central) {
    put32(z, central ? 0x02014b50u : 0x04034b50u);
    if (central) put16(z, 20);
    put16(z, 20);   // version needed
    put16(z, 0);    // flags
    put16(z, 8);    // deflate
    put16(z, 0);    // time
    put16(z, 0x21); // date
    put32(z, 0);    // crc
    put32(z, static_cast<quint32>(data.size()));
    put32(z, size);
    put16(z, static_cast<int>(name.size()));
    put16(z, 0); // extra
    if (central) {
      put16(z, 0); // comment
      put16(z, 0); // disk
      put16(z, 0); // internal attributes
      put32(z, 0); // external attributes
      put32(z, offset);
    }
    z.append(name);
  };
  std::vector<quint32> offsets;
  for (const auto& [name, size] : entries) {
    offsets.push_back(static_cast<quint32>(z.size()));
    header(name, size, 0, false);
    z.append(data);
  }
  const auto centralStart = static_cast<quint32>(z.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    header(entries[i].first, entries[i].second, offsets[i], true);
  const auto centralSize = static_cast<quint32>(z.size()) - centralStart;
  put32(z, 0x06054b50u);
  put16(z, 0);
  put16(z, 0);
  put16(z, static_cast<int>(entries.size()));
  put16(z, static_cast<int>(entries.size()));
  put32(z, centralSize);
  put32(z, centralStart);
  put16(z, 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(z);
}

TEST_F(Store, RetrieveRefusesWhatIsNoProject) {
  saveProject("Model", 5);
  QByteArray projectDb;
  {
    QFile f(QDir(projects()).filePath("Model/LNW50.MDB"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    projectDb = f.readAll();
  }
  QDir(QDir(projects()).filePath("Model")).removeRecursively();

  QByteArray random(8192, '\0');
  for (int i = 0; i < random.size(); ++i)
    random[i] = static_cast<char>((i * 7919 + 13) % 251);
  QByteArray noTables;
  {
    const QString path = tmp.filePath("empty.sqlite");
    scalar(path, "CREATE TABLE Other (x INTEGER)");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    noTables = f.readAll();
  }
  QByteArray damaged = projectDb;
  damaged.replace(1024, 2048, QByteArray(2048, '\x5a'));

  struct Case {
    const char* what;
    std::function<void(const QString&)> write;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"bomb",
       [](const QString& z) {
         writeForgedZip(z, {{"LNW50.MDB", 0x7ffffff0u}});
       },
       "256 MiB"},
      // Each entry small enough to need no ratio check; together too much.
      {"entries adding up",
       [](const QString& z) {
         std::vector<std::pair<QByteArray, quint32>> e;
         for (int i = 0; i < 257; ++i)
           e.push_back({"f" + QByteArray::number(i), 1024u * 1024u});
         writeForgedZip(z, e);
       },
       "256 MiB"},
      {"strongly compressed",
       [&](const QString& z) {
         writeZip(z, {{"LNW50.MDB", QByteArray(4 * 1024 * 1024, '\0')}});
       },
       "compressed far more"},
      {"too many entries",
       [&](const QString& z) {
         std::vector<std::pair<std::string, QByteArray>> e{{"LNW50.MDB", projectDb}};
         for (int i = 0; i < ProjectServices::kMaxArchiveEntries; ++i)
           e.push_back({std::string(1, 'f').append(std::to_string(i)), "x"});
         writeZip(z, e);
       },
       "too many entries"},
      {"database a folder",
       [&](const QString& z) {
         writeZip(z, {{"LNW50.MDB/", {}}, {"LNW50.MDB/x", "x"}});
       },
       "not a file"},
      {"random bytes",
       [&](const QString& z) {
         writeZip(z, {{"LNW50.MDB", random}});
       },
       "not a project database"},
      {"no project tables",
       [&](const QString& z) {
         writeZip(z, {{"LNW50.MDB", noTables}});
       },
       "tables of a project"},
      {"damaged database",
       [&](const QString& z) {
         writeZip(z, {{"LNW50.MDB", damaged}});
       },
       "holds no usable"},
  };
  auto p = make();
  for (const Case& c : cases) {
    const QString zip = tmp.filePath(QString("case.zip"));
    QFile::remove(zip);
    c.write(zip);
    dialogs->errors.clear();
    dialogs->files.push_back(zip);
    QString t;
    EXPECT_EQ(p->RetrieveProject(t, true), kFailed) << c.what;
    ASSERT_EQ(dialogs->errors.size(), 1) << c.what;
    EXPECT_TRUE(dialogs->errors[0].contains(c.message))
        << c.what << ": " << dialogs->errors[0].toStdString();
    EXPECT_TRUE(everything(projects()).isEmpty()) << c.what;
    EXPECT_EQ(p->CurrentProject(), nullptr) << c.what;
  }

  // The project itself is retrieved.
  writeZip(tmp.filePath("good.zip"), {{"LNW50.MDB", projectDb}});
  dialogs->files.push_back(tmp.filePath("good.zip"));
  QString t;
  ASSERT_EQ(p->RetrieveProject(t, true), kDone);
  EXPECT_EQ(p->ProjectNames(), QStringList{"good"});
}

// An archive written where a project or a working copy lies would take the
// place of its files: such a path is refused, however it is reached.
TEST_F(Store, ArchiveIntoTheProjectsFolderOrAWorkingCopyIsRefused) {
  saveProject("Alpha", 1);
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  const QString alpha = QDir(projects()).filePath("Alpha");
  ASSERT_TRUE(QFile::link(alpha, tmp.filePath("alpha-link")));
  ASSERT_TRUE(QFile::link(QDir(alpha).filePath("LNW50.MDB"), tmp.filePath("database.zip")));
  const QString workCopy = p->CurrentProject()->ProjectFolder();
  const QStringList refused = {
      QDir(alpha).filePath("LNW50.MDB"),
      QDir(alpha).filePath("Alpha.zip"),
      QDir(projects()).filePath("Alpha.zip"),
      tmp.filePath("alpha-link/LNW50.MDB"),
      tmp.filePath("database.zip"),
      QDir(workCopy).filePath("LNW50.MDB"),
      tmp.filePath("Projects/../Projects/Alpha/Project.ini"),
  };
  QString text;
  for (const QString& path : refused) {
    dialogs->errors.clear();
    dialogs->files.push_back(path);
    EXPECT_EQ(p->ArchiveProject(text), kFailed) << path.toStdString();
    ASSERT_EQ(dialogs->errors.size(), 1) << path.toStdString();
    EXPECT_TRUE(dialogs->errors[0].contains("projects folder or a working copy"))
        << dialogs->errors[0].toStdString();
    QString why;
    EXPECT_TRUE(ProjectServices::CheckProjectDatabase(QDir(alpha).filePath("LNW50.MDB"), &why))
        << path.toStdString() << ": " << why.toStdString();
    EXPECT_TRUE(ProjectServices::CheckProjectDatabase(QDir(workCopy).filePath("LNW50.MDB"), &why))
        << path.toStdString() << ": " << why.toStdString();
  }
  EXPECT_EQ(everything(alpha), kProjectFileNames);
  EXPECT_EQ(everything(projects()), QStringList{"Alpha"});
  EXPECT_EQ(capacity(*p), 1.0);
  p.reset();
  auto q = make();
  EXPECT_EQ(openedCapacity(*q, "Alpha"), 1.0);
  // Beside the projects folder, the archive is written.
  dialogs->files.push_back(tmp.filePath("Alpha.zip"));
  EXPECT_EQ(q->ArchiveProject(text), kDone);
}

// An archive behind a symbolic link (archives kept on another disk, say) is
// retrieved as the archive itself; the link stays.
TEST_F(Store, AnArchiveBehindALinkIsRetrieved) {
  saveProject("Alpha", 1);
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  ASSERT_TRUE(QDir().mkpath(tmp.filePath("disk")));
  const QString zip = tmp.filePath("disk/alpha.zip");
  dialogs->files.push_back(zip);
  QString text;
  ASSERT_EQ(p->ArchiveProject(text), kDone);
  const QString link = tmp.filePath("alpha.zip");
  ASSERT_TRUE(QFile::link(zip, link));
  dialogs->files.push_back(link);
  dialogs->answers.push_back(SuiteDialogs::No); // keep Alpha, retrieve as Beta
  dialogs->names.push_back(QString("Beta"));
  EXPECT_EQ(p->RetrieveProject(text, true), kDone) << dialogs->errors.join('\n').toStdString();
  EXPECT_TRUE(dialogs->errors.isEmpty());
  EXPECT_EQ(storedCapacity("Beta"), 1.0);
  EXPECT_EQ(everything(projects()), (QStringList{"Alpha", "Beta"}));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A project's file that is a link (to another project's file outside, say)
// is no file of the project: opening the project fails, naming the file, and
// nothing is copied from where the link leads.
TEST_F(Store, AProjectFileThatIsALinkIsNeverFollowed) {
  for (const QString file : {"LNW50.MDB", "Project.ini", "LNW50.MDB-journal"}) {
    const std::string what = file.toStdString();
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    const QString outside = tmp.filePath("outside");
    QDir(outside).removeRecursively();
    saveProject("Outside", 9);
    saveProject("Alpha", 1);
    ASSERT_TRUE(QDir().rename(QDir(projects()).filePath("Outside"), outside));
    const QString link = QDir(projects()).filePath("Alpha/" + file);
    QFile::remove(link);
    const QString leadsTo = QDir(outside).filePath(file == "Project.ini" ? file : "LNW50.MDB");
    ASSERT_TRUE(QFile::link(leadsTo, link)) << what;

    auto p = make();
    dialogs->errors.clear();
    EXPECT_EQ(p->OpenProject("Alpha", "", false), kFailed) << what;
    ASSERT_EQ(dialogs->errors.size(), 1) << what;
    EXPECT_TRUE(dialogs->errors[0].contains(file + " is not a file"))
        << what << ": " << dialogs->errors[0].toStdString();
    EXPECT_EQ(p->CurrentProject(), nullptr) << what;
    EXPECT_TRUE(everything(work()).isEmpty()) << what;
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << what;
    EXPECT_EQ(everything(outside), kProjectFileNames) << what;
  }
}

// A user's folder nested deep inside a project goes along with every save.
TEST_F(Store, AUsersFolderNestedDeepInAProjectNeverStopsASave) {
  saveProject("Alpha", 1);
  QString deep = QDir(projects()).filePath("Alpha/notes");
  for (int level = 0; level < 100; ++level)
    deep += "/d";
  ASSERT_TRUE(QDir().mkpath(deep));
  {
    QFile leaf(QDir(deep).filePath("leaf.txt"));
    ASSERT_TRUE(leaf.open(QIODevice::WriteOnly));
    leaf.write("at the bottom");
  }
  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  for (double value : {5.0, 6.0}) {
    setCapacity(*p, value);
    QString t1, t2;
    ASSERT_EQ(p->SaveProject(t1, t2), kDone) << dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(storedCapacity("Alpha"), value);
    QFile leaf(QDir(deep).filePath("leaf.txt"));
    ASSERT_TRUE(leaf.open(QIODevice::ReadOnly));
    EXPECT_EQ(leaf.readAll(), "at the bottom");
  }
  EXPECT_EQ(everything(projects()), QStringList{"Alpha"});
}

TEST(ProjectDatabaseCheck, AcceptsAProjectOnly) {
  QTemporaryDir tmp;
  const QString project = tmp.filePath("p.MDB");
  ASSERT_TRUE(ProjectServices::CreateProjectDatabase(project, QDir(binDir()).filePath("LNW50.ro")));
  QString error;
  EXPECT_TRUE(ProjectServices::CheckProjectDatabase(project, &error)) << error.toStdString();
  EXPECT_FALSE(ProjectServices::CheckProjectDatabase(tmp.path(), &error));
  EXPECT_FALSE(ProjectServices::CheckProjectDatabase(tmp.filePath("none"), &error));
  ASSERT_TRUE(QFile::link(project, tmp.filePath("link.MDB")));
  EXPECT_FALSE(ProjectServices::CheckProjectDatabase(tmp.filePath("link.MDB"), &error));
}

} // namespace
} // namespace lnw::suite
