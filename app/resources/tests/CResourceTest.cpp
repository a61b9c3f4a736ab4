/*
 * Tests the resource texts against small SQLite databases built in a temporary folder from the
 * build's schema, and against the English database built next to the test binary. The ResourceTest
 * fixture writes the language configuration into its own folder, points the suite's BinPath at it,
 * and records every box through BoxRecorder instead of writing it to standard error. Each test
 * builds or spoils <program>/<locale>/Resource.mdb before open() constructs the CResource, because
 * the constructor opens the database at once. The cases cover look-ups by id and by form key, SI
 * rows, continued captions, the choice of language and its fallbacks, and the starts that must
 * end.
 */
#include "resources/CResource.h"
#include "common/Error.h"
#include "resources/MessageBox.h"
#include "units/UnitConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace lnw {
namespace {

// The folder of the running executable, read from /proc/self/exe. readlink does not end the text
// with a null, so only its n bytes are taken, and a failed call gives an empty name.
QString binDir() {
  char buf[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return QFileInfo(QString::fromLocal8Bit(buf, n > 0 ? static_cast<int>(n) : 0)).absolutePath();
}

// Records the boxes of the texts and answers OK.
class BoxRecorder {
public:
  ui::MessageBoxFunction function() {
    // The lambda holds this, so the recorder must outlive every CResource given the function; in
    // the fixture the recorder is a member and the resource is a local of the test body.
    return [this](const ui::MessageRequest& r) {
      m_boxes.push_back(r);
      return ui::kAnswerOK;
    };
  }
  const std::vector<ui::MessageRequest>& boxes() const { return m_boxes; }
  void clear() { m_boxes.clear(); }

private:
  std::vector<ui::MessageRequest> m_boxes;
};

QString readText(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives an empty text, so the schema loop runs nothing and the
  // first INSERT is the step that fails.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The INSERT binds these fields by position, so their order must match the table's columns. The id
// and the text are QVariant so that a row can hold a null id or a null text.
struct Row {
  QVariant id;
  QString form, control, index, property;
  int si;
  QVariant text;
  int disabled;
  int unit;
};

// Creates <folder>/<locale>/Resource.mdb with the table layout of the build
// and the given rows.
void makeResourceDb(const QString& folder, int locale, const std::vector<Row>& rows) {
  const QString dir = QDir(folder).filePath(QString::number(locale));
  QDir().mkpath(dir);
  // A new connection name on each call, because Qt registers connections by name for the whole
  // process.
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(QDir(dir).filePath("Resource.mdb"));
    // An ASSERT here returns from this helper only; the calling test goes on with whatever was
    // built.
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // QSqlQuery runs one statement per exec, so the schema is split at semicolons and each piece
    // runs on its own.
    for (const QString& stmt : readText(LNW_RESOURCE_SCHEMA).split(';')) {
      QString s = stmt;
      // The -- comments are removed before the emptiness check, so a piece that holds only
      // comments is skipped.
      s.remove(QRegularExpression("--[^\n]*"));
      if (!s.trimmed().isEmpty()) {
        ASSERT_TRUE(q.exec(s)) << s.toStdString();
      }
    }
    ASSERT_TRUE(db.transaction());
    for (const Row& r : rows) {
      q.prepare("INSERT INTO Translations VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const QVariant& v :
           {r.id, QVariant(r.form), QVariant(r.control), QVariant(r.index), QVariant(r.property),
            QVariant(r.si), r.text, QVariant(r.disabled), QVariant(r.unit)})
        q.addBindValue(v);
      ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(db.commit());
  }
  // The database handle is destroyed at the end of the block above, before removeDatabase drops
  // the connection name.
  QSqlDatabase::removeDatabase(name);
}

// A null QVariant binds as SQL NULL; the rows keyed by form carry no ResourceID.
const QVariant kNoId{};

class ResourceTest : public ::testing::Test {
protected:
  // Every test starts with a configuration that names 1033 as English in Arial 9. The program
  // folder stays only a path until a test builds a database in it.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    program = tmp.filePath("program");
    config = tmp.filePath("config");
    QDir().mkpath(config);
    writeConfig(1033, {{1033, "English", "Arial", "9"}});
  }

  struct Lang {
    int locale;
    const char* language;
    const char* font;
    const char* size;
  };
  // Writes one LANGUAGE per entry and one FONT for each entry that has a font. A non-null
  // localeAttr replaces every LocaleID text, so that a test can show that ids must match as text.
  void writeConfig(int current, const std::vector<Lang>& langs, const char* localeAttr = nullptr) {
    QString xml = "<?xml version=\"1.0\"?>\n<QVRESCFG>\n<LOCALE Current=\"" +
                  QString::number(current) + "\"/>\n<LANGUAGES>\n";
    for (const Lang& l : langs)
      xml += QString("<LANGUAGE Name=\"%1\" LocaleID=\"%2\"/>\n")
                 .arg(l.language, localeAttr ? localeAttr : QString::number(l.locale));
    xml += "</LANGUAGES>\n<FONTS>\n";
    for (const Lang& l : langs)
      if (l.font)
        xml += QString("<FONT Name=\"%1\" Size=\"%2\" LocaleID=\"%3\"/>\n")
                   .arg(l.font, l.size, localeAttr ? localeAttr : QString::number(l.locale));
    xml += "</FONTS>\n</QVRESCFG>\n";
    QFile f(QDir(config).filePath("QVRESCFG.XML"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
  }

  std::unique_ptr<CResource> open(std::shared_ptr<UnitConversion> cnv = {}) {
    ResourceOptions o;
    o.programFolder = program;
    o.suiteValue = [this](const QString& name) {
      // The blanks around the folder are trimmed by the resource before it builds the
      // configuration path.
      return name == "BinPath" ? "  " + config + "  " : QString();
    };
    o.unitConversion = std::move(cnv);
    // This list replaces the options' own, so with the fixture's empty default the startup check
    // asks for no ids.
    o.startupTextIds = startupTextIds;
    o.messageBox = boxes.function();
    return std::make_unique<CResource>(o);
  }

  QTemporaryDir tmp;
  QString program;
  QString config;
  // The small databases of these tests hold texts of their own; the texts the
  // program starts with are asked of the built database and its spoilt copies.
  std::vector<std::int32_t> startupTextIds;
  BoxRecorder boxes;
};

// The id rows come first: 101 has two rows to show that the first by rowid wins, 102 is disabled
// and 103 has a null text. The other rows are keyed by form, control, index and property; the
// trailing columns are the SI flag, the disabled flag and the unit.
const std::vector<Row> kFixture = {
    {101, "", "", "", "", 0, "First", 0, 0},
    {101, "", "", "", "", 0, "Second", 0, 0},
    {102, "", "", "", "", 0, "Off but found", 1, 0},
    {103, "", "", "", "", 0, QVariant(), 0, 0},
    {kNoId, "frmMain", "lblRiser", "2", "CAPTION", 0, "Riser", 0, 0},
    {kNoId, "frmMain", "lblOff", "", "CAPTION", 0, "Hidden", 1, 0},
    {kNoId, "frmMain", "frmMain", "", "CAPTION", 0, "Main window", 0, 0},
    {kNoId, "frmOther", "lblRiser", "2", "CAPTION", 0, "Other riser", 0, 0},
    {kNoId, "frmMain", "tlbMain.Buttons.Button2", "", "Object.ToolTipText", 0, "New", 0, 0},
    // A list with a gap: entry 2 is switched off.
    {kNoId, "frmMain", "cboList", "0", "DROPDOWNTEXT", 0, "Zero", 0, 0},
    {kNoId, "frmMain", "cboList", "1", "DROPDOWNTEXT", 0, "One", 0, 0},
    {kNoId, "frmMain", "cboList", "2", "DROPDOWNTEXT", 0, "Two", 1, 0},
    {kNoId, "frmMain", "cboList", "3", "DROPDOWNTEXT", 0, "Three", 0, 0},
    // Values with English and SI rows.
    {kNoId, "frmMain", "cboLen", "0", "DROPDOWNVALUE", 0, "10", 0, 19},
    {kNoId, "frmMain", "cboLen", "0", "DROPDOWNVALUE", 1, "3.048", 0, 19},
    {kNoId, "frmMain", "cboLen", "1", "DROPDOWNVALUE", 1, "6", 0, 19},
    {kNoId, "frmMain", "cboLen", "2", "DROPDOWNVALUE", 0, "7", 1, 19},
    // A caption continued over several parts, and one that never ends.
    {kNoId, "frmLong", "frmLong", "", "CAPTION", 0, "Line sizing _", 0, 0},
    {kNoId, "frmLong", "frmLong", "1", "CAPTION", 0, "of refrigerant_", 0, 0},
    {kNoId, "frmLong", "frmLong", "2", "CAPTION", 0, " piping", 0, 0},
    {kNoId, "frmLoop", "frmLoop", "", "CAPTION", 0, "x_", 0, 0},
};

TEST_F(ResourceTest, TextsByResourceId) {
  makeResourceDb(program, 1033, kFixture);
  auto r = open();
  ASSERT_TRUE(r->IsOpen());
  // RowCount counts every row, keyed by id or not.
  EXPECT_EQ(r->RowCount(), static_cast<int>(kFixture.size()));
  EXPECT_EQ(r->GetString(101), "First"); // the first of two rows
  // GetString does not read Disabled, so a disabled row still gives its text.
  EXPECT_EQ(r->GetString(102), "Off but found");
  // A null text gives an empty string; only a missing row gives the missing-text mark.
  EXPECT_EQ(r->GetString(103), "");
  EXPECT_EQ(r->GetString(999), "?????");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ResourceTest, FormTextsByKey) {
  makeResourceDb(program, 1033, kFixture);
  auto r = open();
  r->setCurrentForm("frmMain");
  EXPECT_EQ(r->LookupTranslation("lblRiser", "CAPTION", "2"), "Riser");
  // The index must match exactly: the row holds "2", so an empty index finds nothing.
  EXPECT_EQ(r->LookupTranslation("lblRiser", "CAPTION", ""), "");
  EXPECT_EQ(r->LookupTranslation("lblOff", "CAPTION", ""), "XXDised");
  EXPECT_EQ(r->LookupTranslation("tlbMain.Buttons.Button2", "Object.ToolTipText", ""), "New");
  // Property names are compared exactly, case included.
  EXPECT_EQ(r->LookupTranslation("tlbMain.Buttons.Button2", "OBJECT.TOOLTIPTEXT", ""), "");
  // The quote travels as a bound value and simply matches no row.
  EXPECT_EQ(r->LookupTranslation("lbl'Riser", "CAPTION", "2"), "");
  // A list with a gap keeps the numbers of the entries after it.
  EXPECT_EQ(r->LookupTranslation("cboList", "DROPDOWNTEXT", "1"), "One");
  EXPECT_EQ(r->LookupTranslation("cboList", "DROPDOWNTEXT", "2"), "XXDised");
  EXPECT_EQ(r->LookupTranslation("cboList", "DROPDOWNTEXT", "3"), "Three");
  EXPECT_EQ(r->LookupTranslation("cboList", "DROPDOWNTEXT", "4"), "");
  r->setCurrentForm("frmOther");
  EXPECT_EQ(r->LookupTranslation("lblRiser", "CAPTION", "2"), "Other riser");
  // An empty form name is ignored, so the current form stays frmOther.
  r->setCurrentForm("");
  EXPECT_EQ(r->CurrentForm(), "frmOther");
}

TEST_F(ResourceTest, SIRowPreferredInSI) {
  makeResourceDb(program, 1033, kFixture);
  // The conversion does not start in SI here, so SeekTranslation leaves si as it is passed and
  // searches only the rows with SIUnits 0.
  auto cnv = std::make_shared<UnitConversion>();
  auto r = open(cnv);
  bool si = false;
  std::int32_t unit = -1;
  // With si false, index 0 finds the English row 10 and sets its unit, 19.
  EXPECT_EQ(r->SeekTranslation("frmMain", "cboLen", "DROPDOWNVALUE", "0", si, unit), "10");
  EXPECT_EQ(unit, 19);
  EXPECT_FALSE(si);
  unit = -1;
  // Index 1 has only an SI row, so nothing is found and the unit keeps -1.
  EXPECT_EQ(r->SeekTranslation("frmMain", "cboLen", "DROPDOWNVALUE", "1", si, unit), "");
  EXPECT_EQ(unit, -1); // an SI-only row is not found in English units
  EXPECT_EQ(r->SeekTranslation("frmMain", "cboLen", "DROPDOWNVALUE", "2", si, unit), "XXDised");
  EXPECT_EQ(unit, -1); // a disabled row leaves the unit

  // In SI, SeekTranslation sets si to true itself, so index 0 now finds the SI row 3.048.
  cnv->setUnitSystem(UNIT_SYSTEM_SI);
  si = false;
  EXPECT_EQ(r->SeekTranslation("frmMain", "cboLen", "DROPDOWNVALUE", "0", si, unit), "3.048");
  EXPECT_TRUE(si);
  EXPECT_EQ(r->SeekTranslation("frmMain", "cboLen", "DROPDOWNVALUE", "1", si, unit), "6");
  // cboList has no SI rows, so the search falls back to the non-SI row.
  EXPECT_EQ(r->SeekTranslation("frmMain", "cboList", "DROPDOWNTEXT", "0", si, unit), "Zero");
}

TEST_F(ResourceTest, CaptionPartsAndEndlessCaptions) {
  makeResourceDb(program, 1033, kFixture);
  auto r = open();
  r->setCurrentForm("frmLong");
  std::int16_t n = 0;
  // The three parts lose their trailing underscores: "Line sizing " + "of refrigerant" + "
  // piping"; n counts one per look-up, 3.
  EXPECT_EQ(r->GetResString(n), "Line sizing of refrigerant piping");
  EXPECT_EQ(n, 3);
  r->setCurrentForm("frmLoop");
  n = 0;
  EXPECT_EQ(r->GetResString(n), "x"); // its continuation is missing
  // The look-up of the missing part "1" is counted as well: 1 + 1 = 2.
  EXPECT_EQ(n, 2);
  r->setCurrentForm("frmMain");
  n = 0;
  // A caption that does not end in an underscore is a single part.
  EXPECT_EQ(r->GetResString(n), "Main window");
}

TEST_F(ResourceTest, CaptionChainIsBounded) {
  // 200 parts, each ending in an underscore. The loop stops after kMaxCaptionParts look-ups, each
  // adding one "a", so this holds while that limit is below 200.
  std::vector<Row> rows{{kNoId, "frmLoop", "frmLoop", "", "CAPTION", 0, "a_", 0, 0}};
  for (int i = 1; i < 200; ++i)
    rows.push_back({kNoId, "frmLoop", "frmLoop", QString::number(i), "CAPTION", 0, "a_", 0, 0});
  makeResourceDb(program, 1033, rows);
  auto r = open();
  r->setCurrentForm("frmLoop");
  std::int16_t n = 0;
  EXPECT_EQ(r->GetResString(n), QString(CResource::kMaxCaptionParts, 'a'));
  EXPECT_EQ(n, CResource::kMaxCaptionParts);
}

TEST_F(ResourceTest, ChoosesTheConfiguredLanguage) {
  // The configuration names 1031 and both databases exist, so German is taken with its font and
  // its size 9.5, and no box is shown.
  writeConfig(1031, {{1033, "English", "Arial", "9"}, {1031, "Deutsch", "Tahoma", "9.5"}});
  makeResourceDb(program, 1033, {{1, "", "", "", "", 0, "one", 0, 0}});
  makeResourceDb(program, 1031, {{1, "", "", "", "", 0, "eins", 0, 0}});
  auto r = open();
  EXPECT_EQ(r->LocaleID(), 1031);
  EXPECT_EQ(r->LanguageName(), "Deutsch");
  EXPECT_EQ(r->FontName(), "Tahoma");
  EXPECT_DOUBLE_EQ(r->FontSize(), 9.5);
  EXPECT_EQ(r->GetString(1), "eins");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ResourceTest, LocaleWithoutFontEntryFallsBackSilently) {
  // Without a FONT entry, GetLanguageSettings gives 0 for 1031, and the default 1033 is taken
  // silently even though a 1031 database exists.
  writeConfig(1031, {{1033, "English", "Arial", "9"}, {1031, "Deutsch", nullptr, nullptr}});
  makeResourceDb(program, 1033, {{1, "", "", "", "", 0, "one", 0, 0}});
  makeResourceDb(program, 1031, {{1, "", "", "", "", 0, "eins", 0, 0}});
  auto r = open();
  EXPECT_EQ(r->LocaleID(), 1033);
  EXPECT_EQ(r->GetString(1), "one");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ResourceTest, LocaleIdMustMatchAsText) {
  // Every LocaleID reads "01033", and the XPath compares it with the text '1033'. Neither call of
  // GetLanguageSettings finds a FONT, so the resource keeps the locale, font and size it starts
  // with, which the test expects to be 1033, Arial and 9.
  writeConfig(1033, {{1033, "English", "Verdana", "10"}}, "01033");
  makeResourceDb(program, 1033, {{1, "", "", "", "", 0, "one", 0, 0}});
  auto r = open();
  EXPECT_EQ(r->LocaleID(), 1033);
  EXPECT_EQ(r->FontName(), "Arial"); // the defaults, not the 01033 entry
  EXPECT_DOUBLE_EQ(r->FontSize(), 9.0);
}

TEST_F(ResourceTest, MissingLanguageFolderWarnsAndUsesEnglish) {
  // 1031 has its font, but no 1031 folder exists: the failed open shows no box of its own, one
  // warning names Deutsch, and then 1033 opens.
  writeConfig(1031, {{1033, "English", "Arial", "9"}, {1031, "Deutsch", "Tahoma", "9"}});
  makeResourceDb(program, 1033, {{1, "", "", "", "", 0, "one", 0, 0}});
  auto r = open();
  EXPECT_EQ(r->LocaleID(), 1033);
  EXPECT_EQ(r->GetString(1), "one");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, "LNW50");
  EXPECT_TRUE(boxes.boxes()[0].text.contains("Deutsch"));
  EXPECT_FALSE(r->FatalFailure());
}

TEST_F(ResourceTest, NoDatabaseAtAllIsFatal) {
  // No folder was built. The first open fails without an error box, and because the locale tried
  // is already the default, the second open is skipped.
  auto r = open();
  EXPECT_TRUE(r->FatalFailure());
  EXPECT_FALSE(r->IsOpen());
  // A closed resource answers every id with the missing-text mark.
  EXPECT_EQ(r->GetString(1), "?????");
  ASSERT_EQ(boxes.boxes().size(), 1u); // 1033 itself: straight to the second box
  EXPECT_TRUE(boxes.boxes()[0].text.contains("must exit"));
}

TEST_F(ResourceTest, MissingConfigurationWarnsAndUsesEnglish) {
  // Without the file, GetLanguageSettings warns under its own error caption and returns the
  // default locale with English, Arial and 9, so the 1033 database still opens.
  QFile::remove(QDir(config).filePath("QVRESCFG.XML"));
  makeResourceDb(program, 1033, {{1, "", "", "", "", 0, "one", 0, 0}});
  auto r = open();
  EXPECT_EQ(r->LocaleID(), 1033);
  EXPECT_EQ(r->GetString(1), "one");
  ASSERT_GE(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, "LNW50.CResource.GetLanguageSettings");
}

TEST_F(ResourceTest, DamagedDatabaseIsReported) {
  // 2048 bytes that are no SQLite file: the open succeeds, the first query fails and shows its
  // error box, and then the must-exit box follows because the default locale was the one tried.
  QDir().mkpath(QDir(program).filePath("1033"));
  QFile f(QDir(program).filePath("1033/Resource.mdb"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(2048, 'x'));
  f.close();
  auto r = open();
  EXPECT_TRUE(r->FatalFailure());
  ASSERT_GE(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].title, "LNW50.CResource.OpenResourceDatabase");
}

TEST(ResourceHelpers, PathsQuotesAndTokens) {
  using namespace resource_util;
  // AddBackslash trims the path first, then adds a slash only when none ends it.
  EXPECT_EQ(AddBackslash("  /opt/x  "), "/opt/x/");
  EXPECT_EQ(AddBackslash("/opt/x/"), "/opt/x/");
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(QuoteString("1033"), "'1033'");
  // A leading quote already there is not doubled.
  EXPECT_EQ(QuoteString("'1033"), "'1033'");
  EXPECT_EQ(QuoteString(""), "");
  // Wildcards are rejected before the file system is asked; a directory such as /tmp counts as
  // existing.
  EXPECT_FALSE(rscFileExists("/tmp/*"));
  EXPECT_FALSE(rscFileExists("/tm?"));
  EXPECT_TRUE(rscFileExists("/tmp"));
  QString text = "a,b,c";
  EXPECT_EQ(CResource::SplitToken(text, ","), "a");
  EXPECT_EQ(text, "b,c");
  text = "abc";
  // When the separator is missing, the whole text is returned and the text is emptied.
  EXPECT_EQ(CResource::SplitToken(text, ";"), "abc");
  EXPECT_EQ(text, "");
}

// ReplaceTopicText is the one routine of the texts that fills placeholders:
// every placeholder goes, whatever its topic (an empty one too), and a topic
// put in is not searched again.
TEST(ResourceHelpers, EveryTopicPlaceholderIsFilled) {
  // The cases whose topic holds a placeholder show that text already put in is not searched again.
  // The last case shows that an unclosed placeholder is kept as it is.
  const struct {
    const char* text;
    const char* topic;
    const char* topic2;
    const char* filled;
  } cases[] = {
      {"See <TOPIC_TEXT> and <TOPIC_TEXT2>.", "A", "B", "See A and B."},
      {"See <TOPIC_TEXT> and <TOPIC_TEXT2>.", "A", "", "See A and ."},
      {"See <TOPIC_TEXT> and <TOPIC_TEXT2>.", "", "B", "See  and B."},
      {"The systems \"<TOPIC_TEXT>\" and \"<TOPIC_TEXT2>\" have the same name.", "", "",
       "The systems \"\" and \"\" have the same name."},
      {"<TOPIC_TEXT2>", "A", "", ""},
      {"<TOPIC_TEXT2><TOPIC_TEXT><TOPIC_TEXT2>", "A", "B", "BAB"},
      {"<TOPIC_TEXT> <TOPIC_TEXT2>", "<TOPIC_TEXT2>", "B", "<TOPIC_TEXT2> B"},
      {"<TOPIC_TEXT>", "<TOPIC_TEXT>", "", "<TOPIC_TEXT>"},
      {"No topic.", "A", "B", "No topic."},
      {"", "A", "B", ""},
      {"<TOPIC_TEXT", "A", "", "<TOPIC_TEXT"},
  };
  // The results are compared as std::string so that a failure prints readable texts, and the
  // inputs are streamed to name the failing case.
  for (const auto& c : cases)
    EXPECT_EQ(CResource::ReplaceTopicText(QString::fromUtf8(c.text), QString::fromUtf8(c.topic),
                                          QString::fromUtf8(c.topic2))
                  .toStdString(),
              c.filled)
        << c.text << " / " << c.topic << " / " << c.topic2;
}

// The English resource database of the build holds every text the program
// asks for by number.
TEST(BuiltResources, EveryResourceIdHasItsText) {
  BoxRecorder boxes;
  // The program folder and BinPath both point at the binary's folder, so the configuration built
  // there must name a locale whose folder holds Resource.mdb.
  ResourceOptions o;
  o.programFolder = binDir();
  o.suiteValue = [](const QString&) { return binDir(); };
  o.messageBox = boxes.function();
  CResource r(o);
  ASSERT_TRUE(r.IsOpen());
  EXPECT_TRUE(boxes.boxes().empty());
  // The ids the program asks for by number, given as single values and ranges; each must give a
  // text other than the missing-text mark.
  std::vector<int> ids = {306, 307, 309, 316, 317, 318, 321, 803, 808, 809, 810, 811, 812, 814,
                          825, 826, 827, 831, 835, 836, 837, 838, 839, 840, 841, 842, 843};
  for (int i = 310; i <= 314; ++i)
    ids.push_back(i);
  for (int i = 323; i <= 364; ++i)
    ids.push_back(i);
  for (int i = 450; i <= 518; ++i)
    ids.push_back(i);
  for (int i = 520; i <= 541; ++i)
    ids.push_back(i);
  for (int i = 804; i <= 807; ++i)
    ids.push_back(i);
  for (int id : ids)
    EXPECT_NE(r.GetString(id), "?????") << id;
  EXPECT_EQ(r.GetString(836), "ASHRAE");
  EXPECT_EQ(r.GetString(465), "Copper");
  // Asked before a retrieve when the open project carries archive information.
  EXPECT_EQ(r.GetString(310), "The open project has been archived.");
  r.setCurrentForm("frmMain");
  EXPECT_EQ(r.LookupTranslation("fraSucMinLoadCond", "CAPTION", ""), "Minimum Load Conditions");
  EXPECT_EQ(r.LookupTranslation("fraDiscMinLoadCond", "CAPTION", ""), "Minimum Load Conditions");
  // Entry 2 of cboRefType is disabled in the built data, and entry 3 keeps its number.
  EXPECT_EQ(r.LookupTranslation("cboRefType", "DROPDOWNTEXT", "2"), "XXDised");
  EXPECT_EQ(r.LookupTranslation("cboRefType", "DROPDOWNTEXT", "3"), "R-717");
}

} // namespace
} // namespace lnw

namespace lnw {
namespace {

TEST(ResourceHelpers, ErrorMessageBox) {
  BoxRecorder boxes;
  const lnw::Error e(3024, "DAO", "Could not find file.");
  const ui::MessageBoxFunction box = boxes.function();
  // A current error adds a blank line, then "Error <number> - <description>"; the Error's second
  // argument does not appear in the text.
  resource_util::ShowErrorMessage(box, "Opening failed", lnw::ui::kCritical, "T", "", &e);
  // No text, no error and no system code make an empty message, so no box is shown and only two
  // boxes are recorded.
  resource_util::ShowErrorMessage(box, "", lnw::ui::kCritical, "T", "", nullptr, 0);
  // System code 2 gives "Error 2  -  " followed by the strerror text, and the trailer is appended
  // after it.
  resource_util::ShowErrorMessage(box, "", lnw::ui::kCritical, "T", " (end)", nullptr, 2);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Opening failed\n\nError 3024 - Could not find file.");
  EXPECT_TRUE(boxes.boxes()[1].text.startsWith("Error 2  -  "));
  EXPECT_TRUE(boxes.boxes()[1].text.endsWith(" (end)"));
}

} // namespace
} // namespace lnw

namespace lnw {
namespace {

// A CResource kept in a global object, as the program keeps it, ends with the
// process without touching the database library's global data after it is
// gone.
std::unique_ptr<CResource> g_keptToTheEnd;

// No box function is set, so any box is written to standard error. The global is constructed
// before the exit handler is registered on the first open connection, so that handler runs first
// and closes the connection before this object's destructor runs.
TEST(BuiltResources, GlobalInstanceLivesToTheEndOfTheProcess) {
  ResourceOptions o;
  o.programFolder = binDir();
  o.suiteValue = [](const QString&) { return binDir(); };
  g_keptToTheEnd = std::make_unique<CResource>(o);
  EXPECT_EQ(g_keptToTheEnd->GetString(836), "ASHRAE");
}

} // namespace
} // namespace lnw

namespace lnw {
namespace {

TEST_F(ResourceTest, DatabaseWithoutTextsIsFatal) {
  // An empty table: the count query succeeds with 0 rows, so only the missing-texts box is shown,
  // under the program's name.
  makeResourceDb(program, 1033, {});
  auto r = open();
  EXPECT_TRUE(r->FatalFailure());
  EXPECT_FALSE(r->IsOpen());
  EXPECT_EQ(r->RowCount(), 0);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, "LNW50");
  EXPECT_TRUE(boxes.boxes()[0].text.contains("holds no texts"))
      << boxes.boxes()[0].text.toStdString();
  EXPECT_TRUE(boxes.boxes()[0].text.contains("must exit"));
}

// Without Translations the count query fails. Its error box, titled with OpenResources, is
// followed by the missing-texts box.
TEST_F(ResourceTest, DatabaseWithoutTheTextTableIsFatal) {
  const QString dir = QDir(program).filePath("1033");
  QDir().mkpath(dir);
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(QDir(dir).filePath("Resource.mdb"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE Other (x INTEGER)"));
  }
  QSqlDatabase::removeDatabase(name);
  auto r = open();
  EXPECT_TRUE(r->FatalFailure());
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].title, "LNW50.CResource.OpenResources");
  EXPECT_TRUE(boxes.boxes()[1].text.contains("holds no texts"));
}

} // namespace
} // namespace lnw

