// The scheduler's own check, run through the unit-test manager over an
// injected clock and the real frame handler.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/simscheduler/simscheduler_iface.h"
#include "core/src/simscheduler/simschedulerselftest.h"
#include "tests/core/src/simscheduler/simscheduler_fixture.h"
#include "tests/support/settings_file.h"
#include "tests/support/sim_double.h"
#include "tests/core/temp_folder.h"

namespace {

using simscheduler_test::SchedulerTest;

LONGLONG g_counter = 0;
LONGLONG read_counter(void*) { return g_counter; }
LONGLONG counter_frequency(void*) { return 1000000; }
DWORD ticks() { return static_cast<DWORD>(g_counter / 1000); }
int g_exitCode = -1;
void record_exit(UINT code) { g_exitCode = static_cast<int>(code); }
int g_pauseRequest = PAUSE_ON;

struct TestUserSim final : ozv_test::SimDouble {
  int VarGet(int, int, double*, int) override { return -1; }
  int VarSet(int, const void*, int) override { return -1; }
};
TestUserSim g_user;

class SelfTest : public SchedulerTest {
  TScopedServices<SimSchedulerServices> m_simSchedulerServices{g_SimSchedulerServices, {}};
  TScopedServices<Sim1Services> m_sim1Services{g_Sim1Services, {}};
  TScopedServices<ShellServices> m_shell{g_ShellServices, {}};

 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    simscheduler_selftest_reset();
    unit_test_manager_destroy();
    // The unit-test manager finds its data beside the program.
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_folder.program().c_str());
    unittest_hooks_set(&record_exit, &ticks);
    g_exitCode = -1;
    g_counter = 5000000;
    const CLOCK_COUNTER_SOURCE source = {&read_counter, &counter_frequency, nullptr};
    clock_global_reset(&source);
    clock_global().AdvanceFrameTime();
    simscheduler_services_install();
    g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&g_user); };
    g_ShellServices.PauseRequestSet = [](int request) { g_pauseRequest = request; };
    g_nMainLoadingState = 11;
    m_saved = g_UserSettings;
    g_UserSettings.pauseOnLostFocus = 1;
    g_UserSettings.showOpeningScreen = 1;
    GetUnitTestManager()->AddTest("simscheduler,UnittestSimscheduler");
  }
  void TearDown() override {
    if (g_SimSchedulerServices.ModuleDeinit) g_SimSchedulerServices.ModuleDeinit();
    simscheduler_selftest_reset();
    for (const ozv_test::Report& r : m_capture.reports())
      if (r.level <= DEBUGR_LEVEL_ERROR) ADD_FAILURE() << "undeclared report: " << r.text;
    // A test left pending is reported as the manager goes.
    unit_test_manager_destroy();
    m_capture.clear();
    unittest_hooks_set(nullptr, nullptr);
    clock_global_reset(nullptr);
    g_UserSettings = m_saved;
    SchedulerTest::TearDown();
  }
  static void frame(double seconds) {
    g_counter += static_cast<LONGLONG>(seconds * 1000000);
    clock_global().AdvanceFrameTime();
    chain_broadcast(CHAIN_PRE_FRAME, 0, nullptr);
  }
  static void run_for(double seconds) {
    for (double t = 0.0; t < seconds; t += 1.0 / 32.0) frame(1.0 / 32.0);
  }
  static int file_int(const char* section, const char* key) {
    int value = -1;
    configuration_int_get(section, key, &value);
    return value;
  }

  ozv_test::TempFolder m_folder;
  ozv_test::ScopedSettingsFile m_settings{"[USERINTERFACE]\nPAUSE_ON_LOST_FOCUS=1\n[STARTUP]\nSHOW_OPENING_SCREEN=1\n"};
  USER_SETTINGS m_saved{};
};

TEST_F(SelfTest, WaitsForTheSchedulerAndChangesNothingBefore) {
  GetUnitTestManager()->RunTests();
  EXPECT_EQ(GetUnitTestManager()->GetTest(0).m_status, UT_PENDING);
  EXPECT_EQ(g_UserSettings.pauseOnLostFocus, 1);
  EXPECT_EQ(file_int("USERINTERFACE", "PAUSE_ON_LOST_FOCUS"), 1);
  EXPECT_EQ(g_SimScheduler.FindScheduleGroup("TestGroup00").Get(), nullptr);
}

TEST_F(SelfTest, PassesAtRealTimeAndFailsAtHalfSpeedRestoringTheSettings) {
  struct Case {
    std::int32_t speed;
    int result;
  } cases[] = {{256, 0}, {128, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    if (c.speed != 256) {
      TearDown();
      SetUp();
    }
    g_SimScheduler.SetSimSpeed(c.speed);
    g_SimSchedulerServices.ModuleInit();
    // The settings are off while the test runs.
    EXPECT_EQ(g_UserSettings.pauseOnLostFocus, 0);
    EXPECT_EQ(g_UserSettings.showOpeningScreen, 0);
    EXPECT_EQ(file_int("STARTUP", "SHOW_OPENING_SCREEN"), 0);
    frame(1.0 / 32.0);
    ASSERT_NE(g_SimScheduler.FindScheduleGroup("TestGroup31").Get(), nullptr);
    run_for(30.0);
    GetUnitTestManager()->RunTests();
    EXPECT_EQ(g_exitCode, c.result);
    EXPECT_EQ(g_UserSettings.pauseOnLostFocus, 1);
    EXPECT_EQ(g_UserSettings.showOpeningScreen, 1);
    EXPECT_EQ(file_int("USERINTERFACE", "PAUSE_ON_LOST_FOCUS"), 1);
    EXPECT_EQ(file_int("STARTUP", "SHOW_OPENING_SCREEN"), 1);
  }
}

TEST_F(SelfTest, NotCalledAgainBeforeTheThirtySecondsPass) {
  g_SimSchedulerServices.ModuleInit();
  frame(1.0 / 32.0);
  run_for(20.0);
  GetUnitTestManager()->RunTests();
  EXPECT_EQ(g_exitCode, -1);
  EXPECT_EQ(GetUnitTestManager()->GetTest(0).m_status, UT_PENDING);
}

TEST_F(SelfTest, AStepWhilePausedAssertsAndClearsThePauseRequest) {
  g_SimSchedulerServices.ModuleInit();
  frame(1.0 / 32.0);
  g_bExecPaused = 1;
  g_pauseRequest = PAUSE_ON;
  // The groups run only unpaused: the check sits in the step itself.
  TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.FindScheduleGroup("TestGroup30");
  ASSERT_NE(group.Get(), nullptr);
  group->SetSimulateWhilePaused(true);
  frame(0.1);
  EXPECT_EQ(g_pauseRequest, PAUSE_NONE);
  // Every step of the paused frame asserts.
  const int asserts = m_capture.count(DEBUGR_LEVEL_ASSERT, "run unittest with pause off");
  EXPECT_GE(asserts, 1);
  int serious = 0;
  for (const ozv_test::Report& r : m_capture.reports()) serious += r.level <= DEBUGR_LEVEL_ERROR;
  EXPECT_EQ(asserts, serious);
  m_capture.clear();
  g_bExecPaused = 0;
}

TEST_F(SelfTest, WaitOutsideATestIsReported) {
  GetUnitTestManager()->Wait(100);
  expect_reports({"outside the context of a unit test"});
}

}  // namespace
