#include "core/src/sim1/common/simworld.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/src/containers/containers_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/scenery/scenery_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kStep = 0.01;

// What the surface query finds, and when it was asked.
struct Ground {
  double altitudeMetres = 0.0;
  double normalY = 1.0;
  int onPlatform = 0;
  int type = SURFACE_TYPE_CONCRETE;
  // Every second query finds the other altitude: two surfaces.
  bool flicker = false;
  int queries = 0;
};
Ground* g_ground = nullptr;

int surface_query(const LATLONALT*, SURFACE_INFO* info, unsigned) {
  Ground& g = *g_ground;
  ++g.queries;
  *info = SURFACE_INFO{};
  info->altitude = g.flicker && g.queries % 2 ? g.altitudeMetres + 10.0 : g.altitudeMetres;
  info->normal = {std::sqrt(1.0 - g.normalY * g.normalY), g.normalY, 0.0};
  info->onPlatform = g.onPlatform;
  info->type = g.type;
  return 1;
}

class SimWorldTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    g_ground = &m_ground;
    g_G3dServices.GetSurfaceInfo = &surface_query;
  }
  void TearDown() override {
    g_ground = nullptr;
    Sim1Test::TearDown();
  }
  TestContainer m_container;
  // Every object has a container: its one collision point is checked.
  std::unique_ptr<ModuleSim> make(int isUser, double altitudeFeet, double verticalSpeed) {
    auto sim = std::make_unique<ModuleSim>(&m_container, "Airplane", isUser);
    sim->SetAltitudeFeet(altitudeFeet);
    sim->m_vWorldVelocity.y = verticalSpeed;
    sim->m_fSimulatedTime = 1.0f;
    sim->m_World.Init(sim.get());
    return sim;
  }
  // Seconds between the last two surface queries over a run of steps.
  double query_interval(ModuleSim& sim, double seconds) {
    std::vector<int> at;
    for (int step = 0; step * kStep < seconds; ++step) {
      const int before = m_ground.queries;
      sim.m_World.Update(kStep);
      if (m_ground.queries != before) at.push_back(step);
    }
    if (at.size() < 2) return -1.0;
    return (at[at.size() - 1] - at[at.size() - 2]) * kStep;
  }

  Ground m_ground;
  TScopedServices<G3dServices> m_g3d{g_G3dServices, {}};
  TScopedServices<SceneryServices> m_scenery{g_SceneryServices, {}};
};

TEST_F(SimWorldTest, SurfaceQueriesComeAsOftenAsHeightAndMotionAsk) {
  struct Case {
    const char* name;
    int user;
    double altitude, verticalSpeed, normalY;
    double low, high;  // seconds between queries
  } cases[] = {
      {"user climbing at 1500 ft", 1, 1500, 10, 1.0, 1.07, 1.07 + 2 * kStep},
      {"user descending fast", 1, 1500, -200, 1.0, kStep, kStep},
      {"AI at 50 ft on a slope", 0, 50, 0, 0.9, 0.25, 0.26},
      {"AI at 400 ft", 0, 400, 0, 1.0, 4.0, 7.01},
  };
  for (const Case& c : cases) {
    m_ground = Ground{};
    m_ground.normalY = c.normalY;
    auto sim = make(c.user, c.altitude, c.verticalSpeed);
    const double interval = query_interval(*sim, 16.0);
    EXPECT_GE(interval, c.low - 1e-9) << c.name;
    EXPECT_LE(interval, c.high + 1e-9) << c.name;
    EXPECT_NEAR(sim->m_dAltitudeAboveGround, c.altitude, 1e-9) << c.name;
  }
  expect_reports({});
}

TEST_F(SimWorldTest, APlatformFromTheFlightHoldsUntilTheRealOneIsFoundOrTheObjectMoves) {
  struct Case {
    const char* name;
    int onPlatform;
    double platformFeet, speed;
    bool held;
  } cases[] = {
      {"platform 1 ft below", 1, 99, 0, false},
      {"platform 10 ft below", 1, 90, 0, true},
      {"no platform, 4 ft/s", 0, 99, 4, false},
      {"no platform, 2 ft/s", 0, 99, 2, true},
  };
  for (const Case& c : cases) {
    m_ground = Ground{};
    m_ground.onPlatform = c.onPlatform;
    m_ground.altitudeMetres = c.platformFeet * 0.3048;
    auto sim = make(0, 120, 0);
    EXPECT_EQ(sim->m_World.m_Surface.SetArtificialSurface(2, 100), 1);
    sim->m_dSurfaceRelativeGroundSpeed = c.speed;
    sim->m_World.Update(kStep);
    EXPECT_EQ(sim->m_World.m_Surface.IsSurfaceInfoArtificial() != 0, c.held) << c.name;
    EXPECT_EQ(sim->m_World.m_Surface.IsSurfaceInfoValid(), 1) << c.name;
  }
  expect_reports({});
}

