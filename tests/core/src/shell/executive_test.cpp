#include "core/src/shell/executive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/src/academy/pilotrecords_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/config/config.h"
#include "core/src/api/util.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsactions.h"
#include "core/src/include/tservicetable.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/debugmenu_iface.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/framelimiter.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/visualfx/timeinfo_iface.h"
#include "tests/core/src/shell/exec_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using namespace ozv_exec_test;

std::vector<std::string> sequence() {
  std::vector<std::string> s;
  for (const Call& c : calls()) s.push_back(c.what);
  return s;
}

// A session that allows nothing but real time and pauses as told.
class SessionMulti : public IMultiplayer {
 public:
  bool IsHost() override { return false; }
  bool InSession() override { return true; }
  int GetSessionState() override { return 6; }
  void NetRead() override { calls().push_back({"netread", 0, 0}); }
  void NetWrite() override { calls().push_back({"netwrite", 0, 0}); }
  int FilterPauseRequest(int request) override {
    filtered.push_back(request);
    return allowed;
  }
  DWORD GetLoadItemsRemaining() override { return 0; }
  DWORD GetStartWaitCount() override { return 0; }
  bool CanUserControl() override { return true; }
  std::vector<int> filtered;
  int allowed = 0;
};

class ExecutiveTest : public ExecTest {
 protected:
  void TearDown() override {
    g_pMulti = &g_Multi;
    StartupInProgress = 0;
    ExecTest::TearDown();
  }
};

TEST_F(ExecutiveTest, FullFrameRunsChainsAndServicesInOrder) {
  frame(0.125);
  // First pause update announces the sound state; 2.25 ticks give two 18 Hz
  // calls; the fiber slice runs the front-end callbacks once.
  const std::vector<std::string> expected = {"36", "32", "14", "1", "33", "2", "2",
                                             "render", "sound", "callbacks", "35"};
  EXPECT_EQ(sequence(), expected);
  EXPECT_EQ(calls()[3].code, 0u);  // chain 1 gets the frame counter before it counts
  EXPECT_EQ(exec_state().frameCounter, 1u);
  EXPECT_EQ(exec_state().renderFlag, 1);
  EXPECT_EQ(calls()[7].code, 0u);  // the first frame renders with the flag it was given
  calls().clear();
  frame(0.125);
  EXPECT_EQ(calls()[2].what, "1");
  EXPECT_EQ(calls()[2].code, 1u);
  ASSERT_EQ(count_of("render"), 1);
  for (const Call& c : calls())
    if (c.what == "render") {
      EXPECT_EQ(c.code, 1u);
    }
}

TEST_F(ExecutiveTest, UIManagerWithoutRunningSimulationSkipsTheSimulationChains) {
  FakeUIManager ui;
  g_pUIManagerFrame = &ui;
  frame(0.125);
  EXPECT_EQ(count_of("ui"), 1);
  EXPECT_EQ(count_of("32"), 0);
  EXPECT_EQ(count_of("1"), 0);
  EXPECT_EQ(count_of("33"), 0);
  EXPECT_EQ(count_of("2"), 2);
  calls().clear();
  exec_state().simulationRun = 1;
  frame(0.125);
  EXPECT_EQ(count_of("32"), 1);
  EXPECT_EQ(count_of("1"), 1);
  EXPECT_EQ(count_of("33"), 1);
}

TEST_F(ExecutiveTest, TicksCarryTheirRemainder) {
  frame(0.125);  // 2.25 ticks
  EXPECT_EQ(count_of("2"), 2);
  EXPECT_NEAR(exec_state().tickRemainder, 0.25, 1e-5);
  calls().clear();
  frame(0.125);  // 0.25 + 2.25 = 2.5
  EXPECT_EQ(count_of("2"), 2);
  EXPECT_NEAR(exec_state().tickRemainder, 0.5, 1e-5);
  EXPECT_EQ(exec_state().tickCount, 4u);
  EXPECT_EQ(count_of("5"), 1);  // 4 ticks: one 6 Hz call, 1 left
  EXPECT_EQ(exec_state().counter6Hz, 1u);
}

