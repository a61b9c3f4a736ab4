// Every command of the project core in every state of the document and with
// every answer of the user, on fakes: afterwards the stored projects, the
// document and its modified state are what the user chose. Nothing is lost
// unasked, nothing is reported saved that was not stored, a command that is
// cancelled or refused changes nothing, and without a project the commands
// refuse safely.
#include "ProjectFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lnw::project::testing {
namespace {

// The capacity the user types (and the tests follow).
constexpr float kEdit = 77.0f;

// The fakes and the core on them, with stored projects Alpha (two systems,
// double riser arrangement 1), Beta (one system), Delta (arrangement 2) and
// Broken (unreadable), Alpha and Beta recent.
struct World {
  World() {
    StoredProject alpha;
    alpha.prefs.nDoubleRiserConfig = 1;
    alpha.rows[1] = Sys("S1", 10.0f);
    alpha.rows[2] = Sys("S2", 20.0f);
    alpha.nextId = 3;
    suite.stored[QStringLiteral("Alpha")] = alpha;
    StoredProject beta;
    beta.rows[1] = Sys("B1", 30.0f);
    beta.nextId = 2;
    suite.stored[QStringLiteral("Beta")] = beta;
    StoredProject delta;
    delta.prefs.nDoubleRiserConfig = 2;
    delta.rows[5] = Sys("D1", 40.0f);
    delta.nextId = 6;
    suite.stored[QStringLiteral("Delta")] = delta;
    StoredProject broken = beta;
    broken.unreadable = true;
    suite.stored[QStringLiteral("Broken")] = broken;
    suite.recent = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    core.SetDefaultSystemName(QStringLiteral("System"));
  }

  // Alpha open, its first system shown.
  void OpenAlpha() {
    ASSERT_EQ(core.OpenRecent(QStringLiteral("Alpha")), Outcome::Done);
    ASSERT_EQ(window.typedName, QStringLiteral("S1"));
    window.questions.clear();
    window.given.clear();
  }

  const SystemData* storedRow(const QString& project, std::int32_t id) const {
    auto p = suite.stored.find(project);
    if (p == suite.stored.end()) return nullptr;
    auto r = p->second.rows.find(id);
    return r == p->second.rows.end() ? nullptr : &r->second;
  }
  // Whether the capacity typed is still somewhere: in the form of a project
  // shown, in a working copy or in a stored project.
  bool editKept() const {
    if (doc.IsOpen() && window.form.System.fSystemCapacity == kEdit) return true;
    for (const auto& [path, file] : db.files)
      for (const auto& [id, row] : file.rows)
        if (row.System.fSystemCapacity == kEdit) return true;
    for (const auto& [name, file] : suite.stored)
      for (const auto& [id, row] : file.rows)
        if (row.System.fSystemCapacity == kEdit) return true;
    return false;
  }

  FakeDatabase db;
  FakeSuite suite{db};
  ProjectDocument doc;
  FakeWindow window{doc};
  ProjectCommands core{doc, db, suite, window};
};

class CoreTest : public ::testing::Test {
protected:
  void OpenAlpha() { w.OpenAlpha(); }
  const SystemData* storedRow(const QString& project, std::int32_t id) const {
    return w.storedRow(project, id);
  }

  World w;
  FakeDatabase& db = w.db;
  FakeSuite& suite = w.suite;
  ProjectDocument& doc = w.doc;
  FakeWindow& window = w.window;
  ProjectCommands& core = w.core;
};

enum class State { Clean, Modified, InvalidEntry, OutsideDomain, NoProject, FailedLoad };
enum class Reply { Yes, No, Cancel, DialogCancelled };

const char* name(State s) {
  switch (s) {
  case State::Clean:
    return "clean";
  case State::Modified:
    return "modified";
  case State::InvalidEntry:
    return "invalid entry";
  case State::OutsideDomain:
    return "outside its domain";
  case State::NoProject:
    return "no project";
  case State::FailedLoad:
    return "failed load";
  }
  return "";
}
const char* name(Reply r) {
  switch (r) {
  case Reply::Yes:
    return "yes";
  case Reply::No:
    return "no";
  case Reply::Cancel:
    return "cancel";
  case Reply::DialogCancelled:
    return "dialog cancelled";
  }
  return "";
}

struct Command {
  const char* name;
  std::function<Outcome(World&)> run;
  bool needsProject;
  // The command drops what is shown when the user confirms it (a delete of
  // the system shown, the refrigerant's defaults, ending without saving).
  bool dropsWhenConfirmed = false;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"new", [](World& w) { return w.core.NewProject(); }, false},
      {"open", [](World& w) { return w.core.OpenProject(); }, false},
      {"recent", [](World& w) { return w.core.OpenRecent("Beta"); }, false},
      {"recent missing", [](World& w) { return w.core.OpenRecent("Gone"); }, false},
      {"save", [](World& w) { return w.core.SaveProject(); }, true},
      {"save as", [](World& w) { return w.core.SaveProjectAs(); }, true},
      {"archive", [](World& w) { return w.core.ArchiveProject(); }, true},
      {"retrieve", [](World& w) { return w.core.RetrieveProject(); }, false},
      {"delete project", [](World& w) { return w.core.DeleteProject(); }, false},
      {"rename project", [](World& w) { return w.core.RenameProject(); }, true},
      {"add system", [](World& w) { return w.core.AddSystem(); }, true},
      {"duplicate system", [](World& w) { return w.core.DuplicateSystem(false); }, true},
      {"duplicate from the project", [](World& w) { return w.core.DuplicateSystem(true); }, true},
      {"rename system",
       [](World& w) {
         w.window.typedName = QStringLiteral("Renamed");
         return w.core.RenameSystem(w.window.typedName);
       },
       true},
      {"delete system", [](World& w) { return w.core.DeleteSystem(); }, true, true},
      {"switch system",
       [](World& w) {
         return w.core.SwitchSystem(w.doc.Systems().empty() ? 2 : w.doc.Systems().back().id);
       },
       true},
      {"change refrigerant", [](World& w) { return w.core.ChangeRefrigerant(0, 1); }, true, true},
      {"calculate", [](World& w) { return w.core.Calculate(); }, true},
      {"report", [](World& w) { return w.core.Report(); }, true},
      {"preferences",
       [](World& w) {
         Preferences chosen{w.doc.Prefs, 1, QStringLiteral("Acme")};
         chosen.project.nDoubleRiserConfig = 2;
         return w.core.ChangePreferences(chosen);
       },
       true},
      {"quit", [](World& w) { return w.core.Quit(std::nullopt); }, false},
  };
  return commands;
}

