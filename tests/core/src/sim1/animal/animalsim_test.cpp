#include "core/src/sim1/animal/animalsim.h"

#include <climits>
#include <cmath>
#include <string>

#include "core/src/controls/eventids.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/simscheduler/simschedulegroup.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/sim1/simkind_fixture.h"

namespace sim1_test {
namespace {

constexpr double kG = 32.174;
constexpr double kTurn = 0.8726646259971648;
constexpr double kTurnLimit = 0.3490658503988659;
// 10 mph; a time constant of 2/s and limits of 0.5 g.
const char kCfg[] =
    "[contact_points]\r\nstatic_cg_height=2\r\n"
    "[DesignSpecs]\r\nmax_speed_mph=10\r\nacceleration_constants=2,0.5\r\ndeceleration_constants=2,0.5\r\n";

class AnimalTest : public SimKindTest {
 protected:
  AnimalSim* animal(const std::string& cfg = kCfg) { return make<AnimalSim>("Animal", cfg); }
  static void run(AnimalSim* a, int steps, double dt = 0.05) {
    for (int i = 0; i < steps; ++i) a->Simulate(dt);
  }
  static double h(AnimalSim* a) { return a->m_dAltitudeAboveGround - a->m_pConstants->m_fStaticCgHeight; }
};

TEST_F(AnimalTest, ComesFromItsPoolThroughTheCategoryTable) {
  AnimalSim* a = animal();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsSimCategory("Animal"));
  EXPECT_EQ(AnimalSim::GetMemoryPool().GetBlocksPerPage(), 64);
  EXPECT_GE(AnimalSim::GetMemoryPool().GetAllocatedCount(), 1);
  ASSERT_NE(a->m_pAnimalFixedData, nullptr);
  EXPECT_NEAR(a->m_pAnimalFixedData->m_fMaxSpeed, 10 * 1.4666666666666666, 1e-5);
  EXPECT_EQ(a->m_pAnimalFixedData->m_SpeedControl.m_fAccelTimeConstant, 2.0f);
  // Stepped by its group as the scheduler runs.
  EXPECT_TRUE(a->GetSimScheduleInfo()->GetSimulateGroup());
}

TEST_F(AnimalTest, StandingStillSettlesOnItsSpringAtMinusGOver33) {
  AnimalSim* a = animal();
  run(a, 400);
  EXPECT_EQ(a->m_bOnGround, 1);
  EXPECT_NEAR(a->m_fGroundStiffness, 33.0f, 1e-3);
  EXPECT_NEAR(h(a), -kG / 33.0, 1e-3);
  EXPECT_NEAR(a->m_vBodyVelocity.z, 0.0, 1e-9);
}

TEST_F(AnimalTest, WalkingAtFourFeetASecondTakesAFootstepEachSecond) {
  AnimalSim* a = animal();
  run(a, 200);  // settled
  const float speed = 4.0f;
  a->m_fThrottle = speed / a->m_pAnimalFixedData->m_fMaxSpeed;
  a->m_vBodyVelocity.z = speed;
  std::vector<int> steps;
  for (int i = 0; i < 200; ++i) {
    const float gait = a->m_fGaitDistance;
    const float stiffness = a->m_fGroundStiffness;
    a->Simulate(0.05);
    if (a->m_fGaitDistance < gait) {
      steps.push_back(i);
      // The footstep's target is 66: the spring stiffens that step.
      EXPECT_NEAR(a->m_fGroundStiffness, stiffness + (66.0f - stiffness) * 0.6f, 1e-3);
    }
  }
  ASSERT_GE(steps.size(), 9u);
  ASSERT_LE(steps.size(), 10u);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 20, 1);
  EXPECT_NEAR(a->m_vBodyVelocity.z, speed, 1e-3);
}

TEST_F(AnimalTest, FullSteeringStartsAtTheTurnLimitAndSettlesNear50DegreesASecond) {
  AnimalSim* a = animal();
  a->EventProcess(KEY_AXIS_RUDDER_SET, static_cast<DWORD>(-16384), 0);
  EXPECT_EQ(a->m_fSteering, 1.0f);
  XYZF64 lin{}, ang{};
  a->CalculateAccelerations(0.0, &lin, &ang);
  EXPECT_NEAR(ang.y, kTurnLimit, 1e-12);
  run(a, 1200);
  EXPECT_NEAR(a->m_vBodyRotationVelocity.y, kTurn * 20.0 / 21.0, 1e-4);
}

