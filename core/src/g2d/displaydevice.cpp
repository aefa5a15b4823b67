#include "core/src/g2d/displaydevice.h"

#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/dialogs/simxuidevice_iface.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/window/awind.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

// The record's service function carries the device's events.
void send_event(AWIND* window, std::uint32_t code) {
  if (window && window->service_function) window->service_function(code, window, 0, nullptr);
}

// Event 7 to the XUI window a native window carries, if any.
void notify_xui_window(HWND hwnd) {
  if (ISimXUIWindow* xui = simxui_window_of(hwnd)) send_event(xui->GetWindowRecord(), DISPLAY_DEVICE_EVENT_XUI_RESET);
}

BOOL notify_xui_child(HWND hwnd, LPARAM) {
  notify_xui_window(hwnd);
  return TRUE;
}

}  // namespace

DisplayDevice::DisplayDevice(int deviceIndex, int adapterIndex, int outputIndex)
    : m_deviceIndex(deviceIndex), m_adapterIndex(adapterIndex), m_outputIndex(outputIndex) {}

DisplayDevice::~DisplayDevice() {
  DisplayDevice::DetachWindows();
  DisplayDevice::ReleaseRegion();
  // The counted pointer lets its device go with it.
  if (ISimXUIDevice* xui = m_pXUIDevice.exchange(nullptr)) xui->Release();
}

void DisplayDevice::GetMonitorRect(RECT* rect) {
  if (!rect) return;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  *rect = m_hMonitor && win::GetMonitorInfoA(m_hMonitor, &info) ? info.rcMonitor : RECT{};
}

// The monitor's own description (its EDID) is the Direct3D device's to read;
// without it the density is one to one.
void DisplayDevice::GetMonitorPixelDensity(int* x, int* y) {
  if (x) *x = 1;
  if (y) *y = 1;
}

void DisplayDevice::GetMonitorPhysicalSize(int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}

void DisplayDevice::GetDeviceClientRect(RECT* rect) {
  if (rect) *rect = RECT{0, 0, m_rcDevice.right - m_rcDevice.left, m_rcDevice.bottom - m_rcDevice.top};
}

void DisplayDevice::GetModeSize(int* width, int* height) {
  if (width) *width = static_cast<int>(m_modeWidth);
  if (height) *height = static_cast<int>(m_modeHeight);
}

void DisplayDevice::AddWindow(HWND hwnd) {
  OZV_ASSERT_MSG(hwnd, "hwnd");
  m_windows.push_back(DisplayDeviceWindow{hwnd, nullptr, {}});
}

void DisplayDevice::RemoveWindow(HWND hwnd) {
  OZV_ASSERT_MSG(hwnd, "hwnd");
  const DisplayDeviceWindow entry{hwnd, nullptr, {}};
  m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), entry), m_windows.end());
}

void DisplayDevice::DetachWindows() {
  for (const DisplayDeviceWindow& entry : m_windows)
    if (AWIND* window = app_window_from_hwnd(entry.hWnd)) window->pAppDevice = nullptr;
  m_windows.clear();
}

void DisplayDevice::TakeWindowOwnership(AWIND* window) {
  if (window && window->pAppDevice == this) {
    OZV_TRACE(3, "DisplayDevice::TakeWindowOwnership: pOldDevice == this. No work to do.\n");
    return;
  }
  HWND hwnd = window && window->pWndData ? window->pWndData->child : nullptr;
  if (!hwnd) {
    OZV_ASSERT_MSG(false, "hwnd");
    return;
  }
  if (DisplayDevice* old = window->pAppDevice) {
    send_event(window, DISPLAY_DEVICE_EVENT_OWNER_CHANGED);
    old->RemoveWindow(hwnd);
  }
  window->pAppDevice = this;
  window->requested_adapter = GetDeviceIndex();
  AddWindow(hwnd);
}

void DisplayDevice::ReleaseRegion() {
  if (!m_hRedirectRegion) return;
  plat::gdi::DeleteObject(m_hRedirectRegion);
  m_hRedirectRegion = nullptr;
}

HRGN DisplayDevice::GetRegion() {
  if (!m_hRedirectRegion) m_hRedirectRegion = plat::gdi::CreateRectRgn(0, 0, 0, 0);
  return m_hRedirectRegion;
}

bool DisplayDevice::InvalidateForFullScreen() {
  if (!g_pMainWindow || !g_pMainWindow->IsFullScreen() || !g_pMainWindow->IsBusy()) return false;
  m_bDirty = true;
  return m_hDeviceWindow && win::IsWindowVisible(m_hDeviceWindow);
}

void DisplayDevice::SetDirtyRect(const RECT* rect) {
  if (rect) m_rcDirty = *rect;
}

