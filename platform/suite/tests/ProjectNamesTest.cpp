// Project names: the rule, what the file system holds and what Project.ini
// reads back agree. Every name the rule allows is stored under that very
// name by every command; a name too long is refused by the rule wherever it
// is given, and a name that an earlier version allowed keeps working.
#include "StoreTestSupport.h"

#include "../src/ProjectDescription.h"

#include <random>

namespace lnw::suite {
namespace {

using namespace lnw::suite::test;

QString repeated(const char* utf8, int times) { return QString::fromUtf8(utf8).repeated(times); }

struct Named {
  const char* what;
  QString name;
};

// The edge names the rule allows: the longest of characters of each width
// in UTF-8, a name of exactly the most bytes, and characters that a settings
// reader, a file name or the program's menus treat specially.
std::vector<Named> allowedNames() {
  return {
      {"100 one-byte characters", repeated("x", 100)},
      {"100 two-byte characters", repeated("\xc3\xa4", 100)},
      {"71 three-byte characters", repeated("\xe2\x82\xac", 71)},
      {"53 four-byte characters", repeated("\xf0\x9f\x98\x80", 53)},
      {"215 bytes", "ab" + repeated("\xe2\x82\xac", 71)},
      {"U+FEFF first", QChar(0xfeff) + QStringLiteral("Beta")},
      {"a settings reader's marks", QStringLiteral("@Invalid()")},
      {"quotes and separators", QStringLiteral("Plant \"A\"; x=1 #2 [b] & <b>c &lt; [*] ,d")},
      {"combining, right-to-left, noncharacter",
       QString::fromUtf8("e\xcc\x81 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 ") + QChar(0xfffe) +
           QStringLiteral(" end.")},
  };
}

// Names one character too long, each with the longest beginning of it that
// the rule allows.
struct TooLong {
  const char* what;
  QString name;
  QString fits;
};

std::vector<TooLong> tooLongNames() {
  const char* euro = "\xe2\x82\xac";
  return {
      {"101 one-byte characters", repeated("x", 101), repeated("x", 100)},
      {"101 two-byte characters", repeated("\xc3\xa4", 101), repeated("\xc3\xa4", 100)},
      {"72 three-byte characters", repeated(euro, 72), repeated(euro, 71)},
      {"54 four-byte characters", repeated("\xf0\x9f\x98\x80", 54),
       repeated("\xf0\x9f\x98\x80", 53)},
      {"216 bytes", "abc" + repeated(euro, 71), "abc" + repeated(euro, 70)},
      {"86 three-byte characters", repeated(euro, 86), repeated(euro, 71)},
      {"100 three-byte characters", repeated("\xe4\xb8\xad", 100), repeated("\xe4\xb8\xad", 71)},
  };
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(data), data.size());
}

TEST(ProjectNames, TheRuleCountsTheBytesOfAFolderName) {
  for (const Named& n : allowedNames()) {
    EXPECT_TRUE(ProjectServices::IsValidProjectName(n.name))
        << n.what << ": " << ProjectServices::ProjectNameProblem(n.name).toStdString();
    EXPECT_TRUE(ProjectServices::IsStoredProjectName(n.name)) << n.what;
  }
  for (const TooLong& n : tooLongNames()) {
    const QString why = ProjectServices::ProjectNameProblem(n.name);
    EXPECT_TRUE(why.startsWith("The name is too long")) << n.what << ": " << why.toStdString();
    EXPECT_TRUE(ProjectServices::IsValidProjectName(n.fits)) << n.what;
  }
  // Halves of a character, which no file name holds, and controls of every
  // kind.
  const std::vector<QString> broken = {
      QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b"),
      QString(QChar(0xdc00)) + QChar(0xd800),
      QStringLiteral("x") + QChar(0xd83d),
      QString(QChar(0x85)) + QStringLiteral("x"),
      QStringLiteral("a\x7f"
                     "b"),
  };
  for (const QString& name : broken) {
    EXPECT_FALSE(ProjectServices::IsValidProjectName(name)) << name.toUtf8().toHex().constData();
    EXPECT_FALSE(ProjectServices::IsStoredProjectName(name)) << name.toUtf8().toHex().constData();
  }
  // A name an earlier version gave, counting characters: longer than the
  // rule allows now, and still a stored project's name.
  const QString earlier = repeated("\xe2\x82\xac", 85); // 255 bytes
  EXPECT_FALSE(ProjectServices::IsValidProjectName(earlier));
  EXPECT_TRUE(ProjectServices::IsStoredProjectName(earlier));
  EXPECT_FALSE(ProjectServices::IsStoredProjectName(repeated("x", 101)));
}

// Random names, names the rule allows among them, written to Project.ini
// and read back: every one reads back as written.
TEST(ProjectDescriptionFile, EveryNameReadsBackAsWritten) {
  const std::vector<char32_t> plain = {'A',   'z',   '0',    '9',    'f',     ' ',    '.',     0xe4,
                                       0x301, 0x645, 0x20ac, 0x4e2d, 0x1f600, 0xfffe, 0x10ffff};
  const std::vector<char32_t> special = {'"',  '\\', ';',    '=',    '#',    '@',    '[',
                                         ']',  '&',  '\t',   '\n',   '\r',   0x01,   0x7f,
                                         0x85, 0xa0, 0x2028, 0xfeff, 0xfffd, 0x3000, ':'};
  std::mt19937 random(20240611);
  const QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const int total = 20000;
  int allowed = 0;
  for (int i = 0; i < total; ++i) {
    QString name;
    const int length = static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) {
      const auto& pool = random() % 4 == 0 ? special : plain;
      const char32_t c = pool[random() % pool.size()];
      name += QString::fromUcs4(&c, 1);
    }
    if (random() % 8 == 0) name.prepend(QChar(0xfeff));
    if (random() % 16 == 0) name.prepend(u'@');
    const ProjectDescription d{name, "LNW50", name, ProjectDescription::newGeneration()};
    const QByteArray text = d.toText();
    ProjectDescription back = ProjectDescription::fromText(text);
    if (i % 50 == 0) { // and through the file, now and then
      const QString path = tmp.filePath("Project.ini");
      writeAll(path, text);
      back = ProjectDescription::read(path);
    }
    ASSERT_EQ(back.name, d.name) << i << ": " << name.toUtf8().toHex().constData();
    ASSERT_EQ(back.archiveInfo, d.archiveInfo) << i;
    ASSERT_EQ(back.generation, d.generation) << i;
    if (ProjectServices::IsValidProjectName(name)) ++allowed;
  }
  EXPECT_GT(allowed, total / 4);
}