namespace lnw {
namespace {

// Resource databases that open but cannot give the program its texts end the
// start with the missing-texts error; those that are no file, or damaged,
// show their error once.
TEST_F(ResourceTest, UnusableTextsEndTheStart) {
  struct Case {
    const char* what;
    const char* spoil;
  };
  // Dropping a column makes the count query fail because it names every column. A blob text, even
  // in one row, or null texts everywhere set the row count to 0 through the typeof counts.
  for (const Case& c :
       {Case{"no text column", "ALTER TABLE Translations DROP COLUMN EnglishText"},
        Case{"no unit column", "ALTER TABLE Translations DROP COLUMN Unit"},
        Case{"texts of another type", "UPDATE Translations SET EnglishText = x'3130'"},
        Case{"one text a blob", "UPDATE Translations SET EnglishText = x'3130' WHERE rowid = 1"},
        Case{"no text at all", "UPDATE Translations SET EnglishText = NULL"}}) {
    // Each case spoils a fresh copy of the fixture and starts from an empty box list.
    QDir(program).removeRecursively();
    makeResourceDb(program, 1033, kFixture);
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(QDir(program).filePath("1033/Resource.mdb"));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(c.spoil)) << c.what;
    }
    QSqlDatabase::removeDatabase(name);
    boxes.clear();
    auto r = open();
    EXPECT_TRUE(r->FatalFailure()) << c.what;
    EXPECT_FALSE(r->IsOpen()) << c.what;
    ASSERT_FALSE(boxes.boxes().empty()) << c.what;
    EXPECT_TRUE(boxes.boxes().back().text.contains("holds no texts")) << c.what;
  }
}

