#include "core/src/sim1/common/slewsystem.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/window/apimenu.h"
#include "core/src/controls/controls_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_services.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/window/window_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMaxLateral = 40000 * 1.6880556;
constexpr double kMaxVertical = 1000;
constexpr double kMaxTurn = 2 * kPi;
constexpr double kFeetPerMetre = 3.280839895013123;

class SlewTest : public Sim1Test {
 protected:
  // In a container: the user's collision point is checked as it moves.
  std::unique_ptr<ModuleSim> make(int isUser = 0) {
    auto sim = std::make_unique<ModuleSim>(&m_container, "", isUser);
    sim->m_pBodyWorldTransform = new SmallPitchBankBodyWorldTransform(0.0f, 1.0f);
    return sim;
  }
  // Slew on, then the events.
  static void send(ModuleSim& sim, DWORD event, DWORD data = 0, int times = 1) {
    for (int i = 0; i < times; ++i) sim.EventProcess(static_cast<int>(event), data, 0);
  }
  TestContainer m_container;
  ozv_test::ScopedSettingsFile m_settings{"[Slew]\r\n"};
  TScopedServices<FlightServices> m_flight{g_FlightServices, {}};
  TScopedServices<WindowServices> m_windows{g_WindowServices, {}};
  TScopedServices<ControlsServices> m_controls{g_ControlsServices, {}};
};

TEST_F(SlewTest, EventsSetTheShapedRatesOfTheirAxes) {
  struct Case {
    const char* name;
    DWORD event;
    DWORD data;
    int times;
    int axis;
    double state, rate;
  };
  const double fine = 0.25 * 0.2 / 0.7;
  const Case cases[] = {
      {"heading plus x5", KEY_SLEW_HEADING_PLUS, 0, 5, SLEW_AXIS_HEADING, 0.25, kMaxTurn * fine},
      {"heading minus x5", KEY_SLEW_HEADING_MINUS, 0, 5, SLEW_AXIS_HEADING, -0.25, -kMaxTurn * fine},
      {"right x12", KEY_SLEW_RIGHT, 0, 12, SLEW_AXIS_LATERAL, 0.3, 0.002 * kMaxLateral},
      {"right x40", KEY_SLEW_RIGHT, 0, 40, SLEW_AXIS_LATERAL, 1.0, kMaxLateral},
      {"right x45", KEY_SLEW_RIGHT, 0, 45, SLEW_AXIS_LATERAL, 1.0, kMaxLateral},
      {"left x40", KEY_SLEW_LEFT, 0, 40, SLEW_AXIS_LATERAL, -1.0, -kMaxLateral},
      {"ahead x40", KEY_SLEW_AHEAD_PLUS, 0, 40, SLEW_AXIS_AHEAD, 1.0, kMaxLateral},
      {"altitude plus x70", KEY_SLEW_ALTIT_PLUS, 0, 70, SLEW_AXIS_VERTICAL, 0.7, 0.2 * kMaxVertical},
      {"pitch plus lifts the nose", KEY_SLEW_PITCH_PLUS, 0, 1, SLEW_AXIS_PITCH, 0.05, -kMaxTurn * 0.05 * 0.2 / 0.7},
      {"bank plus", KEY_SLEW_BANK_PLUS, 0, 1, SLEW_AXIS_BANK, 0.05, -kMaxTurn * 0.05 * 0.2 / 0.7},
      {"pitch down fast", KEY_SLEW_PITCH_DN_FAST, 0, 1, SLEW_AXIS_PITCH, 0, kMaxTurn},
      {"pitch up slow", KEY_SLEW_PITCH_UP_SLOW, 0, 1, SLEW_AXIS_PITCH, 0, -0.05 * kMaxTurn},
      {"up fast, data 3", KEY_SLEW_ALTIT_UP_FAST, 3, 1, SLEW_AXIS_VERTICAL, 0, 3 * kMaxVertical},
      {"up fast, data 0", KEY_SLEW_ALTIT_UP_FAST, 0, 1, SLEW_AXIS_VERTICAL, 0, kMaxVertical},
      {"down slow", KEY_SLEW_ALTIT_DN_SLOW, 0, 1, SLEW_AXIS_VERTICAL, 0, -0.05 * kMaxVertical},
      {"altitude axis full", KEY_AXIS_SLEW_ALT_SET, 16384, 1, SLEW_AXIS_VERTICAL, 0, -kMaxVertical},
      {"ahead axis full", KEY_AXIS_SLEW_AHEAD_SET, 16384, 1, SLEW_AXIS_AHEAD, 0, kMaxLateral},
      {"sideways axis full", KEY_AXIS_SLEW_SIDEWAYS_SET, 16384, 1, SLEW_AXIS_LATERAL, 0, -kMaxLateral},
      // The turn axes take their maximum rate twice.
      {"pitch axis half", KEY_AXIS_SLEW_PITCH_SET, 8192, 1, SLEW_AXIS_PITCH, 0, kMaxTurn * 0.3 * kMaxTurn * 0.5},
      {"bank axis back", KEY_AXIS_SLEW_BANK_SET, static_cast<DWORD>(-16384), 1, SLEW_AXIS_BANK, 0,
       -kMaxTurn * kMaxTurn},
      {"heading axis half", KEY_AXIS_SLEW_HEADING_SET, 8192, 1, SLEW_AXIS_HEADING, 0,
       0.3 * (kMaxTurn * -0.5) * kMaxTurn},
  };
  for (const Case& c : cases) {
    auto sim = make();
    send(*sim, KEY_SLEW_ON);
    send(*sim, c.event, c.data, c.times);
    ASSERT_TRUE(sim->m_pSlewSystem) << c.name;
    EXPECT_NEAR(sim->m_pSlewSystem->GetIncrement(c.axis), c.state, 1e-5) << c.name;
    EXPECT_NEAR(sim->m_pSlewSystem->GetRate(c.axis), c.rate, std::fabs(c.rate) * 1e-5 + 1e-6) << c.name;
    send(*sim, KEY_SLEW_FREEZE);
    for (int axis = 0; axis < 6; ++axis) {
      EXPECT_EQ(sim->m_pSlewSystem->GetRate(axis), 0.0f) << c.name << " " << axis;
      EXPECT_EQ(sim->m_pSlewSystem->GetIncrement(axis), 0.0f) << c.name << " " << axis;
    }
  }
}

