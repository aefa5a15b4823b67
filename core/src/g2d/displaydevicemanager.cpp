#include "core/src/g2d/displaydevicemanager.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/aui/uimanager_iface.h"
#include "core/src/dialogs/simxuidevice_iface.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/window/awind.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

// Guards InternalRefreshDevices against re-entry from the windows it moves.
bool g_bInRefreshDevices = false;

class RefreshGuard {
 public:
  RefreshGuard() { g_bInRefreshDevices = true; }
  ~RefreshGuard() { g_bInRefreshDevices = false; }
  RefreshGuard(const RefreshGuard&) = delete;
  RefreshGuard& operator=(const RefreshGuard&) = delete;
};

HWND main_hwnd() { return g_pMainWindow ? g_pMainWindow->GetHWnd() : nullptr; }

// How the placement traces name a window.
const char* window_name(HWND hwnd) {
  if (AWIND* window = app_window_from_hwnd(hwnd)) return window->title ? window->title : "No Title";
  if (hwnd && hwnd == main_hwnd()) return "hwndMain";
  return "Unknown";
}

// One of the "DAZDeviceWnd" windows the manager makes, never the main window.
bool is_device_window(HWND hwnd) {
  char name[sizeof DEVICE_WINDOW_CLASS + 1] = {};
  return hwnd && hwnd != main_hwnd() && win::GetClassNameA(hwnd, name, sizeof name) > 0 &&
         std::strcmp(name, DEVICE_WINDOW_CLASS) == 0;
}

BOOL post_set(HWND hwnd, LPARAM) {
  win::PostMessageA(hwnd, WM_L_SET, 0, 0);
  return TRUE;
}

}  // namespace

DisplayDeviceManager* DisplayDeviceManager::Instance() {
  OZV_ASSERT_MSG(g_pDisplayDeviceManager, "DisplayDeviceManagerSgl::Exists()");
  return g_pDisplayDeviceManager;
}

DisplayDevice* DisplayDeviceManager::GetDevice(unsigned index) {
  return index < m_devCtnr.size() ? m_devCtnr[index] : nullptr;
}

const std::vector<D3D10DisplayDevice*>* DisplayDeviceManager::GetAdapterDisplayDevices(unsigned index) {
  IG2D* device = GetG2DDevice(index);
  return device ? &device->GetDisplayDevices() : nullptr;
}

HWND DisplayDeviceManager::GetDeviceWindow(unsigned uAdapter) {
  OZV_ASSERT_MSG(m_devCtnr.size() > uAdapter, "m_devCtnr.size() > uAdapter");
  DisplayDevice* device = GetDevice(uAdapter);
  return device ? device->GetDeviceWindow() : nullptr;
}

IG2D* DisplayDeviceManager::GetG2DDevice(unsigned index) {
  OZV_ASSERT_MSG(index < m_g2dDevices.size(), "index < m_g2dDevices.size()");
  return index < m_g2dDevices.size() ? m_g2dDevices[index] : nullptr;
}

int DisplayDeviceManager::BuildDevices() {
  if (m_bDevicesBuilt && !CanRebuildDevices()) return 0;
  if (m_bInBuildDisplayDeviceList) return 0;
  ForgetDevices();
  if (simxui_init() != 0) return DISPLAY_BUILD_FAILED;
  const int hr = BuildDeviceList();
  if (hr != 0) return hr;
  m_bDevicesBuilt = true;
  return 0;
}

bool DisplayDeviceManager::PreBuildDevices() {
  if (m_bInBuildDisplayDeviceList || application_is_exiting()) return true;
  OZV_ASSERT_MSG(m_devCtnr.empty(), "GetDeviceCtnr().size() == 0");
  if (!m_devCtnr.empty()) return true;
  if (!g_pMainWindow) {
    OZV_TRACE(3, "DisplayDeviceManager::PreBuildDevices: No Main Window or desktop is not available. Bailing.\n");
    return true;
  }
  m_bInBuildDisplayDeviceList = true;
  m_bFullScreen = g_pMainWindow->IsFullScreen();
  return false;
}

