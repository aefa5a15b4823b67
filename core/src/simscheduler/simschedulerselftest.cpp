#include "core/src/simscheduler/simschedulerselftest.h"

#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

constexpr int kNotFinished = 1;
constexpr int kPassed = 0;
constexpr int kFailed = 4;
constexpr DWORD kRunMilliseconds = 30000;

class CTestCallback final : public ISimulateCallback {
 public:
  void Simulate(double d) override {
    if (g_bExecPaused) {
      OZV_ASSERT_MSG(false, "run unittest with pause off");
      if (auto set = g_ShellServices.PauseRequestSet) set(PAUSE_NONE);
    }
    m_dTotal += d;
  }
  double m_dTotal = 0.0;
};

struct TestGroup {
  char name[32];
  double minPeriod;
  double maxPeriod;
  int synchronous;
  int whilePaused;
  TSmartPtr<ISimScheduleGroup> group;
  CTestCallback callback;
};

TestGroup s_aTestGroups[] = {
    {"TestGroup00", 5.0, 10.0, 1, 0, {}, {}},  {"TestGroup01", 5.0, 10.0, 0, 0, {}, {}},
    {"TestGroup10", 0.5, 1.0, 1, 0, {}, {}},   {"TestGroup11", 0.5, 1.0, 0, 0, {}, {}},
    {"TestGroup20", 0.1, 0.3, 1, 0, {}, {}},   {"TestGroup21", 0.1, 0.3, 0, 0, {}, {}},
    {"TestGroup30", 0.01, 0.03, 1, 0, {}, {}}, {"TestGroup31", 0.01, 0.03, 0, 0, {}, {}},
};

struct TestState {
  int groupsSetUp = 0;
  int settingsSaved = 0;
  double startSeconds = 0.0;
  int pauseOnLostFocus = 0;
  int showOpeningScreen = 0;
} s_state;

void settings_write(int pauseOnLostFocus, int showOpeningScreen) {
  g_UserSettings.pauseOnLostFocus = pauseOnLostFocus;
  g_UserSettings.showOpeningScreen = showOpeningScreen;
  configuration_int_set("USERINTERFACE", "PAUSE_ON_LOST_FOCUS", pauseOnLostFocus);
  configuration_int_set("STARTUP", "SHOW_OPENING_SCREEN", showOpeningScreen);
}

void settings_restore() { settings_write(s_state.pauseOnLostFocus, s_state.showOpeningScreen); }

const UNITTEST_EXPORT kSelfTests[] = {{"_UNITTEST_UnittestSimscheduler@0", &UNITTEST_UnittestSimscheduler}};

}  // namespace

int UNITTEST_UnittestSimscheduler() {
  UnitTestManager* manager = GetUnitTestManager();
  if (!manager->IsStateReached("CoreSimReady")) return kNotFinished;
  if (!s_state.settingsSaved) {
    s_state.settingsSaved = 1;
    // The values the file holds, kept when a key is missing.
    s_state.pauseOnLostFocus = g_UserSettings.pauseOnLostFocus;
    s_state.showOpeningScreen = g_UserSettings.showOpeningScreen;
    configuration_int_get("USERINTERFACE", "PAUSE_ON_LOST_FOCUS", &s_state.pauseOnLostFocus);
    configuration_int_get("STARTUP", "SHOW_OPENING_SCREEN", &s_state.showOpeningScreen);
    // Losing the focus must not pause the run, nor an opening screen hold it.
    settings_write(0, 0);
  }
  if (!manager->IsStateReached("SimSchedulerReady")) return kNotFinished;

  if (!s_state.groupsSetUp) {
    s_state.groupsSetUp = 1;
    for (TestGroup& entry : s_aTestGroups) {
      entry.group = g_SimScheduler.CreateScheduleGroup(entry.name);
      if (!entry.group) {
        settings_restore();
        return kFailed;
      }
      entry.group->SetMinMaxPeriods(entry.minPeriod, entry.maxPeriod);
      entry.group->SetSynchronous(entry.synchronous != 0);
      entry.group->SetSimulateWhilePaused(entry.whilePaused != 0);
      entry.group->SetActive(true);
      entry.group->AddItem(&entry.callback, false);
    }
    s_state.startSeconds = clock_seconds_get();
    manager->Wait(kRunMilliseconds);
    return kNotFinished;
  }

  const double elapsed = clock_seconds_get() - s_state.startSeconds;
  for (TestGroup& entry : s_aTestGroups) {
    const double lag = elapsed - entry.callback.m_dTotal;
    const double share = elapsed > 0.0 ? (lag < 0.0 ? -lag : lag) / elapsed : 0.0;
    if (lag > entry.maxPeriod && share > 0.000001) {
      settings_restore();
      return kFailed;
    }
    entry.group->RemoveItem(&entry.callback);
  }
  settings_restore();
  return kPassed;
}

void simscheduler_selftest_register() { unittest_module_register("simscheduler", kSelfTests, 1); }

void simscheduler_selftest_reset() {
  for (TestGroup& entry : s_aTestGroups) {
    if (entry.group) {
      entry.group->RemoveItem(&entry.callback);
      g_SimScheduler.RemoveScheduleGroup(entry.group);
    }
    entry.group = TSmartPtr<ISimScheduleGroup>();
    entry.callback.m_dTotal = 0.0;
  }
  s_state = TestState{};
}