TEST_F(SlewTest, OnlyToggleOnAndSetStartSlewing) {
  auto sim = make();
  EXPECT_EQ(sim->EventProcess(static_cast<int>(KEY_SLEW_HEADING_PLUS), 0, 0), 0);
  EXPECT_EQ(sim->EventProcess(static_cast<int>(KEY_SLEW_OFF), 0, 0), 0);
  EXPECT_EQ(sim->m_pSlewSystem, nullptr);
  struct Step {
    DWORD event;
    DWORD data;
    int active;
  };
  const Step steps[] = {{KEY_SLEW_TOGGLE, 0, 1}, {KEY_SLEW_TOGGLE, 0, 0}, {KEY_SLEW_SET, 1, 1},
                        {KEY_SLEW_SET, 0, 0},    {KEY_SLEW_ON, 0, 1},     {KEY_SLEW_OFF, 0, 0}};
  for (const Step& s : steps) {
    EXPECT_EQ(sim->EventProcess(static_cast<int>(s.event), s.data, 0), 1) << s.event;
    EXPECT_EQ(sim->m_bSlewActive, s.active) << s.event;
  }
  EXPECT_EQ(sim->EventProcess(static_cast<int>(KEY_PAUSE_TOGGLE), 0, 0), 0);
}

TEST_F(SlewTest, SwitchingIsRefusedWhileProhibitedOrInAScenarioAndRestoresTheVelocity) {
  static bool scenario = false;
  m_flight->ScenarioLoaded = [] { return scenario; };
  static std::vector<int> slewMaps;
  slewMaps.clear();
  m_controls->ControlsMapSetSlew = [](int on) { slewMaps.push_back(on); };
  menu_reset_for_tests();
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  ASSERT_EQ(Api_Menu_Append(0x1001, 4615, "Slew", nullptr), 4615u);
  auto sim = make(1);
  SetUserInputSim(sim.get());
  auto menu_checked = [] {
    DWORD flags = 0;
    menu_attribute_get(4615, &flags);
    return (flags & MENU_FLAG_CHECKED) != 0;
  };

  scenario = true;
  send(*sim, KEY_SLEW_ON);
  EXPECT_EQ(sim->m_bSlewActive, 0);
  scenario = false;
  sim->m_bSlewProhibited = 1;
  send(*sim, KEY_SLEW_ON);
  EXPECT_EQ(sim->m_bSlewActive, 0);
  sim->m_bSlewProhibited = 0;

  sim->m_vBodyVelocity = {1, 2, 3};
  send(*sim, KEY_SLEW_ON);
  EXPECT_EQ(sim->m_bSlewActive, 1);
  EXPECT_TRUE(menu_checked());
  send(*sim, KEY_SLEW_AHEAD_PLUS, 0, 20);
  sim->Simulate(0.1);
  EXPECT_NE(sim->m_vBodyVelocity.z, 3.0);
  send(*sim, KEY_SLEW_OFF);
  EXPECT_EQ(sim->m_bSlewActive, 0);
  EXPECT_FALSE(menu_checked());
  EXPECT_EQ(sim->m_vBodyVelocity.x, 1.0);
  EXPECT_EQ(sim->m_vBodyVelocity.z, 3.0);
  EXPECT_EQ(sim->m_pSlewSystem->GetRate(SLEW_AXIS_AHEAD), 0.0f);
  EXPECT_EQ(slewMaps, (std::vector<int>{1, 0}));
  SetUserInputSim(nullptr);
  menu_reset_for_tests();
}

