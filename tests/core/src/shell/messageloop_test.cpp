// The message loop headless, with the test's own clock, sleep, frame
// callback, main window object and pre-translators.
#include "core/src/shell/messageloop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/academy/analytics_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/aui/aui_services.h"
#include "core/src/aui/uimanager_iface.h"
#include "core/src/containers/containers_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/exitinstance.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/shell/startupstate.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/simscheduler/simscheduler_iface.h"
#include "core/src/symmap/mapwater_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"
#include "tests/support/terrain_engine_double.h"

namespace {

constexpr UINT WM_TEST_PING = WM_USER + 0x35;
constexpr DWORD EVENT_EXIT = 0x100C4;

// The test's clock: a sleep moves it on.
DWORD g_now = 1000;
std::vector<DWORD> g_sleeps;
int g_quitAfterSleeps = 0;  // 0: never
DWORD Tick() { return g_now; }
void Sleep(DWORD ms) {
  g_sleeps.push_back(ms);
  g_now += ms;
  if (g_quitAfterSleeps && static_cast<int>(g_sleeps.size()) >= g_quitAfterSleeps) plat::win::PostQuitMessage(0);
}

std::vector<DWORD> g_frameTicks;
int g_quitAfterFrames = 0;
int g_reentry = 0;
void Frame() {
  g_frameTicks.push_back(g_now);
  g_now += 1;  // a frame takes a little time
  if (g_reentry) g_reentry = RunSim();
  if (g_quitAfterFrames && static_cast<int>(g_frameTicks.size()) >= g_quitAfterFrames) plat::win::PostQuitMessage(0);
}

std::vector<DWORD> g_events;
int EventProc(DWORD code, UINT_PTR, DWORD) {
  g_events.push_back(code);
  return 0;
}

std::vector<std::string> g_order;
std::vector<UINT> g_dispatched;

// The main window's procedure as far as these tests need it: the exit
// command becomes the program event, then the close handling ends in the
// quit message.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TEST_PING) g_dispatched.push_back(msg);
  if (msg == WM_COMMAND && LOWORD(wParam) == APPLICATION_COMMAND_EXIT) {
    SafeEventProc(EVENT_EXIT, 0);
    plat::win::PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
  }
  if (msg == WM_CLOSE) {
    g_order.push_back("close");
    plat::win::DestroyWindow(hwnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    plat::win::PostQuitMessage(0);
    return 0;
  }
  return plat::win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

class TestMainWindow final : public IMainWindow {
 public:
  explicit TestMainWindow(HWND hwnd) : m_hwnd(hwnd) {}
  bool IsFullScreen() override { return fullScreen; }
  HWND GetHWnd() override { return m_hwnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  bool IsAppActive() override { return active; }
  int GetMDAMode() override { return mdaMode; }
  bool IsVisible() override { return shown; }
  bool fullScreen = false;
  bool active = false;
  bool shown = false;
  int mdaMode = 0;

 private:
  HWND m_hwnd;
};

class TestUIManager final : public UIManagerImpl {
 public:
  bool IsActive() override { return true; }
  AWIND* GetWindow() override { return nullptr; }
  bool IsWindowSetUp() override { return false; }
  bool GetBackgroundColor(std::uint32_t*) override { return false; }
};

class MessageLoop : public testing::Test {
  TScopedServices<AuiServices> m_auiServices{g_AuiServices, {}};
  TScopedServices<DialogsServices> m_dialogsServices{g_DialogsServices, {}};
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};

 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    static const MESSAGE_LOOP_TIME kTime = {Tick, Sleep};
    message_loop_time_set(&kTime);
    message_loop_reset();
    g_now = 1000;
    g_sleeps.clear();
    g_frameTicks.clear();
    g_events.clear();
    g_order.clear();
    g_dispatched.clear();
    g_quitAfterSleeps = 0;
    g_quitAfterFrames = 0;
    g_reentry = 0;
    ExitInProgress = 0;
    StartupInProgress = 0;
    startup_state().runFlag = 1;
    // The loop's unit-test manager finds its data beside the program.
    std::memcpy(m_oldAppPath, szAppPath, sizeof m_oldAppPath);
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_programFolder.program().c_str());
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = MainProc;
      wc.lpszClassName = "LoopTestMain";
      plat::win::RegisterClassA(&wc);
      registered = true;
    }
    m_hwnd = plat::win::CreateWindowExA(0, "LoopTestMain", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_NE(m_hwnd, nullptr);
    m_window = new TestMainWindow(m_hwnd);
    g_pMainWindow = m_window;
    application_main_window_set(m_hwnd);
    const APPLICATION_CALLBACKS callbacks = {nullptr, nullptr, Frame, EventProc};
    application_callbacks_set(&callbacks);
  }
  void TearDown() override {
    std::memcpy(szAppPath, m_oldAppPath, sizeof m_oldAppPath);
    application_callbacks_set(nullptr);
    application_main_window_set(nullptr);
    g_pMainWindow = nullptr;
    delete m_window;
    if (plat::win::IsWindow(m_hwnd)) plat::win::DestroyWindow(m_hwnd);
    MSG msg;
    while (plat::win::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_pUIManager = nullptr;
    cursor_hide_countdown = 0;
    g_bCursorAutoHide = 0;
    ExitInProgress = 0;
    message_loop_time_set(nullptr);
    message_loop_reset();
  }
  HWND m_hwnd = nullptr;
  TestMainWindow* m_window = nullptr;
  ozv_test::TempFolder m_programFolder;
  char m_oldAppPath[MAX_PATH] = {};
};

TEST_F(MessageLoop, BeforeTheWindowIsShownFramesRunAtMostEvery32ms) {
  g_quitAfterFrames = 6;
  EXPECT_EQ(application_message_loop(), 0);
  ASSERT_EQ(g_frameTicks.size(), 6u);
  EXPECT_GE(g_frameTicks[0] - 1000, RUNSIM_PACED_INTERVAL_MS);
  for (std::size_t i = 1; i < g_frameTicks.size(); ++i) {
    const DWORD gap = g_frameTicks[i] - g_frameTicks[i - 1];
    EXPECT_GE(gap, RUNSIM_PACED_INTERVAL_MS);
    EXPECT_LE(gap, RUNSIM_PACED_INTERVAL_MS + 20);  // no due frame is skipped
  }
  // 20 ms after a pass without a frame, 0 ms after a frame while inactive.
  int zeros = 0;
  for (DWORD ms : g_sleeps) {
    EXPECT_TRUE(ms == 20 || ms == 0) << ms;
    zeros += ms == 0;
  }
  EXPECT_GE(zeros, 5);
}

TEST_F(MessageLoop, FramesRunEveryPassOnceShownOrDuringStartUp) {
  struct Case {
    bool shown;
    LONG startup;
    bool active;
    DWORD expectedSleep;  // after each frame; none when active
  } cases[] = {{true, 0, true, 99}, {true, 0, false, 0}, {false, 1, false, 0}};
  for (const Case& c : cases) {
    message_loop_reset();
    g_sleeps.clear();
    g_frameTicks.clear();
    m_window->shown = c.shown;
    m_window->active = c.active;
    StartupInProgress = c.startup;
    g_quitAfterFrames = 5;
    EXPECT_EQ(application_message_loop(), 0);
    EXPECT_EQ(g_frameTicks.size(), 5u);
    if (c.expectedSleep == 99) {
      EXPECT_TRUE(g_sleeps.empty());
    } else {
      EXPECT_EQ(g_sleeps, std::vector<DWORD>(5, c.expectedSleep));
    }
  }
  StartupInProgress = 0;
}

TEST_F(MessageLoop, WithoutFrameCallbackEveryPassSleeps20ms) {
  application_callbacks_set(nullptr);
  m_window->shown = true;
  g_quitAfterSleeps = 4;
  EXPECT_EQ(RunSim(), 0);
  EXPECT_EQ(application_message_loop(), 0);
  EXPECT_EQ(g_sleeps, std::vector<DWORD>(4, 20));
}

TEST_F(MessageLoop, QuitInTheQueueEndsTheLoopBeforeAnotherFrame) {
  m_window->shown = true;
  plat::win::PostQuitMessage(0);
  EXPECT_EQ(application_message_loop(), 0);
  EXPECT_TRUE(g_frameTicks.empty());
}

int g_takeAt = -1;
int Taker(int index) {
  g_order.push_back(std::to_string(index));
  return g_takeAt == index;
}

TEST_F(MessageLoop, PreTranslatorsSeeEachMessageFirstInOrder) {
  TestUIManager ui;
  g_pUIManager = &ui;
  g_AuiServices.UIManagerPreTranslateMessage = [](HWND, UINT m, WPARAM, LPARAM) {
    return m == WM_TEST_PING ? Taker(0) : 0;
  };
  g_ShellServices.MenuBarPreTranslate = [](MSG* m) { return m->message == WM_TEST_PING ? Taker(1) : 0; };
  g_DialogsServices.XuiPreTranslateMessage = [](MSG* m) { return m->message == WM_TEST_PING ? Taker(2) : 0; };
  g_DialogsServices.ImeFilterMessage = [](MSG* m) { return m->message == WM_TEST_PING ? Taker(3) : 0; };
  m_window->shown = true;
  m_window->active = true;
  struct Case {
    int takeAt;
    std::vector<std::string> asked;
    bool dispatched;
  } cases[] = {
      {-1, {"0", "1", "2", "3"}, true},
      {0, {"0"}, false},
      {1, {"0", "1"}, false},
      {2, {"0", "1", "2"}, false},
      {3, {"0", "1", "2", "3"}, false},
  };
  for (const Case& c : cases) {
    g_order.clear();
    g_dispatched.clear();
    g_takeAt = c.takeAt;
    plat::win::PostMessageA(m_hwnd, WM_TEST_PING, 0, 0);
    plat::win::PostQuitMessage(0);
    EXPECT_EQ(application_message_loop(), 0);
    EXPECT_EQ(g_order, c.asked) << c.takeAt;
    EXPECT_EQ(g_dispatched.size(), c.dispatched ? 1u : 0u) << c.takeAt;
  }
}

TEST_F(MessageLoop, RunSimInsideAFrameIsRefused) {
  ozv_test::ReportCapture reports;
  m_window->shown = true;
  g_reentry = 1;
  EXPECT_EQ(RunSim(), 1);
  EXPECT_EQ(g_reentry, -1);
  EXPECT_EQ(g_frameTicks.size(), 1u);  // no frame inside a frame
  EXPECT_TRUE(reports.contains("RunSim reentered!"));
  EXPECT_EQ(RunSim(), 1);  // the guard was released
}

TEST_F(MessageLoop, ExitInProgressWithAnEmptyQueuePostsTheQuit) {
  m_window->shown = true;
  m_window->active = true;
  ExitInProgress = 1;
  EXPECT_EQ(application_message_loop(), 0);
  EXPECT_EQ(g_frameTicks.size(), 1u);
}

TEST_F(MessageLoop, IdleUpdateRunsOnceEvery31InactivePasses) {
  static int updates = 0;
  updates = 0;
  g_ShellServices.MainWindowIdleUpdate = [] { ++updates; };
  g_quitAfterSleeps = 62;
  EXPECT_EQ(application_message_loop(), 0);
  EXPECT_EQ(updates, 2);
}

TEST_F(MessageLoop, CursorHidesOnlyAtZeroWithoutDialogOrCapture) {
  m_window->shown = true;
  g_bCursorAutoHide = 1;
  struct Case {
    LONG countdown;
    int mda;
    LONG autoHide;
    LONG expected;
  } cases[] = {{0, 0, 1, -1}, {1, 0, 1, 1}, {0, 2, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    cursor_hide_countdown = c.countdown;
    m_window->mdaMode = c.mda;
    g_bCursorAutoHide = c.autoHide;
    RunSim();
    EXPECT_EQ(cursor_hide_countdown, c.expected) << c.countdown << " " << c.mda << " " << c.autoHide;
  }
}

TEST_F(MessageLoop, TimerTickCountsDownToZeroAndKeepsAHiddenCursorHidden) {
  struct Case {
    LONG before;
    LONG after;
  } cases[] = {{100, 99}, {1, 0}, {0, 0}, {-1, -1}};
  for (const Case& c : cases) {
    cursor_hide_countdown = c.before;
    application_timer_tick();
    EXPECT_EQ(cursor_hide_countdown, c.after) << c.before;
  }
}

TEST_F(MessageLoop, TimerTickPostsMouseRepeatOnlyWithoutADialog) {
  g_ShellServices.MouseRectRepeatActive = [] { return true; };
  struct Case {
    int mda;
    bool posted;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    m_window->mdaMode = c.mda;
    application_timer_tick();
    MSG msg;
    EXPECT_EQ(plat::win::PeekMessageA(&msg, m_hwnd, WM_L_MOUSEREPEAT, WM_L_MOUSEREPEAT, PM_REMOVE) != FALSE,
              c.posted)
        << c.mda;
  }
}

TEST_F(MessageLoop, AltTabReleaseReachesTheMainWindowOnlyInFullScreen) {
  const LPARAM release = static_cast<LPARAM>(0x80000000u | 0x20000000u);
  struct Case {
    bool fullScreen;
    bool posted;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    m_window->fullScreen = c.fullScreen;
    plat::win::SetFocus(nullptr);
    KeyboardHook(HC_ACTION, VK_TAB, release);
    MSG msg{};
    const bool got = plat::win::PeekMessageA(&msg, m_hwnd, WM_SYSKEYUP, WM_SYSKEYUP, PM_REMOVE) != FALSE;
    EXPECT_EQ(got, c.posted) << c.fullScreen;
    if (got) {
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_TAB));
    }
  }
  // A key press is not forwarded.
  m_window->fullScreen = true;
  KeyboardHook(HC_ACTION, VK_TAB, 0x20000000);
  MSG msg{};
  EXPECT_FALSE(plat::win::PeekMessageA(&msg, m_hwnd, WM_SYSKEYUP, WM_SYSKEYUP, PM_REMOVE));
}