// A deck 30 m up that only a query with the moving platforms finds.
int deck_query(const LATLONALT*, SURFACE_INFO* info, unsigned flags) {
  static int deck;
  ++g_ground->queries;
  *info = SURFACE_INFO{};
  if (flags & 0x200000) {
    info->altitude = 30.0;
    info->onPlatform = 1;
    info->platform = &deck;
  }
  return 1;
}

TEST_F(SimWorldTest, AnObjectDoesNotStandOnItsOwnHostsPlatform) {
  TScopedServices<ContainersServices> containers(g_ContainersServices, {});
  g_G3dServices.GetSurfaceInfo = &deck_query;
  static bool owns = false;
  const struct {
    const char* name;
    bool slot, owns;
    double surfaceFeet;
    int queries, onPlatform;
  } cases[] = {
      {"no host", false, false, 30.0 * 3.280839895013123, 1, 1},
      {"another's deck", true, false, 30.0 * 3.280839895013123, 1, 1},
      {"its own host's deck", true, true, 0.0, 2, 0},
  };
  for (const auto& c : cases) {
    owns = c.owns;
    g_ContainersServices.PlatformHostOwns =
        c.slot ? +[](IZivAzotainer*, void* platform) { return owns && platform != nullptr; } : nullptr;
    TestContainer container;
    auto sim = make(1, 1500, -200);
    sim->m_pAcontain = &container;
    m_ground = Ground{};
    sim->m_World.Update(kStep);
    EXPECT_EQ(m_ground.queries, c.queries) << c.name;
    EXPECT_NEAR(sim->m_World.m_Surface.GetSurfaceAltitude(), c.surfaceFeet, 1e-9) << c.name;
    EXPECT_EQ(sim->m_World.m_Surface.IsOnPlatform(), c.onPlatform) << c.name;
    sim->m_pAcontain = nullptr;
  }
  expect_reports({});
}

TEST_F(SimWorldTest, BumpsAndSlopesTurnTheBodyToSurfaceMatrix) {
  auto user = make(1, 0, 0);
  user->m_bOnGround = 1;
  user->m_World.m_Surface.m_Info.type = SURFACE_TYPE_GRASS_BUMPY;
  XYZF64 bumps{1, 1, 1};
  user->m_World.m_Surface.CalculateSurfaceBumps(user.get(), 0.5, &bumps);
  EXPECT_NEAR(bumps.z, 0.0, 1e-12);
  EXPECT_NEAR(bumps.x, 0.0, 1e-12);
  user->m_World.m_Surface.m_Info.type = SURFACE_TYPE_CONCRETE;
  user->m_World.m_Surface.CalculateSurfaceBumps(user.get(), 0.5, &bumps);
  EXPECT_EQ(bumps.z, 0.0);

  const struct {
    double normalZ, pitchDeg, headingDeg, wantPitchDeg;
  } cases[] = {{0.0, 5, 0, 5}, {std::sin(2 * kDeg), 5, 0, 3}, {std::sin(2 * kDeg), 5, 180, 7}};
  for (const auto& c : cases) {
    auto sim = make(0, 10, 0);
    sim->SetPitchRadians(c.pitchDeg * kDeg);
    sim->SetHeadingRadians(c.headingDeg * kDeg);
    SurfaceInformation& s = sim->m_World.m_Surface;
    s.m_Info.altitude = 0;
    s.m_Info.normal = {0.0, std::sqrt(1.0 - c.normalZ * c.normalZ), c.normalZ};
    s.CalculateBodyToSurfaceMatrix(sim.get(), kStep);
    EXPECT_NEAR(std::asin(-s.m_matBodyToSurface[2][0]) / kDeg, c.wantPitchDeg, 1e-4) << c.normalZ << c.headingDeg;
    EXPECT_NEAR(s.m_matBodyToSurface[1][1], 1.0f, 1e-6);
  }
  expect_reports({});
}