int DisplayDeviceManager::ValidateDevices(int hr, bool bMarkOthersFallback) {
  if (!m_devCtnr.empty()) {
    OZV_ASSERT_MSG(m_devCtnr[0], "GetDeviceCtnr()[0]");
    if (m_devCtnr[0] && m_devCtnr[0]->IsUsingFallbackAdapter()) {
      OZV_TRACE(3, "DisplayDeviceManager::ValidateDevices: Adapter 0 failure, Exitting\n");
      RemoveDevices();
      hr = DISPLAY_BUILD_FAILED;
    }
  }
  if (bMarkOthersFallback)
    for (size_t i = 1; i < m_devCtnr.size(); ++i)
      if (m_devCtnr[i]) m_devCtnr[i]->SetUsingFallbackAdapter(true);
  if (hr == 0 && !m_bDoForgetDevices) {
    if (!m_bDoRefreshDevices) {
      RefreshDeviceWindows(nullptr);
    } else {
      OZV_TRACE(3, "DisplayDeviceManager::ValidateDevices: DoRefreshDevices() == true, calling "
                   "InternalRefreshDevices()\n");
      const int rc = InternalRefreshDevices();
      OZV_ASSERT_MSG(rc == 0, "InternalRefreshDevices() == 0");
      m_bDoRefreshDevices = false;
    }
  }
  return hr;
}

int DisplayDeviceManager::PostBuildDevices(int hr) {
  if (hr != 0 && !application_is_exiting() && g_G2dServices.DisplayStartupError)
    g_G2dServices.DisplayStartupError(hr);
  m_bInBuildDisplayDeviceList = false;
  if (m_bDoForgetDevices) {
    OZV_TRACE(3, "DisplayDeviceManager::PostBuildDevices: DoForgetDevices() == true, calling ForgetDevices()\n");
    ForgetDevices();
    if (hr == 0) hr = DISPLAY_BUILD_SKIPPED;
  }
  m_bDoForgetDevices = false;
  m_bDoRefreshDevices = false;
  return hr;
}

void DisplayDeviceManager::ForgetDevices() {
  if (m_bInBuildDisplayDeviceList) {
    OZV_ASSERT_MSG(!m_bInBuildDisplayDeviceList, "!m_bInBuildDisplayDeviceList");
    m_bDoForgetDevices = true;
    return;
  }
  OZV_TRACE(3, "DisplayDeviceManager::ForgetDevices\n");
  RemoveDevices();
  m_bFullScreen = false;
  OZV_TRACE(3, "DisplayDeviceManager::ForgetDevices: exit\n");
}

void DisplayDeviceManager::RemoveDevices() {
  if (m_bDevicesBuilt && !CanRebuildDevices()) return;
  if (!m_devCtnr.empty()) {
    OZV_TRACE(3, "DisplayDeviceManager::RemoveDevices: XXXX - DEVICES GOING AWAY!!!\n");
    m_pMainDevice = nullptr;
    std::vector<DisplayDevice*> devices = m_devCtnr;
    m_devCtnr.clear();
    // The device windows this manager made would outlive their devices with
    // nobody to destroy them.
    std::vector<HWND> own;
    for (DisplayDevice* device : devices) {
      const HWND hwnd = device ? device->GetDeviceWindow() : nullptr;
      if (is_device_window(hwnd) && std::find(own.begin(), own.end(), hwnd) == own.end()) own.push_back(hwnd);
    }
    for (DisplayDevice* device : devices) delete device;
    for (HWND hwnd : own) win::DestroyWindow(hwnd);
  }
  std::vector<IG2D*> g2d = m_g2dDevices;
  m_g2dDevices.clear();
  for (IG2D* device : g2d)
    if (device) device->Destroy();
}

