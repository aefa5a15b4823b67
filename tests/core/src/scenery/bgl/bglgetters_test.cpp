// The computed variables of display lists, the writes that reach the user
// aircraft and the apparent-size tests, each against doubles of its owner.
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <utility>
#include <vector>

#include "core/src/api/clock.h"
#include "core/src/controls/eventids.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/bgl/bglvars.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/awind.h"
#include "tests/core/src/scenery/bgl/bgl_list.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"
#include "tests/support/sim_double.h"

namespace {

using bgl_test::ListWriter;
using Bytes = std::vector<std::uint8_t>;

// The user aircraft: variables by (id, index), the writes and events it got.
class AircraftDouble : public ozv_test::SimDouble {
 public:
  std::map<std::pair<int, int>, double> values;
  struct Set {
    int id, units;
    double value;
    int index;
  };
  std::vector<Set> sets;
  std::vector<int> events;
  int reads = 0;
  int VarGet(int id, int, double* value, int index) override {
    ++reads;
    const auto found = values.find({id, index});
    if (found == values.end()) return -1;
    *value = found->second;
    return 0;
  }
  int VarSet(int id, int units, double value, int index) override {
    sets.push_back({id, units, value, index});
    values[{id, index}] = value;
    return 0;
  }
  int EventProcess(int event, DWORD, DWORD) override {
    events.push_back(event);
    return 1;
  }
};

// The owners' state the getters read, set by each test.
struct World {
  AircraftDouble* aircraft = nullptr;
  std::uint32_t frame = 1;
  std::uint32_t ticks = 0;
  G3D_BGL_OBJECT object{};
  TIME_INFO_FIELDS time{};
  bool weatherKnown = false;
  float weather[3] = {};
  int weatherCalls = 0;
  float zoom = 1.0f;
};
World* g_world = nullptr;

class BglGetters : public ::testing::Test {
 protected:
  void SetUp() override {
    g_world = &world;
    sim1->UserSimGet = [] { return static_cast<ISim*>(g_world->aircraft); };
    shell->FrameCounter = [] { return g_world->frame; };
    shell->TickCount = [] { return g_world->ticks; };
    g3d->BglObjectState = [](G3D_BGL_OBJECT* out) { *out = g_world->object; };
    fx->TimeInfoFieldsGet = [](TIME_INFO_FIELDS* out) {
      *out = g_world->time;
      return true;
    };
    weather->SurfaceValuesAt = [](const LATLONALT*, int request, float* value, float* direction, int* level) {
      EXPECT_EQ(request, 8);
      ++g_world->weatherCalls;
      *value = g_world->weather[0];
      *direction = g_world->weather[1];
      *level = static_cast<int>(g_world->weather[2]);
      return g_world->weatherKnown;
    };
    g2d->CameraZoom = [](AWIND*, float* zoom) {
      *zoom = g_world->zoom;
      return true;
    };
    getvar_init();
  }
  void TearDown() override {
    getvar_deinit();
    LeStore<std::uint16_t>(bgl_global_word(824, 2), 0);
    LeStore<std::uint32_t>(bgl_global_word(826, 4), 0);
    bgl_vars_begin_run(nullptr, 0);
    g_nBglMode = BGL_MODE_DRAW;
    g_world = nullptr;
  }
  static std::uint32_t read(std::uint16_t token, std::size_t width = 2, int* result = nullptr) {
    bgl_vars_begin_run(nullptr, 0);
    std::uint8_t* at = nullptr;
    const int r = getvar(token, &at, width);
    if (result) *result = r;
    return width == 2 ? LeLoad<std::uint16_t>(at) : LeLoad<std::uint32_t>(at);
  }
  // Runs one SETWRD (or SETWORD_LOW64K) record, with an instance block or none.
  static void setwrd(std::uint16_t opcode, std::uint16_t token, std::int16_t value, bool instance) {
    ListWriter w;
    w.op(opcode).w16(token).w16(static_cast<std::uint16_t>(value)).eof();
    Bytes list = w.bytes();
    std::uint8_t block[0x300] = {};
    bgl_interpret_internal(list.data(), list.size(), instance ? block : nullptr, sizeof block, nullptr);
  }

