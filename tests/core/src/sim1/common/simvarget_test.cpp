#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "core/src/gps/gps_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/cvarget.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/sim_double.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr int kFeet = 7;
constexpr int kMeters = 0;
constexpr int kRadians = 63;
constexpr int kDegrees = 65;
constexpr int kFeetPerSecond = 81;
constexpr int kEnum = 143;

// Counts joins and departures of its sim group.
class CountingSim final : public ModuleSim {
 public:
  CountingSim(IZivAzotainer* container, int isUser) : ModuleSim(container, "Boat", isUser) {}
  void OnAddToSimGroup(TSmartPtr<ISimScheduleGroup>) override { ++joins; }
  void OnLeavingSimGroup(TSmartPtr<ISimScheduleGroup>) override { ++leaves; }
  int joins = 0;
  int leaves = 0;
};

class SimVarGetTest : public Sim1Test {
 protected:
  std::unique_ptr<CountingSim> make(int isUser = 0) { return std::make_unique<CountingSim>(nullptr, isUser); }
};

TEST_F(SimVarGetTest, BaseNumberReadsInTheUnitAsked) {
  using Setup = void (*)(ModuleSim&);
  struct Case {
    const char* name;
    Setup setup;
    int id, units;
    double want, tolerance;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"true heading -90 deg in degrees", [](ModuleSim& s) { s.SetHeadingRadians(-90 * kDeg); },
       SIMVAR_PLANE_HEADING_DEGREES_TRUE, kDegrees, 270.0, 1e-9, {}},
      {"magnetic heading with 10 deg variation",
       [](ModuleSim& s) {
         s.SetHeadingRadians(5 * kDeg);
         s.m_World.m_MagVar.m_MagVarRadians = static_cast<float>(10 * kDeg);
       },
       SIMVAR_PLANE_HEADING_DEGREES_MAGNETIC, kDegrees, 355.0, 1e-4, {}},
      {"world x frozen",
       [](ModuleSim& s) {
         s.m_vWorldVelocity = {3, 0, 4};
         s.m_vBodyVelocity = {5, 0, 0};
         s.GetFreeze()->latlon = 1;
       },
       SIMVAR_VELOCITY_WORLD_X, kFeetPerSecond, 0.0, 0.0, {}},
      {"body x frozen",
       [](ModuleSim& s) {
         s.m_vBodyVelocity = {5, 0, 0};
         s.GetFreeze()->latlon = 1;
       },
       SIMVAR_VELOCITY_BODY_X, kFeetPerSecond, 5.0, 0.0, {}},
      {"pressure altitude at standard pressure",
       [](ModuleSim& s) {
         s.SetAltitudeFeet(5000);
         s.m_World.m_Weather.m_WeatherData.seaLevelPressureMb = 1013.25f;
       },
       SIMVAR_PRESSURE_ALTITUDE, kFeet, 5000.0, 1e-6, {}},
      {"pressure altitude 10 mb low",
       [](ModuleSim& s) {
         s.SetAltitudeFeet(5000);
         s.m_World.m_Weather.m_WeatherData.seaLevelPressureMb = 1003.25f;
       },
       SIMVAR_PRESSURE_ALTITUDE, kFeet, 5295.30, 0.01, {}},
      {"pressure altitude without a sea-level pressure",
       [](ModuleSim& s) {
         s.SetAltitudeFeet(5000);
         s.m_World.m_Weather.m_WeatherData.seaLevelPressureMb = 0.0f;
       },
       SIMVAR_PRESSURE_ALTITUDE, kMeters, 1524.0, 1e-9, {}},
      {"wind speed from metres per second",
       [](ModuleSim& s) { s.m_World.m_Weather.m_WeatherData.windSpeedMetresPerSecond = 10.0f; }, SIMVAR_AMBIENT_WIND_VELOCITY,
       kFeetPerSecond, 32.808399, 1e-5, {}},
      {"rain before snow",
       [](ModuleSim& s) {
         s.m_World.m_Weather.m_WeatherData.precipitationFirst = 1;
         s.m_World.m_Weather.m_WeatherData.precipitationSecond = 1;
       },
       SIMVAR_AMBIENT_PRECIP_STATE, -1, 4.0, 0.0, {}},
      {"no precipitation", [](ModuleSim&) {}, SIMVAR_AMBIENT_PRECIP_STATE, -1, 2.0, 0.0, {}},
      {"slew allowed", [](ModuleSim&) {}, SIMVAR_IS_SLEW_ALLOWED, kEnum, 1.0, 0.0, {}},
      {"systems available", [](ModuleSim&) {}, SIMVAR_SYSTEMS_AVAILABLE, kEnum, 0.0, 0.0,
       {"SYSTEMS AVAILABLE is not supported"}},
      {"invalid unit leaves the value", [](ModuleSim& s) { s.SetAltitudeFeet(100); }, SIMVAR_PLANE_ALTITUDE, 999,
       100.0, 0.0, {}},
  };
  for (const Case& c : cases) {
    auto sim = make();
    c.setup(*sim);
    double value = -1;
    EXPECT_EQ(sim->VarGet(c.id, c.units, &value, 0), 0) << c.name;
    EXPECT_NEAR(value, c.want, c.tolerance) << c.name;
    expect_reports(c.reports);
  }
}

