// A save recorded and left unfinished is finished only over the very files it
// was made against, whoever finds it and wherever the projects folder has
// gone meanwhile; one whose project has changed since, or whose record
// cannot be verified, is never acted on, never removed, and told of.
#include "FileCalls.h"
#include "StoreTestSupport.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;
using namespace lnw::suite::test::calls;

// Every file of a folder (not below it) with its content; of a save's
// folder, what the save wrote (not the verdict kept with a save set aside).
std::map<QString, QByteArray> contentsOf(const QString& folder) {
  std::map<QString, QByteArray> found;
  for (const QString& name : everything(folder)) {
    if (name == ".lnw50-verdict") continue;
    QFile f(QDir(folder).filePath(name));
    found[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
  }
  return found;
}

// The project's own files in its folder, with their content.
std::map<QString, QByteArray> projectFilesOf(const QString& folder) {
  std::map<QString, QByteArray> found = contentsOf(folder);
  std::erase_if(found, [](const auto& f) { return !kProjectFileNames.contains(f.first); });
  return found;
}

// The folders in the projects folder that hold what a save brought: staging
// folders, and those set aside (the user told, or not yet).
QStringList savesIn(const QString& projects) {
  QStringList found;
  for (const QString& name : everything(projects))
    if (name.startsWith(".save-") || name.startsWith(".set-aside-") || name.startsWith(".kept-"))
      found << QDir(projects).filePath(name);
  return found;
}

// How many of the messages name the folder of that save (by the 32 hex
// digits of its name, which it keeps when set aside).
qsizetype toldOf(const QStringList& messages, const QString& save) {
  const QString hex = QFileInfo(save).fileName().section('-', 1);
  return std::count_if(messages.begin(), messages.end(),
                       [&](const QString& m) { return m.contains(hex); });
}

// Cuts a file to half its size.
void cutInHalf(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.resize(f.size() / 2));
}

// Copies of the staging folder `from`, of the user root, that anyone may
// read, under `count` staging names in `projects`.
void plantCopies(const QString& from, const QString& projects, int count) {
  const auto files = contentsOf(from);
  for (int i = 0; i < count; ++i) {
    const QString to = QDir(projects).filePath(".save-" + hex32());
    ASSERT_TRUE(QDir().mkdir(to));
    for (const auto& [name, content] : files) {
      writeText(QDir(to).filePath(name), content);
      ASSERT_EQ(chmod(QFile::encodeName(QDir(to).filePath(name)).constData(), 0644), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(to).constData(), 0755), 0);
  }
}