  World world;
  AircraftDouble aircraft;
  TScopedServices<Sim1Services> sim1{g_Sim1Services};
  TScopedServices<ShellServices> shell{g_ShellServices};
  TScopedServices<G3dServices> g3d{g_G3dServices};
  TScopedServices<VisualFxServices> fx{g_VisualFxServices};
  TScopedServices<WeatherServices> weather{g_WeatherServices};
  TScopedServices<G2dServices> g2d{g_G2dServices};
};

TEST_F(BglGetters, TheTwoSpecialWritesReachTheUserAircraft) {
  struct Case {
    const char* what;
    int mode;
    std::uint16_t opcode, token;
    bool instance, shadows, withAircraft;
    std::size_t events, sets;
    const char* report;
  };
  const Case cases[] = {
      {"648 sends one repair", BGL_MODE_DRAW, BGLOP_SETWRD, 648, false, false, true, 1, 0, nullptr},
      {"648 in a query run too", BGL_MODE_QUERY, BGLOP_SETWRD, 648, false, false, true, 1, 0, nullptr},
      {"none in a shadow pass", BGL_MODE_DRAW, BGLOP_SETWRD, 648, false, true, true, 0, 0, nullptr},
      {"644 sets the crash flag", BGL_MODE_DRAW, BGLOP_SETWRD, 644, false, false, true, 0, 1, nullptr},
      {"none through an instance block", BGL_MODE_DRAW, BGLOP_SETWRD, 648, true, false, true, 0, 0, nullptr},
      {"the low form is global", BGL_MODE_DRAW, BGLOP_SETWORD_LOW64K, 648, true, false, true, 1, 0, nullptr},
      {"another token stays in the list", BGL_MODE_DRAW, BGLOP_SETWRD, 786, false, false, true, 0, 0, nullptr},
      {"no aircraft", BGL_MODE_DRAW, BGLOP_SETWRD, 648, false, false, false, 0, 0, "bad pUserSim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aircraft = AircraftDouble{};
    world.aircraft = c.withAircraft ? &aircraft : nullptr;
    LeStore<std::uint16_t>(bgl_global_word(824, 2), c.shadows ? 1 : 0);
    g_nBglMode = c.mode;
    ozv_test::ExpectReports expect(c.report ? std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, c.report}}
                                            : std::vector<ozv_test::ExpectedReport>{});
    setwrd(c.opcode, c.token, 3, c.instance);
    g_nBglMode = BGL_MODE_DRAW;
    EXPECT_EQ(aircraft.events.size(), c.events);
    if (c.events) {
      EXPECT_EQ(aircraft.events[0], static_cast<int>(KEY_REPAIR_AND_REFUEL));
    }
    ASSERT_EQ(aircraft.sets.size(), c.sets);
    if (c.sets) {
      EXPECT_EQ(aircraft.sets[0].id, SIMVAR_CRASH_FLAG);
      EXPECT_EQ(aircraft.sets[0].units, UNITS_ENUM);
      EXPECT_EQ(aircraft.sets[0].value, 3.0);
      EXPECT_EQ(aircraft.sets[0].index, 0);
      EXPECT_EQ(read(644), 3u);
    }
  }
}

TEST_F(BglGetters, AircraftTokensAreReadOncePerFrame) {
  world.aircraft = &aircraft;
  aircraft.values = {{{SIMVAR_ADF_FREQUENCY, 1}, 0x0345},       {{SIMVAR_NAV_ACTIVE_FREQUENCY, 2}, 0x1090},
                     {{SIMVAR_TRANSPONDER_CODE, 1}, 0x7700},    {{SIMVAR_SIM_ON_GROUND, 0}, 1.0},
                     {{SIMVAR_OLD_ENG_STARTER, 1}, 1.9},        {{SIMVAR_MAGVAR, 0}, 0.5},
                     {{SIMVAR_CRASH_FLAG, 0}, 2.0}};
  const std::pair<std::uint16_t, std::uint32_t> cases[] = {
      {1980, 0x0345}, {1986, 0x1090}, {1988, 0x7700}, {2004, 1}, {5822, 1}, {756, 5215}, {644, 2}};
  for (const auto& [token, value] : cases) {
    SCOPED_TRACE(token);
    EXPECT_EQ(read(token), value);
  }
  const int reads = aircraft.reads;
  read(1980);
  EXPECT_EQ(aircraft.reads, reads) << "read again in the same frame";
  ++world.frame;
  aircraft.values[{SIMVAR_ADF_FREQUENCY, 1}] = 0x0400;
  EXPECT_EQ(read(1980), 0x0400u);
}

TEST_F(BglGetters, WithoutAnAircraftTokensReadZeroAndReportAtMostTwice) {
  ozv_test::ReportCapture capture;
  for (int frame = 0; frame < 5; ++frame, ++world.frame) {
    EXPECT_EQ(read(1982), 0u);
  }
  EXPECT_LE(capture.assertions(), 2);
  EXPECT_EQ(capture.assertions(), capture.count(DEBUGR_LEVEL_ASSERT, "No aircraft to get data from"));
}

