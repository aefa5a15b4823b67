// Docking and placement of child windows: the float-when-too-large rule,
// clamping into the device area, the saved dock rectangle, full screen's
// docked-only rule, the dock/undock request pair and the moves that must
// not change the record.
#include <gtest/gtest.h>

#include "core/src/include/tservicetable.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windowlist_iface.h"
#include "tests/core/src/shell/childwnd_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace childwnd_test;
namespace win = plat::win;

constexpr std::uint32_t FLOAT_WHEN_TOO_LARGE = 0x400000;
constexpr std::uint32_t DOCKED = WF_VISIBLE | WF_PIXEL_SIZE;

TEST_F(ChildWndTest, ADockedWindowLargerThanItsDeviceFloatsInWindowedMode) {
  AWIND* w = open("Big", XYWH{0, 0, 200, 100}, DOCKED | FLOAT_WHEN_TOO_LARGE);
  ASSERT_EQ(win::GetParent(child(w)), main.hwnd);
  w->pixel = XYWH{10, 10, W + 100, 200};
  send(w, WM_L_SET);
  EXPECT_TRUE(w->window_flags & WF_UNDOCKED);
  EXPECT_EQ(w->may_undock, 1);
  EXPECT_EQ(win::GetParent(child(w)), w->pWndData->frame);
}

TEST_F(ChildWndTest, InFullScreenATooLargeWindowStaysDockedAtTheOriginWithItsFullSize) {
  AWIND* w = open("Big", XYWH{0, 0, 200, 100}, DOCKED | FLOAT_WHEN_TOO_LARGE);
  main.fullScreen = true;
  ozv_test::ReportCapture capture;
  w->pixel = XYWH{50, 40, W + 100, H + 50};
  send(w, WM_L_SET);
  EXPECT_FALSE(w->window_flags & WF_UNDOCKED);
  EXPECT_EQ(w->may_undock, 0);
  EXPECT_EQ(w->pixel.x, 0);
  EXPECT_EQ(w->pixel.y, 0);
  EXPECT_EQ(window_rect(child(w)), (RECT{0, 0, W + 100, H + 50}));
}

TEST_F(ChildWndTest, ClampingPullsAnOverhangingWindowBackIntoTheDeviceArea) {
  const struct {
    XYWH pixel;
    IPOINT expected;
  } cases[] = {
      {{700, 500, 200, 200}, {600, 400}},
      {{-30, -40, 100, 100}, {0, 0}},
      {{10, 20, 100, 100}, {10, 20}},
  };
  for (const auto& c : cases) {
    AWIND* w = open("Panel", XYWH{0, 0, 50, 50}, DOCKED | FLOAT_WHEN_TOO_LARGE);
    main.fullScreen = true;  // keeps the window docked whatever its size
    w->pixel = c.pixel;
    send(w, WM_L_SET);
    main.fullScreen = false;
    EXPECT_EQ(w->pixel.x, c.expected.x) << c.pixel.x;
    EXPECT_EQ(w->pixel.y, c.expected.y) << c.pixel.y;
    const RECT rc = window_rect(child(w));
    EXPECT_EQ(rc.left, c.expected.x);
    EXPECT_EQ(rc.right - rc.left, c.pixel.size_x);
  }
}

TEST_F(ChildWndTest, AZeroSizedDockRectangleIsRestoredFromTheSavedOne) {
  AWIND* w = open("Panel", XYWH{30, 40, 120, 90});
  w->pixel = XYWH{0, 0, 0, 90};
  w->saved_pixel = XYWH{30, 40, 120, 90};
  send(w, WM_L_SET);
  EXPECT_EQ(w->pixel.size_x, 120);
  EXPECT_EQ(window_rect(child(w)), (RECT{30, 40, 150, 130}));
}

TEST_F(ChildWndTest, FullScreenDocksAFloatingWindowWithoutTouchingItsRefloatFlag) {
  AWIND* w = open("Float", XYWH{30, 40, 120, 90}, DOCKED | WF_UNDOCKED);
  ASSERT_EQ(win::GetParent(child(w)), w->pWndData->frame);
  w->may_undock = 0;
  main.fullScreen = true;
  send(w, WM_L_SET);
  EXPECT_FALSE(w->window_flags & WF_UNDOCKED);
  EXPECT_EQ(w->may_undock, 0);
  EXPECT_EQ(win::GetParent(child(w)), main.hwnd);
}

TEST_F(ChildWndTest, DockAndUndockRequestsRefloatOnlyWhatTheUserFloated) {
  AWIND* floated = open("Float", XYWH{30, 40, 120, 90}, DOCKED | WF_UNDOCKED);
  AWIND* docked = open("Docked", XYWH{30, 40, 120, 90});
  for (AWIND* w : {floated, docked}) send(w, WM_L_DOCKITSELF);
  EXPECT_FALSE(floated->window_flags & WF_UNDOCKED);
  EXPECT_EQ(floated->may_undock, 1);
  EXPECT_EQ(win::GetParent(child(floated)), main.hwnd);
  EXPECT_EQ(docked->may_undock, 0);
  for (AWIND* w : {floated, docked}) send(w, WM_L_UNDOCKITSELF);
  EXPECT_TRUE(floated->window_flags & WF_UNDOCKED);
  EXPECT_EQ(floated->may_undock, 1);
  EXPECT_EQ(win::GetParent(child(floated)), floated->pWndData->frame);
  EXPECT_FALSE(docked->window_flags & WF_UNDOCKED);
  EXPECT_EQ(win::GetParent(child(docked)), main.hwnd);
}

