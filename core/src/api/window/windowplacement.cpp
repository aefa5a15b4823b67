#include "core/src/api/window/windowplacement.h"

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/window/windowlist_iface.h"

using namespace plat::win;

namespace {

constexpr std::uint32_t ALIGN_NEAR = 1;  // top or left
constexpr std::uint32_t ALIGN_FAR = 2;   // bottom or right
constexpr std::uint32_t ALIGN_CENTER = 3;
// Aligned windows keep clear of the strip at the top of the device.
constexpr int ALIGN_MIN_Y = 20;

// The window list as it stands, copied once per walk: sending messages
// while walking may change the list itself.
struct WindowList {
  AWIND* items[MAX_WINDOWS];
  int count = 0;

  WindowList() {
    if (g_WindowServices.WindowListGet) count = g_WindowServices.WindowListGet(items, MAX_WINDOWS);
    if (count < 0) count = 0;
    // A full copy may have left windows out.
    OZV_ASSERT(count < MAX_WINDOWS);
    if (count > MAX_WINDOWS) count = MAX_WINDOWS;
  }
};

// 32-bit signed arithmetic as the unipix unit is defined; products that
// leave the range wrap instead of being undefined.
std::int32_t scale32(std::int32_t a, std::int32_t b, std::int32_t d) {
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) * b));
  if (d == 0 || (d == -1 && product == INT32_MIN)) return product;
  return product / d;
}

}  // namespace

void window_docking_save() {
  WindowList list;
  HWND main = main_window_hwnd();
  for (int i = 0; i < list.count; ++i) {
    AWIND* window = list.items[i];
    API_WINDOW_DATA* data = window ? window->pWndData : nullptr;
    if (!data) continue;
    data->saved_adapter = -1;
    if (!(window->window_flags & WF_UNDOCKED) && window->pAppDevice && GetParent(data->child) != main) {
      data->saved_adapter = window->pAppDevice->GetDeviceIndex();
      data->saved_unipix = window->unipix;
    }
  }
}

void window_docking_restore() {
  HWND restored[MAX_WINDOWS];
  int restoredCount = 0;
  {
    WindowList list;
    DisplayDeviceManager* manager = display_device_manager();
    for (int i = 0; i < list.count; ++i) {
      AWIND* window = list.items[i];
      API_WINDOW_DATA* data = window ? window->pWndData : nullptr;
      if (!data || (window->window_flags & WF_UNDOCKED) || data->saved_adapter == -1) continue;
      // A window whose adapter has no device window any more stays where
      // it is.
      const bool listed = manager && data->saved_adapter >= 0 &&
                          static_cast<unsigned>(data->saved_adapter) < manager->GetDeviceCount();
      HWND device = listed ? manager->GetDeviceWindow(static_cast<unsigned>(data->saved_adapter)) : nullptr;
      if (device) {
        SetParent(data->child, device);
        window->unipix = data->saved_unipix;
        restored[restoredCount++] = data->child;
      }
      data->saved_adapter = -1;
    }
  }
  // Re-placing may change the window list: it runs once the walk is over.
  for (int i = 0; i < restoredCount; ++i) SendMessageA(restored[i], WM_L_SET, 0, 0);
}

void window_reparent_child_3d(HWND hwndNewParent) {
  WindowList list;
  for (int i = 0; i < list.count; ++i) {
    AWIND* window = list.items[i];
    if (!window || !window->pWndData || !(window->window_flags & WF_CHILD_3D)) continue;
    child_window_parent_set(window->pWndData->child, hwndNewParent);
  }
}

void window_relayout_child_3d() {
  WindowList list;
  for (int i = 0; i < list.count; ++i) {
    AWIND* window = list.items[i];
    API_WINDOW_DATA* data = window ? window->pWndData : nullptr;
    if (!data || !data->child_object) continue;
    if (!(window->window_flags & WF_VISIBLE) || !(window->window_flags & WF_CHILD_3D)) continue;
    SendMessageA(data->child, WM_MOVE, 0, 0);
    SendMessageA(data->child, WM_SIZE, SIZE_RESTORED, 0);
  }
}

void ChildWindow::Align() {
  AWIND* w = m_pAWind;
  RECT rc{};
  if (w->pAppDevice) w->pAppDevice->GetDeviceClientRect(&rc);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  const std::uint32_t valign = (w->window_flags & WF_VALIGN_MASK) >> WF_VALIGN_SHIFT;
  const std::uint32_t halign = (w->window_flags & WF_HALIGN_MASK) >> WF_HALIGN_SHIFT;
  if (valign == ALIGN_NEAR)
    w->pixel.y = 0;
  else if (valign == ALIGN_FAR)
    w->pixel.y = height - w->pixel.size_y;
  else if (valign == ALIGN_CENTER)
    w->pixel.y = (height - w->pixel.size_y) / 2;
  if (valign != ALIGN_NEAR && w->pixel.y < ALIGN_MIN_Y) w->pixel.y = ALIGN_MIN_Y;
  if (halign == ALIGN_NEAR)
    w->pixel.x = 0;
  else if (halign == ALIGN_FAR)
    w->pixel.x = width - w->pixel.size_x;
  else if (halign == ALIGN_CENTER)
    w->pixel.x = (width - w->pixel.size_x) / 2;
  if (halign != ALIGN_NEAR && w->pixel.x < 0) w->pixel.x = 0;
}

void ChildWindow::FitToParent(AWIND* parent) {
  if (m_bFitting || !parent) return;
  m_bFitting = true;
  AWIND* w = m_pAWind;
  const std::int32_t Wp = parent->offscreen.dim.x;
  const std::int32_t Hp = parent->offscreen.dim.y;
  const XYWH& u = w->unipix;
  if (w->window_flags & (WF_SNAP_SIZE | WF_SCALE_WITH_PARENT)) {
    SetWindowPos(m_hWnd, nullptr, scale32(Wp, u.x, UNIPIX_DEVICE_WIDTH), scale32(Hp, u.y, UNIPIX_DEVICE_HEIGHT),
                 scale32(Wp, u.size_x, UNIPIX_DEVICE_WIDTH), scale32(Hp, u.size_y, UNIPIX_DEVICE_HEIGHT),
                 SWP_NOZORDER);
  } else {
    const std::int32_t ww = w->offscreen.dim.x;
    const std::int32_t wh = w->offscreen.dim.y;
    int x;
    if (u.x == 0)
      x = 0;
    else if (static_cast<std::int64_t>(u.x) + u.size_x < UNIPIX_DEVICE_WIDTH)
      x = (Wp - ww) / 2;
    else
      x = Wp - ww - 1;
    int y;
    if (u.y == 0)
      y = 0;
    else if (static_cast<std::int64_t>(u.y) + u.size_y < UNIPIX_DEVICE_HEIGHT)
      y = (Hp - wh) / 2;
    else
      y = Hp - wh - 1;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  w->parent_size = IPOINT{Wp, Hp};
  m_bFitting = false;
}
