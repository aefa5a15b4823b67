#include "core/src/api/window/dialog3d.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/window/windowshell_links.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/shell/appstate_iface.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;

struct MouseCall {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  POINT pt;
  AWIND* front;  // the front window of the panel layer when the call came
};
std::vector<MouseCall> g_mouse;
std::vector<UINT> g_borrowed;
std::vector<LPARAM> g_posted;

AWIND* panel_front() {
  for (int g = 0; g < app_window_layer_group_count(); ++g)
    if (app_window_layer_group_id(g) == LAYER_PANELS && app_window_layer_window_count(g) > 0)
      return app_window_layer_window(g, 0);
  return nullptr;
}

LRESULT record_mouse(ChildWindow*, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  g_mouse.push_back(MouseCall{message, wParam, lParam, pt, panel_front()});
  return 77;
}
LRESULT record_borrowed(ChildWindow*, UINT message, WPARAM, LPARAM) {
  g_borrowed.push_back(message);
  return 55;
}
void record_posted(ChildWindow*, LPARAM record) { g_posted.push_back(record); }

MOUSE_YOKE_STATE g_yokeState{};
MOUSE_YOKE_DEVICE g_yokeDevice{};
MOUSE_YOKE_STATE* yoke_state() { return &g_yokeState; }
MOUSE_YOKE_DEVICE* yoke_device(int index) { return index == 0 ? &g_yokeDevice : nullptr; }
void game_rect(RECT* r) { *r = RECT{0, 0, 1280, 720}; }

class Dlg3DTest : public WindowLayerTest {
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};
  TScopedServices<ControlsServices> m_controlsServices{g_ControlsServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
      wc.lpfnWndProc = &Dlg3DWindow::Dlg3DWindowProc;
      wc.lpszClassName = DIALOG_3D_CLASS;
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    dialog = CreateWindowExA(0, "AwinTestTop", "Dialog", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    control = CreateWindowExA(0, DIALOG_3D_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, dialog, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    g_mouse.clear();
    g_borrowed.clear();
    g_posted.clear();
    g_AppWindowServices.ChildWindowOnMouseMessage = &record_mouse;
    g_AppWindowServices.ChildWindowHandlePostedPopupMenu = &record_posted;
    g_AppWindowServices.ChildWindowOnPaint = g_AppWindowServices.ChildWindowOnSetCursor =
        g_AppWindowServices.ChildWindowOnClientMouse = g_AppWindowServices.ChildWindowOnD3DCreate = &record_borrowed;
    g_AppWindowServices.MainWindowGameRectGet = &game_rect;
    cursor_hide_countdown = 0;
  }
  void TearDown() override {
    for (AWIND* w : bound)
      if (w->pWndData) app_window_dialog_close(w);
    DestroyWindow(dialog);
    WindowLayerTest::TearDown();
  }
  AWIND* bind(std::uint32_t layer = LAYER_PANELS) {
    AWIND* w = make_window("Dialog view", layer, XYWH{0, 0, 200, 100}, 0, 0);
    w->offscreen.format = IMG_32_BIT;
    EXPECT_EQ(app_window_attach_dialog(control, w), 0);
    bound.push_back(w);
    return w;
  }
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, message, wParam, lParam);
  }

  HWND dialog = nullptr;
  HWND control = nullptr;
  std::vector<AWIND*> bound;
};

TEST_F(Dlg3DTest, BindingMakesAnUndockedVisibleWindowWithItsOwnSurfaceAndClosingUndoesIt) {
  ozv_test::ReportCapture reports;
  AWIND* w = bind();
  w->min_track = IPOINT{5, 5};
  ASSERT_EQ(app_window_from_hwnd(control), w);
  auto* object = dynamic_cast<Dlg3DWindow*>(w->pWndData->child_object);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->m_hWnd, control);
  EXPECT_EQ(object->m_pWndData, w->pWndData);
  EXPECT_EQ(w->pWndData->child, control);
  EXPECT_EQ(w->window_flags & (WF_VISIBLE | WF_UNDOCKED | WF_PIXEL_SIZE), WF_VISIBLE | WF_UNDOCKED | WF_PIXEL_SIZE);
  EXPECT_EQ(w->may_undock, 1);
  EXPECT_EQ(w->offscreen_num, NO_SHARED_BUFFER);
  EXPECT_EQ(w->offscreen.dim.x, 200);
  EXPECT_EQ(w->offscreen.dim.y, 100);
  EXPECT_NE(w->pWndData->bmh, nullptr);

  EXPECT_EQ(app_window_dialog_close(w), 0);
  EXPECT_EQ(w->pWndData, nullptr);
  EXPECT_EQ(app_window_from_hwnd(control), nullptr);
  EXPECT_EQ(reports.assertions(), 0);
  // Unbound, the control answers like any window.
  EXPECT_EQ(send(WM_GETDLGCODE), 0);
}