TEST_F(SlewTest, TheStepMovesTheObjectAtItsRates) {
  struct Case {
    const char* name;
    double altitude, ground;  // feet; NaN: no surface
    int allowBelow;
    DWORD event;
    DWORD data;
    double heading;
    double wantAltitude, wantNorth, wantEast;  // feet after one second
    int onGround;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"climbs", 1000, none, 0, KEY_SLEW_ALTIT_UP_FAST, 0, 0, 2000, 0, 0, 0},
      {"descends in the air", 5000, 0, 0, KEY_AXIS_SLEW_ALT_SET, 16384, 0, 4000, 0, 0, 0},
      {"descent cut on the ground", 0, 0, 0, KEY_AXIS_SLEW_ALT_SET, 16384, 0, 0, 0, 0, 1},
      {"through the ground when allowed", 0, 0, 1, KEY_AXIS_SLEW_ALT_SET, 16384, 0, -1000, 0, 0, 0},
      {"ahead at heading 0", 1000, none, 0, KEY_AXIS_SLEW_AHEAD_SET, 16384, 0, 1000, kMaxLateral, 0, 0},
      {"ahead at heading 90", 1000, none, 0, KEY_AXIS_SLEW_AHEAD_SET, 16384, kPi / 2, 1000, 0, kMaxLateral, 0},
  };
  for (const Case& c : cases) {
    ozv_test::ScopedSettingsFile settings(std::string("[Slew]\r\nAllowBelowGround=") + (c.allowBelow ? "1" : "0") +
                                          "\r\n");
    auto sim = make();
    sim->SetAltitudeFeet(c.altitude);
    sim->SetHeadingRadians(c.heading);
    if (!std::isnan(c.ground)) sim->m_World.m_Surface.SetArtificialSurface(1, c.ground);
    send(*sim, KEY_SLEW_ON);
    send(*sim, c.event, c.data);
    sim->Simulate(1.0);
    EXPECT_NEAR(sim->GetAltitudeFeet(), c.wantAltitude, 1e-3) << c.name;
    EXPECT_NEAR(sim->GetLatitudeRadians() * g_EarthRadii.PolarRadius, c.wantNorth, 1.0) << c.name;
    EXPECT_NEAR(sim->GetLongitudeRadians() * g_EarthRadii.EquatorialRadius, c.wantEast, 1.0) << c.name;
    EXPECT_EQ(sim->m_bOnGround, c.onGround) << c.name;
  }
}

