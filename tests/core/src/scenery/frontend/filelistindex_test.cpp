#include "core/src/scenery/frontend/filelistindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/util.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/fe.h"
#include "core/src/include/lebytes.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace fs = std::filesystem;

namespace {

class FilelistIndexTest : public testing::Test {
 protected:
  // The CRC table is made at start-up, which reads the settings.
  void SetUp() override { module_init_UTIL(); }
  ozv_test::ScopedSettingsFile settings;
  std::string Folder() const { return t.program() + "\\SceneryIndexes"; }
  fs::path IndexFile() const { return t.path() / "SceneryIndexes" / "FilelistIndex.dat"; }
  // A saved index of two folders, and a list file beside it.
  std::string SavedIndex() {
    {
      CFilelistIndex index;
      index.InitializeAt(Folder());
      index.GetPath(Scenery("a").c_str());
      index.GetPath(Scenery("b").c_str());
      index.SaveIndex();
    }
    t.write("SceneryIndexes/Filelist00001.dat", "list");
    return ozv_test::read_all(IndexFile());
  }
  std::string Scenery(const std::string& name) const { return t.program() + "\\Scenery\\" + name; }
  void Rewrite(const std::string& bytes) const { t.write("SceneryIndexes/FilelistIndex.dat", bytes); }

  ozv_test::TempFolder t;
};

std::string Key(const char* folder) {
  std::string key;
  EXPECT_TRUE(CFilelistIndex::MakeSourcePath(folder, &key)) << folder;
  return key;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(FilelistIndexTest, KeysIgnoreCaseAndNameCabinetsByTheirListFile) {
  EXPECT_EQ(Key("C:\\A\\Scenery"), Key("c:\\a\\scenery"));
  const std::pair<std::string, std::string> endings[] = {
      {"\\Addon\\X.cab\\texture", "\\addon\\x_T.dat"},
      {"\\Addon\\X.CAB\\Scenery", "\\addon\\x.dat"},
      {"\\Addon\\x.cab", "\\addon\\x.dat"},
      {"\\Addon\\Region", "\\addon\\region.dat"},
  };
  for (const auto& [folder, ending] : endings) {
    const std::string key = Key((t.program() + folder).c_str());
    EXPECT_TRUE(EndsWith(key, ending)) << key;
  }
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "pszDirectory[0] != 0"},
                                  {DEBUGR_LEVEL_ASSERT, "pszDirectory[uSourceLength - 1] != '\\\\'"},
                                  {DEBUGR_LEVEL_ASSERT, "pszDirectory[uSourceLength - 1] != '/'"}});
  std::string key;
  for (const char* bad : {"", "\\a\\", "/a/"}) EXPECT_FALSE(CFilelistIndex::MakeSourcePath(bad, &key)) << bad;
}

TEST_F(FilelistIndexTest, NewFoldersGetTheNextSerialsAndKeepThemAcrossARestart) {
  std::string first, second;
  {
    CFilelistIndex index;
    index.InitializeAt(Folder());
    EXPECT_TRUE(fs::is_directory(t.path() / "SceneryIndexes"));
    first = index.GetPath(Scenery("a").c_str());
    second = index.GetPath(Scenery("b").c_str());
    EXPECT_EQ(first, Folder() + "\\Filelist00001");
    EXPECT_EQ(second, Folder() + "\\Filelist00002");
    EXPECT_EQ(std::string(index.GetPath(Scenery("A").c_str())), first);
    EXPECT_EQ(index.GetMasterSerial(), 2u);
    index.SaveIndex();
    EXPECT_FALSE(index.IsModified());
  }
  const std::string bytes = ozv_test::read_all(IndexFile());
  ASSERT_EQ(bytes.size(), 36u + 2 * 264u);
  EXPECT_EQ(LeLoad<std::uint32_t>(bytes.data()), bytes.size());
  EXPECT_EQ(LeLoad<std::uint32_t>(bytes.data() + 4), 2u);
  EXPECT_EQ(LeLoad<std::uint32_t>(bytes.data() + 24), crc32_start(bytes.data() + 36, 2 * 264));

  CFilelistIndex again;
  again.InitializeAt(Folder());
  EXPECT_EQ(again.GetCount(), 2u);
  EXPECT_EQ(std::string(again.GetPath(Scenery("b").c_str())), second);
  EXPECT_EQ(std::string(again.GetPath(Scenery("a").c_str())), first);
  EXPECT_FALSE(again.IsModified());
  EXPECT_EQ(std::string(again.GetPath(Scenery("c").c_str())), Folder() + "\\Filelist00003");
}

