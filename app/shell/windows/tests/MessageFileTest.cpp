// Numbered messages read from a message file in the program data folder.
#include "ShellTestSupport.h"

#include "shell/frmSplash.h"

#include <QFile>
#include <QTemporaryDir>

namespace lnw::shell::test {
namespace {

// Each test gets its own temporary folder as the data folder and a recording desktop that keeps
// each box it is asked to show.
class MessageFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(dir.isValid());
  }
  void write(const QString& name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // Warnings from the lookup go to the recorded boxes rather than to the screen.
  QString read(std::int32_t number, const QString& name) {
    return frmSplash::GetStringFromMessageFile(boxes, number, name, dir.path());
  }
  QTemporaryDir dir;
  testing::RecordingDesktop boxes;
};

TEST_F(MessageFileTest, ReturnsTheTextOfTheNumberedRecord) {
  // One record per line: a number, a comma, then the quoted text, whose own commas stay part of
  // it.
  write("msgs.txt", "1,\"First message\"\r\n"
                    "-7,\"Negative, with a comma\"\r\n"
                    "204,\"Line too long\"\r\n"
                    "32767,\"Last record\"\r\n");
  struct Case {
    std::int32_t number;
    const char* text;
  };
  // Number 0 gives empty text, and a number with no record gives a code line where 5 gets a space
  // in the sign's place and -3 its minus.
  const Case cases[] = {{1, "First message"},
                        {-7, "Negative, with a comma"},
                        {204, "Line too long"},
                        {32767, "Last record"},
                        {0, ""},
                        {5, "Message Code:  5"},
                        {-3, "Message Code: -3"}};
  for (const Case& c : cases)
    EXPECT_EQ(read(c.number, "msgs.txt"), QString::fromLatin1(c.text)) << c.number;
  // Every lookup above found a readable file, so none of them warned.
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MessageFileTest, AnUnreadableFileGivesAWarningAndNoText) {
  // Record 1 comes before the bad line, so only a lookup that reads on to that line fails.
  write("bad.txt", "1,\"ok\"\nnot a number,\"text\"\n");
  // 40000 is above 32767, the largest 16-bit number, so this file cannot be read.
  write("big.txt", "40000,\"too big for 16 bits\"\n");
  EXPECT_EQ(read(3, "missing.txt"), QString());
  EXPECT_EQ(read(3, "bad.txt"), QString());
  EXPECT_EQ(read(1, "bad.txt"), QStringLiteral("ok"));
  EXPECT_EQ(read(3, "big.txt"), QString());
  // One warning each for the missing file, the bad line and the oversized number.
  ASSERT_EQ(boxes.boxes().size(), 3u);
  for (const auto& b : boxes.boxes()) {
    EXPECT_EQ(b.title, QStringLiteral("GetStringFromMessageFile"));
    EXPECT_EQ(b.icon, lnw::ui::kExclamation);
  }
  // The missing file's warning was shown first.
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Error 53")));
  // Message 0 reads nothing, so a missing file shows nothing.
  EXPECT_EQ(read(0, "missing.txt"), QString());
  // No new box was recorded.
  EXPECT_EQ(boxes.boxes().size(), 3u);
}

} // namespace
} // namespace lnw::shell::test