TEST_F(CoreTest, EveryCommandInEveryStateWithEveryAnswer) {
  int cells = 0;
  for (const Command& command : Commands())
    for (State state : {State::Clean, State::Modified, State::InvalidEntry, State::OutsideDomain,
                        State::NoProject, State::FailedLoad})
      for (Reply reply : {Reply::Yes, Reply::No, Reply::Cancel, Reply::DialogCancelled}) {
        SCOPED_TRACE(std::string(command.name) + ", " + name(state) + ", " + name(reply));
        // A fresh core on fresh fakes for each cell.
        auto world = std::make_unique<World>();
        FakeDatabase& db = world->db;
        FakeSuite& suite = world->suite;
        ProjectDocument& doc = world->doc;
        FakeWindow& window = world->window;
        ProjectCommands& core = world->core;
        if (state != State::NoProject) world->OpenAlpha();
        if (state == State::FailedLoad) {
          ASSERT_EQ(core.OpenRecent(QStringLiteral("Broken")), Outcome::Failed);
          ASSERT_FALSE(doc.IsOpen());
          ASSERT_FALSE(suite.HasProject());
        }
        const bool edited = state == State::Modified || state == State::InvalidEntry ||
                            state == State::OutsideDomain;
        if (edited) window.Type(kEdit);
        if (state == State::InvalidEntry) window.entriesValid = false;
        // The entries pass the form's check, but the database refuses the
        // record (a value outside its field's domain).
        if (state == State::OutsideDomain) db.failSaves = true;

        const Answer answer = reply == Reply::No       ? Answer::No
                              : reply == Reply::Cancel ? Answer::Cancel
                                                       : Answer::Yes;
        window.defaultAnswer = answer;
        if (reply != Reply::DialogCancelled) {
          suite.openChoice = QStringLiteral("Beta");
          suite.saveAsName = QStringLiteral("Gamma");
          suite.deleteChoice = QStringLiteral("Beta");
          suite.renameTo = QStringLiteral("Renamed");
          suite.retrieved = QStringLiteral("Delta");
        } else {
          suite.openChoice.reset();
          suite.saveAsName.reset();
          suite.deleteChoice.reset();
          suite.renameTo.reset();
          suite.retrieved.reset();
          suite.archiveCancelled = true;
        }

        const bool openBefore = doc.IsOpen();
        const QString projectBefore = doc.ProjectName();
        const bool modifiedBefore = doc.Modified();
        const std::optional<std::int32_t> shownBefore = doc.CurrentId();
        const QStringList namesBefore = doc.Names();
        const float formBefore = window.form.System.fSystemCapacity;
        const auto storedBefore = suite.stored.size();
        const SystemData* alphaRow = world->storedRow(QStringLiteral("Alpha"), 1);
        const float storedAlphaBefore = alphaRow ? alphaRow->System.fSystemCapacity : -1.0f;

        int savedReports = 0;
        window.onAsk = [&](const Question& q) {
          if (q.message != msg::kProjectSaved) return;
          // The box comes once the project shows as saved.
          EXPECT_FALSE(doc.Modified());
          const SystemData* row = world->storedRow(doc.ProjectName(), doc.CurrentId().value_or(-1));
          ASSERT_NE(row, nullptr);
          EXPECT_EQ(row->System.fSystemCapacity, window.form.System.fSystemCapacity);
          ++savedReports;
        };
        const Outcome outcome = command.run(*world);
        ++cells;

        // Without a project: refused safely, nothing changed.
        if (!openBefore && command.needsProject) {
          EXPECT_EQ(outcome, Outcome::NoProject);
          EXPECT_FALSE(doc.IsOpen());
          EXPECT_TRUE(window.questions.empty());
          EXPECT_EQ(db.saves, 0);
          continue;
        }
        // Cancelled or refused: the document as it was (but for a save the
        // user asked for before the cancel).
        const bool saveWanted = window.AnswerTo(msg::kSaveChanges) == Answer::Yes ||
                                window.AnswerTo(msg::kSaveBeforeArchive) == Answer::OK;
        if ((outcome == Outcome::Cancelled || outcome == Outcome::Refused) && !saveWanted) {
          EXPECT_EQ(doc.IsOpen(), openBefore);
          EXPECT_EQ(doc.ProjectName(), projectBefore);
          EXPECT_EQ(doc.Modified(), modifiedBefore);
          EXPECT_EQ(doc.CurrentId(), shownBefore);
          EXPECT_EQ(doc.Names(), namesBefore);
          EXPECT_EQ(window.form.System.fSystemCapacity, formBefore);
          EXPECT_EQ(suite.stored.size(), storedBefore);
          if (const SystemData* row = world->storedRow(QStringLiteral("Alpha"), 1)) {
            EXPECT_EQ(row->System.fSystemCapacity, storedAlphaBefore);
          }
        }
        // An entry that cannot be stored is never stored nor saved.
        if (state == State::InvalidEntry || state == State::OutsideDomain) {
          for (const auto& [stored, file] : suite.stored)
            for (const auto& [id, row] : file.rows)
              EXPECT_NE(row.System.fSystemCapacity, kEdit) << stored.toStdString();
        }
        // Nothing lost unasked.
        if (edited) {
          const bool saidNo = window.AnswerTo(msg::kSaveChanges) == Answer::No;
          const bool confirmed = command.dropsWhenConfirmed && outcome == Outcome::Done;
          if (!saidNo && !confirmed) {
            EXPECT_TRUE(world->editKept());
          }
        }
        // Nothing reported saved that was not stored (checked as the box
        // shows).
        EXPECT_EQ(savedReports, window.Asked(msg::kProjectSaved) ? 1 : 0);
        // A clean project holds nothing that is not saved.
        if (doc.IsOpen() && !doc.Modified() && suite.current && suite.current->saved &&
            command.name != std::string("quit")) {
          const StoredProject* working = suite.working();
          ASSERT_NE(working, nullptr);
          const StoredProject& saved = suite.stored.at(doc.ProjectName());
          ASSERT_EQ(working->rows.size(), saved.rows.size());
          for (const auto& [id, row] : working->rows)
            EXPECT_EQ(row.System.fSystemCapacity, saved.rows.at(id).System.fSystemCapacity);
          if (const SystemData* row =
                  world->storedRow(doc.ProjectName(), doc.CurrentId().value_or(-1))) {
            EXPECT_EQ(row->System.fSystemCapacity, window.form.System.fSystemCapacity);
          }
        }
        // The document shows what the suite holds open.
        if (command.name != std::string("quit")) {
          EXPECT_EQ(doc.IsOpen(), suite.HasProject());
        }
        if (doc.IsOpen() && suite.HasProject()) {
          EXPECT_EQ(doc.ProjectName(), suite.ProjectName());
          EXPECT_NE(doc.Current(), nullptr);
          EXPECT_EQ(window.typedName, doc.Current() ? doc.Current()->name : QString());
        }
      }
  EXPECT_EQ(cells, static_cast<int>(Commands().size()) * 6 * 4);
}

