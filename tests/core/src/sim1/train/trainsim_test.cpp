#include "core/src/sim1/train/trainsim.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/controls/eventids.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr int kBool = 143;

int g_alerts = 0;
std::string g_alertText;
int count_alert(const char* text, int) {
  ++g_alerts;
  g_alertText = text;
  return 1;
}
int g_markers = 0;
void* add_marker(int, std::uint32_t, const float*, const LATLONALT*, std::uint32_t) {
  ++g_markers;
  static int element;
  return &element;
}
std::vector<std::string> g_effects;
int g_removed = 0;
int load_effect(const char* name, const EFFECT_LAUNCH_DESC*, void** effect, int) {
  g_effects.push_back(name);
  static int running;
  *effect = &running;
  return 1;
}
int remove_effect(void*) { return ++g_removed, 0; }

class TrainTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    CreateSim1Groups();
    g_alerts = 0;
    g_markers = 0;
    g_effects.clear();
    g_removed = 0;
    m_dialogs->VeVovoZuduv = &count_alert;
    m_fx->MarkerAdd = &add_marker;
    m_fx->LoadLibraryEffect = &load_effect;
    m_fx->RemoveAnimation = &remove_effect;
    m_fx->RemoveAnimationByOwner = &remove_effect;
    m_container.cfgPath = write_cfg("train.cfg", "[General]\nCategory=Train\n");
  }
  void TearDown() override {
    g_bAlertsSuppressed = 0;
    m_train.reset();
    ReleaseSim1Groups();
    Sim1Test::TearDown();
  }
  TrainSim* make(int isUser = 0) {
    m_train = std::make_unique<TrainSim>(&m_container, isUser);
    m_container.sim = m_train.get();
    EXPECT_EQ(m_train->Load("Test Train"), 0);
    EXPECT_EQ(m_train->Init(), 0);
    return m_train.get();
  }
  FlightFileInfo* flight(const std::string& text) {
    const std::string path = write_cfg("test.FLT", text);
    m_flight = FlightFileInfo{};
    path.copy(m_flight.path, sizeof m_flight.path - 1);
    return &m_flight;
  }

  TestContainer m_container;
  std::unique_ptr<TrainSim> m_train;
  FlightFileInfo m_flight{};
  TScopedServices<DialogsServices> m_dialogs{g_DialogsServices};
  TScopedServices<VisualFxServices> m_fx{g_VisualFxServices};
};

