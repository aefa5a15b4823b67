#include "core/src/sim1/balloon/lighterthanairsim.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/src/api/files/filefolders.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr int kPercentOver100 = 44;
constexpr int kNumber = 50;
constexpr int kGForce = 148;
constexpr double kSeaLevel = 0.0023769;

class BalloonTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    CreateSim1Groups();
    m_container.cfgPath = write_cfg("balloon.cfg", "[General]\nCategory=HotAirBalloon\n");
  }
  void TearDown() override {
    m_sims.clear();
    ReleaseSim1Groups();
    Sim1Test::TearDown();
  }
  LighterThanAirSim* make(const char* type = "HotAirBalloon", int isUser = 0) {
    m_sims.push_back(std::make_unique<LighterThanAirSim>(&m_container, type, isUser));
    LighterThanAirSim* sim = m_sims.back().get();
    EXPECT_EQ(sim->Load("Balloon"), 0);
    EXPECT_EQ(sim->Init(), 0);
    // In the air, in still standard air.
    sim->m_World.m_Weather.m_dDensity = kSeaLevel;
    sim->m_dAltitudeAboveGround = 1000.0;
    return sim;
  }
  static void run(LighterThanAirSim* sim, double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 64.0) {
      sim->Simulate(1.0 / 64.0);
      // Held in place: only the envelope is watched.
      sim->m_World.m_Weather.m_dDensity = kSeaLevel;
      sim->SetAltitudeFeet(1000.0);
      sim->m_dAltitudeAboveGround = 1000.0;
      sim->m_vBodyVelocity = {};
    }
  }

  TestContainer m_container;
  std::vector<std::unique_ptr<LighterThanAirSim>> m_sims;
};

TEST_F(BalloonTest, TheBurnerHeatsTheEnvelopeWithAFourSecondTimeConstant) {
  LighterThanAirSim* b = make();
  b->EventProcess(static_cast<int>(KEY_THROTTLE_FULL), 0, 0);
  run(b, 4.0);
  const double share = (kSeaLevel - b->m_dEnvelopeDensity) / (kSeaLevel - LTA_HOT_AIR_DENSITY);
  EXPECT_NEAR(share, 1.0 - std::exp(-1.0), 0.01);
  run(b, 60.0);
  EXPECT_NEAR(b->m_dEnvelopeDensity, LTA_HOT_AIR_DENSITY, 1e-6);
  b->EventProcess(static_cast<int>(KEY_THROTTLE_CUT), 0, 0);
  run(b, 80.0);
  EXPECT_NEAR(b->m_dEnvelopeDensity, kSeaLevel, 1e-6);
}

TEST_F(BalloonTest, LiftFollowsTheDensityRatio) {
  LighterThanAirSim* b = make();
  const double g = 32.174;
  struct Case {
    double envelope;
    double aboveGround;
    double ay;
    int onGround;
  } cases[] = {
      {LTA_HOT_AIR_DENSITY, 1000, 0.1 * g, 0},  // ratio 0.739: below the table, 1.1 g, it climbs
      {kSeaLevel, 1000, -0.1 * g, 0},           // ratio 1.0: 0.9 g, it sinks
      {kSeaLevel * 1.05, 1000, -0.15 * g, 0},   // between the last rows
      {kSeaLevel * 2.0, 1000, -0.2 * g, 0},     // beyond the table
      {kSeaLevel, -0.5, -0.1 * g + 16.0, 1},    // half a foot into the ground spring
  };
  for (const Case& c : cases) {
    b->m_dEnvelopeDensity = c.envelope;
    b->m_dAltitudeAboveGround = c.aboveGround;
    XYZF64 a{}, w{};
    b->CalculateAccelerations(&a, &w);
    EXPECT_NEAR(a.y, c.ay, 1e-3) << c.envelope;
    EXPECT_EQ(b->m_bOnGround, c.onGround);
  }
}