TEST_F(ResourceTest, PipeOrTruncatedDatabaseShowsOneErrorAndEnds) {
  const QString file = QDir(program).filePath("1033/Resource.mdb");
  QDir().mkpath(QDir(program).filePath("1033"));
  // A named pipe: rscFileExists sees it, but isFile rejects it, so nothing opens and waits, and
  // the only box is the must-exit box.
  ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
  auto fifo = open(); // a pipe without a writer: no wait
  EXPECT_TRUE(fifo->FatalFailure());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains("must exit"));
  // The resource is released before its file is removed and replaced.
  fifo.reset();

  QFile::remove(file);
  QByteArray whole;
  {
    QFile f(QDir(binDir()).filePath("1033/Resource.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    whole = f.readAll();
  }
  // 100 bytes and half of the built file. Each opens, then fails at the first query, which gives
  // its own error box and then the must-exit box.
  for (const qsizetype size : {qsizetype{100}, whole.size() / 2}) {
    QFile::remove(file);
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(whole.left(size));
    }
    boxes.clear();
    auto r = open();
    EXPECT_TRUE(r->FatalFailure()) << size;
    ASSERT_EQ(boxes.boxes().size(), 2u) << size; // the error, then the end
    EXPECT_NE(boxes.boxes()[0].text, boxes.boxes()[1].text) << size;
  }
}

} // namespace
} // namespace lnw