TEST_F(SimVarGetTest, NaNReadsAndUnansweredIdsAndBadIds) {
  auto sim = make();
  sim->m_World.m_Weather.m_dDensity = std::numeric_limits<double>::quiet_NaN();
  double value = 7;
  EXPECT_EQ(sim->VarGet(SIMVAR_AMBIENT_DENSITY, 152, &value, 0), 2);
  EXPECT_EQ(value, 0.0);
  expect_reports({"Invalid Varget return"});

  int units = 5;
  value = 7;
  EXPECT_EQ(sim->ModuleVarGet(SIMVAR_NAV_AVAILABLE, &units, &value, 1), -1);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(units, -1);
  value = 7;
  EXPECT_EQ(sim->VarGet(SIMVAR_NAV_AVAILABLE, kEnum, &value, 1), -1);
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(sim->VarGet(SIMVAR_PLANE_ALTITUDE, kFeet, static_cast<double*>(nullptr), 0), -1);
  expect_reports({});

  for (int id : {0, 867, -3}) {
    EXPECT_EQ(sim->VarGet(id, kFeet, &value, 0), -1) << id;
    expect_reports({"simvar_id > SIMVAR_NONE && simvar_id < NUM_SIMVAR"});
  }
}

// Each member of the pass-on chain records its turn and answers when told.
struct ChainRun {
  std::string order;
  bool radio = false, gps = false, systems = false;
};
ChainRun* g_run = nullptr;

SimVarChain recording_chain() {
  SimVarChain c;
  c.RadioNumberGet = [](RadioSystem*, int, int* units, double* value, int) {
    g_run->order += 'R';
    if (!g_run->radio) return -1;
    *units = kEnum;
    *value = 1;
    return 0;
  };
  c.SystemsNumberGet = [](SystemManager*, int, int* units, double* value, int) {
    g_run->order += 'S';
    if (!g_run->systems) return -1;
    *units = kEnum;
    *value = 3;
    return 0;
  };
  c.RadioTextGet = [](RadioSystem*, int, char*, int, int) { return g_run->order += 'R', -1; };
  c.SystemsTextGet = [](SystemManager*, int, char*, int, int) { return g_run->order += 'S', -1; };
  c.RadioNumberSet = [](RadioSystem*, int, int, double, int) { return g_run->order += 'R', -1; };
  c.SystemsNumberSet = [](SystemManager*, int, int, double, int) { return g_run->order += 'S', -1; };
  c.RadioRecordGet = [](RadioSystem*, int, void*, int) { return g_run->order += 'R', -1; };
  c.SystemsRecordGet = [](SystemManager*, int, void*, int) { return g_run->order += 'S', -1; };
  c.RadioRecordSet = [](RadioSystem*, int, const void*, int) { return g_run->order += 'R', -1; };
  c.SystemsRecordSet = [](SystemManager*, int, const void*, int) { return g_run->order += 'S', -1; };
  return c;
}

// An engine whose magnetic variation is 2 radians.
class TwoEngine final : public CGPS_Engine {
 public:
  TwoEngine() { m_dMagVar = 2; }
  void ActiveLegUpdate() override {}
  double CourseToSteer() override { return 0; }
};
TwoEngine g_engine;

GpsServices recording_gps() {
  GpsServices g;
  g.GpsEngineGet = []() -> CGPS_Engine* {
    g_run->order += 'G';
    return g_run->gps ? &g_engine : nullptr;
  };
  return g;
}

