#include "core/src/containers/configkeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/containers/user_home.h"
#include "tests/support/report_capture.h"

namespace fs = std::filesystem;

namespace {

using ozv_test::read_all;
using ozv_test::TempFolder;

constexpr const char* kAircraft =
    "[General]\n"
    "atc_type=Trainer\n"
    "[Varnel.0]\n"
    "Title=Plain\n"
    "atc_id=N100\n"
    "[Varnel.2]\n"
    "Title=%name%\n"
    "Model=abc\n"
    "Panel=alias\n"
    "Sound=.abc\n"
    "Texture=gone\n"
    "ui_type=a \"\"b\"\" c\n"
    "Checklists=lists\n"
    "KB_Notes.1=notes\n"
    "[Strings]\n"
    "name=From strings\n";

// A package "Pkg" below the current folder, a root "Root" beside it, and the
// user's settings in a home of their own.
class ConfigKeysTest : public ::testing::Test {
 protected:
  ConfigKeysTest() : m_work(true) {
    config_deinit();
    m_work.write("Pkg/aircraft.cfg", kAircraft);
    m_work.mkdir("Pkg/model.abc");
    m_work.write("Pkg/panel.alias/panel.cfg", "[Varnel]\nAlias=Other\\panel\n");
    m_work.write("Root/Other/panel/panel.cfg", "[Varnel]\nAlias=Third\\panel\n");
    m_work.write("Pkg/texture.gone/texture.cfg", "[Varnel]\nAlias=Nowhere\n");
    m_work.mkdir("Pkg/sound.abc");
  }
  ~ConfigKeysTest() override { config_deinit(); }
  static std::string get(int n, int item, int keyIndex = 0, const char* folder = "Pkg") {
    char out[256] = "stale";
    config_key_get("Root", folder, n, item, keyIndex, out, sizeof out);
    return out;
  }
  ozv_test::ScopedUserHome m_home;
  TempFolder m_work;
};

TEST_F(ConfigKeysTest, ItemsReadValuesFilesAndFolders) {
  struct Case {
    int n, item, keyIndex;
    const char* expected;
  };
  const Case cases[] = {
      {2, ITEM_FOLDER, 0, "Pkg"},
      {2, ITEM_CONFIG_FILE, 0, "Pkg\\aircraft"},
      {2, ITEM_SECTION, 0, "Varnel.2"},
      {0, ITEM_TITLE, 0, "Plain"},
      {2, ITEM_TITLE, 0, "From strings"},                  // %name% from [Strings]
      {2, 30, 0, "a \"b\" c"},                   // doubled quotes become one
      {2, ITEM_ATC_TYPE, 0, "Trainer"},                    // read from [General]
      {2, ITEM_MODEL_DIR, 0, "Pkg\\model.abc"},
      {2, ITEM_MODEL_CFG, 0, "Pkg\\model.abc\\model"},
      {2, ITEM_SOUND_DIR, 0, "Pkg\\sound.abc"},            // ".abc" gives the same form
      {0, ITEM_MODEL_CFG, 0, "Pkg\\model\\model"},         // missing folder: still the default
      {2, ITEM_PANEL_DIR, 0, "Root\\Other\\panel"},        // one alias level, root first
      {2, ITEM_PANEL_CFG, 0, "Root\\Other\\panel\\panel"},
      {2, ITEM_TEXTURE_DIR, 0, ""},                        // alias leading nowhere
      {2, 12, 0, "Pkg\\lists"},                            // file items join the folder
      {0, 12, 0, ""},                                      // missing key
      {2, 15, 1, "Pkg\\notes"},                            // indexed key KB_Notes.1
      {2, 15, 2, ""},
      {2, ITEM_COUNT, 0, ""},                              // out of range
  };
  for (const Case& c : cases)
    EXPECT_EQ(get(c.n, c.item, c.keyIndex), c.expected) << "entry " << c.n << " item " << c.item;
}

TEST_F(ConfigKeysTest, SimCfgWinsAndAMissingFileLeavesEverythingButTheFolderEmpty) {
  EXPECT_STREQ(container_cfg_name_get("Pkg"), "aircraft");
  m_work.write("Both/aircraft.cfg", "[Varnel.0]\nTitle=A\n");
  m_work.write("Both/Sim.cfg", "[Varnel.0]\nTitle=S\n");
  EXPECT_STREQ(container_cfg_name_get("Both"), "Sim");
  EXPECT_EQ(get(0, ITEM_TITLE, 0, "Both"), "S");
  m_work.mkdir("Empty");
  EXPECT_EQ(container_cfg_name_get("Empty"), nullptr);
  EXPECT_EQ(get(0, ITEM_TITLE, 0, "Empty"), "");
  EXPECT_EQ(get(0, ITEM_MODEL_DIR, 0, "Empty"), "");
  EXPECT_EQ(get(0, ITEM_FOLDER, 0, "Empty"), "Empty");
}

TEST_F(ConfigKeysTest, AtcItemsAreWrittenPerUserAndThePackageStaysUnchanged) {
  const std::string before = read_all(m_work.path() / "Pkg/aircraft.cfg");
  EXPECT_EQ(get(0, ITEM_ATC_ID), "N100");
  ASSERT_TRUE(config_key_set("Root", "Pkg", 0, ITEM_ATC_ID, "G-OZVT"));
  EXPECT_EQ(get(0, ITEM_ATC_ID), "G-OZVT");
  EXPECT_EQ(read_all(m_work.path() / "Pkg/aircraft.cfg"), before);
  const std::string statePath = get(0, ITEM_STATE_FILE);
  EXPECT_NE(statePath.find("Pkg\\state"), std::string::npos) << statePath;
  // A package item goes into the package's own file.
  ASSERT_TRUE(config_key_set("Root", "Pkg", 0, ITEM_TITLE, "Renamed"));
  EXPECT_EQ(get(0, ITEM_TITLE), "Renamed");
  EXPECT_EQ(get(0, ITEM_ATC_ID), "G-OZVT");
}

TEST_F(ConfigKeysTest, StateFilesStayInsideTheUsersFolder) {
  for (const char* folder : {"..\\Pkg", "Pkg\\..\\..\\x", "\\abs\\Pkg", "C:\\Pkg"}) {
    char out[260] = "stale";
    container_state_file_path_get(out, sizeof out, folder);
    EXPECT_STREQ(out, "") << folder;
  }
}

TEST_F(ConfigKeysTest, AReadOnlyPackageIsRefusedAndKeepsItsBit) {
  const fs::path file = m_work.path() / "Pkg/aircraft.cfg";
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = read_all(file);
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "Error writing to file"}});
    EXPECT_FALSE(config_key_set("Root", "Pkg", 0, ITEM_TITLE, "Renamed"));
  }
  EXPECT_EQ(read_all(file), before);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
  fs::permissions(file, fs::perms::owner_all);
}

TEST_F(ConfigKeysTest, KeyValidChecksThePathAndItsKind) {
  m_work.write("Pkg/model", "a file, not a folder");
  struct Case {
    int n, item;
    bool valid;
  };
  const Case cases[] = {
      {2, ITEM_MODEL_DIR, true},  {0, ITEM_MODEL_DIR, false},  // "model" is a file
      {2, ITEM_PANEL_CFG, true},  {2, ITEM_SOUND_DIR, true},
      {0, ITEM_SIM, false},       {0, ITEM_CONFIG_FILE, true},
  };
  for (const Case& c : cases) EXPECT_EQ(key_valid("Root", "Pkg", c.n, c.item), c.valid) << c.item;
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "item < LENGTHOF(ITEM_LOOKUP)"}});
  EXPECT_FALSE(key_valid("Root", "Pkg", 0, ITEM_COUNT));
}

}  // namespace