TEST_F(SlewTest, AtZeroRatesTheObjectMovesWithItsSurface) {
  for (double altitude : {0.0, 500.0}) {
    auto sim = make();
    sim->SetAltitudeFeet(altitude);
    sim->m_World.m_Surface.SetArtificialSurface(1, 0.0);
    sim->m_World.m_Surface.m_Info.velocity = {0.0, 0.0, 10.0};  // metres per second, north
    send(*sim, KEY_SLEW_ON);
    sim->Simulate(1.0);
    EXPECT_NEAR(sim->GetLatitudeRadians() * g_EarthRadii.PolarRadius, 10 * kFeetPerMetre, 1e-3) << altitude;
    EXPECT_NEAR(sim->GetAltitudeFeet(), altitude, 1e-6) << altitude;
  }
}

TEST_F(SlewTest, AZoomedOutSpotViewSpeedsTheMovementUp) {
  static int mode = 4;
  static float zoom = 50;
  m_windows->CurrentCameraViewGet = [](int* m, float* z) {
    *m = mode;
    *z = zoom;
    return true;
  };
  struct Case {
    int mode;
    float zoom;
    double factor;
  } cases[] = {{4, 50, 16}, {4, 100, 1}, {1, 50, 1}};
  for (const Case& c : cases) {
    mode = c.mode;
    zoom = c.zoom;
    auto sim = make();
    sim->SetAltitudeFeet(1000);
    send(*sim, KEY_SLEW_ON);
    send(*sim, KEY_SLEW_RIGHT, 0, 12);
    sim->Simulate(1.0);
    EXPECT_NEAR(sim->GetLongitudeRadians() * g_EarthRadii.EquatorialRadius, 0.002 * kMaxLateral * c.factor, 1e-2)
        << c.mode << " " << c.zoom;
  }
}

TEST_F(SlewTest, PauseAndAMissingSlewSystemStopTheStep) {
  auto sim = make();
  sim->SetAltitudeFeet(1000);
  sim->SimulateSlew(1.0);
  EXPECT_TRUE(m_capture.contains("No slew system"));
  m_capture.clear();
  send(*sim, KEY_SLEW_ON);
  send(*sim, KEY_SLEW_ALTIT_UP_FAST);
  g_bExecPaused = 1;
  sim->Simulate(1.0);
  EXPECT_EQ(sim->GetAltitudeFeet(), 1000.0);
  g_bExecPaused = 0;
  sim->m_pCrashSystem->m_nCrashFlag = 2;
  sim->Simulate(1.0);
  EXPECT_EQ(sim->GetAltitudeFeet(), 1000.0);
}

TEST_F(SlewTest, ResetStopsAndLevelsTheObjectWhereItStands) {
  auto sim = make();
  sim->SetAltitudeFeet(1000);
  sim->SetPitchRadians(0.2);
  sim->SetBankRadians(-0.3);
  sim->SetHeadingRadians(1.0);
  send(*sim, KEY_SLEW_ON);
  send(*sim, KEY_SLEW_RIGHT, 0, 10);
  send(*sim, KEY_SLEW_RESET);
  EXPECT_EQ(sim->m_pSlewSystem->GetRate(SLEW_AXIS_LATERAL), 0.0f);
  EXPECT_EQ(sim->GetPitchRadians(), 0.0);
  EXPECT_EQ(sim->GetBankRadians(), 0.0);
  EXPECT_EQ(sim->GetHeadingRadians(), 0.0);
  EXPECT_EQ(sim->GetAltitudeFeet(), 1000.0);
}