int DisplayDeviceManager::RefreshDevices() {
  if (application_is_exiting()) {
    OZV_TRACE(3, "DisplayDeviceManager::RefreshDevices: ExitInProgress - Early bail out.\n");
    return 0;
  }
  if (m_bInBuildDisplayDeviceList) {
    m_bDoRefreshDevices = true;
    OZV_TRACE(3, "DisplayDeviceManager::RefreshDevices: IsInBuildDEviceList() - Early bail out.\n");
    return 0;
  }
  OZV_TRACE(3, "DisplayDeviceManager::RefreshDevices\n");
  const int rc = InternalRefreshDevices();
  OZV_TRACE(3, "DisplayDeviceManager::RefreshDevices: exit - %s\n", rc == -1 ? "FAILED" : "SUCCESS");
  return rc;
}

int DisplayDeviceManager::InternalRefreshDevices() {
  // The application makes its main window before the manager.
  if (!g_pMainWindow) {
    OZV_ASSERT_MSG(g_pMainWindow, "MainWindow");
    return 0;
  }
  if (g_pMainWindow->IsSwitchingScreenMode()) {
    OZV_TRACE(3, "DisplayDeviceManager::InternalRefreshDevices: **** Early bail out - we're in the middle of "
                 "switching screen mode.\n");
    return 0;
  }
  if (!g_pMainWindow->IsVisible()) {
    OZV_TRACE(3, "DisplayDeviceManager::InternalRefreshDevices: **** Early bail out - Desktop is not available.\n");
    return 0;
  }
  if (g_bInRefreshDevices) {
    OZV_TRACE(3, "DisplayDeviceManager::InternalRefreshDevices: **** Early bail out - reentered.\n");
    return 0;
  }
  RefreshGuard guard;
  m_bFullScreen = g_pMainWindow->IsFullScreen();
  // Without devices there is nothing to bind, and every placement look-up
  // of the windows' re-binding would assert.
  if (m_devCtnr.empty()) {
    m_pMainDevice = nullptr;
    return 0;
  }

  // By position, read again each turn: a window's handler may shorten the list.
  for (size_t i = 0; i < m_devCtnr.size(); ++i) {
    DisplayDevice* device = m_devCtnr[i];
    if (!device) continue;
    if (!device->IsUsingFallbackAdapter()) device->UpdatePendingModeChange();
    device->NotifyXUIWindows();
    device->DetachWindows();
  }

  std::vector<HWND> toDestroy;
  RefreshDeviceWindows(&toDestroy);
  if (g_pUIManager) g_pUIManager->fixupDisplayAdapterIndex();
  else app_window_assign_all_devices();

  for (size_t i = 0; i < m_devCtnr.size(); ++i) {
    DisplayDevice* device = m_devCtnr[i];
    if (!device) continue;
    if (device->IsUsingFallbackAdapter()) {
      OZV_TRACE(3, "DisplayDeviceManager::InternalRefreshDevices: Skipping Refresh() on device for adapter %d due "
                   "to IsUsingFallbackAdapter() == TRUE\n", static_cast<int>(i));
      continue;
    }
    device->Refresh();
    if (device->IsValid() && !g_pMainWindow->IsSwitchingScreenMode())
      OZV_ASSERT_MSG(device->GetIG2D(), "pDevice->GetIG2D()");
  }
  for (size_t i = 0; i < m_devCtnr.size(); ++i)
    if (m_devCtnr[i] && !m_devCtnr[i]->IsUsingFallbackAdapter()) m_devCtnr[i]->ApplyPendingModeChange();

  for (HWND hwnd : toDestroy) win::DestroyWindow(hwnd);
  return 0;
}