TEST_F(AnimalTest, ThrottleDecreaseFromRestBacksUp) {
  AnimalSim* a = animal();
  EXPECT_EQ(a->EventProcess(KEY_THROTTLE_DECR, 0, 0), 1);
  EXPECT_FLOAT_EQ(a->m_fThrottle, -0.2f);
  run(a, 400);
  EXPECT_NEAR(a->m_vBodyVelocity.z, -0.2 * a->m_pAnimalFixedData->m_fMaxSpeed, 1e-3);
  double lever = 0;
  EXPECT_EQ(a->VarGet(SIMVAR_GENERAL_ENG_THROTTLE_LEVER_POSITION, 43, &lever, 0), 0);
  EXPECT_NEAR(lever, -20.0, 1e-4);
}

TEST_F(AnimalTest, InWaterNoLinearAccelerationWhilePitchAndBankStillLevel) {
  AnimalSim* a = animal();
  a->m_World.m_Surface.SetSurfaceType(SURFACE_TYPE_WATER);
  a->SetAltitudeFeet(a->GetAltitudeFeet() - 1.0);
  a->SetPitchRadians(0.2);
  a->SetBankRadians(-0.1);
  a->m_World.Update(0.0);
  a->m_fThrottle = 1.0f;
  a->m_vBodyVelocity = {1.0, -2.0, 5.0};
  XYZF64 lin{9, 9, 9}, ang{};
  a->CalculateAccelerations(0.05, &lin, &ang);
  EXPECT_EQ(lin.x, 0.0);
  EXPECT_EQ(lin.y, 0.0);
  EXPECT_EQ(lin.z, 0.0);
  EXPECT_NEAR(ang.x, -0.75 * 0.2, 1e-9);
  EXPECT_NEAR(ang.z, 0.75 * 0.1, 1e-9);
  a->Simulate(0.05);
  EXPECT_EQ(a->m_vBodyVelocity.z, 5.0);
  EXPECT_EQ(a->m_vBodyVelocity.y, -2.0);
}

TEST_F(AnimalTest, EventsSetThrottleAndSteering) {
  struct Case {
    DWORD event;
    int data;
    float throttle0, steering0;
    float throttle, steering;
  };
  const Case cases[] = {
      {KEY_THROTTLE_FULL, 0, 0, 0, 1, 0},
      {KEY_THROTTLE1_INCR, 0, 0.9f, 0, 1, 0},
      {KEY_THROTTLE_INCR_SMALL, 0, 0, 0, 0.1f, 0},
      {KEY_THROTTLE_DECR_SMALL, 0, -0.95f, 0, -1, 0},
      {KEY_THROTTLE_CUT, 0, 0.5f, 0, 0, 0},
      {KEY_THROTTLE_70, 0, 0, 0, 0.7f, 0},
      {KEY_THROTTLE_SET, 8192, 0, 0, 0.5f, 0},
      {KEY_THROTTLE_SET, 32768, 0, 0, 2.0f, 0},  // not clamped
      {KEY_AXIS_THROTTLE1_SET, -16384, 0.5f, 0, 0, 0},
      {KEY_AILERONS_LEFT, 0, 0, 0, 0, -0.02f},
      {0x10097, 0, 0, 0.99f, 0, 1},
      {KEY_CENTER_AILER_RUDDER, 0, 0, 0.5f, 0, 0},
      {0x10096, 0, 0, 0.5f, 0, 0},
      {KEY_AXIS_AILERONS_SET, 8192, 0, 0, 0, -0.5f},
      {KEY_AXIS_RUDDER_SET, -32768, 0, 0, 0, 1},
  };
  AnimalSim* a = animal();
  for (const Case& c : cases) {
    a->m_fThrottle = c.throttle0;
    a->m_fSteering = c.steering0;
    EXPECT_EQ(a->EventProcess(static_cast<int>(c.event), static_cast<DWORD>(c.data), 0), 1) << c.event;
    EXPECT_NEAR(a->m_fThrottle, c.throttle, 1e-6) << c.event;
    EXPECT_NEAR(a->m_fSteering, c.steering, 1e-6) << c.event;
  }
  // Others go to the base: slew, freeze.
  EXPECT_EQ(a->EventProcess(KEY_FREEZE_ALTITUDE_TOGGLE, 0, 0), 1);
  EXPECT_EQ(a->GetFreeze()->altitude, 1);
}