TEST_F(SimVarGetTest, UnansweredIdsPassToRadiosGpsOfTheUserThenSystems) {
  TScopedServices<SimVarChain> chain(g_SimVarChain, recording_chain());
  TScopedServices<GpsServices> gps(g_GpsServices, recording_gps());
  int radios = 0, systems = 0;
  struct Case {
    bool user, parts, radio, gps, systems;
    const char* order;
    int result;
    double value;
  } cases[] = {
      {true, false, false, false, false, "G", -1, 0},   {true, true, false, false, false, "RGS", -1, 0},
      {false, true, false, false, false, "RS", -1, 0},  {true, true, true, true, true, "R", 0, 1},
      {true, true, false, true, true, "RG", 0, 2},      {false, true, false, true, true, "RS", 0, 3},
  };
  for (const Case& c : cases) {
    ChainRun run;
    run.radio = c.radio;
    run.gps = c.gps;
    run.systems = c.systems;
    g_run = &run;
    auto sim = make(c.user ? 1 : 0);
    if (c.parts) {
      sim->m_pRadioSystem = reinterpret_cast<RadioSystem*>(&radios);
      sim->m_pSystemManager = reinterpret_cast<SystemManager*>(&systems);
    }
    double value = 9;
    // The GPS answers its own ids only.
    const int id = c.gps ? SIMVAR_GPS_MAGVAR : SIMVAR_NAV_AVAILABLE;
    EXPECT_EQ(sim->VarGet(id, c.gps ? kRadians : kEnum, &value, 1), c.result) << c.order;
    if (c.result == 0) {
      EXPECT_EQ(value, c.value) << c.order;
    }
    EXPECT_EQ(run.order, c.order);
    run.order.clear();
    if (c.parts && c.user && !c.radio && !c.gps && !c.systems) {
      char text[8];
      EXPECT_EQ(sim->VarGet(SIMVAR_NAV_IDENT, text, sizeof text, 1), -1);
      EXPECT_EQ(sim->VarSet(SIMVAR_NAV_OBS, kDegrees, 10.0, 1), -1);
      XYZF64 record{};
      EXPECT_EQ(sim->VarGet(SIMVAR_NAV_VOR_LATLONALT, &record, 1), -1);
      EXPECT_EQ(sim->VarSet(SIMVAR_NAV_VOR_LATLONALT, &record, 1), -1);
      EXPECT_EQ(run.order, "RGSRSRSRS");
    }
    sim->m_pRadioSystem = nullptr;
    sim->m_pSystemManager = nullptr;
  }
  g_run = nullptr;
  expect_reports({});
}

