#include "core/src/api/apiapp.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/runnableworker.h"
#include "core/src/api/window/cursorload.h"
#include "core/src/dialogs/fontmanager_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"
#include "tests/core/src/platform/win/win_fixture.h"
#include "tests/support/report_capture.h"

namespace {

class FakeMainWindow : public IMainWindow {
 public:
  explicit FakeMainWindow(HWND hwnd) : m_hwnd(hwnd) {}
  bool IsFullScreen() override { return m_fullScreen; }
  HWND GetHWnd() override { return m_hwnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  bool IsVisible() override { return m_visible; }
  void Hide() override { m_hidden = true; }
  void FullScreenOn() override { m_fullScreen = true; }
  void FullScreenOff() override { m_fullScreen = false; }
  HWND m_hwnd;
  bool m_fullScreen = false;
  bool m_visible = false;
  bool m_hidden = false;
};

class ApplicationApi : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_main = top("main");
    application_main_window_set(m_main);
    application_callbacks_set(nullptr);
  }
  void TearDown() override {
    g_pMainWindow = nullptr;
    application_main_window_set(nullptr);
    application_callbacks_set(nullptr);
    ExitInProgress = 0;
    StartupInProgress = 0;
    WinTest::TearDown();
  }
  // The WM_COMMAND messages posted to the main window so far.
  std::vector<win_test::Seen> commands() {
    win_test::drain();
    std::vector<win_test::Seen> out;
    for (const auto& s : win_test::recorder().all())
      if (s.hwnd == m_main && s.msg == WM_COMMAND) out.push_back(s);
    return out;
  }
  HWND m_main = nullptr;
};

int g_events = 0;
int event_proc(DWORD code, UINT_PTR userData, DWORD source) {
  ++g_events;
  return static_cast<int>(code + userData + source);
}

TEST_F(ApplicationApi, EventsReachTheEventProcedureOnceItIsSet) {
  g_events = 0;
  EXPECT_EQ(SafeEventProc(0x100C4, 1), 0);
  EXPECT_EQ(g_events, 0);
  APPLICATION_CALLBACKS callbacks{nullptr, nullptr, nullptr, event_proc};
  EXPECT_EQ(application_callbacks_set(&callbacks), 1);
  EXPECT_EQ(SafeEventProc(100, 20), 120);
  EXPECT_EQ(SafeEventProcSource(100, 20, 3), 123);
  application_callbacks_stop();
  EXPECT_EQ(SafeEventProc(100, 20), 0);
  EXPECT_EQ(g_events, 2);
}

TEST_F(ApplicationApi, ExitPostsTheExitCommandAndSetsTheFlagOnlyWhenAsked) {
  EXPECT_EQ(application_exit(0), 1);
  EXPECT_EQ(application_is_exiting(), 0);
  EXPECT_EQ(application_exit(1), 1);
  EXPECT_EQ(application_is_exiting(), 1);
  application_exit(0);
  EXPECT_EQ(application_is_exiting(), 1);  // never cleared
  const auto posted = commands();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].wParam, 4362u);
  EXPECT_EQ(posted[0].lParam, 0);
  EXPECT_EQ(posted[1].lParam, 1);
}

TEST_F(ApplicationApi, CommandsCarryTheirParameters) {
  EXPECT_EQ(application_post_command(4355, 7), 0);
  EXPECT_EQ(application_post_command_ex(0x1501, 9, 0x12), 0);
  auto posted = commands();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].wParam, 4355u);
  EXPECT_EQ(posted[0].lParam, 7);
  EXPECT_EQ(posted[1].wParam, 0x12001501u);
  EXPECT_EQ(application_send_command(5, 6), 0);  // delivered at once
  EXPECT_EQ(win_test::recorder().count(m_main, WM_COMMAND), 3);
}

TEST_F(ApplicationApi, AbortHidesAndClosesTheMainWindow) {
  FakeMainWindow window(m_main);
  g_pMainWindow = &window;
  EXPECT_EQ(application_abort(), 1);
  EXPECT_EQ(application_is_exiting(), 1);
  EXPECT_TRUE(window.m_hidden);
  EXPECT_EQ(win_test::recorder().count(m_main, WM_CLOSE), 1);
}

TEST_F(ApplicationApi, WaitCursorCountsShowAndHideRequests) {
  application_show_wait(1);
  application_show_wait(1);
  application_show_wait(0);
  EXPECT_TRUE(application_wait_cursor_shown());
  EXPECT_EQ(plat::win::GetCursor(), cursor_load(nullptr, IDC_WAIT));
  application_show_wait(0);
  EXPECT_FALSE(application_wait_cursor_shown());
  EXPECT_EQ(plat::win::GetCursor(), cursor_load(nullptr, IDC_ARROW));
  {
    ozv_test::ReportCapture capture;
    application_show_wait(0);
    EXPECT_TRUE(capture.contains("show_wait_count >= 0"));
  }
  EXPECT_FALSE(application_wait_cursor_shown());
  // The stray hide does not swallow the next show.
  application_show_wait(1);
  EXPECT_TRUE(application_wait_cursor_shown());
  application_show_wait(0);
}

