#include "core/src/scenery/frontend/sceneryconfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/src/platform/sys/volume.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/pending_parts.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;
using ozv_test::alert_ids;
using ozv_test::SceneryDataScope;

// An installation with one scenery folder "A" (one newer file) and the
// folders the cases name.
struct Installation : SceneryDataScope {
  Installation() {
    scenery("A/Scenery/area_new.bgl", "area_new");
    scenery("Src/area_new.bgl", "area_new");
    root().mkdir("C1");
  }
  std::string area(const char* section, const std::string& keys) const {
    return "[" + std::string(section) + "]\n" + keys + "\n";
  }
  std::string local() const { return "Local=" + program("A") + "\n"; }
};

TEST(SceneryConfig, SectionsKeysAndRefusalsAsOneTable) {
  struct Case {
    const char* what;
    std::string text;  // with "$A" for the scenery folder's Local line
    std::vector<int> alerts;
    std::size_t areas;
    std::int32_t lastLayer;
  };
  const std::string bigNames = [] {
    std::string t;
    for (int i = 0; i < 1500; ++i) t += "[Padding.Section." + std::to_string(i) + "]\n";
    return t;
  }();
  const Case cases[] = {
      {"kinds by prefix", "[AREA.007]\n$A[area.x]\n$A[Areas]\n$A[General]\n$A[AREA]\n$A", {}, 2, 999},
      {"a cache with both folders", "[Cache.1]\nLocal=$ROOT\\C1\nRemote=R:\\Src\n[Area.001]\n$A", {}, 2, 999},
      {"Active NO skips, MAYBE is active", "[Area.001]\n$AActive=NO\n[Area.002]\n$AActive=MAYBE\nLayer=5\n", {}, 1, 5},
      {"Texture_ID 2 acts as -1", "[Area.001]\n$ATexture_ID=2\n", {2934}, 1, 999},
      {"both folders", "[Area.001]\n$ARemote=E:\\x\n[Area.002]\n$A", {2935}, 1, 999},
      {"a cache without both", "[Cache.001]\n$A[Area.002]\n$A", {2936}, 1, 999},
      {"a malformed remote", "[Area.001]\nRemote=World\n[Area.002]\n$A", {2937}, 1, 999},
      {"a missing local folder", "[Area.001]\nLocal=$ROOT\\Missing\n[Area.002]\n$A", {2939}, 1, 999},
      {"a 16-character device", "[Area.001]\nRemote=[ABCDEFGHIJKLMNOP]World\n[Area.002]\n$A", {2940}, 1, 999},
      {"no closing bracket", "[Area.001]\nRemote=[DISC1World\n[Area.002]\n$A", {2941}, 1, 999},
      {"no folder", "[Area.001]\nLayer=4\n[Area.002]\n$A", {2942}, 1, 999},
      {"no area accepted", "[General]\nTitle=x\n[Area.001]\nActive=FALSE\n$A", {2930}, 0, 0},
      {"too many section names", "[Area.001]\n$A" + bigNames, {2931}, 0, 0},
  };
  for (const Case& c : cases) {
    Installation inst;
    plat::sys::DriveLetterSet('R', inst.root().path().string().c_str());
    std::string text = c.text;
    for (std::size_t at; (at = text.find("$A")) != std::string::npos;) text.replace(at, 2, inst.local());
    for (std::size_t at; (at = text.find("$ROOT")) != std::string::npos;) text.replace(at, 5, inst.root().program());
    inst.config(text);
    process_scenery_config_file();
    EXPECT_EQ(alert_ids(inst.alerts), c.alerts) << c.what << (inst.alerts.empty() ? "" : inst.alerts[0].text);
    EXPECT_EQ(scenery_areas().size(), c.areas) << c.what;
    if (c.areas) {
      EXPECT_EQ(scenery_areas().back().layer, c.lastLayer) << c.what;
    }
    plat::sys::DriveLetterClearAll();
  }
}

TEST(SceneryConfig, AreasTakeTheirFolderWithTheScenerySubfolderAndTheListTotals) {
  Installation inst;
  inst.config("[Area.001]\nLocal=" + inst.program("A\\scenery\\") + "\n");
  process_scenery_config_file();
  ASSERT_EQ(scenery_areas().size(), 1u);
  const SCENERY_AREA& a = scenery_areas()[0];
  EXPECT_EQ(a.kind, SCENERY_AREA_KIND_AREA);
  EXPECT_EQ(std::string(a.local), inst.program("A\\Scenery"));
  ASSERT_NE(a.file_list, nullptr);
  EXPECT_NE(a.content, 0u);
  EXPECT_GE(a.cells.count, 1u);
  EXPECT_EQ(a.bounds, BGL_BOUNDS{});
  const FE_PENDING_CALLS& calls = fe_pending_calls();
  EXPECT_GE(calls.load_exclusions, 1);
  EXPECT_GE(calls.load_time_zones, 1);
  EXPECT_GE(calls.facility_index_check, 1);
}

