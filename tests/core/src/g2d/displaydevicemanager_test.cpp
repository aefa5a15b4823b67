#include "core/src/g2d/displaydevicemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "core/src/api/debugr.h"
#include "core/src/dialogs/simxuidevice_iface.h"
#include "core/src/platform/win/message.h"
#include "core/src/window/awind.h"
#include "tests/core/src/g2d/display_fixture.h"

namespace display_test {
namespace {

constexpr int kAssert = DEBUGR_LEVEL_ASSERT;

int log_xui_event(std::uint32_t code, AWIND* w, std::uintptr_t, RECT*) {
  log("xui " + std::string(w->title) + " " + std::to_string(code));
  return 0;
}

TEST_F(DisplayTest, BuildDevicesAnswersWhatTheBuildCameTo) {
  struct Case {
    const char* name;
    std::vector<AdapterScript> script;
    std::function<void(DisplayTest*)> before;
    int result;
    unsigned devices;
    std::vector<int> errorBoxes;
    int listBuilds;
  } const cases[] = {
      {"two outputs", {{true, {{0}, {1}}}}, nullptr, 0, 2, {}, 1},
      {"no output", {{true, {}}}, nullptr, DISPLAY_BUILD_NO_DEVICE, 0, {}, 1},
      {"exiting", {{true, {{0}}}}, [](DisplayTest*) { ExitInProgress = 1; }, DISPLAY_BUILD_SKIPPED, 0, {}, 1},
      {"no main window", {{true, {{0}}}}, [](DisplayTest*) { g_pMainWindow = nullptr; }, DISPLAY_BUILD_SKIPPED, 0, {},
       1},
      {"adapter 0 on the fallback adapter", {{true, {{0, 0, true}, {1}}}}, nullptr, DISPLAY_BUILD_FAILED, 0,
       {DISPLAY_BUILD_FAILED}, 1},
      {"a display that does not start", {{true, {{0}, {1, 0x6C}}}}, nullptr, 0x6C, 1, {}, 1},
      {"XUI that does not start",
       {{true, {{0}}}},
       [](DisplayTest* t) { t->dialogs->SimXUIInit = [] { return -1; }; },
       DISPLAY_BUILD_FAILED, 0, {}, 0},
  };
  static std::vector<int> boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedManager built;
    built.script = c.script;
    g_pDisplayDeviceManager = &built;
    boxes.clear();
    g2dServices->DisplayStartupError = [](int hr) { boxes.push_back(hr); };
    if (c.before) c.before(this);
    EXPECT_EQ(built.BuildDevices(), c.result);
    EXPECT_EQ(built.GetDeviceCount(), c.devices);
    EXPECT_EQ(built.AreDevicesBuilt(), c.result == 0);
    EXPECT_EQ(boxes, c.errorBoxes);
    EXPECT_EQ(built.listBuilds, c.listBuilds);
    ExitInProgress = 0;
    g_pMainWindow = &main;
    dialogs->SimXUIInit = nullptr;
    built.Shutdown();
  }
  g_pDisplayDeviceManager = &manager;
}

TEST_F(DisplayTest, RequestsDuringABuildAreDeferredToItsEnd) {
  struct Case {
    const char* name;
    std::function<int(ScriptedManager&)> request;
    std::vector<ozv_test::ExpectedReport> reports;
    int requestResult;
    int buildResult;
    unsigned devices;
    bool refreshed;
  } const cases[] = {
      {"a nested build", [](ScriptedManager& m) { return m.BuildDevices(); }, {}, 0, 0, 2, false},
      {"a forget",
       [](ScriptedManager& m) {
         m.ForgetDevices();
         return 0;
       },
       {{kAssert, "!m_bInBuildDisplayDeviceList"}}, 0, DISPLAY_BUILD_SKIPPED, 0, false},
      {"a refresh", [](ScriptedManager& m) { return m.RefreshDevices(); }, {}, 0, 0, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedManager built;
    g_pDisplayDeviceManager = &built;
    int answered = -100;
    built.duringEnumeration = [&] { answered = c.request(built); };
    g_log.clear();
    {
      ozv_test::ExpectReports expect(c.reports);
      EXPECT_EQ(built.BuildDevices(), c.buildResult);
    }
    EXPECT_EQ(answered, c.requestResult);
    EXPECT_EQ(built.GetDeviceCount(), c.devices);
    EXPECT_FALSE(built.IsInBuildDeviceList());
    const bool refreshed = std::count(g_log.begin(), g_log.end(), "refresh 0") == 1;
    EXPECT_EQ(refreshed, c.refreshed);
    EXPECT_EQ(built.listBuilds, 1);
    built.Shutdown();
  }
  g_pDisplayDeviceManager = &manager;
}

TEST_F(DisplayTest, AManagerThatCannotRebuildBuildsOnceAndShutdownEmptiesIt) {
  manager.canRebuild = false;
  Build();
  DisplayDevice* first = manager.GetDevice(0);
  EXPECT_EQ(manager.BuildDevices(), 0);
  manager.ForgetDevices();
  EXPECT_EQ(manager.listBuilds, 1);
  ASSERT_EQ(manager.GetDeviceCount(), 2u);
  EXPECT_EQ(manager.GetDevice(0), first);
  manager.Shutdown();
  EXPECT_EQ(manager.GetDeviceCount(), 0u);
  EXPECT_EQ(manager.GetG2DDeviceCount(), 0u);
  EXPECT_EQ(manager.GetMainDevice(), nullptr);
}

TEST_F(DisplayTest, RefreshRunsDevicesWindowsRebindAndRefreshInOrder) {
  Build();
  XuiWindowDouble xui("main", &log_xui_event);
  win::SetPropA(main.hwnd, SIM_XUI_WINDOW_PROP, &xui);
  manager.RefreshDevices();  // binds the windows
  g_log.clear();
  EXPECT_EQ(manager.RefreshDevices(), 0);
  // Device 0 shows the main window, which also carries the XUI window.
  const std::vector<std::string> expected = {
      "pending 0", "xui main 7", "xui main 7", "detach 0", "pending 1", "xui main 7", "detach 1", "rect 0",
      "rect 1",    "placement main", "refresh 0", "refresh 1", "apply 0", "apply 1"};
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(manager.Device(0)->GetAppliedWindows().size(), 1u);
  win::RemovePropA(main.hwnd, SIM_XUI_WINDOW_PROP);
}

TEST_F(DisplayTest, RefreshRequestsThatCannotRunNowChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(DisplayTest*)> set;
  } const cases[] = {
      {"exiting", [](DisplayTest*) { ExitInProgress = 1; }},
      {"screen-mode switch", [](DisplayTest* t) { t->main.switching = true; }},
      {"main window not visible", [](DisplayTest* t) { t->main.visible = false; }},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(this);
    g_log.clear();
    EXPECT_EQ(manager.RefreshDevices(), 0);
    EXPECT_TRUE(g_log.empty());
    ExitInProgress = 0;
    main.switching = false;
    main.visible = true;
  }
  // From inside a refresh.
  int nested = -1;
  manager.onRefresh = [&](ScriptedDevice*) { nested = manager.RefreshDevices(); };
  g_log.clear();
  EXPECT_EQ(manager.RefreshDevices(), 0);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "pending 0"), 1);
}