// Every name the rule allows is stored under that very name and read back
// so by every road: Save As, the list of projects, Project.ini, Archive and
// Retrieve, Rename onto it while it is free and over a project of that
// name, the recent list and Open of the next start.
TEST_F(Store, EveryNameTheRuleAllowsIsKeptByEveryCommand) {
  QString t1, t2;
  for (const Named& n : allowedNames()) {
    const std::string what = n.what;
    auto expectStored = [&](double value, const char* after) {
      EXPECT_TRUE(QFileInfo(QDir(projects()).filePath(n.name)).isDir()) << what << after;
      EXPECT_EQ(ProjectDescription::read(QDir(projects()).filePath(n.name + "/Project.ini")).name,
                n.name)
          << what << after;
      EXPECT_EQ(storedCapacity(n.name), value) << what << after;
    };
    QDir(projects()).removeRecursively();
    saveProject("Other", 2);
    dialogs->errors.clear();
    dialogs->questions.clear();
    auto p = make();
    ASSERT_EQ(p->NewProject(), kDone);
    setCapacity(*p, 1);
    dialogs->names.push_back(n.name);
    ASSERT_EQ(p->SaveProjectAs(t1, t2), kDone) << what << dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(p->CurrentProject()->ProjectName(), n.name) << what;
    EXPECT_TRUE(p->ProjectNames().contains(n.name)) << what;
    expectStored(1, ", saved as");

    const QString zip = tmp.filePath("named.zip");
    dialogs->files.push_back(zip);
    ASSERT_EQ(p->ArchiveProject(t1), kDone) << what;
    dialogs->choices.push_back(n.name);
    dialogs->answers.push_back(SuiteDialogs::Yes);
    ASSERT_EQ(p->DeleteProject(t1, true), kDone) << what;
    ASSERT_EQ(everything(projects()), QStringList{"Other"}) << what;
    dialogs->files.push_back(zip);
    ASSERT_EQ(p->RetrieveProject(t1, true), kDone) << what;
    EXPECT_EQ(p->CurrentProject()->ProjectName(), n.name) << what;
    expectStored(1, ", retrieved");

    dialogs->names.push_back(QString("Renamed"));
    ASSERT_EQ(p->ProjectProperties(), kDone) << what;
    dialogs->names.push_back(n.name);
    ASSERT_EQ(p->ProjectProperties(), kDone) << what;
    expectStored(1, ", renamed to it");
    ASSERT_EQ(openedCapacity(*p, "Other"), 2.0) << what;
    dialogs->names.push_back(n.name);
    dialogs->answers.push_back(SuiteDialogs::Yes); // replace it
    ASSERT_EQ(p->ProjectProperties(), kDone) << what << dialogs->errors.join('\n').toStdString();
    expectStored(2, ", renamed over it");
    EXPECT_EQ(everything(projects()), QStringList{n.name}) << what;
    EXPECT_TRUE(dialogs->errors.isEmpty()) << what << dialogs->errors.join('\n').toStdString();
    p.reset();

    auto next = make();
    EXPECT_EQ(next->ProjectNames(), QStringList{n.name}) << what;
    ASSERT_GE(next->RecentProjectList().Count(), 1) << what;
    EXPECT_EQ(next->RecentProjectList().Item(1).ProjectName, n.name) << what;
    EXPECT_EQ(openedCapacity(*next, n.name), 2.0) << what;
  }
}

