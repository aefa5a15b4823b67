#include "core/src/api/window/floatwindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/shell/appstate_iface.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;
namespace gdi = plat::gdi;

constexpr char kFrameClass[] = "FloatTestFrame";
constexpr DWORD kFrameStyle = WS_POPUPWINDOW | WS_CLIPSIBLINGS | WS_DLGFRAME | WS_THICKFRAME;

struct Event {
  DWORD code;
  UINT_PTR data;
};
std::vector<Event> g_events;
int record_event(DWORD code, UINT_PTR data, DWORD) {
  g_events.push_back(Event{code, data});
  return 1;
}

// A child that records what its frame passes on and answers 42.
std::vector<UINT> g_childSeen;
LRESULT recording_child(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCRBUTTONDOWN || message == WM_USER + 117 || message == WM_USER + 122 ||
      message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE) {
    g_childSeen.push_back(message);
    return 42;
  }
  return child_proc(hwnd, message, wParam, lParam);
}

void game_rect(RECT* r) { *r = RECT{10, 20, 790, 580}; }

// Paints land in one 32-bit bitmap as large as the frame's client area.
struct PaintTarget {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  std::uint32_t* bits = nullptr;
  int width = 0;
};
PaintTarget g_paint;
HDC acquire(void*, HWND, const RECT*) { return g_paint.dc; }
void release(void*, HWND, HDC) {}
BOOL erase(void*, HWND, HDC, HBRUSH, const RECT*) { return FALSE; }
const PaintDcProvider kProvider{nullptr, &acquire, &release, &erase};

class FloatWindowTest : public WindowLayerTest {
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
      wc.lpfnWndProc = &FloatWindowProc;
      wc.lpszClassName = kFrameClass;
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    static const bool childRegistered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &recording_child;
      wc.lpszClassName = "FloatTestChild";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(childRegistered);
    g_childSeen.clear();
    g_events.clear();
    APPLICATION_CALLBACKS callbacks{nullptr, nullptr, nullptr, &record_event};
    application_callbacks_set(&callbacks);
    g_AppWindowServices.MainWindowGameRectGet = &game_rect;
  }
  void TearDown() override {
    application_callbacks_stop();
    SetPaintDcProvider(nullptr);
    if (g_paint.dc) gdi::DeleteDC(g_paint.dc);
    if (g_paint.bitmap) gdi::DeleteObject(g_paint.bitmap);
    g_paint = PaintTarget{};
    for (HWND f : frames)
      if (IsWindow(f)) DestroyWindow(f);
    WindowLayerTest::TearDown();
  }
  // A window whose child the frame hosts, as undocking leaves it.
  HWND float_window(AWIND* w, RECT frameRect) {
    HWND frame = CreateWindowExA(WS_EX_TOOLWINDOW, kFrameClass, w->title, kFrameStyle, frameRect.left, frameRect.top,
                                 frameRect.right - frameRect.left, frameRect.bottom - frameRect.top, main.hwnd,
                                 nullptr, nullptr, w);
    frames.push_back(frame);
    if (w->pWndData) {
      SetParent(w->pWndData->child, frame);
      w->window_flags |= WF_UNDOCKED;
    }
    return frame;
  }
  AWIND* hosted(RECT frameRect, HWND* frame, std::uint32_t flags = WF_VISIBLE) {
    AWIND* w = open_window("Floating", LAYER_PANELS, XYWH{0, 0, 100, 80}, flags);
    *frame = float_window(w, frameRect);
    return w;
  }
  void make_paint_target(int width, int height) {
    gdi::BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    g_paint.bitmap = gdi::CreateDIBSection(nullptr, &bmi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
    g_paint.bits = static_cast<std::uint32_t*>(bits);
    g_paint.width = width;
    for (int i = 0; i < width * height; ++i) g_paint.bits[i] = 0xFFFFFFFFu;
    g_paint.dc = gdi::CreateCompatibleDC(nullptr);
    gdi::SelectObject(g_paint.dc, g_paint.bitmap);
    SetPaintDcProvider(&kProvider);
  }
  std::uint32_t pixel(int x, int y) { return g_paint.bits[y * g_paint.width + x] & 0xFFFFFFu; }

  std::vector<HWND> frames;
};

TEST_F(FloatWindowTest, FrameCarriesItsWindowFromCreationToDestruction) {
  AWIND* w = open_window("Floating", LAYER_PANELS, XYWH{0, 0, 100, 80});
  HWND frame = float_window(w, RECT{100, 100, 300, 250});
  EXPECT_EQ(app_window_from_hwnd(frame), w);
  SendMessageA(frame, WM_DESTROY, 0, 0);
  EXPECT_EQ(app_window_from_hwnd(frame), nullptr);
}

