// Commands and mouse input of the application child windows: the context
// menu's and window menu's commands, and the mouse, which either drives the
// controls' mouse-yoke device or goes to the window's mouse dispatcher
// (mouse rectangles, sizing borders, context menu).
#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/dialog3d.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/childwndproc.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/wndprocs_iface.h"

namespace win = plat::win;

namespace {

constexpr UINT CMD_DOCK_TOGGLE = 0x201;
constexpr UINT CMD_CLOSE = 0x202;
constexpr UINT CMD_OPACITY_25 = 0x203;
constexpr UINT CMD_OPACITY_50 = 0x204;
constexpr UINT CMD_OPACITY_75 = 0x205;
constexpr UINT CMD_OPACITY_100 = 0x206;
constexpr UINT CMD_LINK_VIEWS = 0x220;
constexpr UINT CMD_HIDE_MENU = 0x300;
constexpr UINT CMD_MOUSE_AS_YOKE = 0x400;
constexpr UINT CMD_CHAIN_400 = 0x500;
constexpr UINT CMD_WINDOW_MENU_FIRST = 0x7801;
constexpr UINT CMD_WINDOW_MENU_LAST = 0x7EFF;
constexpr UINT CMD_LINK_VIEWS_POSTED = 0x10468;
constexpr DWORD CHAIN_MSG_CONTEXT_500 = 400;
constexpr int WHEEL_NOTCH = 120;
// Hit-test answers that keep their meaning while the mouse flies the yoke.
constexpr LRESULT HIT_TEST_PASSED_ON = -1;

POINT lparam_point(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// The controls' mouse-yoke state while the mouse drives a yoke, else null.
MOUSE_YOKE_STATE* yoke_state() {
  MOUSE_YOKE_STATE* state = g_ControlsServices.MouseYokeState ? g_ControlsServices.MouseYokeState() : nullptr;
  return state && state->device != -1 ? state : nullptr;
}

MOUSE_YOKE_DEVICE* yoke_device(const MOUSE_YOKE_STATE* state) {
  return g_ControlsServices.MouseYokeDevice ? g_ControlsServices.MouseYokeDevice(state->device) : nullptr;
}

// The yoke follows the cursor across the main window's game area, -1 to 1
// on each axis. False when the cursor cannot be read: the message is then
// swallowed.
bool yoke_move(const MOUSE_YOKE_STATE* state) {
  if (!g_pMainWindow) return true;
  POINT pt{};
  if (!win::GetCursorPos(&pt) || !win::ScreenToClient(g_pMainWindow->GetHWnd(), &pt)) return false;
  const RECT game = main_window_game_rect();
  const float width = static_cast<float>(game.right);
  const float height = static_cast<float>(game.bottom);
  MOUSE_YOKE_DEVICE* device = yoke_device(state);
  // An empty game area has no centre to measure from: the yoke stays put.
  if (!device || width <= 0 || height <= 0) return true;
  device->x = (2.0f * static_cast<float>(pt.x) - width) / width;
  device->y = (2.0f * static_cast<float>(pt.y) - height) / height;
  return true;
}

void yoke_button(MOUSE_YOKE_STATE* state, int button, int sense, bool down) {
  if (state->senseMode) {
    state->sense[sense] = down ? 1 : 0;
    return;
  }
  MOUSE_YOKE_DEVICE* device = yoke_device(state);
  if (!device) return;
  device->buttons[button] = down ? 1 : 0;
  device->buttonValues[button] = 0;
}

void yoke_wheel(MOUSE_YOKE_STATE* state, WPARAM wParam) {
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const bool forward = delta > 0;
  if (state->senseMode) {
    state->sense[forward ? MOUSE_SENSE_WHEEL_FORWARD : MOUSE_SENSE_WHEEL_BACKWARD] = 1;
    return;
  }
  MOUSE_YOKE_DEVICE* device = yoke_device(state);
  if (!device) return;
  const int button = forward ? MOUSE_YOKE_BUTTON_WHEEL_FORWARD : MOUSE_YOKE_BUTTON_WHEEL_BACKWARD;
  device->buttons[button] = 1;
  device->buttonValues[button] = 0;
  if (forward)
    device->wheelForward = delta / WHEEL_NOTCH;
  else
    device->wheelBackward = delta / -WHEEL_NOTCH;
}

// The button changes of one mouse message (client or non-client).
void yoke_buttons(MOUSE_YOKE_STATE* state, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: yoke_button(state, MOUSE_YOKE_BUTTON_LEFT, MOUSE_SENSE_LEFT, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: yoke_button(state, MOUSE_YOKE_BUTTON_LEFT, MOUSE_SENSE_LEFT, false); break;
    case WM_MBUTTONDOWN:
    case WM_NCMBUTTONDOWN: yoke_button(state, MOUSE_YOKE_BUTTON_MIDDLE, MOUSE_SENSE_MIDDLE, true); break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: yoke_button(state, MOUSE_YOKE_BUTTON_MIDDLE, MOUSE_SENSE_MIDDLE, false); break;
    case WM_XBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_NCXBUTTONUP: {
      const bool down = message == WM_XBUTTONDOWN || message == WM_NCXBUTTONDOWN;
      const WORD which = GET_XBUTTON_WPARAM(wParam);
      if (which == 1) yoke_button(state, MOUSE_YOKE_BUTTON_X1, MOUSE_SENSE_X1, down);
      if (which == 2) yoke_button(state, MOUSE_YOKE_BUTTON_X2, MOUSE_SENSE_X2, down);
      break;
    }
    case WM_MOUSEWHEEL: yoke_wheel(state, wParam); break;
    default: break;
  }
}

LRESULT dispatch(ChildWindow* child, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  if (g_AppWindowServices.ChildWindowOnMouseMessage)
    return g_AppWindowServices.ChildWindowOnMouseMessage(child, message, wParam, lParam, pt);
  return win::DefWindowProcA(child->m_hWnd, message, wParam, lParam);
}

void raise(DWORD code, UINT_PTR data) { SafeEventProc(code, data); }

void toggle_menu_bar() {
  STARTUP_STATE& state = startup_state();
  bool show;
  if (g_pMainWindow && g_pMainWindow->IsFullScreen()) {
    state.hideMenuFullscreen = !state.hideMenuFullscreen;
    show = !state.hideMenuFullscreen && !state.alwaysHideMenuFullscreen;
  } else {
    state.hideMenuNormal = !state.hideMenuNormal;
    show = !state.hideMenuNormal;
  }
  XuiMainMenu_Show(show);
}

}  // namespace

LRESULT ChildWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  AWIND* w = m_pAWind;
  const UINT command = LOWORD(wParam);
  if (command >= CMD_WINDOW_MENU_FIRST && command <= CMD_WINDOW_MENU_LAST) {
    if (!w->popup_menu) {
      OZV_ASSERT_MSG(false, "No hmenu set in object ChildWindow::OnCommand");
    } else if (!lParam) {
      OZV_ASSERT_MSG(false, "GetMenuItemInfo failed in ChildWindow::OnCommand");
    } else {
      reinterpret_cast<MENU_DYNAMIC_CALLBACK>(lParam)(command);
    }
    return 0;
  }
  switch (command) {
    case CMD_DOCK_TOGGLE:
      if (w->opacity != 1.0f) {
        if (w->window_flags & WF_UNDOCKED) {
          // About to dock: it shows at full strength and fades from there.
          w->fade_in_start = 1.0;
          w->fade_out_start = 0;
          w->fade_amount = 1.0f - w->opacity;
        } else {
          w->fade_out_start = 0;
          w->fade_in_start = 0;
          w->fade_amount = 0;
        }
      }
      raise(EVENT_WINDOW_DOCK_TOGGLE, reinterpret_cast<UINT_PTR>(w));
      return 0;
    case CMD_CLOSE: raise(EVENT_WINDOW_CLOSE, reinterpret_cast<UINT_PTR>(w)); return 0;
    case CMD_OPACITY_25:
    case CMD_OPACITY_50:
    case CMD_OPACITY_75:
      w->opacity = 0.25f * static_cast<float>(command - CMD_OPACITY_25 + 1);
      w->fade_in_start = clock_seconds_get();
      return 0;
    case CMD_OPACITY_100: w->opacity = 1.0f; return 0;
    case CMD_LINK_VIEWS: application_post_command(CMD_LINK_VIEWS_POSTED, 0); return 0;
    case CMD_HIDE_MENU: toggle_menu_bar(); return 0;
    case CMD_MOUSE_AS_YOKE: raise(CMD_MOUSE_AS_YOKE, 0); return 0;
    case CMD_CHAIN_400: chain_broadcast(CHAIN_MESSAGE, CHAIN_MSG_CONTEXT_500, nullptr); return 0;
    case 0x1509:
    case 0x150C:
    case 0x150D:
    case 0x150E:
    case 0x1558:
    case 0x1559:
    case 0x155A:
    case 0x155B: raise(command, 0); return 0;
    default: return win::DefWindowProcA(m_hWnd, WM_COMMAND, wParam, lParam);
  }
}

