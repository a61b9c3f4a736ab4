// Two users on one projects folder (sticky and open to all, or a group's
// with set-group-id): what another user plants, renames or drops there
// changes nothing a user is told of a project, costs a command nothing but a
// look at its entry, and stops no save of the user's. The program's user is
// the one running the tests; the other user is nobody (the tests running as
// root).
#include "FileCalls.h"
#include "StoreTestSupport.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;
using namespace lnw::suite::test::calls;

// A file's fingerprint as a save's record gives it: its size and SHA-256.
QByteArray fingerprintOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = f.readAll();
  return QByteArray::number(data.size()) + ':' +
         QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// A file's identity as a verdict keys it: device, inode, size and times.
QByteArray keyOf(const QString& path) {
  struct stat st {};
  if (stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  auto time = [](const timespec& t) {
    return QByteArray::number(static_cast<qint64>(t.tv_sec)) + '.' +
           QByteArray::number(static_cast<qint64>(t.tv_nsec));
  };
  return QByteArray::number(static_cast<quint64>(st.st_dev)) + ':' +
         QByteArray::number(static_cast<quint64>(st.st_ino)) + ':' +
         QByteArray::number(static_cast<qint64>(st.st_size)) + ':' + time(st.st_mtim) + ':' +
         time(st.st_ctim);
}

// A text as the program writes a record or a verdict: with its check.
QByteArray checked(const QByteArray& text) {
  return text + "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() +
         "\nend\n";
}

// A whole record of a save of Alpha, as a program could have written it,
// bringing a database and a description of those fingerprints.
QByteArray recordOfAlpha(const QByteArray& database, const QByteArray& description) {
  return checked("LNW50 save 2\ntarget Alpha\nfolder 1 2 b3.4\nmade 2026-01-01T00:00:00Z\n"
                 "database LNW50.MDB\nmode -\nfile LNW50.MDB absent " +
                 database +
                 "\nfile LNW50.MDB-journal absent -\nfile LNW50.MDB-wal absent -\n"
                 "file Project.ini absent " +
                 description + "\n");
}

// Every file of a folder (not below it) with its content.
std::map<QString, QByteArray> contentsOf(const QString& folder) {
  std::map<QString, QByteArray> found;
  for (const QString& name : everything(folder)) {
    QFile f(QDir(folder).filePath(name));
    found[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
  }
  return found;
}

// As the other user, in a child process: true when `act` was done.
bool asOtherUser(const std::function<bool()>& act) {
  return runUnprivileged([&] { return act() ? 3 : 4; }) == 3;
}

// Writes a file, its time of change of content set to `time` where given.
bool put(const QString& path, const QByteArray& content,
         const std::optional<timespec>& time = std::nullopt) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
    return false;
  f.close();
  if (!time) return true;
  const timespec times[2] = {*time, *time};
  return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// What another user plants in the projects folder to pass for a save of
// the user's project Alpha that put Alpha's database in place and left its
// description waiting in that folder.
enum class Planted {
  DamagedRecordTimed,  // a damaged record, a description timed as Alpha's database
  DamagedRecordCopy,   // a damaged record and a whole copy of one
  EarlierRecordTimed,  // a record of an earlier version, the description timed
  SetAsideWithVerdict, // a save set aside whose verdict vouches for Alpha's database
};

// The folder `folder` planted as `kind`, by the other user: true when made.
bool plant(const QString& folder, Planted kind, const QString& alpha) {
  const QString database = QDir(alpha).filePath("LNW50.MDB");
  struct stat db {};
  if (stat(QFile::encodeName(database).constData(), &db) != 0) return false;
  const QByteArray ini = "[Project]\nName=Alpha\n";
  const QByteArray iniPrint = QByteArray::number(ini.size()) + ':' +
                              QCryptographicHash::hash(ini, QCryptographicHash::Sha256).toHex();
  const QByteArray damaged = "LNW50 save 2\ntarget Alpha\nfolder 1 2 b3.4\nmade 20";
  // What the planting user cannot know, the test gives: the fingerprint
  // and identity of the user's database.
  const QByteArray dbPrint = fingerprintOf(database);
  const QByteArray dbKey = keyOf(database);
  const QByteArray made = "4096:" + QByteArray(64, 'a');
  return asOtherUser([&] {
    auto in = [&](const char* name) { return QDir(folder).filePath(name); };
    if (!QDir().mkdir(folder)) return false;
    switch (kind) {
    case Planted::DamagedRecordTimed:
      return put(in(".lnw50-save"), damaged) && put(in("Project.ini"), ini, db.st_mtim);
    case Planted::DamagedRecordCopy:
      return put(in(".lnw50-save"), damaged) &&
             put(in(".lnw50-save.copy"), recordOfAlpha(dbPrint, iniPrint)) &&
             put(in("Project.ini"), ini);
    case Planted::EarlierRecordTimed:
      return put(in(".lnw50-save"),
                 "LNW50 save\ntarget Alpha\nfolder 1 2 b3.4\ndatabase "
                 "LNW50.MDB\nmode -\nstaged LNW50.MDB\nstaged Project.ini\nend\n") &&
             put(in("Project.ini"), ini, db.st_mtim);
    case Planted::SetAsideWithVerdict:
      return put(in(".lnw50-save"), recordOfAlpha(made, iniPrint)) &&
             put(in(".lnw50-verdict"), checked("LNW50 set aside 1\nkept project " + dbKey + ' ' +
                                               made + " LNW50.MDB\n")) &&
             put(in("Project.ini"), ini);
    }
    return false;
  });
}

// The bytes of the project's database and description that a program read,
// started anew, while it ran `command`.
long long readOfProject(const QString& project,
                        const std::function<void(ProjectServices&)>& command,
                        const std::function<std::unique_ptr<ProjectServices>()>& start) {
  g_readsOf.clear();
  for (const char* name : {"LNW50.MDB", "Project.ini"}) {
    struct stat st {};
    if (stat(QFile::encodeName(QDir(project).filePath(name)).constData(), &st) == 0)
      g_readsOf.push_back({st.st_dev, st.st_ino, 0});
  }
  {
    auto p = start();
    command(*p);
  }
  long long bytes = 0;
  for (const ReadOf& of : g_readsOf)
    bytes += of.bytes;
  g_readsOf.clear();
  return bytes;
}

// What was found with two and three users on a shared projects folder. A
// folder another user plants to pass for a save of the user's project (a
// damaged record with a description timed as the project's database, a
// damaged record with a whole copy, a record of an earlier version, a save
// set aside whose verdict vouches for the database) makes no message say the
// project is half replaced nor name that user's file as the project's; many
// of them cost the user's open nothing; a save of the user's left
// unfinished is completed whatever a member of the group renames it to or
// drops into it; and a save left half replaced whose record was damaged,
// then renamed with its project, is told of truly under the project's new
// name, and again at the next open.
TEST_F(Store, AnotherUsersFolderChangesNothingAUserIsToldCostsNothingAndStopsNoSave) {
  const QString alpha = QDir(projects()).filePath("Alpha");
  struct Case {
    const char* what;
    bool twoUsers;    // needs a user other than the program's
    mode_t shared;    // the projects folder's mode, the other user's group its group
    const char* left; // a save of Alpha (99) left unfinished, this file refused
    std::function<void(const std::string& what, const QString& staged)> run;
  };
  // Another user's folder planted: the user's next open of Alpha finds it as
  // stored, and no message tells of that folder but as another user's.
  auto planted = [&](Planted kind, const char* prefix) {
    return [&, kind, prefix](const std::string& what, const QString&) {
      const QString theirs = QDir(projects()).filePath(prefix + hex32());
      ASSERT_TRUE(plant(theirs, kind, alpha)) << what;
      const auto before = contentsOf(theirs);
      dialogs->errors.clear();
      auto p = make();
      EXPECT_EQ(openedCapacity(*p, "Alpha"), 1.0) << what;
      p.reset();
      const QString told = dialogs->errors.join('\n');
      EXPECT_FALSE(told.contains("half replaced")) << what << ": " << told.toStdString();
      EXPECT_FALSE(told.contains("lies in " + theirs)) << what << ": " << told.toStdString();
      for (const QString& message : std::as_const(dialogs->errors))
        if (message.contains(theirs)) {
          EXPECT_TRUE(message.contains("another user's (nobody)"))
              << what << ": " << message.toStdString();
        }
      EXPECT_EQ(contentsOf(theirs), before) << what;
    };
  };
  // Twenty folders planted: the user's open of Alpha reads no more of it
  // than one beside none.
  auto manyPlanted = [&](const std::string& what, const QString&) {
    const auto open = [](ProjectServices& p) { p.OpenProject("Alpha", "", false); };
    const long long alone = readOfProject(alpha, open, start());
    ASSERT_GT(alone, 0) << what;
    for (int i = 0; i < 20; ++i)
      ASSERT_TRUE(
          plant(QDir(projects()).filePath(".save-" + hex32()), Planted::DamagedRecordCopy, alpha))
          << what;
    EXPECT_EQ(readOfProject(alpha, open, start()), alone) << what;
  };
  // The user's save left unfinished, then `meddle` (by a member of the
  // group): the user's next start completes it, without a word.
  auto completedAfter = [&](const std::function<void(const QString& staged)>& meddle) {
    return [&, meddle](const std::string& what, const QString& staged) {
      meddle(staged);
      dialogs->errors.clear();
      auto p = make();
      EXPECT_EQ(openedCapacity(*p, "Alpha"), 99.0) << what;
      p.reset();
      EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << what;
      EXPECT_TRUE(dialogs->errors.isEmpty())
          << what << ": " << dialogs->errors.join('\n').toStdString();
    };
  };
  auto renamedTo = [&](const char* prefix) {
    return completedAfter([prefix](const QString& staged) {
      const QString to =
          QFileInfo(staged).path() + '/' + prefix + QFileInfo(staged).fileName().section('-', 1);
      ASSERT_TRUE(asOtherUser([&] { return QDir().rename(staged, to); }));
    });
  };
  // Opened to the group by the user a while, a verdict dropped in meanwhile.
  auto verdictDropped = completedAfter([](const QString& staged) {
    ASSERT_EQ(chmod(QFile::encodeName(staged).constData(), 0770), 0);
    ASSERT_TRUE(asOtherUser([&] {
      return put(QDir(staged).filePath(".lnw50-verdict"), checked("LNW50 set aside 1\n"));
    }));
    ASSERT_EQ(chmod(QFile::encodeName(staged).constData(), 0700), 0);
  });
  // Its record damaged, its folder opened to the group, and another user's
  // file put in place of one of the user's (`theirs` gives its content, even
  // the very bytes of the user's): the user is told what the user's own files
  // say, and nothing of that file as the project's.
  auto othersFileInTheUsersFolder = [&](const char* file, const std::function<QByteArray()>& theirs,
                                        const QStringList& says, const QStringList& never) {
    return [&, file, theirs, says, never](const std::string& what, const QString& staged) {
      QFile record(QDir(staged).filePath(".lnw50-save"));
      ASSERT_TRUE(record.resize(record.size() / 2)) << what;
      ASSERT_EQ(chmod(QFile::encodeName(staged).constData(), 0770), 0) << what;
      const QByteArray content = theirs();
      ASSERT_TRUE(asOtherUser([&] {
        const QString path = QDir(staged).filePath(file);
        return QFile::remove(path) && put(path, content);
      })) << what;
      dialogs->errors.clear();
      auto p = make();
      EXPECT_EQ(openedCapacity(*p, "Alpha"), 99.0) << what;
      p.reset();
      const QString told = dialogs->errors.join('\n');
      for (const QString& said : says)
        EXPECT_TRUE(told.contains(said)) << what << ": " << told.toStdString();
      for (const QString& said : never)
        EXPECT_FALSE(told.contains(said)) << what << ": " << told.toStdString();
    };
  };
  // Its record damaged, Alpha renamed Zed: told of as half replaced under
  // its new name, then and at the next open of Zed.
  auto renamedWithItsProject = [&](const std::string& what, const QString& staged) {
    QFile record(QDir(staged).filePath(".lnw50-save"));
    ASSERT_TRUE(record.resize(record.size() / 2)) << what;
    auto p = make();
    ASSERT_EQ(openedCapacity(*p, "Alpha"), 99.0) << what;
    dialogs->errors.clear();
    dialogs->names.push_back(QString("Zed"));
    ASSERT_EQ(p->ProjectProperties(), kDone) << what;
    p.reset();
    for (int open = 0; open < 2; ++open) {
      const QString told = dialogs->errors.join('\n');
      EXPECT_TRUE(told.contains("half replaced") && told.contains("now named \"Zed\"") &&
                  told.contains("Project.ini lies in " + staged))
          << what << ", " << open << ": " << told.toStdString();
      EXPECT_FALSE(told.contains("went with it") || told.contains("is gone") ||
                   told.contains("cannot be told"))
          << what << ", " << open << ": " << told.toStdString();
      dialogs->errors.clear();
      EXPECT_EQ(openedCapacity(*make(), "Zed"), 99.0) << what;
    }
  };

  const mode_t sticky = 01777;
  const mode_t group = 02775;
  const std::vector<Case> cases = {
      {"a damaged record, a description timed as the database's (sticky)", true, sticky, nullptr,
       planted(Planted::DamagedRecordTimed, ".save-")},
      {"a damaged record and a whole copy (sticky)", true, sticky, nullptr,
       planted(Planted::DamagedRecordCopy, ".save-")},
      {"a record of an earlier version, a description timed (sticky)", true, sticky, nullptr,
       planted(Planted::EarlierRecordTimed, ".save-")},
      {"a save set aside whose verdict vouches for the database (sticky)", true, sticky, nullptr,
       planted(Planted::SetAsideWithVerdict, ".set-aside-")},
      {"a damaged record, a description timed as the database's (group)", true, group, nullptr,
       planted(Planted::DamagedRecordTimed, ".save-")},
      {"a damaged record and a whole copy (group)", true, group, nullptr,
       planted(Planted::DamagedRecordCopy, ".save-")},
      {"a record of an earlier version, a description timed (group)", true, group, nullptr,
       planted(Planted::EarlierRecordTimed, ".save-")},
      {"a save set aside whose verdict vouches for the database (group)", true, group, nullptr,
       planted(Planted::SetAsideWithVerdict, ".set-aside-")},
      {"twenty folders planted", true, group, nullptr, manyPlanted},
      {"the user's save renamed as one set aside", true, group, "LNW50.MDB",
       renamedTo(".set-aside-")},
      {"the user's save, half replaced, renamed as one set aside", true, group, "Project.ini",
       renamedTo(".set-aside-")},
      {"the user's save, half replaced, renamed as one kept", true, group, "Project.ini",
       renamedTo(".kept-")},
      {"a verdict dropped into the user's save, half replaced", true, group, "Project.ini",
       verdictDropped},
      {"half replaced, its record damaged, its description put anew by another user", true, group,
       "Project.ini",
       othersFileInTheUsersFolder(
           "Project.ini",
           [&] {
             // The very bytes of the user's.
             QFile ini(
                 QDir(projects())
                     .filePath(everything(projects()).filter(".save-").value(0) + "/Project.ini"));
             return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
           },
           {"half replaced", "not what that save wrote"}, {"Project.ini lies in"})},
      {"half replaced, its record damaged, its record's copy put anew by another user", true, group,
       "Project.ini",
       othersFileInTheUsersFolder(
           ".lnw50-save.copy",
           [&] {
             return recordOfAlpha("4096:" + QByteArray(64, 'c'),
                                  fingerprintOf(QDir(projects()).filePath("Alpha/Project.ini")));
           },
           {"half replaced", "Project.ini lies in"}, {"The project is whole"})},
      {"half replaced, its record damaged, renamed with its project", false, 0, "Project.ini",
       renamedWithItsProject},
  };
  for (const Case& c : cases) {
    const std::string what = c.what;
    if (c.twoUsers && !testsRunAsRoot()) {
      std::cout << what << ": cannot be had here (no other user)\n";
      continue;
    }
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    saveProject("Alpha", 1);
    if (c.shared != 0) {
      // The other user reaches the projects folder, and may write into it.
      ASSERT_EQ(chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0) << what;
      ASSERT_EQ(chown(QFile::encodeName(projects()).constData(), 0, kNobody), 0) << what;
      ASSERT_EQ(chmod(QFile::encodeName(projects()).constData(), c.shared), 0) << what;
    }
    const QString staged =
        c.left ? leaveRecordedSave(projects(), "Alpha", start(), c.left) : QString();
    ASSERT_EQ(staged.isEmpty(), c.left == nullptr) << what;
    c.run(what, staged);
    QProcess::execute("chmod", {"-R", "u+rwx", "--", tmp.path()}); // removable again
    QProcess::execute("chown", {"-R", "0:0", "--", projects()});
  }
}

// What a command reads of a project's files does not grow with the folders
// that name it: another user's (100, planted in every form) are not read at
// all, and the user's own left alone (twenty copies of a save whose record
// was damaged once its database was put in place) have each file of the
// project read once, however many name it. Counted in bytes read from the
// project's database and description, for an open, a save and an open of
// another project.
TEST_F(Store, ACommandReadsEachProjectFileAtMostOnceWhateverFoldersNameIt) {
  const QString alpha = QDir(projects()).filePath("Alpha");
  QString t1, t2;
  const std::vector<std::pair<const char*, std::function<void(ProjectServices&)>>> commands = {
      {"an open", [](ProjectServices& p) { p.OpenProject("Alpha", "", false); }},
      {"a save",
       [&](ProjectServices& p) {
         p.OpenProject("Alpha", "", false);
         setCapacity(p, 5);
         p.SaveProject(t1, t2);
       }},
      {"an open of another project", [](ProjectServices& p) { p.OpenProject("Beta", "", false); }},
  };
  // The bytes each command reads of Alpha, beside what `beside` puts in the
  // projects folder.
  auto readBeside = [&](const std::function<void()>& beside) {
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    beside();
    std::vector<long long> read;
    for (const auto& [what, command] : commands)
      read.push_back(readOfProject(alpha, command, start()));
    return read;
  };
  const std::vector<long long> alone = readBeside([] {});
  EXPECT_GT(alone[0], 0); // the copy the open works on
  EXPECT_GT(alone[1], 0); // and the fingerprints of the save's record

  if (testsRunAsRoot()) {
    const auto theirs = readBeside([&] {
      // Each form planted once by the other user, then copied as it is.
      const Planted kinds[] = {Planted::DamagedRecordTimed, Planted::DamagedRecordCopy,
                               Planted::EarlierRecordTimed, Planted::SetAsideWithVerdict};
      ASSERT_EQ(chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
      ASSERT_EQ(chmod(QFile::encodeName(projects()).constData(), 01777), 0);
      for (const Planted kind : kinds) {
        const QString prefix = kind == Planted::SetAsideWithVerdict ? ".set-aside-" : ".save-";
        const QString model = QDir(projects()).filePath(prefix + hex32());
        ASSERT_TRUE(plant(model, kind, alpha));
        for (int i = 1; i < 25; ++i)
          ASSERT_TRUE(copyTree(model, QDir(projects()).filePath(prefix + hex32())));
      }
      ASSERT_EQ(chmod(QFile::encodeName(projects()).constData(), 0755), 0);
    });
    for (std::size_t i = 0; i < commands.size(); ++i)
      EXPECT_EQ(theirs[i], alone[i]) << commands[i].first << " beside another user's folders";
  }

  // The user's own, one or twenty: what each command reads of Alpha is the
  // same.
  auto ownBeside = [&](int count) {
    return readBeside([&] {
      const QString staged = leaveRecordedSave(projects(), "Alpha", start(), "Project.ini");
      ASSERT_FALSE(staged.isEmpty());
      QFile record(QDir(staged).filePath(".lnw50-save"));
      ASSERT_TRUE(record.resize(record.size() / 2));
      for (int i = 1; i < count; ++i)
        ASSERT_TRUE(copyTree(staged, QDir(projects()).filePath(".save-" + hex32())));
    });
  };
  const auto one = ownBeside(1);
  const auto twenty = ownBeside(20);
  for (std::size_t i = 0; i < commands.size(); ++i)
    EXPECT_EQ(twenty[i], one[i]) << commands[i].first << " beside the user's own folders";
}

} // namespace
} // namespace lnw::suite
