// The English language file that ships with the program: the texts the
// start-up shows must be there, and must survive the format check the
// message box applies before it hands them to printf.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/text/languagestrings.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/shell/application.h"
#include "core/src/api/text/safeformat.h"

namespace {

class ShippedLanguageFile : public testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(OZV_SOURCE_DIR) + "/content/lang_en.txt";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    const bool ok = m_table.ParseStringTableFile(f);
    std::fclose(f);
    ASSERT_TRUE(ok);
  }
  LanguageStrings m_table;
};

TEST_F(ShippedLanguageFile, EveryIdSitsOnItsOwnLine) {
  // Texts are found by line number; a lost or doubled line shifts all
  // that follow it.
  // Texts found by name follow the numbered ones.
  static const char* const kNamed[] = {"IDS_BAD_HW_CONFIG_EXT_NO_DEVICES", "IDS_BAD_HW_CONFIG_EXT_NON_FATAL",
                                       "IDS_BAD_HW_CONFIG_EXT_LIST_FAILED"};
  constexpr std::uint32_t kNamedCount = sizeof kNamed / sizeof kNamed[0];
  ASSERT_GT(m_table.Count(), kNamedCount);
  const std::uint32_t numbered = m_table.Count() - kNamedCount;
  for (std::uint32_t id = 0; id < numbered; ++id) {
    const std::string key = "IDS_" + std::to_string(id);
    EXPECT_EQ(m_table.IdOfHash(language_key_hash(key.data(), key.size())), id) << key;
  }
  for (std::uint32_t i = 0; i < kNamedCount; ++i) {
    EXPECT_EQ(m_table.IdOfHash(language_key_hash(kNamed[i], std::strlen(kNamed[i]))), numbered + i) << kNamed[i];
    // The graphics error box formats them with its base text.
    EXPECT_TRUE(format_is_safe(m_table.Text(numbered + i), "s", 1)) << kNamed[i];
  }
}

TEST_F(ShippedLanguageFile, StartUpMessagesHaveTextsTheMessageBoxAccepts) {
  static const UINT kMessages[] = {
      MSG_LOW_MEMORY,     MSG_NO_SCENERY,     MSG_NO_DEM4KM,       MSG_NO_SEASONS, MSG_NO_LCLOOKUP,
      MSG_NO_WORLDLC,     MSG_LOW_DISK,       MSG_ALREADY_RUNNING, MSG_NO_TERRAIN, MSG_SETTINGS_NOT_WRITABLE,
      MSG_REMOTE_SESSION, MSG_NO_MAIN_WINDOW, MSG_MAIN_CLASS,      MSG_OTHER_CLASS};
  for (const UINT id : kMessages) {
    const char* text = m_table.Text(id);
    ASSERT_NE(text, nullptr) << id;
    EXPECT_STRNE(text, "") << id;
    // The box formats the text with exactly one text argument.
    EXPECT_TRUE(format_is_safe(text, "s", 1)) << id << ": " << text;
  }
}

TEST_F(ShippedLanguageFile, DisplayResolutionPromptTakesTheTwoSizes) {
  // Formatted with the minimum width and height, nothing else.
  const char* text = m_table.Text(2865);
  ASSERT_NE(text, nullptr);
  EXPECT_STRNE(text, "");
  EXPECT_TRUE(format_is_safe(text, "dix", 2)) << text;
}

TEST_F(ShippedLanguageFile, CrashTextsAndMenuTitlesKeepTheirIds) {
  // A crash's message is text 49 + its cause (2, 4, ... 20); 1080 tells of
  // a system registered under a text that is missing.
  ASSERT_NE(m_table.Text(1080), nullptr);
  EXPECT_STRNE(m_table.Text(1080), "");
  for (int cause = 2; cause <= 20; cause += 2) {
    const char* text = m_table.Text(static_cast<std::uint32_t>(49 + cause));
    ASSERT_NE(text, nullptr) << cause;
    EXPECT_STRNE(text, "") << cause;
  }
  const struct {
    std::uint32_t id;
    const char* text;
  } titles[] = {{IDS_MENU_FILE, "File"},       {IDS_MENU_AIRCRAFT, "Aircraft"}, {IDS_MENU_WORLD, "World"},
                {IDS_MENU_OPTIONS, "Options"}, {IDS_MENU_VIEWS, "Views"},       {IDS_MENU_ADDON, "Add-ons"}};
  for (const auto& t : titles) {
    ASSERT_NE(m_table.Text(t.id), nullptr) << t.id;
    EXPECT_STREQ(m_table.Text(t.id), t.text);
  }
}

}  // namespace