int view_service(std::uint32_t, AWIND*, std::uintptr_t, RECT*) { return 0; }

TEST_F(Dlg3DTest, AServicedWindowDrawsIntoTheSharedViewBuffer) {
  AWIND* w = make_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 200, 100}, 0, 0);
  w->service_function = &view_service;
  w->pAppDevice = &device;
  w->min_track = IPOINT{5, 5};
  w->max_track = IPOINT{9, 9};
  ASSERT_EQ(app_window_attach_dialog(control, w), 0);
  bound.push_back(w);
  EXPECT_EQ(w->offscreen_num, VIEW_BUFFER);
  EXPECT_EQ(w->min_track.x, 0);
  EXPECT_EQ(w->max_track.y, 0);
  EXPECT_EQ(w->pWndData->bmh, nullptr);
  ASSERT_NE(child_window_shared_buffer(VIEW_BUFFER), nullptr);
}

TEST_F(Dlg3DTest, AKeyPressReachesTheMouseRectanglesAsAPointAndStopsThere) {
  bind();
  EXPECT_EQ(send(WM_KEYDOWN, 0x41, 0), 0);
  ASSERT_EQ(g_mouse.size(), 1u);
  EXPECT_EQ(g_mouse[0].message, WM_USER + 104);
  EXPECT_EQ(g_mouse[0].pt.x, 65);
  EXPECT_EQ(g_mouse[0].pt.y, 32766);
  EXPECT_EQ(send(WM_CHAR, 'a', 0), 0);
  EXPECT_EQ(send(WM_GETDLGCODE), 0x81);
}

TEST_F(Dlg3DTest, NonClientClickBringsTheWindowToTheFrontBeforeTheHitTest) {
  AWIND* other = open_window("Other", LAYER_PANELS, XYWH{0, 0, 10, 10});
  AWIND* w = bind();
  app_window_layer_insert(w);
  app_window_bring_to_front(other);
  ASSERT_EQ(panel_front(), other);
  // The control's client origin is (110, 70) on the screen.
  EXPECT_EQ(send(WM_NCLBUTTONDOWN, HTCLIENT, MAKELPARAM(115, 72)), 77);
  ASSERT_EQ(g_mouse.size(), 1u);
  EXPECT_EQ(g_mouse[0].front, w);
  EXPECT_EQ(g_mouse[0].pt.x, 5);
  EXPECT_EQ(g_mouse[0].pt.y, 2);
  EXPECT_EQ(cursor_hide_countdown, 100);
  app_window_layer_remove(w);
}

TEST_F(Dlg3DTest, MessagesGoToTheirHandlersAndOnlyActivityResetsTheCursorCountdown) {
  bind();
  const struct {
    UINT message;
    LPARAM lParam;
    bool mouse;         // to the mouse dispatch (else a borrowed handler)
    bool countdown;     // resets the cursor countdown
    POINT pt;
  } cases[] = {
      {WM_NCHITTEST, MAKELPARAM(110, 70), true, false, {0, 0}},
      {WM_NCMOUSEMOVE, MAKELPARAM(111, 71), true, false, {1, 1}},
      {WM_MOUSEWHEEL, MAKELPARAM(120, 80), true, true, {10, 10}},
      {WM_RBUTTONDOWN, MAKELPARAM(3, 4), true, true, {3, 4}},
      {WM_RBUTTONUP, MAKELPARAM(3, 4), true, true, {3, 4}},
      {WM_LBUTTONDBLCLK, MAKELPARAM(6, 7), true, true, {6, 7}},
      {WM_MOUSEMOVE, 0, false, true, {}},
      {WM_LBUTTONDOWN, 0, false, true, {}},
      {WM_USER + 106, 0, false, false, {}},
      {WM_PAINT, 0, false, false, {}},
      {WM_SETCURSOR, 0, false, false, {}},
      {WM_USER + 108, 0, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    g_mouse.clear();
    g_borrowed.clear();
    cursor_hide_countdown = 3;
    const LRESULT r = send(c.message, 0, c.lParam);
    if (c.mouse) {
      EXPECT_EQ(r, 77);
      ASSERT_EQ(g_mouse.size(), 1u);
      EXPECT_EQ(g_mouse[0].message, c.message);
      EXPECT_EQ(g_mouse[0].pt.x, c.pt.x);
      EXPECT_EQ(g_mouse[0].pt.y, c.pt.y);
    } else {
      EXPECT_EQ(r, 55);
      ASSERT_EQ(g_borrowed.size(), 1u);
      EXPECT_EQ(g_borrowed[0], c.message);
    }
    EXPECT_EQ(cursor_hide_countdown, c.countdown ? 100 : 3);
  }
  send(WM_USER + 120, 0, 1234);
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0], 1234);
}

