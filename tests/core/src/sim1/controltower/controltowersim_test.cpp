#include "core/src/sim1/controltower/controltowersim.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/controls/eventids.h"
#include "core/src/facilities/facilities_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/slewsystem.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/radio_fixture.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

FacilityAirport* g_airport = nullptr;
int g_lookups = 0;
FacilityAirport* airport_double(const void*, const LLAF64*) {
  ++g_lookups;
  return g_airport;
}

class Tower : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    // The unit-test manager made on first use needs the program's folder.
    std::memcpy(m_savedAppPath, szAppPath, sizeof m_savedAppPath);
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_dir.string().c_str());
    g_airport = nullptr;
    g_lookups = 0;
    m_facilities->AirportAtPointGet = airport_double;
    controltower_install();
    // The names the radios register their systems under.
    resource_string_table_add(&kNames);
    m_container.cfgPath = write_cfg("tower.cfg", "[LIGHTS]\nlight.0 = 1, 0, 40, 0, fx_tower\nlight.1 = 1, 0, 41, 0\n");
    m_sim = static_cast<ControlTowerSim*>(SimCreate(&m_container, "ControlTower", nullptr, nullptr, 0));
    ASSERT_NE(m_sim, nullptr);
    m_container.sim = m_sim;
  }
  void TearDown() override {
    if (m_sim) SimDestroy(m_sim);
    g_SimCategoryManager.SetCreator(sim_category_index("ControlTower"), nullptr);
    resource_string_table_remove(&kNames);
    unit_test_manager_destroy();
    std::memcpy(szAppPath, m_savedAppPath, sizeof m_savedAppPath);
    g_bExecPaused = 0;
    Sim1Test::TearDown();
  }
  // Released from its hold and oriented, so steps move it.
  void release() {
    m_sim->m_bOriented = 1;
    m_sim->EventProcess(KEY_PARKING_BRAKES, 0, 0);
    ASSERT_EQ(m_sim->m_bFrozen, 0);
  }
  void run(int steps, double dt = 0.05) {
    for (int i = 0; i < steps; ++i) m_sim->Simulate(dt);
  }

  char m_savedAppPath[MAX_PATH] = {};
  ozv_test::ScopedSettingsFile m_settings{"[Slew]\r\n"};
  TestContainer m_container;
  ControlTowerSim* m_sim = nullptr;
  TScopedServices<FacilitiesServices> m_facilities{g_FacilitiesServices, {}};
  TScopedServices<VisualFxServices> m_fx{g_VisualFxServices, {}};
};

TEST_F(Tower, CreatedThroughTheCategoryTableWithRadiosOnLightsAndAHold) {
  EXPECT_NE(dynamic_cast<ControlTowerSim*>(m_sim), nullptr);
  TSmartPtr<ISimScheduleGroup> group = m_sim->GetSimScheduleInfo()->GetSimulateGroup();
  ASSERT_TRUE(group);
  EXPECT_STREQ(group->GetName(), "DefaultSimObjectGroup");
  ASSERT_NE(m_sim->m_pRadioSystem, nullptr);
  EXPECT_EQ(m_sim->m_pRadioSystem->m_bAvionicsMaster, 1u);
  ASSERT_NE(m_sim->m_pFixedData, nullptr);
  ASSERT_NE(m_sim->m_pLightSystem, nullptr);
  std::vector<float> lateral;
  for (LIGHT_INSTANCE* l = m_sim->m_pLightSystem->GetLights(); l; l = l->next) lateral.push_back(l->pFixedData->x);
  EXPECT_EQ(lateral, (std::vector<float>{40.0f, 41.0f}));
  EXPECT_EQ(m_sim->m_bFrozen, 1);
  EXPECT_EQ(m_sim->m_bOriented, 0);
}