// What was found in the field, each with a save of Alpha (capacity 99) left
// unfinished after its record: the save is finished where the project's
// files are still those it was made against, whatever became of the folder
// (moved, copied, remounted, copied up), and never over a later save of
// anyone's (the user's own after a permission change, another user's); a
// staging folder that cannot be verified, or that the user cannot read, is
// kept and told of, in one message however many there are, and called
// removable only where the user can remove it.
TEST_F(Store, APendingSaveIsFinishedOnlyOverTheFilesItWasMadeAgainst) {
  const QString alpha = QDir(projects()).filePath("Alpha");
  // The save left unfinished: nothing of it in the project, or its database.
  struct Left {
    const char* refused;
    double opened; // the capacity the project opens with, as stored
  };
  const Left whole{"LNW50.MDB", 1};
  const Left half{"Project.ini", 99};
  struct Case {
    const char* what;
    bool twoUsers; // needs a user other than the program's
    Left left;
    std::function<void(const std::string& what, const QString& staged)> run;
  };
  // A later save of 72 after the staging folder was left alone; the next
  // start and open find 72, and tell of the save set aside once.
  auto laterSaveStays = [&](const std::string& what, const QString& staged) {
    const auto kept = contentsOf(staged);
    dialogs->errors.clear();
    auto p = make();
    EXPECT_EQ(openedCapacity(*p, "Alpha"), 72.0) << what;
    EXPECT_EQ(openedCapacity(*p, "Alpha"), 72.0) << what;
    p.reset();
    EXPECT_EQ(storedCapacity("Alpha"), 72.0) << what;
    const QStringList saves = savesIn(projects());
    ASSERT_EQ(saves.size(), 1) << what;
    EXPECT_EQ(contentsOf(saves[0]), kept) << what;
    EXPECT_EQ(toldOf(dialogs->errors, staged), 1)
        << what << ": " << dialogs->errors.join('\n').toStdString();
  };
  // The save is finished by the next start, without a word.
  auto finished = [&](const std::string& what, const QString& staged) {
    auto brought = contentsOf(staged);
    brought.erase(".lnw50-save");
    brought.erase(".lnw50-save.copy");
    ASSERT_FALSE(brought.empty()) << what;
    dialogs->errors.clear();
    auto p = make();
    EXPECT_TRUE(savesIn(projects()).isEmpty()) << what;
    for (const auto& [name, content] : brought)
      EXPECT_TRUE(projectFilesOf(alpha)[name] == content) << what << ": " << name.toStdString();
    EXPECT_EQ(openedCapacity(*p, "Alpha"), 99.0) << what;
    EXPECT_TRUE(dialogs->errors.isEmpty())
        << what << ": " << dialogs->errors.join('\n').toStdString();
  };
  // The user saves 72 while the staging folder's group may write into it;
  // then the group's right goes.
  auto afterPermissionChange = [&](const std::string& what, const QString& staged) {
    ASSERT_EQ(QProcess::execute("chmod", {"-R", "g+w", "--", projects()}), 0);
    dialogs->errors.clear();
    auto p = make();
    EXPECT_GE(openedCapacity(*p, "Alpha"), 1.0) << what;
    EXPECT_EQ(toldOf(dialogs->errors, staged), 1) << what;
    setCapacity(*p, 72);
    QString t1, t2;
    EXPECT_EQ(p->SaveProject(t1, t2), kDone) << what;
    p.reset();
    ASSERT_EQ(QProcess::execute("chmod", {"-R", "g-w", "--", projects()}), 0);
    laterSaveStays(what, staged);
  };
  auto remounted = [&](const std::string& what, const QString& staged) {
    g_noBirthTime = true;
    g_identityShift = 1;
    finished(what, staged);
  };
  auto copiedUp = [&](const std::string& what, const QString& staged) {
    g_noHandle = true;
    g_identityShift = 1;
    finished(what, staged);
  };
  auto moved = [&](const std::string& what, const QString& staged) {
    const QString before = tmp.filePath("before the move");
    ASSERT_TRUE(QDir().rename(projects(), before)) << what;
    ASSERT_TRUE(copyTree(before, projects())) << what;
    ASSERT_TRUE(QDir(before).removeRecursively()) << what;
    finished(what, staged);
  };
  // The record damaged once the database was switched: the staging folder
  // stays, the project opens as stored, and the user is told which file is
  // the new one and where the other lies.
  auto damaged = [&](const std::function<void(const QString& record)>& damage) {
    return [&, damage](const std::string& what, const QString& staged) {
      damage(QDir(staged).filePath(".lnw50-save"));
      const auto kept = contentsOf(staged);
      dialogs->errors.clear();
      auto p = make();
      EXPECT_EQ(openedCapacity(*p, "Alpha"), 99.0) << what;
      p.reset();
      EXPECT_EQ(contentsOf(staged), kept) << what;
      ASSERT_EQ(dialogs->errors.size(), 1) << what;
      EXPECT_TRUE(dialogs->errors[0].contains(staged) &&
                  dialogs->errors[0].contains("half replaced: its LNW50.MDB is the new one") &&
                  dialogs->errors[0].contains("Project.ini lies in " + staged))
          << what << ": " << dialogs->errors[0].toStdString();
    };
  };

  // What a program tells of the save of `staged` once it has opened Alpha
  // (capacity `opened`): 0 when it tells of it once, saying each of `says`
  // and where the folder lies, and never that the project is half
  // replaced; else why not.
  auto toldOfSave = [&](double opened, const QString& staged, const QStringList& says) {
    dialogs->errors.clear();
    auto p = make();
    if (openedCapacity(*p, "Alpha") != opened) return 4;
    if (toldOf(dialogs->errors, staged) != 1) return 5;
    const QString told = dialogs->errors.join('\n');
    for (const QString& said : says)
      if (!told.contains(said)) return 6;
    return told.contains(staged) && !told.contains("half replaced") ? 3 : 7;
  };
  // As a save of a project whole since, holding none of its files.
  const QStringList olderSave = {"The project is whole", "older save"};
  // The folder left alone as `leave` makes it; the project saved whole (72)
  // while it is: every message after the save tells of the folder as
  // `says` has it (by default, as one of an older save).
  auto savedWhileLeftAlone = [&](const std::function<void(const QString& staged)>& leave,
                                 const QStringList& says = {}) {
    return [&, leave, says](const std::string& what, const QString& staged) {
      leave(staged);
      auto p = make();
      EXPECT_EQ(openedCapacity(*p, "Alpha"), 99.0) << what;
      setCapacity(*p, 72);
      dialogs->errors.clear();
      QString t1, t2;
      EXPECT_EQ(p->SaveProject(t1, t2), kDone) << what;
      EXPECT_FALSE(dialogs->errors.join('\n').contains("half replaced"))
          << what << ": " << dialogs->errors.join('\n').toStdString();
      p.reset();
      EXPECT_EQ(toldOfSave(72, staged, says.isEmpty() ? olderSave : says), 3)
          << what << ": " << dialogs->errors.join('\n').toStdString();
    };
  };
  auto earlierVersionsRecord = [](const QString& staged) {
    writeText(QDir(staged).filePath(".lnw50-save"),
              "LNW50 save\ntarget Alpha\nfolder 1 2 b3.4\ndatabase LNW50.MDB\nmode -\n"
              "staged LNW50.MDB\nstaged Project.ini\nend\n");
    QFile::remove(QDir(staged).filePath(".lnw50-save.copy"));
  };
  // The project gone (as `remove` leaves it) before the next start: that
  // start tells of the save, once: for which project, when, and where its
  // files are kept.
  auto projectGone = [&](const std::function<void()>& remove) {
    return [&, remove](const std::string& what, const QString& staged) {
      const auto save = contentsOf(staged);
      remove();
      dialogs->errors.clear();
      make();
      const QString kept =
          QDir(projects()).filePath(".kept-" + QFileInfo(staged).fileName().section('-', 1));
      ASSERT_EQ(dialogs->errors.size(), 1) << what;
      const QString& told = dialogs->errors[0];
      EXPECT_TRUE(told.contains("\"Alpha\"") && told.contains("made on ") &&
                  told.contains("gone") && told.contains(kept))
          << what << ": " << told.toStdString();
      EXPECT_EQ(contentsOf(kept), save) << what;
      dialogs->errors.clear();
      make();
      EXPECT_TRUE(dialogs->errors.isEmpty()) << what;
    };
  };

  const std::vector<Case> cases = {
      {"another user saves over it", true, whole,
       [&](const std::string& what, const QString& staged) {
         ASSERT_TRUE(giveToProgram(tmp.path())) << what;
         ASSERT_EQ(QProcess::execute("chown", {"-R", "0:0", "--", staged}), 0) << what;
         // The other user is told of the folder, and saves.
         EXPECT_EQ(runUnprivileged([&] {
                     auto p = make();
                     if (openedCapacity(*p, "Alpha") != 1.0) return 4;
                     if (dialogs->errors.size() != 1 || !dialogs->errors[0].contains(staged))
                       return 5;
                     setCapacity(*p, 72);
                     QString t1, t2;
                     return p->SaveProject(t1, t2) == kDone ? 3 : 6;
                   }),
                   3)
             << what;
         laterSaveStays(what, staged);
         // The other user opens it still.
         EXPECT_EQ(
             runUnprivileged([&] { return openedCapacity(*make(), "Alpha") == 72.0 ? 3 : 4; }), 3)
             << what;
       }},
      {"its folder made group-writable, a save, and back", false, whole, afterPermissionChange},
      {"half replaced, its folder made group-writable, a save, and back", false, half,
       afterPermissionChange},
      {"a remount that numbers the folders anew", false, whole, remounted},
      {"half replaced, a remount", false, half, remounted},
      {"the projects folder moved to another disk", false, whole, moved},
      {"half replaced, the projects folder moved to another disk", false, half, moved},
      {"half replaced, the projects folder copied up", false, half, copiedUp},
      {"another user's copies planted in a shared folder", true, whole,
       [&](const std::string& what, const QString& staged) {
         // Root's copies, readable by all, in a sticky folder open to all.
         const QString model = tmp.filePath("model");
         ASSERT_TRUE(copyTree(staged, model)) << what;
         ASSERT_TRUE(QDir(staged).removeRecursively()) << what;
         ASSERT_TRUE(giveToProgram(tmp.path())) << what;
         ASSERT_EQ(chown(QFile::encodeName(projects()).constData(), 0, 0), 0) << what;
         ASSERT_EQ(chmod(QFile::encodeName(projects()).constData(), 01777), 0) << what;
         plantCopies(model, projects(), 300);
         EXPECT_EQ(runUnprivileged([&] {
                     auto p = make();
                     if (openedCapacity(*p, "Alpha") != 1.0) return 4;
                     if (dialogs->errors.size() != 1) return 5;
                     const QString& told = dialogs->errors[0];
                     return !told.contains("may remove") &&
                                    told.contains("Only its owner (root)") &&
                                    told.contains("more folders like these")
                                ? 3
                                : 6;
                   }),
                   3)
             << what;
         EXPECT_EQ(savesIn(projects()).size(), 300) << what;
       }},
      {"half replaced, its record cut in half", false, half, damaged(cutInHalf)},
      {"half replaced, its record emptied", false, half,
       damaged([](const QString& record) { writeText(record, ""); })},
      {"half replaced, the folder its record names altered", false, half,
       damaged([](const QString& record) {
         changeRecord(QFileInfo(record).absolutePath(), "folder", "folder 1 2 b3.4");
       })},
      {"half replaced, its folder made group-writable, saved whole while so", false, half,
       savedWhileLeftAlone([](const QString& staged) {
         ASSERT_EQ(QProcess::execute("chmod", {"-R", "g+w", "--", QFileInfo(staged).path()}), 0);
       })},
      {"half replaced, its record damaged, saved whole since", false, half,
       savedWhileLeftAlone(
           [](const QString& staged) { cutInHalf(QDir(staged).filePath(".lnw50-save")); })},
      // Which project it was for, and so where its database went, cannot be
      // told.
      {"half replaced, its record and the record's copy emptied, saved whole since", false, half,
       savedWhileLeftAlone(
           [](const QString& staged) {
             writeText(QDir(staged).filePath(".lnw50-save"), "");
             writeText(QDir(staged).filePath(".lnw50-save.copy"), "");
           },
           {"its record does not say which", "cannot be told"})},
      {"half replaced, a record of an earlier version, saved whole since", false, half,
       savedWhileLeftAlone(earlierVersionsRecord)},
      // Another user's folder is not read: nothing in it is told of as the
      // project's.
      {"half replaced, another user's, saved whole by root", true, half,
       savedWhileLeftAlone(
           [](const QString& staged) {
             ASSERT_EQ(
                 QProcess::execute("chown", {"-R", QString("%1:%1").arg(kNobody), "--", staged}),
                 0);
           },
           {"another user's (nobody)", "does not read it"})},
      {"its project's database deleted", false, whole,
       projectGone([&] { ASSERT_TRUE(QFile::remove(QDir(alpha).filePath("LNW50.MDB"))); })},
      {"half replaced, its project's folder removed", false, half,
       projectGone([&] { ASSERT_TRUE(QDir(alpha).removeRecursively()); })},
      {"set aside, told of, and named back with the project's files as recorded", false, whole,
       [&](const std::string& what, const QString& staged) {
         const auto asRecorded = projectFilesOf(alpha);
         const auto save = contentsOf(staged);
         writeText(QDir(alpha).filePath("Project.ini"),
                   asRecorded.at("Project.ini") + "; a note\n");
         make()->OpenProject("Alpha", "", false);
         const QString kept =
             QDir(projects()).filePath(".kept-" + QFileInfo(staged).fileName().section('-', 1));
         ASSERT_TRUE(QFileInfo::exists(kept)) << what;
         ASSERT_EQ(toldOf(dialogs->errors, staged), 1) << what;
         for (const auto& [name, content] : asRecorded)
           writeText(QDir(alpha).filePath(name), content);
         ASSERT_TRUE(QDir().rename(kept, staged)) << what;
         dialogs->errors.clear();
         auto p = make();
         EXPECT_EQ(openedCapacity(*p, "Alpha"), 1.0) << what;
         p.reset();
         EXPECT_EQ(projectFilesOf(alpha), asRecorded) << what;
         const QStringList saves = savesIn(projects());
         ASSERT_EQ(saves.size(), 1) << what;
         EXPECT_EQ(contentsOf(saves[0]), save) << what;
       }},
      {"another user's that cannot be read, and the project cannot be opened", true, whole,
       [&](const std::string& what, const QString& staged) {
         ASSERT_TRUE(giveToProgram(tmp.path())) << what;
         ASSERT_EQ(QProcess::execute("chown", {"-R", "0:0", "--", staged}), 0) << what;
         ASSERT_EQ(chmod(QFile::encodeName(staged).constData(), 0700), 0) << what;
         ASSERT_EQ(chmod(QFile::encodeName(QDir(alpha).filePath("LNW50.MDB")).constData(), 0), 0)
             << what;
         EXPECT_EQ(runUnprivileged([&] {
                     auto p = make();
                     if (p->OpenProject("Alpha", "", false) != kFailed) return 4;
                     if (toldOf(dialogs->errors, staged) != 1) return 5;
                     for (const QString& told : dialogs->errors)
                       if (told.contains("opened as stored")) return 6;
                     return 3;
                   }),
                   3)
             << what;
       }},
      {"another user's folder found by a save", true, whole,
       [&](const std::string& what, const QString& staged) {
         // Root's save is left while the other user has the project open.
         ASSERT_TRUE(QDir(staged).removeRecursively()) << what;
         ASSERT_TRUE(giveToProgram(tmp.path())) << what;
         QString left;
         const PausedRun run = runPaused(
             [&] {
               if (!becomeProgramUser()) return 99;
               auto p = make();
               if (openedCapacity(*p, "Alpha") != 1.0) return 4;
               g_pauseAt = 1;
               pauseAtStep();
               setCapacity(*p, 72);
               QString t1, t2;
               if (p->SaveProject(t1, t2) != kDone) return 5;
               return dialogs->errors.size() == 1 && dialogs->errors[0].contains(".save-") &&
                              dialogs->errors[0].contains("Only its owner (root)")
                          ? 3
                          : 6;
             },
             [&] { left = leaveRecordedSave(projects(), "Alpha", start()); });
         EXPECT_TRUE(run.paused) << what;
         EXPECT_EQ(run.code, 3) << what;
         ASSERT_FALSE(left.isEmpty()) << what;
         laterSaveStays(what, left);
       }},
  };
  for (const Case& c : cases) {
    const std::string what = c.what;
    if (c.twoUsers && !testsRunAsRoot()) continue; // no other user to be had
    QDir(projects()).removeRecursively();
    QDir(work()).removeRecursively();
    saveProject("Alpha", 1);
    const QString staged = leaveRecordedSave(projects(), "Alpha", start(), c.left.refused);
    ASSERT_FALSE(staged.isEmpty()) << what;
    ASSERT_EQ(storedCapacity("Alpha"), c.left.opened) << what;
    dialogs->errors.clear();
    c.run(what, staged);
    g_noBirthTime = false;
    g_noHandle = false;
    g_identityShift = 0;
    QProcess::execute("chmod", {"-R", "u+rwx", "--", tmp.path()}); // removable again
  }
  QDir(projects()).removeRecursively();
  EXPECT_FALSE(QFileInfo::exists(alpha));
}

