// Docking and placement of the application child windows: WM_L_SET brings
// a window's HWND into line with its AWIND (service, display device,
// docked or floating parent, visibility, rectangle); the dock requests of
// the screen-mode switch float and dock windows; WM_SIZE and WM_MOVE record
// what the user's moving and sizing did.
#include <algorithm>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/api/window/windowplacement.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/startupstate.h"
#include "core/src/window/viewmodule_iface.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windowlist_iface.h"
#include "xuipc/tools/xui_mainmenu_iface.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

// Window flags of the placement that no other header names.
constexpr std::uint32_t WF_FLOAT_WHEN_TOO_LARGE = 0x400000;
constexpr std::uint32_t WF_SKIP_ALIGN_ONCE = 0x100000;
constexpr std::uint32_t WF_NO_ALIGN = 0x80000;
constexpr std::uint32_t WF_ALIGN_BITS = WF_VALIGN_MASK | WF_HALIGN_MASK;
constexpr int WINDOW_TYPE_KIND_6 = 6;

bool main_fullscreen() { return g_pMainWindow && g_pMainWindow->IsFullScreen(); }
bool desktop_available() {
  MainWindow* main = main_window();
  return !main || main->IsDesktopAvailable();
}

bool pixel_placed(const AWIND* w) { return (w->window_flags & WF_PIXEL_SIZE) != 0; }
bool float_only(const AWIND* w) {
  return (w->window_exflags & WF_EX_FLOATONLY) || (w->open_flags & WOPEN_UNDOCKED_IN_PARENT);
}

void refresh_devices() {
  if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
}


bool rect_on_screen(const RECT& rc) { return win::MonitorFromRect(&rc, MONITOR_DEFAULTTONULL) != nullptr; }
bool point_on_screen(LONG x, LONG y) { return win::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL) != nullptr; }

// The outer size of a frame around a client area of `width` x `height`.
void frame_size(HWND frame, int width, int height, bool withMenu, std::int32_t* outWidth, std::int32_t* outHeight) {
  RECT r{0, 0, width, height};
  if (frame)
    win::AdjustWindowRectEx(&r, static_cast<DWORD>(win::GetWindowLongA(frame, GWL_STYLE)), withMenu ? TRUE : FALSE,
                            static_cast<DWORD>(win::GetWindowLongA(frame, GWL_EXSTYLE)));
  *outWidth = r.right - r.left;
  *outHeight = r.bottom - r.top;
}

void detach_menu(AWIND* w) {
  if (!w->popup_menu) return;
  if (g_XuiServices.XuiMenuDestroy) g_XuiServices.XuiMenuDestroy(w->popup_menu);
  w->popup_menu = nullptr;
}

BOOL invalidate_child(HWND child, LPARAM) {
  win::InvalidateRect(child, nullptr, FALSE);
  return TRUE;
}

void redraw_with_children(HWND parent) {
  win::InvalidateRect(parent, nullptr, FALSE);
  win::EnumChildWindows(parent, invalidate_child, 0);
  win::UpdateWindow(parent);
}

bool cut_scene_holds(const AWIND* w) {
  return g_WindowServices.WindowCutSceneActive && g_WindowServices.WindowCutSceneActive() &&
         (w->type == WINDOW_TYPE_VIEW || w->type == WINDOW_TYPE_KIND_6);
}

}  // namespace