// ---- Paths the table walks once; each on its own ----

TEST_F(CoreTest, NoThenACancelledOpenKeepsTheProjectModified) {
  OpenAlpha();
  window.Type(kEdit);
  window.answers = {Answer::No};
  suite.openChoice.reset();
  EXPECT_EQ(core.OpenProject(), Outcome::Cancelled);
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(window.form.System.fSystemCapacity, kEdit);
  // Quitting asks again.
  window.answers = {Answer::Cancel};
  window.questions.clear();
  EXPECT_EQ(core.Quit(std::nullopt), Outcome::Cancelled);
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].message, msg::kSaveChanges);
}

TEST_F(CoreTest, AFailedSaveIsRetriedOrGivenUp) {
  OpenAlpha();
  window.Type(kEdit);
  suite.saveFailures = 1;
  window.answers = {Answer::Retry};
  EXPECT_EQ(core.SaveProject(), Outcome::Done);
  EXPECT_EQ(storedRow("Alpha", 1)->System.fSystemCapacity, kEdit);
  EXPECT_TRUE(window.Asked(msg::kSaveFailed));
  EXPECT_TRUE(window.Asked(msg::kProjectSaved));
  EXPECT_FALSE(doc.Modified());

  window.Type(kEdit + 1);
  window.questions.clear();
  suite.saveFailures = 2;
  window.answers = {Answer::Retry, Answer::Cancel};
  EXPECT_EQ(core.SaveProject(), Outcome::Failed);
  EXPECT_EQ(window.questions.size(), 2u);
  EXPECT_FALSE(window.Asked(msg::kProjectSaved));
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(storedRow("Alpha", 1)->System.fSystemCapacity, kEdit);
  // A program that ends after a failed save stays open.
  suite.saveFailures = 1;
  window.answers = {Answer::Yes, Answer::Cancel};
  EXPECT_NE(core.Quit(std::nullopt), Outcome::Done);
  EXPECT_EQ(suite.closes, 0);
}

