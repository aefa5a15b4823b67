#include "core/src/api/text/languagestrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

// The folder the test program started in, before any test changed it.
const std::string& ozv_test_start_dir() {
  static const std::string dir = std::filesystem::current_path().string();
  return dir;
}
const bool g_startDirTaken = !ozv_test_start_dir().empty();

class LanguageStringsTest : public testing::Test {
 protected:
  LanguageStringsTest() : m_folder(true) { language_strings_free(); }
  ~LanguageStringsTest() override { language_strings_free(); }
  ozv_test::TempFolder m_folder;
};

std::string text_of(std::uint32_t id) {
  char buf[4096];
  language_string_get(id, buf, sizeof buf);
  return buf;
}

const char kLines[] = "IDS_ZERO\tzero\nIDS_ONE\tone\nIDS_TWO\ttwo words\n";

}  // namespace

TEST_F(LanguageStringsTest, TextsAreFoundByLineNumberAndByKey) {
  m_folder.write("lang_en.txt", kLines);
  ASSERT_TRUE(language_strings_load("en"));
  EXPECT_EQ(text_of(1), "one");
  EXPECT_EQ(text_of(2), "two words");
  EXPECT_STREQ(resource_string_lookup_by_key("IDS_TWO"), "two words");
  EXPECT_STREQ(resource_string_lookup_by_key("IDS_NONE"), "IDS_NONE");
}

TEST_F(LanguageStringsTest, ByteOrderMarkAndCrLfGiveTheSameTexts) {
  m_folder.write("lang_en.txt", "\xEF\xBB\xBFIDS_ZERO\tzero\r\nIDS_ONE\tone\r\nIDS_TWO\ttwo words\r\n");
  ASSERT_TRUE(language_strings_load("en"));
  EXPECT_EQ(language_strings().Count(), 3u);
  EXPECT_STREQ(language_strings().m_texts[0].c_str(), "zero");
  EXPECT_EQ(text_of(1), "one");
  EXPECT_EQ(text_of(2), "two words");
}

TEST_F(LanguageStringsTest, EscapesAreDecodedInTheirOrder) {
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"K A\\tB", "A\tB"},
      {"K C:\\\\dir", "C:\\dir"},
      {"K 10\\260", "10\xB0"},
      {"K a\\nb", "a\nb"},
      {"K x\\\\ty", "x\ty"},  // the escaped backslash is collapsed first
      {"K plain", "plain"},
  };
  for (const Case& c : cases) {
    LanguageStrings ls;
    std::string data = std::string("Z z\n") + c.line + "\n";
    ASSERT_TRUE(ls.ParseStringTableText(data.data(), data.size()));
    EXPECT_STREQ(ls.Text(1), c.text) << c.line;
  }
}

TEST_F(LanguageStringsTest, KeyAloneGivesAnEmptyTextAndWhiteSpaceIsNotText) {
  LanguageStrings ls;
  const char data[] = "Z z\nEMPTY\nSPACED   \t  text with  spaces  \nTAIL\t";
  ASSERT_TRUE(ls.ParseStringTableText(data, sizeof data - 1));
  EXPECT_STREQ(ls.Text(1), "");
  EXPECT_STREQ(ls.Text(2), "text with  spaces  ");
  EXPECT_STREQ(ls.Text(3), "");
}

TEST_F(LanguageStringsTest, BlankLineStopsTheFileAndTheLoadFails) {
  ozv_test::ReportCapture reports;
  m_folder.write("lang_en.txt", "A a\nB b\n\nC c\n");
  EXPECT_FALSE(language_strings_load("en"));
  EXPECT_EQ(language_strings().Count(), 2u);
  EXPECT_EQ(text_of(1), "b");
  EXPECT_TRUE(reports.contains("corrupted line"));
}

TEST_F(LanguageStringsTest, LaterLineOfAKeyWinsAndBothStayReachableById) {
  m_folder.write("lang_en.txt", "Z z\nDUP first\nDUP second\n");
  ASSERT_TRUE(language_strings_load("en"));
  EXPECT_STREQ(resource_string_lookup_by_key("DUP"), "second");
  EXPECT_EQ(text_of(1), "first");
  EXPECT_EQ(text_of(2), "second");
}