TEST_F(DisplayTest, FullScreenGivesTheSecondaryMonitorAPopupThatWindowedModeDestroysLast) {
  Build();
  ASSERT_EQ(manager.GetMainDevice(), manager.GetDevice(0));
  EXPECT_EQ(manager.GetDeviceWindow(1), main.hwnd);

  main.fullScreen = true;
  manager.RefreshDevices();
  EXPECT_EQ(manager.GetDeviceWindow(0), main.hwnd);
  HWND popup = manager.GetDeviceWindow(1);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup, main.hwnd);
  char cls[32] = {};
  win::GetClassNameA(popup, cls, sizeof cls);
  EXPECT_STREQ(cls, "DAZDeviceWnd");
  EXPECT_FALSE(win::IsWindowVisible(popup));
  EXPECT_EQ(win::GetWindowLongA(popup, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
  EXPECT_NE(win::GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
  RECT placed{};
  win::GetWindowRect(popup, &placed);
  EXPECT_EQ(placed.left, kMonitors[1].left);
  EXPECT_EQ(placed.right, kMonitors[1].right);
  EXPECT_EQ(manager.Device(1)->GetDeviceRect().right, kMonitors[1].right);
  EXPECT_EQ(manager.GetDeviceFromDeviceWindow(popup), manager.GetDevice(1));

  manager.RefreshDevices();
  EXPECT_EQ(manager.GetDeviceWindow(1), popup) << "a second full-screen refresh keeps the popup";

  main.fullScreen = false;
  std::vector<bool> aliveDuringRefresh;
  manager.onRefresh = [&](ScriptedDevice*) { aliveDuringRefresh.push_back(win::IsWindow(popup) != 0); };
  manager.RefreshDevices();
  EXPECT_EQ(aliveDuringRefresh, (std::vector<bool>{true, true}));
  EXPECT_FALSE(win::IsWindow(popup));
  EXPECT_EQ(manager.GetDeviceWindow(1), main.hwnd);
  EXPECT_TRUE(win::IsWindow(main.hwnd));

  // Devices that go take their device windows with them.
  main.fullScreen = true;
  manager.RefreshDevices();
  popup = manager.GetDeviceWindow(1);
  ASSERT_NE(popup, main.hwnd);
  manager.ForgetDevices();
  EXPECT_FALSE(win::IsWindow(popup));
  EXPECT_TRUE(win::IsWindow(main.hwnd));
}

TEST_F(DisplayTest, LookUpsByIndexNameAndWindow) {
  manager.script = {{true, {{0, 0, false, 2ull << 30}, {1, 0, false, 1ull << 30}, {1}}}};
  Build();
  const unsigned count = manager.GetDeviceCount();
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(manager.GetDevice(count), nullptr);
  {
    ozv_test::ExpectReports expect({{kAssert, "m_devCtnr.size() > uAdapter"}});
    EXPECT_EQ(manager.GetDeviceWindow(count), nullptr);
  }
  {
    ozv_test::ExpectReports expect({{kAssert, "uAdapter < m_devCtnr.size()"}});
    RECT rc{1, 2, 3, 4};
    manager.GetDeviceClientRect(count, &rc);
    EXPECT_EQ(rc.right, 0);
    EXPECT_EQ(rc.bottom, 0);
  }
  {
    ozv_test::ExpectReports expect({{kAssert, "index < m_g2dDevices.size()"}});
    EXPECT_EQ(manager.GetG2DDevice(1), nullptr);
  }
  struct RectCase {
    RECT rect;
    unsigned device;
  } const rects[] = {
      {{-5000, -5000, -4000, -4000}, 0},  // on no monitor
      {{10, 10, 200, 200}, 0},
      {{2000, 10, 2200, 200}, 2},  // monitor 1 is shown by devices 1 and 2
  };
  for (const RectCase& r : rects) EXPECT_EQ(manager.GetDeviceFromScreenRect(r.rect), manager.GetDevice(r.device));

  EXPECT_EQ(manager.GetDeviceByName("Card 0.0.1"), manager.GetDevice(1));
  EXPECT_EQ(manager.GetDeviceByName("card 0.0.1"), nullptr);
  EXPECT_EQ(manager.GetDeviceByName("Card 0.0."), nullptr);

  unsigned w = 0, h = 0, size = 0;
  std::uint8_t* image = nullptr;
  EXPECT_EQ(manager.GetFrontBufferImage(nullptr, &w, &h, &size, &image), E_FAIL);
  EXPECT_EQ(manager.GetMaxPerfBucket(), 6);
  EXPECT_EQ(manager.GetMinDedicatedVideoMemory(), 1ull << 30);
  EXPECT_EQ(manager.GetMinNumSkinMatrices(), 22u);
}

TEST_F(DisplayTest, AggregatesWithoutDevicesAnswerTheirEmptyValues) {
  EXPECT_EQ(manager.GetMaxPerfBucket(), 6);
  EXPECT_EQ(manager.GetMinDedicatedVideoMemory(), 0u);
  {
    ozv_test::ExpectReports expect({{kAssert, "GetMinNumSkinMatrices called with no display devices"}});
    EXPECT_EQ(manager.GetMinNumSkinMatrices(), 0u);
  }
  manager.script = {{true, {{0, 0, false, 0}, {1}}}};
  Build();
  EXPECT_EQ(manager.GetMinDedicatedVideoMemory(), 0u) << "a device that reports none";
}

TEST_F(DisplayTest, PlacementFollowsTheMainDeviceTheMonitorOrTheOwner) {
  Build();
  // The main window moves onto monitor 1 without a refresh: its children
  // still belong to the main device, found without asking the monitor.
  win::SetWindowPos(main.hwnd, nullptr, 2000, 100, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  register_plain_class("OzvDisplayTestPlain");
  HWND child = win::CreateWindowExA(0, "OzvDisplayTestPlain", "", WS_CHILD, 0, 0, 10, 10, main.hwnd, nullptr,
                                    nullptr, nullptr);
  HWND owner = win::CreateWindowExA(0, "OzvDisplayTestPlain", "", WS_POPUP, 2100, 100, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
  HWND owned = win::CreateWindowExA(0, "OzvDisplayTestPlain", "", WS_POPUP, -5000, -5000, 100, 100, owner, nullptr,
                                    nullptr, nullptr);
  HWND lost = win::CreateWindowExA(0, "OzvDisplayTestPlain", "", WS_POPUP, -5000, -5000, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
  struct Case {
    const char* name;
    HWND hwnd;
    unsigned device;
  } const cases[] = {
      {"child of the main device's window", child, 0},
      {"top-level window on monitor 1", owner, 1},
      {"owned window off every monitor", owned, 1},
      {"window off every monitor", lost, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager.GetDeviceFromWindowPlacement(c.hwnd), manager.GetDevice(c.device));
  }
  win::DestroyWindow(lost);
  win::DestroyWindow(owned);
  win::DestroyWindow(owner);
  win::UnregisterClassA("OzvDisplayTestPlain", nullptr);
}

// The main window's procedure as the device windows reach it.
std::vector<UINT> g_mainMessages;
LRESULT recording_main_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 0x0100 && msg <= 0x0109) {
    g_mainMessages.push_back(msg);
    return 0x55;
  }
  return win::DefWindowProcA(hwnd, msg, wp, lp);
}

std::vector<UINT> g_childMessages;
LRESULT recording_child_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_L_SET) g_childMessages.push_back(msg);
  return win::DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(DisplayTest, DeviceWindowProcedureAnswersItsTable) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &recording_main_proc;
  wc.lpszClassName = "OzvDisplayTestKeys";
  win::RegisterClassA(&wc);
  wc.lpfnWndProc = &recording_child_proc;
  wc.lpszClassName = "OzvDisplayTestChild";
  win::RegisterClassA(&wc);
  HWND keys = win::CreateWindowExA(0, "OzvDisplayTestKeys", "", WS_POPUP, 100, 100, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
  main.hwnd = keys;
  Build();
  main.fullScreen = true;
  manager.RefreshDevices();
  HWND popup = manager.GetDeviceWindow(1);
  ASSERT_NE(popup, nullptr);
  struct Case {
    UINT msg;
    WPARAM wp;
    LRESULT result;
  } const cases[] = {
      {WM_ERASEBKGND, 0, 1}, {WM_NCACTIVATE, 0, 1},  {WM_ACTIVATE, 0, 0},      {WM_MOUSEACTIVATE, 0, 0},
      {WM_COPYDATA, 0, 0},   {WM_NCPAINT, 0, 0},     {WM_COMMAND, 0, 0},       {WM_L_UPDATE, 0, 0},
      {WM_L_PANIC, 0, 0},    {WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATEAPP, 0, 0},   {0x0100, 0, 0x55},
      {0x0102, 0, 0x55},     {0x0109, 0, 0x55},
  };
  g_mainMessages.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    EXPECT_EQ(DisplayDeviceManager::DeviceWndProc(popup, c.msg, c.wp, 0), c.result);
  }
  EXPECT_EQ(g_mainMessages, (std::vector<UINT>{0x0100, 0x0102, 0x0109}));

  // A size change re-reads the device rectangle and tells every descendant.
  HWND child = win::CreateWindowExA(0, "OzvDisplayTestChild", "", WS_CHILD, 0, 0, 10, 10, popup, nullptr, nullptr,
                                    nullptr);
  win::CreateWindowExA(0, "OzvDisplayTestChild", "", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
  g_log.clear();
  g_childMessages.clear();
  DisplayDeviceManager::DeviceWndProc(popup, WM_SIZE, 0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"rect 1"}));
  MSG m{};
  while (win::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) win::DispatchMessageA(&m);
  EXPECT_EQ(g_childMessages.size(), 2u);

  manager.Shutdown();
  main.hwnd = nullptr;
  win::DestroyWindow(keys);
  win::UnregisterClassA("OzvDisplayTestKeys", nullptr);
  win::UnregisterClassA("OzvDisplayTestChild", nullptr);
}