TEST_F(CoreTest, ArchiveAsksToSaveAModifiedProjectFirst) {
  OpenAlpha();
  // Unchanged: archived without a question.
  EXPECT_EQ(core.ArchiveProject(), Outcome::Done);
  EXPECT_TRUE(window.questions.empty());
  window.Type(kEdit);
  window.answers = {Answer::Cancel};
  EXPECT_EQ(core.ArchiveProject(), Outcome::Cancelled);
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0], (Question{msg::kSaveBeforeArchive, Buttons::OKCancel, "Alpha"}));
  EXPECT_EQ(storedRow("Alpha", 1)->System.fSystemCapacity, 10.0f);
  EXPECT_TRUE(doc.Modified());
  window.answers = {Answer::OK};
  EXPECT_EQ(core.ArchiveProject(), Outcome::Done);
  EXPECT_EQ(storedRow("Alpha", 1)->System.fSystemCapacity, kEdit);
  EXPECT_FALSE(doc.Modified());
  // Retrieve over an archived project asks first.
  window.questions.clear();
  window.answers = {Answer::No};
  suite.retrieved = QStringLiteral("Delta");
  EXPECT_EQ(core.RetrieveProject(), Outcome::Cancelled);
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].message, msg::kRetrieveOverArchive);
  EXPECT_EQ(doc.ProjectName(), QStringLiteral("Alpha"));
}

TEST_F(CoreTest, YesToSaveChangesWithABadNameStopsTheCommand) {
  OpenAlpha();
  struct Case {
    QString typed;
    std::int32_t message;
  };
  for (const Case& c : {Case{QStringLiteral("  "), msg::kNameMissing},
                        Case{QStringLiteral(" s2 "), msg::kNameTaken}}) {
    SCOPED_TRACE(c.typed.toStdString());
    window.Type(kEdit);
    window.typedName = c.typed;
    window.questions.clear();
    window.answers = {Answer::Yes};
    const int focus = window.nameFocus;
    EXPECT_EQ(core.NewProject(), Outcome::Refused);
    EXPECT_EQ(doc.ProjectName(), QStringLiteral("Alpha"));
    EXPECT_TRUE(doc.Modified());
    ASSERT_EQ(window.questions.size(), 2u);
    EXPECT_EQ(window.questions[1].message, c.message);
    EXPECT_EQ(window.nameFocus, focus + 1);
    EXPECT_EQ(storedRow("Alpha", 1)->System.fSystemCapacity, 10.0f);
  }
}

TEST_F(CoreTest, ACancelledSaveStopsTheCommandThatWouldReplaceTheProject) {
  ASSERT_EQ(core.NewProject(), Outcome::Done);
  window.Type(kEdit);
  window.answers = {Answer::Yes};
  suite.saveAsName.reset(); // the name of the new project is cancelled
  suite.openChoice = QStringLiteral("Beta");
  EXPECT_EQ(core.OpenProject(), Outcome::Cancelled);
  EXPECT_EQ(doc.ProjectName(), QStringLiteral("Untitled"));
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(window.form.System.fSystemCapacity, kEdit);
}

TEST_F(CoreTest, EveryProjectOpenedBringsItsOwnPreferences) {
  OpenAlpha();
  ASSERT_EQ(doc.Prefs.nDoubleRiserConfig, 1);
  ASSERT_EQ(core.NewProject(), Outcome::Done);
  EXPECT_EQ(doc.Prefs.nDoubleRiserConfig, 0);
  suite.retrieved = QStringLiteral("Delta");
  ASSERT_EQ(core.RetrieveProject(), Outcome::Done);
  EXPECT_EQ(doc.Prefs.nDoubleRiserConfig, 2);
  // Deleting the open project opens the most recent other one.
  ASSERT_EQ(core.OpenRecent("Alpha"), Outcome::Done);
  suite.deleteChoice = QStringLiteral("Alpha");
  ASSERT_EQ(core.DeleteProject(), Outcome::Done);
  EXPECT_EQ(doc.ProjectName(), QStringLiteral("Delta"));
  EXPECT_EQ(doc.Prefs.nDoubleRiserConfig, 2);
  EXPECT_EQ(window.typedName, QStringLiteral("D1"));
}

TEST_F(CoreTest, DeletingAnotherProjectKeepsTheOpenOneAndRenewsTheRecentProjects) {
  OpenAlpha();
  ASSERT_TRUE(core.RecentProjects().contains(QStringLiteral("Beta")));
  window.shown = 0;
  suite.deleteChoice = QStringLiteral("Beta");
  ASSERT_EQ(core.DeleteProject(), Outcome::Done);
  EXPECT_EQ(doc.ProjectName(), QStringLiteral("Alpha"));
  EXPECT_FALSE(core.RecentProjects().contains(QStringLiteral("Beta")));
  // The window shows the project again: its recent projects without Beta.
  EXPECT_NE(window.shown & ProjectChanged, 0u);
  EXPECT_EQ(window.shown & RecordChanged, 0u);
}

TEST_F(CoreTest, ARefusedStoreKeepsTheSystemShown) {
  OpenAlpha();
  window.Type(kEdit);
  window.entriesValid = false;
  EXPECT_EQ(core.SwitchSystem(2), Outcome::Refused);
  EXPECT_EQ(doc.CurrentId(), 1);
  EXPECT_EQ(window.form.System.fSystemCapacity, kEdit);
  EXPECT_EQ(window.entryRefusals, 1);
  window.entriesValid = true;
  EXPECT_EQ(core.SwitchSystem(2), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("S2"));
  EXPECT_EQ(suite.working()->rows.at(1).System.fSystemCapacity, kEdit);
}