TEST_F(ChildWndTest, UndockingKeepsTheDockRectangleAndSizesTheFrameAroundIt) {
  AWIND* w = open("Panel", XYWH{30, 40, 120, 90});
  w->window_flags |= WF_UNDOCKED;
  send(w, WM_L_SET);
  EXPECT_EQ(win::GetParent(child(w)), w->pWndData->frame);
  EXPECT_EQ(w->saved_pixel.size_x, 120);
  EXPECT_EQ(w->saved_pixel.size_y, 90);
  EXPECT_GT(w->frame.size_x, 120);
  EXPECT_TRUE(win::IsWindowVisible(w->pWndData->frame));
}

TEST_F(ChildWndTest, AFloatRectangleOffTheScreenIsRebuiltFromTheWindowOrMovedToTheOrigin) {
  AWIND* near = open("Near", XYWH{30, 40, 120, 90});
  near->frame = XYWH{50000, 50000, 200, 150};
  near->window_flags |= WF_UNDOCKED;
  send(near, WM_L_SET);
  EXPECT_LE(near->frame.x, 30);
  EXPECT_GE(near->frame.x, 0);
  EXPECT_GT(near->frame.size_x, 120);
  AWIND* far = open("Far", XYWH{30, 40, 120, 90});
  win::SetWindowPos(child(far), nullptr, -5000, -5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  far->frame = XYWH{50000, 50000, 200, 150};
  far->window_flags |= WF_UNDOCKED;
  send(far, WM_L_SET);
  EXPECT_EQ(far->frame.x, 0);
  EXPECT_EQ(far->frame.y, 0);
  EXPECT_EQ(window_rect(far->pWndData->frame).left, 0);
}

TEST_F(ChildWndTest, HidingCallsTheCloseServiceAndForgetsTheDevice) {
  static std::vector<std::uint32_t> codes;
  codes.clear();
  AWIND* w = open("Panel", XYWH{30, 40, 120, 90}, WF_PIXEL_SIZE);
  w->service_function = [](std::uint32_t code, AWIND*, std::uintptr_t, RECT*) {
    codes.push_back(code);
    return 0;
  };
  w->window_flags |= WF_VISIBLE;
  send(w, WM_L_SET);
  EXPECT_TRUE(win::IsWindowVisible(child(w)));
  EXPECT_EQ(w->pAppDevice, &device);
  w->window_flags &= ~WF_VISIBLE;
  send(w, WM_L_SET);
  EXPECT_FALSE(win::IsWindowVisible(child(w)));
  EXPECT_EQ(w->pAppDevice, nullptr);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], SERVICE_OPEN);
  EXPECT_NE(std::find(codes.begin(), codes.end(), SERVICE_CLOSE), codes.end());
}

TEST_F(ChildWndTest, AMoveWhileReparentingChangesNoRectangle) {
  AWIND* w = open("Panel", XYWH{30, 40, 120, 90});
  object(w)->m_nReparentDepth = 1;
  win::SetWindowPos(child(w), nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(w->pixel.x, 30);
  object(w)->m_nReparentDepth = 0;
  send(w, WM_MOVE);
  EXPECT_EQ(w->pixel.x, 70);
  EXPECT_EQ(w->saved_pixel.y, 80);
}

TEST_F(ChildWndTest, SizeServiceTellsWhetherTheMainWindowIsInItsSizeLoop) {
  static std::vector<std::uintptr_t> args;
  args.clear();
  AWIND* w = open("Panel", XYWH{30, 40, 120, 90});
  w->service_function = [](std::uint32_t code, AWIND*, std::uintptr_t arg, RECT*) {
    if (code == SERVICE_SIZE) args.push_back(arg);
    return 0;
  };
  send(w, WM_SIZE, SIZE_RESTORED, 0);
  main.sizeMove = true;
  send(w, WM_SIZE, SIZE_RESTORED, 0);
  main.sizeMove = false;
  EXPECT_EQ(args, (std::vector<std::uintptr_t>{0x10001, 0x10000}));
  EXPECT_EQ(w->saved_pixel.size_x, 120);
}

bool cut_scene() { return true; }

TEST_F(ChildWndTest, DuringACutSceneViewWindowsKeepTheirSizeAndPlace) {
  TScopedServices<WindowServices> window(g_WindowServices);
  AWIND* view = open("View", XYWH{30, 40, 120, 90}, DOCKED, 0x2, WINDOW_TYPE_VIEW);
  AWIND* panel = open("Panel", XYWH{30, 40, 120, 90});
  g_WindowServices.WindowCutSceneActive = cut_scene;
  EXPECT_EQ(send(view, WM_SIZE, SIZE_RESTORED, 0), 1);
  EXPECT_EQ(send(view, WM_MOVE), 1);
  EXPECT_EQ(send(panel, WM_MOVE), 0);
}

}  // namespace