LRESULT ChildWindow::OnNcMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT pt = lparam_point(lParam);
  win::ScreenToClient(m_hWnd, &pt);
  MOUSE_YOKE_STATE* yoke = yoke_state();
  if (yoke && message != WM_NCHITTEST && message != WM_NCRBUTTONDOWN && message != WM_NCRBUTTONUP) {
    if (!yoke_move(yoke)) return 0;
    yoke_buttons(yoke, message, wParam);
    // A press on the frame is a yoke button now: the default handling would
    // close, move or size the window with it.
    if (message != WM_NCMOUSEMOVE) return 0;
    return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
  }
  if (message == WM_NCLBUTTONDOWN) {
    if (static_cast<int>(wParam) == HTCLOSE) {
      raise(EVENT_WINDOW_CLOSE, reinterpret_cast<UINT_PTR>(m_pAWind));
      return 0;
    }
    if (g_ShellServices.ChildShadowCreate) g_ShellServices.ChildShadowCreate(m_hWnd, pt, static_cast<int>(wParam));
  }
  LRESULT result = dispatch(this, message, wParam, lParam, pt);
  // While the mouse flies the yoke the frame offers no sizing, moving or
  // closing areas.
  if (message == WM_NCHITTEST && yoke && result != HTNOWHERE && result != HIT_TEST_PASSED_ON) result = HTCLIENT;
  return result;
}

LRESULT ChildWindow::OnClientMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT pt = lparam_point(lParam);
  if (MOUSE_YOKE_STATE* yoke = yoke_state()) {
    if (!yoke_move(yoke)) return 0;
    yoke_buttons(yoke, message, wParam);
    return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
  }
  return dispatch(this, message, wParam, lParam, pt);
}

LRESULT child_window_double_click(ChildWindow* child, UINT message, WPARAM wParam, LPARAM lParam) {
  if (MOUSE_YOKE_STATE* yoke = yoke_state()) {
    if (!yoke_move(yoke)) return 0;
    return win::DefWindowProcA(child->m_hWnd, message, wParam, lParam);
  }
  return dispatch(child, message, wParam, lParam, lparam_point(lParam));
}