TEST_F(BglGetters, GettersRefuseTokensNotTheirOwn) {
  struct Case {
    int (*getter)(std::uint16_t, std::uint8_t**);
    const char* report;
    int calls;  // the time and simulation getters report twice at most
  };
  const Case cases[] = {
      {getvar_time_system, "Bad Token ID passed to getvar_time_system", 3},
      {getvar_simvar, "Bad Token ID passed to getvar_simvar", 3},
      {getvar_beacon, "Unsupported beacon token", 1},
      {getvar_weather, "Unsupported getvar_weather", 1},
      {getvar_app_milliseconds, "Unsupported getvar_app_milliseconds", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ozv_test::ReportCapture capture;
    for (int i = 0; i < c.calls; ++i) {
      std::uint8_t* at = nullptr;
      EXPECT_EQ(c.getter(642 + 1, &at), 0);
    }
    EXPECT_GE(capture.count(DEBUGR_LEVEL_ASSERT, c.report), c.calls > 1 ? 0 : 1);
    EXPECT_LE(capture.count(DEBUGR_LEVEL_ASSERT, c.report), 2);
    EXPECT_EQ(capture.assertions(), capture.count(DEBUGR_LEVEL_ASSERT, c.report));
  }
}

TEST_F(BglGetters, TimeTokensFollowTheSimulationTime) {
  world.time.localHour = 14;
  world.time.localMinute = 30;
  world.time.zuluHour = 22;
  world.time.zuluMinute = 31;
  world.time.zuluDayOfYear = 200;
  world.time.zuluYear = 2026;
  world.time.timeZoneOffsetMinutes = -480;
  world.time.localSeason = 2;
  const std::pair<std::uint16_t, std::uint32_t> cases[] = {{866, 14},  {867, 30},   {904, 31},
                                                           {905, 22},  {906, 200},  {908, 2026},
                                                           {910, static_cast<std::uint32_t>(-28800)}, {1784, 2}};
  for (const auto& [token, value] : cases) {
    SCOPED_TRACE(token);
    EXPECT_EQ(read(token, 4), value);
  }
  // Without the simulation's time every token is 0, and not found.
  fx->TimeInfoFieldsGet = nullptr;
  int result = -1;
  EXPECT_EQ(read(866, 2, &result), 0u);
  EXPECT_EQ(result, 0);
}

TEST_F(BglGetters, WeatherTokensAreRefreshedPerFrameAndPlace) {
  struct Case {
    bool known;
    float value, direction, level;
    std::uint16_t v3186, v3188, v3190;
  };
  const Case cases[] = {
      {true, 12.7f, 90.0f, 3, 12, 16384, 5}, {true, 0, 180.0f, 5, 0, 32768, 10},
      {true, 1, 0, 9, 1, 0, 0},              {false, 12.7f, 90.0f, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ++world.frame;
    world.weatherKnown = c.known;
    world.weather[0] = c.value;
    world.weather[1] = c.direction;
    world.weather[2] = c.level;
    EXPECT_EQ(read(3186), c.v3186);
    EXPECT_EQ(read(3188), c.v3188);
    EXPECT_EQ(read(3190), c.v3190);
  }
  const int calls = world.weatherCalls;
  read(3186);
  EXPECT_EQ(world.weatherCalls, calls);
  world.object.position.lat = std::int64_t{5} << 32;
  read(3186);
  EXPECT_EQ(world.weatherCalls, calls + 1);
  // No weather at all: three zeros.
  weather->SurfaceValuesAt = nullptr;
  ++world.frame;
  EXPECT_EQ(read(3188), 0u);
}

TEST_F(BglGetters, ViewerScaleClockAndBeaconTokens) {
  world.object.viewer[0] = 1.5f;
  world.object.viewer[1] = -2.25f;
  world.object.viewer[2] = 40000.0f;
  world.object.scaleState = 3;
  world.ticks = 100;
  // Whole latitude 1 and longitude 2: the beacon pattern moves by 3 bits.
  world.object.position.lat = std::int64_t{1} << 32;
  world.object.position.lon = std::int64_t{2} << 32;
  const std::pair<std::uint16_t, std::uint32_t> cases[] = {
      {892, 0x8000}, {894, 1},    {668, 1},    {896, 0xC000}, {898, 0xFFFD}, {670, 0xFFFD}, {900, 0},
      {902, 0x7FFF}, {672, 0x7FFF}, {846, 0}, {890, 1},      {1532, 100},   {2880, 5},
      {642, (std::uint32_t{bgl_beacon_pattern()} << 3) & 0xFFFF}};
  for (const auto& [token, value] : cases) {
    SCOPED_TRACE(token);
    EXPECT_EQ(read(token), value);
  }
  const auto before = static_cast<std::uint64_t>(clock_milliseconds_get());
  const std::uint32_t low = read(9219, 4);
  const std::uint32_t high = read(9220, 4);
  const auto after = static_cast<std::uint64_t>(clock_milliseconds_get());
  EXPECT_GE(low, static_cast<std::uint32_t>(before));
  EXPECT_LE(low, static_cast<std::uint32_t>(after));
  EXPECT_GE(high, static_cast<std::uint32_t>(before >> 16));
  EXPECT_LE(high, static_cast<std::uint32_t>(after >> 16));
}

TEST_F(BglGetters, SizeTestsCompareWithTheApparentFactors) {
  AWIND view{};
  view.ViewRect = {0, 0, 800, 600};
  world.zoom = 2.0f;
  world.object.distance = 100.0f;
  LeStore<std::uint32_t>(bgl_global_word(826, 4), 100 * 256);
  // Across: 400 x 2 / 100 = 8 pixels a metre; up: 300 x 2 / 100 = 6.
  ComputeApparentRadiusFactor(&view);
  float h = 0, v = 0;
  bgl_apparent_factors(&h, &v);
  EXPECT_FLOAT_EQ(h, 8.0f);
  EXPECT_FLOAT_EQ(v, 6.0f);
  struct Case {
    std::uint16_t opcode, size, pixels;
    bool passes;
  };
  const Case cases[] = {
      {BGLOP_IFSIZEV, 0, 0, true},   {BGLOP_IFSIZEV, 0, 1, false},  {BGLOP_IFSIZEV, 10, 60, true},
      {BGLOP_IFSIZEV, 10, 61, false}, {BGLOP_IFSIZEH, 10, 80, true}, {BGLOP_IFSIZEH, 10, 81, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opcode << " " << c.size << " " << c.pixels);
    ListWriter w;
    const auto test = w.at();
    w.op(c.opcode).w16(0).w16(c.size).w16(c.pixels);
    w.op(BGLOP_SETWRD).w16(0).w16(1).eof();
    const auto failed = w.at();
    w.op(BGLOP_SETWRD).w16(0).w16(2).eof();
    LeStore<std::int16_t>(&w.bytes()[test + 2], static_cast<std::int16_t>(failed - test));
    Bytes list = w.bytes();
    std::uint8_t block[2] = {};
    const std::uint32_t passed = bgl_size_tests_passed();
    bgl_interpret_internal(list.data(), list.size(), block, sizeof block, nullptr);
    EXPECT_EQ(block[0], c.passes ? 1 : 2);
    EXPECT_EQ(bgl_size_tests_passed(), passed + (c.passes ? 1 : 0));
  }
}

TEST_F(BglGetters, ApparentFactorsWithoutViewOrDistanceAreUnbounded) {
  AWIND view{};
  view.ViewRect = {0, 0, 800, 600};
  world.object.distance = 100.0f;
  struct Case {
    const char* what;
    AWIND* view;
    std::uint32_t distanceWord;
  };
  const Case cases[] = {{"no view", nullptr, 100 * 256}, {"distance word 0", &view, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeStore<std::uint32_t>(bgl_global_word(826, 4), c.distanceWord);
    ComputeApparentRadiusFactor(c.view);
    float h = 0, v = 0;
    bgl_apparent_factors(&h, &v);
    EXPECT_EQ(h, FLT_MAX);
    EXPECT_EQ(v, FLT_MAX);
  }
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "ViewRect.size_y > 0"}, {DEBUGR_LEVEL_ASSERT, "nScreenSize > 0"}});
    LeStore<std::uint32_t>(bgl_global_word(826, 4), 256);
    view.ViewRect.size_y = 0;
    ComputeApparentRadiusFactor(&view);
  }
}

TEST_F(BglGetters, ApparentSizeInPixelsScalesByZoomAndViewHeight) {
  struct ViewDevice : ozv_test::NullG2D {
    AWIND* view = nullptr;
    AWIND* GetTargetAWind() override { return view; }
  };
  AWIND view{};
  view.ViewRect = {0, 0, 800, 601};
  world.zoom = 2.0f;
  ViewDevice device;
  device.view = &view;
  // 10 m at 100 m: 10 x 2.5 x 2 x 300 / 100.
  EXPECT_FLOAT_EQ(ApparentSizeInPixels(&device, 10.0f, 100.0f), 150.0f);
  EXPECT_EQ(ApparentSizeInPixels(&device, 10.0f, 0.0f), FLT_MAX);
  device.view = nullptr;
  EXPECT_EQ(ApparentSizeInPixels(&device, 10.0f, 100.0f), 0.0f);
}

}  // namespace
