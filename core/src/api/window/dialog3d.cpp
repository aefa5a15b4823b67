#include "core/src/api/window/dialog3d.h"

#include <new>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/window/mouserect.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;

namespace {

// The device-creation message the procedure handles besides WM_L_SET,
// WM_L_UPDATE, WM_L_CLOSE and the child windows' mouse messages. A key
// press reaches the mouse rectangles as WM_L_MOUSEKEY at the point
// (virtual-key code, KEY_AS_MOUSE_Y).
constexpr UINT MSG_D3D_CREATE = WM_USER + 108;
constexpr int KEY_AS_MOUSE_Y = 32766;
// WM_GETDLGCODE: the control wants the arrow keys and the characters.
constexpr LRESULT DLG3D_DLGCODE = 0x81;

// Mouse activity keeps the cursor shown; the 50 ms timer counts it down.
void cursor_countdown_reset() { cursor_hide_countdown.store(100); }

void refresh_devices() {
  if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
}

LRESULT mouse_message(Dlg3DWindow* self, UINT message, WPARAM wParam, LPARAM lParam, POINT point) {
  if (g_AppWindowServices.ChildWindowOnMouseMessage)
    return g_AppWindowServices.ChildWindowOnMouseMessage(self, message, wParam, lParam, point);
  return DefWindowProcA(self->m_hWnd, message, wParam, lParam);
}

LRESULT borrowed(CHILD_WINDOW_HANDLER handler, Dlg3DWindow* self, UINT message, WPARAM wParam, LPARAM lParam) {
  if (handler) return handler(self, message, wParam, lParam);
  return DefWindowProcA(self->m_hWnd, message, wParam, lParam);
}

POINT lparam_point(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

POINT client_point_of_screen(HWND hWnd, LPARAM lParam) {
  POINT pt = lparam_point(lParam);
  ScreenToClient(hWnd, &pt);
  return pt;
}

// The mouse acts as a yoke while the controls name a yoke device.
MOUSE_YOKE_STATE* yoke_state() {
  MOUSE_YOKE_STATE* state = g_ControlsServices.MouseYokeState ? g_ControlsServices.MouseYokeState() : nullptr;
  return state && state->device != -1 ? state : nullptr;
}

// The cursor across the main window's game rectangle as the yoke position,
// -1 .. 1 on both axes. FALSE when the cursor cannot be read or converted.
BOOL yoke_from_cursor(const MOUSE_YOKE_STATE* state) {
  POINT pt{};
  if (!GetCursorPos(&pt)) return FALSE;
  HWND main = main_window_hwnd();
  if (!main || !ScreenToClient(main, &pt)) return FALSE;
  const RECT game = main_window_game_rect();
  const float w = static_cast<float>(game.right);
  const float h = static_cast<float>(game.bottom);
  // Without a game area there is no position to give.
  if (w <= 0.0f || h <= 0.0f) return TRUE;
  MOUSE_YOKE_DEVICE* device =
      g_ControlsServices.MouseYokeDevice ? g_ControlsServices.MouseYokeDevice(state->device) : nullptr;
  if (!device) return TRUE;
  device->x = (2.0f * static_cast<float>(pt.x) - w) / w;
  device->y = (2.0f * static_cast<float>(pt.y) - h) / h;
  return TRUE;
}

LRESULT on_set(HWND hWnd, AWIND* window) {
  API_WINDOW_DATA* data = window->pWndData;
  OZV_ASSERT(data);
  if (!data) return 0;
  auto* pThis = new (std::nothrow) Dlg3DWindow(hWnd, window, data);
  if (!pThis) return 0;
  data->child_object = pThis;
  app_window_atom_set(hWnd, window);
  window->offscreen_num = window->service_function ? VIEW_BUFFER : NO_SHARED_BUFFER;
  window->window_flags |= WF_VISIBLE | WF_UNDOCKED | WF_PIXEL_SIZE;
  window->may_undock = 1;
  window->min_track = IPOINT{0, 0};
  window->max_track = IPOINT{0, 0};
  pThis->InitWindowBuffer();
  pThis->ComputeNewClient();
  return 0;
}

// Undoes the binding: the surface, the data record's object, the property.
void unbind(Dlg3DWindow* pThis, HWND hWnd) {
  pThis->FreeWindowBuffer();
  pThis->m_pWndData->child_object = nullptr;
  app_window_atom_set(hWnd, nullptr);
  delete pThis;
}

LRESULT on_update(Dlg3DWindow* pThis, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DisplayDevice* device = pThis->m_pAWind->pAppDevice;
  if (device && device->IsDeviceLost()) {
    ChildWindow::ms_bCallRefreshDeviceList = false;
    OZV_TRACE(3, "%s:%d: DeviceLost. Calling DisplayDeviceManager::RefreshDevices()\n", "Dlg3DWindow::On_L_Update",
              159);
    refresh_devices();
  }
  pThis->WindowUpdate();
  // The focus frame needs the control's DC outside its paint, which the
  // window layer does not hand out; the picture is shown without it.
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

LRESULT dispatch(Dlg3DWindow* pThis, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  AWIND* pAWind = pThis->m_pAWind;
  switch (message) {
    case WM_MOVE:
      if (pAWind->window_flags & WF_UNDOCKED) {
        ChildWindow::ms_bCallRefreshDeviceList = false;
        OZV_TRACE(3, "%s:%d: WM_MOVE with undocked window. Calling DisplayDeviceManager::RefreshDevices()\n",
                  "Dlg3DWindow::OnMove", 211);
        refresh_devices();
      }
      break;
    case WM_SETFOCUS:
      // The window layer gives windows no input-method context of their
      // own, so there is nothing to take away from the control.
      break;
    case WM_PAINT:
      return borrowed(g_AppWindowServices.ChildWindowOnPaint, pThis, message, wParam, lParam);
    case WM_SETCURSOR:
      return borrowed(g_AppWindowServices.ChildWindowOnSetCursor, pThis, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      cursor_countdown_reset();
      app_window_bring_to_front(pAWind);
      [[fallthrough]];
    case WM_NCHITTEST:
    case WM_NCMOUSEMOVE:
      return mouse_message(pThis, message, wParam, lParam, client_point_of_screen(hWnd, lParam));
    case WM_GETDLGCODE:
      return DLG3D_DLGCODE;
    case WM_KEYDOWN:
      mouse_message(pThis, WM_L_MOUSEKEY, 0, 0, POINT{static_cast<LONG>(wParam), KEY_AS_MOUSE_Y});
      return 0;
    case WM_CHAR:
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      cursor_countdown_reset();
      [[fallthrough]];
    case WM_L_MOUSEHELP:
      return borrowed(g_AppWindowServices.ChildWindowOnClientMouse, pThis, message, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      cursor_countdown_reset();
      return mouse_message(pThis, message, wParam, lParam, lparam_point(lParam));
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      cursor_countdown_reset();
      if (MOUSE_YOKE_STATE* state = yoke_state()) {
        if (!yoke_from_cursor(state)) return 0;
        break;
      }
      return mouse_message(pThis, message, wParam, lParam, lparam_point(lParam));
    case WM_L_UPDATE:
      return on_update(pThis, hWnd, message, wParam, lParam);
    case MSG_D3D_CREATE:
      return borrowed(g_AppWindowServices.ChildWindowOnD3DCreate, pThis, message, wParam, lParam);
    case WM_L_CLOSE:
      unbind(pThis, hWnd);
      break;
    case WM_L_CONTEXT:
      if (g_AppWindowServices.ChildWindowHandlePostedPopupMenu)
        g_AppWindowServices.ChildWindowHandlePostedPopupMenu(pThis, lParam);
      return 0;
    case WM_NCDESTROY:
      // A dialog that goes without closing the binding first would leave
      // the object and the surface behind, and the window's data record
      // pointing at a dead control.
      unbind(pThis, hWnd);
      break;
    default:
      break;
  }
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

LRESULT Dlg3DWindow::Dlg3DWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_L_SET without a window (a title change re-placing the window) is no
  // binding; it takes the path of the other messages.
  if (message == WM_L_SET && lParam) return on_set(hWnd, reinterpret_cast<AWIND*>(lParam));

  AWIND* pAWind = app_window_from_hwnd(hWnd);
  if (!pAWind) return DefWindowProcA(hWnd, message, wParam, lParam);
  API_WINDOW_DATA* pWndData = pAWind->pWndData;
  auto* pThis = pWndData ? static_cast<Dlg3DWindow*>(pWndData->child_object) : nullptr;
  if (!pThis) {
    OZV_ASSERT(pThis);
    return DefWindowProcA(hWnd, message, wParam, lParam);
  }
  if (pThis->m_hWnd != hWnd) {
    OZV_ASSERT(pThis->m_hWnd == hWnd);
    return DefWindowProcA(hWnd, message, wParam, lParam);
  }
  if (pThis->m_pAWind != pAWind) {
    OZV_ASSERT(pThis->m_pAWind == pAWind);
    return DefWindowProcA(hWnd, message, wParam, lParam);
  }
  if (pThis->m_pWndData != pWndData) {
    OZV_ASSERT(pThis->m_pWndData == pWndData);
    return DefWindowProcA(hWnd, message, wParam, lParam);
  }
  return dispatch(pThis, hWnd, message, wParam, lParam);
}

int dlg3d_forward_mouse_wheel(const MSG* message) {
  if (!message || message->message != WM_MOUSEWHEEL) return 0;
  HWND target = WindowFromPoint(lparam_point(message->lParam));
  if (!target || !window_class_is(target, DIALOG_3D_CLASS)) return 0;
  SendMessageA(target, message->message, message->wParam, message->lParam);
  return 1;
}