TEST_F(BalloonTest, ABurnerAboveOneHoldsTheEnvelopeAtHotAir) {
  LighterThanAirSim* b = make();
  b->EventProcess(static_cast<int>(KEY_THROTTLE_SET), 32768, 0);
  EXPECT_FLOAT_EQ(b->m_fBurner, 2.0f);
  run(b, 60.0);
  EXPECT_NEAR(b->m_dEnvelopeDensity, LTA_HOT_AIR_DENSITY, 1e-6);
}

TEST_F(BalloonTest, EventsSetTheControlsAndSetValuesAreSigned) {
  LighterThanAirSim* b = make();
  struct Case {
    std::uint32_t event;
    std::int64_t data;
    float burner, elevator, aileron, rudder;
  } cases[] = {
      {KEY_THROTTLE_SET, -1, -1.0f / 16384, 0, 0, 0},
      {KEY_THROTTLE1_SET, INT32_MIN, -131072.0f, 0, 0, 0},
      {KEY_THROTTLE_SET, INT32_MAX, 131072.0f, 0, 0, 0},
      {KEY_AXIS_THROTTLE_SET, -16384, 0.0f, 0, 0, 0},
      {KEY_THROTTLE_10 + 2, 0, 0.3f, 0, 0, 0},
      {KEY_THROTTLE_DECR, 0, 0.25f, 0, 0, 0},
      {KEY_AXIS_ELEVATOR_SET, 8192, 0.25f, -0.5f, 0, 0},
      {0x10094, 0, 0.25f, -0.45f, 0, 0},
      {KEY_AXIS_AILERONS_SET, INT32_MIN, 0.25f, -0.45f, 1.0f, 0},
      {KEY_RUDDER_SET, -16384, 0.25f, -0.45f, 1.0f, 1.0f},
      {KEY_RUDDER_RIGHT, 0, 0.25f, -0.45f, 1.0f, 1.0f},
      {KEY_CENTER_AILER_RUDDER, 0, 0.25f, -0.45f, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b->EventProcess(static_cast<int>(c.event), static_cast<DWORD>(c.data), 0), 1);
    EXPECT_NEAR(b->m_fBurner, c.burner, 1e-4) << std::hex << c.event;
    EXPECT_NEAR(b->m_fElevator, c.elevator, 1e-6) << std::hex << c.event;
    EXPECT_NEAR(b->m_fAileron, c.aileron, 1e-6) << std::hex << c.event;
    EXPECT_NEAR(b->m_fRudder, c.rudder, 1e-6) << std::hex << c.event;
  }
}

TEST_F(BalloonTest, ControlSurfacesOnlyShowInTheVariables) {
  LighterThanAirSim* b = make();
  b->m_vBodyVelocity = {1.0, 2.0, 3.0};
  XYZF64 a0{}, w0{};
  b->CalculateAccelerations(&a0, &w0);
  b->EventProcess(static_cast<int>(KEY_AXIS_ELEVATOR_SET), 16384, 0);
  b->EventProcess(static_cast<int>(KEY_AXIS_AILERONS_SET), 8192, 0);
  b->EventProcess(static_cast<int>(KEY_RUDDER_LEFT), 0, 0);
  XYZF64 a1{}, w1{};
  b->CalculateAccelerations(&a1, &w1);
  EXPECT_EQ(a0.x, a1.x);
  EXPECT_EQ(a0.y, a1.y);
  EXPECT_EQ(w0.y, w1.y);
  EXPECT_EQ(w0.x, w1.x);
  struct Case {
    int id;
    double value;
  } cases[] = {{SIMVAR_ELEVATOR_POSITION, -1.0},
               {SIMVAR_AILERON_POSITION, -0.5},
               {SIMVAR_RUDDER_POSITION, -0.05},
               {SIMVAR_GENERAL_ENG_THROTTLE_LEVER_POSITION, 0.0}};
  for (const Case& c : cases) {
    double v = 99;
    EXPECT_EQ(b->VarGet(c.id, kPercentOver100, &v, 0), 0);
    EXPECT_NEAR(v, c.value, 1e-6) << c.id;
  }
}

