#include "core/src/sim1/common/gpsvars.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/src/gps/gps_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMeters = 0;
constexpr int kNumber = 50;
constexpr int kRadians = 63;
constexpr int kSeconds = 115;
constexpr int kBool = 143;

class TestEngine final : public CGPS_Engine {
 public:
  void ActiveLegUpdate() override {
    ++legUpdates;
    m_dTimeEnRoute = 600.7;
  }
  double CourseToSteer() override { return 1.25; }
  int legUpdates = 0;
};

class GpsVarsTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    engine() = std::make_unique<TestEngine>();
    g_GpsServices.GpsEngineGet = []() -> CGPS_Engine* { return engine().get(); };
  }
  void TearDown() override {
    engine().reset();
    Sim1Test::TearDown();
  }
  static std::unique_ptr<TestEngine>& engine() {
    static std::unique_ptr<TestEngine> e;
    return e;
  }
  TScopedServices<GpsServices> m_gps{g_GpsServices, {}};
  ModuleSim m_user{nullptr, "Airplane", 1};
};

TEST_F(GpsVarsTest, NumbersComeInTheirOwnUnits) {
  TestEngine& e = *engine();
  e.m_Position = {47.5, -122.3, 120};
  e.m_dMagVar = 0.2;
  e.m_dMagneticTrack = 6.2;
  e.m_dWaypointDistance = 5000;
  e.m_dWaypointBearing = 6.25;
  e.m_dTrueRequiredHeading = 0.1;
  e.m_nTransitionIndex = -1;
  e.m_nWaypointCount = 4;
  e.m_dTargetDistance = 900;
  e.m_dTimeOfArrival = 3600.9;
  const struct {
    std::uint32_t flags;
    int id;
    double value;
    int unit;
  } cases[] = {
      {0, SIMVAR_GPS_POSITION_LAT, 47.5, 65},
      {0, SIMVAR_GPS_POSITION_ALT, 120, kMeters},
      {0, SIMVAR_GPS_WP_DISTANCE, 0, kMeters},
      {GPS_FLAG_ACTIVE_WAYPOINT, SIMVAR_GPS_WP_DISTANCE, 5000, kMeters},
      {GPS_FLAG_ACTIVE_WAYPOINT, SIMVAR_GPS_IS_ACTIVE_WAY_POINT, 1, kBool},
      {GPS_FLAG_APPROACH_ACTIVE, SIMVAR_GPS_IS_APPROACH_ACTIVE, 1, kBool},
      {0, SIMVAR_GPS_IS_APPROACH_ACTIVE, 0, kBool},
      {0, SIMVAR_GPS_GROUND_TRUE_TRACK, 6.4 - 2 * kPi, kRadians},
      {0, SIMVAR_GPS_WP_TRUE_BEARING, 6.45 - 2 * kPi, kRadians},
      {0, SIMVAR_GPS_WP_DESIRED_TRACK, 2 * kPi - 0.1, kRadians},
      {0, SIMVAR_GPS_WP_TRACK_ANGLE_ERROR, 0.1 - 0.2 - 6.2 + 2 * kPi, kRadians},
      {0, SIMVAR_GPS_COURSE_TO_STEER, 1.25, kRadians},
      {0, SIMVAR_GPS_FLIGHT_PLAN_WP_COUNT, 4, kNumber},
      {0, SIMVAR_GPS_APPROACH_IS_FINAL, 1, kBool},
      {0, SIMVAR_GPS_TARGET_ALTITUDE, 900, kMeters},
      {GPS_FLAG_LEG_TIMES_VALID, SIMVAR_GPS_ETA, 3600, kSeconds},
  };
  for (const auto& c : cases) {
    e.m_uFlags = c.flags;
    double value = -1;
    int unit = -1;
    EXPECT_EQ(GpsVarGet(&m_user, c.id, &value, &unit), 0) << c.id;
    EXPECT_NEAR(value, c.value, 1e-9) << c.id;
    EXPECT_EQ(unit, c.unit) << c.id;
  }
  EXPECT_EQ(e.legUpdates, 0);
  // The leg's times are brought up to date first when they are stale.
  e.m_uFlags = 0;
  double value = 0;
  int unit = 0;
  EXPECT_EQ(GpsVarGet(&m_user, SIMVAR_GPS_ETE, &value, &unit), 0);
  EXPECT_EQ(value, 600);
  EXPECT_EQ(e.legUpdates, 1);
  EXPECT_EQ(GpsVarGet(&m_user, SIMVAR_PLANE_ALTITUDE, &value, &unit), -1);
  expect_reports({});
}