TEST_F(CoreTest, ARefrigerantChangeAsksOnlyWhenItWouldChangeAnEntry) {
  OpenAlpha();
  // The form at the defaults of its refrigerant: no question.
  window.form = db.defaults;
  window.form.System.fSystemSST = 40.0f;
  EXPECT_EQ(core.ChangeRefrigerant(0, 1), Outcome::Done);
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(doc.Record.System.nRefrigTypeIndex, 1);
  EXPECT_EQ(window.form.System.fSystemSST, 39.0f);
  // An entry typed: asked; Cancel keeps refrigerant and entries.
  window.Type(kEdit);
  window.answers = {Answer::Cancel};
  EXPECT_EQ(core.ChangeRefrigerant(1, 3), Outcome::Cancelled);
  EXPECT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(doc.Record.System.nRefrigTypeIndex, 1);
  EXPECT_EQ(window.form.System.fSystemCapacity, kEdit);
  // OK: the defaults of R-717, which has no risers.
  window.answers = {Answer::OK};
  EXPECT_EQ(core.ChangeRefrigerant(1, 3), Outcome::Done);
  EXPECT_EQ(doc.Record.System.nRefrigTypeIndex, 3);
  EXPECT_EQ(doc.Record.System.nPipeMaterialIndex, 1);
  EXPECT_EQ(window.form.System.fSystemCapacity, 10.0f);
  EXPECT_EQ(doc.Record.Suction.fRiserLength, 0.0f);
  EXPECT_EQ(doc.Record.Discharge.fRiserLength, 0.0f);
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(doc.ResultsStale);
}

TEST_F(CoreTest, ReportAfterAFailedSizingSaysWhy) {
  OpenAlpha();
  window.calculationFails = true;
  EXPECT_EQ(core.Report(), Outcome::Failed);
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0], (Question{msg::kNoReport, Buttons::OK, "no larger pipe size"}));
  window.calculationFails = false;
  EXPECT_EQ(core.Report(), Outcome::Done);
  // An entry that cannot be stored: no report, no second box.
  window.questions.clear();
  window.entriesValid = false;
  EXPECT_EQ(core.Report(), Outcome::Refused);
  EXPECT_TRUE(window.questions.empty());
}

TEST_F(CoreTest, AddDuplicateAndDeleteKeepTheListInOneOrder) {
  suite.stored["Alpha"].rows[2].System.sSystemName = "alpha";
  suite.stored["Alpha"].rows[1].System.sSystemName = "Beta";
  ASSERT_EQ(core.OpenRecent("Alpha"), Outcome::Done);
  EXPECT_EQ(doc.Names(), (QStringList{"alpha", "Beta"}));
  EXPECT_EQ(window.typedName, QStringLiteral("alpha"));
  ASSERT_EQ(core.AddSystem(), Outcome::Done);
  EXPECT_EQ(doc.Names(), (QStringList{"alpha", "Beta", "System"}));
  EXPECT_TRUE((window.shown & NewSystem) != 0);
  ASSERT_EQ(core.AddSystem(), Outcome::Done);
  EXPECT_EQ(doc.Names(), (QStringList{"alpha", "Beta", "System", "System(1)"}));
  // A name that another system has in another case gets the next number.
  window.typedName = QStringLiteral("system(1)");
  ASSERT_EQ(core.RenameSystem(window.typedName), Outcome::Done);
  ASSERT_EQ(core.AddSystem(), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("System(2)"));
  EXPECT_TRUE(doc.Modified());
  window.Type(kEdit);
  ASSERT_EQ(core.DuplicateSystem(false), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("System(3)"));
  EXPECT_EQ(window.form.System.fSystemCapacity, kEdit);
  // Delete: asked; the first system is shown afterwards.
  window.answers = {Answer::No};
  EXPECT_EQ(core.DeleteSystem(), Outcome::Cancelled);
  window.answers = {Answer::Yes};
  ASSERT_EQ(core.DeleteSystem(), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("alpha"));
  EXPECT_EQ(doc.Names(), (QStringList{"alpha", "Beta", "System", "system(1)", "System(2)"}));
}

TEST_F(CoreTest, TheLastSystemDeletedIsReplacedByADefaultOne) {
  ASSERT_EQ(core.OpenRecent("Beta"), Outcome::Done);
  window.answers = {Answer::Yes};
  ASSERT_EQ(core.DeleteSystem(), Outcome::Done);
  ASSERT_EQ(doc.Systems().size(), 1u);
  EXPECT_EQ(window.typedName, QStringLiteral("System"));
  EXPECT_EQ(window.form.System.fSystemCapacity, 10.0f);
}

TEST_F(CoreTest, ANameTakenOrMissingDoesNotRenameTheSystem) {
  OpenAlpha();
  EXPECT_EQ(core.RenameSystem(" s2"), Outcome::Refused);
  EXPECT_EQ(core.RenameSystem("  "), Outcome::Refused);
  EXPECT_EQ(doc.Names(), (QStringList{"S1", "S2"}));
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(core.RenameSystem(" Zeta "), Outcome::Done);
  EXPECT_EQ(doc.Names(), (QStringList{"S2", "Zeta"}));
  EXPECT_EQ(doc.Current()->name, QStringLiteral("Zeta"));
  // Refused again, the list shows the name stored, not the one accepted
  // before.
  window.shown = 0;
  EXPECT_EQ(core.RenameSystem("S2"), Outcome::Refused);
  EXPECT_EQ(doc.Names(), (QStringList{"S1", "S2"}));
  EXPECT_TRUE((window.shown & SystemsChanged) != 0);
}

