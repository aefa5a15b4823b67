// The display device tests' world: two monitors side by side, a main window
// object over a real top-level window, and a manager whose device-list build
// runs the Direct3D manager's order (pre-build, G2D devices, one device per
// output initialised and added, validation, post-build) over a script of
// adapters and outputs. Devices and G2D devices log what is called on them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/window/awind.h"
#include "tests/support/display_device_double.h"
#include "tests/support/headless_video.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"

namespace display_test {

namespace win = plat::win;

// The two monitors: 1920 x 1080 at the origin, 1280 x 1024 to its right.
inline constexpr RECT kMonitors[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};

inline HMONITOR monitor_handle(int index) {
  const RECT& r = kMonitors[index];
  return win::MonitorFromPoint(POINT{r.left + 10, r.top + 10}, MONITOR_DEFAULTTONULL);
}

inline std::vector<std::string> g_log;
inline void log(const std::string& entry) { g_log.push_back(entry); }

class MainWindowDouble : public IMainWindow {
 public:
  HWND hwnd = nullptr;
  bool fullScreen = false, switching = false, visible = true, busy = false, minimized = false;
  RECT shell{100, 100, 900, 700};
  bool IsFullScreen() override { return fullScreen; }
  HWND GetHWnd() override { return hwnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  bool IsSwitchingScreenMode() override { return switching; }
  bool IsVisible() override { return visible; }
  void GetShellRect(RECT* rect) const override { *rect = shell; }
  bool IsMinimizedOrEmpty() override { return minimized; }
  bool IsBusy() override { return busy; }
};

// An XUI window whose record's service function is the test's.
class XuiWindowDouble : public ISimXUIWindow {
 public:
  XuiWindowDouble(const char* name, SERVICE_FUNCTION events) {
    record.title = const_cast<char*>(name);
    record.service_function = events;
  }
  AWIND record{};
  HWND GetHWND() override { return nullptr; }
  AWIND* GetWindowRecord() override { return &record; }
  HXUIOBJ GetRootElement() override { return 0; }
  void Destroy() override {}
  std::uint32_t GetFlags() override { return 0; }
  bool CanTakeFocus() override { return false; }
  void TakeFocus() override {}
};

class ScriptedG2D : public ozv_test::NullG2D {
 public:
  explicit ScriptedG2D(std::uint32_t skin) : skinMatrices(skin) {}
  std::uint32_t skinMatrices;
  std::uint32_t GetMaxSkinMatrices() override { return skinMatrices; }
  void Destroy() override {
    log("destroy g2d");
    delete this;
  }
};

class ScriptedDevice : public ozv_test::DisplayDeviceDouble {
 public:
  using DisplayDeviceDouble::DisplayDeviceDouble;
  std::string tag;  // the name the log knows it by
  std::uint64_t video = 0;
  std::function<void(ScriptedDevice*)> onRefresh;
  ~ScriptedDevice() override { log("delete " + tag); }

  bool IsValid() override { return GetIG2D() != nullptr; }
  std::uint64_t GetDedicatedVideoMemory() override { return video; }
  int UpdatePendingModeChange() override {
    log("pending " + tag);
    return DisplayDeviceDouble::UpdatePendingModeChange();
  }
  void DetachWindows() override {
    log("detach " + tag);
    DisplayDeviceDouble::DetachWindows();
  }
  void UpdateDeviceRect() override {
    log("rect " + tag);
    DisplayDeviceDouble::UpdateDeviceRect();
  }
  void Refresh() override {
    log("refresh " + tag);
    if (onRefresh) onRefresh(this);
  }
  int ApplyPendingModeChange() override {
    log("apply " + tag);
    return DisplayDeviceDouble::ApplyPendingModeChange();
  }
  void SetFallback() { m_bFallback = true; }
};

struct OutputScript {
  int monitor = 0;  // index into kMonitors, -1: none
  int initResult = 0;
  bool fallback = false;
  std::uint64_t video = 1ull << 30;
};

struct AdapterScript {
  bool g2d = true;
  std::vector<OutputScript> outputs;
};

class ScriptedManager : public DisplayDeviceManager {
 public:
  std::vector<AdapterScript> script{{true, {{0}, {1}}}};
  bool canRebuild = true;
  int listBuilds = 0;
  std::function<void()> duringEnumeration;
  std::function<void(ScriptedDevice*)> onRefresh;

