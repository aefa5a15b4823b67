// Test doubles for the application window layer: a recording display device
// with a 32-bit pixel buffer, a recording graphics device, a device manager
// over them, a main window, and a child window class that does what the
// child window procedure does for the layer (the ChildWindow object, the
// window property, painting and updates).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "tests/support/display_device_double.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/include/tservicetable.h"
#include "tests/support/null_g2d.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace awin_test {

class RecordingDevice;

class RecordingG2D : public ozv_test::NullG2D {
 public:
  int beginResult = 0;
  bool inScene = false;
  int begins = 0, ends = 0, sprites = 0;
  int rtWidth = 0, rtHeight = 0;
  std::string rtName;
  std::vector<std::string> calls;

  int BeginScene() override {
    ++begins;
    if (beginResult) return beginResult;
    inScene = true;
    return 0;
  }
  HRESULT EndScene() override {
    ++ends;
    inScene = false;
    return 0;
  }
  bool IsInScene() override { return inScene; }
  HRESULT CreateRenderTarget(int w, int h, int, const char* name, HRENDERTARGET* t) override {
    rtWidth = w;
    rtHeight = h;
    rtName = name;
    *t = this;
    calls.push_back("create");
    return 0;
  }
  HRESULT SetRenderTarget(HRENDERTARGET t, int) override {
    calls.push_back(t ? "set" : "reset");
    return 0;
  }
  HRESULT SaveRenderTargetToFileInMemory(HRENDERTARGET, void** bitmap, std::uint32_t* length) override {
    calls.push_back("save");
    static char bytes[4] = {'B', 'M', 0, 0};
    *bitmap = bytes;
    *length = 4;
    return 0;
  }
  HRESULT DestroyRenderTarget(HRENDERTARGET) override {
    calls.push_back("destroy");
    return 0;
  }
};

class RecordingDevice : public ozv_test::DisplayDeviceDouble {
 public:
  RecordingDevice(HWND window, int adapter, int width, int height, RecordingG2D* g)
      : DisplayDeviceDouble(adapter, adapter, 0),
        hwnd(window),
        adapterIndex(adapter),
        w(width),
        h(height),
        g2d(g),
        pixels(static_cast<size_t>(width) * height) {
    m_name = "Recording " + std::to_string(adapter);
  }
  ~RecordingDevice() override {
    if (mainRgn) plat::gdi::DeleteObject(mainRgn);
  }

  HWND hwnd;
  int adapterIndex;
  int w, h;
  RecordingG2D* g2d;
  bool valid = true, lost = false, fallback = false, canDrawSurface = false;
  int modeBpp = 32;
  HRGN mainRgn = nullptr;
  RECT mainRect{};
  bool dirty = false;
  int flipBegins = 0;
  std::vector<std::uint32_t> flipEnds;
  std::vector<RECT> fills;  // x, y, width, height in left, top, right, bottom
  std::vector<std::uint32_t> fillColors;
  int fillRects = 0;
  struct PresentCall {
    bool hasRects;
    RECT src, dst;
    HWND window;
  };
  std::vector<PresentCall> presents;
  std::vector<HWND> added;
  std::vector<std::uint32_t> pixels;