TEST_F(LanguageStringsTest, IdsZeroFFFFAndBeyondTheEndGiveNothing) {
  std::string data;
  for (int i = 0; i < 0x10002; ++i) data += "K" + std::to_string(i) + " t" + std::to_string(i) + "\n";
  m_folder.write("lang_en.txt", data);
  ASSERT_TRUE(language_strings_load("en"));
  char buf[16] = "x";
  for (std::uint32_t id : {0u, 0xFFFFu, 0x10002u, 0xFFFFFFFFu}) {
    EXPECT_EQ(language_string_get(id, buf, sizeof buf), 0) << id;
    EXPECT_STREQ(buf, "") << id;
    EXPECT_EQ(language_string_ptr_get(id), nullptr) << id;
  }
  EXPECT_EQ(text_of(0xFFFE), "t65534");
  EXPECT_EQ(text_of(0x10000), "t65536");
}

TEST_F(LanguageStringsTest, CopyIsBoundedAndReturnsTheSmallerOfLengthAndCapacity) {
  LanguageStrings& ls = language_strings();
  const char data[] = "Z z\nK abcdef\nU \xC3\xA9\xC3\xA9\n";
  ASSERT_TRUE(ls.ParseStringTableText(data, sizeof data - 1));
  char buf[8];
  EXPECT_EQ(language_string_get(1, buf, 4), 4);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(language_string_get(1, buf, 8), 6);
  EXPECT_STREQ(buf, "abcdef");
  // A cut never leaves half a UTF-8 sequence.
  EXPECT_EQ(language_string_get(2, buf, 4), 4);
  EXPECT_STREQ(buf, "\xC3\xA9");
}

TEST_F(LanguageStringsTest, OverlongKeyIsCutAndTheLineKeepsItsId) {
  LanguageStrings ls;
  const std::string longKey(300, 'k');
  const std::string data = "Z z\n" + longKey + "\ttext\nNEXT next\n";
  ASSERT_TRUE(ls.ParseStringTableText(data.data(), data.size()));
  EXPECT_STREQ(ls.Text(1), "text");
  EXPECT_STREQ(ls.Text(2), "next");
  EXPECT_EQ(ls.IdOfHash(language_key_hash(longKey.data(), LANGUAGE_KEY_MAX)), 1u);
}

TEST_F(LanguageStringsTest, LongPhysicalLineBecomesSeveralLines) {
  LanguageStrings ls;
  const std::string data = "Z z\nK " + std::string(2045, 'a') + "TAIL rest\n";
  ASSERT_TRUE(ls.ParseStringTableText(data.data(), data.size()));
  ASSERT_EQ(ls.Count(), 3u);
  EXPECT_EQ(std::strlen(ls.Text(1)), 2045u);
  EXPECT_STREQ(ls.Text(2), "rest");
}

TEST_F(LanguageStringsTest, ExtraFilesAreAppendedAndConsumed) {
  m_folder.write("lang_en.txt", "Z z\nA a\n");
  m_folder.write("extra.txt", "B b\nA again\n");
  EXPECT_FALSE(language_strings_register_file("missing.txt"));
  ASSERT_TRUE(language_strings_register_file("EXTRA.TXT"));
  ASSERT_TRUE(language_strings_load("en"));
  EXPECT_EQ(text_of(2), "b");
  EXPECT_STREQ(resource_string_lookup_by_key("A"), "again");
  EXPECT_TRUE(language_strings().m_extraFiles.empty());
  // Loaded once: a second load does nothing.
  EXPECT_FALSE(language_strings_load("en"));
}

TEST_F(LanguageStringsTest, MissingFileFailsAndLookupsGiveNothingOrTheKey) {
  EXPECT_FALSE(language_strings_load("xx"));
  EXPECT_EQ(language_string_ptr_get(1), nullptr);
  EXPECT_STREQ(resource_string_lookup_by_key("KEY"), "KEY");
}

TEST_F(LanguageStringsTest, OneLetterCodeIsPaddedWithASpace) {
  m_folder.write("lang_ e.txt", "Z z\nA a\n");
  EXPECT_TRUE(language_strings_load("e"));
  EXPECT_EQ(text_of(1), "a");
}

TEST_F(LanguageStringsTest, ShippedEnglishFileKeepsItsTextsOnTheirLines) {
  // The source tree lies above the folder the tests run in.
  std::filesystem::path dir = m_folder.path();
  std::filesystem::path shipped;
  for (std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(ozv_test_start_dir()));
       !p.empty(); p = p.parent_path()) {
    if (std::filesystem::exists(p / "content/lang_en.txt")) {
      shipped = p / "content/lang_en.txt";
      break;
    }
    if (p == p.parent_path()) break;
  }
  if (shipped.empty()) GTEST_SKIP() << "content/lang_en.txt not found above the test folder";
  std::filesystem::copy_file(shipped, dir / "lang_en.txt");
  ASSERT_TRUE(language_strings_load("en"));
  EXPECT_EQ(text_of(263), "Dirizor Files");
}
