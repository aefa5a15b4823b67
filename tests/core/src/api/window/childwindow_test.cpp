#include "core/src/api/window/childwindow.h"

#include <gtest/gtest.h>

#include "core/src/include/tservicetable.h"
#include "tests/core/src/api/window/window_fixture.h"
#include "tests/support/settings_file.h"

namespace {

using namespace awin_test;
using namespace plat::win;
namespace gdi = plat::gdi;

int g_offscreenChanged = 0;
int count_service(std::uint32_t code, AWIND*, std::uintptr_t, RECT*) {
  if (code == SERVICE_OFFSCREEN_CHANGED) ++g_offscreenChanged;
  return 0;
}

// The locked device surface that DrawWindow and DrawChildWindows blit into.
std::vector<std::uint32_t> g_surface;
int g_locks = 0;
bool g_lockFails = false;
int lock_surface(AWIND*, IMAGE* s) {
  if (g_lockFails) return 1;
  ++g_locks;
  *s = IMAGE{.format = IMG_32_BIT, .dim = IPOINT{100, 100}, .pitch = 400, .len = 40000, .image = g_surface.data()};
  return 0;
}
void unlock_surface(AWIND*) {}

class ChildWindowTest : public WindowLayerTest {
  TScopedServices<G2dServices> m_g2dServices{g_G2dServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    g_offscreenChanged = 0;
    g_surface.assign(100 * 100, 0);
    g_locks = 0;
    g_lockFails = false;
    g_G2dServices.LockSurface = &lock_surface;
    g_G2dServices.UnlockSurface = &unlock_surface;
  }
  ChildWindow* object(AWIND* w) { return w->pWndData->child_object; }
};

TEST_F(ChildWindowTest, OwnBufferIsATopDownDibFourPixelsAligned) {
  AWIND* w = make_window("Panel", LAYER_PANELS, XYWH{0, 0, 101, 50});
  w->offscreen.format = IMG_32_BIT;
  w->service_function = &count_service;
  APP_WINDOW_OPEN_PARAMS params{main.hwnd, nullptr};
  ASSERT_EQ(app_window_open_ex(w, &params), 0);
  w->pAppDevice = &device;
  object(w)->InitWindowBuffer();
  object(w)->ComputeNewClient();
  EXPECT_EQ(w->offscreen.dim.x, 101);
  EXPECT_EQ(w->offscreen.dim.y, 50);
  EXPECT_EQ(w->offscreen.pitch, 416);
  EXPECT_EQ(w->offscreen.len, 20800u);
  ASSERT_NE(w->pWndData->bmh, nullptr);
  EXPECT_EQ(GetBitmapFormat(w->pWndData->bmh), IMG_32_BIT);
  gdi::BITMAP bm{};
  gdi::GetObjectA(w->pWndData->bmh, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 104);
  EXPECT_EQ(bm.bmBits, w->offscreen.image);
  EXPECT_EQ(g_offscreenChanged, 1);
  // The same size on the same device keeps the bitmap.
  HBITMAP kept = w->pWndData->bmh;
  object(w)->ComputeNewClient();
  EXPECT_EQ(w->pWndData->bmh, kept);
  EXPECT_EQ(g_offscreenChanged, 1);
}

TEST_F(ChildWindowTest, UnknownFormatsBecomeIndexedWithTheThreeThreeTwoPalette) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 8, 4});
  object(w)->ComputeNewClient();
  EXPECT_EQ(w->offscreen.format, IMG_8_BIT_INDEXED);
  EXPECT_EQ(w->offscreen.pitch, 8);
  ASSERT_EQ(GetBitmapFormat(w->pWndData->bmh), IMG_8_BIT_INDEXED);
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::SelectObject(dc, w->pWndData->bmh);
  gdi::RGBQUAD pal[256] = {};
  ASSERT_EQ(gdi::GetDIBColorTable(dc, 0, 256, pal), 256u);
  struct Case {
    int index;
    BYTE r, g, b;
  } cases[] = {{0, 0, 0, 0}, {0xFF, 255, 255, 255}, {0xE0, 255, 0, 0}, {0x1C, 0, 255, 0}, {0x25, 36, 36, 85}};
  for (const Case& c : cases) {
    EXPECT_EQ(pal[c.index].rgbRed, c.r) << c.index;
    EXPECT_EQ(pal[c.index].rgbGreen, c.g) << c.index;
    EXPECT_EQ(pal[c.index].rgbBlue, c.b) << c.index;
  }
  gdi::DeleteDC(dc);
}

TEST_F(ChildWindowTest, ClientSizeIsClampedToTheTrackLimits) {
  AWIND* w = make_window("Panel", LAYER_PANELS, XYWH{0, 0, 30, 500});
  w->min_track = IPOINT{50, 20};
  // The fixed width applies; a maximum height applies only below the display
  // mode's, which own-buffer windows do not take.
  w->max_track = IPOINT{50, 200};
  w->offscreen.format = IMG_32_BIT;
  APP_WINDOW_OPEN_PARAMS params{main.hwnd, nullptr};
  ASSERT_EQ(app_window_open_ex(w, &params), 0);
  w->pAppDevice = &device;
  object(w)->ComputeNewClient();
  EXPECT_EQ(object(w)->m_MinMaxInfo.ptMaxTrackSize.x, 50);
  EXPECT_EQ(object(w)->m_MinMaxInfo.ptMaxTrackSize.y, 0);
  EXPECT_EQ(w->offscreen.dim.x, 50);
  EXPECT_EQ(w->offscreen.dim.y, 500);
}