// The rule that each of those broke, wherever a switch record is read: a
// start, an open or a save of the project or of another, whoever takes the
// projects lock. A recorded save never replaces a file of its project that
// has changed since it was recorded, and its files are kept, as they are; a
// project it left half replaced, or whose save cannot be finished, is never
// left so without a word: the user who opens it is told (once, of a save
// set aside), with where the save's files lie. Once found changed, it is
// never finished, whatever becomes of the project's files.
TEST_F(Store, ARecordedSaveNeverReplacesAChangedFileNorLeavesAProjectHalfReplacedUntold) {
  // A name with blanks and letters of several bytes, as records hold it.
  const QString alphaName = QString::fromUtf8("Alpha, Bühl & Söhne 2");
  const QString alpha = QDir(projects()).filePath(alphaName);
  const QString beta = QDir(projects()).filePath("Beta");
  struct Change {
    const char* what;
    const char* refused; // the file whose switch failed
    bool damaged;        // told at every open, not once
    const char* says;
    std::function<void(const QString& staged)> change;
  };
  auto replaceDatabase = [&](const QString&) {
    ASSERT_TRUE(QFile::remove(QDir(alpha).filePath("LNW50.MDB")));
    ASSERT_TRUE(QFile::copy(QDir(beta).filePath("LNW50.MDB"), QDir(alpha).filePath("LNW50.MDB")));
  };
  const std::vector<Change> changes = {
      {"its database replaced", "LNW50.MDB", false, "changed since", replaceDatabase},
      {"its description changed", "LNW50.MDB", false, "changed since",
       [&](const QString&) {
         QFile f(QDir(alpha).filePath("Project.ini"));
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("; a note of the user's\n");
       }},
      {"half replaced, then its database replaced", "Project.ini", false, "changed since",
       replaceDatabase},
      {"half replaced, its record damaged", "Project.ini", true, "half replaced",
       [&](const QString& staged) { cutInHalf(QDir(staged).filePath(".lnw50-save")); }},
  };
  struct Reader {
    const char* what;
    std::function<void(ProjectServices& p)> read;
    bool replaces; // writes Alpha anew itself
  };
  QString t1, t2;
  const std::vector<Reader> readers = {
      {"a start", [](ProjectServices&) {}, false},
      {"an open of the project", [&](ProjectServices& p) { p.OpenProject(alphaName, "", false); },
       false},
      {"an open of another project", [](ProjectServices& p) { p.OpenProject("Beta", "", false); },
       false},
      {"a save of another project",
       [&](ProjectServices& p) {
         p.OpenProject("Beta", "", false);
         setCapacity(p, 5);
         p.SaveProject(t1, t2);
       },
       false},
      {"a rename of another project",
       [&](ProjectServices& p) {
         p.OpenProject("Beta", "", false);
         dialogs->names.push_back(QString("Gamma"));
         p.ProjectProperties();
       },
       false},
      {"an archive of another project",
       [&](ProjectServices& p) {
         p.OpenProject("Beta", "", false);
         dialogs->files.push_back(tmp.filePath("beta.zip"));
         p.ArchiveProject(t1);
       },
       false},
      {"a save over the project",
       [&](ProjectServices& p) {
         p.OpenProject("Beta", "", false);
         dialogs->names.push_back(alphaName);
         dialogs->answers.push_back(SuiteDialogs::Yes);
         p.SaveProjectAs(t1, t2);
       },
       true},
  };
  for (const Change& c : changes) {
    for (const Reader& r : readers) {
      const std::string what = std::string(c.what) + ", " + r.what;
      QDir(projects()).removeRecursively();
      QDir(work()).removeRecursively();
      saveProject(alphaName, 1);
      saveProject("Beta", 2);
      const QString staged = leaveRecordedSave(projects(), alphaName, start(), c.refused);
      ASSERT_FALSE(staged.isEmpty()) << what;
      const auto asRecorded = projectFilesOf(alpha);
      c.change(staged);
      const auto project = projectFilesOf(alpha);
      const auto save = contentsOf(staged);
      dialogs->errors.clear();
      r.read(*make());
      if (r.replaces) {
        EXPECT_EQ(storedCapacity(alphaName), 2.0) << what;
      } else {
        EXPECT_EQ(projectFilesOf(alpha), project) << what;
      }
      const QStringList saves = savesIn(projects());
      ASSERT_EQ(saves.size(), 1) << what;
      EXPECT_EQ(contentsOf(saves[0]), save) << what;
      // Once found changed, never finished, even when the project's files
      // are put back as they were when it was recorded; the next open of the
      // project tells of it, if the reader did not already.
      if (!r.replaces)
        for (const auto& [name, content] : asRecorded)
          writeText(QDir(alpha).filePath(name), content);
      make()->OpenProject(alphaName, "", false);
      if (!r.replaces) {
        EXPECT_EQ(projectFilesOf(alpha), asRecorded) << what;
      }
      EXPECT_EQ(savesIn(projects()).size(), 1) << what;
      const qsizetype told = toldOf(dialogs->errors, staged);
      EXPECT_TRUE(c.damaged ? told >= 1 : told == 1)
          << what << ": " << dialogs->errors.join('\n').toStdString();
      // Told as the files are when told: a project saved over whole since
      // is no longer half replaced.
      const QString says = c.damaged && r.replaces ? "The project is whole" : c.says;
      EXPECT_TRUE(dialogs->errors.join('\n').contains(says))
          << what << ": " << dialogs->errors.join('\n').toStdString();
      if (c.damaged && r.replaces) {
        EXPECT_FALSE(dialogs->errors.last().contains("half replaced")) << what;
      }
    }
  }
}