TEST_F(FloatWindowTest, MovingOrSizingTheFrameUpdatesTheWindowRecordAndTheChild) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  SetWindowPos(frame, nullptr, 150, 130, 260, 190, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT wr{}, cr{};
  GetWindowRect(frame, &wr);
  GetClientRect(frame, &cr);
  EXPECT_EQ(w->frame.x, 150);
  EXPECT_EQ(w->frame.y, 130);
  EXPECT_EQ(w->frame.size_x, 260);
  EXPECT_EQ(w->frame.size_y, 190);
  EXPECT_EQ(w->pixel.size_x, cr.right);
  EXPECT_EQ(w->pixel.size_y, cr.bottom);
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  EXPECT_EQ(w->pixel.x, origin.x - 10);
  EXPECT_EQ(w->pixel.y, origin.y - 20);
  RECT child{};
  GetClientRect(w->pWndData->child, &child);
  EXPECT_EQ(child.right, cr.right);
  EXPECT_EQ(child.bottom, cr.bottom);
}

TEST_F(FloatWindowTest, ADragUpdatesTheWindowRecordOnceAtItsEnd) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  SendMessageA(frame, WM_ENTERSIZEMOVE, 0, 0);
  EXPECT_EQ(float_window_move_size_frame(), frame);
  w->frame = XYWH{-1, -1, -1, -1};
  for (int step = 1; step <= 3; ++step)
    SetWindowPos(frame, nullptr, 100 + 10 * step, 100 + 5 * step, 200 + step, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(w->frame.x, -1);
  EXPECT_EQ(w->frame.size_x, -1);
  SendMessageA(frame, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(float_window_move_size_frame(), nullptr);
  EXPECT_EQ(w->frame.x, 130);
  EXPECT_EQ(w->frame.y, 115);
  EXPECT_EQ(w->frame.size_x, 203);
}

TEST_F(FloatWindowTest, ASecondDragIsReportedAndTakesOver) {
  HWND a = nullptr, b = nullptr;
  hosted(RECT{100, 100, 300, 250}, &a);
  hosted(RECT{400, 100, 600, 250}, &b);
  ozv_test::ReportCapture reports;
  SendMessageA(a, WM_ENTERSIZEMOVE, 0, 0);
  SendMessageA(b, WM_ENTERSIZEMOVE, 0, 0);
  EXPECT_EQ(reports.assertions(), 1);
  EXPECT_EQ(float_window_move_size_frame(), b);
  SendMessageA(a, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(reports.assertions(), 2);
  EXPECT_EQ(float_window_move_size_frame(), nullptr);
}

TEST_F(FloatWindowTest, TheBorderSizesOnlyAResizableWindow) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  const LPARAM border = MAKELPARAM(100, 175);
  const LPARAM inside = MAKELPARAM(200, 175);
  const struct {
    IPOINT min, max;
    std::uint32_t flags;
    LRESULT atBorder;
  } cases[] = {
      {{100, 80}, {100, 80}, 0, HTCAPTION},
      {{0, 0}, {0, 0}, 0, HTCAPTION},
      {{100, 80}, {300, 80}, 0, HTLEFT},
      {{100, 80}, {100, 90}, 0, HTLEFT},
      {{100, 80}, {100, 80}, WF_SNAP_SIZE, HTLEFT},
      {{100, 80}, {100, 80}, WF_SCALE_WITH_PARENT, HTLEFT},
  };
  for (const auto& c : cases) {
    w->min_track = c.min;
    w->max_track = c.max;
    w->window_flags = WF_VISIBLE | WF_UNDOCKED | c.flags;
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, border), c.atBorder);
  }
  // The child covers the client area; an uncovered client point drags.
  ShowWindow(w->pWndData->child, SW_HIDE);
  EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, inside), HTCAPTION);
}

TEST_F(FloatWindowTest, PaintBlackensTheClientAreaTheChildLeavesUncovered) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  RECT wr{};
  GetWindowRect(frame, &wr);
  RECT cr{};
  GetClientRect(frame, &cr);
  // A 320 x 210 client area around a 300 x 200 child.
  SetWindowPos(frame, nullptr, 0, 0, (wr.right - wr.left) - cr.right + 320, (wr.bottom - wr.top) - cr.bottom + 210,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(frame, &cr);
  ASSERT_EQ(cr.right, 320);
  ASSERT_EQ(cr.bottom, 210);
  MoveWindow(w->pWndData->child, 0, 0, 300, 200, FALSE);
  make_paint_target(320, 210);
  InvalidateRect(frame, nullptr, FALSE);
  EXPECT_EQ(SendMessageA(frame, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(pixel(299, 199), 0xFFFFFFu);
  EXPECT_EQ(pixel(300, 0), 0u);
  EXPECT_EQ(pixel(319, 209), 0u);
  EXPECT_EQ(pixel(0, 200), 0u);
  EXPECT_EQ(pixel(299, 209), 0u);
  EXPECT_EQ(pixel(150, 100), 0xFFFFFFu);
}

TEST_F(FloatWindowTest, CloseFiresTheCloseEventAndLeavesTheFrameOpen) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  EXPECT_EQ(SendMessageA(frame, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(frame));
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].code, 0x2000Au);
  EXPECT_EQ(g_events[0].data, reinterpret_cast<UINT_PTR>(w));
  // A frame without a window simply closes.
  HWND bare = CreateWindowExA(WS_EX_TOOLWINDOW, kFrameClass, "", kFrameStyle, 0, 0, 50, 50, main.hwnd, nullptr,
                              nullptr, nullptr);
  SendMessageA(bare, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(bare));
}

