// Shared pieces of the executive and loading-screen tests: an injected
// clock that only moves when the test says so, and listeners that record
// every call of the chains and services the frame drives, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/config/config.h"
#include "core/src/api/clock.h"
#include "core/src/aui/uimanager_frame_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/fecallbacks_iface.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/loading.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "tests/support/sim_double.h"
#include "core/src/sound/sound_iface.h"
#include "core/src/window/windowsrender_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/core/temp_folder.h"

namespace ozv_exec_test {

// Counts per second of the injected counter: times are exact binary
// fractions, so tick arithmetic is exact too.
constexpr LONGLONG kFrequency = 1 << 16;

struct InjectedClock {
  static inline LONGLONG counter = 0;
  // Counts added on every read (0: the clock stands between steps).
  static inline LONGLONG autoStep = 0;
  static LONGLONG read(void*) {
    counter += autoStep;
    return counter;
  }
  static LONGLONG frequency(void*) { return kFrequency; }
  static void advance(double seconds) { counter += static_cast<LONGLONG>(seconds * kFrequency); }
};

// What the frame drove: chains by number, services by name.
struct Call {
  std::string what;
  DWORD code;
  std::intptr_t data;
};

inline std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}

inline void chain_listener(DWORD code, void* data, void*, ULONGLONG chain) {
  calls().push_back({std::to_string(chain), code, reinterpret_cast<std::intptr_t>(data)});
}

inline int count_of(const std::string& what) {
  int n = 0;
  for (const Call& c : calls()) n += c.what == what;
  return n;
}

// The message codes broadcast on CHAIN_MESSAGE, in order.
inline std::vector<DWORD> messages() {
  std::vector<DWORD> codes;
  for (const Call& c : calls())
    if (c.what == std::to_string(CHAIN_MESSAGE)) codes.push_back(c.code);
  return codes;
}

class FakeUIManager : public UIManagerFrame {
 public:
  void update() override { calls().push_back({"ui", 0, 0}); }
  bool isAnyPanelShown() override { return panelShown; }
  bool panelShown = false;
};

class FakeUserSim : public ozv_test::SimDouble {
 public:
  int VarGet(int id, int, double* value, int) override {
    *value = id == SIMVAR_IS_SLEW_ACTIVE ? slewing : (id == 831 ? crashed : 0.0);
    return 0;
  }
  int VarSet(int, const void*, int) override { return 0; }
  double slewing = 0.0;
  double crashed = 0.0;
};

inline FakeUserSim& user_sim() {
  static FakeUserSim sim;
  return sim;
}

// Chains the executive calls; each gets a recording listener.
inline const int kChains[] = {1, 2, CHAIN_1HZ_SYNC, 4, 5, 6, 10, 14, CHAIN_MESSAGE, CHAIN_PRE_FRAME, 33, 35, 36, 40};

// The frame reads the settings file and runs the schedulers' jobs: each test
// gets an empty settings file, one scheduler on the test's clock and the
// background thread.
class ExecTest : public ozv_test::SchedulerFixture {
  TScopedServices<SceneryServices> m_sceneryServices{g_SceneryServices, {}};
  TScopedServices<Sim1Services> m_sim1Services{g_Sim1Services, {}};
  TScopedServices<SoundServices> m_soundServices{g_SoundServices, {}};
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};

 protected:
  void SetUp() override {
    m_previousSettings = configuration_main_file_get();
    settingsFolder.write("user.cfg", "");
    configuration_main_file_set((settingsFolder.program() + "\\user.cfg").c_str());
    ASSERT_TRUE(StartSchedulers(1));
    // A frame may run the jobs more than once: the schedulers' clock moves a
    // microsecond on every reading, as real time would.
    static const JOB_SCHEDULER_CLOCK stepping = {
        &ozv_test::FakeClock::tsc,
        [](void* context, LONGLONG* count, LONGLONG* frequency) {
          ozv_test::FakeClock::advance(1);
          ozv_test::FakeClock::qpc(context, count, frequency);
        },
        nullptr};
    chain_clock_set(&stepping);
    // Loading switches the schedulers' mode through the background thread.
    ASSERT_EQ(chain_start_background_thread(), 0);
    InjectedClock::counter = 1000 * kFrequency;
    InjectedClock::autoStep = 0;
    const CLOCK_COUNTER_SOURCE source = {&InjectedClock::read, &InjectedClock::frequency, nullptr};
    clock_global_reset(&source);
    exec_reset_for_tests();
    loading_reset_for_tests();
    calls().clear();
    for (int chain : kChains) chain_insert_with_data(chain, &chain_listener, nullptr, static_cast<ULONGLONG>(chain));
    g_WindowServices.WindowsRender = [](int flag) { calls().push_back({"render", static_cast<DWORD>(flag), 0}); };
    g_SoundServices.SoundFrame = [] { calls().push_back({"sound", 0, 0}); };
    g_SceneryServices.CallbackProcess = [](int wait) { calls().push_back({"callbacks", static_cast<DWORD>(wait), 0}); };
    g_SoundServices.SoundMasterSwitch = [] { return soundSwitch; };
    g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&user_sim()); };
    user_sim() = FakeUserSim{};
    soundSwitch = 1;
    g_SimScheduler.m_nSimSpeed = SIM_SPEED_REAL_TIME;
    g_SimScheduler.m_nSimSpeedLimit = SIM_SPEED_MAX;
  }

  void TearDown() override {
    for (int chain : kChains) chain_delete_with_data(chain, &chain_listener, nullptr, static_cast<ULONGLONG>(chain));
    g_pUIManagerFrame = nullptr;
    // A loading left running keeps the wait cursor; other tests must not
    // inherit it (the schedulers and their mode go with the test).
    if (loading_dialog().m_displayActive) loading_dialog().DisplayEnd();
    clock_global_reset(nullptr);
    exec_reset_for_tests();
    loading_reset_for_tests();
    chain_stop_background_thread();
    ozv_test::SchedulerFixture::TearDown();
    config_deinit();
    configuration_main_file_set(m_previousSettings.c_str());
  }

  // One full frame after `seconds` of real time.
  void frame(double seconds) {
    InjectedClock::advance(seconds);
    ozv_test::FakeClock::advance(static_cast<LONGLONG>(seconds * 1e6));
    executive();
  }

  static inline int soundSwitch = 1;
  ozv_test::TempFolder settingsFolder;

 private:
  std::string m_previousSettings;
};

}  // namespace ozv_exec_test
