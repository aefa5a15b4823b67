// The child windows' mouse handling: hit test, fades, cursor and the popup
// menu.
#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/childshadow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/contextmenu.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/mouserect.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/window/windowlist_iface.h"
#include "tests/core/src/api/window/window_fixture.h"
#include "tests/core/src/api/window/xui_menu_double.h"

namespace {

using namespace awin_test;
using namespace plat::win;

std::vector<DWORD> g_events;
int event_proc(DWORD code, UINT_PTR, DWORD) {
  g_events.push_back(code);
  return 0;
}
std::vector<AWIND*> g_list;
int list_get(AWIND** out, int capacity) {
  int n = 0;
  for (AWIND* w : g_list)
    if (n < capacity) out[n++] = w;
  return n;
}

class ChildMouseTest : public WindowLayerTest {
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    mouse_rects_reset_for_test();
    g_AppWindowServices.MouseRectsWindowClosed = &mouse_rects_window_closed;
    g_events.clear();
    APPLICATION_CALLBACKS cb{};
    cb.EventProc = &event_proc;
    application_callbacks_set(&cb);
    g_list.clear();
    g_WindowServices.WindowListGet = &list_get;
  }
  void TearDown() override {
    // A menu opened on a window without WF_DEFAULT_3D made a drag shadow.
    if (HWND shadow = FindWindowA(CHILD_SHADOW_WINDOW_CLASS, nullptr)) DestroyWindow(shadow);
    for (auto& w : windows) w->popup_menu = nullptr;
    if (XuiMainMenu_GetHostWindow()) XuiMenu_DestroyHostWindow(XuiMainMenu_GetHostWindow());
    menu_bar_reset_for_tests();
    WindowLayerTest::TearDown();
    application_callbacks_set(nullptr);
    mouse_rects_reset_for_test();
    cursor_hide_countdown = 0;
    g_bCursorAutoHide = 0;
  }
  ChildWindow* object(AWIND* w) { return w->pWndData->child_object; }
  POINT screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(main.hwnd, &p);
    return p;
  }
  // The hit test at a point of the main window's client area.
  LRESULT hit(AWIND* w, int x, int y) {
    const POINT s = screen(x, y);
    POINT c = s;
    ScreenToClient(w->pWndData->child, &c);
    return object(w)->OnMouseMessage(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y), c);
  }
  AWIND* resizable(XYWH at, std::uint32_t flags = WF_VISIBLE) {
    AWIND* w = open_window("Panel", LAYER_PANELS, at, flags);
    w->min_track = IPOINT{50, 50};
    w->max_track = IPOINT{600, 600};
    return w;
  }
};

TEST_F(ChildMouseTest, DockedResizableWindowHasFrameZonesAndIsDraggedAnywhere) {
  AWIND* w = resizable(XYWH{100, 100, 300, 200});
  EXPECT_EQ(hit(w, 101, 101), HTTOPLEFT);
  EXPECT_EQ(hit(w, 250, 150), HTCAPTION);
  const struct {
    int x, y;
    LRESULT code;
  } cases[] = {{398, 101, HTTOPRIGHT}, {101, 298, HTBOTTOMLEFT}, {398, 298, HTBOTTOMRIGHT}, {101, 150, HTLEFT},
               {398, 150, HTRIGHT},    {250, 101, HTTOP},        {250, 298, HTBOTTOM}};
  for (const auto& c : cases) EXPECT_EQ(hit(w, c.x, c.y), c.code) << c.x << "," << c.y;
  w->window_flags |= WF_FULLSCREEN;
  EXPECT_EQ(hit(w, 101, 101), HTCLIENT);
  w->window_flags = WF_VISIBLE | WF_TRANSPARENT;
  w->min_track = w->max_track;
  EXPECT_EQ(hit(w, 250, 150), HTTRANSPARENT);
}