namespace lnw {
namespace {

// Copies of the built database whose texts are there but not under the ids
// the program reads at start: the start ends with the missing-texts error,
// as for a database without texts, instead of a window titled "?????".
TEST_F(ResourceTest, DatabaseWithoutTheStartupTextsEndsTheStart) {
  // Takes the options' own startup ids, so this test checks the ids that the program reads at
  // start.
  startupTextIds = ResourceOptions{}.startupTextIds;
  const QString built = QDir(binDir()).filePath("1033/Resource.mdb");
  const QString copy = QDir(program).filePath("1033/Resource.mdb");
  const QString columns = "FormName, ControlName, \"Index\", PropertyName, SIUnits, "
                          "EnglishText, Disabled, Unit";
  struct Case {
    const char* what;
    QStringList spoil;
  };
  const std::vector<Case> cases = {
      {"as built", {}},
      {"ids stored as text",
       {"CREATE TABLE T (ResourceID, " + columns + ")",
        "INSERT INTO T SELECT CAST(ResourceID AS TEXT), " + columns + " FROM Translations",
        "DROP TABLE Translations", "ALTER TABLE T RENAME TO Translations"}},
      {"ids shifted by 100000", {"UPDATE Translations SET ResourceID = ResourceID + 100000"}},
      {"ids 300 to 899 deleted", {"DELETE FROM Translations WHERE ResourceID BETWEEN 300 AND 899"}},
      {"title text empty", {"UPDATE Translations SET EnglishText = NULL WHERE ResourceID = 812"}},
  };
  for (const Case& c : cases) {
    QDir(program).removeRecursively();
    QDir().mkpath(QDir(program).filePath("1033"));
    ASSERT_TRUE(QFile::copy(built, copy));
    // Gives the owner write access so that the spoiling statements can change the copy.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(copy);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      for (const QString& sql : c.spoil) {
        ASSERT_TRUE(q.exec(sql)) << c.what << ": " << sql.toStdString();
      }
      ASSERT_TRUE(q.exec("SELECT count(*) FROM Translations WHERE EnglishText IS NOT NULL"));
      ASSERT_TRUE(q.next());
      EXPECT_GT(q.value(0).toInt(), 100) << c.what; // texts enough, only not those
    }
    QSqlDatabase::removeDatabase(name);
    boxes.clear();
    auto r = open();
    // The unspoilt copy must open without any box, which shows that the built data passes the
    // startup check.
    if (c.spoil.isEmpty()) {
      EXPECT_FALSE(r->FatalFailure());
      EXPECT_NE(r->GetString(812), "?????");
      EXPECT_TRUE(boxes.boxes().empty());
      continue;
    }
    EXPECT_TRUE(r->FatalFailure()) << c.what;
    EXPECT_FALSE(r->IsOpen()) << c.what;
    // The count query itself succeeds here, so the missing-texts box is the only box.
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.what;
    EXPECT_TRUE(boxes.boxes()[0].text.contains("holds no texts")) << c.what;
    EXPECT_TRUE(boxes.boxes()[0].text.contains("must exit")) << c.what;
  }
}

} // namespace
} // namespace lnw