TEST_F(ExecutiveTest, SixHertzCallsFollowOneAnotherInOneFrame) {
  exec_state().counter6Hz = 2;
  frame(0.25);  // 4.5 ticks: 4 more
  EXPECT_EQ(count_of("5"), 2);
  EXPECT_EQ(exec_state().counter6Hz, 0u);
}

TEST_F(ExecutiveTest, OneHertzCodeCountsWholeSimulatedSeconds) {
  for (int i = 0; i < 24; ++i) frame(0.125);  // 3 s
  std::vector<DWORD> codes;
  for (const Call& c : calls())
    if (c.what == "3") codes.push_back(c.code);
  EXPECT_EQ(codes, (std::vector<DWORD>{1, 2, 3}));
}

TEST_F(ExecutiveTest, SlowTicksEachRunWhenDue) {
  struct Case {
    double frameSeconds;
    int frames;
  } cases[] = {
      {0.125, 8 * 33},  // 33 s in small frames
      {0.99609375, 34},  // frames of about a second: the 1 Hz tick every frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    exec_reset_for_tests();
    calls().clear();
    for (int i = 0; i < c.frames; ++i) frame(c.frameSeconds);
    const int seconds = count_of("3");
    EXPECT_GE(seconds, 32);
    // Each 4 s and 8 s tick comes at most one frame after it fell due.
    EXPECT_GE(count_of("4"), seconds / 4 - 1);
    EXPECT_GE(count_of("6"), seconds / 8 - 1);
    EXPECT_LE(count_of("4"), seconds / 4);
    EXPECT_LE(count_of("6"), seconds / 8);
  }
}

TEST_F(ExecutiveTest, FourSecondTickWaitsForTheFrameAfterTheOneHertzTickThatMadeItDue) {
  exec_state().counter1Hz = 17;
  exec_state().counter4Sec = 3;
  frame(0.125);
  EXPECT_EQ(count_of("3"), 1);
  EXPECT_EQ(count_of("4"), 0);
  EXPECT_EQ(exec_state().counter4Sec, 4u);
  calls().clear();
  frame(0.125);
  EXPECT_EQ(count_of("3"), 0);
  EXPECT_EQ(count_of("4"), 1);
  EXPECT_EQ(exec_state().counter4Sec, 0u);
}

TEST_F(ExecutiveTest, OneHertzTickAdvancesTheSharedSeedByTwoSteps) {
  random_seeds_set(12345, 0.5);
  exec_state().counter1Hz = 18;
  exec_slow_ticks();
  const int afterTick = GetRandomNumber(0, 1 << 30);
  random_seeds_set(12345, 0.5);
  GetRandomNumber(0, 1);
  EXPECT_EQ(GetRandomNumber(0, 1 << 30), afterTick);
}