TEST_F(ChildMouseTest, CaptionZonesGiveCaptionAndCloseByTheGameWidth) {
  g_AppWindowServices.MainWindowGameRectGet = [](RECT* r) { *r = RECT{0, 0, 1280, 720}; };
  AWIND* w = resizable(XYWH{100, 100, 300, 200}, WF_VISIBLE | WF_CAPTION_ZONES);
  // Shrunk edges: top 104, right 396.
  EXPECT_EQ(hit(w, 386, 109), HTCLOSE);
  EXPECT_EQ(hit(w, 300, 109), HTCAPTION);
  EXPECT_EQ(hit(w, 386, 130), HTCAPTION);  // below the zones: dragged anywhere
  g_AppWindowServices.MainWindowGameRectGet = [](RECT* r) { *r = RECT{0, 0, 1024, 720}; };
  EXPECT_EQ(hit(w, 386, 109), HTCLOSE);
  g_AppWindowServices.MainWindowGameRectGet = [](RECT* r) { *r = RECT{0, 0, 1023, 720}; };
  EXPECT_EQ(hit(w, 380, 109), HTCAPTION);  // 16 left of the edge: beyond the narrow zone
}

TEST_F(ChildMouseTest, MouseRectanglesAndTheWindowServiceDecideTheHit) {
  AWIND* w = resizable(XYWH{100, 100, 300, 200});
  static MOUSERECT t[] = {{MOUSE_RECT_CHILD, {0, 0, 50, 50}, CURSOR_HAND, 0, MOUSE_LEFTSINGLE, 0, nullptr, nullptr},
                          {}};
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  EXPECT_EQ(hit(w, 120, 120), HTCLIENT);
  w->service_function = [](std::uint32_t code, AWIND*, std::uintptr_t, RECT* r) {
    return code == SERVICE_HITTEST && r->left > 100 ? 1 : 0;
  };
  EXPECT_EQ(hit(w, 350, 150), HTTRANSPARENT);
  EXPECT_EQ(mouse_rects_remove(w, t), 0);
}

TEST_F(ChildMouseTest, HitStartsAFadeInAndFadesOutWindowsItMisses) {
  AWIND* a = resizable(XYWH{100, 100, 200, 200});
  AWIND* b = resizable(XYWH{400, 100, 200, 200});
  b->fade_in_start = 1.0;
  g_list = {a, b};
  hit(a, 200, 200);
  EXPECT_NE(a->fade_in_start, 0.0);
  EXPECT_EQ(a->fade_out_start, 0.0);
  EXPECT_EQ(b->fade_in_start, 0.0);
  EXPECT_NE(b->fade_out_start, 0.0);
  // Messages stay where they are: no fade for a window in their layer.
  AWIND* m = open_window("Message", LAYER_MESSAGES, XYWH{100, 400, 100, 100});
  hit(m, 150, 450);
  EXPECT_EQ(m->fade_in_start, 0.0);
}