TEST_F(CoreTest, StartUpOpensTheOfferedProjectOrANewOne) {
  bool stored = false;
  EXPECT_EQ(core.Startup(stored), Outcome::Done); // the choice is cancelled
  EXPECT_FALSE(stored);
  EXPECT_EQ(doc.ProjectName(), QStringLiteral("Untitled"));
  // The new project's system bears the default name, as after New, and the
  // project has no changes.
  EXPECT_EQ(doc.Names(), QStringList{QStringLiteral("System")});
  EXPECT_EQ(window.form.System.sSystemName, "System");
  EXPECT_FALSE(doc.Modified());
  ASSERT_EQ(core.NewProject(), Outcome::Done);
  EXPECT_EQ(doc.Names(), QStringList{QStringLiteral("System")});
  suite.openChoice = QStringLiteral("Beta");
  EXPECT_EQ(core.Startup(stored), Outcome::Done);
  EXPECT_TRUE(stored);
  EXPECT_EQ(doc.ProjectName(), QStringLiteral("Beta"));
  // No project can be made: the program cannot go on.
  suite.CloseProject();
  doc.Close();
  suite.recent.clear();
  suite.newFails = true;
  EXPECT_EQ(core.Startup(stored), Outcome::NoProject);
  EXPECT_EQ(window.questions.back(), (Question{msg::kNoProject, Buttons::OK, "no room"}));
}

TEST_F(CoreTest, QuitWritesThePlacementAndClosesTheEnvironment) {
  OpenAlpha();
  // A maximized window keeps its normal place and size, and that it was
  // maximized.
  EXPECT_EQ(core.Quit(Placement{15, 30, 12000, 9000, true}), Outcome::Done);
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(suite.settings["MainLeft"], QStringLiteral("15"));
  EXPECT_EQ(suite.settings["MainWidth"], QStringLiteral("12000"));
  EXPECT_EQ(suite.settings["MainMaximized"], QStringLiteral("1"));
  EXPECT_EQ(suite.closes, 1);
  // No: ends at once, nothing written.
  FakeSuite other{db};
  other.stored = suite.stored;
  ProjectDocument d2;
  FakeWindow w2{d2};
  ProjectCommands c2{d2, db, other, w2};
  ASSERT_EQ(c2.OpenRecent("Beta"), Outcome::Done);
  w2.Type(kEdit);
  w2.answers = {Answer::No};
  EXPECT_EQ(c2.Quit(Placement{}), Outcome::Done);
  EXPECT_TRUE(other.settings.empty());
  EXPECT_EQ(other.closes, 0);
  EXPECT_EQ(other.stored.at("Beta").rows.at(1).System.fSystemCapacity, 30.0f);
}