TEST_F(DisplayTest, TheShellsDeviceEntriesReachTheManager) {
  display_devices_services_fill();
  EXPECT_EQ(g_G2dServices.DisplayDevicesEnumerate(), 0);
  EXPECT_EQ(manager.GetDeviceCount(), 2u);
  EXPECT_EQ(g_G2dServices.DisplayVideoMemory(), 1ull << 30);
  EXPECT_EQ(g_G2dServices.DisplayMaxPerformanceClass(), 6u);
  g_G2dServices.DisplayDevicePanic(manager.GetDevice(0), 1);
  EXPECT_TRUE(manager.Device(0)->IsPanic());
  g_G2dServices.DisplayDevicesForget();
  EXPECT_EQ(manager.GetDeviceCount(), 0u);
  g_G2dServices.DisplayDevicesShutdown();
  display_devices_services_clear();
  EXPECT_EQ(g_G2dServices.DisplayDevicesEnumerate, nullptr);
}

// Builds, forgets, refreshes, full-screen switches and window moves in random
// order: every window with a record is on exactly the device its record
// names, or on none.
TEST_F(DisplayTest, RandomOperationsKeepEveryWindowOnOneDevice) {
  register_plain_class(APP_WINDOW_CLASS);
  struct Window {
    AWIND record{};
    API_WINDOW_DATA data{};
  };
  std::vector<std::unique_ptr<Window>> windows;
  for (int i = 0; i < 4; ++i) {
    auto w = std::make_unique<Window>();
    w->data.child = win::CreateWindowExA(0, APP_WINDOW_CLASS, "", WS_CHILD | WS_VISIBLE, 10 * i, 10, 50, 50, main.hwnd,
                                         nullptr, nullptr, nullptr);
    w->record.pWndData = &w->data;
    app_window_atom_set(w->data.child, &w->record);
    windows.push_back(std::move(w));
  }
  std::mt19937 random(76);
  std::set<int> boundTo;  // device indices seen holding a window
  for (int step = 0; step < 200; ++step) {
    switch (random() % 5) {
      case 0: manager.BuildDevices(); break;
      case 1: manager.ForgetDevices(); break;
      case 2: manager.RefreshDevices(); break;
      case 3:
        main.fullScreen = !main.fullScreen;
        manager.RefreshDevices();
        break;
      case 4: {
        const int x = random() % 2 ? 2000 : 100;
        win::SetWindowPos(main.hwnd, nullptr, x, 100, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        main.shell = RECT{x, 100, x + 800, 700};
        manager.RefreshDevices();
        break;
      }
    }
    for (const auto& w : windows) {
      int holders = 0;
      DisplayDevice* holder = nullptr;
      for (unsigned d = 0; d < manager.GetDeviceCount(); ++d)
        for (const DisplayDeviceWindow& e : manager.GetDevice(d)->GetWindows())
          if (e.hWnd == w->data.child) {
            ++holders;
            holder = manager.GetDevice(d);
          }
      ASSERT_LE(holders, 1) << "step " << step;
      ASSERT_EQ(holder, w->record.pAppDevice) << "step " << step;
      if (holder) boundTo.insert(holder->GetDeviceIndex());
    }
  }
  EXPECT_EQ(boundTo, (std::set<int>{0, 1})) << "the windows went to both monitors' devices";
  manager.Shutdown();
  for (const auto& w : windows) EXPECT_EQ(w->record.pAppDevice, nullptr);
  for (const auto& w : windows) win::DestroyWindow(w->data.child);
  win::UnregisterClassA(APP_WINDOW_CLASS, nullptr);
}

}  // namespace
}  // namespace display_test
