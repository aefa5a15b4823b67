// Child window commands and mouse input: dock toggling with transparency,
// the menu bar toggle, window-menu callbacks, and the mouse as a yoke.
#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/window/dialog3d.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/wndprocs_iface.h"
#include "tests/core/src/shell/childwnd_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace childwnd_test;
namespace win = plat::win;

struct Event {
  DWORD code;
  UINT_PTR data;
};
std::vector<Event> g_events;
int record_event(DWORD code, UINT_PTR data, DWORD) {
  g_events.push_back(Event{code, data});
  return 1;
}

MOUSE_YOKE_STATE g_yoke{-1, false, {}};
MOUSE_YOKE_DEVICE g_device{};
MOUSE_YOKE_STATE* yoke_state() { return &g_yoke; }
MOUSE_YOKE_DEVICE* yoke_device(int index) { return index == 0 ? &g_device : nullptr; }

std::vector<UINT> g_dispatched;
LRESULT g_dispatchResult = 0;
LRESULT dispatch(ChildWindow*, UINT message, WPARAM, LPARAM, POINT) {
  g_dispatched.push_back(message);
  return g_dispatchResult;
}

void game_rect(RECT* rect) { *rect = RECT{0, 0, 800, 600}; }

class ChildCmdTest : public ChildWndTest {
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};
  TScopedServices<ControlsServices> m_controlsServices{g_ControlsServices, {}};

 protected:
  void SetUp() override {
    ChildWndTest::SetUp();
    g_events.clear();
    g_dispatched.clear();
    g_dispatchResult = 0;
    menu_bar_reset_for_tests();
    g_yoke = MOUSE_YOKE_STATE{-1, false, {}};
    g_device = MOUSE_YOKE_DEVICE{};
    static const APPLICATION_CALLBACKS callbacks{nullptr, nullptr, nullptr, record_event};
    application_callbacks_set(&callbacks);
    g_ControlsServices.MouseYokeState = yoke_state;
    g_ControlsServices.MouseYokeDevice = yoke_device;
    g_AppWindowServices.ChildWindowOnMouseMessage = dispatch;
    g_AppWindowServices.MainWindowGameRectGet = game_rect;
    m_state = startup_state();
    panel = open("Panel", XYWH{100, 100, 200, 150});
  }
  void TearDown() override {
    startup_state() = m_state;
    menu_bar_reset_for_tests();
    static const APPLICATION_CALLBACKS none{};
    application_callbacks_set(&none);
    ChildWndTest::TearDown();
  }
  void fly_yoke() { g_yoke.device = 0; }
  LPARAM screen_point(int x, int y) { return MAKELPARAM(x, y); }

  AWIND* panel = nullptr;
  STARTUP_STATE m_state;
};

TEST_F(ChildCmdTest, DockToggleSetsUpTheFadeForTheNewState) {
  panel->opacity = 0.5f;
  panel->fade_in_start = 3.0;
  panel->fade_amount = 0.2f;
  send(panel, WM_COMMAND, 0x201, 0);  // docked: about to float
  EXPECT_EQ(panel->fade_in_start, 0.0);
  EXPECT_EQ(panel->fade_out_start, 0.0);
  EXPECT_EQ(panel->fade_amount, 0.0f);
  panel->window_flags |= WF_UNDOCKED;  // about to dock
  send(panel, WM_COMMAND, 0x201, 0);
  EXPECT_EQ(panel->fade_in_start, 1.0);
  EXPECT_EQ(panel->fade_amount, 0.5f);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].code, 0x20009u);
  EXPECT_EQ(g_events[0].data, reinterpret_cast<UINT_PTR>(panel));
}

TEST_F(ChildCmdTest, ContextCommandsRaiseTheirEvents) {
  const struct {
    UINT command;
    DWORD code;
    bool window;
  } cases[] = {
      {0x202, 0x2000A, true}, {0x400, 0x400, false},   {0x1509, 0x1509, false},
      {0x150D, 0x150D, false}, {0x155B, 0x155B, false},
  };
  for (const auto& c : cases) {
    g_events.clear();
    EXPECT_EQ(send(panel, WM_COMMAND, c.command, 0), 0);
    ASSERT_EQ(g_events.size(), 1u) << c.command;
    EXPECT_EQ(g_events[0].code, c.code);
    EXPECT_EQ(g_events[0].data, c.window ? reinterpret_cast<UINT_PTR>(panel) : 0u);
  }
  send(panel, WM_COMMAND, 0x204, 0);
  EXPECT_EQ(panel->opacity, 0.5f);
  send(panel, WM_COMMAND, 0x206, 0);
  EXPECT_EQ(panel->opacity, 1.0f);
}

TEST_F(ChildCmdTest, MenuBarToggleNeverShowsInFullScreenWhenAlwaysHidden) {
  // The bar's state after each toggle; a hidden result starts from a shown
  // bar so that each one shows the toggle reached the bar.
  std::vector<bool> shown;
  auto toggle = [&](bool fromShown) {
    if (fromShown) XuiMainMenu_Show(true);
    send(panel, WM_COMMAND, 0x300, 0);
    shown.push_back(XuiMainMenu_IsShown());
  };
  STARTUP_STATE& state = startup_state();
  state.hideMenuNormal = 0;
  toggle(true);
  EXPECT_EQ(state.hideMenuNormal, 1);
  toggle(false);
  main.fullScreen = true;
  state.hideMenuFullscreen = 1;
  state.alwaysHideMenuFullscreen = 1;
  toggle(true);
  EXPECT_EQ(state.hideMenuFullscreen, 0);
  state.alwaysHideMenuFullscreen = 0;
  toggle(true);
  toggle(false);
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false, true}));
}