TEST_F(ExecutiveTest, PauseTransitionsAreAnnouncedOnce) {
  struct Step {
    int request;
    int windowRequest;
    int paused;
    std::vector<DWORD> messages;
    std::vector<std::string> chains;  // chains 10, 14, 40 as called
  } steps[] = {
      {0, 0, 0, {}, {"14"}},  // the first update announces the sound state
      {0, 0, 0, {}, {}},
      {1, 0, 1, {56}, {"40", "10", "14"}},
      {1, 0, 1, {}, {"10"}},
      {0, 2, 1, {}, {"10"}},  // still paused; sound stays muted
      {0, 0, 0, {57}, {"40", "14"}},
      {2, 0, 1, {56}, {"40", "10"}},  // pause that keeps the sound
      {0, 1, 1, {}, {"10", "14"}},
      {0, 0, 0, {57}, {"40", "14"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.request * 10 + step.windowRequest);
    calls().clear();
    exec_state().pauseRequest = step.request;
    exec_state().windowPauseRequest = step.windowRequest;
    EXPECT_EQ(exec_update_pause_state(), step.paused);
    EXPECT_EQ(g_bExecPaused, step.paused) << "the flag the simulation reads";
    EXPECT_EQ(messages(), step.messages);
    std::vector<std::string> chains;
    for (const Call& c : calls())
      if (c.what == "10" || c.what == "14" || c.what == "40") chains.push_back(c.what);
    EXPECT_EQ(chains, step.chains);
  }
}

TEST_F(ExecutiveTest, PauseChainsCarryTheirCodesAndTheSoundFlag) {
  exec_update_pause_state();
  EXPECT_EQ(calls().back().data, 1);  // sound on
  calls().clear();
  exec_state().pauseRequest = PAUSE_ON;
  exec_update_pause_state();
  for (const Call& c : calls()) {
    if (c.what == "40") {
      EXPECT_EQ(c.code, 1u);
    }
    if (c.what == "14") {
      EXPECT_EQ(c.data, 0);
    }
  }
  calls().clear();
  exec_state().pauseRequest = PAUSE_NONE;
  exec_update_pause_state();
  for (const Call& c : calls()) {
    if (c.what == "40") {
      EXPECT_EQ(c.code, 0u);
    }
    if (c.what == "14") {
      EXPECT_EQ(c.data, 1);
    }
  }
}

TEST_F(ExecutiveTest, SlewingSilencesSoundUnlessTheSettingsSayOtherwise) {
  ozv_test::TempFolder folder;
  const std::string previous = configuration_main_file_get() ? configuration_main_file_get() : "";
  struct Case {
    const char* settings;
    int master;
    double slewing;
    bool withUserSim;
    int sound;
  } cases[] = {
      {"", 1, 0.0, true, 1},
      {"", 1, 1.0, true, 0},
      {"", 0, 0.0, true, 0},
      {"", 1, 0.0, false, 1},  // no user simulation counts as not slewing
      {"[MAIN]\nSOUND_WITH_SLEW=1\n", 1, 1.0, true, 1},
      {"[MAIN]\nSOUND_WITH_SLEW=1\n", 0, 0.0, true, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string path = folder.program() + "\\settings" + std::to_string(n++) + ".cfg";
    folder.write("settings" + std::to_string(n - 1) + ".cfg", c.settings);
    configuration_main_file_set(path.c_str());
    exec_reset_for_tests();
    soundSwitch = c.master;
    user_sim().slewing = c.slewing;
    if (!c.withUserSim) g_Sim1Services.UserSimGet = nullptr;
    exec_update_pause_state();
    EXPECT_EQ(exec_state().soundActive, c.sound);
    g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&user_sim()); };
  }
  configuration_main_file_set(previous.c_str());
}

// The executive's slew read reaches the user's real object.
TEST_F(ExecutiveTest, TheRealObjectsSlewSilencesSound) {
  static ModuleSim* user = nullptr;
  ModuleSim sim(nullptr, "Airplane", 1);
  user = &sim;
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(user); };
  soundSwitch = 1;
  for (int slewing : {0, 1}) {
    exec_reset_for_tests();
    sim.m_bSlewActive = slewing;
    exec_update_pause_state();
    EXPECT_EQ(exec_state().soundActive, slewing ? 0 : 1);
  }
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&user_sim()); };
  user = nullptr;
}

TEST_F(ExecutiveTest, SimulationRateChangesAreAnnouncedOutsideSessions) {
  g_SimScheduler.m_nSimSpeed = 512;
  frame(0.125);
  frame(0.125);
  ASSERT_EQ(messages(), (std::vector<DWORD>{282}));
  for (const Call& c : calls())
    if (c.what == "16") {
      EXPECT_EQ(c.data, 512);
    }
  EXPECT_EQ(exec_state().lastSimRate, 512);
}

TEST_F(ExecutiveTest, SessionReturnsTheRateToRealTimeSilently) {
  SessionMulti session;
  g_pMulti = &session;
  g_SimScheduler.m_nSimSpeed = 512;
  frame(0.125);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 256);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(count_of("netread"), 1);
  EXPECT_EQ(count_of("netwrite"), 1);
}