void DisplayDevice::UpdateDeviceRect() {
  if (g_pMainWindow && g_pMainWindow->IsFullScreen()) {
    GetMonitorRect(&m_rcDevice);
    return;
  }
  OZV_ASSERT_MSG(m_hDeviceWindow, "m_hDeviceWindow");
  // An iconic window has no client area worth keeping: the old one stays.
  if (!m_hDeviceWindow || win::IsIconic(m_hDeviceWindow)) return;
  RECT client{};
  if (!win::GetClientRect(m_hDeviceWindow, &client)) return;
  POINT topLeft{client.left, client.top};
  POINT bottomRight{client.right, client.bottom};
  win::ClientToScreen(m_hDeviceWindow, &topLeft);
  win::ClientToScreen(m_hDeviceWindow, &bottomRight);
  m_rcDevice = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool DisplayDevice::Fill(int x, int y, int width, int height, std::uint32_t colour) {
  OZV_ASSERT_MSG(IsUsingFallbackAdapter() == false, "IsUsingFallbackAdapter() == false");
  if (!IsValid()) return true;
  const std::int32_t deviceWidth = static_cast<std::int32_t>(m_width);
  const std::int32_t deviceHeight = static_cast<std::int32_t>(m_height);
  if (deviceWidth < 0 || deviceHeight < 0) return true;
  // In 64 bits: a position near the int range plus a width must not wrap.
  std::int64_t left = x, top = y, w = width, h = height;
  if (left < 0) {
    w += left;
    left = 0;
  }
  if (top < 0) {
    h += top;
    top = 0;
  }
  if (left + w > deviceWidth) w = deviceWidth - left;
  if (top + h > deviceHeight) h = deviceHeight - top;
  if (w <= 0 || h <= 0) return false;
  const RECT rect{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + w),
                  static_cast<LONG>(top + h)};
  return FillRect(&rect, colour);
}

bool DisplayDevice::SetPanic(bool panic) {
  m_bPanic = panic;
  return false;
}

int DisplayDevice::SetXUIDevice(ISimXUIDevice* device) {
  // The new reference is taken before the old one goes, so setting the same
  // device again cannot free it.
  if (device) device->AddRef();
  if (ISimXUIDevice* old = m_pXUIDevice.exchange(device)) old->Release();
  return 0;
}

int DisplayDevice::ApplyPendingModeChange() {
  m_appliedWindows = m_windows;
  return 0;
}

void DisplayDevice::NotifyXUIWindows() {
  if (!m_hDeviceWindow) return;
  notify_xui_window(m_hDeviceWindow);
  // A copy: a window's event may add or remove windows of this device.
  const std::vector<DisplayDeviceWindow> windows = m_windows;
  for (const DisplayDeviceWindow& entry : windows) {
    notify_xui_window(entry.hWnd);
    if (entry.hWnd) win::EnumChildWindows(entry.hWnd, &notify_xui_child, 0);
  }
}

void DisplayDevice::ResetXUIDevice() {
  NotifyXUIWindows();
  if (ISimXUIDevice* xui = GetXUIDevice()) {
    xui->ReleaseResources();
    SetXUIDevice(nullptr);
  }
  IUnknown* runtime = xui_get_device();
  if (!runtime) return;
  void* object = nullptr;
  if (runtime->QueryInterface(IID_IXuiDeviceAdapter, &object) < 0 || !object) return;
  auto* adapter = static_cast<IXuiDeviceAdapter*>(object);
  adapter->SetAdapterIndex(GetAdapterIndex());
  adapter->Release();
}

int SetCurrentDevice(AWIND* window) {
  OZV_ASSERT_MSG(is_primary_thread(), "NOT PRIMARY THREAD!");
  if (!window) return 0;
  return window->pAppDevice ? 0 : -1;
}

namespace {

// A panel window (no shared off-screen buffer) on a device that knows its
// modes is drawn from its own image.
bool panel_on_moded_device(AWIND* window) {
  return window->pAppDevice->HasModeList() && window->offscreen_num == NO_SHARED_BUFFER;
}

}  // namespace

int LockSurface(AWIND* window, IMAGE* surface) {
  if (!window || !window->pAppDevice) return -1;
  DisplayDevice* device = window->pAppDevice;
  IG2D* g2d = device->GetIG2D();
  if (!g2d) return -1;
  if (panel_on_moded_device(window)) {
    if (surface) {
      *surface = IMAGE{};
      surface->format = window->offscreen.format;
      surface->pitch = window->offscreen.pitch;
      surface->dim.x = static_cast<std::int32_t>(device->GetWidth());
      surface->dim.y = static_cast<std::int32_t>(device->GetHeight());
    }
    return 0;
  }
  return g2d->ReservedQuery1();
}

int UnlockSurface(AWIND* window) {
  if (!window) return -1;
  if (!window->pAppDevice || !window->pAppDevice->GetIG2D()) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Param");
    return -1;
  }
  if (panel_on_moded_device(window)) return 0;
  return window->pAppDevice->GetIG2D()->ReservedQuery2();
}