TEST_F(CoreTest, TheModifiedStateIsHeardByItsListener) {
  std::vector<bool> heard;
  doc.OnModifiedChanged([&heard](bool m) { heard.push_back(m); });
  OpenAlpha();
  window.Type(kEdit);
  window.Type(kEdit + 1);
  ASSERT_EQ(core.SaveProject(), Outcome::Done);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// ---- Projects as another tool stored them ----

// A stored value outside its entry's limits, or a stored empty name, keeps
// no unchanged project open and no switch from stopping: only what the user
// changed is checked and stored.
TEST_F(CoreTest, AStoredValueOutsideItsLimitsStopsNothingTheUserDidNotChange) {
  struct Case {
    const char* what;
    const char* name;
    float capacity;
  };
  for (const Case& c : {Case{"capacity", "S1", 99999.0f}, Case{"empty name", "", 10.0f}}) {
    SCOPED_TRACE(c.what);
    World w;
    StoredProject& alpha = w.suite.stored[QStringLiteral("Alpha")];
    alpha.rows[1].System.sSystemName = c.name;
    alpha.rows[1].System.fSystemCapacity = c.capacity;
    ASSERT_EQ(w.core.OpenRecent(QStringLiteral("Alpha")), Outcome::Done);
    ASSERT_EQ(w.doc.CurrentId(), 1);
    // Moving on and back stores nothing and asks nothing.
    EXPECT_EQ(w.core.SwitchSystem(2), Outcome::Done);
    EXPECT_EQ(w.core.SwitchSystem(1), Outcome::Done);
    EXPECT_TRUE(w.window.questions.empty());
    EXPECT_EQ(w.window.entryRefusals, 0);
    EXPECT_EQ(w.db.saves, 0);
    EXPECT_EQ(w.window.form.System.fSystemCapacity, c.capacity);
    // The project without changes closes.
    EXPECT_EQ(w.core.Quit(std::nullopt), Outcome::Done);
    EXPECT_TRUE(w.window.questions.empty());
    EXPECT_EQ(w.db.saves, 0);
    EXPECT_EQ(w.suite.closes, 1);
  }
  // A new name alone is stored with the entries as they were.
  {
    World w;
    w.suite.stored[QStringLiteral("Alpha")].rows[1].System.fSystemCapacity = 99999.0f;
    ASSERT_EQ(w.core.OpenRecent(QStringLiteral("Alpha")), Outcome::Done);
    w.window.typedName = QStringLiteral("Renamed");
    ASSERT_EQ(w.core.RenameSystem(w.window.typedName), Outcome::Done);
    EXPECT_EQ(w.core.SwitchSystem(2), Outcome::Done);
    EXPECT_EQ(w.window.entryRefusals, 0);
    EXPECT_EQ(w.suite.working()->rows.at(1).System.sSystemName, "Renamed");
    EXPECT_EQ(w.suite.working()->rows.at(1).System.fSystemCapacity, 99999.0f);
  }
  // What the user typed is checked: a capacity typed outside its limits is
  // refused, the same value stored before is not.
  OpenAlpha();
  window.Type(99999.0f);
  EXPECT_EQ(core.SwitchSystem(2), Outcome::Refused);
  EXPECT_EQ(window.entryRefusals, 1);
  EXPECT_EQ(doc.CurrentId(), 1);
}

// A project with changes elsewhere is saved without storing again the
// system shown when the user did not change it.
TEST_F(CoreTest, AModifiedProjectIsSavedPastAnUnchangedSystemOutsideItsLimits) {
  suite.stored[QStringLiteral("Alpha")].rows[1].System.fSystemCapacity = 99999.0f;
  OpenAlpha();
  ASSERT_EQ(core.SwitchSystem(2), Outcome::Done);
  window.Type(kEdit);
  ASSERT_EQ(core.SwitchSystem(1), Outcome::Done);
  window.answers = {Answer::Yes};
  EXPECT_EQ(core.Quit(std::nullopt), Outcome::Done);
  EXPECT_EQ(window.entryRefusals, 0);
  EXPECT_EQ(storedRow("Alpha", 2)->System.fSystemCapacity, kEdit);
  EXPECT_EQ(storedRow("Alpha", 1)->System.fSystemCapacity, 99999.0f);
  EXPECT_EQ(suite.closes, 1);
}

// A system stored under the id 0 is one like any other: it is shown,
// stored under its id, and never taken for a new row.
TEST_F(CoreTest, ASystemStoredUnderTheIdZeroIsKept) {
  StoredProject& alpha = suite.stored[QStringLiteral("Alpha")];
  alpha.rows[0] = Sys("A0", 12.0f);
  ASSERT_EQ(core.OpenRecent(QStringLiteral("Alpha")), Outcome::Done);
  ASSERT_EQ(doc.Names(), (QStringList{"A0", "S1", "S2"}));
  EXPECT_EQ(doc.CurrentId(), 0);
  EXPECT_EQ(window.typedName, QStringLiteral("A0"));
  // Edited, it is stored under its own id.
  window.Type(kEdit);
  ASSERT_EQ(core.SwitchSystem(1), Outcome::Done);
  EXPECT_EQ(suite.working()->rows.at(0).System.fSystemCapacity, kEdit);
  ASSERT_EQ(core.SwitchSystem(0), Outcome::Done);
  EXPECT_EQ(window.form.System.fSystemCapacity, kEdit);
  // Add and Duplicate make rows of their own.
  ASSERT_EQ(core.AddSystem(), Outcome::Done);
  ASSERT_EQ(core.SwitchSystem(0), Outcome::Done);
  ASSERT_EQ(core.DuplicateSystem(false), Outcome::Done);
  const auto& rows = suite.working()->rows;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.at(0).System.sSystemName, "A0");
  EXPECT_EQ(rows.at(0).System.fSystemCapacity, kEdit);
  EXPECT_EQ(doc.Names(), (QStringList{"A0", "A0(1)", "S1", "S2", "System"}));
}

// Names with parentheses that hold no number, or a number too large, are
// names like any other: Add and Duplicate find the next free name.
TEST_F(CoreTest, AddAndDuplicateNameSystemsBesideAnyName) {
  StoredProject& alpha = suite.stored[QStringLiteral("Alpha")];
  alpha.rows[1].System.sSystemName = "My System (a)";
  alpha.rows[2].System.sSystemName = "System(old)";
  alpha.rows[3] = Sys("System(99999)", 10.0f);
  alpha.rows[4] = Sys("Trailing)", 10.0f);
  alpha.nextId = 5;
  ASSERT_EQ(core.OpenRecent(QStringLiteral("Alpha")), Outcome::Done);
  EXPECT_EQ(core.AddSystem(), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("System(1)"));
  ASSERT_EQ(core.SwitchSystem(4), Outcome::Done);
  EXPECT_EQ(core.DuplicateSystem(false), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("Trailing)(1)"));
  ASSERT_EQ(core.SwitchSystem(1), Outcome::Done);
  EXPECT_EQ(core.DuplicateSystem(false), Outcome::Done);
  EXPECT_EQ(window.typedName, QStringLiteral("My System (a)(1)"));
  EXPECT_EQ(suite.working()->rows.size(), 7u);
}

// The names the program makes fit the name field; a stored name is changed
// only by the user.
TEST_F(CoreTest, NamesTheProgramMakesFitTheFieldAndStoredNamesStay) {
  const std::string nine = std::string(47, 'n') + "(9)";
  const std::string longName(60, 'L');
  StoredProject& alpha = suite.stored[QStringLiteral("Alpha")];
  alpha.rows[1].System.sSystemName = nine;
  alpha.rows[2].System.sSystemName = longName;
  ASSERT_EQ(core.OpenRecent(QStringLiteral("Alpha")), Outcome::Done);
  ASSERT_EQ(core.SwitchSystem(1), Outcome::Done);
  ASSERT_EQ(core.DuplicateSystem(false), Outcome::Done);
  EXPECT_EQ(window.typedName, QString::fromStdString(std::string(46, 'n') + "(10)"));
  EXPECT_LE(window.typedName.size(), 50);
  // A visit keeps a stored name longer than the field.
  ASSERT_EQ(core.SwitchSystem(2), Outcome::Done);
  ASSERT_EQ(core.SwitchSystem(1), Outcome::Done);
  EXPECT_EQ(suite.working()->rows.at(2).System.sSystemName, longName);
  EXPECT_EQ(suite.working()->rows.at(1).System.sSystemName, nine);
}