// A name too long is refused by the rule, with its reason, wherever it is
// given: Save As and Rename ask again and write nothing; Retrieve of an
// archive that names its project so asks for another name, offering the
// part that fits, and keeps the project.
TEST_F(Store, ANameTooLongIsRefusedByTheRuleWhereverItIsGiven) {
  saveProject("Alpha", 1);
  const QByteArray database = readAll(QDir(projects()).filePath("Alpha/LNW50.MDB"));
  auto p = make();
  QString t1, t2;
  const std::vector<std::pair<const char*, std::function<std::int32_t()>>> commands = {
      {"save as", [&] { return p->SaveProjectAs(t1, t2); }},
      {"rename", [&] { return p->ProjectProperties(); }},
  };
  for (const TooLong& n : tooLongNames()) {
    const std::string what = n.what;
    ASSERT_EQ(openedCapacity(*p, "Alpha"), 1.0) << what;
    for (const auto& [command, run] : commands) {
      dialogs->errors.clear();
      dialogs->names.assign({n.name, std::nullopt});
      EXPECT_EQ(run(), kCancelled) << what << ", " << command;
      ASSERT_EQ(dialogs->errors.size(), 1) << what << ", " << command;
      EXPECT_TRUE(dialogs->errors[0].contains("The name is too long"))
          << what << ", " << command << ": " << dialogs->errors[0].toStdString();
      EXPECT_EQ(everything(projects()), QStringList{"Alpha"}) << what << ", " << command;
      EXPECT_EQ(p->CurrentProject()->ProjectName(), "Alpha") << what << ", " << command;
    }

    const QString zip = tmp.filePath("long.zip");
    writeZip(zip, {{"LNW50.MDB", database},
                   {"Project.ini", ProjectDescription{n.name, "LNW50", {}, {}}.toText()}});
    dialogs->errors.clear();
    dialogs->initials.clear();
    dialogs->files.push_back(zip);
    dialogs->names.push_back(n.fits); // the name offered, taken as it is
    ASSERT_EQ(p->RetrieveProject(t1, true), kDone)
        << what << ": " << dialogs->errors.join('\n').toStdString();
    ASSERT_EQ(dialogs->errors.size(), 1) << what;
    EXPECT_TRUE(dialogs->errors[0].contains("The name is too long")) << what;
    EXPECT_EQ(dialogs->initials, QStringList{n.fits}) << what;
    EXPECT_EQ(p->CurrentProject()->ProjectName(), n.fits) << what;
    EXPECT_EQ(storedCapacity(n.fits), 1.0) << what;
    EXPECT_EQ(ProjectDescription::read(QDir(projects()).filePath(n.fits + "/Project.ini")).name,
              n.fits)
        << what;
    p->CloseProject();
    ASSERT_TRUE(QDir(QDir(projects()).filePath(n.fits)).removeRecursively()) << what;
  }
}