TEST_F(SimVarGetTest, NumberWritesConvertIntoTheNativeUnitAndApply) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  enum Check { PITCH, HEADING, ALTITUDE, GROUND_SPEED, CRASH, ALT_FREEZE, LATITUDE, SURFACE, NONE };
  struct Case {
    const char* name;
    int id, units;
    double value;
    int result;
    Check check;
    double want;
    std::vector<std::string> reports;
  } cases[] = {
      {"pitch 100 deg", SIMVAR_PLANE_PITCH_DEGREES, kDegrees, 100, 0, PITCH, 80 * kDeg, {}},
      {"magnetic 355 deg", SIMVAR_PLANE_HEADING_DEGREES_MAGNETIC, kDegrees, 355, 0, HEADING, 5 * kDeg, {}},
      {"above ground 100 ft", SIMVAR_PLANE_ALT_ABOVE_GROUND, kFeet, 100, 0, ALTITUDE, 150, {}},
      {"altitude in metres", SIMVAR_PLANE_ALTITUDE, kMeters, 30.48, 0, ALTITUDE, 100, {}},
      {"world z", SIMVAR_VELOCITY_WORLD_Z, kFeetPerSecond, 4, 0, GROUND_SPEED, 5, {}},
      // Crash detection is off for this object: the request counts for nothing.
      {"crash flag in feet", SIMVAR_CRASH_FLAG, kFeet, 6, 0, CRASH, 0, {"eUnitsIn == UNITS_ENUM"}},
      {"crash flag 25", SIMVAR_CRASH_FLAG, kEnum, 25, 0, CRASH, 0, {"invalid crash flag"}},
      {"altitude freeze", SIMVAR_IS_ALTITUDE_FREEZE_ON, kEnum, 1, 0, ALT_FREEZE, 1, {}},
      {"latitude NaN", SIMVAR_PLANE_LATITUDE, kRadians, nan, E_INVALIDARG, LATITUDE, 10 * kDeg, {"non-finite"}},
      {"surface valid", SIMVAR_SURFACE_INFO_VALID, kEnum, 1, 0, NONE, 0,
       {"this should never set surface_info valid to True"}},
      {"artificial surface", SIMVAR_ARTIFICIAL_GROUND_ELEVATION, kFeet, 120, 0, SURFACE, 120, {}},
      {"none", SIMVAR_NONE, kEnum, 1, -1, NONE, 0,
       {"simvar_id > SIMVAR_NONE", "SIMVAR_NONE is an invalid simvar token"}},
      {"past the table", 867, kEnum, 1, -1, NONE, 0, {"simvar_id > SIMVAR_NONE"}},
      {"read-only", SIMVAR_GROUND_VELOCITY, kEnum, 1, -1, NONE, 0, {}},
  };
  for (const Case& c : cases) {
    auto sim = make();
    sim->SetLatitudeRadians(10 * kDeg);
    sim->m_World.m_Surface.m_Info.altitude = 50;
    sim->m_World.m_MagVar.m_MagVarRadians = static_cast<float>(10 * kDeg);
    sim->m_vWorldVelocity = {3, 0, 0};
    EXPECT_EQ(sim->VarSet(c.id, c.units, c.value, 0), c.result) << c.name;
    double got = 0;
    switch (c.check) {
      case PITCH: got = sim->GetPitchRadians(); break;
      case HEADING: got = sim->GetHeadingRadians(); break;
      case ALTITUDE: got = sim->GetAltitudeFeet(); break;
      case GROUND_SPEED: got = sim->m_dGroundVelocity; break;
      case CRASH: got = sim->m_pCrashSystem->m_nCrashFlag; break;
      case ALT_FREEZE: got = sim->GetFreeze()->altitude; break;
      case LATITUDE: got = sim->GetLatitudeRadians(); break;
      case SURFACE: got = sim->m_World.m_Surface.IsSurfaceInfoArtificial() ? sim->m_World.m_Surface.GetSurfaceAltitude() : -1; break;
      case NONE: break;
    }
    EXPECT_NEAR(got, c.want, 1e-6) << c.name;
    expect_reports(c.reports);
  }
}

TEST_F(SimVarGetTest, ArtificialSurfaceRemovalWithoutARealSurfaceIsReported) {
  TestContainer container;  // the user's collision point is checked on the way
  auto sim = std::make_unique<CountingSim>(&container, 1);
  EXPECT_EQ(sim->VarSet(SIMVAR_ARTIFICIAL_GROUND_ELEVATION, kFeet, kNoArtificialElevation, 0), 0);
  expect_reports({"Only AI should utilize this"});
  sim->m_World.m_Surface.SetArtificialSurface(1, 20);
  EXPECT_EQ(sim->VarSet(SIMVAR_ARTIFICIAL_GROUND_ELEVATION, kFeet, kNoArtificialElevation, 0), 0);
  EXPECT_EQ(sim->m_World.m_Surface.IsSurfaceInfoArtificial(), 0);
  expect_reports({"Only AI should utilize this", "No Real or Artificial Surface Info"});
}

TEST_F(SimVarGetTest, DisablingLeavesTheGroupOnceAndEnablingRejoinsOnce) {
  TestContainer container;
  container.cfgPath = write_cfg("aircraft.cfg", "[contact_points]\nstatic_cg_height=4\n");
  CountingSim sim(&container, 0);
  ASSERT_EQ(sim.Load("Title"), 0);
  const int joined = sim.joins;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sim.VarSet(SIMVAR_SIM_DISABLED, kEnum, 1, 0), 0);
  EXPECT_EQ(sim.leaves, 1);
  double value = 0;
  EXPECT_EQ(sim.VarGet(SIMVAR_SIM_DISABLED, kEnum, &value, 0), 0);
  EXPECT_EQ(value, 1);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sim.VarSet(SIMVAR_SIM_DISABLED, kEnum, 0, 0), 0);
  EXPECT_EQ(sim.joins, joined + 1);
  EXPECT_EQ(sim.leaves, 1);
  expect_reports({});
}