TEST_F(AnimalTest, VariablesAndTheirRefusals) {
  AnimalSim* a = animal();
  a->m_fSteering = -0.5f;
  double v = 0;
  EXPECT_EQ(a->VarGet(SIMVAR_RUDDER_POSITION, 43, &v, 0), 0);
  EXPECT_NEAR(v, -50.0, 1e-9);
  EXPECT_EQ(a->VarGet(SIMVAR_AILERON_POSITION, 44, &v, 0), 0);
  EXPECT_NEAR(v, -0.5, 1e-9);
  EXPECT_EQ(a->VarGet(SIMVAR_ACCELERATION_BODY_Z, 150, nullptr, 0), -1);
  double pid[7] = {};
  EXPECT_EQ(a->VarGet(SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS, pid, 0), 0);
  EXPECT_EQ(pid[1], 0.00084);
  EXPECT_EQ(pid[6], 50.0);
  // The base answers the rest.
  EXPECT_EQ(a->VarGet(SIMVAR_SIM_ON_GROUND, 143, &v, 0), 0);
  EXPECT_EQ(a->VarGet(SIMVAR_NONE, 44, &v, 0), -1);
  EXPECT_EQ(a->VarGet(SIMVAR_NONE, pid, 0), -1);
  expect_reports({"SIMVAR_NONE is an invalid simvar token", "SIMVAR_NONE is an invalid simvar token"});
}

TEST_F(AnimalTest, DesignSpecsAreCheckedAsRead) {
  struct Case {
    const char* specs;
    double speed;
    const char* report;
  };
  const Case cases[] = {
      {"max_speed_mph=5", 5 * 1.4666666666666666, nullptr},
      {"max_speed_mph=0\r\nmax_speed_knots=10", 16.880556, nullptr},
      {"max_speed_knots=-3", 0, "invalid max speed"},
      {"max_speed_mph=nan\r\nmax_speed_knots=nan", 0, "invalid max speed"},
      {"max_speed_mph=1e300", 0, "invalid max speed"},
      {"", 0, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string title = "Specs" + std::to_string(n++);
    AnimalSim* a = make<AnimalSim>("Animal", std::string("[DesignSpecs]\r\n") + c.specs + "\r\n", title.c_str());
    ASSERT_NE(a, nullptr) << c.specs;
    EXPECT_NEAR(a->m_pAnimalFixedData->m_fMaxSpeed, c.speed, 1e-4) << c.specs;
    if (c.report)
      expect_reports({c.report});
    else
      expect_reports({});
    // The speed controller's defaults.
    EXPECT_EQ(a->m_pAnimalFixedData->m_SpeedControl.m_fDecelLimit, 0.5f) << c.specs;
  }
}

TEST_F(AnimalTest, ThePilotCallbackStepsUnlessTheUserDrives) {
  struct Pilot final : ISimulateCallback {
    void Simulate(double) override { ++calls; }
    int calls = 0;
  } pilot;
  AnimalSim* a = animal();
  a->SetAICallback(&pilot);
  run(a, 2);
  a->m_bUserInputEnabled = 1;
  run(a, 2);
  EXPECT_EQ(pilot.calls, 2);
  a->SetAICallback(nullptr);
}

TEST_F(AnimalTest, OnlyTheNormalStepMovesAndTheCrashStepAlwaysRuns) {
  AnimalSim* a = animal();
  a->m_fThrottle = 1.0f;
  expect_step_modes(a, [](AnimalSim* s, bool reset) {
    if (reset) s->m_vAcceleration = {};
    return s->m_vAcceleration.z != 0.0;
  });
}

TEST_F(AnimalTest, ExtremeAxisValuesLeaveTheStateFinite) {
  const DWORD events[] = {KEY_THROTTLE_SET,     KEY_THROTTLE1_SET,  KEY_AXIS_THROTTLE_SET, KEY_AXIS_THROTTLE1_SET,
                          KEY_AXIS_AILERONS_SET, KEY_AXIS_RUDDER_SET, KEY_THROTTLE_INCR,     KEY_RUDDER_LEFT};
  for (DWORD event : events) {
    for (std::int64_t value : {static_cast<std::int64_t>(INT32_MIN), static_cast<std::int64_t>(INT32_MAX)}) {
      AnimalSim* a = animal();
      EXPECT_EQ(a->EventProcess(static_cast<int>(event), static_cast<DWORD>(static_cast<std::int32_t>(value)), 0), 1);
      run(a, 40);
      EXPECT_TRUE(std::isfinite(a->m_fThrottle) && std::isfinite(a->m_fSteering)) << event << " " << value;
      EXPECT_LE(std::fabs(a->m_fSteering), 1.0f);
      EXPECT_TRUE(finite(a->m_vBodyVelocity) && finite(a->m_vBodyRotationVelocity)) << event << " " << value;
      EXPECT_TRUE(std::isfinite(a->GetAltitudeFeet()) && std::isfinite(a->GetLatitudeRadians()) &&
                  std::isfinite(a->GetHeadingRadians()))
          << event << " " << value;
    }
  }
}

}  // namespace
}  // namespace sim1_test
