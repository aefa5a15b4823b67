#include "core/src/terrain/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/src/api/latlonalt.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/terrain/ClassificationData/classificationraster.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/terrain/terrainengine.h"
#include "core/src/weather/weather_services.h"
#include "tests/core/src/terrain/terrain_doubles.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"
#include "tests/support/terrain_engine_double.h"

namespace {

using terrain_test::log;

TEST(LatLonToQmic, ConvertsAndWrapsAsTheGridNeeds) {
  struct Case {
    double lat, lon;
    std::int32_t result;
    std::int32_t u, v;  // when converted
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const QMIC at160W = QMIC::FromLatLonDeg(0.0, -160.0);
  const QMIC at160E = QMIC::FromLatLonDeg(0.0, 160.0);
  const Case cases[] = {
      {0.0, 0.0, 0, 0x18000000, 0x10000000},
      {90.0, -180.0, 0, 0, 0},
      {-90.0, 180.0, 0, 0x30000000, 0x20000000},
      {0.0, 200.0, 0, at160W.m_iU, at160W.m_iV},
      {0.0, -200.0, 0, at160E.m_iU, at160E.m_iV},
      {0.0, 180.0, 0, 0x30000000, 0x10000000},
      {0.0, -180.0, 0, 0, 0x10000000},
      {0.0, 560.0, 0, at160W.m_iU, at160W.m_iV},  // reported, still wrapped
      {90.0001, 0.0, -1, 0, 0},
      {-90.0001, 0.0, -1, 0, 0},
      {nan, 0.0, -1, 0, 0},
      {0.0, nan, -1, 0, 0},
      {0.0, inf, -1, 0, 0},
      {1e300, 0.0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
    ozv_test::ReportCapture reports;
    QMIC out{7, 7};
    EXPECT_EQ(LatLonToQmic(c.lat, c.lon, &out), c.result);
    if (c.result == 0) {
      EXPECT_EQ(out.m_iU, c.u);
      EXPECT_EQ(out.m_iV, c.v);
    } else {
      EXPECT_EQ(out, (QMIC{7, 7}));
    }
    EXPECT_EQ(reports.assertions() > 0, std::fabs(c.lat) > 90.0 || !(std::fabs(c.lon) <= 360.0) || c.lat != c.lat);
  }
}

class TerrainApiTest : public testing::Test {
 protected:
  // The real classification rasters, over a raster database that never
  // delivers: class queries stay pending.
  TerrainApiTest() { classificationraster_services_install(); }
  void TearDown() override {
    delete g_pTerrainEngine;
    g_pTerrainEngine = nullptr;
  }
  terrain_test::TerrainWorld world;
  ozv_test::ScopedSettingsFile settings{""};
};

TEST_F(TerrainApiTest, WithoutAnEngineEveryEntryReportsAndAnswers) {
  struct Case {
    const char* report;
    std::int32_t (*call)();
    std::int32_t result;
  };
  static double elevation = 0.0;
  static std::int32_t out = 0;
  static terrain_test::ViewDouble view;
  const Case cases[] = {
      {"terrain_get_ground_elevation(): no terrain instance",
       [] { return terrain_get_ground_elevation_impl(0, 0, 0, nullptr, &elevation, nullptr, nullptr); }, -1},
      {"terrain_get_surface_conditions(): no terrain instance", [] { return terrain_get_surface_conditions(0, 0, &out); }, -1},
      {"terrain_get_season(): no terrain instance", [] { return terrain_get_season(0, 0, &out); }, -1},
      {"g_pTerrainEngine", [] { return terrain_query_work_remaining_impl(); }, 0},
      {"g_pTerrainEngine != 0", [] { return terrain_draw(&view); }, -1},
      {"g_pTerrainEngine != 0", [] { return terrain_waterlayer_draw(&view, 0); }, -1},
      {"pTerrainView != 0", [] { return terrain_draw(nullptr); }, -1},
      {"g_pTerrainEngine != NULL", [] { return terrain_get_engine_impl() == nullptr ? 0 : 1; }, 0},
      {"NULL != g_pTerrainEngine", [] {
         TERRAIN_SETTINGS s{};
         terrain_set_settings(&s);
         terrain_get_settings(&s);
         return 0;
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ozv_test::ReportCapture reports;
    EXPECT_EQ(c.call(), c.result);
    EXPECT_TRUE(reports.contains(c.report));
  }
  EXPECT_EQ(terrain_add_flattening_polygon(nullptr, 0, 0, nullptr), -1);
  EXPECT_EQ(log().count("View.Render"), 0);
}

TEST_F(TerrainApiTest, DeletingWithoutAnEngineStillFreesTheWaterAndTheVectorDatabase) {
  g_pWaterController = g_TerrainModulesServices.WaterControllerCreate();
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "pTerrainInstance != 0"}};
    terrain_delete_instance();
  }
  EXPECT_EQ(g_pWaterController, nullptr);
  EXPECT_TRUE(log().has("WaterController.Delete"));
  EXPECT_TRUE(log().has("VectorDB.Release"));
}

TEST_F(TerrainApiTest, PointQueriesCheckTheEngineThenTheOutputThenThePosition) {
  g_pTerrainEngine = terrain_create_instance();
  ASSERT_NE(g_pTerrainEngine, nullptr);
  double elevation = 0.0;
  std::uint32_t surface = 0;
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "terrain_get_ground_elevation(): invalid output pointer"}};
    EXPECT_EQ(terrain_get_ground_elevation_impl(0, 0, 0, &surface, nullptr, nullptr, nullptr), -1);
  }
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "dLatInDeg"}};
    EXPECT_EQ(terrain_get_ground_elevation_impl(91, 0, 0, &surface, &elevation, nullptr, nullptr), -1);
  }
  // The surface waits for class data that never comes.
  EXPECT_EQ(terrain_get_ground_elevation_impl(10, 20, 0, &surface, &elevation, nullptr, nullptr), 2);
  EXPECT_EQ(elevation, 123.0);
  EXPECT_EQ(surface, 254u);
  ITerrainEngine* engine = g_pTerrainEngine;
  g_pTerrainEngine = nullptr;
  delete engine;
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