TEST_F(ExecutiveTest, SessionFiltersPauseRequestsThatDifferFromThePauseState) {
  SessionMulti session;
  g_pMulti = &session;
  exec_update_pause_state();
  EXPECT_TRUE(session.filtered.empty());
  exec_state().pauseRequest = PAUSE_ON;
  session.allowed = PAUSE_NONE;
  EXPECT_EQ(exec_update_pause_state(), 0);
  EXPECT_EQ(session.filtered, (std::vector<int>{PAUSE_ON}));
  EXPECT_EQ(exec_state().pauseRequest, PAUSE_NONE);
}

TEST_F(ExecutiveTest, ContinuousModeGivesJobsTheWholeCappedFrame) {
  exec_limiter_set_fps(exec_sim_limiter(), 50);
  StartupInProgress = 1;  // frames run continuously
  // Every callback run takes 1/512 s of the 20 ms frame, whose slice ends
  // 0.1 ms early: 10.19 runs' worth, so the 11th starts and ends it.
  g_SceneryServices.CallbackProcess = [](int) {
    calls().push_back({"callbacks", 0, 0});
    InjectedClock::advance(1.0 / 512);
  };
  frame(0.125);
  EXPECT_EQ(count_of("callbacks"), 11);
  EXPECT_EQ(calls().back().what, "35");
}

TEST_F(ExecutiveTest, WithoutCapOrContinuousModeJobsRunOnce) {
  StartupInProgress = 1;
  frame(0.125);
  EXPECT_EQ(count_of("callbacks"), 1);
  StartupInProgress = 0;
  calls().clear();
  exec_limiter_set_fps(exec_sim_limiter(), 50);
  frame(0.125);
  EXPECT_EQ(count_of("callbacks"), 1);
}