TEST(SceneryConfig, ExclusionsRegisterTheirCategoriesAndRefuseBadWords) {
  struct Case {
    const char* exclude;
    std::vector<int> alerts;
    int registered;
    std::uint32_t categories;
  };
  const Case cases[] = {
      {"N47 30.0,W122 30.0,N47 0.0,W122 0.0,vors,ndbs", {}, 1, 6},
      {"N47 30.0,W122 30.0,N47 0.0,W122 0.0", {}, 1, 7},
      {"N47 30.0,W122 30.0,N47 0.0,W122 0.0,objects,all", {}, 1, 7},
      {"N47 30.0,W122 30.0,N47 0.0,W122 0.0,trees", {2948}, 0, 0},
      {"N47 30.0,W122 30.0,N47 0.0", {2943}, 0, 0},
      {"north,W122 30.0,N47 0.0,W122 0.0", {2944}, 0, 0},
      {"N47 30.0,W122 30.0,N47 0.0,east", {2947}, 0, 0},
  };
  for (const Case& c : cases) {
    Installation inst;
    inst.config("[Area.001]\n" + inst.local() + "Layer=12\nExclude=" + c.exclude + "\n");
    const int before = fe_pending_calls().add_old_exclusion;
    process_scenery_config_file();
    EXPECT_EQ(alert_ids(inst.alerts), c.alerts) << c.exclude;
    EXPECT_EQ(fe_pending_calls().add_old_exclusion - before, c.registered) << c.exclude;
    if (c.registered) {
      EXPECT_EQ(fe_pending_calls().last_exclusion_categories, c.categories) << c.exclude;
      EXPECT_EQ(fe_pending_calls().last_exclusion_layer, 12);
      // 47.5 N in whole metres north.
      EXPECT_NEAR(fe_pending_calls().last_exclusion[0], 47.5 * 111130.5556, 2.0);
    }
  }
}

TEST(SceneryConfig, FlattenKeysAreReadClampedAndRefused) {
  const std::string square = ",N47 0.0,W1 0.0,N47 0.0,E1 0.0,N47 6.0,E1 0.0,N47 6.0,W1 0.0";
  struct Case {
    std::string keys;
    std::vector<int> alerts;
    std::size_t flattens;
    std::int32_t altitude;  // metres of the first record
  };
  const Case cases[] = {
      {"Flatten.3=100" + square, {}, 1, 100},
      {"Flatten.0=-500" + square, {2965}, 1, -457},
      {"Flatten.0=10000" + square, {2965}, 1, 9144},
      {"Flatten.0=100,N47 0.0,W1 0.0", {2959}, 0, 0},
      {"Flatten.0=high" + square, {2960}, 0, 0},
      {"Flatten.0=100,south,W1 0.0,N47 0.0,E1 0.0,N47 6.0,E1 0.0,N47 6.0,W1 0.0", {2961}, 0, 0},
      {"Flatten.0=100,N40 0.0,W1 0.0,N47 0.0,E1 0.0,N55 6.0,E1 0.0,N47 6.0,W1 0.0", {2966}, 0, 0},
  };
  for (const Case& c : cases) {
    Installation inst;
    inst.config("[Area.001]\n" + inst.local() + c.keys + "\n");
    process_scenery_config_file();
    EXPECT_EQ(alert_ids(inst.alerts), c.alerts) << c.keys;
    ASSERT_EQ(scenery_flattens().size(), c.flattens) << c.keys;
    if (!c.flattens) continue;
    const FLATTEN_RECORD& f = scenery_flattens()[0];
    EXPECT_EQ(f.altitude >> 16, c.altitude) << c.keys;
    // From 1 degree west to 1 degree east: 2 degrees, not 358.
    EXPECT_NEAR((f.east - f.west) * 360.0 / 4294967296.0, 2.0, 1e-6) << c.keys;
    EXPECT_NEAR(f.north - f.south, 0.1 * 111130.5556, 2.0) << c.keys;
  }
}