TEST_F(MessageLoop, IdleHookRunsFramesDuringAChildModalLoopUntilAMessageWaits) {
  m_window->shown = true;
  struct Case {
    LONG childSysCommand;
    int code;
    std::size_t frames;
  } cases[] = {{1, HC_ACTION, 3}, {0, HC_ACTION, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    g_frameTicks.clear();
    g_bChildSysCommand = c.childSysCommand;
    // The third frame leaves a message waiting, which ends the hook's loop.
    const APPLICATION_CALLBACKS callbacks = {nullptr, nullptr,
                                             [] {
                                               Frame();
                                               if (g_frameTicks.size() == 3)
                                                 plat::win::PostMessageA(nullptr, WM_TEST_PING, 0, 0);
                                             },
                                             EventProc};
    application_callbacks_set(&callbacks);
    RunSimIdleHook(c.code, 0, 0);
    EXPECT_EQ(g_frameTicks.size(), c.frames) << c.childSysCommand << " " << c.code;
    MSG msg;
    std::vector<UINT> waiting;
    while (plat::win::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) waiting.push_back(msg.message);
    if (c.frames) {
      EXPECT_EQ(waiting, (std::vector<UINT>{WM_TEST_PING, WM_NULL}));
    } else {
      EXPECT_TRUE(waiting.empty());
    }
  }
  g_bChildSysCommand = 0;
}

// Shutdown: every step records itself.
#define STEP(name) [] { g_order.push_back(name); }
TEST_F(MessageLoop, ExitCommandEndsTheLoopAndShutdownRunsInOrder) {
  m_window->shown = true;
  m_window->active = true;
  application_exit(1);
  EXPECT_EQ(application_message_loop(), 0);
  EXPECT_EQ(g_events, std::vector<DWORD>{EVENT_EXIT});
  ASSERT_EQ(g_order, std::vector<std::string>{"close"});
  EXPECT_FALSE(plat::win::IsWindow(m_hwnd));

  static const EXIT_INSTANCE_SERVICES kRecorders = {
      STEP("cabinet idle"), STEP("jobs"), STEP("schedulers"), STEP("addons"), STEP("live position"),
      STEP("scenery objects"), STEP("systems"), STEP("display devices"), STEP("xui"), STEP("com"),
      STEP("tables"), STEP("application deinit"), STEP("configuration"), STEP("file system"),
      STEP("file cache"), STEP("cabinets"), STEP("file types"), STEP("heap cache"), STEP("mappings"),
      STEP("chains"), STEP("application"),
      [](int keep) { g_order.push_back("debug " + std::to_string(keep)); },
      [] {
        g_order.push_back("heap");
        return true;
      }};
  exit_instance_services_set(&kRecorders);
  g_order.clear();
  EXPECT_EQ(_ExitInstance(), 0);
  const std::vector<std::string> expected = {
      "cabinet idle", "jobs",       "schedulers",         "addons",        "live position", "scenery objects",
      "systems",      "display devices", "xui",           "com",           "tables",        "application deinit",
      "configuration", "file system", "file cache",       "cabinets",      "file types",    "heap cache",
      "mappings",     "chains",     "application",        "debug 1",       "heap",          "debug 0"};
  EXPECT_EQ(g_order, expected);

  // Without a main window start-up ended early: only the common release.
  application_main_window_set(nullptr);
  g_order.clear();
  EXPECT_EQ(_ExitInstance(), 0);
  EXPECT_EQ(g_order.front(), "cabinet idle");
  EXPECT_EQ(g_order[1], "application deinit");
  exit_instance_services_set(nullptr);
}
#undef STEP

TEST_F(MessageLoop, DeinitSystemsRunsOnlyAfterInitSystems) {
  TScopedServices<AcademyServices> academy(g_AcademyServices);
  TScopedServices<ContainersServices> containers(g_ContainersServices);
  TScopedServices<SymmapServices> symmap(g_SymmapServices);
  TScopedServices<Sim1Services> sim1(g_Sim1Services);
  static std::vector<std::string> order;
  order.clear();
  // The first and the last module shutdowns, on either side of the map.
  g_ContainersServices.ModuleDeinitAContain = [] { order.push_back("before"); };
  g_AcademyServices.AnalyticsProviderDestroy = [] { order.push_back("after"); };
  g_SymmapServices.MapWaterBuffersFree = [] { order.push_back("map water"); };
  // The scheduler ends right after the simulation module.
  g_Sim1Services.ModuleDeinitSim1 = [] { order.push_back("sim1"); };
  TScopedServices<SimSchedulerServices> scheduler(g_SimSchedulerServices);
  scheduler->ModuleDeinit = [] { order.push_back("simscheduler"); };
  TScopedServices<G3dServices> g3d(g_G3dServices);
  STARTUP_STATE& state = startup_state();
  state.systemsCreated = 0;
  DeinitSystems();
  EXPECT_TRUE(order.empty());
  // Without a 3D module the world registry ends in the module's place.
  world_init();
  state.systemsCreated = 1;
  DeinitSystems();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "sim1", "simscheduler", "map water", "after"}));
  EXPECT_EQ(state.systemsCreated, 0);
  EXPECT_EQ(scenedb_get_world(), nullptr);
  // With one, its shutdown ends it.
  g_G3dServices.AnimationMgrModuleShutdown = [] { order.push_back("3d"); };
  order.clear();
  state.systemsCreated = 1;
  DeinitSystems();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "sim1", "simscheduler", "map water", "3d", "after"}));
}

TEST_F(MessageLoop, TheTerrainEngineIsDeletedLastAndOnlyWhenThereIsOne) {
  TScopedServices<AcademyServices> academy(g_AcademyServices);
  TScopedServices<TerrainServices> terrain(g_TerrainServices);
  TScopedServices<G3dServices> g3d(g_G3dServices);
  static std::vector<std::string> order;
  order.clear();
  g_AcademyServices.AnalyticsProviderDestroy = [] { order.push_back("last module"); };
  g_G3dServices.AnimationMgrModuleShutdown = [] {};
  terrain->DeleteInstance = [] {
    order.push_back("terrain");
    g_pTerrainEngine = nullptr;
  };
  STARTUP_STATE& state = startup_state();
  state.systemsCreated = 1;
  DeinitSystems();
  EXPECT_EQ(order, (std::vector<std::string>{"last module"}));
  ozv_test::TerrainEngineDouble engine;
  g_pTerrainEngine = &engine;
  order.clear();
  state.systemsCreated = 1;
  DeinitSystems();
  EXPECT_EQ(order, (std::vector<std::string>{"last module", "terrain"}));
  EXPECT_EQ(g_pTerrainEngine, nullptr);
}

}  // namespace
