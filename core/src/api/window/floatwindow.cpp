#include "core/src/api/window/floatwindow.h"

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;
namespace gdi = plat::gdi;

namespace {


// Program events the frame fires with the window as user data.
constexpr DWORD EVENT_WINDOW_ACTIVATED = 0x20007;
constexpr DWORD EVENT_WINDOW_CLOSE = 0x2000A;

constexpr unsigned PENDING_MOVE = 1;
constexpr unsigned PENDING_SIZE = 2;

// Only one frame can be in a user drag at a time; its rectangle updates
// wait for the end of the drag.
struct FloatWindowState {
  HWND hwndMoveSize = nullptr;
  unsigned pending = 0;
};
FloatWindowState g_float;

unsigned hex_of(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

HWND hosted_child(HWND hwndFloat, const AWIND* window) {
  if (!window || !window->pWndData) return nullptr;
  HWND child = window->pWndData->child;
  return child && GetParent(child) == hwndFloat ? child : nullptr;
}

AWIND* hosted_menu(HWND hwndFloat) {
  AWIND* menu = g_AppWindowServices.XuiMenuWindowOfHost ? g_AppWindowServices.XuiMenuWindowOfHost(hwndFloat) : nullptr;
  return hosted_child(hwndFloat, menu) ? menu : nullptr;
}

void on_size_all(HWND hwnd, AWIND* window) {
  FloatWindow_OnSize(hwnd, window);
  if (AWIND* menu = hosted_menu(hwnd)) FloatWindow_OnSize(hwnd, menu);
}

void on_move_all(HWND hwnd, AWIND* window) {
  FloatWindow_OnMove(hwnd, window);
  if (AWIND* menu = hosted_menu(hwnd)) FloatWindow_OnMove(hwnd, menu);
}

void forward_size_move(HWND hwnd, AWIND* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND child = hosted_child(hwnd, window)) SendMessageA(child, message, wParam, lParam);
  if (AWIND* menu = hosted_menu(hwnd)) SendMessageA(menu->pWndData->child, message, wParam, lParam);
}

// A client size as the frame size that gives it. A zero size stays zero:
// it means "no limit" and must not become a border-sized maximum.
void client_to_frame(HWND hwnd, POINT* size) {
  if (size->x == 0 && size->y == 0) return;
  RECT r{0, 0, size->x, size->y};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  *size = POINT{r.right - r.left, r.bottom - r.top};
}

LRESULT on_paint(HWND hwnd, HWND child) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rcFloat{};
  GetClientRect(hwnd, &rcFloat);
  OZV_ASSERT(0 == rcFloat.left && 0 == rcFloat.top);
  RECT rcChild{};
  GetClientRect(child, &rcChild);
  const int w = rcFloat.right - rcFloat.left;
  const int h = rcFloat.bottom - rcFloat.top;
  const int cw = rcChild.right - rcChild.left;
  const int ch = rcChild.bottom - rcChild.top;
  if (dc) {
    if (w > cw) gdi::PatBlt(dc, cw, 0, w - cw, h, gdi::BLACKNESS);
    if (h > ch) gdi::PatBlt(dc, 0, ch, cw < w ? cw : w, h - ch, gdi::BLACKNESS);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT on_close(HWND hwnd, AWIND* window, WPARAM wParam, LPARAM lParam) {
  OZV_TRACE(3, "FloatWindowProc: WM_CLOSE hWnd = 0x%08x, window = 0x%08X, '%s'\n", hex_of(hwnd), hex_of(window),
            window && window->title ? window->title : "[Unknown]");
  if (!window) return DefWindowProcA(hwnd, WM_CLOSE, wParam, lParam);
  OZV_ASSERT(window->window_flags & WF_VISIBLE);
  // The frame stays: the simulation closes the window through the view
  // module.
  SafeEventProc(EVENT_WINDOW_CLOSE, reinterpret_cast<UINT_PTR>(window));
  return 0;
}

LRESULT on_hit_test(HWND hwnd, AWIND* window, WPARAM wParam, LPARAM lParam) {
  LRESULT hit = DefWindowProcA(hwnd, WM_NCHITTEST, wParam, lParam);
  if (!hosted_child(hwnd, window)) return hit;
  // Any uncovered client point drags the frame; a fixed-size window's
  // border does too, instead of sizing it.
  if (hit == HTCLIENT) return HTCAPTION;
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && !float_window_resizable(window)) return HTCAPTION;
  return hit;
}

void on_set(HWND hwnd, AWIND* window) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  if (float_window_resizable(window)) {
    if (exStyle & WS_EX_CLIENTEDGE) {
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style | WS_THICKFRAME));
      SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_CLIENTEDGE));
    }
  } else if (!(exStyle & WS_EX_CLIENTEDGE)) {
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style & ~WS_THICKFRAME));
    SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle | WS_EX_CLIENTEDGE));
  }
  // During start-up and in a modal dialog the frames keep their state.
  if (StartupInProgress || (g_pMainWindow && g_pMainWindow->GetMDAMode() == MDA_DIALOG)) return;
  const bool show = hosted_child(hwnd, window) && (window->window_flags & WF_VISIBLE);
  ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
  UpdateWindow(hwnd);
}

}  // namespace