TEST_F(ChildMouseTest, HiddenCursorStaysHiddenAndMouseRectanglesChooseTheRest) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 100, 100});
  g_bCursorAutoHide = 1;
  // A cursor that moved counts as activity: it shows again.
  object(w)->OnSetCursor(0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(cursor_hide_countdown, 100);
  cursor_hide_countdown = -1;
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(object(w)->OnSetCursor(0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), nullptr);
  g_bCursorAutoHide = 0;
  // Nothing chosen and windowed: the window's class cursor stays.
  EXPECT_FALSE(object(w)->OnSetCursor(0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  static MOUSERECT t[] = {{MOUSE_RECT_CHILD, {0, 0, 50, 50}, CURSOR_HAND, 0, MOUSE_LEFTSINGLE, 0, nullptr, nullptr},
                          {}};
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  object(w)->OnMouseMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), POINT{5, 5});
  EXPECT_TRUE(object(w)->OnSetCursor(0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_NE(GetCursor(), nullptr);
  EXPECT_EQ(mouse_rects_remove(w, t), 0);
}

TEST_F(ChildMouseTest, PopupMenuFiresItsEventsAndOpensAtTheClickPoint) {
  // The menu's item texts, as the language table gives them.
  static const RESOURCE_STRING kStrings[] = {
      {IDS_CONTEXT_UNDOCK, "Undock"}, {IDS_CONTEXT_CLOSE, "Close"}, {IDS_CONTEXT_HIDE_MENU, "Hide menu"}};
  static const RESOURCE_STRING_MODULE kModule = {kStrings, sizeof kStrings / sizeof kStrings[0]};
  resource_string_table_add(&kModule);
  xui_double::Xui xui;
  xui.Install();
  HWND hostWindow = CreateWindowExA(0, "AwinTestTop", "Host", WS_CHILD, 0, 0, W, H, main.hwnd, nullptr, nullptr,
                                    nullptr);
  auto* host = new CXuiMenuWindow(MENU_HOST_MAIN, nullptr, hostWindow, main.hwnd, xui.NewRoot(W, H));
  XuiMainMenu_HostSet(host);
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{30, 40, 100, 100}, WF_VISIBLE | WF_DEFAULT_3D);
  const MOUSE_MSG msg{w->pWndData->child, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 7), 5, 7};
  object(w)->DisplayPopupMenu(&msg, 0, 0);
  EXPECT_EQ(g_events, (std::vector<DWORD>{0x20017, 0x20002, 0x20003, 0x20018}));
  ASSERT_NE(w->popup_menu, nullptr);
  EXPECT_EQ(xui.trackedPoint.x, 35);
  EXPECT_EQ(xui.trackedPoint.y, 47);
  // The popup opens and closes: its callback record is freed.
  XUIMessageMenuEvent open = {1};
  xui.Popup(XM_MENU_EVENT, &open, sizeof open);
  XUIMessageMenuEvent close = {2};
  xui.Popup(XM_MENU_EVENT, &close, sizeof close);
  w->popup_menu = nullptr;
  XuiMenu_DestroyHostWindow(host);
  resource_string_table_remove(&kModule);
}

TEST_F(ChildMouseTest, PopupOfALockedWindowIsPostedAndShownOnceUnlocked) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 100, 100});
  w->window_flags |= WF_LOCKED;
  const MOUSE_MSG msg{w->pWndData->child, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 7), 5, 7};
  object(w)->DisplayPopupMenu(&msg, 0, 42);
  EXPECT_TRUE(g_events.empty());
  MSG posted;
  ASSERT_TRUE(PeekMessageA(&posted, w->pWndData->child, WM_L_CONTEXT, WM_L_CONTEXT, PM_REMOVE));
  w->window_flags &= ~WF_LOCKED;
  object(w)->HandlePostedPopupMenu(reinterpret_cast<CHILD_POPUP_POST*>(posted.lParam));
  EXPECT_EQ(g_events.front(), 0x20017u);
  EXPECT_EQ(g_nMenuHelpPending, 42);
  g_nMenuHelpPending = 0;
  // A window that wants no menu, and input switched off, show none.
  g_events.clear();
  w->window_flags |= WF_NO_CONTEXT_MENU;
  object(w)->DisplayPopupMenu(&msg, 0, 0);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(ChildMouseTest, MouseMessagesReachTheRectanglesOnlyWhileActiveAndNotSuspended) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 100, 100});
  static int clicks = 0;
  static MOUSERECT t[] = {{MOUSE_RECT_CHILD, {0, 0, 50, 50}, CURSOR_HAND, 0, MOUSE_LEFTRELEASE, 0,
                           [](MOUSE_EVENT_REC*, std::uint32_t) -> BOOL {
                             ++clicks;
                             return TRUE;
                           },
                           nullptr},
                          {}};
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  clicks = 0;
  EXPECT_EQ(object(w)->OnMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5), POINT{5, 5}), 0);
  EXPECT_EQ(clicks, 1);
  g_bMouseSuspended = 1;
  object(w)->OnMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5), POINT{5, 5});
  g_bMouseSuspended = 0;
  main.active = false;
  object(w)->OnMouseMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5), POINT{5, 5});
  main.active = true;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(mouse_rects_remove(w, t), 0);
}

}  // namespace
