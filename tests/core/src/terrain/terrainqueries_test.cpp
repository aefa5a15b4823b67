// The engine's point and cell questions over real classification rasters,
// fed by the raster database double from fixture text, with doubles for the
// composited textures, the weather rasters, the terrain images and the
// elevation queries.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "core/src/terrain/ClassificationData/classificationraster.h"
#include "core/src/terrain/terrain.h"
#include "core/src/terrain/terrainengine.h"
#include "core/src/terrain/terrainimage_iface.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/core/src/terrain/rasterquad_double.h"
#include "tests/core/src/terrain/terrain_doubles.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"
#include "tools/terrainfixture/terrainfixture.h"

namespace {

using terrain_test::pump_foreground;

// The level-30 point of pixel (px, py) of a level-7 cell.
QMIC pixel_point(const QMID& cell, std::int64_t px, std::int64_t py) {
  const std::int64_t step = (std::int64_t{1} << 23) / 256;
  return QMIC{static_cast<std::int32_t>((std::int64_t{cell.GetAdjU()} << 23) + px * step),
              static_cast<std::int32_t>((std::int64_t{cell.GetAdjV()} << 23) + py * step)};
}

// What the doubles answer; reset for every test.
struct World {
  // Composited texture: -1 none, 1 no version, 2 a version whose pixel read
  // answers `pixelRead` with this alpha.
  std::int32_t texture = -1;
  std::int32_t pixelRead = 2;
  std::uint8_t alpha = 255;
  // Weather raster: whether a version exists and its snow flag.
  bool weatherRaster = false;
  std::int32_t snow = 0;
  std::atomic<int> precipitationAsked{0};
  // Elevation: the field loaded everywhere, or none.
  const terrain_fixture::Field* field = nullptr;
  // Terrain image: -1 none, else its status.
  std::int32_t imageStatus = -1;
  std::atomic<int> liveImages{0};
};

World& world() {
  static World w;
  return w;
}

class TextureVersion final : public CompositeTextureVersion {
 public:
  explicit TextureVersion(const QMID& cell) : m_cell(cell) {}
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    const LONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  void GetKey(std::int32_t* u, std::int32_t* v, std::int32_t* level) override {
    *u = m_cell.GetAdjU();
    *v = m_cell.GetAdjV();
    *level = m_cell.GetLevel();
  }
  std::uint32_t GetWidth() override { return 256; }
  std::uint32_t GetHeight() override { return 256; }
  std::int32_t ReadPixel(std::int32_t x, std::int32_t y, std::uint8_t* pixel) override {
    EXPECT_TRUE(x >= 0 && x < 256 && y >= 0 && y < 256);
    pixel[3] = world().alpha;
    return world().pixelRead;
  }

 private:
  QMID m_cell;
  std::atomic<LONG> m_refs{1};
};

class WeatherVersion final : public WeatherRasterVersion {
 public:
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    const LONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  bool GetSample(const QMIC&, std::int32_t* first, std::int32_t* second) override {
    *first = world().snow;
    *second = 0;
    return true;
  }