TEST_F(Dlg3DTest, DoubleClickWithTheMouseAsYokeSetsTheYokeFromTheGameRectangle) {
  bind();
  g_yokeState = MOUSE_YOKE_STATE{};
  g_yokeState.device = 0;
  g_ControlsServices.MouseYokeState = &yoke_state;
  g_ControlsServices.MouseYokeDevice = &yoke_device;
  const struct {
    int x, y;
    float yx, yy;
  } cases[] = {{640, 360, 0.0f, 0.0f}, {0, 0, -1.0f, -1.0f}, {1280, 0, 1.0f, -1.0f}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetCursorPos(c.x, c.y));
    g_yokeDevice = MOUSE_YOKE_DEVICE{};
    send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));
    EXPECT_FLOAT_EQ(g_yokeDevice.x * 32768.0f, c.yx * 32768.0f);
    EXPECT_FLOAT_EQ(g_yokeDevice.y * 32768.0f, c.yy * 32768.0f);
  }
  EXPECT_TRUE(g_mouse.empty());
  // Without a yoke device the click is the window's again.
  g_yokeState.device = -1;
  send(WM_RBUTTONDBLCLK, 0, MAKELPARAM(2, 3));
  EXPECT_EQ(g_mouse.size(), 1u);
}

TEST_F(Dlg3DTest, LostDeviceOnUpdateAndMovesOfTheUndockedWindowRefreshTheDevices) {
  AWIND* w = bind();
  w->pAppDevice = &device;
  ChildWindow::ms_bCallRefreshDeviceList = true;
  send(WM_L_UPDATE);
  EXPECT_EQ(manager.refreshes, 0);
  device.lost = true;
  send(WM_L_UPDATE);
  EXPECT_EQ(manager.refreshes, 1);
  EXPECT_FALSE(ChildWindow::ms_bCallRefreshDeviceList);
  device.lost = false;
  SetWindowPos(control, nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(manager.refreshes, 2);
}

TEST_F(Dlg3DTest, MismatchedObjectIsReportedAndLeftToTheDefaultProcedure) {
  AWIND* w = bind();
  HWND second = CreateWindowExA(0, DIALOG_3D_CLASS, "", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
  app_window_atom_set(second, w);
  ozv_test::ReportCapture reports;
  EXPECT_EQ(SendMessageA(second, WM_GETDLGCODE, 0, 0), 0);
  EXPECT_EQ(reports.assertions(), 1);
  EXPECT_TRUE(reports.contains("pThis->m_hWnd == hWnd"));
  app_window_atom_set(second, nullptr);
  DestroyWindow(second);
}

TEST_F(Dlg3DTest, ReplacingWithoutAWindowKeepsTheBinding) {
  AWIND* w = bind();
  ChildWindow* object = w->pWndData->child_object;
  EXPECT_EQ(app_window_title_set(w), 0);
  EXPECT_EQ(w->pWndData->child_object, object);
}

TEST_F(Dlg3DTest, DestroyingABoundControlUnbindsIt) {
  ozv_test::ReportCapture reports;
  AWIND* w = bind();
  DestroyWindow(control);
  control = nullptr;
  EXPECT_EQ(w->pWndData->child_object, nullptr);
  EXPECT_EQ(w->pWndData->bmh, nullptr);
  EXPECT_EQ(app_window_dialog_close(w), 0);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(Dlg3DTest, WheelOverAControlIsForwardedToIt) {
  bind();
  // Finding the window under the point hit-tests it; only the wheels count.
  auto wheels = [] {
    int n = 0;
    for (const MouseCall& m : g_mouse) n += m.message == WM_MOUSEWHEEL;
    return n;
  };
  MSG wheel{dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(150, 100), 0, POINT{150, 100}};
  EXPECT_EQ(dlg3d_forward_mouse_wheel(&wheel), 1);
  EXPECT_EQ(wheels(), 1);
  MSG outside = wheel;
  outside.lParam = MAKELPARAM(400, 300);
  EXPECT_EQ(dlg3d_forward_mouse_wheel(&outside), 0);
  MSG move = wheel;
  move.message = WM_MOUSEMOVE;
  EXPECT_EQ(dlg3d_forward_mouse_wheel(&move), 0);
  EXPECT_EQ(wheels(), 1);
}

}  // namespace