TEST_F(GpsVarsTest, TrackAngleErrorOfMinusPiReadsPlusPi) {
  TestEngine& e = *engine();
  e.m_dTrueRequiredHeading = 0;
  e.m_dMagVar = 0;
  e.m_dMagneticTrack = kPi;
  double value = 0;
  int unit = 0;
  ASSERT_EQ(GpsVarGet(&m_user, SIMVAR_GPS_WP_TRACK_ANGLE_ERROR, &value, &unit), 0);
  EXPECT_EQ(value, kPi);
  e.m_dMagneticTrack = 6.2;
  e.m_dMagVar = 0.2;
  ASSERT_EQ(GpsVarGet(&m_user, SIMVAR_GPS_GROUND_TRUE_TRACK, &value, &unit), 0);
  EXPECT_NEAR(value, 0.117, 0.001);
  expect_reports({});
}

TEST_F(GpsVarsTest, AiObjectsAndAMissingEngineAreNotAnswered) {
  ModuleSim ai(nullptr, "Airplane", 0);
  double value = 0;
  int unit = 0;
  EXPECT_EQ(GpsVarGet(&ai, SIMVAR_GPS_POSITION_LAT, &value, &unit), -1);
  expect_reports({"should we be calling GpsVarGet for non-user"});
  EXPECT_EQ(GpsVarGet(&m_user, SIMVAR_GPS_POSITION_LAT, nullptr, &unit), -1);
  expect_reports({"0"});
  engine().reset();
  EXPECT_EQ(GpsVarGet(&m_user, SIMVAR_GPS_POSITION_LAT, &value, &unit), -1);
  // Through the object: nobody answers.
  EXPECT_EQ(m_user.VarGet(SIMVAR_GPS_POSITION_LAT, 65, &value, 0), -1);
  expect_reports({});
}

TEST_F(GpsVarsTest, TextsAreCopiedBoundedAndTheAirportIdentNeedsRoom) {
  TestEngine& e = *engine();
  std::strcpy(e.m_NextWaypoint.ident, "SEA");
  std::strcpy(e.m_szApproachIdent, "ILS 16R");
  std::strcpy(e.m_szApproachAirport, "KSEATTLE");
  const struct {
    int id;
    int size;
    int result;
    const char* text;
    const char* report;
  } cases[] = {
      {SIMVAR_GPS_WP_NEXT_ID, 8, 0, "SEA", nullptr},
      {SIMVAR_GPS_APPROACH_APPROACH_ID, 8, 0, "ILS 16R", nullptr},
      {SIMVAR_GPS_APPROACH_APPROACH_ID, 4, -1, "ILS", nullptr},
      {SIMVAR_GPS_APPROACH_AIRPORT_ID, 16, 0, "KSEAT", nullptr},
      {SIMVAR_GPS_APPROACH_AIRPORT_ID, 5, 0, "", "GetIdent return string must be > 5"},
      {SIMVAR_GPS_POSITION_LAT, 8, -1, "", nullptr},
  };
  for (const auto& c : cases) {
    char text[16] = "";
    EXPECT_EQ(GpsVarGet(&m_user, c.id, text, c.size), c.result) << c.id;
    EXPECT_STREQ(text, c.text) << c.id;
    expect_reports(c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace sim1_test