TEST_F(FilelistIndexTest, EveryDamageEmptiesTheFolderAndRestartsTheSerials) {
  const std::string good = SavedIndex();
  auto patched = [&](std::size_t at, std::uint32_t value, bool fixCrc) {
    std::string b = good;
    LeStore<std::uint32_t>(&b[at], value);
    if (fixCrc) LeStore<std::uint32_t>(&b[24], crc32_start(b.data() + 36, static_cast<int>(b.size() - 36)));
    return b;
  };
  std::string changedByte = good;
  changedByte[36 + 10] ^= 0x20;
  std::string sameKeys = good;
  sameKeys.replace(36 + 264 + 4, 260, good.substr(36 + 4, 260));
  LeStore<std::uint32_t>(&sameKeys[24], crc32_start(sameKeys.data() + 36, static_cast<int>(sameKeys.size() - 36)));
  struct Case {
    const char* what;
    std::string bytes;
    const char* report;  // null: rebuilt without a message
  } cases[] = {
      {"too small", good.substr(0, 36), "FilelistIndex.dat is too small."},
      {"size", patched(0, 100, false), "does not match the saved file size"},
      {"version", patched(4, 3, false), nullptr},
      {"identifier", patched(8, 0, false), "magic number does not match"},
      {"master serial", patched(28, 1, false), "bad master serial number"},
      {"count", patched(32, 1, false), "list count does not match the data size"},
      {"entry byte", changedByte, "CRC does not match the stored CRC."},
      {"entry serial", patched(36 + 264, 7, true), "bad entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rewrite(c.bytes);
    t.write("SceneryIndexes/Filelist00001.dat", "list");
    std::vector<ozv_test::ExpectedReport> reports;
    if (c.report) reports.push_back({DEBUGR_LEVEL_ERROR, c.report});
    ozv_test::ExpectReports expect(reports);
    CFilelistIndex index;
    index.InitializeAt(Folder());
    EXPECT_EQ(index.GetCount(), 0u);
    EXPECT_EQ(index.GetMasterSerial(), 0u);
    EXPECT_TRUE(fs::is_empty(t.path() / "SceneryIndexes"));
    EXPECT_EQ(std::string(index.GetPath(Scenery("z").c_str())), Folder() + "\\Filelist00001");
  }

  // A repeated key stops loading; what was loaded stays, so no purge.
  Rewrite(sameKeys);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "Duplicate filelist.dat path from binary"},
                                  {DEBUGR_LEVEL_ERROR, "Cannot purge the scenery index directory"}});
  CFilelistIndex index;
  index.InitializeAt(Folder());
  EXPECT_EQ(index.GetCount(), 1u);
  EXPECT_TRUE(fs::exists(IndexFile()));
  EXPECT_FALSE(index.PurgeIndexDirectory());
}

TEST_F(FilelistIndexTest, TheFrontEndStartLoadsTheIndexAndItsStopSavesIt) {
  ozv_test::SceneryDataScope data;
  data.scenery("A/Scenery/area_new.bgl", "area_new");
  data.config("[Area.001]\nLocal=" + data.program("A") + "\n");
  filelist_index().Teardown();
  module_init_FE();
  // The area's folder took the first list file at start-up.
  EXPECT_EQ(std::string(filelist_index_get_path(data.program("A\\Scenery").c_str())),
            data.data() + "\\SceneryIndexes\\Filelist00001");
  EXPECT_EQ(std::string(filelist_index_get_path(Scenery("a").c_str())),
            data.data() + "\\SceneryIndexes\\Filelist00002");
  module_deinit_FE();
  EXPECT_TRUE(fs::exists(data.real(data.data() + "\\SceneryIndexes\\FilelistIndex.dat")));
  EXPECT_TRUE(fs::exists(data.real(data.data() + "\\SceneryIndexes\\Filelist00001.DAT")));
}

std::string g_alert;
int RecordAlert(const char* message, int) {
  g_alert = message;
  return 1;
}

TEST_F(FilelistIndexTest, AFolderThatCannotBeMadeIsAlertedAndListsGoWithoutOne) {
  TScopedServices<DialogsServices> dialogs(g_DialogsServices);
  dialogs->VeVovoZuduv = &RecordAlert;
  t.write("Blocked", "a file where the folder should go");
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "Unable to create directory."}});
  CFilelistIndex index;
  index.InitializeAt(t.program() + "\\Blocked\\SceneryIndexes");
  EXPECT_NE(g_alert.find("Blocked\\SceneryIndexes"), std::string::npos) << g_alert;
  EXPECT_EQ(std::string(index.GetPath(Scenery("a").c_str())), "Filelist00001");
}

TEST_F(FilelistIndexTest, AnUnchangedIndexIsNotWritten) {
  CFilelistIndex index;
  index.InitializeAt(Folder());
  index.SaveIndex();
  EXPECT_FALSE(fs::exists(IndexFile()));
}

}  // namespace
