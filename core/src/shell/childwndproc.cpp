// The procedure of every application child window ("DEVURIZO"): binds the
// window to its AWIND and ChildWindow object, and routes each message to
// its handler: painting, tooltips, size limits and the small handlers here,
// docking and placement in childdock.cpp, commands and mouse input in
// childcmd.cpp. Keyboard input belongs to the main window.
#include "core/src/shell/childwndproc.h"

#include <new>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/dialog3d.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/api/window/windowplacement.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/win/ctl/tooltip.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/messageloop.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/shell/wndprocs_iface.h"
#include "core/src/window/viewmodule_iface.h"
#include "core/src/window/windowlist_iface.h"

namespace win = plat::win;
namespace ctl = plat::win::ctl;

namespace {

// The chain the view renderer calls after each view's 3-D scene.
constexpr int CHAIN_VIEW_DRAWN = 25;
// Windows sized relative to the main view track down to this size.
constexpr LONG VIEW_RELATIVE_MIN_TRACK = 39;
constexpr std::uint32_t WF_VIEW_RELATIVE_SIZE = 0x80400;

struct ChildProcState {
  int viewCount = 0;
};
ChildProcState s;

void countdown_restart() { cursor_hide_countdown = CURSOR_HIDE_TICKS; }

bool main_fullscreen() { return g_pMainWindow && g_pMainWindow->IsFullScreen(); }

POINT lparam_point(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void post_context_ended() {
  if (HWND shadow = win::FindWindowA(CHILD_SHADOW_WINDOW_CLASS, nullptr))
    win::PostMessageA(shadow, WM_L_CONTEXTENDED, 0, 0);
}

void view_counted(AWIND* window) {
  if (window->type != WINDOW_TYPE_VIEW) return;
  if (++s.viewCount == 1) chain_insert(CHAIN_VIEW_DRAWN, child_windows_draw_cb);
}

void view_uncounted(AWIND* window) {
  if (window->type != WINDOW_TYPE_VIEW || s.viewCount <= 0) return;
  if (--s.viewCount == 0) chain_delete(CHAIN_VIEW_DRAWN, child_windows_draw_cb);
}

void remove_device_tooltip(AWIND* window) {
  if (!window || !window->pAppDevice || !g_pDisplayDeviceManager) return;
  if (auto tooltip = g_G2dServices.DisplayDeviceTooltip) tooltip(window->pAppDevice, nullptr, nullptr);
}

// The handlers that floating frames and dialog 3-D windows borrow.
LRESULT borrowed_paint(ChildWindow* self, UINT, WPARAM wParam, LPARAM lParam) { return self->OnPaint(wParam, lParam); }
LRESULT borrowed_set_cursor(ChildWindow* self, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_ShellServices.ChildCursorRule && g_ShellServices.ChildCursorRule(self, wParam, lParam)) return 1;
  return win::DefWindowProcA(self->m_hWnd, message, wParam, lParam);
}
LRESULT borrowed_client_mouse(ChildWindow* self, UINT message, WPARAM wParam, LPARAM lParam) {
  return self->OnClientMouse(message, wParam, lParam);
}
LRESULT borrowed_d3d_create(ChildWindow* self, UINT, WPARAM wParam, LPARAM lParam) {
  return self->On_L_D3DCreate(wParam, lParam);
}
void main_game_rect(RECT* rect) {
  if (MainWindow* main = main_window())
    main->GetGameRect(rect);
  else
    *rect = RECT{};
}

}  // namespace

int child_window_view_count() { return s.viewCount; }

void window_procedures_link() {
  g_AppWindowServices.ChildWindowOnPaint = borrowed_paint;
  g_AppWindowServices.ChildWindowOnSetCursor = borrowed_set_cursor;
  g_AppWindowServices.ChildWindowOnClientMouse = borrowed_client_mouse;
  g_AppWindowServices.ChildWindowOnD3DCreate = borrowed_d3d_create;
  g_AppWindowServices.MainWindowGameRectGet = main_game_rect;
}

LRESULT application_process_key_message(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_KEYDOWN && message <= WM_UNICHAR) {
    if (!g_pMainWindow) return 0;
    return MainWindow::MainWindowProc(g_pMainWindow->GetHWnd(), message, wParam, lParam);
  }
  OZV_ASSERT_MSG(false, "FALSE");
  return 0;
}