TEST_F(Tower, StepsWithTheFramesInItsGroupAndShowsItsLightsAfterMoving) {
  world_user() = &m_container;
  m_sim->EventProcess(KEY_ALL_LIGHTS_TOGGLE, 0, 0);
  g_SimScheduler.Simulate(0.1);
  // Its first step looked for the airport and switched the lights on.
  EXPECT_EQ(g_lookups, 1);
  EXPECT_EQ(m_sim->m_bOriented, 1);
  EXPECT_EQ(m_sim->m_pLightSystem->IsLightOn(0x1, 2), 1);
  expect_reports({"Did not find the airport", "could not be launched"});
}

TEST_F(Tower, FacesTheLongestRunwayOnce) {
  const double lat = 47.0, lon = -122.0;
  // North of the station, then east of it.
  const FacilityRunway north{{lat + 0.01, lon}, 5000.0f};
  const FacilityRunway east{{lat, lon + 0.01}, 8000.0f};
  const FacilityRunway eastEqual{{lat, lon + 0.01}, 5000.0f};
  const FacilityRunway flat{{lat, lon + 0.01}, 0.0f};
  struct Case {
    const char* name;
    bool airport;
    bool list;
    std::vector<FacilityRunway> runways;
    double heading;  // degrees
    const char* report;
  } const cases[] = {
      {"longer second", true, true, {north, east}, 90.0, nullptr},
      {"longer first", true, true, {east, north}, 90.0, nullptr},
      {"equal lengths: the first listed", true, true, {north, eastEqual}, 0.0, nullptr},
      {"zero lengths: none", true, true, {flat}, 30.0, nullptr},
      {"empty list", true, true, {}, 30.0, nullptr},
      {"no runway list", true, false, {}, 30.0, "does not have a runway list"},
      {"no airport", false, false, {}, 30.0, "Did not find the airport at the location of the tower controller."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVector<FacilityRunway> list;
    for (const FacilityRunway& r : c.runways) list.PushBack(r);
    FacilityAirport airport;
    airport.m_RunwayList = c.list ? &list : nullptr;
    g_airport = c.airport ? &airport : nullptr;
    g_lookups = 0;
    m_sim->m_bOriented = 0;
    m_sim->SetLatitudeRadians(lat * kDeg);
    m_sim->SetLongitudeRadians(lon * kDeg);
    m_sim->SetHeadingRadians(30.0 * kDeg);
    m_sim->Simulate(0.05);
    m_sim->Simulate(0.05);
    if (c.report)
      expect_reports({c.report});
    else
      expect_reports({});
    EXPECT_EQ(g_lookups, 1);
    EXPECT_EQ(m_sim->m_bOriented, 1);
    EXPECT_NEAR(m_sim->GetHeadingRadians(), c.heading * kDeg, 0.01);
  }
}

TEST_F(Tower, SpeedCommandStepsAndSettlesAtTwentyFeetPerSecond) {
  release();
  for (int i = 0; i < 5; ++i) m_sim->EventProcess(KEY_ELEV_DOWN, 0, 0);
  EXPECT_FLOAT_EQ(m_sim->m_fSpeedCommand, 1.0f);
  m_sim->EventProcess(KEY_ELEVATOR_DOWN, 0, 0);
  EXPECT_FLOAT_EQ(m_sim->m_fSpeedCommand, 1.0f);
  run(400);
  EXPECT_NEAR(m_sim->m_vBodyVelocity.z, 20.0, 0.05);
  EXPECT_EQ(m_sim->m_bOnGround, 1);

  // Holding it stops it at once; letting go restores the commands.
  m_sim->EventProcess(KEY_AILERONS_RIGHT, 0, 0);
  m_sim->EventProcess(KEY_PARKING_BRAKES, 0, 0);
  EXPECT_EQ(m_sim->m_vBodyVelocity.z, 0.0);
  EXPECT_EQ(m_sim->m_vBodyRotationVelocity.y, 0.0);
  const double lat = m_sim->GetLatitudeRadians();
  run(10);
  EXPECT_EQ(m_sim->GetLatitudeRadians(), lat);
  m_sim->EventProcess(KEY_PARKING_BRAKES, 0, 0);
  run(10);
  EXPECT_GT(m_sim->m_vBodyVelocity.z, 1.0);
  EXPECT_GT(m_sim->m_vBodyRotationVelocity.y, 0.0);
  EXPECT_FLOAT_EQ(m_sim->m_fSpeedCommand, 1.0f);
  EXPECT_NEAR(m_sim->m_fTurnCommand, kDeg, 1e-6);
}

TEST_F(Tower, RollingBobsEveryFourFeet) {
  release();
  m_sim->m_vBodyVelocity.z = 16.0;
  m_sim->m_fSpeedCommand = 0.8f;
  m_sim->m_dAltitudeAboveGround = 0.0;
  std::vector<int> bumps;
  for (int i = 1; i <= 13; ++i) {
    const float before = m_sim->m_fGroundStiffness;
    const float rolled = m_sim->m_fBumpDistance;
    XYZF64 a{}, alpha{};
    m_sim->CalculateAccelerations(1.0 / 16.0, &a, &alpha);
    if (m_sim->m_fBumpDistance < rolled) {
      bumps.push_back(i);
      EXPECT_NEAR(m_sim->m_fGroundStiffness, before + (66.0f - before) * 0.375f, 1e-4);
    } else {
      EXPECT_NEAR(m_sim->m_fGroundStiffness, before + (33.0f - before) * 0.375f, 1e-4);
    }
  }
  EXPECT_EQ(bumps, (std::vector<int>{5, 9, 13}));
}

TEST_F(Tower, AccelerationsByStateTable) {
  struct Case {
    const char* name;
    int frozen;
    int water;
    double aboveGround;
    double yawRate;
    double turnCommand;
    double pitch;
    bool linearZero;
    double alphaY;
    double alphaX;
  } const cases[] = {
      {"frozen: nothing acts", 1, 0, 0.0, 0.0, 1.0, 0.1, true, 0.0, 0.0},
      {"yaw limited to 20 deg/s2", 0, 0, 0.0, 0.0, 1.0, 0.0, false, 0.3490658503988659, 0.0},
      {"small yaw error", 0, 0, 0.0, 0.0, 0.01, 0.0, false, 0.2, 0.0},
      {"pitch levels", 0, 0, 0.0, 0.0, 0.0, 0.1, false, 0.0, -0.075},
      {"on water no linear acceleration", 0, 1, 0.0, 0.0, 0.0, 0.1, true, 0.0, -0.075},
      {"airborne on water falls", 0, 1, 10.0, 0.0, 0.0, 0.0, false, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sim->m_bFrozen = c.frozen;
    m_sim->m_World.m_Surface.SetSurfaceType(c.water ? SURFACE_TYPE_WATER : SURFACE_TYPE_CONCRETE);
    m_sim->m_dAltitudeAboveGround = c.aboveGround;
    m_sim->m_vBodyRotationVelocity = {0.0, c.yawRate, 0.0};
    m_sim->m_fTurnCommand = static_cast<float>(c.turnCommand);
    m_sim->SetPitchRadians(c.pitch);
    XYZF64 a{1, 1, 1}, alpha{1, 1, 1};
    m_sim->CalculateAccelerations(0.05, &a, &alpha);
    if (c.linearZero) {
      EXPECT_EQ(a.x, 0.0);
      EXPECT_EQ(a.y, 0.0);
      EXPECT_EQ(a.z, 0.0);
    } else {
      EXPECT_NE(a.y, 0.0);
    }
    EXPECT_NEAR(alpha.y, c.alphaY, 1e-5);
    EXPECT_NEAR(alpha.x, c.alphaX, 1e-6);
    EXPECT_EQ(m_sim->m_bOnGround, !c.frozen && c.aboveGround < 5.5 ? 1 : 0);
  }
}

TEST_F(Tower, HeldPausedOrDisabledItDoesNotMoveAndSlewRunsAlone) {
  release();
  m_sim->m_fSpeedCommand = 1.0f;
  struct Case {
    const char* name;
    int paused;
    int disabled;
  } const cases[] = {{"paused", 1, 0}, {"disabled", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_bExecPaused = c.paused;
    m_sim->m_bSimDisabled = c.disabled;
    const double lat = m_sim->GetLatitudeRadians();
    run(5);
    EXPECT_EQ(m_sim->m_vBodyVelocity.z, 0.0);
    EXPECT_EQ(m_sim->GetLatitudeRadians(), lat);
  }
  g_bExecPaused = 0;
  m_sim->m_bSimDisabled = 0;

  // Free: the slew step alone (no slew rates, so it stands).
  ASSERT_EQ(SlewEventProcess(m_sim, KEY_SLEW_TOGGLE, 0), 1);
  ASSERT_EQ(m_sim->m_bSlewActive, 1);
  run(5);
  EXPECT_EQ(m_sim->m_vBodyVelocity.z, 0.0);
  EXPECT_EQ(m_sim->m_bSlewActive, 1);
  // Held: slew mode cannot stay on.
  m_sim->EventProcess(KEY_PARKING_BRAKES, 0, 0);
  m_sim->Simulate(0.05);
  EXPECT_EQ(m_sim->m_bSlewActive, 0);
}

TEST_F(Tower, AxisEventsAtTheExtremesStayFinite) {
  const std::uint32_t events[] = {KEY_AXIS_ELEVATOR_SET, KEY_AXIS_AILERONS_SET, KEY_ELEV_DOWN, KEY_ELEV_UP,
                                  KEY_AILERONS_LEFT, KEY_AILERONS_RIGHT, KEY_CENTER_AILER_RUDDER};
  const std::int32_t values[] = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                 -16384, 16384, 0};
  release();
  for (std::uint32_t e : events) {
    for (std::int32_t v : values) {
      EXPECT_EQ(m_sim->EventProcess(static_cast<int>(e), static_cast<DWORD>(v), 0), 1);
      run(2);
      EXPECT_TRUE(std::isfinite(m_sim->m_fSpeedCommand));
      EXPECT_LE(std::fabs(m_sim->m_fSpeedCommand), 1.0f);
      EXPECT_LE(std::fabs(m_sim->m_fTurnCommand), kPi + 1e-6);
      EXPECT_TRUE(std::isfinite(m_sim->m_vBodyVelocity.z));
      EXPECT_TRUE(std::isfinite(m_sim->GetHeadingRadians()));
    }
  }
  m_sim->EventProcess(KEY_AXIS_AILERONS_SET, static_cast<DWORD>(-8192), 0);
  EXPECT_FLOAT_EQ(m_sim->m_fTurnCommand, 0.5f);
}

TEST_F(Tower, LightsToggleAndShowAfterTheStep) {
  m_sim->m_bOriented = 1;
  EXPECT_EQ(m_sim->EventProcess(KEY_ALL_LIGHTS_TOGGLE, 0, 0), 1);
  EXPECT_EQ(m_sim->m_pLightSystem->IsLightOn(0x1, 1), 0);
  // No effect system: the light counts as shown and says so once.
  run(3);
  expect_reports({"could not be launched"});
  EXPECT_EQ(m_sim->m_pLightSystem->IsLightOn(0x1, 1), 1);
  EXPECT_EQ(m_sim->m_pLightSystem->IsLightOn(0x1, 2), 1);
  m_sim->EventProcess(KEY_ALL_LIGHTS_TOGGLE, 0, 0);
  run(1);
  EXPECT_EQ(m_sim->m_pLightSystem->IsLightOn(0x1, 1), 0);
}

TEST_F(Tower, WithoutACfgPathTheConstantsAreRefused) {
  // The cached block of the fixture's tower would be shared: let it go.
  SimDestroy(m_sim);
  m_sim = nullptr;
  TestContainer bare;
  ModuleSim* sim = SimCreate(&bare, "ControlTower", nullptr, nullptr, 0);
  expect_reports(
      {"error getting container strings", "m_pConstants", "LoadConstants", "m_pConstants", "m_pSim->GetCfgFilePath"});
  if (sim) {
    auto* tower = static_cast<ControlTowerSim*>(sim);
    EXPECT_EQ(tower->m_pFixedData, nullptr);
    EXPECT_EQ(tower->m_pLightSystem->GetLights(), nullptr);
    SimDestroy(sim);
  }
}

}  // namespace
}  // namespace sim1_test