// A save set aside is told of once, and truly: what became of each of its
// files is said of that file (one removed from the project since while the
// other is there still, both replaced since), and once told it is not told
// again, even where its folder cannot take the name of a save kept (a
// folder of that name there already, another user's empty one in a sticky
// projects folder, a projects folder that is read-only); a folder of the
// user's is never said to be removable by its owner only; a save whose
// project was renamed since (after it was set aside, or while it waited, when
// it is set aside for that) is told of under its name now, not as one whose
// project is gone. Each save had its files put in the project, then the
// project's description was changed by another program, and the next start
// set the save aside.
TEST_F(Store, ASaveSetAsideIsToldOfOnceAndTruly) {
  const QString alpha = QDir(projects()).filePath("Alpha");
  const QString beta = QDir(projects()).filePath("Beta");
  struct Case {
    const char* what;
    bool twoUsers; // the program runs as a user other than root
    std::function<void(const QString& aside)> change;
    QStringList says;
    QStringList never;
    QString opens = QStringLiteral("Alpha"); // the project opened after each start
    bool beforeSetAside = false;             // changed before the start that sets it aside
  };
  auto removeDatabase = [&] { ASSERT_TRUE(QFile::remove(QDir(alpha).filePath("LNW50.MDB"))); };
  auto keptName = [&](const QString& aside) {
    return QDir(projects()).filePath(".kept-" + QFileInfo(aside).fileName().section('-', 2));
  };
  const std::vector<Case> cases = {
      {"its project's database removed since",
       false,
       [&](const QString&) { removeDatabase(); },
       {"the project is gone (its database LNW50.MDB was removed",
        "Its LNW50.MDB, put in the project then, has been removed from its folder since.",
        "Its Project.ini, put in the project then, has been replaced since."},
       {"went with it"}},
      {"both its files replaced since",
       false,
       [&](const QString&) {
         for (const char* file : {"LNW50.MDB", "Project.ini"}) {
           ASSERT_TRUE(QFile::remove(QDir(alpha).filePath(file)));
           ASSERT_TRUE(QFile::copy(QDir(beta).filePath(file), QDir(alpha).filePath(file)));
         }
       },
       {"The project is whole", "its LNW50.MDB and Project.ini, put in the project then, have "
                                "been replaced since"},
       {"has been replaced"}},
      {"a folder of the name of one kept there already",
       false,
       [&](const QString& aside) {
         removeDatabase();
         ASSERT_TRUE(QDir().mkdir(keptName(aside)));
         writeText(QDir(keptName(aside)).filePath("notes.txt"), "the user's");
       },
       {"gone"},
       {}},
      {"another user's empty folder of that name, in a sticky projects folder",
       true,
       [&](const QString& aside) {
         removeDatabase();
         ASSERT_TRUE(QDir().mkdir(keptName(aside)));
         ASSERT_EQ(chown(QFile::encodeName(keptName(aside)).constData(), 0, 0), 0);
         ASSERT_EQ(chown(QFile::encodeName(projects()).constData(), 0, 0), 0);
         ASSERT_EQ(chmod(QFile::encodeName(projects()).constData(), 01777), 0);
       },
       {"gone"},
       {}},
      {"its project renamed since",
       false,
       [&](const QString&) { ASSERT_TRUE(QDir().rename(alpha, QDir(projects()).filePath("Zed"))); },
       {"the project's files have changed since", "\"Alpha\" (now named \"Zed\")"},
       {"gone"},
       "Zed"},
      {"its project renamed while it waited",
       false,
       [&](const QString&) { ASSERT_TRUE(QDir().rename(alpha, QDir(projects()).filePath("Zed"))); },
       {"no folder held the project under the name it was made for",
        "\"Alpha\" (now named \"Zed\")"},
       {"gone", "have changed since"},
       "Zed",
       true},
      {"a projects folder that is read-only",
       true,
       [&](const QString&) {
         removeDatabase();
         ASSERT_EQ(chmod(QFile::encodeName(projects()).constData(), 0555), 0);
       },
       {"gone", "That folder is yours, but the projects folder"},
       {"Only its owner"}},
  };
  for (const Case& c : cases) {
    const std::string what = c.what;
    if (c.twoUsers && !testsRunAsRoot()) continue; // no other user to be had
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    saveProject("Beta", 2);
    // The save's files put in the project, its record left; then another
    // program changes the project's description.
    const QString staged = leaveRecordedSave(projects(), "Alpha", start());
    ASSERT_FALSE(staged.isEmpty()) << what;
    for (const char* file : {"LNW50.MDB", "Project.ini"})
      ASSERT_EQ(rename(QFile::encodeName(QDir(staged).filePath(file)).constData(),
                       QFile::encodeName(QDir(alpha).filePath(file)).constData()),
                0)
          << what;
    writeText(QDir(alpha).filePath("Project.ini"), QByteArray("; changed by another program\n"));
    const QString aside =
        QDir(projects()).filePath(".set-aside-" + QFileInfo(staged).fileName().section('-', 1));
    if (c.beforeSetAside) c.change(aside);
    dialogs->errors.clear();
    make();
    ASSERT_TRUE(dialogs->errors.isEmpty()) << what;
    ASSERT_TRUE(QFileInfo::exists(aside)) << what;
    if (c.twoUsers) {
      ASSERT_TRUE(giveToProgram(tmp.path())) << what;
    }
    if (!c.beforeSetAside) c.change(aside);
    // Told at the first start or open of Alpha, and never again: 3 when so.
    const auto run = c.twoUsers ? &runUnprivileged : &runEnding;
    const int code = run([&] {
      QStringList told;
      for (int round = 0; round < 3; ++round) {
        dialogs->errors.clear();
        auto p = make();
        p->OpenProject(c.opens, "", false);
        if (toldOf(dialogs->errors, staged) != (round == 0 ? 1 : 0)) {
          std::cout << what << " round " << round << ": "
                    << dialogs->errors.join("\n").toStdString() << std::endl;
          return 10 + round;
        }
        told << dialogs->errors;
      }
      const QString text = told.join('\n');
      for (const QString& said : c.says)
        if (!text.contains(said)) {
          std::cout << what << ": " << text.toStdString() << std::endl;
          return 4;
        }
      for (const QString& said : c.never)
        if (text.contains(said)) {
          std::cout << what << ": " << text.toStdString() << std::endl;
          return 5;
        }
      return 3;
    });
    EXPECT_EQ(code, 3) << what;
    QProcess::execute("chmod", {"-R", "u+rwx", "--", tmp.path()}); // removable again
  }
}