TEST_F(TerrainApiTest, WithoutElevationDataTheGroundIsLevelAtZero) {
  world.m_elevation->ElevationQueryManagerCreate = nullptr;
  g_pTerrainEngine = terrain_create_instance();
  ASSERT_NE(g_pTerrainEngine, nullptr);
  double elevation = 5.0;
  double normal[3] = {};
  std::int32_t shadow = 1;
  EXPECT_EQ(terrain_get_ground_elevation_impl(10, 20, 0, nullptr, &elevation, normal, &shadow), 2);
  EXPECT_EQ(elevation, 0.0);
  EXPECT_EQ(normal[1], 1.0);
  EXPECT_EQ(shadow, 0);
  delete g_pTerrainEngine;
  g_pTerrainEngine = nullptr;
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

TEST_F(TerrainApiTest, AutogenRequestsAndPurgesCheckTheirArguments) {
  class Engine : public ozv_test::TerrainEngineDouble {
   public:
    std::uint32_t GetAutogenObjects(const QMID* cell, TERRAIN_AUTOGEN_CALLBACK, void*) override {
      return static_cast<std::uint32_t>(cell->GetLevel());
    }
    void PurgeAutogenRequest(std::uint32_t id, std::uint32_t flag) override {
      log().add("Purge " + std::to_string(id) + " " + std::to_string(flag));
    }
  };
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "FALSE"}};
    EXPECT_EQ(terrain_autogen_get_objects(nullptr, nullptr), 0u);
    terrain_autogen_purge_request(0, 1);
  }
  QMID region(3, 4, 11);
  EXPECT_EQ(terrain_autogen_get_objects(reinterpret_cast<CSceneryRegion*>(&region), nullptr), 0u);
  g_pTerrainEngine = new Engine;
  EXPECT_EQ(terrain_autogen_get_objects(reinterpret_cast<CSceneryRegion*>(&region), nullptr), 11u);
  terrain_autogen_purge_request(5, 1);
  EXPECT_TRUE(log().has("Purge 5 1"));
}

TEST_F(TerrainApiTest, DrawingAndThePointOfViewReachTheView) {
  g_pTerrainEngine = new ozv_test::TerrainEngineDouble;
  terrain_test::ViewDouble view;
  EXPECT_EQ(terrain_draw(&view), 0);
  terrain_set_pov_impl(&view, 0.1, 0.2, 300.0, nullptr);
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "g_pWaterController"}};
    EXPECT_EQ(terrain_waterlayer_draw(&view, 1), -1);
  }
  g_pWaterController = g_TerrainModulesServices.WaterControllerCreate();
  view.m_bPovValid = 1;
  view.m_bRender = 1;
  EXPECT_EQ(terrain_waterlayer_draw(&view, 1), 0);
  const std::vector<std::string> expected = {"View.Render", "View.SetPOV", "View.ComputeVisibility",
                                             "Renderer.Water 1"};
  EXPECT_EQ(log().calls, expected);
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