TEST_F(SimVarGetTest, SwitchesSlewAndUserInputWrites) {
  auto user = make(1);
  auto other = make(0);
  EXPECT_EQ(other->VarSet(SIMVAR_USER_INPUT_ENABLED, kEnum, 1, 0), 0);
  EXPECT_EQ(ModuleSim::GetUserInputSim(), other.get());
  EXPECT_EQ(other->VarSet(SIMVAR_IS_SLEW_ALLOWED, kEnum, 0, 0), 0);
  double value = 1;
  EXPECT_EQ(other->VarGet(SIMVAR_IS_SLEW_ALLOWED, kEnum, &value, 0), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(other->VarGet(SIMVAR_USER_INPUT_ENABLED, kEnum, &value, 0), 0);
  EXPECT_EQ(value, 1);
  expect_reports({});
}

TEST_F(SimVarGetTest, RecordsVectorsAndTexts) {
  auto sim = make(1);
  sim->SetLatitudeRadians(0.5);
  sim->SetHeadingRadians(1.0);
  LATLONALT lla{};
  EXPECT_EQ(sim->VarGet(SIMVAR_STRUCT_LATLONALT, &lla, 0), 0);
  EXPECT_EQ(std::memcmp(&lla, sim->GetLatLonAlt(), sizeof lla), 0);

  const XYZF64 world = {3, 0, 4};
  EXPECT_EQ(sim->VarSet(SIMVAR_STRUCT_WORLDVELOCITY, &world, 0), 0);
  EXPECT_DOUBLE_EQ(sim->m_dGroundVelocity, 5.0);
  XYZF64 body{};
  EXPECT_EQ(sim->VarGet(SIMVAR_STRUCT_BODY_VELOCITY, &body, 0), 0);
  EXPECT_DOUBLE_EQ(std::hypot(body.x, body.y, body.z), 5.0);
  EXPECT_EQ(sim->VarSet(SIMVAR_STRUCT_BODY_ROTATION_VELOCITY, static_cast<const void*>(nullptr), 0), 0);
  expect_reports({"pVar"});
  EXPECT_EQ(sim->VarSet(SIMVAR_STRUCT_DAMAGEVISIBLE, &world, 0), 0);
  expect_reports({"obsolete"});
  EXPECT_EQ(sim->VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, "", 0), -1);
  expect_reports({"invalid droppable object type"});

  REALISM_VARS realism = REALISM_DEFAULTS;
  realism.General = 0.5;
  realism.CrashDetection = 1;
  EXPECT_EQ(sim->VarSet(SIMVAR_STRUCT_REALISM_VARS, &realism, 0), 0);
  double value = 0;
  EXPECT_EQ(sim->VarGet(SIMVAR_REALISM, 50, &value, 0), 0);
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(sim->VarGet(SIMVAR_REALISM_CRASH_DETECTION, kEnum, &value, 0), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(make(0)->VarSet(SIMVAR_STRUCT_REALISM_VARS, &realism, 0), 0);
  expect_reports({"shouldn't be initializing AI realism settings here"});

  // Without the eyepoint block nothing is written; with it, feet become metres.
  XYZF64 eye = {9, 9, 9};
  EXPECT_EQ(sim->VarGet(SIMVAR_STRUCT_EYEPOINT_DYNAMIC_OFFSET, kMeters, &eye), 0);
  EXPECT_EQ(eye.x, 9);
  sim->m_pEyepointData = new EyepointData{{10, 20, 30}, {0, 0, 0}};
  EXPECT_EQ(sim->VarGet(SIMVAR_STRUCT_EYEPOINT_DYNAMIC_OFFSET, kMeters, &eye), 0);
  EXPECT_NEAR(eye.z, 9.144, 1e-9);
  EXPECT_EQ(sim->VarGet(SIMVAR_STRUCT_AMBIENT_WIND, kFeetPerSecond, &eye), 0);
  EXPECT_EQ(sim->VarGet(SIMVAR_PLANE_ALTITUDE, kFeet, &eye), -1);
  expect_reports({});

  char text[32] = "x";
  EXPECT_EQ(sim->VarGet(SIMVAR_CATEGORY, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "Boat");
  EXPECT_EQ(sim->VarGet(SIMVAR_TITLE, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(sim->VarGet(SIMVAR_NONE, text, sizeof text, 0), -1);
  expect_reports({"invalid simvar"});
  EXPECT_EQ(sim->VarGet(SIMVAR_CATEGORY, text, 0, 0), -1);
  expect_reports({});
}

TEST_F(SimVarGetTest, RecordFormsOfTheVectorReadsSayItOncePerId) {
  auto sim = make();
  XYZF64 out{};
  for (int id : {SIMVAR_STRUCT_EYEPOINT_DYNAMIC_ANGLE, SIMVAR_EYEPOINT_POSITION}) {
    EXPECT_EQ(sim->VarGet(id, &out, 0), 0);
    m_capture.clear();
    EXPECT_EQ(sim->VarGet(id, &out, 0), 0);
    expect_reports({});
  }
}

// --- the GUID adapter ---------------------------------------------------------------------

GUID variable_guid(std::uint32_t first) {
  return GUID{first, 0xdcf8, 0x11d9, {0xb3, 0xcb, 0x00, 0x07, 0xe9, 0x39, 0xd3, 0xe5}};
}

class RecordingSim final : public ozv_test::SimDouble {
 public:
  int VarGet(int id, int units, double* value, int) override {
    lastId = id;
    lastUnits = units;
    *value = id;
    return 0;
  }
  using SimDouble::VarGet;
  int lastId = -1;
  int lastUnits = -1;
};

TEST_F(SimVarGetTest, GuidsReachTheirVariablesAndDisplayIdsTheTooltipSettings) {
  auto sim = make();
  sim->SetLatitudeRadians(0.25);
  CVarGet adapter(sim.get());
  double value = 0;
  EXPECT_EQ(adapter.GetNumber(variable_guid(0x393bd053), kRadians, &value, 0), 0);
  EXPECT_DOUBLE_EQ(value, 0.25);
  EXPECT_EQ(adapter.GetNumber(variable_guid(0x393bd363), kRadians, &value, 0), -1);
  EXPECT_EQ(adapter.SetNumber(variable_guid(0x393bc00a), kRadians, 0.5, 0), 0);
  EXPECT_DOUBLE_EQ(sim->GetLatitudeRadians(), 0.5);
  LATLONALT lla{};
  EXPECT_EQ(adapter.GetRecord(variable_guid(0x393bd000 + SIMVAR_STRUCT_LATLONALT), &lla, 0), 0);
  EXPECT_EQ(std::memcmp(&lla, sim->GetLatLonAlt(), sizeof lla), 0);
  int first = 0;
  EXPECT_EQ(adapter.GetInteger(variable_guid(0x393bd000 + SIMVAR_STRUCT_LATLONALT), &first), 0);
  EXPECT_EQ(std::memcmp(&first, &lla, sizeof first), 0);
  const XYZF64 body = {1, 2, 3};
  for (auto set : {&IVarGet::SetRecord, &IVarGet::SetStruct, &IVarGet::SetString})
    EXPECT_EQ((adapter.*set)(variable_guid(0x393bd000 + SIMVAR_STRUCT_BODY_VELOCITY), &body, 0), 0);
  char text[16];
  EXPECT_EQ(adapter.GetText(variable_guid(0x393bd000 + SIMVAR_CATEGORY), text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "Boat");

  RecordingSim recorder;
  CVarGet old(&recorder);
  for (const SimVarOldGuid& row : g_SimVarOldGuids) {
    EXPECT_EQ(old.GetNumber(variable_guid(row.first), kFeet, &value, 0), 0);
    EXPECT_EQ(recorder.lastId, row.id) << std::hex << row.first;
  }

  static int asked = 0, askedUnit = 0;
  ShellServices shell;
  shell.EnvironmentVarGet = [](int id, int unit, double* out) {
    asked = id;
    askedUnit = unit;
    *out = 2.75;
    return 0;
  };
  TScopedServices<ShellServices> scoped(g_ShellServices, shell);
  EXPECT_EQ(adapter.GetNumber(variable_guid(0x393bc812), 115, &value, 0), 0);
  EXPECT_EQ(asked, 18);
  EXPECT_EQ(askedUnit, 115);
  int whole = 0;
  EXPECT_EQ(adapter.GetInteger(variable_guid(0x393bc801), &whole), 0);
  EXPECT_EQ(whole, 2);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(askedUnit, 50);
  EXPECT_EQ(adapter.GetRecord(variable_guid(0x393bc801), &lla, 0), -1);
  EXPECT_EQ(adapter.SetNumber(variable_guid(0x393bc801), 50, 1, 0), -1);
  g_ShellServices.EnvironmentVarGet = nullptr;
  EXPECT_EQ(adapter.GetNumber(variable_guid(0x393bc801), 50, &value, 0), -1);
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