// Writes into a file with `write`, then sets its times back as they were:
// only its time of change tells that it changed.
void changeKeepingTimes(const QString& path,
                        const std::function<void(const QString& path)>& write) {
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  write(path);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Turns one byte of a file, in place: the same size, other content.
void turnAByte(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray data = f.readAll();
  ASSERT_FALSE(data.isEmpty());
  data[data.size() / 2] = static_cast<char>(data[data.size() / 2] ^ 0x20);
  ASSERT_TRUE(f.seek(0));
  f.write(data);
}

// The verdict kept in a save's folder with the fingerprint it keeps of the
// project's database replaced by another; its check made anew (sealed) or
// not.
void alterVerdict(const QString& staged, bool sealed) {
  QFile f(QDir(staged).filePath(".lnw50-verdict"));
  if (!f.open(QIODevice::ReadOnly)) return; // none (drawn anew)
  QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  for (QByteArray& line : lines) {
    QList<QByteArray> fields = line.split(' ');
    if (fields.size() == 5 && fields[0] == "kept" && fields[1] == "project" &&
        fields[4] == "LNW50.MDB")
      line = "kept project " + fields[2] + " 4096:" + QByteArray(64, 'b') + " LNW50.MDB";
  }
  QByteArray text = lines.join('\n');
  if (sealed) {
    text = text.left(text.indexOf("check "));
    text +=
        "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\nend\n";
  }
  writeText(f.fileName(), text);
}

// A save set aside keeps its verdict with it: the fingerprints it was drawn
// from, each with the identity of the file it was drawn from. It is told of
// from that verdict while those files are unchanged, and whatever changes one
// of them (its content with its times set back, a new file put in its place
// as it was, its mode, its time) has that fingerprint drawn anew: the user is
// told exactly what a verdict drawn anew tells, in each case a save half
// replaced (its database in the project) and then set aside, its project's
// description changed by another program. So is a verdict altered since
// (its check no longer matching), or one another user put in its place (its
// check made anew): neither counts. And so on a file system that keeps no
// time of change of its own (as the FAT family: the time of the content's
// change stands for it, and times set back leave a file's identity as it
// was), where no fingerprint is kept at all; and on one whose clock stands
// still between changes (coarse times), where a fingerprint is kept only of
// a file changed last before the moment the file system stamped just before
// it was read.
TEST_F(Store, AVerdictKeptWithASaveSetAsideTellsWhatOneDrawnAnewTells) {
  struct Change {
    const char* what;
    bool twoUsers; // needs a user other than the program's
    std::function<void(const QString& staged, const QString& project)> change;
    const char* says;
  };
  const std::vector<Change> changes = {
      {"nothing", false, nullptr, "half replaced"},
      {"its description changed, its times set back", false,
       [](const QString& staged, const QString&) {
         changeKeepingTimes(QDir(staged).filePath("Project.ini"), turnAByte);
       },
       "is not the file its record names"},
      {"its description put anew as it was", false,
       [](const QString& staged, const QString&) {
         const QString ini = QDir(staged).filePath("Project.ini");
         ASSERT_TRUE(QFile::copy(ini, ini + ".new"));
         changeKeepingTimes(ini + ".new", [](const QString&) {});
         struct stat st {};
         ASSERT_EQ(stat(QFile::encodeName(ini).constData(), &st), 0);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(ini + ".new").constData(), times, 0), 0);
         ASSERT_EQ(rename(QFile::encodeName(ini + ".new").constData(),
                          QFile::encodeName(ini).constData()),
                   0);
       },
       "half replaced"},
      {"its description made read-only", false,
       [](const QString& staged, const QString&) {
         ASSERT_EQ(chmod(QFile::encodeName(QDir(staged).filePath("Project.ini")).constData(), 0400),
                   0);
       },
       "half replaced"},
      {"the project's database changed, its times set back", false,
       [](const QString&, const QString& project) {
         changeKeepingTimes(QDir(project).filePath("LNW50.MDB"), turnAByte);
       },
       "replaced since"},
      {"the project's database touched", false,
       [](const QString&, const QString& project) {
         ASSERT_EQ(utimensat(AT_FDCWD,
                             QFile::encodeName(QDir(project).filePath("LNW50.MDB")).constData(),
                             nullptr, 0),
                   0);
       },
       "half replaced"},
      {"its verdict altered, its check not made anew", false,
       [](const QString& staged, const QString&) { alterVerdict(staged, false); }, "half replaced"},
      {"its verdict put anew by another user, its check made anew", true,
       [](const QString& staged, const QString&) {
         alterVerdict(staged, true);
         ASSERT_EQ(chown(QFile::encodeName(QDir(staged).filePath(".lnw50-verdict")).constData(),
                         kNobody, kNobody),
                   0);
       },
       "half replaced"},
  };
  const std::vector<std::pair<const char*, Times>> fileSystems = {
      {"", Times::AsTheyAre},
      {" (no time of change of its own)", Times::ChangeIsContentTime},
      {" (a clock standing still)", Times::StandingClock},
  };
  for (const auto& [fileSystem, times] : fileSystems) {
    QDir(projects()).removeRecursively();
    g_times = times;
    // A save of each project left half replaced, then its project's
    // description changed by another program: the next program to take the
    // projects lock sets it aside.
    QStringList names;
    for (std::size_t i = 0; i < changes.size(); ++i)
      names << QString("Kept %1").arg(i) << QString("Drawn %1").arg(i);
    std::map<QString, QString> staged;
    for (const QString& name : names) {
      saveProject(name, 1);
      staged[name] = leaveRecordedSave(projects(), name, start(), "Project.ini");
      ASSERT_FALSE(staged[name].isEmpty()) << name.toStdString() << fileSystem;
      QFile ini(QDir(projects()).filePath(name + "/Project.ini"));
      ASSERT_TRUE(ini.open(QIODevice::Append));
      ini.write("; changed by another program\n");
    }
    make();
    auto aside = [&](const QString& name) {
      return QDir(projects())
          .filePath(".set-aside-" + QFileInfo(staged[name]).fileName().section('-', 1));
    };
    for (const QString& name : names)
      ASSERT_TRUE(QFileInfo::exists(QDir(aside(name)).filePath(".lnw50-verdict")))
          << name.toStdString() << fileSystem;
    // What the user is told, the project's name, the folder's digits and the
    // time left out.
    auto told = [&](const QString& name) {
      dialogs->errors.clear();
      make()->OpenProject(name, "", false);
      QString text = dialogs->errors.join('\n');
      text.replace(name, "P").replace(QFileInfo(staged[name]).fileName().section('-', 1), "H");
      return text.replace(QRegularExpression(" made on [0-9-]+ [0-9:]+"), "");
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const Change& c = changes[i];
      const std::string what = c.what + std::string(fileSystem);
      if (c.twoUsers && !testsRunAsRoot()) continue; // no other user to be had
      const QString kept = names[static_cast<qsizetype>(2 * i)];
      const QString drawn = names[static_cast<qsizetype>(2 * i + 1)];
      for (const QString& name : {kept, drawn})
        if (c.change) c.change(aside(name), QDir(projects()).filePath(name));
      ASSERT_TRUE(QFile::remove(QDir(aside(drawn)).filePath(".lnw50-verdict"))) << what;
      const QString fromKept = told(kept);
      EXPECT_TRUE(fromKept.contains(c.says)) << what << ": " << fromKept.toStdString();
      EXPECT_EQ(fromKept, told(drawn)) << what;
    }
  }
  g_times = Times::AsTheyAre;
}

} // namespace
} // namespace lnw::suite