TEST_F(TerrainApiTest, TheCamerasLocalVectorIsTheEnginesRelativeRotation) {
  const LLAF64 eye{47.5, -122.3, 100.0};
  const LLAF64 target{47.51, -122.28, 250.0};
  float east = 9, up = 9, north = 9;
  EXPECT_EQ(terrain_local_vector(&eye, &target, &east, &up, &north), -1);  // no engine
  g_pTerrainEngine = terrain_create_instance();
  ASSERT_NE(g_pTerrainEngine, nullptr);
  terrain_services_install();
  ASSERT_EQ(g_TerrainServices.LocalVector, &terrain_local_vector);
  // The point queries and the classification rasters come with the module.
  EXPECT_EQ(g_TerrainServices.GetGroundElevation, &terrain_get_ground_elevation_impl);
  EXPECT_EQ(g_TerrainModulesServices.ClassificationRasterInit, &ClassificationRaster::Init);
  EXPECT_EQ(g_TerrainModulesServices.ClassificationRasterSetMonth, &ClassificationRaster::SetMonth);
  EXPECT_EQ(g_TerrainServices.LocalVector(&eye, &target, &east, &up, &north), 0);
  const double a[3] = {eye.lat, eye.lon, eye.alt};
  const double b[3] = {target.lat, target.lon, target.alt};
  float v[3] = {};
  EXPECT_EQ(g_pTerrainEngine->ComputeRelativeRotation(a, b, v), 0);
  EXPECT_EQ(east, v[0]);
  EXPECT_EQ(up, v[1]);
  EXPECT_EQ(north, v[2]);
  EXPECT_GT(east, 1400.0f);
  EXPECT_GT(north, 1000.0f);
  delete g_pTerrainEngine;
  g_pTerrainEngine = nullptr;
  terrain_services_remove();
  EXPECT_EQ(g_TerrainServices.GetGroundElevation, nullptr);
  EXPECT_EQ(g_TerrainModulesServices.ClassificationRasterInit, nullptr);
  EXPECT_EQ(g_TerrainModulesServices.ClassificationRasterDeinit, nullptr);
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

TEST_F(TerrainApiTest, TheEnginesRoundWorldOperationsCheckTheirArguments) {
  g_pTerrainEngine = terrain_create_instance();
  ASSERT_NE(g_pTerrainEngine, nullptr);
  const double a[3] = {10.0, 20.0, 0.0};
  float matrix[16] = {};
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "TerrainEngine::ComputeRoundWorldMatrix: bad params"}};
    EXPECT_EQ(g_pTerrainEngine->ComputeRoundWorldMatrix(a, a, nullptr), -1);
  }
  EXPECT_EQ(g_pTerrainEngine->ComputeRoundWorldMatrix(a, a, matrix), 0);
  EXPECT_NEAR(matrix[0], 1.0f, 1e-6);
  EXPECT_EQ(matrix[15], 1.0f);
  float vertex[3] = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(g_pTerrainEngine->ConvertGeodeticPoints(a, nullptr, 0, 12, true), 0);
  EXPECT_EQ(g_pTerrainEngine->ConvertGeodeticPoints(a, vertex, 1, 12, true), 0);
  EXPECT_NEAR(vertex[1], 0.0f, 1e-3);
  delete g_pTerrainEngine;
  g_pTerrainEngine = nullptr;
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

TEST(TerrainSurfaceType, LandClassesMapAsTheTableSays) {
  // Land classes 0..145 in order; 146 and 255 undefined, 252..254 pending.
  static constexpr std::uint32_t kTypes[146] = {
      2, 10, 6, 11, 11, 11, 11, 3, 12, 3, 6, 3, 9, 11, 255, 255,  // 0
      3, 3, 255, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 1, 1,  // 16
      11, 11, 11, 1, 1, 1, 1, 255, 3, 3, 6, 11, 3, 3, 3, 3,  // 32
      11, 255, 12, 3, 3, 3, 11, 11, 11, 11, 11, 3, 11, 11, 11, 3,  // 48
      3, 255, 255, 255, 255, 12, 255, 255, 11, 255, 255, 255, 1, 255, 11, 255,  // 64
      255, 255, 255, 255, 255, 255, 255, 255, 255, 11, 11, 11, 1, 1, 3, 255,  // 80
      255, 255, 255, 255, 2, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 96
      10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9, 2, 2, 2, 2, 254,  // 112
      1, 12, 7, 12, 13, 14, 1, 1, 0, 12, 12, 12, 12, 14, 9, 9,  // 128
      11, 11,  // 144
  };
  for (std::int32_t c = 0; c < 146; ++c) EXPECT_EQ(TerrainEngine::SurfaceTypeForLandClass(c), kTypes[c]) << c;
  struct Case {
    std::int32_t landClass;
    std::uint32_t type;
  };
  const Case cases[] = {{146, 255}, {251, 255}, {252, 254}, {253, 254}, {254, 254}, {255, 255}, {-1, 255}};
  for (const Case& c : cases) EXPECT_EQ(TerrainEngine::SurfaceTypeForLandClass(c.landClass), c.type) << c.landClass;
}