// A project that an earlier version named, counting characters, with more
// bytes than the rule now allows: it is listed, opens, saves (under its own
// name too), is archived under a file name that fits, and its name is
// refused by the rule where it would be given anew (a rename over it, a
// retrieve of its archive), with everything left as it was.
TEST_F(Store, AProjectNamedLongerByAnEarlierVersionKeepsWorking) {
  const QString earlier = repeated("\xe2\x82\xac", 85); // 255 bytes
  saveProject("Other", 2);
  saveProject("Short", 1);
  const QString folder = QDir(projects()).filePath(earlier);
  ASSERT_TRUE(QDir().rename(QDir(projects()).filePath("Short"), folder));
  writeAll(QDir(folder).filePath("Project.ini"),
           ProjectDescription{earlier, "LNW50", {}, {}}.toText());

  auto p = make();
  EXPECT_TRUE(p->ProjectNames().contains(earlier));
  ASSERT_EQ(openedCapacity(*p, earlier), 1.0);
  QString t1, t2;
  setCapacity(*p, 3);
  ASSERT_EQ(p->SaveProject(t1, t2), kDone) << dialogs->errors.join('\n').toStdString();
  dialogs->names.push_back(earlier); // its own name
  ASSERT_EQ(p->SaveProjectAs(t1, t2), kDone) << dialogs->errors.join('\n').toStdString();
  EXPECT_EQ(storedCapacity(earlier), 3.0);

  EXPECT_EQ(p->ArchiveProject(t1), kCancelled); // the name suggested
  ASSERT_EQ(dialogs->offered.size(), 1);
  const QString suggested = QFileInfo(dialogs->offered[0]).fileName();
  EXPECT_TRUE(suggested.endsWith(".zip"));
  EXPECT_TRUE(earlier.startsWith(suggested.chopped(4)));
  EXPECT_LE(suggested.toUtf8().size() + 7, 255); // and the archive's temporary file
  const QString zip = tmp.filePath(suggested);
  dialogs->files.push_back(zip);
  ASSERT_EQ(p->ArchiveProject(t1), kDone) << dialogs->errors.join('\n').toStdString();

  ASSERT_EQ(openedCapacity(*p, "Other"), 2.0);
  dialogs->names.assign({earlier, std::nullopt});
  EXPECT_EQ(p->ProjectProperties(), kCancelled);
  ASSERT_EQ(dialogs->errors.size(), 1);
  EXPECT_TRUE(dialogs->errors[0].contains("The name is too long"))
      << dialogs->errors[0].toStdString();
  EXPECT_EQ(storedCapacity(earlier), 3.0);
  EXPECT_EQ(storedCapacity("Other"), 2.0);

  dialogs->errors.clear();
  dialogs->files.push_back(zip);
  dialogs->names.push_back(std::nullopt);
  EXPECT_EQ(p->RetrieveProject(t1, true), kCancelled);
  ASSERT_EQ(dialogs->errors.size(), 1);
  EXPECT_TRUE(dialogs->errors[0].contains("The name is too long"));
  EXPECT_EQ(dialogs->initials.back(), repeated("\xe2\x82\xac", 71));
  EXPECT_EQ(p->CurrentProject()->ProjectName(), "Other");
  QStringList names{earlier, "Other"};
  names.sort(Qt::CaseInsensitive);
  EXPECT_EQ(p->ProjectNames(), names);
  EXPECT_EQ(everything(projects()).size(), 2);
}

} // namespace
} // namespace lnw::suite
