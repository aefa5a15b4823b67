#include "core/src/sim1/groundvehicle/groundvehiclesim.h"

#include <climits>
#include <cmath>
#include <string>

#include "core/src/controls/eventids.h"
#include "core/src/simscheduler/simschedulegroup.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/sim1/simkind_fixture.h"

namespace sim1_test {
namespace {

constexpr double kG = 32.174;
constexpr double kYaw = 1.5707964;
constexpr double kFiveKnots = 8.440278;
// 30 mph; deceleration 0.5/s up to 1 g. Head light, then two brake lights
// (no effects: they count as shown when on).
const char kCfg[] =
    "[contact_points]\r\nstatic_cg_height=3\r\nwheel_radius=1.5\r\n"
    "[DesignSpecs]\r\nmax_speed_mph=30\r\nacceleration_constants=0.5,0.3\r\ndeceleration_constants=0.5,1.0\r\n"
    "[LIGHTS]\r\nlight.0=1, 5, 0, 2\r\nlight.1=2, -5, -1, 2\r\nlight.2=2, -5, 1, 2\r\n";

class GroundVehicleTest : public SimKindTest {
 protected:
  GroundVehicleSim* vehicle(const std::string& cfg = kCfg, const char* title = "Truck") {
    return make<GroundVehicleSim>("GroundVehicle", cfg, title);
  }
  static void run(GroundVehicleSim* v, int steps, double dt = 0.05) {
    for (int i = 0; i < steps; ++i) v->Simulate(dt);
  }
  static double var(GroundVehicleSim* v, int id, int units, int index = 0) {
    double value = -99;
    EXPECT_EQ(v->VarGet(id, units, &value, index), 0) << id;
    return value;
  }
};

struct CountingPilot final : ISimulateCallback {
  void Simulate(double dt) override {
    ++calls;
    last = dt;
  }
  int calls = 0;
  double last = 0;
};

TEST_F(GroundVehicleTest, ComesFromItsPoolWithItsConstantsAndLights) {
  GroundVehicleSim* v = vehicle();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->IsSimCategory("GroundVehicle"));
  EXPECT_EQ(GroundVehicleSim::GetMemoryPool().GetBlocksPerPage(), 64);
  EXPECT_GE(GroundVehicleSim::GetMemoryPool().GetAllocatedCount(), 1);
  ASSERT_NE(v->m_pFixedData, nullptr);
  EXPECT_EQ(v->m_pFixedData->m_fWheelRadius, 1.5f);
  EXPECT_NEAR(v->m_pFixedData->m_fMaxSpeed, 44.0, 1e-5);
  EXPECT_EQ(v->m_pFixedData->m_SpeedControl.m_fDecelLimit, 1.0f);
  ASSERT_NE(v->GetLightSystem(), nullptr);
  int kinds[3] = {}, n = 0;
  for (LIGHT_INSTANCE* l = v->GetLightSystem()->GetLights(); l && n < 3; l = l->next) kinds[n++] = l->pFixedData->kind;
  EXPECT_EQ(n, 3);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[2], 2);
  EXPECT_EQ(v->m_nEngineRunning, 1);
}

