// A save's switch of a stored project's files: ended at any of its steps, or
// with every write failing from any step on, and the start that completes
// it ended in turn, beside files of the user's; the project opened by
// another program while a save runs; and what would stop a switch, found
// before it is recorded.
#include "FailingWrites.h"
#include "StoreTestSupport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;

// The user's files of several kinds beside a stored project.
void putFilesBeside(const QString& project) {
  for (const auto& [name, text] : {std::pair<QString, QByteArray>{"notes.txt", "the user's notes"},
                                   {"drawings/plan.txt", "a plan"}}) {
    const QString path = QDir(project).filePath(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  ASSERT_EQ(mkfifo(QFile::encodeName(QDir(project).filePath("pipe")).constData(), 0600), 0);
}

// Puts the projects folder back as the snapshot holds it, each folder that
// is still there kept as the very folder it is (a recorded switch goes only
// into the folder it was recorded for) and given the snapshot's contents.
void restoreInPlace(const QString& snapshot, const QString& projects) {
  for (const QString& name : everything(projects)) {
    if (!QFileInfo(QDir(snapshot).filePath(name)).isDir()) {
      ASSERT_TRUE(QDir(QDir(projects).filePath(name)).removeRecursively()) << name.toStdString();
    }
  }
  for (const QString& name : everything(snapshot)) {
    const QString folder = QDir(projects).filePath(name);
    if (!QFileInfo(folder).isDir()) {
      ASSERT_TRUE(copyTree(QDir(snapshot).filePath(name), folder)) << name.toStdString();
      continue;
    }
    for (const QString& inside : everything(folder))
      ASSERT_EQ(QProcess::execute("rm", {"-rf", "--", QDir(folder).filePath(inside)}), 0);
    ASSERT_EQ(QProcess::execute("cp", {"-a", "--", QDir(snapshot).filePath(name) + "/.", folder}),
              0);
  }
}

// Alpha saved, with the user's files beside it, and what the next start
// must find of it after a save that ended or failed at some step: Alpha
// alone, with the old content under its generation or the new content under
// a new one, the user's files as they were, and nothing else in the projects
// or work folder.
class SaveBeside : public Store {
protected:
  void SetUp() override {
    Store::SetUp();
    saveProject("Alpha", 11);
    alpha = QDir(projects()).filePath("Alpha");
    putFilesBeside(alpha);
    beside = entriesOf(alpha);
  }

  // The capacity found: `stored` (the old project) or next (the new one).
  double expectWhole(const std::string& at, double next, const QString& before) {
    auto p = make();
    EXPECT_EQ(p->ProjectNames(), QStringList{"Alpha"}) << at;
    EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << at;
    EXPECT_EQ(entriesOf(alpha), beside) << at;
    EXPECT_TRUE(everything(work()).isEmpty()) << at;
    const QString generation = generationOf(alpha);
    const double found = openedCapacity(*p, "Alpha");
    if (found == stored) {
      EXPECT_EQ(generation, before) << at;
    } else {
      EXPECT_EQ(found, next) << at;
      EXPECT_NE(generation, before) << at;
    }
    p.reset();
    EXPECT_TRUE(everything(work()).isEmpty()) << at;
    return found;
  }

  QString alpha;
  std::map<QString, QString> beside;
  double stored = 11;
};

// A save ended at any of its steps, and the start after it ended at any of
// the steps with which it completes a switch that was recorded: the start
// after that finds the old or the new project whole.
TEST_F(SaveBeside, EndedAtAnyStepOfTheSaveOrOfItsCompletionLeavesOneWholeProject) {
  const QString snapshot = tmp.filePath("snapshot");
  bool finished = false;
  int oldSeen = 0;
  int completed = 0;
  for (int at = 1; at <= 200 && !finished; ++at) {
    const double next = 100 + at;
    const QString before = generationOf(alpha);
    // The child opens the project, changes it and saves, ending at step `at`.
    const int code = runEnding([&] {
      return saveAlphaArmed(
                 endAtStep, [at] { g_stepsLeft = at; }, next) == kDone
                 ? 3
                 : 5;
    });
    ASSERT_TRUE(code == 0 || code == 3) << "step " << at << ": exit " << code;
    finished = code == 3;

    // A switch recorded (its record whole) and not done: every start that
    // would complete it is ended at each of its steps in turn, each from the
    // same state.
    const QStringList left = everything(projects()).filter(".save-");
    QFile record(left.size() == 1 ? QDir(projects()).filePath(left[0] + "/.lnw50-save")
                                  : QString());
    if (record.open(QIODevice::ReadOnly) && record.readAll().endsWith("\nend\n")) {
      ++completed;
      QDir(snapshot).removeRecursively();
      ASSERT_TRUE(copyTree(projects(), snapshot));
      int started = 0;
      for (int in = 1; in <= 50 && started != 3; ++in) {
        restoreInPlace(snapshot, projects());
        started = runEnding([&] {
          g_stepsLeft = in;
          make(endAtStep);
          return 3;
        });
        ASSERT_TRUE(started == 0 || started == 3) << "step " << at << ", start step " << in;
        const std::string where =
            "step " + std::to_string(at) + ", start step " + std::to_string(in);
        EXPECT_EQ(expectWhole(where, next, before), next) << where;
      }
      EXPECT_EQ(started, 3) << "step " << at;
    }

    const double found = expectWhole("step " + std::to_string(at), next, before);
    if (found == stored) ++oldSeen;
    if (finished) {
      EXPECT_EQ(found, next);
    }
    stored = found;
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(oldSeen, 3);   // the save was ended before its switch several times
  EXPECT_GT(completed, 2); // and in its switch
}

// Every write and sync fails from any step of a save on, with a disk error
// or a full disk, or every change of the file system fails, as on a disk
// remounted read-only: the save is done, or says why it is not; either way
// the next start finds the old or the new project whole. A save reported
// failed is never completed later unless its message says it will be (a
// switch recorded before the failure, which cannot be taken back).
TEST_F(SaveBeside, WritesFailingFromAnyStepOfTheSaveLeaveOneWholeProject) {
  struct Failure {
    int error;
    bool everything;
  };
  bool finished = false;
  int reported = 0;
  int completedLater = 0; // failed in the switch, completed by the next start
  for (int at = 1; at <= 200 && !finished; ++at) {
    for (const Failure failure :
         {Failure{at % 2 == 0 ? ENOSPC : EIO, false}, Failure{EROFS, true}}) {
      const std::string where = "step " + std::to_string(at) + ", " + strerror(failure.error);
      const double next = 100 + at + (failure.everything ? 0.5 : 0);
      const QString before = generationOf(alpha);
      const int code = runEnding([&] {
        const std::int32_t r = saveAlphaArmed(
            failWritesAtStep,
            [&] {
              g_failWritesWith = failure.error;
              g_failEverything = failure.everything;
              g_failWritesAt = at;
            },
            next);
        if (r == kDone) return g_failWritesAt > 0 ? 7 : 3;
        if (r != kFailed || dialogs->errors.size() != 1) return 11;
        const bool later = dialogs->errors[0].contains("finishes it");
        const QString why = QString::fromLocal8Bit(std::strerror(failure.error));
        if (!dialogs->errors[0].contains(why)) return 12;
        return later ? 13 : 10;
      });
      ASSERT_TRUE(code == 3 || code == 7 || code == 10 || code == 13) << where << ": exit " << code;
      finished = code == 7;
      reported += code == 10 || code == 13 ? 1 : 0;
      const double found = expectWhole(where, next, before);
      if (code == 3 || code == 7) {
        EXPECT_EQ(found, next) << where;
      }
      if (code == 10) {
        EXPECT_EQ(found, stored) << where << ": reported failed, and completed later";
      }
      completedLater += code == 13 && found == next ? 1 : 0;
      stored = found;
      if (finished) break;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(reported, 10);
  EXPECT_GT(completedLater, 0);
}

// A journal that an older database left in a stored project (its program
// ended in the middle of a write) never meets the database a save brings,
// which would be rolled back by it: the project opens as saved.
TEST_F(Store, AJournalLeftInAProjectNeverMeetsTheDatabaseSavedOverIt) {
  saveProject("Alpha", 1);
  const QString alpha = QDir(projects()).filePath("Alpha");
  // A copy of the database, grown, and a write into it whose pages spill
  // into the file: its journal at that moment is a hot one.
  const QString scratch = tmp.filePath("scratch");
  ASSERT_TRUE(QDir().mkpath(scratch));
  ASSERT_TRUE(QFile::copy(QDir(alpha).filePath("LNW50.MDB"), QDir(scratch).filePath("LNW50.MDB")));
  const QString journal = tmp.filePath("hot-journal");
  const QString conn = hex32();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
    db.setDatabaseName(QDir(scratch).filePath("LNW50.MDB"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("BEGIN"));
    for (int i = 0; i < 400; ++i)
      ASSERT_TRUE(q.exec(
          QString("INSERT INTO Systems (sSystemName) VALUES ('%1')").arg(i, 200, 10, QChar('0'))));
    for (const char* sql : {"COMMIT", "PRAGMA cache_size = 2", "BEGIN",
                            "UPDATE Systems SET fSystemCapacity = 999, sSystemName = 'x'"})
      ASSERT_TRUE(q.exec(sql)) << sql;
    ASSERT_TRUE(QFile::copy(QDir(scratch).filePath("LNW50.MDB-journal"), journal));
    ASSERT_TRUE(q.exec("ROLLBACK"));
  }
  QSqlDatabase::removeDatabase(conn);

  auto p = make();
  ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0);
  ASSERT_TRUE(QFile::copy(journal, QDir(alpha).filePath("LNW50.MDB-journal")));
  setCapacity(*p, 42);
  QString t1, t2;
  ASSERT_EQ(p->SaveProject(t1, t2), kDone);
  p.reset();
  // Opened, the project is the one saved, whole.
  p = make();
  EXPECT_EQ(openedCapacity(*p, "Alpha"), 42.0);
  EXPECT_EQ(scalar(db(*p), "SELECT count(*) FROM Systems"), 1);
  EXPECT_EQ(scalar(db(*p), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(storedCapacity("Alpha"), 42.0);
}

// Another program opens the project while a save is at any of its steps: it
// gets the old project under its generation or the new one under the new
// generation, never the files of both. While the save's switch runs, the
// opening waits for it (given a moment to go ahead, which it must not).
TEST_F(Store, AProjectIsNeverOpenedHalfReplaced) {
  saveProject("Alpha", 11);
  const QString alpha = QDir(projects()).filePath("Alpha");
  bool finished = false;
  int waited = 0;
  for (int at = 1; at <= 200 && !finished; ++at) {
    const double old = storedCapacity("Alpha");
    const double next = 100 + at;
    const QString before = generationOf(alpha);
    // The opening program: 3 when what it opened is one whole project.
    auto open = [&] {
      auto p = make();
      if (p->OpenProject("Alpha", "", false) != kDone) return 5;
      const QString generation = generationOf(p->CurrentProject()->ProjectFolder());
      const double found = capacity(*p);
      return (found == old && generation == before) || (found == next && generation != before) ? 3
                                                                                               : 4;
    };
    pid_t opener = -1;
    bool openerEnded = false;
    int openerStatus = 0;
    const PausedRun run = runPaused([&] { return saveAlphaPausedAt(at, next); },
                                    [&] {
                                      if (!projectsLockHeld(projects())) {
                                        EXPECT_EQ(runEnding(open), 3) << "step " << at;
                                        return;
                                      }
                                      ++waited;
                                      opener = fork();
                                      if (opener == 0) _exit(open());
                                      for (int i = 0; i < 20 && !openerEnded; ++i) {
                                        openerEnded =
                                            waitpid(opener, &openerStatus, WNOHANG) == opener;
                                        usleep(10 * 1000);
                                      }
                                    });
    ASSERT_TRUE(run.code == 3 || run.code == 7) << "step " << at << ": exit " << run.code;
    finished = run.code == 7;
    if (opener > 0) {
      if (!openerEnded) {
        ASSERT_EQ(waitpid(opener, &openerStatus, 0), opener);
      }
      EXPECT_TRUE(WIFEXITED(openerStatus) && WEXITSTATUS(openerStatus) == 3) << "step " << at;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(waited, 2);
}

// What would stop a save's switch once recorded is found before it is: a
// folder where the project's description is to go, the project folder on a
// file system of its own (mounted on it), where no file moves to from the
// projects folder, and another user's project folder that the program may
// not write into (nor give a mode that would let it). The save fails,
// saying why, and leaves nothing to be finished later: the project stays as
// it was.
TEST_F(Store, WhatWouldStopASwitchIsFoundBeforeItIsRecorded) {
  struct Case {
    const char* what;
    const char* reason;
    // Before the program starts, which then runs as a user other than root
    // (the tests running as root).
    std::function<bool(const QString& alpha)> othersFolder;
    std::function<bool(const QString& alpha)> beforeOpening; // in the program
    std::function<bool(const QString& alpha)> afterOpening;  // in the program
  };
  const std::vector<Case> cases = {
      {"a folder named as the description", "it is a folder", nullptr, nullptr,
       [&](const QString& alpha) {
         // The project seems changed: the user replaces it.
         dialogs->changed.push_back(SuiteDialogs::ChangedChoice::Replace);
         return QFile::remove(QDir(alpha).filePath("Project.ini")) &&
                QDir(alpha).mkdir("Project.ini");
       }},
      {"a file system of its own", "another file system", nullptr,
       [&](const QString& alpha) {
         const QString kept = tmp.filePath("kept");
         bool ok = QDir().mkpath(kept);
         for (const QString& f : kProjectFileNames)
           ok = ok && QFile::copy(QDir(alpha).filePath(f), QDir(kept).filePath(f));
         ok = ok && mountBareFileSystem(alpha);
         for (const QString& f : kProjectFileNames)
           ok = ok && QFile::copy(QDir(kept).filePath(f), QDir(alpha).filePath(f));
         return ok;
       },
       nullptr},
      {"another user's project folder", strerror(EACCES),
       [&](const QString& alpha) {
         return testsRunAsRoot() && giveToProgram(tmp.path()) &&
                chown(QFile::encodeName(alpha).constData(), 0, 0) == 0 &&
                chmod(QFile::encodeName(alpha).constData(), 0755) == 0;
       },
       nullptr, nullptr},
  };
  const QString alpha = QDir(projects()).filePath("Alpha");
  for (const Case& c : cases) {
    QDir(projects()).removeRecursively();
    saveProject("Alpha", 1);
    // The child's exit code: 3 refused as it should be, 77 no such folder
    // to be had here.
    const auto run = c.othersFolder ? &runUnprivileged : &runEnding;
    const int code = c.othersFolder && !c.othersFolder(alpha) ? 77 : run([&] {
      if (c.beforeOpening && !c.beforeOpening(alpha)) return 77;
      auto p = make();
      if (p->OpenProject("Alpha", "", false) != kDone) return 4;
      if (c.afterOpening && !c.afterOpening(alpha)) return 6;
      setCapacity(*p, 10);
      QString t1, t2;
      if (p->SaveProject(t1, t2) != kFailed) return 5;
      if (dialogs->errors.size() != 1 || !dialogs->errors[0].contains(c.reason)) return 7;
      if (everything(projects()) != QStringList{"Alpha"}) return 8;
      return storedCapacity("Alpha") == 1.0 ? 3 : 9;
    });
    if (code == 77) {
      std::cout << c.what << ": cannot be had here\n";
      continue;
    }
    EXPECT_EQ(code, 3) << c.what;
  }
}

} // namespace
} // namespace lnw::suite