void DisplayDeviceManager::RefreshDeviceWindows(std::vector<HWND>* toDestroy) {
  if (!g_pMainWindow) return;
  const HWND main = main_hwnd();
  RECT rc{};
  if (m_bFullScreen && !g_pMainWindow->IsMinimizedOrEmpty()) win::GetWindowRect(main, &rc);
  else g_pMainWindow->GetShellRect(&rc);
  m_pMainDevice = GetDeviceFromScreenRect(rc);

  const size_t count = m_devCtnr.size();
  for (size_t i = 0; i < count && i < m_devCtnr.size(); ++i) {
    DisplayDevice* device = m_devCtnr[i];
    if (!device) continue;
    const HWND old = device->GetDeviceWindow();
    HWND next = nullptr;
    if (!m_bFullScreen || device == m_pMainDevice) {
      next = main;
    } else if (old && old != main) {
      next = old;
    } else {
      RECT monitor{};
      device->GetMonitorRect(&monitor);
      next = win::CreateWindowExA(WS_EX_NOACTIVATE, DEVICE_WINDOW_CLASS, "", WS_POPUP, monitor.left, monitor.top,
                                  monitor.right - monitor.left, monitor.bottom - monitor.top, nullptr, nullptr,
                                  nullptr, nullptr);
      OZV_TRACE(3, "DisplayDeviceManager::RefreshDeviceWindows: Created device window hwnd = 0x%08x for adapter "
                   "[%u,%u]\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(next)),
                device->GetAdapterIndex(), device->GetOutputIndex());
    }
    if (old && old != next && old != main) {
      if (toDestroy) toDestroy->push_back(old);
      else OZV_ASSERT_MSG(toDestroy, "pvWndToDestroy");
    }
    device->SetDeviceWindow(next);
    if (next) device->UpdateDeviceRect();
    else device->ClearDeviceRect();
  }
}

DisplayDevice* DisplayDeviceManager::GetDeviceFromWindowPlacement(HWND hwnd) {
  OZV_ASSERT_MSG(m_devCtnr.size() > 0, "m_devCtnr.size() > 0");
  const char* name = window_name(hwnd);
  RECT rc{};
  win::GetWindowRect(hwnd, &rc);
  OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Considering window '%s' x,y = (%d,%d) w,h = "
               "(%d,%d)\n", name, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  if (m_pMainDevice) {
    const HWND deviceWindow = m_pMainDevice->GetDeviceWindow();
    if (deviceWindow && (deviceWindow == hwnd || win::IsChild(deviceWindow, hwnd))) {
      OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Window '%s' on main adapter\n", name);
      return m_pMainDevice;
    }
  }
  const HWND root = win::GetAncestor(hwnd, GA_ROOT);
  if (HMONITOR monitor = win::MonitorFromWindow(root, MONITOR_DEFAULTTONULL)) {
    for (DisplayDevice* device : m_devCtnr)
      if (device && device->GetMonitor() == monitor) {
        OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Window '%s' on adapter [%u,%u]\n", name,
                  device->GetAdapterIndex(), device->GetOutputIndex());
        return device;
      }
  } else if (HWND parent = win::GetParent(root)) {
    if (DisplayDevice* device = GetDeviceFromWindowPlacement(parent)) {
      OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Window '%s' on parent window's adapter "
                   "[%u,%u]\n", name, device->GetAdapterIndex(), device->GetOutputIndex());
      return device;
    }
    OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Window '%s' parent has NULL device\n\n", name);
  }
  if (m_pMainDevice) {
    OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Window '%s' on main device adapter [%u,%u]\n",
              name, m_pMainDevice->GetAdapterIndex(), m_pMainDevice->GetOutputIndex());
    return m_pMainDevice;
  }
  if (DisplayDevice* first = GetDevice(0)) {
    OZV_TRACE(4, "DisplayDeviceManager::GetDeviceFromWindowPlacement: Window '%s' on default adapter [%u,%u]\n", name,
              first->GetAdapterIndex(), first->GetOutputIndex());
    return first;
  }
  return nullptr;
}

DisplayDevice* DisplayDeviceManager::GetDeviceFromScreenRect(const RECT& rect) {
  OZV_ASSERT_MSG(m_devCtnr.size() > 0, "m_devCtnr.size() > 0");
  DisplayDevice* found = nullptr;
  if (HMONITOR monitor = win::MonitorFromRect(&rect, MONITOR_DEFAULTTONULL)) {
    for (DisplayDevice* device : m_devCtnr)
      if (device && device->GetMonitor() == monitor) {
        OZV_TRACE(3, "DisplayDeviceManager::GetDeviceFromScreenRect: Rect is on adapter [%u,%u]\n",
                  device->GetAdapterIndex(), device->GetOutputIndex());
        found = device;
      }
  }
  return found ? found : GetDevice(0);
}