 private:
  std::atomic<LONG> m_refs{1};
};

class Image final : public ITerrainImage {
 public:
  Image() { ++world().liveImages; }
  ~Image() override { --world().liveImages; }
  TerrainImageKey GetKey() override { return {}; }
  const IMAGE* GetImage() override { return nullptr; }
  const IMAGE* GetMask() override { return nullptr; }
  std::uint32_t GetImageType() override { return 5; }
  std::int32_t GetImageStatus() override { return m_status; }
  std::int32_t m_status = world().imageStatus;
};

class FieldElevation final : public IElevationQueryManager {
 public:
  int QueryElevation(const QMIC* point, std::int32_t, double* elevation, double* normal,
                     std::int32_t* inShadow) override {
    if (inShadow) *inShadow = 0;
    if (!world().field) {
      if (elevation) *elevation = 0.0;
      if (normal) {
        normal[0] = 0.0;
        normal[1] = 1.0;
        normal[2] = 0.0;
      }
      return 2;
    }
    terrain_fixture::EvaluateAt(*world().field, *point, elevation, normal);
    return 0;
  }
  void Clear() override {}
  void SendGlobalChangeNotification() override {}
  void Release() override { delete this; }
};

class TerrainQueriesTest : public ozv_test::SchedulerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartSchedulers(1));
    GetForegroundCallbackQueue()->Enable();
    world().texture = -1;
    world().pixelRead = 2;
    world().alpha = 255;
    world().weatherRaster = false;
    world().snow = 0;
    world().precipitationAsked = 0;
    world().field = nullptr;
    world().imageStatus = -1;

    static terrain_test::RasterQuadManagerDouble* s_manager = nullptr;
    s_manager = &manager;
    terrain.m_elevation->RasterQuadManagerCreate = []() -> IRasterQuadManager* { return s_manager; };
    terrain.m_elevation->ElevationQueryManagerCreate = []() -> IElevationQueryManager* { return new FieldElevation; };
    classificationraster_services_install();
    terrain.m_texturing->CompositeTextureCurrentVersion = [](const QMID* cell, CompositeTextureVersion** out) {
      if (world().texture == 2) *out = new TextureVersion(*cell);
      return world().texture;
    };
    terrain.m_weather->WeatherRasterCurrentVersion = [](const QMID*) -> WeatherRasterVersion* {
      return world().weatherRaster ? new WeatherVersion : nullptr;
    };
    terrain.m_weather->WeatherGetPrecipConditionsAtLla = [](const LATLONALT*, int* kind) {
      ++world().precipitationAsked;
      *kind = terrain_test::sw().precipitation;
      return true;
    };
    terrain.m_modules->TerrainImageManagerRequest = [](const QMID*, std::uint32_t) -> ITerrainImage* {
      if (world().imageStatus < 0) return nullptr;
      Image* image = new Image;
      image->AddRef();
      return image;
    };
    engine = std::make_unique<TerrainEngine>();
    ASSERT_TRUE(engine->Init());
    ASSERT_EQ(engine->PostCreationInit(), 1);
  }
  void TearDown() override {
    g_pTerrainEngine = nullptr;
    manager.ResolveAll({}, 3);
    pump_foreground();
    engine.reset();
    if (g_pWaterController) g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
    g_pWaterController = nullptr;
    GetForegroundCallbackQueue()->Disable();
    SchedulerFixture::TearDown();
  }

  // The raster of a level-7 cell with its layers delivered (all of them, or
  // none when `deliver` is false).
  TSmartPtr<ClassificationRaster> Raster(const QMID& cell, bool deliver = true) {
    TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(cell);
    if (deliver) {
      manager.ResolveAll(layers, 0);
      pump_foreground();
    }
    return raster;
  }

  static std::vector<terrain_fixture::Layer> LoadLayers() {
    std::vector<terrain_fixture::Layer> out;
    std::string error;
    EXPECT_TRUE(terrain_fixture::ParseLayers(
        terrain_fixture::ReadText(std::string(OZV_SOURCE_DIR) + "/tests/core/src/terrain/fixtures/classes.txt"), &out,
        &error))
        << error;
    return out;
  }

  terrain_test::TerrainWorld terrain;
  ozv_test::ScopedSettingsFile settings{""};
  terrain_test::RasterQuadManagerDouble manager;
  std::vector<terrain_fixture::Layer> layers = LoadLayers();
  std::unique_ptr<TerrainEngine> engine;
};

const QMID kCell(50, 20, 7);