TEST_F(SlewTest, TheLimitsAreReadAtEachConstruction) {
  struct Case {
    const char* text;
    double lateral, vertical, pitch;
    int below;
  };
  const Case cases[] = {
      {"", kMaxLateral, 1000, kMaxTurn, 0},
      {"MaxLateralRate=100\r\nMaxVerticalRate=50\r\nMaxPitchRate=90\r\nAllowBelowGround=1\r\n", 168.80556, 50,
       kPi / 2, 1},
      {"MaxLateralRate=nan\r\nMaxVerticalRate=inf\r\nMaxPitchRate=-inf\r\n", kMaxLateral, 1000, kMaxTurn, 0},
      {"MaxLateralRate=1e300\r\nMaxVerticalRate=junk\r\n", kMaxLateral, 0, kMaxTurn, 0},
  };
  for (const Case& c : cases) {
    ozv_test::ScopedSettingsFile settings(std::string("[Slew]\r\n") + c.text);
    SlewSystem slew(nullptr);
    const SlewLimits& l = slew_limits();
    EXPECT_NEAR(l.MaxLateralRate, c.lateral, c.lateral * 1e-6) << c.text;
    EXPECT_NEAR(l.MaxVerticalRate, c.vertical, 1e-3) << c.text;
    EXPECT_NEAR(l.MaxPitchRate, c.pitch, 1e-5) << c.text;
    EXPECT_NEAR(l.MaxHeadingRate, kMaxTurn, 1e-5) << c.text;
    EXPECT_EQ(l.AllowBelowGround, c.below) << c.text;
  }
}

TEST_F(SlewTest, ExtremeEventDataLeavesThePositionFinite) {
  const DWORD events[] = {
      KEY_SLEW_ALTIT_UP_FAST,   KEY_SLEW_ALTIT_DN_FAST,     KEY_SLEW_ALTIT_UP_SLOW,    KEY_SLEW_ALTIT_DN_SLOW,
      KEY_SLEW_ALTIT_PLUS,      KEY_SLEW_ALTIT_MINUS,       KEY_SLEW_ALTIT_FREEZE,     KEY_SLEW_PITCH_DN_FAST,
      KEY_SLEW_PITCH_UP_FAST,   KEY_SLEW_PITCH_DN_SLOW,     KEY_SLEW_PITCH_UP_SLOW,    KEY_SLEW_PITCH_PLUS,
      KEY_SLEW_PITCH_MINUS,     KEY_SLEW_PITCH_FREEZE,      KEY_SLEW_BANK_PLUS,        KEY_SLEW_BANK_MINUS,
      KEY_SLEW_HEADING_PLUS,    KEY_SLEW_HEADING_MINUS,     KEY_SLEW_RIGHT,            KEY_SLEW_LEFT,
      KEY_SLEW_AHEAD_PLUS,      KEY_SLEW_AHEAD_MINUS,       KEY_SLEW_FREEZE,           KEY_SLEW_RESET,
      KEY_AXIS_SLEW_AHEAD_SET,  KEY_AXIS_SLEW_SIDEWAYS_SET, KEY_AXIS_SLEW_ALT_SET,     KEY_AXIS_SLEW_PITCH_SET,
      KEY_AXIS_SLEW_BANK_SET,   KEY_AXIS_SLEW_HEADING_SET,  KEY_SLEW_SET,              KEY_SLEW_TOGGLE,
  };
  for (DWORD data : {static_cast<DWORD>(INT_MIN), static_cast<DWORD>(INT_MAX)}) {
    for (DWORD event : events) {
      auto sim = make();
      sim->SetAltitudeFeet(1000);
      send(*sim, KEY_SLEW_ON);
      send(*sim, event, data);
      send(*sim, KEY_SLEW_ON);
      sim->Simulate(1.0);
      sim->Simulate(1.0);
      for (double v : {sim->GetLatitudeRadians(), sim->GetLongitudeRadians(), sim->GetAltitudeFeet(),
                       sim->GetPitchRadians(), sim->GetBankRadians(), sim->GetHeadingRadians()})
        EXPECT_TRUE(std::isfinite(v)) << event << " " << data;
    }
  }
  // A full-scale axis far past its range carries the object around the
  // earth in a second: the position setters fold and report it.
  for (const ozv_test::Report& r : m_capture.reports())
    EXPECT_TRUE(r.text.find("latitude to value out of bounds") != std::string::npos ||
                r.text.find("fabs(LongitudeRadians) <= PI") != std::string::npos)
        << r.text;
  m_capture.clear();
}

}  // namespace
}  // namespace sim1_test
