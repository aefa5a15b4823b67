// The child window procedure: fixed answers, paint skipping, size limits,
// keyboard hand-over to the main window, the view-drawing callback's life
// and the view-relative re-fit.
#include "core/src/shell/childwndproc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/ctl/tooltip.h"
#include "core/src/window/viewmodule_iface.h"
#include "core/src/window/windowlist_iface.h"
#include "tests/core/src/shell/childwnd_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace childwnd_test;
namespace win = plat::win;

TEST_F(ChildWndTest, FrameMessagesHaveFixedAnswersWhateverTheirParameters) {
  AWIND* w = open("Panel", XYWH{10, 10, 100, 80});
  for (WPARAM p : {WPARAM{0}, WPARAM{1}, WPARAM{0xFFFF}}) {
    EXPECT_EQ(send(w, WM_ERASEBKGND, p, 0), 1);
    EXPECT_EQ(send(w, WM_NCPAINT, p, 7), 0);
    EXPECT_EQ(send(w, WM_NCACTIVATE, p, 7), 0);
  }
}

TEST_F(ChildWndTest, AWindowWithoutItsRecordIsLeftToTheDefaultProcedure) {
  HWND bare = win::CreateWindowExA(0, CHILD_CLASS, "", WS_CHILD, 0, 0, 10, 10, main.hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(app_window_from_hwnd(bare), nullptr);
  EXPECT_EQ(win::SendMessageA(bare, WM_ERASEBKGND, 0, 0), 0);  // the default erases nothing here
  win::DestroyWindow(bare);
}

TEST_F(ChildWndTest, SkipPaintMessageSkipsExactlyTheNextPaint) {
  AWIND* w = open("Panel", XYWH{10, 10, 100, 80});
  send(w, CHILD_MSG_SKIP_PAINT);
  EXPECT_TRUE(object(w)->m_bSkipPaint);
  send(w, WM_PAINT);
  EXPECT_FALSE(object(w)->m_bSkipPaint);
}

TEST_F(ChildWndTest, PaintDuringTheMainWindowsSizeLoopSkipsTheNextPaintToo) {
  AWIND* w = open("Panel", XYWH{10, 10, 100, 80});
  main.sizeMove = true;
  EXPECT_EQ(send(w, WM_PAINT), 1);
  EXPECT_TRUE(object(w)->m_bSkipPaint);
  main.sizeMove = false;
  send(w, WM_PAINT);
  EXPECT_FALSE(object(w)->m_bSkipPaint);
}

TEST_F(ChildWndTest, ViewRelativeWindowsTrackDownTo39Pixels) {
  const struct {
    std::uint32_t flags;
    IPOINT stored;
    POINT expected;
  } cases[] = {
      {WF_SCALE_WITH_PARENT, {0, 0}, {39, 39}},
      {WF_SNAP_SIZE, {60, 50}, {39, 39}},
      {0, {0, 0}, {5, 6}},    // the system's minimum stays
      {0, {60, 0}, {60, 6}},  // a stored limit replaces it where non-zero
  };
  for (const auto& c : cases) {
    AWIND* w = open("Panel", XYWH{10, 10, 100, 80}, WF_VISIBLE | WF_PIXEL_SIZE | c.flags);
    w->min_track = c.stored;
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{5, 6};
    send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, c.expected.x) << c.flags;
    EXPECT_EQ(info.ptMinTrackSize.y, c.expected.y) << c.flags;
  }
}

TEST_F(ChildWndTest, KeysReachTheMainWindowThroughBothRoutes) {
  AWIND* w = open("Panel", XYWH{10, 10, 100, 80});
  send(w, WM_KEYDOWN, 'A', 0);
  send(w, WM_KEYUP, 'A', 0);
  send(w, WM_CHAR, 'a', 0);
  EXPECT_EQ(main.messages, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_CHAR}));
}

TEST_F(ChildWndTest, KeyHandOverRefusesOtherMessages) {
  ozv_test::ReportCapture capture;
  EXPECT_EQ(application_process_key_message(WM_MOUSEMOVE, 0, 0), 0);
  EXPECT_TRUE(capture.contains("FALSE"));
  // Only the reporter's own notice reaches the main window.
  EXPECT_EQ(std::count(main.messages.begin(), main.messages.end(), static_cast<UINT>(WM_MOUSEMOVE)), 0);
}