LRESULT ChildWindow::ChildWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  AWIND* window = nullptr;
  API_WINDOW_DATA* data = nullptr;
  ChildWindow* pThis = nullptr;
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    window = create ? static_cast<AWIND*>(create->lpCreateParams) : nullptr;
    data = window ? window->pWndData : nullptr;
    if (!window || !data) return win::DefWindowProcA(hWnd, message, wParam, lParam);
    data->child = hWnd;
    app_window_atom_set(hWnd, window);
    view_counted(window);
    if (!data->child_object) {
      data->child_object = new (std::nothrow) ChildWindow(hWnd, window, data);
      data->saved_adapter = -1;
    } else {
      OZV_ASSERT_MSG(false, "pThis == NULL");
    }
    pThis = data->child_object;
  } else if (message == WM_NCDESTROY) {
    window = app_window_from_hwnd(hWnd);
    if (window) {
      post_context_ended();
      view_uncounted(window);
      data = window->pWndData;
      OZV_ASSERT_MSG(data, "pWndData");
      if (data) {
        OZV_ASSERT_MSG(data->child_object, "pThis");
        if (ChildWindow* object = data->child_object) {
          object->FreeWindowBuffer();
          delete object;
          data->child_object = nullptr;
        }
      }
      app_window_atom_set(hWnd, nullptr);
    }
    return win::DefWindowProcA(hWnd, message, wParam, lParam);
  } else {
    window = app_window_from_hwnd(hWnd);
    data = window ? window->pWndData : nullptr;
    pThis = data ? data->child_object : nullptr;
  }
  if (!pThis || application_is_exiting()) return win::DefWindowProcA(hWnd, message, wParam, lParam);
  if (pThis->m_hWnd != hWnd || pThis->m_pAWind != window || pThis->m_pWndData != data)
    OZV_ASSERT_MSG(false, "pThis->m_hWnd == hWnd && pThis->m_pAWind == pAWind && pThis->m_pWndData == pWndData");
  return pThis->HandleMessage(message, wParam, lParam);
}

