#include "core/src/g2d/displaydevice.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/src/api/debugr.h"
#include "core/src/dialogs/simxuidevice_iface.h"
#include "core/src/window/awind.h"
#include "tests/core/src/g2d/display_fixture.h"

namespace display_test {
namespace {

constexpr int kAssert = DEBUGR_LEVEL_ASSERT;

// Records the rectangles the base's clipped fill hands on.
class FillingDevice : public ozv_test::DisplayDeviceDouble {
 public:
  FillingDevice() : DisplayDeviceDouble(3, 1, 0) { SetSize(100, 100); }
  bool valid = true;
  std::vector<RECT> filled;
  bool IsValid() override { return valid; }
  bool FillRect(const RECT* rect, std::uint32_t) override {
    filled.push_back(*rect);
    return true;
  }
};

// A window record with its native window data.
struct Record {
  AWIND window{};
  API_WINDOW_DATA data{};
  std::vector<std::uint32_t> events;
  explicit Record(HWND hwnd) {
    data.child = hwnd;
    window.pWndData = &data;
  }
};
Record* g_eventsOf = nullptr;
int record_events(std::uint32_t code, AWIND*, std::uintptr_t, RECT*) {
  if (g_eventsOf) g_eventsOf->events.push_back(code);
  return 0;
}

TEST_F(DisplayTest, FillClipsToTheDeviceIn64Bits) {
  struct Case {
    int x, y, width, height;
    bool valid;
    bool result;
    std::vector<RECT> filled;
  } const cases[] = {
      {-10, 0, 30, 10, true, true, {{0, 0, 20, 10}}},
      {90, 5, 30, 10, true, true, {{90, 5, 100, 15}}},
      {100, 0, 30, 10, true, false, {}},
      {0, -20, 10, 20, true, false, {}},
      {INT_MAX - 5, 0, 100, 10, true, false, {}},
      {0, 0, INT_MAX, INT_MAX, true, true, {{0, 0, 100, 100}}},
      {10, 10, 10, 10, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    FillingDevice device;
    device.valid = c.valid;
    EXPECT_EQ(device.Fill(c.x, c.y, c.width, c.height, 0xFF00FF00u), c.result);
    ASSERT_EQ(device.filled.size(), c.filled.size());
    for (size_t i = 0; i < c.filled.size(); ++i) {
      EXPECT_EQ(device.filled[i].left, c.filled[i].left);
      EXPECT_EQ(device.filled[i].top, c.filled[i].top);
      EXPECT_EQ(device.filled[i].right, c.filled[i].right);
      EXPECT_EQ(device.filled[i].bottom, c.filled[i].bottom);
    }
  }
}

TEST_F(DisplayTest, RemoveWindowTakesEveryEntryOfTheWindow) {
  ozv_test::DisplayDeviceDouble device;
  HWND a = reinterpret_cast<HWND>(0xA0), b = reinterpret_cast<HWND>(0xB0);
  device.AddWindow(a);
  device.AddWindow(b);
  device.AddWindow(a);
  device.RemoveWindow(a);
  ASSERT_EQ(device.GetWindows().size(), 1u);
  EXPECT_EQ(device.GetWindows()[0].hWnd, b);
  EXPECT_EQ(device.ApplyPendingModeChange(), 0);
  EXPECT_EQ(device.GetAppliedWindows().size(), 1u);
  ozv_test::ExpectReports expect({{kAssert, "hwnd"}});
  device.AddWindow(nullptr);
  EXPECT_EQ(device.GetWindows().size(), 2u) << "a null window is still added after the assertion";
}

TEST_F(DisplayTest, TakeWindowOwnershipMovesTheWindowAndTellsItsRecord) {
  register_plain_class("OzvDisplayTestOwned");
  HWND hwnd = win::CreateWindowExA(0, "OzvDisplayTestOwned", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
  ozv_test::DisplayDeviceDouble first(0), second(1);
  struct Case {
    const char* name;
    DisplayDevice* before;
    DisplayDevice* taker;
    bool hasWindow;
    std::vector<std::uint32_t> events;
    size_t onFirst, onSecond;
    std::vector<ozv_test::ExpectedReport> reports;
  } const cases[] = {
      {"from no device", nullptr, &second, true, {}, 0, 1, {}},
      {"to the same device", &second, &second, true, {}, 0, 1, {}},
      {"from another device", &first, &second, true, {DISPLAY_DEVICE_EVENT_OWNER_CHANGED}, 0, 1, {}},
      {"without a window", nullptr, &second, false, {}, 0, 0, {{kAssert, "hwnd"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first.DetachWindows();
    second.DetachWindows();
    Record record(c.hasWindow ? hwnd : nullptr);
    record.window.service_function = &record_events;
    g_eventsOf = &record;
    record.window.pAppDevice = c.before;
    if (c.before) c.before->AddWindow(hwnd);
    {
      ozv_test::ExpectReports expect(c.reports);
      c.taker->TakeWindowOwnership(&record.window);
    }
    EXPECT_EQ(record.events, c.events);
    EXPECT_EQ(first.GetWindows().size(), c.onFirst);
    EXPECT_EQ(second.GetWindows().size(), c.onSecond);
    if (c.hasWindow) {
      EXPECT_EQ(record.window.pAppDevice, c.taker);
    }
    if (c.hasWindow && c.before != c.taker) {
      EXPECT_EQ(record.window.requested_adapter, c.taker->GetDeviceIndex());
    }
    g_eventsOf = nullptr;
  }
  first.DetachWindows();
  second.DetachWindows();
  win::DestroyWindow(hwnd);
  win::UnregisterClassA("OzvDisplayTestOwned", nullptr);
}

TEST_F(DisplayTest, DetachWindowsFreesTheRecordsOfTheDevice) {
  register_plain_class("OzvDisplayTestDetach");
  HWND hwnd = win::CreateWindowExA(0, "OzvDisplayTestDetach", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
  Record record(hwnd);
  app_window_atom_set(hwnd, &record.window);
  ozv_test::DisplayDeviceDouble device;
  device.TakeWindowOwnership(&record.window);
  ASSERT_EQ(record.window.pAppDevice, &device);
  device.DetachWindows();
  EXPECT_EQ(record.window.pAppDevice, nullptr);
  EXPECT_TRUE(device.GetWindows().empty());
  win::DestroyWindow(hwnd);
  win::UnregisterClassA("OzvDisplayTestDetach", nullptr);
}

TEST_F(DisplayTest, TheRedirectRegionIsMadeOnceUntilReleased) {
  ozv_test::DisplayDeviceDouble device;
  HRGN first = device.GetRegion();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(device.GetRegion(), first);
  device.ReleaseRegion();
  HRGN second = device.GetRegion();
  EXPECT_NE(second, nullptr);
  device.ReleaseRegion();
  device.ReleaseRegion();
}

class CountedXuiDevice : public ISimXUIDevice {
 public:
  ULONG refs = 0;
  int releasedResources = 0;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  void ReleaseResources() override { ++releasedResources; }
};

class AdapterTaker : public IXuiDeviceAdapter {
 public:
  int adapter = -1;
  int refs = 0;
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IXuiDeviceAdapter) return E_NOINTERFACE;
    ++refs;
    *object = static_cast<IXuiDeviceAdapter*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  void SetAdapterIndex(int index) override { adapter = index; }
};
AdapterTaker g_runtimeDevice;

TEST_F(DisplayTest, TheXuiDeviceIsCountedAndResetTellsTheRuntimeTheAdapter) {
  CountedXuiDevice a, b;
  {
    ozv_test::DisplayDeviceDouble device(2, 1, 0);
    device.SetXUIDevice(&a);
    device.SetXUIDevice(&a);
    EXPECT_EQ(a.refs, 1u);
    device.SetXUIDevice(&b);
    EXPECT_EQ(a.refs, 0u);
    EXPECT_EQ(b.refs, 1u);

    // Without the runtime only the device's own XUI device goes.
    device.ResetXUIDevice();
    EXPECT_EQ(b.releasedResources, 1);
    EXPECT_EQ(b.refs, 0u);
    EXPECT_EQ(device.GetXUIDevice(), nullptr);

    dialogs->XuiGetDevice = []() -> IUnknown* { return &g_runtimeDevice; };
    device.SetXUIDevice(&a);
    device.ResetXUIDevice();
    EXPECT_EQ(g_runtimeDevice.adapter, 1);
    EXPECT_EQ(g_runtimeDevice.refs, 0);
    device.SetXUIDevice(&a);
  }
  EXPECT_EQ(a.refs, 0u) << "the device lets its XUI device go with it";
}

TEST_F(DisplayTest, NotifyXuiWindowsReachesTheDeviceWindowTheWindowsAndTheirDescendants) {
  register_plain_class("OzvDisplayTestXui");
  auto make = [](HWND parent) {
    return win::CreateWindowExA(0, "OzvDisplayTestXui", "", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent,
                                nullptr, nullptr, nullptr);
  };
  HWND deviceWindow = make(nullptr), window = make(nullptr);
  HWND child = make(window), grandchild = make(child), plain = make(window);
  static int events = 0;
  XuiWindowDouble xui("", [](std::uint32_t code, AWIND*, std::uintptr_t, RECT*) {
    if (code == DISPLAY_DEVICE_EVENT_XUI_RESET) ++events;
    return 0;
  });
  for (HWND h : {deviceWindow, window, child, grandchild}) win::SetPropA(h, SIM_XUI_WINDOW_PROP, &xui);
  ozv_test::DisplayDeviceDouble device;
  device.AddWindow(window);
  events = 0;
  device.NotifyXUIWindows();
  EXPECT_EQ(events, 0) << "no device window, no notification";
  device.SetDeviceWindow(deviceWindow);
  device.NotifyXUIWindows();
  EXPECT_EQ(events, 4);
  device.DetachWindows();
  for (HWND h : {plain, grandchild, child, window, deviceWindow}) win::DestroyWindow(h);
  win::UnregisterClassA("OzvDisplayTestXui", nullptr);
}

class ThreeG2D : public ozv_test::NullG2D {
 public:
  int ReservedQuery1() override { return 3; }
  int ReservedQuery2() override { return 3; }
};

TEST_F(DisplayTest, SurfaceHelpersAnswerByTheWindowsDevice) {
  ThreeG2D g2d;
  ozv_test::DisplayDeviceDouble withG2D, without, moded;
  withG2D.SetG2D(&g2d);
  moded.SetG2D(&g2d);
  moded.SetModeList(true);
  moded.SetSize(1024, 768);
  AWIND none{}, bare{}, drawn{}, panel{}, buffered{};
  bare.pAppDevice = &without;
  drawn.pAppDevice = &withG2D;
  drawn.offscreen_num = VIEW_BUFFER;
  panel.pAppDevice = &moded;
  panel.offscreen.format = IMG_32_BIT;
  panel.offscreen.dim = IPOINT{10, 10};
  panel.offscreen.pitch = 40;
  buffered.pAppDevice = &moded;
  buffered.offscreen_num = VIEW_BUFFER;
  struct Case {
    const char* name;
    AWIND* window;
    int current, lock, unlock;
    std::vector<ozv_test::ExpectedReport> reports;
  } const cases[] = {
      {"no record", nullptr, 0, -1, -1, {}},
      {"no device", &none, -1, -1, -1, {{kAssert, "Unexpected NULL Param"}}},
      {"no G2D device", &bare, 0, -1, -1, {{kAssert, "Unexpected NULL Param"}}},
      {"a G2D device", &drawn, 0, 3, 3, {}},
      {"a panel window on a device with its modes", &panel, 0, 0, 0, {}},
      {"a buffered window on a device with its modes", &buffered, 0, 3, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ozv_test::ExpectReports expect(c.reports);
    IMAGE surface{};
    EXPECT_EQ(SetCurrentDevice(c.window), c.current);
    EXPECT_EQ(LockSurface(c.window, &surface), c.lock);
    EXPECT_EQ(UnlockSurface(c.window), c.unlock);
    if (c.window == &panel) {
      EXPECT_EQ(surface.format, IMG_32_BIT);
      EXPECT_EQ(surface.pitch, 40);
      EXPECT_EQ(surface.dim.x, 1024);
      EXPECT_EQ(surface.dim.y, 768);
      EXPECT_EQ(surface.image, nullptr);
    }
  }
}

TEST_F(DisplayTest, TheDeviceRectangleFollowsItsWindowOrItsMonitor) {
  ozv_test::DisplayDeviceDouble device(0, 0, 0);
  device.SetMonitor(monitor_handle(1));
  RECT monitor{};
  device.GetMonitorRect(&monitor);
  EXPECT_EQ(monitor.left, kMonitors[1].left);
  EXPECT_EQ(monitor.bottom, kMonitors[1].bottom);

  device.SetDeviceWindow(main.hwnd);
  device.UpdateDeviceRect();
  RECT client{};
  win::GetClientRect(main.hwnd, &client);
  RECT rect{};
  device.GetDeviceClientRect(&rect);
  EXPECT_EQ(rect.right, client.right);
  EXPECT_EQ(rect.bottom, client.bottom);

  main.fullScreen = true;
  device.UpdateDeviceRect();
  device.GetDeviceClientRect(&rect);
  EXPECT_EQ(rect.right, 1280);
  EXPECT_EQ(rect.bottom, 1024);

  // Busy in full screen: the device is dirty and its window is not shown.
  device.SetDirty(false);
  EXPECT_FALSE(device.InvalidateForFullScreen());
  EXPECT_FALSE(device.IsDirty());
  main.busy = true;
  EXPECT_FALSE(device.InvalidateForFullScreen());
  EXPECT_TRUE(device.IsDirty());

  ozv_test::DisplayDeviceDouble unknown;
  unknown.GetMonitorRect(&monitor);
  EXPECT_EQ(monitor.right, 0);
}

}  // namespace
}  // namespace display_test