TEST_F(ApplicationApi, AutoHiddenCursorStaysHiddenAfterTheWait) {
  FakeMainWindow window(m_main);
  g_pMainWindow = &window;
  cursor_hide_countdown = -1;
  g_bCursorAutoHide = 1;
  application_show_wait(1);
  application_show_wait(0);
  EXPECT_EQ(plat::win::GetCursor(), nullptr);
  cursor_hide_countdown = 0;
  g_bCursorAutoHide = 0;
}

TEST_F(ApplicationApi, ResizeSetsTheClientAreaOnlyWhenWindowed) {
  FakeMainWindow window(m_main);
  g_pMainWindow = &window;
  window.m_fullScreen = true;
  RECT before{}, after{};
  plat::win::GetWindowRect(m_main, &before);
  application_main_window_resize();
  plat::win::GetWindowRect(m_main, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  win_test::drain();
  EXPECT_EQ(win_test::recorder().count(m_main, WM_SIZE) >= 1, true);
  const int sizesBefore = win_test::recorder().count(m_main, WM_SIZE);

  window.m_fullScreen = false;
  application_main_window_resize();
  RECT client{};
  plat::win::GetClientRect(m_main, &client);
  EXPECT_EQ(client.right - client.left, 1024);
  EXPECT_EQ(client.bottom - client.top, 720);
  win_test::drain();
  EXPECT_GT(win_test::recorder().count(m_main, WM_SIZE), sizesBefore);
}

TEST_F(ApplicationApi, FullScreenSwitchAnswersThePreviousState) {
  EXPECT_EQ(application_fullscreen_set(1), 0);  // no main window object
  FakeMainWindow window(m_main);
  g_pMainWindow = &window;
  EXPECT_EQ(application_fullscreen_set(1), 0);
  EXPECT_TRUE(window.m_fullScreen);
  EXPECT_EQ(application_fullscreen_set(0), 1);
  EXPECT_FALSE(window.m_fullScreen);
}

TEST_F(ApplicationApi, ContinuousModeFollowsStartupAndTheShownWindow) {
  EXPECT_EQ(application_is_continuous_mode(), 0);
  StartupInProgress = 1;
  EXPECT_EQ(application_is_continuous_mode(), 1);
  StartupInProgress = 0;
  FakeMainWindow window(m_main);
  g_pMainWindow = &window;
  EXPECT_EQ(application_is_continuous_mode(), 0);
  window.m_visible = true;
  EXPECT_EQ(application_is_continuous_mode(), 1);
}

TEST_F(ApplicationApi, HandlesAndLocalTime) {
  HWND w = nullptr;
  HINSTANCE i = nullptr;
  application_instance_set(reinterpret_cast<HINSTANCE>(0x1000));
  application_handles_get(&w, &i);
  EXPECT_EQ(w, m_main);
  EXPECT_EQ(i, reinterpret_cast<HINSTANCE>(0x1000));
  application_handles_get(nullptr, nullptr);
  application_instance_set(nullptr);
  LOCAL_TIME t{};
  EXPECT_EQ(local_time_get(&t), 0);
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_LE(t.hour, 23);
}

std::string g_fontSteps;
FontManager* font_create() {
  g_fontSteps += 'c';
  return reinterpret_cast<FontManager*>(0x10);
}
void font_load(FontManager* m) { g_fontSteps += m == reinterpret_cast<FontManager*>(0x10) ? 'l' : '?'; }
void font_destroy() { g_fontSteps += 'd'; }
BOOL presplash_fails() { return FALSE; }

TEST_F(ApplicationApi, EarlyStartMakesTheTaskWorkerAndFontManagerAndLateShutdownEndsThem) {
  TScopedServices<ShellServices> shell(g_ShellServices);
  ASSERT_EQ(g_pRunnableWorker, nullptr);
  g_fontSteps.clear();
  {
    TScopedServices<DialogsServices> fonts(g_DialogsServices);
    fonts->FontManagerCreate = font_create;
    fonts->FontManagerLoadFontsRef = font_load;
    fonts->FontManagerDestroy = font_destroy;
    EXPECT_EQ(application_initialize_early(), 1);
    EXPECT_NE(g_pRunnableWorker, nullptr);
    EXPECT_EQ(application_deinitialize_late(), 1);
    EXPECT_EQ(g_pRunnableWorker, nullptr);
    EXPECT_EQ(g_fontSteps, "cld");
  }

  g_ShellServices.PreSplashInit = presplash_fails;
  EXPECT_EQ(application_initialize_early(), 0);
  EXPECT_EQ(g_pRunnableWorker, nullptr);
}

}  // namespace