LRESULT ChildWindow::On_L_Set(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!desktop_available()) return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
  ++m_nSetDepth;
  AWIND* w = m_pAWind;
  const bool fullScreen = main_fullscreen();
  // Full screen allows docked windows only.
  if (fullScreen) w->window_flags &= ~WF_UNDOCKED;
  HWND frame = m_pWndData->frame;
  bool moved = false;
  bool refloated = false;

  for (;;) {
    if (w->pixel.size_x == 0 || w->pixel.size_y == 0) w->pixel = w->saved_pixel;
    const DWORD style = static_cast<DWORD>(win::GetWindowLongA(m_hWnd, GWL_STYLE));
    const bool hwndVisible = (style & WS_VISIBLE) != 0;
    const bool wantVisible = (w->window_flags & WF_VISIBLE) != 0;

    if (w->service_function && hwndVisible != wantVisible) {
      RECT client{};
      win::GetClientRect(m_hWnd, &client);
      w->service_function(wantVisible ? SERVICE_OPEN : SERVICE_CLOSE, w, 0, &client);
    }
    if (hwndVisible && !wantVisible) {
      w->pAppDevice = nullptr;
      win::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style & ~WS_VISIBLE));
      if ((w->window_flags & WF_UNDOCKED) && frame)
        win::SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
      ms_bCallRefreshDeviceList = true;
      break;
    }
    if (application_is_exiting()) break;

    // The device, and the parent a docked window of it has.
    DisplayDeviceManager* manager = display_device_manager();
    DisplayDevice* device = nullptr;
    HWND dockedParent = nullptr;
    if (!fullScreen && !(w->window_flags & (WF_UNDOCKED | WF_CHILD_3D))) {
      device = manager ? manager->GetDeviceFromWindowPlacement(main_window_hwnd()) : nullptr;
      dockedParent = main_window_hwnd();
    } else if (fullScreen || w->pAppDevice) {
      device = manager ? manager->GetDeviceFromWindowPlacement(m_hWnd) : nullptr;
      OZV_ASSERT_MSG(device, "pDevice");
      dockedParent = device ? device->GetDeviceWindow() : nullptr;
    } else {
      device = manager ? manager->GetDeviceFromWindowPlacement(main_window_hwnd()) : nullptr;
      dockedParent = main_window_hwnd();
    }
    if (!device) {
      OZV_TRACE(3, "ChildWindow::On_L_Set: NULL Device for window '%s' - forcing RefreshDeviceList.\n",
                m_pszTitle ? m_pszTitle : "");
      ms_bCallRefreshDeviceList = true;
      break;
    }
    if (device != w->pAppDevice) {
      device->TakeWindowOwnership(w);
      OZV_ASSERT_MSG(w->pAppDevice == device, "pAWind->pAppDevice == pDevice");
      ms_bCallRefreshDeviceList = true;
    }
    RECT area{};
    device->GetDeviceClientRect(&area);
    area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
    const int areaWidth = area.right;
    const int areaHeight = area.bottom;
    HWND deviceWindow = device->GetDeviceWindow();
    const HWND parent = win::GetParent(m_hWnd);

    if ((w->window_flags & WF_UNDOCKED) && parent == dockedParent && !(w->window_flags & WF_CHILD_3D) && frame) {
      w->saved_pixel = w->pixel;
      if (w->frame.size_x > 0 && w->saved_pixel.size_y > 0)
        frame_size(frame, w->saved_pixel.size_x, w->saved_pixel.size_y, false, &w->frame.size_x, &w->frame.size_y);
      if (w->frame.size_x && w->frame.size_y &&
          !rect_on_screen(RECT{w->frame.x, w->frame.y, w->frame.x + w->frame.size_x, w->frame.y + w->frame.size_y})) {
        w->frame.size_x = 0;
        w->frame.size_y = 0;
      }
      if (w->frame.size_x == 0 || w->frame.size_y == 0) {
        RECT client{};
        win::GetClientRect(float_only(w) ? frame : m_hWnd, &client);
        if (client.right > 0 && client.bottom > 0) {
          win::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
          RECT outer = client;
          win::AdjustWindowRectEx(&outer, static_cast<DWORD>(win::GetWindowLongA(frame, GWL_STYLE)), FALSE,
                                  static_cast<DWORD>(win::GetWindowLongA(frame, GWL_EXSTYLE)));
          w->frame = XYWH{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
        } else {
          if (!pixel_placed(w)) ComputePixelFromUni(deviceWindow);
          w->frame = w->pixel;
        }
        const LONG caption = win::GetSystemMetrics(SM_CYCAPTION);
        if (!point_on_screen(w->frame.x, w->frame.y) &&
            !point_on_screen(w->frame.x + w->frame.size_x / 2, w->frame.y + caption / 2)) {
          w->frame.x = 0;
          w->frame.y = 0;
        }
      }
      detach_menu(w);
      ++m_nReparentDepth;
      child_window_parent_set(m_hWnd, frame);
      if (w->window_flags & WF_DEFAULT_3D) window_reparent_child_3d(frame);
      --m_nReparentDepth;
      if (!float_only(w)) win::MoveWindow(frame, w->frame.x, w->frame.y, w->frame.size_x, w->frame.size_y, TRUE);
      moved = true;
      ms_bCallRefreshDeviceList = true;
    } else if (!(w->window_flags & WF_UNDOCKED) && parent != dockedParent && !(w->window_flags & WF_CHILD_3D)) {
      OZV_ASSERT_MSG(!float_only(w), "!(pAWind->window_exflags & WF_EX_FLOATONLY)");
      if (frame) win::ShowWindow(frame, SW_HIDE);
      if (!pixel_placed(w))
        ComputePixelFromUni(deviceWindow);
      else if (w->saved_pixel.size_x > 0 && w->saved_pixel.size_y > 0)
        w->pixel = w->saved_pixel;
      RECT client{};
      win::GetClientRect(m_hWnd, &client);
      win::MapWindowPoints(m_hWnd, dockedParent, reinterpret_cast<POINT*>(&client), 2);
      const int cw = client.right - client.left;
      const int ch = client.bottom - client.top;
      const bool inside =
          client.left >= area.left && client.top >= area.top && client.right <= area.right && client.bottom <= area.bottom;
      if (inside && cw == w->saved_pixel.size_x && ch == w->saved_pixel.size_y && !(w->window_flags & WF_DEFAULT_3D)) {
        w->pixel = XYWH{client.left - area.left, client.top - area.top, cw, ch};
      } else if (!pixel_placed(w)) {
        if (cw > 0 && ch > 0) {
          w->pixel.size_x = std::min(cw, areaWidth);
          w->pixel.size_y = std::min(ch, areaHeight);
          if (w->pixel.x + w->pixel.size_x > areaWidth) w->pixel.x = areaWidth - w->pixel.size_x;
          if (w->pixel.y + w->pixel.size_y > areaHeight) w->pixel.y = areaHeight - w->pixel.size_y;
        } else if (w->saved_pixel.size_x > 0 && w->saved_pixel.size_y > 0) {
          w->pixel = w->saved_pixel;
        }
      }
      if (!pixel_placed(w)) ComputeUniFromPixel();
      detach_menu(w);
      ++m_nReparentDepth;
      child_window_parent_set(m_hWnd, dockedParent);
      if (w->window_flags & WF_DEFAULT_3D) window_reparent_child_3d(dockedParent);
      --m_nReparentDepth;
      win::MoveWindow(m_hWnd, area.left + w->pixel.x, area.top + w->pixel.y, w->pixel.size_x, w->pixel.size_y, TRUE);
      moved = true;
      ms_bCallRefreshDeviceList = true;
    }

    // No frame-changed flag: a child window has no frame here, and the
    // window layer answers that flag with a WM_SIZE whose recorded size
    // would overwrite the dock rectangle before it is applied below.
    UINT show = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
    show |= wantVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    if (w->window_flags & WF_TRANSPARENT) {
      main_idle_update();
      show |= SWP_NOREDRAW;
    }
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, show);
    if (hwndVisible != wantVisible) ms_bCallRefreshDeviceList = true;

    if (moved && !startup_state().uiManagerFlag) redraw_with_children(dockedParent);

    if (!pixel_placed(w)) ComputePixelFromUni(deviceWindow);
    if (w->window_flags & WF_SKIP_ALIGN_ONCE)
      w->window_flags &= ~WF_SKIP_ALIGN_ONCE;
    else if ((w->window_flags & WF_ALIGN_BITS) && !(w->window_flags & WF_NO_ALIGN))
      Align();

    if (w->window_flags & WF_UNDOCKED) {
      RECT client{};
      win::GetClientRect(win::GetParent(m_hWnd), &client);
      win::MoveWindow(m_hWnd, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
    } else if (w->window_flags & WF_FULLSCREEN) {
      win::MoveWindow(m_hWnd, area.left, area.top, areaWidth, areaHeight, TRUE);
    } else if ((w->window_flags & WF_CHILD_3D) && (w->pixel.size_x == 0 || w->pixel.size_y == 0)) {
      if (AWIND* view = g_WindowServices.WindowGetMainView ? g_WindowServices.WindowGetMainView() : nullptr)
        FitToParent(view);
    } else if (w->offscreen_num == NO_SHARED_BUFFER && !(w->window_flags & WF_FLOAT_WHEN_TOO_LARGE)) {
      win::MoveWindow(m_hWnd, area.left + w->pixel.x, area.top + w->pixel.y, w->pixel.size_x, w->pixel.size_y, TRUE);
    } else {
      const bool tooLarge = (w->window_flags & WF_FLOAT_WHEN_TOO_LARGE) &&
                            (w->pixel.size_x > areaWidth || w->pixel.size_y > areaHeight);
      if (tooLarge && !fullScreen && !refloated && frame) {
        w->window_flags |= WF_UNDOCKED;
        w->may_undock = 1;
        refloated = true;
        continue;
      }
      if (tooLarge && fullScreen) OZV_TRACE(3, "!!Should not undock in fullscreen mode!!\n");
      if (w->pixel.x + w->pixel.size_x > areaWidth) w->pixel.x = area.right - w->pixel.size_x - area.left;
      if (w->pixel.y + w->pixel.size_y > areaHeight) w->pixel.y = area.bottom - w->pixel.size_y - area.top;
      if (w->pixel.x < 0) w->pixel.x = 0;
      if (w->pixel.y < 0) w->pixel.y = 0;
      win::MoveWindow(m_hWnd, area.left + w->pixel.x, area.top + w->pixel.y, w->pixel.size_x, w->pixel.size_y, TRUE);
    }
    ComputeNewClient();

    if (moved) {
      win::SendMessageA(m_hWnd, WM_MOVE, 0, 0);
      win::SendMessageA(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
      if (w->window_flags & WF_DEFAULT_3D) window_relayout_child_3d();
    }
    HWND now = win::GetParent(m_hWnd);
    if (now && now != dockedParent) win::SendMessageA(now, WM_L_SET, 0, 0);
    ReorderWindows();
    break;
  }

  if (ms_bCallRefreshDeviceList && !application_is_exiting()) {
    ms_bCallRefreshDeviceList = false;
    refresh_devices();
  }
  --m_nSetDepth;
  return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT ChildWindow::On_L_DockProc(UINT message, WPARAM wParam, LPARAM lParam) {
  AWIND* w = m_pAWind;
  if (message == WM_L_UNDOCKITSELF) {
    if (w->may_undock && !(w->window_flags & WF_UNDOCKED)) {
      w->window_flags |= WF_UNDOCKED;
      return On_L_Set(message, wParam, lParam);
    }
    return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
  }
  OZV_ASSERT_MSG(message == WM_L_DOCKITSELF, "message == WM_L_DOCKITSELF");
  if (w->window_flags & WF_UNDOCKED) {
    w->window_flags &= ~WF_UNDOCKED;
    w->may_undock = 1;
    return On_L_Set(message, wParam, lParam);
  }
  w->may_undock = 0;
  return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT ChildWindow::OnSize(WPARAM wParam, LPARAM lParam) {
  AWIND* w = m_pAWind;
  if (cut_scene_holds(w)) return 1;
  if (w->pAppDevice) {
    RECT rc{};
    win::GetWindowRect(m_hWnd, &rc);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    if (!(w->window_flags & WF_FULLSCREEN)) {
      w->pixel.size_x = width;
      w->pixel.size_y = height;
      if (w->window_flags & WF_UNDOCKED) {
        RECT outer{0, 0, width, height};
        if (HWND frame = m_pWndData->frame)
          win::AdjustWindowRectEx(&outer, static_cast<DWORD>(win::GetWindowLongA(frame, GWL_STYLE)), FALSE,
                                  static_cast<DWORD>(win::GetWindowLongA(frame, GWL_EXSTYLE)));
        w->frame.size_x = outer.right - outer.left;
        w->frame.size_y = outer.bottom - outer.top;
      } else {
        w->saved_pixel.size_x = w->pixel.size_x;
        w->saved_pixel.size_y = w->pixel.size_y;
      }
      if (!pixel_placed(w) && m_nSetDepth == 0) ComputeUniFromPixel();
    }
    if (width != 0 && height != 0) ComputeNewClient();
    ReorderWindows();
    if (w->service_function) {
      const bool mainSizing = g_pMainWindow && g_pMainWindow->UserSizeMove();
      RECT client{};
      win::GetClientRect(m_hWnd, &client);
      w->service_function(SERVICE_SIZE, w, (mainSizing ? 0u : 1u) | 0x10000u, &client);
    }
    if (w->window_flags & WF_UNDOCKED) {
      ms_bCallRefreshDeviceList = false;
      refresh_devices();
    }
  }
  main_idle_update();
  return win::DefWindowProcA(m_hWnd, WM_SIZE, wParam, lParam);
}

LRESULT ChildWindow::OnMove(WPARAM wParam, LPARAM lParam) {
  AWIND* w = m_pAWind;
  if (cut_scene_holds(w)) return 1;
  if (m_nReparentDepth == 0 && app_window_device_index(w) >= 0) {
    RECT rc{};
    win::GetWindowRect(m_hWnd, &rc);
    if (!(w->window_flags & (WF_UNDOCKED | WF_FULLSCREEN))) {
      POINT corner{rc.left, rc.top};
      win::ScreenToClient(win::GetParent(m_hWnd), &corner);
      RECT device{};
      DisplayDeviceManager* manager = display_device_manager();
      if (manager) manager->GetDeviceClientRect(w->pAppDevice->GetDeviceIndex(), &device);
      w->pixel.x = corner.x - device.left;
      w->pixel.y = corner.y - device.top;
      w->saved_pixel.x = w->pixel.x;
      w->saved_pixel.y = w->pixel.y;
      if (!pixel_placed(w) && m_nSetDepth == 0) ComputeUniFromPixel();
    }
    ReorderWindows();
    if (w->window_flags & WF_UNDOCKED) {
      if (!ms_bCallRefreshDeviceList) {
        DisplayDeviceManager* manager = display_device_manager();
        DisplayDevice* device = manager ? manager->GetDeviceFromWindowPlacement(m_hWnd) : nullptr;
        OZV_ASSERT_MSG(device, "pDevice");
        if (device) device->TakeWindowOwnership(w);
      }
      ms_bCallRefreshDeviceList = false;
      refresh_devices();
    }
  }
  main_idle_update();
  return win::DefWindowProcA(m_hWnd, WM_MOVE, wParam, lParam);
}