DisplayDevice* DisplayDeviceManager::GetDeviceFromDeviceWindow(HWND hwnd) {
  OZV_ASSERT_MSG(m_devCtnr.size() > 0, "m_devCtnr.size() > 0");
  if (m_pMainDevice && m_pMainDevice->GetDeviceWindow() == hwnd) return m_pMainDevice;
  for (DisplayDevice* device : m_devCtnr)
    if (device && device->GetDeviceWindow() == hwnd) return device;
  return nullptr;
}

DisplayDevice* DisplayDeviceManager::GetDeviceByName(const char* name) {
  if (!name) return nullptr;
  for (DisplayDevice* device : m_devCtnr)
    if (device && std::strcmp(device->GetName(), name) == 0) return device;
  return nullptr;
}

void DisplayDeviceManager::GetDeviceClientRect(unsigned uAdapter, RECT* rect) {
  OZV_ASSERT_MSG(uAdapter < m_devCtnr.size(), "uAdapter < m_devCtnr.size()");
  if (!rect) return;
  if (DisplayDevice* device = GetDevice(uAdapter)) device->GetDeviceClientRect(rect);
  else *rect = RECT{};
}

HRESULT DisplayDeviceManager::GetFrontBufferImage(HWND hwnd, unsigned* width, unsigned* height, unsigned* size,
                                                  std::uint8_t** image) {
  OZV_ASSERT_MSG(m_devCtnr.size() > 0, "m_devCtnr.size() > 0");
  HRESULT hr = E_FAIL;
  for (DisplayDevice* device : m_devCtnr) {
    if (!device || device->GetDeviceWindow() != hwnd) continue;
    hr = device->GetFrontBufferImage(width, height, size, image);
    if (hr >= 0) break;
  }
  return hr;
}

int DisplayDeviceManager::GetMaxPerfBucket() {
  int bucket = 6;
  for (DisplayDevice* device : m_devCtnr)
    if (device) bucket = std::min(bucket, device->GetMaxPerfBucket());
  return bucket;
}

const char* DisplayDeviceManager::GetDeviceWindowClassName() { return DEVICE_WINDOW_CLASS; }

std::uint64_t DisplayDeviceManager::GetMinDedicatedVideoMemory() {
  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t least = kNone;
  for (DisplayDevice* device : m_devCtnr)
    if (device) least = std::min(least, device->GetDedicatedVideoMemory());
  return least == kNone ? 0 : least;
}

unsigned DisplayDeviceManager::GetMinNumSkinMatrices() {
  if (m_g2dDevices.empty()) {
    OZV_ASSERT_MSG(false, "GetMinNumSkinMatrices called with no display devices");
    return 0;
  }
  unsigned least = std::numeric_limits<std::uint32_t>::max();
  for (IG2D* device : m_g2dDevices)
    if (device) least = std::min(least, static_cast<unsigned>(device->GetMaxSkinMatrices()));
  return least;
}

void DisplayDeviceManager::PreloadShaders() {
  for (DisplayDevice* device : m_devCtnr)
    if (device) device->PreloadShaders();
}

void DisplayDeviceManager::Initialize() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DeviceWndProc;
  wc.lpszClassName = DEVICE_WINDOW_CLASS;
  win::RegisterClassA(&wc);
}

void DisplayDeviceManager::Shutdown() {
  m_bDevicesBuilt = false;
  // The instance renderer, the data-stream compiler and the buffer manager
  // are the Direct3D manager's: it ends them in its own Shutdown.
  RemoveDevices();
  win::UnregisterClassA(DEVICE_WINDOW_CLASS, nullptr);
}

void DisplayDeviceManager::OnDeviceWindowDestroyed(HWND hwnd) {
  for (DisplayDevice* device : m_devCtnr)
    if (device && device->GetDeviceWindow() == hwnd) {
      device->ReleaseRegion();
      return;
    }
}

