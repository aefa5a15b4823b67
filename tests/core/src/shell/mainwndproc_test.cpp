// The main window procedure on a headless display: the parked position,
// system commands, Alt+Enter, activation, device and session messages as
// the window layer sends them, and the orderly and the immediate close.
#include "core/src/shell/mainwndproc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/config/config.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/wndprocs_iface.h"
#include "tests/core/src/api/window/window_fixture.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;
namespace win = plat::win;

struct Event {
  DWORD code;
  UINT_PTR data;
};
std::vector<Event> g_events;
int g_shutdowns = 0;
std::vector<UINT> g_exits;
std::vector<int> g_errorMessages;

int record_event(DWORD code, UINT_PTR data, DWORD) {
  g_events.push_back(Event{code, data});
  return 1;
}
void record_shutdown() { ++g_shutdowns; }
void record_exit(UINT code) { g_exits.push_back(code); }
void record_error_message(int message, int kind) {
  g_errorMessages.push_back(message);
  g_errorMessages.push_back(kind);
}

class MainWndProcTest : public testing::Test {
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};

 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    m_dir = fs::temp_directory_path() / ("ozv_mainwndproc_" + std::to_string(::getpid()) + "_" + std::to_string(++m_n));
    fs::create_directories(m_dir);
    m_settings = (m_dir / "ozv.cfg").string();
    std::ofstream(m_settings) << "[MAIN]\n";
    configuration_main_file_set(m_settings.c_str());
    g_events.clear();
    g_exits.clear();
    g_errorMessages.clear();
    g_shutdowns = 0;
    static const APPLICATION_CALLBACKS callbacks{nullptr, record_shutdown, nullptr, record_event};
    application_callbacks_set(&callbacks);
    g_ShellServices.ShellProcessEnd = record_exit;
    g_ShellServices.ApplicationErrorMessage = record_error_message;
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainWindowProc;
    wc.lpszClassName = "OzvMainWndProcTest";
    win::RegisterClassA(&wc);
    const RECT shell{100, 120, 1124, 840};
    main_window_initial_shell_rect_set(&shell);
    m_hwnd = win::CreateWindowExA(0, "OzvMainWndProcTest", "", WS_OVERLAPPEDWINDOW, MAIN_WINDOW_OFFSCREEN,
                                  MAIN_WINDOW_OFFSCREEN, 1024, 720, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hwnd, nullptr);
    m_window = dynamic_cast<MainWindow*>(g_pMainWindow);
    ASSERT_NE(m_window, nullptr);
    drain();
  }
  void TearDown() override {
    if (win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
    EXPECT_EQ(g_pMainWindow, nullptr);
    drain();
    while (application_wait_cursor_shown()) application_show_wait(0);
    ExitInProgress = 0;
    StartupInProgress = 0;
    g_bStartUpCallbackRan = 0;
    g_pDisplayDeviceManager = nullptr;
    win::UnregisterClassA("OzvMainWndProcTest", nullptr);
    static const APPLICATION_CALLBACKS none{};
    application_callbacks_set(&none);
    main_window_initial_shell_rect_set(nullptr);
    purge_reader(m_settings.c_str());
    configuration_main_file_set(nullptr);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // Everything posted so far, with the posted commands kept aside.
  void drain() {
    MSG msg;
    while (win::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_COMMAND && msg.hwnd == m_hwnd) m_posted.push_back(msg.wParam);
      if (msg.message != WM_QUIT) win::DispatchMessageA(&msg);
    }
  }
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return win::SendMessageA(m_hwnd, message, wParam, lParam);
  }
  void activate() { send(WM_ACTIVATEAPP, 1, 0); }
  std::vector<DWORD> codes() const {
    std::vector<DWORD> out;
    for (const Event& e : g_events) out.push_back(e.code);
    return out;
  }
  std::string settings_text() {
    std::ifstream in(m_settings);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path m_dir;
  std::string m_settings;
  HWND m_hwnd = nullptr;
  MainWindow* m_window = nullptr;
  std::vector<WPARAM> m_posted;
  static inline int m_n = 0;
};