TEST_F(ExecutiveTest, ReducedFramesWaitForAllowingFrameWhileAUIManagerExists) {
  FakeUIManager ui;
  g_pUIManagerFrame = &ui;
  ASSERT_EQ(loading_dialog().RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  calls().clear();
  frame(0.125);
  // No loading step: the bottom frame does not allow loading.
  EXPECT_EQ(loading_dialog().GetDisplayedState(), MAIN_LOADING_STATE_NONE);
  EXPECT_EQ(count_of("36"), 0);
  // The UI limiter paces the UI: the first query opens the frame.
  EXPECT_EQ(exec_state().frameCounter, 1u);
  int panelFrame = 0;
  execPushAllowLoading(&panelFrame, 1);
  frame(0.125);
  EXPECT_NE(loading_dialog().GetDisplayedState(), MAIN_LOADING_STATE_NONE);
  execPopAllowLoading(&panelFrame);
}

TEST_F(ExecutiveTest, ReducedFrameRendersTheUIAtTheUILimitersPace) {
  FakeUIManager ui;
  ui.panelShown = true;
  g_pUIManagerFrame = &ui;
  exec_limiter_set_fps(exec_ui_limiter(), 24);
  ASSERT_EQ(loading_dialog().RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  calls().clear();
  int renders = 0;
  for (int i = 0; i < 48; ++i) {
    frame(1.0 / 96);
    renders = count_of("render");
  }
  // Half a second of frames at 96 per second: about 12 of them rendered.
  EXPECT_GE(renders, 11);
  EXPECT_LE(renders, 13);
  EXPECT_EQ(count_of("ui"), renders);
}

TEST_F(ExecutiveTest, AllowLoadingStackKeepsPoppedFramesUnderLiveOnes) {
  int a = 0, b = 0, c = 0;
  exec_limiter_init();
  EXPECT_EQ(exec_state().allowLoading, 0);
  execPushAllowLoading(&a, 1);
  execPushAllowLoading(&b, 0);
  execPushAllowLoading(&c, 1);
  EXPECT_EQ(exec_state().allowLoading, 1);
  execPopAllowLoading(&b);  // below a live frame: stays
  EXPECT_EQ(exec_allow_loading_stack().GetCount(), 4);
  EXPECT_EQ(exec_state().allowLoading, 1);
  execPopAllowLoading(&c);  // c and b leave; a decides
  EXPECT_EQ(exec_allow_loading_stack().GetCount(), 2);
  EXPECT_EQ(exec_state().allowLoading, 1);
  execPopAllowLoading(&a);
  EXPECT_EQ(exec_allow_loading_stack().GetCount(), 1);
  EXPECT_EQ(exec_state().allowLoading, 0);
}

TEST_F(ExecutiveTest, PoppingAClientWithoutLiveFrameIsReportedAndStillCleansTheTop) {
  int a = 0, stranger = 0;
  exec_limiter_init();
  execPushAllowLoading(&a, 1);
  ozv_test::ReportCapture reports;
  execPopAllowLoading(&stranger);
  EXPECT_TRUE(reports.contains("foundClient"));
  EXPECT_EQ(exec_allow_loading_stack().GetCount(), 2);
  EXPECT_EQ(exec_state().allowLoading, 1);
}

TEST_F(ExecutiveTest, MissingSessionObjectIsReportedAndRunsNoFrame) {
  g_pMulti = nullptr;
  ozv_test::ReportCapture reports;
  frame(0.125);
  EXPECT_TRUE(reports.contains("g_pMulti"));
  EXPECT_TRUE(calls().empty());
}

}  // namespace

namespace {

using namespace ozv_exec_test;


class RecordingTime : public CTimeInfo {
 public:
  void SetZuluYear(int v) override { log.push_back("zy" + std::to_string(v)); }
  void SetZuluDayOfYear(int v) override { log.push_back("zd" + std::to_string(v)); }
  void SetZuluHour(int v) override { log.push_back("zh" + std::to_string(v)); }
  void SetZuluMinute(int v) override { log.push_back("zm" + std::to_string(v)); }
  void SetLocalHour(int v) override { log.push_back("lh" + std::to_string(v)); }
  void SetLocalMinute(int v) override { log.push_back("lm" + std::to_string(v)); }
  void AddSeconds(double s) override { log.push_back("+" + std::to_string(static_cast<int>(s))); }
  void ZeroSeconds() override { log.push_back("s0"); }
  std::vector<std::string> log;
};

struct InitRecord {
  std::vector<std::string> steps;
  RecordingTime time;
  void* flightLoaded = nullptr;
  void* flightSaved = nullptr;
};

InitRecord& rec() {
  static InitRecord r;
  return r;
}

class ExecInitTest : public ExecTest {
  TScopedServices<AcademyServices> m_academyServices{g_AcademyServices, {}};
  TScopedServices<ControlsServices> m_controlsServices{g_ControlsServices, {}};
  TScopedServices<VisualFxServices> m_visualFxServices{g_VisualFxServices, {}};

 protected:
  void SetUp() override {
    ExecTest::SetUp();
    rec().steps.clear();
    rec().time.log.clear();
    controls_services_install();
    g_pTimeInfo = &rec().time;
    g_VisualFxServices.UpdateLightValues = [] { rec().steps.push_back("lights"); };
    g_VisualFxServices.TimeDateSeasonFlightLoad = [](void* f) { rec().flightLoaded = f; };
    g_VisualFxServices.TimeDateSeasonFlightSave = [](void* f) { rec().flightSaved = f; };
    menu_reset_for_tests();
    g_AcademyServices.LogbookSystemInit = [] { rec().steps.push_back("logbook"); };
    g_AcademyServices.RewardSystemInit = [] { rec().steps.push_back("rewards"); };
    g_AcademyServices.LogbookSystemDeinit = [] { rec().steps.push_back("~logbook"); };
    g_AcademyServices.RewardSystemDeinit = [] { rec().steps.push_back("~rewards"); };
  }
  void TearDown() override {
    g_pTimeInfo = nullptr;
    menu_reset_for_tests();
    g_GlobalRealism = REALISM_DEFAULTS;
    const APPLICATION_CALLBACKS none = {};
    application_callbacks_set(&none);
    ExecTest::TearDown();
  }
};

TEST_F(ExecInitTest, StartUpRegistersTheFrameAndItsServicesAndShutdownUndoesIt) {
  exec_init();
  ASSERT_TRUE(application_callbacks_get());
  EXPECT_EQ(application_callbacks_get()->Frame, &executive);
  EXPECT_EQ(application_callbacks_get()->EventProc, &event_proc);
  EXPECT_NE(exec_guid_library(), nullptr);
  EXPECT_EQ(rec().steps, (std::vector<std::string>{"lights", "logbook", "rewards"}));
  // "Lighting Debug Window" and "Frame Rate Limiter", parked until the
  // menu bar exists.
  EXPECT_EQ(menu_parked_count(IDM_DEBUG1), 2u);
  EXPECT_EQ(controls_actions_count(), 1u) << "the clock keys' registry";
  EXPECT_EQ(exec_allow_loading_stack().GetCount(), 1);
  EXPECT_EQ(exec_ui_limiter().fpsLimit, 24u);

  rec().steps.clear();
  chain_broadcast(CHAIN_1HZ_SYNC, 0, nullptr);
  EXPECT_EQ(rec().steps, (std::vector<std::string>{"lights"}));
  int flight = 0;
  chain_broadcast(CHAIN_MESSAGE, MSG_FLIGHT_READ, &flight);
  EXPECT_EQ(rec().flightLoaded, &flight);
  chain_broadcast(CHAIN_MESSAGE, MSG_FLIGHT_WRITE, &flight);
  EXPECT_EQ(rec().flightSaved, &flight);

  rec().steps.clear();
  exec_deinit();
  EXPECT_EQ(rec().steps, (std::vector<std::string>{"~rewards", "~logbook"}));
  EXPECT_FALSE(controls_actions_map_exists()) << "the registry is gone";
  EXPECT_EQ(exec_guid_library(), nullptr);
  EXPECT_EQ(exec_allow_loading_stack().GetCount(), 0);
  rec().steps.clear();
  rec().flightLoaded = nullptr;
  chain_broadcast(CHAIN_1HZ_SYNC, 0, nullptr);
  chain_broadcast(CHAIN_MESSAGE, MSG_FLIGHT_READ, &flight);
  EXPECT_TRUE(rec().steps.empty());
  EXPECT_EQ(rec().flightLoaded, nullptr);
}

TEST_F(ExecInitTest, KeyEventsSetAndMoveTheSimulationTime) {
  exec_init();
  struct Case {
    DWORD id;
    DWORD data;
    const char* effect;
  } cases[] = {
      {KEY_ZULU_YEAR_SET, 2031, "zy2031"}, {KEY_ZULU_DAY_SET, 45, "zd45"},   {KEY_ZULU_HOURS_SET, 7, "zh7"},
      {KEY_ZULU_MINUTES_SET, 59, "zm59"},  {KEY_CLOCK_HOURS_SET, 23, "lh23"}, {KEY_CLOCK_MINUTES_SET, 0, "lm0"},
      {KEY_CLOCK_HOURS_DEC, 0, "+-3600"},  {KEY_CLOCK_HOURS_INC, 0, "+3600"}, {KEY_CLOCK_MINUTES_DEC, 0, "+-60"},
      {KEY_CLOCK_MINUTES_INC, 0, "+60"},   {KEY_CLOCK_SECONDS_ZERO, 0, "s0"}, {KEY_AUTORUDDER_TOGGLE, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rec().time.log.clear();
    rec().steps.clear();
    const CONTROL_EVENT event = {c.id, CONTROL_SOURCE_KEYBOARD, 0, c.data};
    const int autoCoord = g_GlobalRealism.AutoCoord;
    ASSERT_EQ(IControlsActions_Process(c.id, &event, nullptr), 1);
    if (c.effect) {
      EXPECT_EQ(rec().time.log, (std::vector<std::string>{c.effect}));
    } else {
      EXPECT_EQ(g_GlobalRealism.AutoCoord, autoCoord ? 0 : 1);
      IControlsActions_Process(c.id, &event, nullptr);
      EXPECT_EQ(g_GlobalRealism.AutoCoord, autoCoord);
    }
  }
  exec_deinit();
}

TEST_F(ExecInitTest, WithoutControlsRegistryStartUpAndShutdownStillRun) {
  g_ControlsServices.IControlsActionsNew = nullptr;
  exec_init();
  EXPECT_FALSE(controls_actions_map_exists());
  exec_deinit();
}

}  // namespace