TEST_F(TerrainQueriesTest, SurfaceTypesComeFromTheLandClassAndTheTexturesWater) {
  TSmartPtr<ClassificationRaster> raster = Raster(kCell);
  ASSERT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_READY);
  struct Case {
    const char* what;
    QMIC at;
    std::int32_t texture, pixelRead;
    std::uint8_t alpha;
    std::int32_t result;
    std::uint32_t type;
  };
  const QMIC grass = pixel_point(kCell, 40, 40);
  const Case cases[] = {
      {"grass under alpha 200 is water", grass, 2, 2, 200, 0, 2},
      {"grass under alpha 255 stays grass", grass, 2, 2, 255, 0, 1},
      {"grass without a texture waits", grass, -1, 2, 255, 2, 1},
      {"grass without a texture version waits", grass, 1, 2, 255, 2, 1},
      {"grass whose pixel is not there yet waits", grass, 2, 3, 200, 2, 1},
      {"grass whose pixel read fails waits", grass, 2, 1, 200, 2, 1},
      {"water class needs no texture", pixel_point(kCell, 17, 64), -1, 2, 255, 0, 2},
      {"land class 10", pixel_point(kCell, 0, 0), 2, 2, 255, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world().texture = c.texture;
    world().pixelRead = c.pixelRead;
    world().alpha = c.alpha;
    std::uint32_t type = 77;
    EXPECT_EQ(engine->DetermineSurfaceType(&c.at, &type), c.result);
    EXPECT_EQ(type, c.type);
  }
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "TerrainEngine::IsInWater: bad params"}};
    EXPECT_EQ(engine->IsInWater(&grass, nullptr), -1);
  }
}

TEST_F(TerrainQueriesTest, PendingClassDataGivesAPendingSurfaceAndLeavesTheDefaults) {
  TSmartPtr<ClassificationRaster> raster = Raster(kCell, false);
  const QMIC at = pixel_point(kCell, 40, 40);
  std::uint32_t type = 77;
  EXPECT_EQ(engine->DetermineSurfaceType(&at, &type), 2);
  EXPECT_EQ(type, 254u);
  CLASS_VALUES values;
  EXPECT_EQ(engine->GetClassValuesForLocation(&at, true, &values), 0);
  const CLASS_VALUES defaults;
  EXPECT_EQ(values.landClass, defaults.landClass);
  EXPECT_EQ(values.season, defaults.season);
  EXPECT_EQ(values.region, defaults.region);

  // A pending block copies its cell and nothing else.
  BLOCK_CORNER_VALUES block;
  block.corners[2].landClass = 99;
  const QMID blockCell(kCell.GetAdjU() * 4, kCell.GetAdjV() * 4, 9);
  EXPECT_EQ(engine->GetClassCornerValuesForBlock(&blockCell, false, &block), 0);
  EXPECT_EQ(block.cell, blockCell);
  EXPECT_EQ(block.corners[2].landClass, 99);
  EXPECT_EQ(block.corners[0].landClass, defaults.landClass);

  // The region waits without a report.
  ozv_test::ReportCapture reports;
  std::uint32_t region = 5;
  EXPECT_EQ(engine->GetRegionForLocation(&at, &region), 0);
  EXPECT_EQ(region, 0xFFFFFFFFu);
  EXPECT_TRUE(reports.reports().empty());
}

TEST_F(TerrainQueriesTest, ReadyRastersAnswerClassesCornersAndRegion) {
  TSmartPtr<ClassificationRaster> raster = Raster(kCell);
  const QMIC centre = pixel_point(kCell, 128, 128);
  CLASS_VALUES values;
  EXPECT_EQ(engine->GetClassValuesForLocation(&centre, false, &values), 2);
  EXPECT_EQ(values.landClass, 30);
  EXPECT_EQ(values.landClassDirectory, 900);
  EXPECT_EQ(values.waterClass, 54);
  EXPECT_EQ(values.waterClassDirectory, 3);
  EXPECT_EQ(values.region, 17);
  EXPECT_EQ(values.season, 3);

  BLOCK_CORNER_VALUES block;
  EXPECT_EQ(engine->GetClassCornerValuesForBlock(&kCell, false, &block), 2);
  EXPECT_EQ(block.cell, kCell);
  const std::int32_t land[4] = {10, 76, 76, 20};
  for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(block.corners[corner].landClass, land[corner]) << corner;

  std::uint32_t region = 0;
  const QMIC inRegion4 = pixel_point(kCell, 205, 15);
  EXPECT_EQ(engine->GetRegionForLocation(&inRegion4, &region), 2);
  EXPECT_EQ(region, 4u);

  // A masked pixel fails its layer but the others are still read.
  const QMIC hole = pixel_point(kCell, 5, 5);
  CLASS_VALUES partial;
  EXPECT_EQ(engine->GetClassValuesForLocation(&hole, false, &partial), 1);
  EXPECT_EQ(partial.landClass, 0);
  EXPECT_EQ(partial.region, 17);
}