TEST_F(FloatWindowTest, ActivationFiresTheActivationEventWithTheWindow) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  SendMessageA(frame, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(g_events.empty());
  SetActiveWindow(frame);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].code, 0x20007u);
  EXPECT_EQ(g_events[0].data, reinterpret_cast<UINT_PTR>(w));
  // The frame hands the keyboard focus on to its child.
  EXPECT_EQ(GetFocus(), w->pWndData->child);
}

TEST_F(FloatWindowTest, SetGivesTheBorderOfTheWindowsKindAndShowsTheFrameWhenItHostsAVisibleWindow) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  auto style = [&] { return static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)); };
  auto ex = [&] { return static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)); };
  w->min_track = w->max_track = IPOINT{100, 80};
  SendMessageA(frame, WM_L_SET, 0, 0);
  EXPECT_FALSE(style() & WS_THICKFRAME);
  EXPECT_TRUE(ex() & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(IsWindowVisible(frame));
  w->max_track = IPOINT{400, 300};
  SendMessageA(frame, WM_L_SET, 0, 0);
  EXPECT_TRUE(style() & WS_THICKFRAME);
  EXPECT_FALSE(ex() & WS_EX_CLIENTEDGE);
  w->window_flags &= ~WF_VISIBLE;
  SendMessageA(frame, WM_L_SET, 0, 0);
  EXPECT_FALSE(IsWindowVisible(frame));
  // During start-up and in a dialog the frame keeps its state.
  w->window_flags |= WF_VISIBLE;
  StartupInProgress = 1;
  SendMessageA(frame, WM_L_SET, 0, 0);
  StartupInProgress = 0;
  EXPECT_FALSE(IsWindowVisible(frame));
  main.mda = MDA_DIALOG;
  SendMessageA(frame, WM_L_SET, 0, 0);
  EXPECT_FALSE(IsWindowVisible(frame));
  main.mda = MDA_NONE;
  SendMessageA(frame, WM_L_SET, 0, 0);
  EXPECT_TRUE(IsWindowVisible(frame));
  // A docked window's frame hides.
  SetParent(w->pWndData->child, main.hwnd);
  SendMessageA(frame, WM_L_SET, 0, 0);
  EXPECT_FALSE(IsWindowVisible(frame));
}

TEST_F(FloatWindowTest, TrackSizesOfTheChildBecomeFrameSizes) {
  HWND frame = nullptr;
  AWIND* w = hosted(RECT{100, 100, 300, 250}, &frame);
  // The child answers with client sizes.
  ChildWindow* object = w->pWndData->child_object;
  ASSERT_NE(object, nullptr);
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{100, 80};
  info.ptMaxTrackSize = POINT{0, 0};
  RECT adjusted{0, 0, 100, 80};
  AdjustWindowRectEx(&adjusted, static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)));
  SendMessageA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, adjusted.right - adjusted.left);
  EXPECT_EQ(info.ptMinTrackSize.y, adjusted.bottom - adjusted.top);
  // No maximum stays no maximum.
  EXPECT_EQ(info.ptMaxTrackSize.x, 0);
  EXPECT_EQ(info.ptMaxTrackSize.y, 0);
}

TEST_F(FloatWindowTest, CaptionMenusDragsAndDockingRequestsGoOnToTheHostedChild) {
  AWIND* w = make_window("Floating", LAYER_PANELS, XYWH{0, 0, 100, 80});
  APP_WINDOW_OPEN_PARAMS params{main.hwnd, "FloatTestChild"};
  ASSERT_EQ(app_window_open_ex(w, &params), 0);
  HWND frame = float_window(w, RECT{100, 100, 300, 250});
  EXPECT_EQ(SendMessageA(frame, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(150, 105)), 42);
  SendMessageA(frame, WM_NCRBUTTONDOWN, HTLEFT, MAKELPARAM(100, 175));
  SendMessageA(frame, WM_USER + 117, 0, 0);
  SendMessageA(frame, WM_USER + 122, 0, 0);
  SendMessageA(frame, WM_ENTERSIZEMOVE, 0, 0);
  SendMessageA(frame, WM_EXITSIZEMOVE, 0, 0);
  const std::vector<UINT> expected = {WM_NCRBUTTONDOWN, WM_USER + 117, WM_USER + 122, WM_ENTERSIZEMOVE,
                                      WM_EXITSIZEMOVE};
  EXPECT_EQ(g_childSeen, expected);
  // A docked window's menu is its own business.
  g_childSeen.clear();
  SetParent(w->pWndData->child, main.hwnd);
  SendMessageA(frame, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(150, 105));
  EXPECT_TRUE(g_childSeen.empty());
}

TEST_F(FloatWindowTest, NonClientActivationIsKeptWhileTheScreenModeSwitches) {
  HWND frame = nullptr;
  hosted(RECT{100, 100, 300, 250}, &frame);
  main.switching = true;
  EXPECT_EQ(SendMessageA(frame, WM_NCACTIVATE, FALSE, 0), 1);
  main.switching = false;
}

}  // namespace