TEST_F(BalloonTest, GForceIsOneAtRestAndRecordsAnswer) {
  LighterThanAirSim* b = make();
  double v = 0;
  b->m_vLinearAcceleration = {};
  EXPECT_EQ(b->VarGet(SIMVAR_G_FORCE, kNumber, &v, 0), 0);
  EXPECT_DOUBLE_EQ(v, 1.0);
  EXPECT_EQ(b->VarGet(SIMVAR_G_FORCE, kGForce, &v, 0), 0);
  EXPECT_DOUBLE_EQ(v, 1.0);
  double pid[7] = {};
  EXPECT_EQ(b->VarGet(SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS, pid, 0), 0);
  EXPECT_DOUBLE_EQ(pid[0], 2.4);
  EXPECT_DOUBLE_EQ(pid[6], 50.0);
  EXPECT_EQ(b->VarGet(SIMVAR_NONE, kNumber, &v, 0), -1);
  EXPECT_EQ(b->VarGet(SIMVAR_NONE, pid, 0), -1);
  expect_reports({"SIMVAR_NONE is an invalid simvar token", "SIMVAR_NONE is an invalid simvar token"});
}

TEST_F(BalloonTest, BlimpsAreReportedOncePerRun) {
  LighterThanAirSim* first = make("Blimp");
  LighterThanAirSim* second = make("blimp");
  EXPECT_EQ(first->m_nType, LTA_TYPE_BLIMP);
  XYZF64 a{}, w{};
  first->CalculateAccelerations(&a, &w);
  second->CalculateAccelerations(&a, &w);
  first->CalculateAccelerations(&a, &w);
  // The flag is the run's: another test in this process may have seen it.
  const int seen = m_capture.count(DEBUGR_LEVEL_ASSERT, "Blimps not currently supported");
  EXPECT_LE(seen, 1);
  m_capture.clear();
}

TEST_F(BalloonTest, TheUsersBalloonRunsInItsOwnGroupAndOthersInTheDefault) {
  struct Case {
    int isUser;
    const char* group;
  } cases[] = {{1, "LTASimGroup"}, {0, "DefaultSimObjectGroup"}};
  for (const Case& c : cases) {
    LighterThanAirSim* b = make("HotAirBalloon", c.isUser);
    EXPECT_NE(dynamic_cast<EulerBodyWorldTransform*>(b->GetBodyWorldTransform()), nullptr);
    TSmartPtr<ISimScheduleGroup> group = b->GetSimScheduleInfo()->GetSimulateGroup();
    ASSERT_TRUE(group);
    EXPECT_STREQ(group->GetName(), c.group);
    EXPECT_DOUBLE_EQ(group->GetMinPeriod(), 1.0 / 120.0);
    EXPECT_DOUBLE_EQ(group->GetMaxPeriod(), 1.0 / 16.0);
  }
}

TEST_F(BalloonTest, TheCategoryTableMakesBalloonsAndBlimps) {
  char savedAppPath[sizeof szAppPath];
  std::memcpy(savedAppPath, szAppPath, sizeof savedAppPath);
  std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_dir.string().c_str());
  lighter_than_air_sim_register();
  struct Case {
    const char* category;
    int type;
  } cases[] = {{"HotAirBalloon", LTA_TYPE_HOT_AIR_BALLOON}, {"Blimp", LTA_TYPE_BLIMP}};
  for (const Case& c : cases) {
    ModuleSim* sim = SimCreate(&m_container, c.category, nullptr, nullptr, 0);
    auto* lta = dynamic_cast<LighterThanAirSim*>(sim);
    ASSERT_NE(lta, nullptr) << c.category;
    EXPECT_EQ(lta->m_nType, c.type);
    SimDestroy(sim);
  }
  g_SimCategoryManager.SetCreator(sim_category_index("HotAirBalloon"), nullptr);
  g_SimCategoryManager.SetCreator(sim_category_index("Blimp"), nullptr);
  std::memcpy(szAppPath, savedAppPath, sizeof savedAppPath);
}

}  // namespace
}  // namespace sim1_test