UINT g_called = 0;
void window_menu_item(UINT id) { g_called = id; }

TEST_F(ChildCmdTest, WindowMenuCommandsCallTheirItemOrAreReported) {
  g_called = 0;
  ozv_test::ReportCapture capture;
  EXPECT_EQ(send(panel, WM_COMMAND, 0x7805, reinterpret_cast<LPARAM>(&window_menu_item)), 0);
  EXPECT_TRUE(capture.contains("No hmenu set in object ChildWindow::OnCommand"));
  EXPECT_EQ(g_called, 0u);
  int menu = 0;
  panel->popup_menu = &menu;
  send(panel, WM_COMMAND, 0x7805, 0);
  EXPECT_TRUE(capture.contains("GetMenuItemInfo failed in ChildWindow::OnCommand"));
  send(panel, WM_COMMAND, 0x7805, reinterpret_cast<LPARAM>(&window_menu_item));
  EXPECT_EQ(g_called, 0x7805u);
  panel->popup_menu = nullptr;
}

TEST_F(ChildCmdTest, TheYokeFollowsTheCursorAcrossTheGameArea) {
  fly_yoke();
  win::SetCursorPos(600, 150);
  send(panel, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_FLOAT_EQ(g_device.x, 0.5f);   // (2 * 600 - 800) / 800
  EXPECT_FLOAT_EQ(g_device.y, -0.5f);  // (2 * 150 - 600) / 600
  EXPECT_TRUE(g_dispatched.empty());
}

TEST_F(ChildCmdTest, WithTheYokeTheCloseButtonPressesButtonTenAndHitTestsSayClient) {
  fly_yoke();
  g_device.buttonValues[10] = 9;
  EXPECT_EQ(send(panel, WM_NCLBUTTONDOWN, HTCLOSE, screen_point(150, 110)), 0);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(g_device.buttons[10], 1);
  EXPECT_EQ(g_device.buttonValues[10], 0);
  send(panel, WM_NCLBUTTONUP, HTCLOSE, screen_point(150, 110));
  EXPECT_EQ(g_device.buttons[10], 0);
  const struct {
    LRESULT dispatched, expected;
  } hits[] = {{HTCAPTION, HTCLIENT}, {HTCLOSE, HTCLIENT}, {HTNOWHERE, HTNOWHERE}, {-1, -1}};
  for (const auto& h : hits) {
    g_dispatchResult = h.dispatched;
    EXPECT_EQ(send(panel, WM_NCHITTEST, 0, screen_point(150, 110)), h.expected) << h.dispatched;
  }
  // Without the yoke the close button closes the window.
  g_yoke.device = -1;
  g_dispatchResult = HTCAPTION;
  EXPECT_EQ(send(panel, WM_NCHITTEST, 0, screen_point(150, 110)), HTCAPTION);
  send(panel, WM_NCLBUTTONDOWN, HTCLOSE, screen_point(150, 110));
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].code, 0x2000Au);
}

TEST_F(ChildCmdTest, WheelNotchesCountForwardAndBackward) {
  fly_yoke();
  const struct {
    short delta;
    int button, forward, backward;
  } cases[] = {{120, 16, 1, 0}, {-240, 17, 0, 2}, {0, 17, 0, 0}};
  for (const auto& c : cases) {
    g_device = MOUSE_YOKE_DEVICE{};
    EXPECT_EQ(send(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), screen_point(150, 110)), 0);
    EXPECT_EQ(g_device.buttons[c.button], 1) << c.delta;
    EXPECT_EQ(g_device.wheelForward, c.forward) << c.delta;
    EXPECT_EQ(g_device.wheelBackward, c.backward) << c.delta;
  }
}

TEST_F(ChildCmdTest, RightButtonsReachTheDispatcherEvenWithTheYoke) {
  fly_yoke();
  send(panel, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  send(panel, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  send(panel, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(g_dispatched, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
  g_yoke.device = -1;
  send(panel, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(g_dispatched.back(), static_cast<UINT>(WM_LBUTTONDBLCLK));
}

TEST_F(ChildCmdTest, SenseModeFillsTheSenseTableAndLeavesTheDeviceAlone) {
  fly_yoke();
  g_yoke.senseMode = true;
  send(panel, WM_XBUTTONDOWN, MAKEWPARAM(0, 2), MAKELPARAM(5, 5));
  send(panel, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(g_yoke.sense[MOUSE_SENSE_X2], 1);
  EXPECT_EQ(g_yoke.sense[MOUSE_SENSE_LEFT], 1);
  EXPECT_EQ(g_device.buttons[MOUSE_YOKE_BUTTON_X2], 0);
  EXPECT_EQ(g_device.buttons[MOUSE_YOKE_BUTTON_LEFT], 0);
}

TEST_F(ChildCmdTest, AnEmptyYokeSlotChangesNoButton) {
  g_yoke.device = 3;  // no device in that slot
  EXPECT_NE(send(panel, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)), 1);
  for (std::uint8_t b : g_device.buttons) EXPECT_EQ(b, 0);
  EXPECT_TRUE(g_dispatched.empty());
}

}  // namespace