TEST_F(TerrainQueriesTest, SeasonAndSurfaceConditionsFollowSeasonThenWeather) {
  TSmartPtr<ClassificationRaster> raster = Raster(kCell);
  struct Case {
    const char* what;
    QMIC at;
    int precipitation;
    std::int32_t season, condition;
  };
  const Case cases[] = {
      {"hard winter is snow whatever the weather", pixel_point(kCell, 5, 105), 1, 1, 3},
      {"summer and no precipitation is dry", pixel_point(kCell, 40, 40), 0, 3, 0},
      {"summer and rain is wet", pixel_point(kCell, 40, 40), 1, 3, 1},
      {"snowing makes it hard winter", pixel_point(kCell, 40, 40), 2, 1, 3},
      {"winter and rain is wet", pixel_point(kCell, 40, 230), 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_test::sw().precipitation = c.precipitation;
    std::int32_t season = -1, condition = -1;
    EXPECT_EQ(engine->GetSeasonForLocation(&c.at, &season), 0);
    EXPECT_EQ(season, c.season);
    EXPECT_EQ(engine->GetSurfaceConditions(&c.at, &condition), 0);
    EXPECT_EQ(condition, c.condition);
  }
  terrain_test::sw().precipitation = 0;
}

TEST_F(TerrainQueriesTest, OffThePrimaryThreadSnowComesFromTheWeatherRasterOnly) {
  TSmartPtr<ClassificationRaster> raster = Raster(kCell);
  const QMIC at = pixel_point(kCell, 40, 40);
  terrain_test::sw().precipitation = 2;  // it snows, says the weather system
  struct Case {
    bool primary, weatherRaster;
    std::int32_t snow;
    std::int32_t season;
    bool asked;
  };
  const Case cases[] = {
      {false, false, 0, 3, false},
      {false, true, 1, 1, false},
      {false, true, 0, 3, false},
      {true, false, 0, 1, true},
      {true, true, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.primary << c.weatherRaster << c.snow);
    world().weatherRaster = c.weatherRaster;
    world().snow = c.snow;
    world().precipitationAsked = 0;
    CLASS_VALUES values;
    std::int32_t result = -1;
    if (c.primary) {
      result = engine->GetClassValuesForLocation(&at, true, &values);
    } else {
      std::thread worker([&] { result = engine->GetClassValuesForLocation(&at, true, &values); });
      worker.join();
    }
    EXPECT_EQ(result, 2);
    EXPECT_EQ(values.season, c.season);
    EXPECT_EQ(world().precipitationAsked.load() > 0, c.asked);
  }
  terrain_test::sw().precipitation = 0;
}

TEST_F(TerrainQueriesTest, TerrainImagesAnswerByTheirStatusAndReplaceWhatTheCallerHeld) {
  struct Case {
    std::int32_t status;
    std::int32_t result;
  };
  const Case cases[] = {
      {-1, -1}, {ITerrainImage::Status_None, -1}, {ITerrainImage::Status_Pending, ERR_PENDING},
      {ITerrainImage::Status_Ready, 0}, {ITerrainImage::Status_Failed, -1}, {ITerrainImage::Status_Detached, -1},
  };
  ITerrainImage* held = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    world().imageStatus = c.status;
    EXPECT_EQ(engine->RequestTerrainImage(&kCell, ITerrainImage::ImageType_Region, &held), c.result);
    EXPECT_EQ(held != nullptr, c.status >= 0);
    EXPECT_EQ(world().liveImages.load(), c.status >= 0 ? 1 : 0);
  }
  held->Release();
  EXPECT_EQ(world().liveImages.load(), 0);
}