TEST_F(TerrainApiTest, SurfaceTypeFollowsTheElevationResult) {
  struct Case {
    int elevationResult;
    bool askElevation;
    std::int32_t result;
    std::uint32_t type;
    const char* calls;  // the elevation queries made
  };
  // The class data never arrives here: a point whose elevation is known is
  // still pending for its surface.
  const Case cases[] = {
      {0, true, 2, 254, "Elevation.Query"},
      {2, true, 2, 254, "Elevation.Query"},
      {-1, true, -1, 255, "Elevation.Query"},
      {5, true, 5, 255, "Elevation.Query"},
      {2, false, 2, 254, ""},
  };
  const QMIC point = QMIC::FromLatLonDeg(47.5, -122.3);
  g_pTerrainEngine = terrain_create_instance();
  ASSERT_NE(g_pTerrainEngine, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevationResult);
    terrain_test::ElevationQueriesDouble::s_result = c.elevationResult;
    log().calls.clear();
    double elevation = 0.0;
    std::uint32_t type = 77;
    EXPECT_EQ(g_pTerrainEngine->GetGroundElevation(&point, 0, c.askElevation ? &elevation : nullptr, &type, nullptr,
                                                   nullptr),
              c.result);
    EXPECT_EQ(type, c.type);
    std::string calls;
    for (const std::string& call : log().calls)
      if (call.rfind("Elevation.", 0) == 0) calls += call;
    EXPECT_EQ(calls, c.calls);
  }
  terrain_test::ElevationQueriesDouble::s_result = 0;
  delete g_pTerrainEngine;
  g_pTerrainEngine = nullptr;
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

TEST_F(TerrainApiTest, SeasonConditionsAndRegionWithoutClassData) {
  g_pTerrainEngine = terrain_create_instance();
  ASSERT_NE(g_pTerrainEngine, nullptr);
  const QMIC point = QMIC::FromLatLonDeg(47.5, -122.3);
  // Without class data the season is the default summer, so the weather
  // decides the condition.
  struct Case {
    bool weather;
    int precipitation;
    std::int32_t result, condition;
    const char* report;
  };
  const Case cases[] = {
      {true, 0, 0, 0, nullptr},
      {true, 1, 0, 1, nullptr},
      {true, 2, 0, 3, nullptr},
      {true, 7, 0, 0, nullptr},
      {false, 2, 2, 0, "WeatherSystem::GetInstance()"},
  };
  const auto precip = g_WeatherServices.WeatherGetPrecipConditionsAtLla;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precipitation);
    terrain_test::sw().precipitation = c.precipitation;
    g_WeatherServices.WeatherGetPrecipConditionsAtLla = c.weather ? precip : nullptr;
    ozv_test::ReportCapture reports;
    std::int32_t condition = 9;
    EXPECT_EQ(g_pTerrainEngine->GetSurfaceConditions(&point, &condition), c.result);
    EXPECT_EQ(condition, c.condition);
    EXPECT_EQ(reports.assertions(), c.report ? 1 : 0);
  }
  g_WeatherServices.WeatherGetPrecipConditionsAtLla = precip;
  std::int32_t season = 9;
  EXPECT_EQ(g_pTerrainEngine->GetSeasonForLocation(&point, &season), 0);
  EXPECT_EQ(season, 3);
  {
    // Pending: no region yet, and nothing to report.
    ozv_test::ReportCapture reports;
    std::uint32_t region = 5;
    EXPECT_EQ(g_pTerrainEngine->GetRegionForLocation(&point, &region), 0);
    EXPECT_EQ(region, 0xFFFFFFFFu);
    EXPECT_TRUE(reports.reports().empty());
  }
  struct Bad {
    const char* report;
    std::int32_t (*call)(ITerrainEngine*, const QMIC*);
  };
  const Bad bad[] = {
      {"TerrainEngine::GetSurfaceConditions: bad params",
       [](ITerrainEngine* e, const QMIC* p) { return e->GetSurfaceConditions(p, nullptr); }},
      {"TerrainEngine::GetSeasonForLocation: bad params",
       [](ITerrainEngine* e, const QMIC* p) { return e->GetSeasonForLocation(p, nullptr); }},
      {"puRegion != NULL", [](ITerrainEngine* e, const QMIC* p) { return e->GetRegionForLocation(p, nullptr); }},
      {"TerrainEngine::RequestTerrainImage: bad params",
       [](ITerrainEngine* e, const QMIC*) { return e->RequestTerrainImage(nullptr, 0, nullptr); }},
  };
  for (const Bad& b : bad) {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, b.report}};
    EXPECT_EQ(b.call(g_pTerrainEngine, &point), -1) << b.report;
  }
  delete g_pTerrainEngine;
  g_pTerrainEngine = nullptr;
  g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
  g_pWaterController = nullptr;
}

}  // namespace