// One command stores what the preferences dialog chose: the project's
// preferences in its database, the unit system and the company name in the
// suite's settings; the window shows the unit system.
TEST_F(CoreTest, ThePreferencesChosenAreStoredByOneCommand) {
  for (auto& [id, row] : suite.stored[QStringLiteral("Alpha")].rows)
    row.Flags.nResultsDirty = 0.0f;
  OpenAlpha();
  ASSERT_FALSE(doc.ResultsStale);
  // The unit system and the company name alone: no result out of date.
  Preferences chosen{doc.Prefs, 1, QStringLiteral(" Acme Cooling ")};
  EXPECT_EQ(core.ChangePreferences(chosen), Outcome::Done);
  EXPECT_EQ(suite.settings["XXXYY/Metric"], QStringLiteral("1"));
  EXPECT_EQ(suite.settings["Suite/CompanyName"], QStringLiteral("Acme Cooling"));
  EXPECT_EQ(window.unitSystem, 1);
  EXPECT_FALSE(doc.Modified());
  EXPECT_FALSE(doc.ResultsStale);
  EXPECT_EQ(suite.working()->rows.at(2).Flags.nResultsDirty, 0.0f);
  // A project preference: stored, every result out of date, the project
  // modified.
  chosen.project.nDoubleRiserConfig = 2;
  chosen.unitSystem = 0;
  EXPECT_EQ(core.ChangePreferences(chosen), Outcome::Done);
  EXPECT_EQ(suite.working()->prefs.nDoubleRiserConfig, 2);
  EXPECT_EQ(doc.Prefs.nDoubleRiserConfig, 2);
  EXPECT_EQ(suite.working()->rows.at(2).Flags.nResultsDirty, -1.0f);
  EXPECT_EQ(suite.settings["XXXYY/Metric"], QStringLiteral("0"));
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(doc.ResultsStale);
  // Saved with the project.
  ASSERT_EQ(core.SaveProject(), Outcome::Done);
  EXPECT_EQ(suite.stored.at("Alpha").prefs.nDoubleRiserConfig, 2);
  // Preferences that cannot be stored change nothing.
  db.failSaves = true;
  chosen.project.nDoubleRiserConfig = 0;
  chosen.unitSystem = 1;
  chosen.companyName = QStringLiteral("Other");
  EXPECT_EQ(core.ChangePreferences(chosen), Outcome::Failed);
  EXPECT_EQ(doc.Prefs.nDoubleRiserConfig, 2);
  EXPECT_EQ(suite.settings["Suite/CompanyName"], QStringLiteral("Acme Cooling"));
  EXPECT_EQ(window.unitSystem, 0);
  EXPECT_FALSE(doc.Modified());
}

// Preferences that cannot be stored whole change nothing: neither the stored
// preferences nor the stored results, the settings, the unit system shown or
// the document. Only where even the preferences before cannot be stored
// again does the document follow what its database then holds.
TEST_F(CoreTest, PreferencesNotStoredWholeChangeNothing) {
  const struct {
    const char* what;
    bool failSaves, failMarks;
    int preferenceSavesLeft;
    bool followsDatabase;
  } cases[] = {
      {"preferences not stored", true, false, -1, false},
      {"results not put out of date", false, true, -1, false},
      {"nor the preferences before stored again", false, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = std::make_unique<World>();
    World& w = *world;
    for (auto& [id, row] : w.suite.stored[QStringLiteral("Alpha")].rows)
      row.Flags.nResultsDirty = 0.0f;
    w.OpenAlpha();
    ASSERT_EQ(w.doc.Prefs.nDoubleRiserConfig, 1);
    const auto settings = w.suite.settings;
    const std::int16_t unitSystem = w.window.unitSystem;
    w.db.failSaves = c.failSaves;
    w.db.failMarks = c.failMarks;
    w.db.preferenceSavesLeft = c.preferenceSavesLeft;
    Preferences chosen{w.doc.Prefs, 1, QStringLiteral("Other")};
    chosen.project.nDoubleRiserConfig = 2;
    EXPECT_EQ(w.core.ChangePreferences(chosen), Outcome::Failed);
    const std::int16_t held = c.followsDatabase ? 2 : 1;
    EXPECT_EQ(w.suite.working()->prefs.nDoubleRiserConfig, held);
    for (const auto& [id, row] : w.suite.working()->rows)
      EXPECT_EQ(row.Flags.nResultsDirty, 0.0f) << id;
    EXPECT_EQ(w.doc.Prefs.nDoubleRiserConfig, held);
    EXPECT_EQ(w.doc.Modified(), c.followsDatabase);
    EXPECT_EQ(w.doc.ResultsStale, c.followsDatabase);
    EXPECT_EQ(w.suite.settings, settings);
    EXPECT_EQ(w.window.unitSystem, unitSystem);
  }
}

} // namespace
} // namespace lnw::project::testing