LRESULT DisplayDeviceManager::DeviceWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DisplayDeviceManager* manager = g_pDisplayDeviceManager;
  switch (message) {
    case WM_CREATE:
      // No input-method context on device windows: this layer keeps none per
      // window, so there is nothing to detach.
      return 0;
    case WM_DESTROY:
      OZV_TRACE(3, "DeviceWndProc: WM_DESTROY\n");
      if (manager) manager->OnDeviceWindowDestroyed(hwnd);
      return 0;
    case WM_SIZE:
      OZV_TRACE(3, "DeviceWndProc: WM_SIZE\n");
      if (manager)
        for (size_t i = 0; i < manager->m_devCtnr.size(); ++i) {
          DisplayDevice* device = manager->m_devCtnr[i];
          if (!device || device->GetDeviceWindow() != hwnd) continue;
          device->UpdateDeviceRect();
          win::EnumChildWindows(hwnd, &post_set, 0);
        }
      return win::DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ACTIVATEAPP:
      if (wParam == 1) {
        OZV_TRACE(3, "DeviceWndProc: WM_ACTIVATEAPP\n");
        if (HWND main = main_hwnd()) {
          win::SetActiveWindow(main);
          win::SetFocus(main);
        }
      }
      return 0;
    case WM_SETCURSOR:
      OZV_TRACE(3, "DeviceWndProc: WM_SETCURSOR\n");
      if (g_pMainWindow && g_pMainWindow->SetDeviceWindowCursor(LOWORD(lParam))) return TRUE;
      return win::DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_NCACTIVATE:
      return 1;
    case WM_ACTIVATE:
    case WM_SYSCOLORCHANGE:
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case 0x0048:
    case WM_COPYDATA:
    case WM_NCPAINT:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MOUSEWHEEL:
    case WM_QUERYNEWPALETTE:
    case WM_L_MOUSEREPEAT:
    case WM_L_UPDATE:
    case WM_L_VIDEODONE:
    case WM_L_FLOATACTIVATE:
    case WM_L_D3D_RESET:
    case WM_L_PANIC:
      return 0;
    default:
      break;
  }
  if (message >= 0x0100 && message <= 0x0109) {
    if (HWND main = main_hwnd()) return win::SendMessageA(main, message, wParam, lParam);
  }
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

int display_devices_refresh() {
  DisplayDeviceManager* manager = DisplayDeviceManager::Instance();
  return manager ? manager->RefreshDevices() : 0;
}

void display_devices_services_fill() {
  G2dServices& s = g_G2dServices;
  s.DisplayDevicesEnumerate = [] {
    DisplayDeviceManager* manager = DisplayDeviceManager::Instance();
    return manager ? manager->BuildDevices() : DISPLAY_BUILD_FAILED;
  };
  s.DisplayDevicesForget = [] {
    if (DisplayDeviceManager* manager = DisplayDeviceManager::Instance()) manager->ForgetDevices();
  };
  s.DisplayDevicesShutdown = [] {
    if (DisplayDeviceManager* manager = DisplayDeviceManager::Instance()) manager->Shutdown();
  };
  s.DisplayDeviceUpdateRect = [](DisplayDevice* device) {
    if (device) device->UpdateDeviceRect();
  };
  s.DisplayDevicePanic = [](DisplayDevice* device, int panic) {
    if (device) device->SetPanic(panic != 0);
  };
  s.DisplayVideoMemory = []() -> ULONGLONG {
    DisplayDeviceManager* manager = DisplayDeviceManager::Instance();
    return manager ? manager->GetMinDedicatedVideoMemory() : 0;
  };
  s.DisplayMaxPerformanceClass = []() -> DWORD {
    DisplayDeviceManager* manager = DisplayDeviceManager::Instance();
    return static_cast<DWORD>(manager ? manager->GetMaxPerfBucket() : 6);
  };
}

void display_devices_services_clear() {
  G2dServices& s = g_G2dServices;
  s.DisplayDevicesEnumerate = nullptr;
  s.DisplayDevicesForget = nullptr;
  s.DisplayDevicesShutdown = nullptr;
  s.DisplayDeviceUpdateRect = nullptr;
  s.DisplayDevicePanic = nullptr;
  s.DisplayVideoMemory = nullptr;
  s.DisplayMaxPerformanceClass = nullptr;
}
