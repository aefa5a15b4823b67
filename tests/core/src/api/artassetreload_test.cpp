#include "core/src/api/artassetreload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/include/tservicetable.h"
#include "core/src/terrain/terrain_services.h"
#include "tests/support/terrain_engine_double.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

std::vector<std::string> g_log;

class Asset : public RIInterface {
 public:
  explicit Asset(std::string name) : m_name(std::move(name)) {}
  void Reload() override {
    g_log.push_back(m_name);
    if (m_leaveOnReload) m_leaveOnReload->Remove(this);
  }
  ArtAssetReloadList* m_leaveOnReload = nullptr;

 private:
  std::string m_name;
};

class FakeTerrain : public ozv_test::TerrainEngineDouble {
 public:
  void ReattachDataSources() override { g_log.push_back("terrain"); }
};

class ArtAssetReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_pTerrainEngine = &m_terrain;
  }
  void TearDown() override { g_pTerrainEngine = nullptr; }
  FakeTerrain m_terrain;
  ArtAssetReloadList list;
};

TEST_F(ArtAssetReloadTest, ObjectsReloadInRegistrationOrderThenTheTerrain) {
  Asset a("A"), b("B"), c("C");
  for (Asset* o : {&a, &b, &c}) list.Add({"asset", o});
  list.ReloadAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "C", "terrain"}));
}

TEST_F(ArtAssetReloadTest, TwiceRegisteredReloadsTwiceAndLeavesWhole) {
  Asset a("A"), b("B");
  list.Add({"one", &a});
  list.Add({"x", &b});
  list.Add({"two", &a});
  list.ReloadAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "A", "terrain"}));
  list.Remove(&a);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ArtAssetReloadTest, AnObjectLeavingDuringItsReloadDoesNotStopTheOthers) {
  Asset a("A"), b("B"), c("C");
  b.m_leaveOnReload = &list;
  for (Asset* o : {&a, &b, &c}) list.Add({"asset", o});
  list.ReloadAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "C", "terrain"}));
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ArtAssetReloadTest, EmptyListStillReattachesAndNoEngineIsReported) {
  list.ReloadAll();
  EXPECT_EQ(g_log, std::vector<std::string>{"terrain"});
  g_pTerrainEngine = nullptr;
  ReportCapture reports;
  list.ReloadAll();
  EXPECT_TRUE(reports.contains("g_pTerrainEngine != NULL"));
}

struct MenuCall {
  WORD parent, id;
  std::string text;
  void (*callback)();
};
std::vector<MenuCall> g_menu;

TEST(ArtAssetReloadMenuTest, TheFirstUseAddsTheDebugMenuItemOnce) {
  g_menu.clear();
  {
    TScopedServices<ART_ASSET_MENU_APPEND> append(g_artAssetMenuAppend);
    *append = [](WORD parent, WORD id, const char* text, void (*callback)()) {
      g_menu.push_back({parent, id, text, callback});
    };
    art_asset_reload_list_free();
    ArtAssetReloadList* list = art_asset_reload_list_get();
    EXPECT_EQ(art_asset_reload_list_get(), list);
    art_asset_reload_list_free();
    art_asset_reload_list_get();
  }
  ASSERT_EQ(g_menu.size(), 1u);
  EXPECT_EQ(g_menu[0].parent, 0x100F);
  EXPECT_EQ(g_menu[0].id, 0x7F00);
  EXPECT_EQ(g_menu[0].text, "Reload Art Assets");
  // The command reloads the program's list.
  g_log.clear();
  ReportCapture reports;
  g_menu[0].callback();
  EXPECT_TRUE(reports.contains("g_pTerrainEngine != NULL"));
  art_asset_reload_list_free();
}

}  // namespace