TEST_F(MainWndProcTest, AMoveToTheParkedPositionLandsOnTheSavedRectangleButHidingStillParks) {
  win::SetWindowPos(m_hwnd, nullptr, 20000, 20500, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT rc{};
  win::GetWindowRect(m_hwnd, &rc);
  EXPECT_EQ(rc, (RECT{100, 120, 1124, 840}));
  win::ShowWindow(m_hwnd, SW_SHOW);
  m_window->Hide();
  win::GetWindowRect(m_hwnd, &rc);
  EXPECT_EQ(rc.left, MAIN_WINDOW_OFFSCREEN);
  EXPECT_TRUE(m_window->IsHidden());
}

TEST_F(MainWndProcTest, MessagesWithFixedAnswers) {
  activate();
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  } cases[] = {
      {WM_ERASEBKGND, 0, 0, static_cast<LRESULT>(0xFFFFFFFF)},
      {WM_POWER, 1, 0, -1},  // a suspend request while active is refused
      {WM_SYSCOMMAND, SC_SCREENSAVE, 0, 0},
      {WM_SYSCOMMAND, SC_MONITORPOWER, 0, 0},
      {WM_SYSCOMMAND, SC_KEYMENU, 0, 0},
      {WM_DWMSENDICONICTHUMBNAIL, 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(send(c.message, c.wParam, c.lParam), c.expected) << c.message;
}

TEST_F(MainWndProcTest, ClicksOnClientOrCaptionDoNotActivateAnInactiveProgram) {
  EXPECT_FALSE(m_window->IsAppActive());
  EXPECT_EQ(send(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  EXPECT_EQ(send(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  EXPECT_NE(send(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTLEFT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  activate();
  EXPECT_NE(send(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
}

TEST_F(MainWndProcTest, CloseCommandIsTheExitEventUnlessTheWaitCursorShows) {
  application_show_wait(1);
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_TRUE(g_events.empty());
  application_show_wait(0);
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  ASSERT_EQ(codes(), std::vector<DWORD>{0x100C4});
  EXPECT_EQ(g_events[0].data, 0u);
  EXPECT_TRUE(win::IsWindow(m_hwnd));
}

TEST_F(MainWndProcTest, AltEnterPostsTheFullScreenCommandOnlyOnAFreshPressWithoutShell) {
  const struct {
    LPARAM lParam;
    HWND shell;
    bool posts;
  } cases[] = {
      {0x20000000, nullptr, true},
      {0x60000000, nullptr, false},                       // a repeat
      {static_cast<LPARAM>(0xA0000000u), nullptr, false},  // a release
      {0x00000000, nullptr, false},                       // no Alt
      {0x20000000, reinterpret_cast<HWND>(1), false},     // a game-shell dialog covers the window
  };
  for (const auto& c : cases) {
    m_window->SetShellWindow(c.shell);
    m_posted.clear();
    send(WM_SYSKEYDOWN, VK_RETURN, c.lParam);
    drain();
    m_window->SetShellWindow(nullptr);
    const bool posted = !m_posted.empty() && m_posted[0] == IDM_FULLSCREEN;
    EXPECT_EQ(posted, c.posts) << std::hex << c.lParam;
  }
}

TEST_F(MainWndProcTest, ExitCommandCarriesItsDataAndOtherCommandsReachTheEventProcedure) {
  send(WM_COMMAND, APPLICATION_COMMAND_EXIT, 7);
  send(WM_COMMAND, 0x2002A, 0);
  ASSERT_EQ(codes(), (std::vector<DWORD>{0x100C4, 0x2002A}));
  EXPECT_EQ(g_events[0].data, 7u);
}

TEST_F(MainWndProcTest, ActivationEventsAreSuppressedDuringStartUp) {
  StartupInProgress = 1;
  activate();
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(m_window->IsAppActive());
  StartupInProgress = 0;
  send(WM_ACTIVATEAPP, 0, 0);
  send(WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(codes(), (std::vector<DWORD>{0x2000B, 0x2000B}));
  EXPECT_EQ(g_events[0].data, 0u);
  EXPECT_EQ(g_events[1].data, 1u);
  // A second activation is bogus and raises nothing.
  send(WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(g_events.size(), 3u);  // the event still goes out: only the state stays
}

TEST_F(MainWndProcTest, DeviceResetWhileInactiveWaitsForTheNextActivation) {
  awin_test::RecordingManager manager;
  awin_test::RecordingG2D g2d;
  awin_test::RecordingDevice device{m_hwnd, 0, 800, 600, &g2d};
  manager.devices.push_back(&device);
  g_pDisplayDeviceManager = &manager;
  send(WM_L_D3D_RESET, 0, 0);
  EXPECT_TRUE(m_window->IsDeviceResetPending());
  EXPECT_EQ(manager.refreshes, 0);
  activate();
  const int afterActivation = manager.refreshes;
  send(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(m_window->IsDeviceResetPending());
  EXPECT_GT(manager.refreshes, afterActivation);
  g_pDisplayDeviceManager = nullptr;
}

TEST_F(MainWndProcTest, DeviceNotificationsBecomeEvents) {
  struct Volume {
    DEV_BROADCAST_HDR header;
    DWORD unitmask;
    WORD flags;
  };
  Volume media{{sizeof(Volume), DBT_DEVTYP_VOLUME, 0}, 0x10, 1};
  send(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&media));
  send(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&media));
  Volume noMedia{{sizeof(Volume), DBT_DEVTYP_VOLUME, 0}, 0x10, 0};
  send(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&noMedia));
  DEV_BROADCAST_HDR node{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};
  send(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&node));
  // What the window layer sends to every top-level window.
  send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  drain();
  ASSERT_EQ(codes(), (std::vector<DWORD>{0x20019, 0x2001A, 0x2001B}));
  EXPECT_EQ(g_events[0].data, 0x10u);
}

TEST_F(MainWndProcTest, DisplayChangeWhileInactiveRefreshesOnceFromItsRepostedCopy) {
  awin_test::RecordingManager manager;
  g_pDisplayDeviceManager = &manager;
  // As the window layer sends it: bits per pixel and the new size.
  send(WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_EQ(manager.refreshes, 0);
  drain();
  EXPECT_EQ(manager.refreshes, 1);
  activate();
  const int active = manager.refreshes;
  send(WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  drain();
  EXPECT_EQ(manager.refreshes, active);
  g_pDisplayDeviceManager = nullptr;
}

TEST_F(MainWndProcTest, SessionConnectEndsTheProcessAfterWritingTheSettings) {
  configuration_int_set("MAIN", "KeptSetting", 5);
  send(WM_WTSSESSION_CHANGE, 5, 0);  // a lock: nothing happens
  EXPECT_TRUE(g_exits.empty());
  send(WM_WTSSESSION_CHANGE, 1, 0);
  EXPECT_EQ(g_exits, std::vector<UINT>{0});
  EXPECT_EQ(g_errorMessages, (std::vector<int>{21, 101}));
  EXPECT_NE(settings_text().find("KeptSetting=5"), std::string::npos);
}

TEST_F(MainWndProcTest, CloseDuringAModalPhaseOrStartUpEndsTheProcessAtOnce) {
  m_window->BeginUI();
  send(WM_CLOSE);
  EXPECT_EQ(g_exits, std::vector<UINT>{0});
  EXPECT_EQ(g_shutdowns, 0);
  EXPECT_TRUE(win::IsWindow(m_hwnd));
  m_window->EndUI();
  StartupInProgress = 1;
  send(WM_CLOSE);
  EXPECT_EQ(g_exits.size(), 2u);
  // With a game-shell dialog up the start-up close is an ordinary one.
  m_window->SetShellWindow(m_hwnd);
  send(WM_CLOSE);
  EXPECT_EQ(g_exits.size(), 2u);
  EXPECT_FALSE(win::IsWindow(m_hwnd));
}

TEST_F(MainWndProcTest, OrderlyCloseStopsCallbacksRunsShutdownOnlyAfterStartUpAndSavesMenuSettings) {
  g_bStartUpCallbackRan = 1;
  send(WM_CLOSE);
  EXPECT_FALSE(win::IsWindow(m_hwnd));
  EXPECT_EQ(g_shutdowns, 1);
  EXPECT_TRUE(ExitInProgress);
  EXPECT_EQ(application_callbacks_get()->EventProc, nullptr);
  EXPECT_EQ(application_callbacks_get()->Frame, nullptr);
  EXPECT_EQ(g_pMainWindow, nullptr);
  purge_reader(m_settings.c_str());
  int normal = -1, full = -1;
  configuration_int_get("MAIN", "HideMenuNormal", &normal);
  configuration_int_get("MAIN", "HideMenuFullscreen", &full);
  EXPECT_EQ(normal, 0);
  EXPECT_EQ(full, 1);
  MSG msg;
  EXPECT_TRUE(win::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainWndProcTest, ShutdownIsNotCalledWhenTheStartUpCallbackNeverRan) {
  send(WM_CLOSE);
  EXPECT_FALSE(win::IsWindow(m_hwnd));
  EXPECT_EQ(g_shutdowns, 0);
}

TEST_F(MainWndProcTest, CursorMovesRestartTheHideCountdownAndTheWaitCursorWins) {
  win::SetCursorPos(10, 10);
  send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  cursor_hide_countdown = 5;
  send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(cursor_hide_countdown, 5);  // the cursor stayed put
  win::SetCursorPos(40, 30);
  send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(cursor_hide_countdown, 100);
  application_show_wait(1);
  EXPECT_EQ(send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
  application_show_wait(0);
  cursor_hide_countdown = 0;
}

int g_wheels = 0;
HWND g_wheelMain = nullptr;
LRESULT wheel_target_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEWHEEL) {
    ++g_wheels;
    // Handing the wheel back must not start a loop.
    return win::SendMessageA(g_wheelMain, WM_MOUSEWHEEL, wParam, lParam);
  }
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(MainWndProcTest, TheWheelGoesOnceToTheWindowUnderTheCursor) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = wheel_target_proc;
  wc.lpszClassName = "OzvMainWndProcWheel";
  win::RegisterClassA(&wc);
  HWND target = win::CreateWindowExA(0, "OzvMainWndProcWheel", "", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  g_wheels = 0;
  g_wheelMain = m_hwnd;
  EXPECT_EQ(send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(350, 350)), 0);
  EXPECT_EQ(g_wheels, 1);
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(5, 5));  // nothing there
  EXPECT_EQ(g_wheels, 1);
  win::DestroyWindow(target);
  win::UnregisterClassA("OzvMainWndProcWheel", nullptr);
}

class FakeXuiWindow : public ISimXUIWindow {
 public:
  std::uint32_t flags = 0;
  bool canTake = true;
  int taken = 0;
  int asked = 0;
  std::uint32_t GetFlags() override {
    ++asked;
    return flags;
  }
  bool CanTakeFocus() override { return canTake; }
  void TakeFocus() override { ++taken; }
  HWND GetHWND() override { return nullptr; }
  AWIND* GetWindowRecord() override { return nullptr; }
  HXUIOBJ GetRootElement() override { return HXUIOBJ{}; }
  void Destroy() override {}
};

LRESULT xui_child_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(MainWndProcTest, FocusGoesToTheFirstMessageWindowThatCanTakeIt) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = xui_child_proc;
  wc.lpszClassName = "OzvMainWndProcXui";
  win::RegisterClassA(&wc);
  EXPECT_EQ(send(WM_SETFOCUS), 1);  // nothing to give it to
  AWIND first{}, second{};
  API_WINDOW_DATA firstData{}, secondData{};
  FakeXuiWindow refusing, taking;
  refusing.flags = SIM_XUI_WINDOW_NOT_FOCUSABLE;
  struct Made {
    AWIND* w;
    API_WINDOW_DATA* data;
    FakeXuiWindow* xui;
  } made[] = {{&first, &firstData, &taking}, {&second, &secondData, &refusing}};  // the last made is in front
  for (const Made& m : made) {
    m.w->layer = LAYER_MESSAGES;
    m.w->window_flags = WF_VISIBLE;
    m.w->pWndData = m.data;
    m.data->child = win::CreateWindowExA(0, "OzvMainWndProcXui", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hwnd,
                                         nullptr, nullptr, nullptr);
    win::SetPropA(m.data->child, SIM_XUI_WINDOW_PROP, m.xui);
    app_window_layer_insert(m.w);
  }
  EXPECT_EQ(send(WM_SETFOCUS), 0);
  EXPECT_GT(refusing.asked, 0);
  EXPECT_EQ(refusing.taken, 0);
  EXPECT_EQ(taking.taken, 1);
  for (const Made& m : made) {
    app_window_layer_remove(m.w);
    win::RemovePropA(m.data->child, SIM_XUI_WINDOW_PROP);
    win::DestroyWindow(m.data->child);
  }
  win::UnregisterClassA("OzvMainWndProcXui", nullptr);
}

TEST_F(MainWndProcTest, MinimisingHidesTheShellAndRestoringShowsIt) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = "OzvMainWndProcShell";
  win::RegisterClassA(&wc);
  HWND shell = win::CreateWindowExA(0, "OzvMainWndProcShell", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
  ASSERT_NE(shell, nullptr);
  win::ShowWindow(shell, SW_SHOW);
  m_window->SetShellWindow(shell);
  send(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_FALSE(win::IsWindowVisible(shell));
  send(WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_TRUE(win::IsWindowVisible(shell));
  m_window->SetShellWindow(nullptr);
  win::DestroyWindow(shell);
  win::UnregisterClassA("OzvMainWndProcShell", nullptr);
}

}  // namespace