TEST(SceneryConfig, RemoteDeviceSplitsSharesAndDrives) {
  Installation inst;
  inst.config("[General]\nRemote_Device=\\\\server\\share ,E:;\n");
  build_remote_device_list();
  const std::vector<REMOTE_DEVICE> devices = scenery_remote_devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_STREQ(devices[0].root, "\\\\server\\share\\");
  EXPECT_STREQ(devices[1].root, "E:");
}

BOOL DiscLabel(const char* root, char* label, DWORD size) {
  const std::string r = root ? root : "";
  if (r.find("Disc") == std::string::npos) return FALSE;
  std::snprintf(label, size, "%s", "DISC1");
  return TRUE;
}

TEST(SceneryConfig, ABracketedVolumeWithoutLocalIsCachedBelowSceneryCache) {
  Installation inst;
  inst.scenery("Disc/World/Scenery/area_new.bgl", "area_new");
  plat::sys::VolumeLabelSetHook(&DiscLabel);
  inst.config("[General]\nRemote_Device=" + inst.program("Disc") + "\n[Area.001]\nRemote=[DISC1]World\n");
  process_scenery_config_file();
  EXPECT_EQ(alert_ids(inst.alerts), std::vector<int>{});
  ASSERT_EQ(scenery_areas().size(), 1u);
  const SCENERY_AREA& a = scenery_areas()[0];
  EXPECT_STREQ(a.device, "DISC1");
  EXPECT_STREQ(a.remote, "World\\Scenery");
  EXPECT_EQ(std::string(a.local), std::string(fe_scenery_cache_folder()) + "\\DISC1_World\\Scenery");
  ASSERT_NE(a.file_list, nullptr);
  EXPECT_STREQ(filelist_record_source(a.file_list->Record(0)), "World\\Scenery\\area_new");
}

TEST(SceneryConfig, StatusFollowsReplacementsDeletionsAndUnchangedFiles) {
  Installation inst;
  const std::string text = "[Area.001]\n" + inst.local();
  inst.config(text);
  std::uint64_t first = 0;
  EXPECT_TRUE(CheckForNewOrChangedConfigFile(&first));
  const fs::path status = inst.real(inst.data() + "\\SceneryStatus.BIN");
  std::uint32_t h = 0;
  for (unsigned char b : text) h = h * 3 + b;
  EXPECT_EQ(ozv_test::read_all(status), std::string(reinterpret_cast<const char*>(&h), 4));
  std::uint64_t second = 0;
  EXPECT_FALSE(CheckForNewOrChangedConfigFile(&second));
  EXPECT_EQ(second, first);

  // A replacement from the scenery library: the old file is kept.
  std::ofstream(inst.real(inst.data() + "\\NewScenery.CFG"), std::ios::binary) << text + "Layer=3\n";
  EXPECT_TRUE(CheckForNewOrChangedConfigFile(&second));
  EXPECT_FALSE(fs::exists(inst.real(inst.data() + "\\NewScenery.CFG")));
  EXPECT_EQ(ozv_test::read_all(inst.real(inst.data() + "\\OldScenery.CFG")), text);
  // Processed: the index check is forced.
  std::ofstream(inst.real(inst.data() + "\\NewScenery.CFG"), std::ios::binary) << text;
  process_scenery_config_file();
  EXPECT_TRUE(fe_pending_calls().last_facility_forced);
  EXPECT_EQ(fe_pending_calls().last_config_time, GetFileChangeTime((inst.data() + "\\SceneryStatus.BIN").c_str(), 0));
  process_scenery_config_file();
  EXPECT_FALSE(fe_pending_calls().last_facility_forced) << "nothing changed";

  // A deleted status file forces the index check.
  fs::remove(status);
  const int before = fe_pending_calls().facility_index_check;
  process_scenery_config_file();
  EXPECT_EQ(fe_pending_calls().facility_index_check, before + 1);
  EXPECT_TRUE(fe_pending_calls().last_facility_forced);
  EXPECT_TRUE(fs::exists(status));
}

TEST(SceneryConfig, TheMasterIsInstalledAndAResetReadsTheConfigurationAgain) {
  Installation inst;
  inst.master("[Area.001]\n" + inst.local());
  process_scenery_config_file();
  EXPECT_TRUE(fs::exists(inst.real(inst.data() + "\\Scenery.CFG")));
  EXPECT_EQ(scenery_areas().size(), 1u);
  inst.config("[Area.001]\n" + inst.local() + "[Area.002]\n" + inst.local());
  fe_reset_modules();
  EXPECT_EQ(scenery_areas().size(), 2u);
}

}  // namespace
