#include "reportdoc/RtfWriter.h"

#include "RtfScan.h"
#include "SampleDocument.h"

#include <gtest/gtest.h>

using namespace lnw::reportdoc;
using namespace lnw::reportdoc::test;

TEST(RtfWriter, EscapesSpecialAndNonAsciiCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"a\\b", "a\\\\b"},
      {"{x}", "\\{x\\}"},
      {"\"quoted\"", "\"quoted\""},
      {"caf\xC3\xA9", "caf\\u233?"},               // é
      {"\xE2\x82\xAC", "\\u8364?"},                // €
      {"\xEF\xBF\xBF", "\\u-1?"},                  // U+FFFF as a signed 16-bit unit
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // U+1F600 as a surrogate pair
      {"a\tb\nc", "a\\tab b\\line c"},
      {"bell\x07", "bell"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeRtfText(c.in), c.out) << c.in;
}

TEST(RtfWriter, DocumentParsesWithHeaderFooterFieldsAndOneRowPerTableRow) {
  const std::string name = "Plant \"A\" {1} \\ K\xC3\xBChlung";
  const auto doc = SampleDocument(5, name);
  const std::string rtf = WriteRtf(*doc);
  const RtfScan s = ScanRtf(rtf);
  EXPECT_TRUE(s.balanced);
  EXPECT_TRUE(s.asciiOnly);
  EXPECT_TRUE(s.header);
  EXPECT_TRUE(s.footer);
  EXPECT_EQ(s.rowDefinitions, 6); // five rows, one result row; the hidden row is not written
  EXPECT_EQ(s.rowEnds, 6);
  EXPECT_EQ(s.pages, 1);
  ASSERT_EQ(s.fields.size(), 2u);
  EXPECT_EQ(s.fields[0], "PAGE");
  EXPECT_EQ(s.fields[1], "NUMPAGES");
  EXPECT_NE(s.text.find("System: " + name), std::string::npos);
  EXPECT_NE(s.text.find("R5C3"), std::string::npos);
  EXPECT_EQ(s.text.find("hidden"), std::string::npos);
  EXPECT_NE(rtf.find("\\paperw12240\\paperh15840\\margl720\\margr720\\margt1440\\margb720"),
            std::string::npos);
  EXPECT_NE(rtf.find("\\headery360"), std::string::npos);
  // Cell boundaries add up along the row: 3.65, 3.85 and 7.5 inches.
  EXPECT_NE(rtf.find("\\cellx5256"), std::string::npos);
  EXPECT_NE(rtf.find("\\cellx5544"), std::string::npos);
  EXPECT_NE(rtf.find("\\cellx10800"), std::string::npos);
  // The header's blue title.
  EXPECT_NE(rtf.find("\\red0\\green0\\blue255;"), std::string::npos);
}

// The paper the document is set to, upright or turned sideways, is the
// paper of the RTF, and its tables take the same share of the text width as
// on the paper their widths are given for.
TEST(RtfWriter, ThePaperAndItsOrientationAreTheDocuments) {
  const double a4w = 210.0 / 25.4, a4h = 297.0 / 25.4;
  struct Case {
    double width, height;
    long paperWidth, paperHeight;
    bool landscape;
  } cases[] = {
      {8.5, 11.0, 12240, 15840, false},
      {11.0, 8.5, 15840, 12240, true},
      {a4w, a4h, 11906, 16838, false},
      {a4h, a4w, 16838, 11906, true},
  };
  for (const auto& c : cases) {
    const auto doc = SampleDocument(3);
    ASSERT_TRUE(doc->SetPaper(c.width, c.height));
    const std::string rtf = WriteRtf(*doc);
    const RtfScan s = ScanRtf(rtf);
    EXPECT_TRUE(s.balanced);
    EXPECT_EQ(s.paperWidth, c.paperWidth) << c.width;
    EXPECT_EQ(s.paperHeight, c.paperHeight) << c.width;
    EXPECT_EQ(s.landscape, c.landscape) << c.width;
    EXPECT_EQ(rtf.find("\\lndscpsxn") != std::string::npos, c.landscape) << c.width;
    // The 7.5-inch rows span the text width of the paper.
    EXPECT_EQ(s.widestRow, std::lround((c.width - 1.0) * 1440.0)) << c.width;
  }
}