// The test's own height of each field kind at a position; the fixture text
// gives the fields.
void own_height(const terrain_fixture::Field& f, double lat, double lon, double* h, double n[3]) {
  const double north = (lat - f.lat0) * 111130.5556;
  const double east = (lon - f.lon0) * 111319.444 * std::cos(f.lat0 * M_PI / 180.0);
  double gx = 0.0, gz = 0.0;
  *h = f.base;
  if (f.kind == terrain_fixture::FieldKind::Plane) {
    *h += f.a * east + f.b * north;
    gx = f.a;
    gz = f.b;
  } else if (f.kind == terrain_fixture::FieldKind::Cone) {
    const double r = std::sqrt(east * east + north * north);
    if (r < f.b) {
      *h += f.a - f.a * r / f.b;
      gx = -f.a * east / (f.b * r);
      gz = -f.a * north / (f.b * r);
    }
  } else if (std::fabs(east) < f.b) {
    *h += f.a - f.a * std::fabs(east) / f.b;
    gx = east > 0 ? -f.a / f.b : f.a / f.b;
  }
  const double length = std::sqrt(1.0 + gx * gx + gz * gz);
  n[0] = -gx / length;
  n[1] = 1.0 / length;
  n[2] = -gz / length;
}

TEST_F(TerrainQueriesTest, GroundElevationFollowsEachFixtureFieldWithinOneGridStep) {
  std::vector<terrain_fixture::Field> fields;
  std::string error;
  ASSERT_TRUE(terrain_fixture::ParseFields(
      terrain_fixture::ReadText(std::string(OZV_SOURCE_DIR) + "/tests/core/src/terrain/fixtures/fields.txt"), &fields,
      &error))
      << error;
  ASSERT_FALSE(fields.empty());
  g_pTerrainEngine = engine.get();
  // Offsets in degrees from each field's origin, none on a crease.
  const double offsets[][2] = {{0.01, 0.013}, {-0.031, 0.007}, {0.0503, -0.0211}, {-0.004, -0.017}, {0.02, 0.002}};
  for (const terrain_fixture::Field& f : fields) {
    world().field = &f;
    for (const auto& d : offsets) {
      const double lat = f.lat0 + d[0], lon = f.lon0 + d[1];
      SCOPED_TRACE(testing::Message() << f.name << " at " << lat << ", " << lon);
      double elevation = -1.0, normal[3] = {};
      EXPECT_EQ(terrain_get_ground_elevation_impl(lat, lon, 0, nullptr, &elevation, normal, nullptr), 0);
      double h = 0.0, n[3] = {};
      own_height(f, lat, lon, &h, n);
      EXPECT_NEAR(elevation, h, terrain_fixture::MaxSlope(f) * 0.05 + 1e-9);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], n[i], 1e-6) << i;
    }
  }
  // Where no elevation is loaded the ground is level at 0.
  world().field = nullptr;
  double elevation = -1.0, normal[3] = {};
  EXPECT_EQ(terrain_get_ground_elevation_impl(10.0, 20.0, 0, nullptr, &elevation, normal, nullptr), 2);
  EXPECT_EQ(elevation, 0.0);
  EXPECT_EQ(normal[0], 0.0);
  EXPECT_EQ(normal[1], 1.0);
  EXPECT_EQ(normal[2], 0.0);
  // And its surface is pending without asking for class data.
  std::uint32_t type = 77;
  EXPECT_EQ(terrain_get_ground_elevation_impl(10.0, 20.0, 0, &type, &elevation, nullptr, nullptr), 2);
  EXPECT_EQ(type, 254u);
  EXPECT_TRUE(manager.Keys().empty());
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 0);
}

}  // namespace

namespace {

TEST(TerrainQmicToPosition, WesternLongitudesWrapIntoTheAngleInsteadOfBeingCutOff) {
  struct Case {
    double lat, lon;
  };
  const Case cases[] = {{47.5, -122.3}, {-33.9, 151.2}, {0.0, -0.001}, {10.0, 179.9}, {-60.0, -179.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lon);
    const LATLONALT lla = TerrainEngine::QmicToLatLonAlt(QMIC::FromLatLonDeg(c.lat, c.lon));
    const double turns = static_cast<double>(static_cast<std::uint64_t>(lla.lon)) / 18446744073709551616.0;
    const double lon = turns * 360.0 > 180.0 ? turns * 360.0 - 360.0 : turns * 360.0;
    EXPECT_NEAR(lon, c.lon, 1e-6);
    EXPECT_NEAR(static_cast<double>(lla.lat) / 4294967296.0 / 111130.55555555556, c.lat, 1e-6);
    EXPECT_EQ(lla.alt, 0);
  }
}

}  // namespace