  int ReservedQuery0() override { return 0; }
  bool CanRebuildDevices() override { return canRebuild; }
  DisplayDevice* GetDeviceFromWindowPlacement(HWND hwnd) override {
    if (hwnd == main_window_hwnd()) log("placement main");
    return DisplayDeviceManager::GetDeviceFromWindowPlacement(hwnd);
  }

  int BuildDeviceList() override {
    ++listBuilds;
    if (PreBuildDevices()) return DISPLAY_BUILD_SKIPPED;
    int index = 0;
    for (size_t a = 0; a < script.size(); ++a) {
      IG2D* g2d = nullptr;
      if (script[a].g2d) {
        g2d = new ScriptedG2D(22);
        AddG2DDevice(g2d);
      }
      for (size_t o = 0; o < script[a].outputs.size(); ++o) {
        const OutputScript& out = script[a].outputs[o];
        auto* device = new ScriptedDevice(index, static_cast<int>(a), static_cast<int>(o));
        device->tag = std::to_string(index);
        device->SetName(("Card " + std::to_string(a) + "." + std::to_string(a) + "." + std::to_string(o)).c_str());
        if (out.monitor >= 0) device->SetMonitor(monitor_handle(out.monitor));
        device->SetSize(1024, 768);
        device->SetG2D(g2d);
        device->video = out.video;
        device->onRefresh = [this](ScriptedDevice* d) {
          if (onRefresh) onRefresh(d);
        };
        if (out.fallback) device->SetFallback();
        if (out.initResult != 0) {
          delete device;
          return out.initResult;
        }
        AddDevice(device);
        ++index;
      }
    }
    if (duringEnumeration) duringEnumeration();
    if (GetDeviceCount() == 0) return DISPLAY_BUILD_NO_DEVICE;
    return PostBuildDevices(ValidateDevices(0, false));
  }

  ScriptedDevice* Device(unsigned index) { return static_cast<ScriptedDevice*>(GetDevice(index)); }
};

// A window class whose procedure is the default one.
inline void register_plain_class(const char* name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &win::DefWindowProcA;
  wc.lpszClassName = name;
  win::RegisterClassA(&wc);
}

class DisplayTest : public testing::Test {
 public:
  MainWindowDouble main;
  ScriptedManager manager;
  TScopedServices<DialogsServices> dialogs{g_DialogsServices, {}};
  TScopedServices<G2dServices> g2dServices{g_G2dServices, {}};

  void SetUp() override {
    ozv_test::use_headless_video();
    win::MonitorsLayoutForTests(kMonitors, 2);
    register_plain_class("OzvDisplayTestMain");
    main.hwnd = win::CreateWindowExA(0, "OzvDisplayTestMain", "main", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                     nullptr, nullptr, nullptr, nullptr);
    g_pMainWindow = &main;
    g_pDisplayDeviceManager = &manager;
    manager.Initialize();
    g_log.clear();
  }

  void TearDown() override {
    manager.Shutdown();
    g_pDisplayDeviceManager = nullptr;
    g_pMainWindow = nullptr;
    win::DestroyWindow(main.hwnd);
    win::UnregisterClassA("OzvDisplayTestMain", nullptr);
    win::MonitorsLayoutForTests(nullptr, 0);
    ExitInProgress = 0;
  }

  // Builds the scripted devices, expecting success.
  void Build() { ASSERT_EQ(manager.BuildDevices(), 0); }
};

}  // namespace display_test