bool float_window_resizable(const AWIND* window) {
  if (!window) return false;
  if (window->min_track.x != window->max_track.x || window->min_track.y != window->max_track.y) return true;
  return (window->window_flags & (WF_SNAP_SIZE | WF_SCALE_WITH_PARENT)) != 0;
}

HWND float_window_move_size_frame() { return g_float.hwndMoveSize; }

void FloatWindow_OnSize(HWND hwndFloat, AWIND* window) {
  HWND child = hosted_child(hwndFloat, window);
  if (!child) return;
  RECT client{};
  GetClientRect(hwndFloat, &client);
  MoveWindow(child, 0, 0, client.right, client.bottom, TRUE);
  RECT frame{};
  GetWindowRect(hwndFloat, &frame);
  window->frame.size_x = frame.right - frame.left;
  window->frame.size_y = frame.bottom - frame.top;
  SendMessageA(child, WM_SIZE, SIZE_RESTORED, 0);
  window->pixel.size_x = client.right;
  window->pixel.size_y = client.bottom;
}

void FloatWindow_OnMove(HWND hwndFloat, AWIND* window) {
  HWND child = hosted_child(hwndFloat, window);
  if (!child) return;
  RECT frame{};
  GetWindowRect(hwndFloat, &frame);
  window->frame.x = frame.left;
  window->frame.y = frame.top;
  SendMessageA(child, WM_MOVE, 0, 0);
  RECT client{};
  GetClientRect(hwndFloat, &client);
  HWND main = main_window_hwnd();
  MapWindowPoints(hwndFloat, main, reinterpret_cast<POINT*>(&client), 2);
  const RECT game = main_window_game_rect();
  window->pixel.x = client.left - game.left;
  window->pixel.y = client.top - game.top;
  window->pixel.size_x = client.right - client.left;
  window->pixel.size_y = client.bottom - client.top;
}

LRESULT FloatWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  AWIND* window = app_window_from_hwnd(hwnd);
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs) app_window_atom_set(hwnd, static_cast<AWIND*>(cs->lpCreateParams));
      break;
    }
    case WM_DESTROY:
      app_window_atom_set(hwnd, nullptr);
      break;
    case WM_MOVE:
      if (g_float.hwndMoveSize == hwnd)
        g_float.pending |= PENDING_MOVE;
      else
        on_move_all(hwnd, window);
      break;
    case WM_SIZE:
      if (g_float.hwndMoveSize == hwnd)
        g_float.pending |= PENDING_SIZE;
      else
        on_size_all(hwnd, window);
      break;
    case WM_ACTIVATE:
      // A frame activated before its window is attached has nothing to name.
      if (LOWORD(wParam) != WA_INACTIVE && window)
        SafeEventProc(EVENT_WINDOW_ACTIVATED, reinterpret_cast<UINT_PTR>(window));
      break;
    case WM_SETFOCUS:
      if (HWND child = hosted_child(hwnd, window); child && GetFocus() != child) SetFocus(child);
      break;
    case WM_PAINT:
      if (HWND child = hosted_child(hwnd, window)) return on_paint(hwnd, child);
      // Nothing to draw, but the paint must be taken or it comes back.
      ValidateRect(hwnd, nullptr);
      return 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_CLOSE:
      return on_close(hwnd, window, wParam, lParam);
    case WM_GETMINMAXINFO:
      if (HWND child = hosted_child(hwnd, window)) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        SendMessageA(child, WM_GETMINMAXINFO, wParam, lParam);
        if (info) {
          client_to_frame(hwnd, &info->ptMinTrackSize);
          client_to_frame(hwnd, &info->ptMaxTrackSize);
        }
        return 0;
      }
      break;
    case WM_NCHITTEST:
      return on_hit_test(hwnd, window, wParam, lParam);
    case WM_NCACTIVATE:
      if (g_pMainWindow && g_pMainWindow->IsSwitchingScreenMode()) return 1;
      break;
    case WM_NCRBUTTONDOWN:
      if (HWND child = hosted_child(hwnd, window); child && static_cast<LRESULT>(wParam) == HTCAPTION)
        return SendMessageA(child, message, wParam, lParam);
      break;
    case WM_ENTERSIZEMOVE:
      OZV_ASSERT(NULL == g_float.hwndMoveSize || hwnd == g_float.hwndMoveSize);
      g_float.pending = 0;
      g_float.hwndMoveSize = hwnd;
      forward_size_move(hwnd, window, message, wParam, lParam);
      break;
    case WM_EXITSIZEMOVE:
      OZV_ASSERT(g_float.hwndMoveSize == hwnd);
      if (g_float.pending & PENDING_SIZE) on_size_all(hwnd, window);
      if (g_float.pending & PENDING_MOVE) on_move_all(hwnd, window);
      g_float.pending = 0;
      g_float.hwndMoveSize = nullptr;
      forward_size_move(hwnd, window, message, wParam, lParam);
      break;
    case WM_L_SET:
      if (window && window->pWndData) on_set(hwnd, window);
      break;
    case WM_L_DOCKITSELF:
    case WM_L_UNDOCKITSELF:
      if (window && window->pWndData && window->pWndData->child)
        SendMessageA(window->pWndData->child, message, wParam, lParam);
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