  HWND GetDeviceWindow() override { return hwnd; }
  bool IsValid() override { return valid; }
  bool IsDeviceLost() override { return lost; }
  IG2D* GetIG2D() override { return g2d; }
  int reloads = 0;
  void ReloadShaders() override { ++reloads; }
  void AddWindow(HWND window) override { added.push_back(window); }
  void GetDeviceClientRect(RECT* r) override { *r = RECT{0, 0, w, h}; }
  HRGN GetMainWndRgn() override { return mainRgn; }
  void SetMainWndRgn(HRGN r) override { mainRgn = r; }
  void GetMainWndRect(RECT* r) override { *r = mainRect; }
  void SetMainWndRect(const RECT& r) override { mainRect = r; }
  bool IsDirty() override { return dirty; }
  void SetDirty(bool d) override { dirty = d; }
  bool Fill(int x, int y, int cx, int cy, std::uint32_t color) override {
    fills.push_back(RECT{x, y, cx, cy});
    fillColors.push_back(color);
    for (int j = std::max(0, y); j < std::min(h, y + cy); ++j)
      for (int i = std::max(0, x); i < std::min(w, x + cx); ++i) pixels[static_cast<size_t>(j) * w + i] = color;
    return true;
  }
  bool FillRect(const RECT* r, std::uint32_t color) override {
    ++fillRects;
    RECT a = r ? *r : RECT{0, 0, w, h};
    for (int j = a.top; j < a.bottom; ++j)
      for (int i = a.left; i < a.right; ++i) pixels[static_cast<size_t>(j) * w + i] = color;
    return true;
  }
  void FlipBegin() override { ++flipBegins; }
  void FlipEnd(std::uint32_t flags) override { flipEnds.push_back(flags); }
  void Present(const RECT* s, const RECT* d, HWND window, int) override {
    presents.push_back(PresentCall{s != nullptr, s ? *s : RECT{}, d ? *d : RECT{}, window});
  }
  bool IsUsingFallbackAdapter() override { return fallback; }
  bool CanDrawDeviceSurface() override { return canDrawSurface; }
  bool GetDisplayMode(int* mw, int* mh, int* bpp) override {
    *mw = w;
    *mh = h;
    *bpp = modeBpp;
    return true;
  }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

class RecordingManager : public ozv_test::DisplayDeviceManagerDouble {
 public:
  std::vector<RecordingDevice*> devices;
  std::vector<RecordingG2D*> graphics;
  int refreshes = 0;
  std::function<void()> onRefresh;
  RecordingDevice* placement = nullptr;  // null: device 0