TEST_F(ChildWindowTest, SnapSizeSnapsOnlyNearTheFixedSize) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 10, 10});
  w->window_flags |= WF_SNAP_SIZE;
  w->min_track = IPOINT{300, 200};
  w->max_track = IPOINT{300, 0};
  const std::int32_t dx = unipix_scale(W, UNIPIX_DEVICE_WIDTH);
  const std::int32_t dy = unipix_scale(H, UNIPIX_DEVICE_HEIGHT);
  struct Case {
    int width, height, expectedWidth;
  } cases[] = {{310, 220, 300}, {320, 220, 320}, {310, 240, 310}, {290, 180, 300}};
  for (const Case& c : cases) {
    w->unipix = XYWH{0, 0, unipix_from_pixel(c.width, dx), unipix_from_pixel(c.height, dy)};
    object(w)->ComputePixelFromUni(main.hwnd);
    EXPECT_EQ(w->pixel.size_x, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(w->pixel.size_y, c.height);
  }
  // Fixed height too: a bottom-aligned window keeps its bottom on the device.
  w->max_track = IPOINT{300, 200};
  w->window_flags |= WF_VALIGN_BOTTOM << WF_VALIGN_SHIFT;
  w->unipix = XYWH{0, unipix_from_pixel(100, dy), unipix_from_pixel(310, dx), unipix_from_pixel(220, dy)};
  object(w)->ComputePixelFromUni(main.hwnd);
  EXPECT_EQ(w->pixel.size_y, 200);
  EXPECT_EQ(w->pixel.y, H - 200);
  ozv_test::ReportCapture capture;
  object(w)->ComputePixelFromUni(nullptr);
  EXPECT_TRUE(capture.contains("Unexpected NULL Pointer"));
}

TEST_F(ChildWindowTest, PixelAndUnipixRectanglesRoundTrip) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{200, 150, 400, 300});
  object(w)->ComputeUniFromPixel();
  EXPECT_EQ(w->unipix.x, 2048);
  EXPECT_EQ(w->unipix.y, 1536);
  EXPECT_EQ(w->unipix.size_x, 4096);
  EXPECT_EQ(w->unipix.size_y, 3072);
  EXPECT_EQ(w->requested_adapter, 0);
  w->pixel = XYWH{};
  object(w)->ComputePixelFromUni(main.hwnd);
  EXPECT_EQ(w->pixel.x, 200);
  EXPECT_EQ(w->pixel.size_y, 300);
}

TEST_F(ChildWindowTest, DrawWindowWithAPendingResizeDrawsOnlyAFramedBlackBox) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{10, 20, 30, 40});
  w->offscreen.dim = IPOINT{25, 40};
  object(w)->DrawWindow();
  ASSERT_EQ(device.fills.size(), 5u);
  EXPECT_TRUE((device.fills[0] == RECT{10, 20, 30, 40}));
  EXPECT_EQ(device.fillColors[0], 0xFF000000u);
  EXPECT_EQ(device.at(10, 20), 0xFFFFFFFFu);
  EXPECT_EQ(device.at(39, 59), 0xFFFFFFFFu);
  EXPECT_EQ(device.at(20, 30), 0xFF000000u);
  EXPECT_EQ(g_locks, 0);
}

TEST_F(ChildWindowTest, DrawWindowBlitsTheWholeBitmapOrTheUpdatedPart) {
  ozv_test::ScopedSettingsFile settings;  // drawing reads the display settings
  AWIND* w = make_window("Panel", LAYER_PANELS, XYWH{10, 10, 8, 4});
  w->offscreen.format = IMG_32_BIT;
  APP_WINDOW_OPEN_PARAMS params{main.hwnd, nullptr};
  ASSERT_EQ(app_window_open_ex(w, &params), 0);
  w->pAppDevice = &device;
  object(w)->ComputeNewClient();
  // The blitter takes 8- and 15-bit sources: view the bitmap as 15-bit
  // opaque pixels of a shaped window (a keyed 15 -> 32 copy).
  w->offscreen.format = IMG_15_BIT;
  auto* px = static_cast<std::uint16_t*>(w->offscreen.image);
  for (int i = 0; i < static_cast<int>(w->offscreen.len / 2); ++i) px[i] = 0xFFFF;
  w->window_flags |= WF_NONRECTANGULAR;
  device.dirty = true;  // partial update: the whole window less what covers it
  object(w)->DrawWindow();
  EXPECT_EQ(g_locks, 1);
  EXPECT_EQ(g_surface[10 * 100 + 10], 0x00F8F8F8u);
  EXPECT_EQ(g_surface[13 * 100 + 17], 0x00F8F8F8u);
  EXPECT_EQ(g_surface[14 * 100 + 10], 0u);
  g_lockFails = true;
  object(w)->DrawWindow();  // a failed lock draws nothing
  EXPECT_EQ(g_locks, 1);
  w->offscreen.format = IMG_32_BIT;
}