TEST_F(ChildWndTest, ViewDrawingCallbackLivesExactlyWhileAViewWindowExists) {
  EXPECT_EQ(child_window_view_count(), 0);
  AWIND* first = open("View", XYWH{0, 0, 200, 100}, WF_VISIBLE | WF_PIXEL_SIZE, 0x2, WINDOW_TYPE_VIEW);
  AWIND* second = open("View 2", XYWH{0, 0, 200, 100}, WF_VISIBLE | WF_PIXEL_SIZE, 0x2, WINDOW_TYPE_VIEW);
  EXPECT_EQ(child_window_view_count(), 2);
  // The chain holds the callback once: deleting it works exactly once.
  app_window_close(first);
  EXPECT_EQ(child_window_view_count(), 1);
  app_window_close(second);
  EXPECT_EQ(child_window_view_count(), 0);
  EXPECT_NE(chain_delete(25, child_windows_draw_cb), 0);
  AWIND* again = open("View 3", XYWH{0, 0, 200, 100}, WF_VISIBLE | WF_PIXEL_SIZE, 0x2, WINDOW_TYPE_VIEW);
  EXPECT_EQ(child_window_view_count(), 1);
  app_window_close(again);
}

std::vector<std::string> g_tips;
void record_tip(DisplayDevice*, const RECT* rect, const char* text) {
  g_tips.push_back(rect && text ? text : "(removed)");
}
const char* g_tipText = "";
LRESULT tip_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == plat::win::ctl::TTM_GETTEXTA) {
    auto* tool = reinterpret_cast<plat::win::ctl::TOOLINFOA*>(lParam);
    std::snprintf(tool->lpszText, wParam, "%s", g_tipText);
    return 0;
  }
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(ChildWndTest, InFullScreenTheDisplayDeviceDrawsTheTooltip) {
  TScopedServices<G2dServices> g2d(g_G2dServices);
  WNDCLASSA wc{};
  wc.lpfnWndProc = tip_proc;
  wc.lpszClassName = "OzvChildWndTip";
  win::RegisterClassA(&wc);
  HWND tip = win::CreateWindowExA(0, "OzvChildWndTip", "", WS_POPUP, 40, 50, 60, 20, nullptr, nullptr, nullptr, nullptr);
  g_G2dServices.DisplayDeviceTooltip = record_tip;
  g_tips.clear();
  AWIND* w = open("Panel", XYWH{10, 10, 100, 80});
  main.fullScreen = true;
  plat::win::ctl::NMHDR show{tip, 7, plat::win::ctl::TTN_SHOW};
  plat::win::ctl::NMHDR pop{tip, 7, plat::win::ctl::TTN_POP};
  g_tipText = "Flaps";
  EXPECT_EQ(send(w, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&show)), 1);
  g_tipText = "";
  EXPECT_EQ(send(w, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&show)), 1);
  send(w, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&pop));
  main.fullScreen = false;
  send(w, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&pop));  // windowed: the control's own tip
  EXPECT_EQ(g_tips, (std::vector<std::string>{"Flaps", "(removed)", "(removed)"}));
  win::DestroyWindow(tip);
  win::UnregisterClassA("OzvChildWndTip", nullptr);
}

AWIND* g_mainView = nullptr;
AWIND* main_view() { return g_mainView; }

TEST_F(ChildWndTest, ViewRelativeChildrenReFitOnlyWhenTheViewChangedByMoreThanTwoPixels) {
  TScopedServices<WindowServices> window(g_WindowServices);
  AWIND view{};
  view.offscreen.dim = IPOINT{402, 300};
  g_mainView = &view;
  g_WindowServices.WindowGetMainView = main_view;
  AWIND* w = open("Gauge", XYWH{0, 0, 40, 30}, WF_VISIBLE | WF_PIXEL_SIZE | WF_CHILD_3D);
  w->parent_size = IPOINT{400, 300};
  w->unipix = XYWH{100, 100, 1000, 1000};
  send(w, WM_L_RESIZE);
  EXPECT_EQ(w->parent_size.x, 400);  // within two pixels: left alone
  view.offscreen.dim = IPOINT{403, 300};
  send(w, WM_L_RESIZE);
  EXPECT_EQ(w->parent_size.x, 403);  // re-placed in the view
  // Without WF_CHILD_3D the message does nothing.
  w->window_flags &= ~WF_CHILD_3D;
  view.offscreen.dim = IPOINT{500, 300};
  EXPECT_EQ(send(w, WM_L_RESIZE), 0);
  EXPECT_EQ(w->parent_size.x, 403);
  g_mainView = nullptr;
}

}  // namespace