LRESULT ChildWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      InitWindowBuffer();
      // Input-method contexts do not exist here: nothing to detach.
      break;
    case WM_MOVE: return OnMove(wParam, lParam);
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_PAINT: return OnPaint(wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: return borrowed_set_cursor(this, message, wParam, lParam);
    case WM_CHILDACTIVATE: ReorderWindows(); break;
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(wParam, lParam);
    case WM_NOTIFY: return OnNotify(wParam, lParam);
    case WM_NCHITTEST:
    case WM_NCMOUSEMOVE: return OnNcMouse(message, wParam, lParam);
    case WM_NCPAINT:
    case WM_NCACTIVATE: return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
      countdown_restart();
      app_window_bring_to_front(m_pAWind);
      return OnNcMouse(message, wParam, lParam);
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK:
    case WM_NCXBUTTONUP:
    case WM_NCXBUTTONDBLCLK: countdown_restart(); return OnNcMouse(message, wParam, lParam);
    case WM_KEYDOWN:
      if (!g_pMainWindow) break;
      return MainWindow::MainWindowProc(g_pMainWindow->GetHWnd(), message, wParam, lParam);
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return application_process_key_message(message, wParam, lParam);
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(wParam, lParam);
    case WM_MOUSEMOVE: return OnClientMouse(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK: countdown_restart(); return OnClientMouse(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: countdown_restart(); return child_window_double_click(this, message, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      countdown_restart();
      if (g_AppWindowServices.ChildWindowOnMouseMessage)
        return g_AppWindowServices.ChildWindowOnMouseMessage(this, message, wParam, lParam, lparam_point(lParam));
      break;
    case WM_MOUSEWHEEL: countdown_restart(); return OnNcMouse(message, wParam, lParam);
    case WM_EXITSIZEMOVE:
      win::SendMessageA(m_hWnd, WM_MOVE, 0, 0);
      win::SendMessageA(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
      if (m_pAWind->window_flags & WF_DEFAULT_3D) window_relayout_child_3d();
      break;
    case WM_L_UPDATE: return On_L_Update(wParam, lParam);
    case WM_L_SET: return On_L_Set(message, wParam, lParam);
    case WM_L_MOUSEHELP: return OnClientMouse(message, wParam, lParam);
    case WM_L_D3D_CREATE: return On_L_D3DCreate(wParam, lParam);
    case WM_L_DOCKITSELF:
    case WM_L_UNDOCKITSELF: return On_L_DockProc(message, wParam, lParam);
    case WM_L_CONTEXT:
      if (g_AppWindowServices.ChildWindowHandlePostedPopupMenu)
        g_AppWindowServices.ChildWindowHandlePostedPopupMenu(this, lParam);
      return 0;
    case WM_L_RESIZE:
      if (m_pAWind->window_flags & WF_CHILD_3D) return On_L_Resize(wParam, lParam);
      return 0;
    case CHILD_MSG_SKIP_PAINT: m_bSkipPaint = true; break;
    case WM_L_CONTEXTENDED: post_context_ended(); return 0;
    default: break;
  }
  return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT ChildWindow::OnPaint(WPARAM, LPARAM) {
  main_idle_update();
  PAINTSTRUCT ps{};
  HDC dc = win::BeginPaint(m_hWnd, &ps);
  LRESULT result = 1;
  if (g_pMainWindow && g_pMainWindow->UserSizeMove()) {
    // The main window's own move or size loop: draw nothing now and nothing
    // on the paint that ends it.
    m_bSkipPaint = true;
  } else if (m_bSkipPaint) {
    m_bSkipPaint = false;
  } else {
    result = WindowPaint(dc);
  }
  win::EndPaint(m_hWnd, &ps);
  return result;
}

LRESULT ChildWindow::On_L_Update(WPARAM wParam, LPARAM lParam) {
  if (ms_bCallRefreshDeviceList) {
    ms_bCallRefreshDeviceList = false;
    if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
  }
  WindowUpdate();
  return win::DefWindowProcA(m_hWnd, WM_L_UPDATE, wParam, lParam);
}

LRESULT ChildWindow::OnNotify(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const ctl::NMHDR*>(lParam);
  if (!header) return win::DefWindowProcA(m_hWnd, WM_NOTIFY, wParam, lParam);
  if (header->code == ctl::TTN_POP) {
    if (main_fullscreen()) remove_device_tooltip(m_pAWind);
  } else if (header->code == ctl::TTN_SHOW) {
    if (!main_fullscreen()) {
      win::SetWindowPos(header->hwndFrom, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    } else {
      // In full screen the display device draws the tip.
      char text[512] = "";
      ctl::TOOLINFOA tool{};
      tool.cbSize = sizeof tool;
      tool.hwnd = m_hWnd;
      tool.uId = header->idFrom;
      tool.lpszText = text;
      win::SendMessageA(header->hwndFrom, ctl::TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
      text[sizeof text - 1] = '\0';
      DisplayDeviceManager* manager = display_device_manager();
      DisplayDevice* device = m_pAWind->pAppDevice;
      if (!text[0] || !manager || !device) {
        remove_device_tooltip(m_pAWind);
        return 1;
      }
      RECT rc{};
      win::GetWindowRect(header->hwndFrom, &rc);
      HWND deviceWindow = manager->GetDeviceWindow(device->GetDeviceIndex());
      if (deviceWindow) win::MapWindowPoints(nullptr, deviceWindow, reinterpret_cast<POINT*>(&rc), 2);
      if (auto tooltip = g_G2dServices.DisplayDeviceTooltip) tooltip(device, &rc, text);
      win::SetWindowPos(header->hwndFrom, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
      return 1;
    }
  }
  return win::DefWindowProcA(m_hWnd, WM_NOTIFY, wParam, lParam);
}

LRESULT ChildWindow::OnSysCommand(WPARAM wParam, LPARAM lParam) {
  const WPARAM command = wParam & 0xFFF0;
  if (command != SC_SIZE && command != SC_MOVE) return win::DefWindowProcA(m_hWnd, WM_SYSCOMMAND, wParam, lParam);
  // The foreground-idle hook runs no frames during the system's loop.
  g_bChildSysCommand = 1;
  const LRESULT result = win::DefWindowProcA(m_hWnd, WM_SYSCOMMAND, wParam, lParam);
  g_bChildSysCommand = 0;
  return result;
}

LRESULT ChildWindow::OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam) {
  UpdateMinMaxInfo();
  if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
    if (m_pAWind->window_flags & WF_VIEW_RELATIVE_SIZE) {
      info->ptMinTrackSize = POINT{VIEW_RELATIVE_MIN_TRACK, VIEW_RELATIVE_MIN_TRACK};
    } else {
      if (m_MinMaxInfo.ptMinTrackSize.x) info->ptMinTrackSize.x = m_MinMaxInfo.ptMinTrackSize.x;
      if (m_MinMaxInfo.ptMinTrackSize.y) info->ptMinTrackSize.y = m_MinMaxInfo.ptMinTrackSize.y;
      if (m_MinMaxInfo.ptMaxTrackSize.x) info->ptMaxTrackSize.x = m_MinMaxInfo.ptMaxTrackSize.x;
      if (m_MinMaxInfo.ptMaxTrackSize.y) info->ptMaxTrackSize.y = m_MinMaxInfo.ptMaxTrackSize.y;
    }
  }
  return win::DefWindowProcA(m_hWnd, WM_GETMINMAXINFO, wParam, lParam);
}

LRESULT ChildWindow::On_L_D3DCreate(WPARAM wParam, LPARAM lParam) {
  if (m_pAWind && m_pAWind->service_function) ComputeNewClient();
  return win::DefWindowProcA(m_hWnd, WM_L_D3D_CREATE, wParam, lParam);
}

LRESULT ChildWindow::On_L_Resize(WPARAM, LPARAM) {
  AWIND* view = g_WindowServices.WindowGetMainView ? g_WindowServices.WindowGetMainView() : nullptr;
  if (!view) return 0;
  const AWIND* w = m_pAWind;
  const bool sized = w->pixel.size_x != 0 && w->pixel.size_y != 0;
  const int dx = view->offscreen.dim.x - w->parent_size.x;
  const int dy = view->offscreen.dim.y - w->parent_size.y;
  if (sized && dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2) return 0;
  FitToParent(view);
  return 0;
}