TEST_F(ChildWindowTest, ChildWindowsOfAViewAreDrawnOrAskedToFitAgain) {
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{5, 5, 60, 60}, WF_VISIBLE | WF_DEFAULT_3D);
  view->offscreen.dim = IPOINT{60, 60};
  AWIND* fits = open_window("Fits", LAYER_3D_VIEWS, XYWH{2, 3, 2, 1}, WF_VISIBLE | WF_CHILD_3D);
  fits->parent_size = IPOINT{62, 58};
  fits->offscreen = IMAGE{};
  std::uint16_t pixels[2] = {0x8000 | 0x7C00, 0x8000 | 0x001F};
  fits->offscreen = IMAGE{.format = IMG_15_BIT, .dim = IPOINT{2, 1}, .pitch = 4, .len = 4, .image = pixels};
  fits->window_flags |= WF_NONRECTANGULAR;
  AWIND* stale = open_window("Stale", LAYER_3D_VIEWS, XYWH{0, 0, 2, 1}, WF_VISIBLE | WF_CHILD_3D);
  stale->parent_size = IPOINT{63, 60};
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_L_RESIZE, WM_L_RESIZE, PM_REMOVE)) {
  }
  child_windows_draw_cb(0, view);
  EXPECT_EQ(g_locks, 1);
  EXPECT_EQ(g_surface[(5 + 3) * 100 + 5 + 2], 0x00F80000u);
  EXPECT_EQ(g_surface[(5 + 3) * 100 + 5 + 3], 0x000000F8u);
  bool resized = false;
  while (PeekMessageA(&msg, nullptr, WM_L_RESIZE, WM_L_RESIZE, PM_REMOVE))
    if (msg.message == WM_L_RESIZE && msg.hwnd == stale->pWndData->child) resized = true;
  EXPECT_TRUE(resized);
  fits->offscreen = IMAGE{};
}

TEST_F(ChildWindowTest, SharedBufferTakesTheDeviceSizeAndAMarkerForPixels) {
  AWIND* a = open_window("A", LAYER_3D_VIEWS, XYWH{0, 0, 300, 200});
  AWIND* b = open_window("B", LAYER_3D_VIEWS, XYWH{0, 0, 100, 100});
  for (AWIND* w : {a, b}) {
    w->offscreen_num = VIEW_BUFFER;
    w->service_function = &count_service;
    object(w)->InitWindowBuffer();
  }
  device.modeBpp = 16;
  object(a)->ComputeNewClient();
  const IMAGE* shared = child_window_shared_buffer(VIEW_BUFFER);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->dim.x, W);
  EXPECT_EQ(shared->dim.y, H);
  EXPECT_EQ(shared->format, IMG_16_BIT);
  EXPECT_EQ(shared->pitch, W * 2);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(shared->image), 0xDEADBEEFu);
  EXPECT_EQ(a->offscreen.dim.x, 300);
  EXPECT_EQ(b->offscreen.pitch, W * 2);
  EXPECT_EQ(b->offscreen.image, shared->image);
  EXPECT_EQ(a->pWndData->bmh, nullptr);
  object(a)->FreeWindowBuffer();
  EXPECT_NE(child_window_shared_buffer(VIEW_BUFFER), nullptr);
  object(b)->FreeWindowBuffer();
  EXPECT_EQ(child_window_shared_buffer(VIEW_BUFFER), nullptr);
  for (AWIND* w : {a, b}) w->offscreen_num = NO_SHARED_BUFFER;
}

TEST_F(ChildWindowTest, PaintingADockedWindowWithoutBackBufferPaintsBlack) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 4, 4});
  w->offscreen.dim = IPOINT{4, 4};
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  HBITMAP bmp = gdi::CreateCompatibleBitmap(dc, 4, 4);
  gdi::SelectObject(dc, bmp);
  gdi::PatBlt(dc, 0, 0, 4, 4, gdi::WHITENESS);
  EXPECT_EQ(object(w)->WindowPaint(dc), 1);
  EXPECT_EQ(gdi::GetPixel(dc, 1, 1), 0u);
  EXPECT_TRUE(device.presents.empty());
  // Once updated, the back buffer is presented instead.
  object(w)->WindowUpdate();
  EXPECT_EQ(object(w)->WindowPaint(dc), 1);
  EXPECT_EQ(device.presents.size(), 1u);
  // Full screen in a UI mode skips the paint.
  main.fullScreen = true;
  main.mda = MDA_MODELESS;
  EXPECT_EQ(object(w)->WindowPaint(dc), 0);
  gdi::DeleteDC(dc);
  gdi::DeleteObject(bmp);
}

}  // namespace
