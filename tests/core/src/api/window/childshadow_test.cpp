#include "core/src/api/window/childshadow.h"

#include <gtest/gtest.h>

#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;

class ChildShadowTest : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &ChildShadowWindow::ChildShadowWindowProc;
      wc.lpszClassName = CHILD_SHADOW_WINDOW_CLASS;
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    // Two docked children of the main (device) window.
    left = open_window("Left", LAYER_PANELS, XYWH{100, 100, 200, 100});
    left->type = 2;
    target = open_window("Target", LAYER_PANELS, XYWH{400, 100, 100, 100});
    target->type = 2;
  }
  void TearDown() override {
    if (HWND s = shadow()) DestroyWindow(s);
    WindowLayerTest::TearDown();
  }
  HWND shadow() { return FindWindowA(CHILD_SHADOW_WINDOW_CLASS, nullptr); }
  ChildShadowWindow* object() {
    return reinterpret_cast<ChildShadowWindow*>(GetWindowLongPtrA(shadow(), GWLP_USERDATA));
  }
  HWND hwnd(AWIND* w) { return w->pWndData->child; }
  // Moves the mouse, with the left button held, to a point of the main
  // window's client area.
  void drag_to(int x, int y) {
    POINT p{x, y};
    ClientToScreen(main.hwnd, &p);
    ScreenToClient(shadow(), &p);
    SendMessageA(shadow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  RECT placed(AWIND* w) {
    RECT r{};
    GetWindowRect(hwnd(w), &r);
    MapWindowPoints(nullptr, main.hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  AWIND* left = nullptr;
  AWIND* target = nullptr;
};

TEST_F(ChildShadowTest, MoveSnapsToANeighboursEdgeAndCommitsOnRelease) {
  ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), POINT{50, 50}, CHILD_SHADOW_MOVE), 1);
  ASSERT_NE(shadow(), nullptr);
  EXPECT_EQ(GetCapture(), shadow());
  EXPECT_EQ(object()->m_nMode, CHILD_SHADOW_MOVE);
  EXPECT_EQ(child_shadow_device_index(), 0);
  // Left edge 10 pixels right of the neighbour's right edge (300).
  drag_to(310 + 50, 105 + 50);
  EXPECT_EQ(child_shadow_outline_rect(), (RECT{300, 105, 400, 205}));
  SendMessageA(shadow(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(shadow(), nullptr);
  EXPECT_EQ(child_shadow_device_index(), -1);
  EXPECT_EQ(placed(target), (RECT{300, 105, 400, 205}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ChildShadowTest, MoveKeepsFifteenPixelsInsideTheParent) {
  ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), POINT{50, 50}, CHILD_SHADOW_MOVE), 1);
  drag_to(W + 100, 300);
  const RECT r = child_shadow_outline_rect();
  EXPECT_EQ(r.left, W - CHILD_SHADOW_SNAP);
  EXPECT_EQ(r.right - r.left, 100);
  // Near (but inside) the parent's edge the window snaps onto it.
  drag_to(8 + 50, 300);
  EXPECT_EQ(child_shadow_outline_rect().left, 0);
}

TEST_F(ChildShadowTest, PressNearTheCornerSizesWhateverModeWasAsked) {
  const struct {
    POINT grab;
    int mode;
  } cases[] = {{{97, 97}, 17}, {{1, 1}, 13}, {{98, 2}, 14}, {{2, 98}, 16}, {{1, 50}, 10},
               {{99, 50}, 11}, {{50, 0}, 12}, {{50, 96}, 15}, {{50, 50}, CHILD_SHADOW_MOVE}};
  for (const auto& c : cases) {
    ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), c.grab, CHILD_SHADOW_MOVE), 1);
    EXPECT_EQ(object()->m_nMode, c.mode) << c.grab.x << "," << c.grab.y;
    SendMessageA(shadow(), WM_USER + 125, 0, 0);
    ASSERT_EQ(shadow(), nullptr);
  }
}