TEST_F(GroundVehicleTest, ConstantsRefuseUnusableValues) {
  struct Case {
    const char* text;
    float radius, speed, accelTime;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"[DesignSpecs]\r\nmax_speed_knots=10\r\n", 1.0f, 16.880556f, 1.0f, {}},
      {"[contact_points]\r\nwheel_radius=-2\r\n", 1.0f, 0, 1.0f, {"invalid wheel radius"}},
      {"[contact_points]\r\nwheel_radius=nan\r\n", 1.0f, 0, 1.0f, {"invalid wheel radius"}},
      {"[contact_points]\r\nwheel_radius=1e300\r\n", 1.0f, 0, 1.0f, {"invalid wheel radius"}},
      {"[DesignSpecs]\r\nmax_speed_mph=-5\r\nmax_speed_knots=-1\r\n", 1.0f, 0, 1.0f, {"invalid max speed"}},
      {"[DesignSpecs]\r\nmax_speed_mph=inf\r\n", 1.0f, 0, 1.0f, {"invalid max speed"}},
      {"[DesignSpecs]\r\nacceleration_constants=nan,inf\r\n",
       1.0f,
       0,
       1.0f,
       {"aCfgAccelTimeConstantAndLimit[0] > 0"}},
      {"[DesignSpecs]\r\nacceleration_constants=-3,0.5\r\n", 1.0f, 0, -3.0f, {"aCfgAccelTimeConstantAndLimit[0] > 0"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string title = "Case" + std::to_string(n++);
    GroundVehicleSim* v = vehicle(c.text, title.c_str());
    ASSERT_NE(v, nullptr) << c.text;
    EXPECT_EQ(v->m_pFixedData->m_fWheelRadius, c.radius) << c.text;
    EXPECT_NEAR(v->m_pFixedData->m_fMaxSpeed, c.speed, 1e-4) << c.text;
    EXPECT_EQ(v->m_pFixedData->m_SpeedControl.m_fAccelTimeConstant, c.accelTime) << c.text;
    EXPECT_TRUE(std::isfinite(v->m_pFixedData->m_SpeedControl.m_fAccelLimit)) << c.text;
    expect_reports(c.reports);
  }
}

TEST_F(GroundVehicleTest, AccelerationsFollowThrottleBrakeSteeringAndSurface) {
  struct Case {
    const char* name;
    int engine;
    float throttle, brake, steering;
    double vz;
    bool water;
    double az, yaw;
  };
  const double fade = 16.880556 + 202.566672 / 2;
  const Case cases[] = {
      {"engine stopped ignores the throttle", 0, 1, 0, 0, 10, false, -5, 0},
      {"full brake works three times against the motion", 1, 1, 1, 0, 10, false, -15, 0},
      {"half brake at rest eases the command", 1, 1, 0.5f, 0, 0, false, 0.5 * 44 * 0.5 * 2 / 3, 0},
      {"full throttle limited", 1, 1, 0, 0, 0, false, 0.3 * kG, 0},
      {"five knots gives half authority", 1, 0, 0, 1, kFiveKnots, false, -0.5 * kFiveKnots, 4 * kYaw * 0.5},
      {"reversing reverses the steering", 1, 0, 0, 1, -kFiveKnots, false, 0.5 * kFiveKnots, -4 * kYaw * 0.5},
      {"the yaw gain halves half way", 1, 0, 0, 1, fade, false, -kG, 4 * 0.5 * kYaw},
      {"no yaw near 130 knots", 1, 0, 0, 1, 219.447228, false, -kG, 0},
      {"water below rest stops dead", 1, 1, 0, 1, 10, true, 0, 4 * kYaw * 10 / 16.880556},
  };
  for (const Case& c : cases) {
    GroundVehicleSim* v = vehicle();
    v->m_nEngineRunning = c.engine;
    v->m_fThrottle = c.throttle;
    v->m_fBrake = c.brake;
    v->m_fSteering = c.steering;
    v->m_vBodyVelocity = {2.0, 0.0, c.vz};
    if (c.water) {
      v->m_World.m_Surface.SetSurfaceType(SURFACE_TYPE_WATER);
      v->SetAltitudeFeet(v->GetAltitudeFeet() - 1.0);
    }
    XYZF64 a{}, alpha{};
    v->CalculateAccelerations(&a, &alpha);
    EXPECT_NEAR(a.z, c.az, 1e-4) << c.name;
    EXPECT_NEAR(alpha.y, c.yaw, 1e-6) << c.name;
    if (c.water) {
      EXPECT_EQ(a.x, 0.0) << c.name;
      EXPECT_EQ(a.y, 0.0) << c.name;
      EXPECT_EQ(v->m_bOnGround, 1) << c.name;
    } else {
      EXPECT_EQ(a.x, -1.0) << c.name;
    }
  }
}

TEST_F(GroundVehicleTest, WithTheEngineStoppedFullThrottleRollsToRest) {
  GroundVehicleSim* v = vehicle();
  v->EventProcess(KEY_ENGINE_AUTO_SHUTDOWN, 0, 0);
  v->EventProcess(KEY_THROTTLE_FULL, 0, 0);
  v->m_vBodyVelocity.z = 30;
  run(v, 600);
  EXPECT_NEAR(v->m_vBodyVelocity.z, 0.0, 1e-3);
  EXPECT_EQ(var(v, SIMVAR_GENERAL_ENG_COMBUSTION, 143), 0);
  EXPECT_EQ(var(v, SIMVAR_GENERAL_ENG_COMBUSTION_SOUND_PERCENT, 44), 0);
}

TEST_F(GroundVehicleTest, ParkingBrakeHoldsAndReleasedDecaysWithTheBrakeLights) {
  GroundVehicleSim* v = vehicle();
  EXPECT_EQ(v->EventProcess(KEY_PARKING_BRAKES, 0, 0), 1);
  EXPECT_EQ(v->m_fBrake, 1.0f);
  run(v, 10, 0.1);
  EXPECT_EQ(v->m_fBrake, 1.0f);
  EXPECT_EQ(var(v, SIMVAR_LIGHT_BRAKE_ON, 143, 1), 1);
  EXPECT_EQ(var(v, SIMVAR_LIGHT_BRAKE_ON, 143, 2), 1);
  EXPECT_EQ(var(v, SIMVAR_LIGHT_HEAD_ON, 143, 1), 0);
  EXPECT_EQ(var(v, SIMVAR_BRAKE_PARKING_INDICATOR, 143), 1);
  EXPECT_EQ(var(v, SIMVAR_BRAKE_INDICATOR, 143), 3);
  v->EventProcess(KEY_PARKING_BRAKES, 0, 0);
  float expected = 1.0f;
  int offAt = -1;
  for (int i = 0; i < 60; ++i) {
    v->Simulate(0.1);
    expected = expected - expected * 0.1f;
    if (expected < 0.01f) expected = 0.0f;
    ASSERT_FLOAT_EQ(v->m_fBrake, expected) << i;
    EXPECT_EQ(var(v, SIMVAR_LIGHT_BRAKE_ON, 143, 1), expected > 0.1f ? 1 : 0) << i;
    if (offAt < 0 && expected <= 0.1f) offAt = i;
  }
  EXPECT_EQ(offAt, 21);  // 0.9^22 is the first value at or below 0.1
  EXPECT_EQ(v->m_fBrake, 0.0f);
  // BRAKES releases the parking brake and adds 0.2.
  v->EventProcess(KEY_PARKING_BRAKES, 0, 0);
  v->EventProcess(KEY_BRAKES, 0, 0);
  EXPECT_EQ(v->m_nParkingBrake, 0);
  EXPECT_EQ(v->m_fBrake, 1.0f);
}

TEST_F(GroundVehicleTest, GForceIsOneAtRestOnLevelGround) {
  GroundVehicleSim* v = vehicle();
  v->SetAltitudeFeet(v->m_pConstants->m_fStaticCgHeight - kG / 32.0);
  v->m_World.Update(0.0);
  v->Simulate(0.01);
  EXPECT_NEAR(var(v, SIMVAR_G_FORCE, 148), 1.0, 1e-5);
  EXPECT_EQ(v->m_bOnGround, 1);
}

TEST_F(GroundVehicleTest, FarBelowTheGroundItIsReportedAndPutBackOnIt) {
  GroundVehicleSim* v = vehicle();
  v->SetAltitudeFeet(-30.0);
  v->m_World.Update(0.0);
  XYZF64 a{}, alpha{};
  v->CalculateAccelerations(&a, &alpha);
  expect_reports({"invalid boat and surface interaction"});
  EXPECT_NEAR(v->GetAltitudeFeet(), 3.0, 1e-9);
  EXPECT_EQ(v->m_bOnGround, 1);
  // Back at its static CG height the spring pushes down by 32 x 3 ft.
  EXPECT_NEAR(a.y, -kG - 32.0 * 3.0, 1e-4);
}

TEST_F(GroundVehicleTest, WheelsTurnWithTheForwardSpeed) {
  GroundVehicleSim* v = vehicle();
  v->m_vBodyVelocity.z = 15;
  v->m_fThrottle = 15.0f / v->m_pFixedData->m_fMaxSpeed;
  run(v, 20);
  EXPECT_NEAR(var(v, SIMVAR_WHEEL_RPM, 72), v->m_vBodyVelocity.z / 1.5, 1e-4);
  const double angle = var(v, SIMVAR_CENTER_WHEEL_ROTATION_ANGLE, 63);
  EXPECT_GE(angle, 0.0);
  EXPECT_LE(angle, 2 * 3.141592653589793);
}

TEST_F(GroundVehicleTest, EventsSetTheControls) {
  struct Case {
    DWORD event;
    int data;
    float throttle, steering;
  };
  const Case cases[] = {
      {KEY_THROTTLE1_FULL, 0, 1, 0},        {KEY_THROTTLE_DECR, 0, 0.95f, 0},
      {KEY_THROTTLE_10, 0, 0.1f, 0},        {KEY_THROTTLE1_DECR_SMALL, 0, 0.09f, 0},
      {KEY_THROTTLE_CUT, 0, 0, 0},          {KEY_DECREASE_THROTTLE, 0, -0.05f, 0},
      {KEY_THROTTLE_SET, -16384, -0.25f, 0}, {KEY_AXIS_THROTTLE_SET, 0, 0.5f, 0},
      {KEY_RUDDER_RIGHT, 0, 0.5f, 0.05f},   {KEY_RUDDER_SET, 8192, 0.5f, -0.5f},
      {KEY_AXIS_RUDDER_SET, -65536, 0.5f, 1}, {KEY_RUDDER_CENTER, 0, 0.5f, 0},
  };
  GroundVehicleSim* v = vehicle();
  for (const Case& c : cases) {
    EXPECT_EQ(v->EventProcess(static_cast<int>(c.event), static_cast<DWORD>(c.data), 0), 1) << c.event;
    EXPECT_NEAR(v->m_fThrottle, c.throttle, 1e-6) << c.event;
    EXPECT_NEAR(v->m_fSteering, c.steering, 1e-6) << c.event;
  }
  for (DWORD stop : {KEY_ENGINE_AUTO_SHUTDOWN}) v->EventProcess(static_cast<int>(stop), 0, 0);
  EXPECT_EQ(v->m_nEngineRunning, 0);
  for (int start : {static_cast<int>(KEY_ENGINE_AUTO_START), static_cast<int>(KEY_MAGNETO_SET), 0x1018C}) {
    v->m_nEngineRunning = 0;
    EXPECT_EQ(v->EventProcess(start, 0, 0), 1);
    EXPECT_EQ(v->m_nEngineRunning, 1) << start;
  }
  // The head lights come on at the next step.
  EXPECT_EQ(v->EventProcess(KEY_ALL_LIGHTS_TOGGLE, 0, 0), 1);
  EXPECT_EQ(var(v, SIMVAR_LIGHT_HEAD_ON, 143, 1), 0);
  v->Simulate(0.05);
  EXPECT_EQ(var(v, SIMVAR_LIGHT_HEAD_ON, 143, 1), 1);
}

TEST_F(GroundVehicleTest, VariablesAnswerInTheAskedUnits) {
  GroundVehicleSim* v = vehicle();
  v->m_fSteering = 0.5f;
  v->m_fThrottle = 0.05f;
  EXPECT_NEAR(var(v, SIMVAR_GEAR_STEER_ANGLE, 65), 10.0, 1e-4);
  EXPECT_NEAR(var(v, SIMVAR_RUDDER_POSITION, 43), 50.0, 1e-4);
  EXPECT_NEAR(var(v, SIMVAR_GENERAL_ENG_COMBUSTION_SOUND_PERCENT, 44), 0.1, 1e-6);
  EXPECT_EQ(var(v, SIMVAR_NUMBER_OF_ENGINES, 50), 1);
  EXPECT_EQ(var(v, SIMVAR_BRAKE_INDICATOR, 143), 0);
  double record[7] = {};
  EXPECT_EQ(v->VarGet(SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS, record, 0), 0);
  EXPECT_EQ(record[0], 2.4);
  EXPECT_EQ(record[3], 4.0);
  record[0] = 5;
  EXPECT_EQ(v->VarGet(SIMVAR_STRUCT_ENGINE_POSITION, record, 0), 0);
  EXPECT_EQ(record[0], 0.0);
  // The crash sequence stops the engine through this write.
  EXPECT_EQ(v->VarSet(SIMVAR_GENERAL_ENG_COMBUSTION, 143, 0.0, 1), 0);
  EXPECT_EQ(v->m_nEngineRunning, 0);
  EXPECT_EQ(v->VarSet(SIMVAR_ENG_COMBUSTION, 143, 1.0, 1), 0);
  EXPECT_EQ(v->m_nEngineRunning, 1);
  double value = 0;
  EXPECT_EQ(v->VarGet(SIMVAR_NONE, 50, &value, 0), -1);
  EXPECT_EQ(v->VarGet(SIMVAR_NONE, record, 0), -1);
  EXPECT_EQ(v->VarSet(SIMVAR_NONE, 50, 1.0, 0), -1);
  EXPECT_EQ(v->VarSet(SIMVAR_ENG_COMBUSTION, 143, std::nan(""), 1), -1);
  expect_reports({"SIMVAR_NONE is an invalid simvar token", "SIMVAR_NONE is an invalid simvar token",
                  "SIMVAR_NONE is an invalid simvar token", "invalid engine combustion value"});
  EXPECT_EQ(v->m_nEngineRunning, 1);
}

TEST_F(GroundVehicleTest, ThePilotCallbackStepsUnlessTheUserDrives) {
  GroundVehicleSim* v = vehicle();
  CountingPilot pilot;
  v->SetAICallback(&pilot);
  run(v, 3);
  EXPECT_EQ(pilot.calls, 3);
  EXPECT_EQ(pilot.last, 0.05);
  v->m_bUserInputEnabled = 1;
  run(v, 2);
  EXPECT_EQ(pilot.calls, 3);
  v->SetAICallback(nullptr);
  v->m_bUserInputEnabled = 0;
  run(v, 1);
  EXPECT_EQ(pilot.calls, 3);
}

TEST_F(GroundVehicleTest, OnlyTheNormalStepMovesAndTheCrashStepAlwaysRuns) {
  GroundVehicleSim* v = vehicle();
  v->m_fThrottle = 1.0f;
  expect_step_modes(v, [](GroundVehicleSim* s, bool reset) {
    if (reset) s->m_vLinearAcceleration = {};
    return s->m_vLinearAcceleration.z != 0.0;
  });
}

TEST_F(GroundVehicleTest, ExtremeAxisValuesLeaveTheStateFinite) {
  const DWORD events[] = {KEY_THROTTLE_SET,        KEY_THROTTLE1_SET,        KEY_AXIS_THROTTLE_SET,
                          KEY_AXIS_THROTTLE1_SET,  KEY_RUDDER_SET,           KEY_AXIS_RUDDER_SET,
                          KEY_AXIS_LEFT_BRAKE_SET, KEY_AXIS_RIGHT_BRAKE_SET, KEY_BRAKES,
                          KEY_PARKING_BRAKES,      KEY_THROTTLE_INCR,        KEY_RUDDER_LEFT};
  for (DWORD event : events) {
    for (std::int32_t value : {INT32_MIN, INT32_MAX}) {
      GroundVehicleSim* v = vehicle();
      EXPECT_EQ(v->EventProcess(static_cast<int>(event), static_cast<DWORD>(value), 0), 1);
      run(v, 40);
      EXPECT_GE(v->m_fThrottle, -0.25f);
      EXPECT_LE(v->m_fThrottle, 1.0f);
      EXPECT_LE(std::fabs(v->m_fSteering), 1.0f);
      EXPECT_GE(v->m_fBrake, 0.0f);
      EXPECT_LE(v->m_fBrake, 1.0f);
      EXPECT_TRUE(finite(v->m_vBodyVelocity) && finite(v->m_vOwnRates) && finite(v->m_vLinearAcceleration))
          << event << " " << value;
      EXPECT_TRUE(std::isfinite(v->GetAltitudeFeet()) && std::isfinite(v->GetHeadingRadians()) &&
                  std::isfinite(v->m_fWheelAngle))
          << event << " " << value;
    }
  }
  // Only a brake axis at its negative end is refused as a brake input.
  int refused = 0;
  for (const ozv_test::Report& r : m_capture.reports()) {
    if (r.level > DEBUGR_LEVEL_ERROR) continue;
    EXPECT_NE(r.text.find("invalid brake input"), std::string::npos) << r.text;
    ++refused;
  }
  EXPECT_EQ(refused, 2);
  m_capture.clear();
}

TEST_F(GroundVehicleTest, JoinedItStepsInTheDefaultGroupAndLightsUpAfterMoving) {
  GroundVehicleSim* v = vehicle();
  TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.FindScheduleGroup("DefaultSimObjectGroup");
  ASSERT_TRUE(group);
  EXPECT_EQ(v->GetSimScheduleInfo()->GetSimulateGroup().Get(), group.Get());
  // The scheduler steps only while there is a user object.
  world_user() = m_containers.back().get();
  v->EventProcess(KEY_ALL_LIGHTS_TOGGLE, 0, 0);
  v->EventProcess(KEY_THROTTLE_FULL, 0, 0);
  const double lat = v->GetLatitudeRadians(), lon = v->GetLongitudeRadians();
  for (int i = 0; i < 60; ++i) g_SimScheduler.Simulate(1.0 / 60);
  EXPECT_GT(v->m_fSimulatedTime, 0.9f);
  EXPECT_GT(moved(v, lat, lon), 1.0);
  EXPECT_EQ(var(v, SIMVAR_LIGHT_HEAD_ON, 143, 1), 1);
  world_user() = nullptr;
}

}  // namespace
}  // namespace sim1_test

namespace sim1_test {
namespace {

TEST_F(GroundVehicleTest, WithoutConstantsEachStepReportsAndNeitherKindMoves) {
  for (const char* category : {"GroundVehicle", "Animal"}) {
    TestContainer container;  // no .cfg path
    container.title = "Nothing";
    ModuleSim* sim = SimCreate(&container, category, nullptr, nullptr, 0);
    ASSERT_NE(sim, nullptr) << category;
    container.sim = sim;
    EXPECT_EQ(sim->m_pConstants, nullptr) << category;
    m_capture.clear();
    sim->m_pCrashSystem->m_nCrashFlag = 2;
    m_containersServices->ContainerStateBitGet = [](IZivAzotainer*, int) { return true; };
    sim->m_vBodyVelocity.z = 10;
    const double lat = sim->GetLatitudeRadians();
    sim->Simulate(0.5);
    expect_reports({"Bad fixed data"});
    EXPECT_EQ(sim->GetLatitudeRadians(), lat) << category;
    // The step ended before the crash state's.
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, 2) << category;
    SimDestroy(sim);
  }
}

}  // namespace
}  // namespace sim1_test
