#include "core/src/api/window/appwindow.h"

#include <gtest/gtest.h>

#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;

TEST(UnipixTest, ConvertsByTheDeviceScaleAndRoundsToNearest) {
  const std::int32_t dx = unipix_scale(1024, UNIPIX_DEVICE_WIDTH);
  const std::int32_t dy = unipix_scale(768, UNIPIX_DEVICE_HEIGHT);
  EXPECT_EQ(dx, 8192);
  EXPECT_EQ(dy, 8192);
  struct Case {
    bool toUnipix;
    std::int32_t in, d, out;
  } cases[] = {
      {true, 512, dx, 4096}, {true, 767, dy, 6136}, {false, 2730, dx, 341},
      {true, 0, dx, 0},      {false, 8192, dx, 1024}, {true, 5, 0, 0},  // a device without pixels
  };
  for (const Case& c : cases) {
    const std::int32_t got = c.toUnipix ? unipix_from_pixel(c.in, c.d) : pixel_from_unipix(c.in, c.d);
    EXPECT_EQ(got, c.out) << c.in;
  }
}

class AppWindowTest : public WindowLayerTest {};

TEST_F(AppWindowTest, OpenGivesAChildWithItsDataAndCloseTakesThemBack) {
  AWIND* w = make_window("Panel", LAYER_PANELS, XYWH{10, 20, 100, 50}, WF_VISIBLE, WOPEN_SHOW);
  w->type = WINDOW_KIND_3D_VIEW;
  ASSERT_EQ(app_window_open_ex(w, nullptr), 0);
  API_WINDOW_DATA* data = w->pWndData;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(app_window_view_count(), 1);
  EXPECT_TRUE(IsWindow(data->child));
  EXPECT_EQ(GetParent(data->child), main.hwnd);
  EXPECT_EQ(app_window_from_hwnd(data->child), w);
  EXPECT_TRUE(IsWindowVisible(data->child));
  ASSERT_NE(data->frame, nullptr);  // neither open flag 0 nor 1: a floating frame
  char cls[32];
  GetClassNameA(data->frame, cls, sizeof cls);
  EXPECT_STREQ(cls, FRAME_WINDOW_CLASS);
  EXPECT_FALSE(IsWindowVisible(data->frame));
  EXPECT_EQ(data->installations.Grow, 32u);
  EXPECT_EQ(data->installations.Size, 24u);
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(plat::gdi::GetRgnBox(data->update_region, &box), plat::gdi::NULLREGION);
  EXPECT_EQ(app_window_layer_group_count(), 1);

  HWND child = data->child, frame = data->frame;
  EXPECT_EQ(app_window_close(w), 0);
  EXPECT_EQ(w->pWndData, nullptr);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(app_window_view_count(), 0);
  EXPECT_EQ(app_window_layer_group_count(), 0);
  EXPECT_EQ(manager.refreshes, 1);
}

TEST_F(AppWindowTest, RequestedAdapterPastTheDevicesOpensOnTheMainWindow) {
  HWND second = CreateWindowExA(0, "AwinTestTop", "Second", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                nullptr);
  RecordingDevice device1{second, 1, 640, 480, &g2d};
  manager.devices.push_back(&device1);
  struct Case {
    int requested;
    HWND parent;
    int after;
  } cases[] = {{1, second, 1}, {2, main.hwnd, 0}, {5, main.hwnd, 0}, {-1, main.hwnd, 0}};
  for (const Case& c : cases) {
    AWIND* w = make_window("W", LAYER_PANELS, XYWH{0, 0, 10, 10}, WF_VISIBLE, WOPEN_SHOW);
    w->requested_adapter = c.requested;
    ASSERT_EQ(app_window_open_ex(w, nullptr), 0);
    EXPECT_EQ(GetParent(w->pWndData->child), c.parent) << c.requested;
    EXPECT_EQ(w->requested_adapter, c.after);
    app_window_close(w);
  }
  manager.devices.pop_back();
  DestroyWindow(second);
}