TEST_F(ChildShadowTest, SizingMovesOnlyTheDraggedEdge) {
  ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), POINT{98, 50}, CHILD_SHADOW_MOVE), 1);
  ASSERT_EQ(object()->m_nMode, 11);
  drag_to(400 + 98 + 60, 170);
  EXPECT_EQ(child_shadow_outline_rect(), (RECT{400, 100, 560, 200}));
  SendMessageA(shadow(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(placed(target), (RECT{400, 100, 560, 200}));
}

TEST_F(ChildShadowTest, CancelLeavesTheWindowWhereItWas) {
  ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), POINT{50, 50}, CHILD_SHADOW_MOVE), 1);
  drag_to(200, 400);
  SendMessageA(shadow(), WM_USER + 125, 0, 0);
  EXPECT_EQ(shadow(), nullptr);
  EXPECT_EQ(child_shadow_device_index(), -1);
  EXPECT_EQ(placed(target), (RECT{400, 100, 500, 200}));
}

TEST_F(ChildShadowTest, OutlineIsDrawnOnThePublishedDeviceOnly) {
  ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), POINT{50, 50}, CHILD_SHADOW_MOVE), 1);
  device.fills.clear();
  child_shadow_draw_outline(&device);
  ASSERT_EQ(device.fills.size(), 4u);
  // (left, top, w, t), (left, top, t, h), (left, bottom - t, w, t), (right - t, top, t, h)
  EXPECT_EQ(device.fills[0], (RECT{400, 100, 100, 3}));
  EXPECT_EQ(device.fills[1], (RECT{400, 100, 3, 100}));
  EXPECT_EQ(device.fills[2], (RECT{400, 197, 100, 3}));
  EXPECT_EQ(device.fills[3], (RECT{497, 100, 3, 100}));
  for (std::uint32_t c : device.fillColors) EXPECT_EQ(c, CHILD_SHADOW_OUTLINE_COLOR);
  RecordingDevice other{nullptr, 1, W, H, &g2d};
  child_shadow_draw_outline(&other);
  EXPECT_TRUE(other.fills.empty());
}

TEST_F(ChildShadowTest, DeadTargetMakesNoShadow) {
  ozv_test::ReportCapture reports;
  EXPECT_EQ(ChildShadowWindow::CreateChildShadowWindow(nullptr, POINT{0, 0}, CHILD_SHADOW_MOVE), 0);
  EXPECT_EQ(reports.assertions(), 1);
  EXPECT_EQ(shadow(), nullptr);
}

TEST_F(ChildShadowTest, FullScreenReleaseOverTheSecondDisplayMovesTheWindowThere) {
  main.fullScreen = true;
  RECT first{};
  GetWindowRect(main.hwnd, &first);
  HWND second = CreateWindowExA(0, "AwinTestTop", "Second", WS_POPUP | WS_VISIBLE, first.right, first.top, W, H,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  RecordingDevice other{second, 1, W, H, &g2d};
  manager.devices.push_back(&other);
  ASSERT_EQ(ChildShadowWindow::CreateChildShadowWindow(hwnd(target), POINT{50, 50}, CHILD_SHADOW_MOVE), 1);
  // 200 pixels into the second display.
  POINT p{first.right + 200 + 50, first.top + 150};
  ScreenToClient(shadow(), &p);
  SendMessageA(shadow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(child_shadow_device_index(), 1);
  EXPECT_EQ(child_shadow_outline_rect(), (RECT{200, 100, 300, 200}));
  SendMessageA(shadow(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(GetParent(hwnd(target)), second);
  RECT r{};
  GetWindowRect(hwnd(target), &r);
  MapWindowPoints(nullptr, second, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r, (RECT{200, 100, 300, 200}));
  manager.devices.pop_back();
  child_window_parent_set(hwnd(target), main.hwnd);
  DestroyWindow(second);
}

}  // namespace