TEST_F(TrainTest, TheTestTrackIsReadUpToItsFirstGap) {
  std::string eighty = "[TestTrack]\n";
  for (int i = 0; i < 85; ++i) eighty += "Point." + std::to_string(i) + "=" + std::to_string(i * 0.001) + ", 1, 0, 0\n";
  struct Case {
    const char* name;
    std::string text;
    int count;
    double lat0, lon0, alt0;
    const char* report;
  } cases[] = {
      {"two points", "[TestTrack]\nPoint.0=10, 20, 30, 0\nPoint.1=10.001 20 30\n", 2, 10, 20, 30, nullptr},
      {"a gap", "[TestTrack]\nPoint.0=1,2\nPoint.2=3,4\n", 1, 1, 2, 0, nullptr},
      {"-99 ends it", "[TestTrack]\nPoint.0=1,2\nPoint.1=-99,4\n", 1, 1, 2, 0, nullptr},
      {"fewer numbers", "[TestTrack]\nPoint.0=5\n", 1, 5, 0, 0, nullptr},
      {"no section", "[Sim.0]\nSimSection=x\n", 0, 0, 0, 0, nullptr},
      {"NaN", "[TestTrack]\nPoint.0=1,2\nPoint.1=nan,2\n", 1, 1, 2, 0, "Point.1 is no valid position"},
      {"beyond the pole", "[TestTrack]\nPoint.0=91,2\n", 0, 0, 0, 0, "Point.0 is no valid position"},
      {"eighty at most", eighty, 80, 0, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainSim* train = make();
    g_markers = 0;
    EXPECT_EQ(train->LoadSimState(flight(c.text), 0), 1);
    if (c.report) expect_reports({c.report});
    EXPECT_EQ(train->m_TrackInfo.count, c.count);
    EXPECT_EQ(g_markers, c.count);
    EXPECT_NEAR(train->GetLatitudeRadians(), c.lat0 * kDeg, 1e-12);
    EXPECT_NEAR(train->GetLongitudeRadians(), c.lon0 * kDeg, 1e-12);
    EXPECT_NEAR(train->GetAltitudeFeet(), c.alt0, 1e-9);
    expect_reports({});
  }
}

TEST_F(TrainTest, MarkersFaceFromTheNextPointAndAreReportedWhenNoneCanBeMade) {
  TrainSim* train = make();
  m_fx->MarkerAdd = nullptr;
  train->LoadSimState(flight("[TestTrack]\nPoint.0=0,0,0,0\nPoint.1=0.01,0,0,45\n"), 0);
  expect_reports({"pAnimationElement", "pAnimationElement"});
  // The first marker looks back from the second point (south); the last
  // keeps the heading it was given.
  EXPECT_NEAR(std::fabs(train->m_TrackInfo.points[0].attitude.y), kPi, 1e-9);
  EXPECT_NEAR(train->m_TrackInfo.points[1].attitude.y, 45 * kDeg, 1e-12);
}

TEST_F(TrainTest, WithoutAFlightThereIsNoTrackAndTheTrainTurnsNorth) {
  TrainSim* train = make();
  EXPECT_EQ(train->LoadSimState(nullptr, 0), 1);
  EXPECT_EQ(train->m_TrackInfo.count, 0);
  train->SetHeadingRadians(kPi / 2);
  const double dt = 1.0 / 60.0;
  train->UpdateTrackInfo();
  train->CalculateAccelerations(dt);
  EXPECT_EQ(train->m_TrackInfo.pNextPoint, nullptr);
  // The yaw rate aimed at is held at 6 degrees per second.
  EXPECT_NEAR(train->m_vAngularAcceleration.y * dt, -6 * kDeg, 1e-12);
  EXPECT_DOUBLE_EQ(train->m_vLinearAcceleration.x, 0.0);
  // A step of no length turns nothing.
  train->CalculateAccelerations(0.0);
  EXPECT_DOUBLE_EQ(train->m_vAngularAcceleration.y, 0.0);
}

TEST_F(TrainTest, TheSpeedLawPullsTowardTheThrottlesTargetSpeed) {
  TrainSim* train = make();
  struct Case {
    float throttle;
    double speed;
    double accel;
  } cases[] = {{1.0f, 0.0, 0.09 * 54 * 54}, {1.0f, 54.0, 0.0}, {0.5f, 27.0, 0.0}, {0.0f, 10.0, -9.0}};
  for (const Case& c : cases) {
    train->m_fThrottle = c.throttle;
    train->m_vBodyVelocity.z = c.speed;
    train->CalculateAccelerations(1.0 / 60.0);
    EXPECT_NEAR(train->m_vLinearAcceleration.z, c.accel, 1e-3) << c.throttle << " " << c.speed;
  }
}

TEST_F(TrainTest, ThrottleEventsSetAndHoldTheThrottle) {
  TrainSim* train = make();
  struct Case {
    float before;
    std::uint32_t event;
    std::int64_t data;
    float after;
  } cases[] = {
      {0.98f, KEY_THROTTLE_INCR, 0, 1.0f},
      {0.5f, KEY_AXIS_THROTTLE_SET, -16384, 0.0f},
      {0.5f, KEY_AXIS_THROTTLE1_SET, 16384, 1.0f},
      {0.5f, KEY_THROTTLE_SET, 8192, 0.5f},
      {0.5f, KEY_THROTTLE_SET, -1, 0.0f},
      {0.5f, KEY_THROTTLE1_SET, INT32_MIN, 0.0f},
      {0.5f, KEY_THROTTLE_SET, INT32_MAX, 1.0f},
      {0.5f, KEY_AXIS_THROTTLE_SET, INT32_MIN, 0.0f},
      {0.5f, KEY_AXIS_THROTTLE_SET, INT32_MAX, 1.0f},
      {0.005f, KEY_THROTTLE_DECR_SMALL, 0, 0.0f},
      {0.2f, KEY_THROTTLE1_INCR_SMALL, 0, 0.21f},
      {0.2f, KEY_THROTTLE_FULL, 0, 1.0f},
      {0.2f, KEY_THROTTLE1_CUT, 0, 0.0f},
      {0.0f, KEY_THROTTLE_10 + 4, 0, 0.5f},
      {0.0f, KEY_THROTTLE_90, 0, 0.9f},
      {0.3f, KEY_HORN_TRIGGER, 0, 0.3f},
  };
  for (const Case& c : cases) {
    train->m_fThrottle = c.before;
    EXPECT_EQ(train->EventProcess(static_cast<int>(c.event), static_cast<DWORD>(c.data), 0), 1);
    EXPECT_NEAR(train->m_fThrottle, c.after, 1e-6) << std::hex << c.event << std::dec << " " << c.data;
  }
  EXPECT_EQ(train->EventProcess(static_cast<int>(KEY_ELEV_DOWN), 0, 0), 0);
}

TEST_F(TrainTest, ItFollowsTheTrackAndTheUserSeesTheEndOnce) {
  TrainSim* train = make(1);
  // Three points about 365 ft apart to the north.
  train->LoadSimState(flight("[TestTrack]\nPoint.0=0,0\nPoint.1=0.001,0\nPoint.2=0.002,0\n"), 0);
  train->m_fThrottle = 1.0f;
  const double dt = 1.0 / 60.0;
  int reachedIndex1 = 0;
  for (int i = 0; i < 60 * 40 && g_alerts == 0; ++i) {
    train->Simulate(dt);
    if (train->m_TrackInfo.index == 1 && !reachedIndex1) reachedIndex1 = i;
  }
  for (int i = 0; i < 60; ++i) train->Simulate(dt);
  EXPECT_GT(reachedIndex1, 0);
  EXPECT_EQ(train->m_TrackInfo.index, 2);
  EXPECT_EQ(g_alerts, 1);
  EXPECT_NE(g_alertText.find("end of the test track"), std::string::npos);
  // It kept to the line north.
  EXPECT_NEAR(train->GetLongitudeRadians(), 0.0, 1e-7);
  EXPECT_GT(train->GetLatitudeRadians(), 0.002 * kDeg);
  EXPECT_EQ(g_effects.size(), 1u);
  EXPECT_EQ(g_effects[0], "fx_BldStm_med");
  // Stopped, the steam goes.
  train->m_fThrottle = 0.0f;
  train->m_vBodyVelocity.z = 0.5;
  train->DoAnimations();
  EXPECT_EQ(train->m_AttachedAnimations.iAnimations, 0);
}

TEST_F(TrainTest, APointBehindTheTrainIsPassed) {
  TrainSim* train = make();
  train->LoadSimState(flight("[TestTrack]\nPoint.0=0,0\nPoint.1=0.001,0\nPoint.2=0.002,0\n"), 0);
  struct Case {
    double latDeg;
    double heading;
    int index;
  } cases[] = {
      {0.0, 0.0, 0},          // ahead
      {0.00099, 0.0, 1},      // within 10 ft
      {0.0011, 0.0, 1},       // behind
      {0.0005, kPi, 1},       // facing away
  };
  for (const Case& c : cases) {
    train->m_TrackInfo.index = 0;
    train->SetLatitudeRadians(c.latDeg * kDeg);
    train->SetHeadingRadians(c.heading);
    train->UpdateTrackInfo();
    EXPECT_EQ(train->m_TrackInfo.index, c.index) << c.latDeg;
  }
}

TEST_F(TrainTest, SlewActiveReadsZeroAndOtherVariablesComeFromTheBase) {
  TrainSim* train = make();
  train->m_bSlewActive = 1;
  double value = -1;
  EXPECT_EQ(train->VarGet(SIMVAR_IS_SLEW_ACTIVE, kBool, &value, 0), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(train->VarGet(SIMVAR_NONE, kBool, &value, 0), -1);
  expect_reports({"SIMVAR_NONE is an invalid simvar token"});
  train->SetAltitudeFeet(123.0);
  EXPECT_EQ(train->VarGet(SIMVAR_PLANE_ALTITUDE, 7, &value, 0), 0);
  EXPECT_NEAR(value, 123.0, 1e-9);
}

TEST_F(TrainTest, TheCategoryTableMakesTrainsThatJoinTheDefaultGroup) {
  // Creation tells the unit-test manager, which looks beside the program.
  char savedAppPath[sizeof szAppPath];
  std::memcpy(savedAppPath, szAppPath, sizeof savedAppPath);
  std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_dir.string().c_str());
  train_sim_register();
  ModuleSim* sim = SimCreate(&m_container, "Train", nullptr, nullptr, 0);
  ASSERT_NE(sim, nullptr);
  EXPECT_NE(dynamic_cast<TrainSim*>(sim), nullptr);
  TSmartPtr<ISimScheduleGroup> group = sim->GetSimScheduleInfo()->GetSimulateGroup();
  ASSERT_TRUE(group);
  EXPECT_STREQ(group->GetName(), "DefaultSimObjectGroup");
  group = nullptr;
  SimDestroy(sim);
  g_SimCategoryManager.SetCreator(sim_category_index("Train"), nullptr);
  std::memcpy(szAppPath, savedAppPath, sizeof savedAppPath);
}

}  // namespace
}  // namespace sim1_test