TEST_F(AppWindowTest, WindowThatCannotBeCreatedIsReportedAndStaysUnopened) {
  TScopedServices<AppWindowServices> appWindow(g_AppWindowServices);
  static UINT seen = 0;
  g_AppWindowServices.AppErrorCallback = [](UINT id, const char*, const char*, UINT, UINT) {
    seen = id;
    return 0;
  };
  ozv_test::ReportCapture capture;
  AWIND* w = make_window("Broken", LAYER_PANELS, XYWH{0, 0, 10, 10});
  w->type = WINDOW_KIND_3D_VIEW;
  APP_WINDOW_OPEN_PARAMS params{main.hwnd, "NoSuchClass"};
  EXPECT_EQ(app_window_open_ex(w, &params), -1);
  EXPECT_EQ(seen, APP_WINDOW_ERROR_CREATE);
  EXPECT_EQ(w->pWndData, nullptr);
  EXPECT_EQ(app_window_view_count(), 0);
  EXPECT_EQ(app_window_layer_group_count(), 0);
}

TEST_F(AppWindowTest, LockRefusesNestingAndUnlockRefusesAnUnlockedWindow) {
  AWIND* w = open_window("Lock", LAYER_PANELS, XYWH{0, 0, 10, 10});
  ozv_test::ReportCapture capture;
  ASSERT_EQ(app_window_lock(w), 0);
  EXPECT_EQ(app_window_lock(w), -1);
  EXPECT_TRUE(capture.contains("Nested call to app_window_lock"));
  EXPECT_TRUE(w->window_flags & WF_LOCKED);
  EXPECT_EQ(app_window_unlock(w), 0);
  EXPECT_EQ(app_window_unlock(w), -1);
  EXPECT_TRUE(capture.contains("app_window_unlock: NOT LOCKED!"));

  struct Case {
    const char* what;
    std::uint32_t flags;
    bool noDevice, lost;
  } cases[] = {{"no update", WF_NOUPDATE, false, false}, {"no device", 0, true, false}, {"lost", 0, false, true}};
  for (const Case& c : cases) {
    w->window_flags = WF_VISIBLE | c.flags;
    w->pAppDevice = c.noDevice ? nullptr : &device;
    device.lost = c.lost;
    EXPECT_EQ(app_window_lock(w), -1) << c.what;
    EXPECT_FALSE(w->window_flags & WF_LOCKED) << c.what;
  }
  device.lost = false;
}

TEST_F(AppWindowTest, LockInFullScreenDialogModeClearsTheDeviceToBlack) {
  AWIND* w = open_window("Lock", LAYER_PANELS, XYWH{0, 0, 10, 10});
  main.fullScreen = true;
  main.mda = MDA_DIALOG;
  device.FillRect(nullptr, 0xFF123456u);
  ASSERT_EQ(app_window_lock(w), 0);
  EXPECT_EQ(device.at(5, 5), 0xFF000000u);
  app_window_unlock(w);
}

TEST_F(AppWindowTest, AniIsItsOwnCompositeWindowOthersTheirRoot) {
  AWIND* ani = open_window("Ani", LAYER_PANELS, XYWH{0, 0, 10, 10});
  AWIND* other = open_window("Other", LAYER_PANELS, XYWH{0, 0, 10, 10});
  EXPECT_EQ(app_window_composite_hwnd_get(ani), ani->pWndData->child);
  EXPECT_EQ(app_window_composite_hwnd_get(other), main.hwnd);
}

TEST_F(AppWindowTest, UnipixFromPixelsUsesTheDeviceClientArea) {
  AWIND* w = open_window("U", LAYER_PANELS, XYWH{0, 0, 10, 10});
  POINT px{400, 300}, up{};
  ASSERT_EQ(app_window_unipix_from_pixels(w, &px, &up), 0);
  EXPECT_EQ(up.x, 4096);
  EXPECT_EQ(up.y, 3072);
  manager.devices.clear();
  w->pAppDevice = nullptr;
  ozv_test::ReportCapture capture;
  EXPECT_EQ(app_window_unipix_from_pixels(w, &px, &up), -1);
  EXPECT_EQ(capture.assertions(), 1);  // a visible window without a device
  manager.devices.push_back(&device);
}

int g_serviceCalls = 0;
std::uint32_t g_flagsSeen = 0;
int record_service(std::uint32_t code, AWIND* w, std::uintptr_t, RECT*) {
  if (code == SERVICE_DRAW) {
    ++g_serviceCalls;
    g_flagsSeen = w->window_flags;
  }
  return 0;
}