  unsigned GetDeviceCount() override { return static_cast<unsigned>(devices.size()); }
  DisplayDevice* GetDevice(unsigned i) override { return i < devices.size() ? devices[i] : nullptr; }
  HWND GetDeviceWindow(unsigned adapter) override {
    for (auto* d : devices)
      if (d->adapterIndex == static_cast<int>(adapter)) return d->hwnd;
    return nullptr;
  }
  void GetDeviceClientRect(unsigned adapter, RECT* r) override {
    *r = RECT{};
    for (auto* d : devices)
      if (d->adapterIndex == static_cast<int>(adapter)) d->GetDeviceClientRect(r);
  }
  DisplayDevice* GetDeviceFromDeviceWindow(HWND hwnd) override {
    for (auto* d : devices)
      if (d->hwnd == hwnd) return d;
    return nullptr;
  }
  DisplayDevice* GetDeviceFromWindowPlacement(HWND) override {
    if (placement) return placement;
    return devices.empty() ? nullptr : devices[0];
  }
  int RefreshDevices() override {
    ++refreshes;
    if (onRefresh) onRefresh();
    return 0;
  }
  unsigned GetG2DDeviceCount() override { return static_cast<unsigned>(graphics.size()); }
  IG2D* GetG2DDevice(unsigned i) override { return i < graphics.size() ? graphics[i] : nullptr; }
};

class FakeMainWindow : public IMainWindow {
 public:
  HWND hwnd = nullptr;
  bool fullScreen = false, switching = false, active = true, sizeMove = false;
  int mda = 0;
  bool IsFullScreen() override { return fullScreen; }
  HWND GetHWnd() override { return hwnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  bool IsSwitchingScreenMode() override { return switching; }
  bool IsAppActive() override { return active; }
  int GetMDAMode() override { return mda; }
  bool UserSizeMove() override { return sizeMove; }
};

// What the child window procedure does for the window layer.
inline LRESULT child_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  using namespace plat::win;
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    auto* window = static_cast<AWIND*>(cs->lpCreateParams);
    if (window && window->pWndData) {
      window->pWndData->child = hwnd;
      app_window_atom_set(hwnd, window);
      window->pWndData->child_object = new ChildWindow(hwnd, window, window->pWndData);
      window->pWndData->saved_adapter = -1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  AWIND* window = app_window_from_hwnd(hwnd);
  ChildWindow* object = window && window->pWndData ? window->pWndData->child_object : nullptr;
  if (msg == WM_NCDESTROY) {
    if (object) {
      object->FreeWindowBuffer();
      delete object;
      window->pWndData->child_object = nullptr;
    }
    app_window_atom_set(hwnd, nullptr);
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  if (object) {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) object->WindowPaint(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_L_UPDATE:
        object->WindowUpdate();
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

inline LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return plat::win::DefWindowProcA(h, m, w, l); }

inline void register_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace plat::win;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &child_proc;
  wc.lpszClassName = APP_WINDOW_CLASS;
  RegisterClassA(&wc);
  wc.lpfnWndProc = &plain_proc;
  wc.lpszClassName = FRAME_WINDOW_CLASS;
  RegisterClassA(&wc);
  wc.lpszClassName = "AwinTestTop";
  RegisterClassA(&wc);
}

// A main window that is also display device 0's window, W x H pixels.
class WindowLayerTest : public ::testing::Test {
 protected:
  static constexpr int W = 800, H = 600;

  void SetUp() override {
    ozv_test::use_headless_video();
    register_classes();
    main.hwnd = plat::win::CreateWindowExA(0, "AwinTestTop", "Main", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr,
                                           nullptr, nullptr, nullptr);
    ASSERT_NE(main.hwnd, nullptr);
    device.hwnd = main.hwnd;
    g_pMainWindow = &main;
    g2d.displays.push_back(&device);
    manager.devices.push_back(&device);
    manager.graphics.push_back(&g2d);
    g_pDisplayDeviceManager = &manager;
    g2dServices->SpriteBufferSubmit = [](D3D10DisplayDevice* d) { ++static_cast<RecordingDevice*>(d)->g2d->sprites; };
  }
  void TearDown() override {
    for (auto& w : windows)
      if (w->pWndData) app_window_close(w.get());
    g_pDisplayDeviceManager = nullptr;
    g_pMainWindow = nullptr;
    plat::win::DestroyWindow(main.hwnd);
    for (auto& w : windows) std::free(w->title);
  }

  // A window record as the view module makes it (zero-filled, opacity 1).
  AWIND* make_window(const char* title, std::uint32_t layer, XYWH pixel, std::uint32_t flags = WF_VISIBLE,
                     std::uint32_t open = WOPEN_DOCKED_NO_FRAME | WOPEN_SHOW) {
    windows.push_back(std::make_unique<AWIND>());
    AWIND* w = windows.back().get();
    *w = AWIND{};
    w->title = strdup(title);
    w->layer = layer;
    w->pixel = pixel;
    w->window_flags = flags;
    w->open_flags = open;
    w->opacity = 1.0f;
    return w;
  }
  // Opens the window docked in the main (device) window, on device 0.
  AWIND* open_window(const char* title, std::uint32_t layer, XYWH pixel, std::uint32_t flags = WF_VISIBLE) {
    AWIND* w = make_window(title, layer, pixel, flags);
    APP_WINDOW_OPEN_PARAMS params{main.hwnd, nullptr};
    EXPECT_EQ(app_window_open_ex(w, &params), 0);
    w->pAppDevice = &device;
    return w;
  }

  FakeMainWindow main;
  TScopedServices<G2dServices> g2dServices{g_G2dServices};
  RecordingG2D g2d;
  RecordingDevice device{nullptr, 0, W, H, &g2d};
  RecordingManager manager;
  std::vector<std::unique_ptr<AWIND>> windows;
};

// The rectangles of a region, in GDI's band order.
inline std::vector<RECT> region_rects(HRGN region) {
  namespace gdi = plat::gdi;
  const DWORD bytes = gdi::GetRegionData(region, 0, nullptr);
  std::vector<char> block(bytes);
  auto* data = reinterpret_cast<gdi::RGNDATA*>(block.data());
  if (!bytes || gdi::GetRegionData(region, bytes, data) != bytes) return {};
  const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(r, r + data->rdh.nCount);
}

}  // namespace awin_test

// RECT is global, so its comparison must be too for the standard
// algorithms to find it.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