// The placement on the ground updates the world again: between two surfaces
// that would go on for ever.
TEST_F(SimWorldTest, PlacementBetweenTwoSurfacesDoesNotRecurse) {
  m_ground.flicker = true;
  auto sim = make(1, 0, 0);
  sim->m_bOnGround = 1;
  const int before = m_ground.queries;
  sim->m_World.Update(kStep);
  EXPECT_LE(m_ground.queries - before, 2);
  expect_reports({});
}

TEST_F(SimWorldTest, StandardAtmosphereHoldsAtItsTableEnds) {
  EXPECT_DOUBLE_EQ(StandardAtmPressureGet(120000), 23.091);
  EXPECT_DOUBLE_EQ(StandardAtmTemperatureGet(50000), 389.916);
  EXPECT_DOUBLE_EQ(StandardAtmPressureGet(0), 2116.2);
  EXPECT_NEAR(StandardAtmAltitudeFromPressureGet(StandardAtmPressureGet(12500)), 12500, 1e-6);
  EXPECT_FLOAT_EQ(StandardAtmAltitudeFromDensityGet(0.002378), 0.0f);
  EXPECT_NEAR(StandardAtmDensityRatioGet(0), 2116.2 / 2116.2 / (518.67 / 518.69), 1e-12);
  // The weather of an object nothing reports is the standard atmosphere.
  WeatherInformation weather;
  EXPECT_NEAR(weather.m_WeatherData.seaLevelPressureMb, 1013.2, 0.1);
  EXPECT_NEAR(weather.m_WeatherData.degcTemperature, 15.0, 0.1);
  EXPECT_NEAR(weather.m_dDensity, 0.002377, 1e-6);
}

TEST_F(SimWorldTest, WorldConstantsKeepTheirDefaultsForBadValues) {
  ozv_test::ScopedSettingsFile settings(
      "[Sim]\nGravitySeaLevel=9.81\nSpecificGasConstant=nan\nStandardSeaLevelPressure=-3\nPolarRadius=inf\n"
      "SpecificHeatRatio=1,5\nalways_flat_surface=1\n");
  const CWorldConstants saved = g_WorldConstants;
  const int flat = g_bAlwaysFlatSurface;
  world_constants_read();
  EXPECT_EQ(g_WorldConstants.GravitySeaLevel, 9.81);
  EXPECT_EQ(g_WorldConstants.SpecificGasConstant, 1716.0);
  EXPECT_EQ(g_WorldConstants.StandardSeaLevelPressure, 2116.2);
  EXPECT_EQ(g_WorldConstants.PolarRadius, 20890130.60458483);
  EXPECT_EQ(g_WorldConstants.SpecificHeatRatio, 1.0);
  EXPECT_EQ(g_bAlwaysFlatSurface, 1);
  g_WorldConstants = saved;
  g_bAlwaysFlatSurface = flat;
  expect_reports({});
}

// A user object that reports one contact point.
class PointedSim final : public ModuleSim {
 public:
  PointedSim(IZivAzotainer* container) : ModuleSim(container, "Airplane", 1) {}
  void GetCollisionPoints(int* count, void** points) override {
    *count = 1;
    *points = &m_point;
  }
  XYZF64 m_point{};
};

TEST_F(SimWorldTest, CollisionResultsPassEveryListenerInOrder) {
  g_SceneryServices.CheckCrashQz9 = [](const LATLONALTPBH*, double, const void*, int, const XYZF64*, const XYZF64*,
                                       IUnknown**) { return 1; };
  static std::vector<int> seen;
  seen.clear();
  const CollisionNotifyCallback listener = [](void* data, ModuleSim*, IUnknown*, int result) {
    seen.push_back(result);
    return result + *static_cast<int*>(data);
  };
  int step = 10;
  RegisterCollisionListener(listener, &step);
  RegisterCollisionListener(listener, &step);
  TestContainer container;
  PointedSim sim(&container);
  const struct {
    int detection;
    int want;
  } cases[] = {{1, 21}, {0, 0}};
  for (const auto& c : cases) {
    seen.clear();
    sim.m_RealismSettings.m_nCrashDetection = c.detection;
    int result = -1;
    sim.m_World.m_Collision.CheckWorldObjectCollision(&result, &sim, kStep);
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(seen, (std::vector<int>{1, 11}));
  }
  UnregisterCollisionListener(listener, &step);
  seen.clear();
  int result = 0;
  sim.m_RealismSettings.m_nCrashDetection = 1;
  sim.m_World.m_Collision.CheckWorldObjectCollision(&result, &sim, kStep);
  EXPECT_EQ(result, 11);
  UnregisterCollisionListener(listener, &step);
  UnregisterCollisionListener(listener, &step);
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