TEST_F(AppWindowTest, ThumbnailFitsTheViewInto400By300) {
  AWIND* w = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 10, 10});
  w->service_function = &record_service;
  struct Case {
    int sx, sy;
    BOOL ok;
    int width, height;
  } cases[] = {{1600, 900, TRUE, 400, 225}, {900, 900, TRUE, 300, 300}, {1600, 1200, TRUE, 400, 300},
               {0, 900, FALSE, 0, 0},       {900, -1, FALSE, 0, 0}};
  for (const Case& c : cases) {
    g2d.rtWidth = g2d.rtHeight = 0;
    w->ViewRect = XYWH{0, 0, c.sx, c.sy};
    void* bmp = nullptr;
    std::uint32_t len = 0;
    EXPECT_EQ(app_window_render_thumbnail(w, &bmp, &len), c.ok) << c.sx << "x" << c.sy;
    EXPECT_EQ(g2d.rtWidth, c.width);
    EXPECT_EQ(g2d.rtHeight, c.height);
  }
}

TEST_F(AppWindowTest, RenderToBitmapDrawsOffScreenAndRestoresTheFlags) {
  AWIND* w = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 10, 10}, WF_VISIBLE | WF_UI);
  void* bmp = nullptr;
  std::uint32_t len = 0;
  EXPECT_FALSE(app_window_render_to_bitmap(w, 64, 32, &bmp, &len));  // not serviceable
  w->service_function = &record_service;
  g_serviceCalls = 0;
  g2d.calls.clear();
  ASSERT_TRUE(app_window_render_to_bitmap(w, 64, 32, &bmp, &len));
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(g_serviceCalls, 1);
  EXPECT_TRUE(g_flagsSeen & WF_OFFSCREEN_RENDER);
  EXPECT_FALSE(g_flagsSeen & WF_UI);
  EXPECT_EQ(w->window_flags, WF_VISIBLE | WF_UI);  // restored and unlocked
  EXPECT_EQ(g2d.rtName, "WindowRT");
  EXPECT_EQ(g2d.calls, (std::vector<std::string>{"create", "set", "save", "reset", "destroy"}));
  EXPECT_FALSE(g2d.inScene);

  w->window_flags &= ~WF_VISIBLE;
  EXPECT_FALSE(app_window_render_to_bitmap(w, 64, 32, &bmp, &len));
  EXPECT_EQ(bmp, nullptr);
  w->window_flags |= WF_VISIBLE;
  main.fullScreen = true;
  main.mda = MDA_MODELESS;
  EXPECT_FALSE(app_window_render_to_bitmap(w, 64, 32, &bmp, &len));
}

TEST_F(AppWindowTest, ReleaseDcOfASharedSurfaceIsRefused) {
  AWIND* w = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 10, 10});
  w->offscreen_num = VIEW_BUFFER;
  ozv_test::ReportCapture capture;
  EXPECT_EQ(app_window_releasedc(w, app_window_memdc()), -1);
  EXPECT_TRUE(capture.contains("cant call GetDC on shared surface"));
  EXPECT_EQ(app_window_releasedc(nullptr, app_window_memdc()), -1);
}

TEST_F(AppWindowTest, DeviceAssignmentSkipsHiddenSharedBufferWindows) {
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 10, 10}, 0);
  view->offscreen_num = VIEW_BUFFER;
  AWIND* needs = open_window("Needs", LAYER_3D_VIEWS, XYWH{0, 0, 10, 10}, WF_NEEDSVALIDDEVICE);
  needs->offscreen_num = VIEW_BUFFER;
  AWIND* panel = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 10, 10}, 0);
  device.added.clear();
  app_window_assign_all_devices();
  EXPECT_EQ(view->pAppDevice, nullptr);
  EXPECT_EQ(needs->pAppDevice, &device);
  EXPECT_EQ(panel->pAppDevice, &device);
  // The main window itself is assigned too.
  EXPECT_NE(std::find(device.added.begin(), device.added.end(), main.hwnd), device.added.end());
}

TEST_F(AppWindowTest, UpdateFromBackBufferPresentsTheWindowsPartOfTheDevice) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{100, 50, 40, 30});
  w->offscreen.dim = IPOINT{40, 30};
  RECT narrow{10, 5, 60, 60};
  UpdateWindowFromBackBuffer(w, &narrow);
  ASSERT_EQ(device.presents.size(), 1u);
  const auto& p = device.presents[0];
  EXPECT_TRUE(p.hasRects);
  EXPECT_TRUE((p.src == RECT{110, 55, 140, 80}));
  EXPECT_TRUE((p.dst == RECT{110, 55, 140, 80}));  // child client mapped into the root
  EXPECT_EQ(p.window, main.hwnd);
  RECT empty{50, 0, 60, 10};
  UpdateWindowFromBackBuffer(w, &empty);
  EXPECT_EQ(device.presents.size(), 1u);
}

}  // namespace
