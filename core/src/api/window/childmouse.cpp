// The child windows' mouse: dispatch to the mouse rectangles and the
// tooltip, the non-client hit test that makes windows movable, resizable,
// closable and click-through, the fades it starts, the cursor, and the
// window's popup menu.
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/childshadow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/contextmenu.h"
#include "core/src/api/window/cursorload.h"
#include "core/src/api/window/ddflip.h"
#include "core/src/api/window/dialog3d.h"
#include "core/src/api/window/floatwindow.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/mouserect.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/api/window/windowshell_links.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/platform/win/ctl/tooltip.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/shell/wndprocs_iface.h"
#include "core/src/window/windowlist_iface.h"
#include "core/src/window/windowsrender_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;

namespace {

// Program events fired around a popup menu, in this order.
constexpr DWORD EVENT_POPUP_BEGIN = 0x20017;
constexpr DWORD EVENT_POPUP_MENU_ENTER = 0x20002;
constexpr DWORD EVENT_POPUP_MENU_LEAVE = 0x20003;
constexpr DWORD EVENT_POPUP_END = 0x20018;
constexpr DWORD CHAIN_MESSAGE_MENU_HELP = 400;
constexpr int kFrameBorder = 4;
constexpr LONG kNarrowGameWidth = 1023;

struct ChildMouse {
  POINT lastCursor{-1, -1};
};
ChildMouse g_childMouse;

bool app_active() { return g_pMainWindow && g_pMainWindow->IsAppActive(); }

bool mouse_is_yoke() {
  const MOUSE_YOKE_STATE* s = g_ControlsServices.MouseYokeState ? g_ControlsServices.MouseYokeState() : nullptr;
  return s && s->device != -1;
}

bool nc_mouse_message(UINT m) { return m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK; }

// The fades a hit starts: this window fades in, every other fading-in
// window that the point does not reach through its mouse rectangles fades
// out.
void fade_on_hit(AWIND* w, MOUSE_MSG* mm) {
  if (w->fade_in_start != 0 || w->layer == LAYER_MESSAGES) return;
  const double now = clock_seconds_get();
  w->fade_in_start = now;
  w->fade_out_start = 0;
  if (!g_WindowServices.WindowListGet) return;
  AWIND* list[MAX_WINDOWS];
  const int n = g_WindowServices.WindowListGet(list, MAX_WINDOWS);
  for (int i = 0; i < n; ++i) {
    AWIND* other = list[i];
    if (!other || other == w || other->fade_in_start == 0) continue;
    if (!mouse_window_event(other, other, mm, nullptr)) {
      other->fade_in_start = 0;
      other->fade_out_start = now;
    }
  }
}

LONG game_right() { return main_window_game_rect().right; }

}  // namespace

LRESULT ChildWindow::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  mouse_buttons_poll(FALSE);
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_NCLBUTTONDOWN ||
      message == WM_NCRBUTTONDOWN)
    g_nLastInputWasMouseButton = 2;
  const bool active = app_active();
  if (message == WM_L_MOUSEHELP) {
    if (active && g_nMenuHelpPending) {
      const int help = g_nMenuHelpPending;
      g_nMenuHelpPending = 0;
      chain_broadcast(CHAIN_MESSAGE, CHAIN_MESSAGE_MENU_HELP, reinterpret_cast<void*>(static_cast<std::intptr_t>(help)));
    }
    return 0;
  }
  MOUSE_MSG mm{m_hWnd, message, wParam, lParam, pt.x, pt.y};
  BOOL handled = FALSE;
  if (active && !g_bMouseSuspended) {
    handled = mouse_window_event(m_pAWind, m_pAWind, &mm, nullptr);
    if (m_pWndData && m_pWndData->tooltip) {
      const DWORD pos = GetMessagePos();
      MSG relay{m_hWnd, message, wParam, lParam, GetMessageTime(),
                POINT{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))}};
      SendMessageA(m_pWndData->tooltip, plat::win::ctl::TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
  }
  if (message != WM_MOUSEMOVE && message != WM_NCMOUSEMOVE && message != WM_NCHITTEST) mouse_buttons_poll(TRUE);
  if (message != WM_NCHITTEST) return handled ? 0 : DefWindowProcA(m_hWnd, message, wParam, lParam);

  if (g_bMouseSuspended) return 0;
  AWIND* w = m_pAWind;
  const std::uint32_t flags = w->window_flags;
  int r = 0;
  if (w->service_function) {
    // left/top carry the point, right the answer.
    RECT rec{pt.x, pt.y, 0, 0};
    r = w->service_function(SERVICE_HITTEST, w, 0, &rec);
  }
  bool hit = r == 2;
  if (r == 0) {
    if (flags & WF_NONRECTANGULAR) {
      if (w->offscreen_num == NO_SHARED_BUFFER) {
        const IMAGE& img = w->offscreen;
        const bool inside = img.image && pt.x >= 0 && pt.y >= 0 && pt.x < img.dim.x && pt.y < img.dim.y;
        const bool opaque = (w->open_flags & WOPEN_NO_SHAPED_HITTEST) || (inside && DDFlipColorKeyTest(&img, pt.x, pt.y));
        if (opaque)
          hit = true;
        else
          r = 1;
      }
    } else {
      hit = true;
    }
  }
  if (hit) {
    fade_on_hit(w, &mm);
  } else {
    if (w->fade_in_start != 0) {
      w->fade_in_start = 0;
      w->fade_out_start = clock_seconds_get();
    }
    if (r == 1) return HTTRANSPARENT;
  }
  if ((flags & WF_CHILD_3D) || handled) return HTCLIENT;
  const LRESULT def = DefWindowProcA(m_hWnd, message, wParam, lParam);
  if ((flags & WF_UNDOCKED) || def != HTCLIENT) return def;

  if ((flags & WF_CAPTION_ZONES) || (!(flags & WF_FULLSCREEN) && float_window_resizable(w))) {
    RECT wr{};
    GetWindowRect(m_hWnd, &wr);
    const LONG L = wr.left + kFrameBorder, T = wr.top + kFrameBorder;
    const LONG R = wr.right - kFrameBorder, B = wr.bottom - kFrameBorder;
    const LONG x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
    if (x < L && y < T) return HTTOPLEFT;
    if (x < L && y > B) return HTBOTTOMLEFT;
    if (x > R && y < T) return HTTOPRIGHT;
    if (x > R && y > B) return HTBOTTOMRIGHT;
    if (x < L) return HTLEFT;
    if (x > R) return HTRIGHT;
    if (y < T) return HTTOP;
    if (y > B) return HTBOTTOM;
    if (flags & WF_CAPTION_ZONES) {
      const LONG m = game_right() > kNarrowGameWidth ? 20 : 10;
      if (y <= T + m && x < R - m) return HTCAPTION;
      if (y <= T + m && x >= R - m) return HTCLOSE;
    }
  }
  if (flags & WF_TRANSPARENT) return HTTRANSPARENT;
  if (!(flags & WF_FULLSCREEN)) return HTCAPTION;
  return HTCLIENT;
}

BOOL ChildWindow::OnSetCursor(WPARAM, LPARAM lParam) {
  POINT pt{};
  GetCursorPos(&pt);
  if (pt.x != g_childMouse.lastCursor.x || pt.y != g_childMouse.lastCursor.y) cursor_hide_countdown = 100;
  g_childMouse.lastCursor = pt;
  if (application_cursor_auto_hidden()) {
    SetCursor(nullptr);
    return TRUE;
  }
  if (mouse_is_yoke()) {
    SetCursor(cursor_load(nullptr, IDC_CROSS));
    return TRUE;
  }
  return mouse_cursor_set(m_pAWind, static_cast<SHORT>(LOWORD(lParam))) ? TRUE : FALSE;
}

void ChildWindow::PostPopupMenu(HWND, const MOUSE_MSG* msg, int source, int help) {
  if (!msg) return;
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(CHILD_POPUP_POST), &block, 1);
  auto* post = static_cast<CHILD_POPUP_POST*>(block);
  if (!post) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unexpected NULL Pointer");
    return;
  }
  *post = CHILD_POPUP_POST{msg->hwnd, msg->message, msg->wParam, msg->lParam, msg->x, msg->y, source, help};
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "PostPopupMenu!!!\n");
  // A record that cannot be posted would never be freed.
  if (!PostMessageA(msg->hwnd, WM_L_CONTEXT, 0, reinterpret_cast<LPARAM>(post))) memory_free_ptr(post);
}

void ChildWindow::HandlePostedPopupMenu(CHILD_POPUP_POST* posted) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "HandlePostedPopupMenu!!!\n");
  if (!posted) return;
  OZV_ASSERT(posted->hwnd == m_hWnd);
  OZV_ASSERT(!(m_pAWind->window_flags & WF_LOCKED));
  const MOUSE_MSG mm{posted->hwnd, posted->message, posted->wParam, posted->lParam, posted->x, posted->y};
  const int source = posted->source;
  const int help = posted->help;
  memory_free_ptr(posted);
  DisplayPopupMenu(&mm, source, help);
}

void ChildWindow::DisplayPopupMenu(const MOUSE_MSG* msg, int source, int help) {
  if (!msg || !application_input_is_enabled()) return;
  AWIND* w = m_pAWind;
  if (w->window_flags & WF_LOCKED) {
    PostPopupMenu(m_hWnd, msg, source, help);
    return;
  }
  if (w->window_flags & WF_NO_CONTEXT_MENU) return;
  POINT pos{};
  if (msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONDBLCLK) {
    pos = POINT{static_cast<SHORT>(LOWORD(msg->lParam)), static_cast<SHORT>(HIWORD(msg->lParam))};
  } else if (msg->message == WM_NCHITTEST || nc_mouse_message(msg->message) || msg->message == WM_MOUSEWHEEL) {
    pos = POINT{static_cast<SHORT>(LOWORD(msg->lParam)), static_cast<SHORT>(HIWORD(msg->lParam))};
    ScreenToClient(msg->hwnd, &pos);
  } else {
    OZV_ASSERT(0);
    return;
  }
  if (help) g_nMenuHelpPending = help;

  SafeEventProc(EVENT_POPUP_BEGIN, 0);
  const MENU_STATE mode = menu_state_get();
  if (mode != MENU_STATE_LIVE) menu_state_set(MENU_STATE_BUILT);
  SafeEventProc(EVENT_POPUP_MENU_ENTER, 0);
  if (mode != MENU_STATE_LIVE) menu_state_set(mode);

  const bool fullScreen = g_pMainWindow && g_pMainWindow->IsFullScreen();
  if (!StartupInProgress && fullScreen) windows_render(1);

  CXuiMenuWindow* host = nullptr;
  HWND main = main_window_hwnd();
  if (w->window_flags & WF_UNDOCKED) {
    HWND frame = m_pWndData ? m_pWndData->frame : nullptr;
    host = frame ? XuiMenu_HostWindowFromHWND(frame) : nullptr;
    if (!host && frame) {
      OZV_ASSERT(frame == GetAncestor(m_hWnd, GA_ROOT));
      host = XuiMenuCommon_CreateHostWindow(frame, MENU_HOST_FLOAT);
      if (DisplayDeviceManager* m = display_device_manager()) m->RefreshDevices();
    }
  } else if (fullScreen) {
    HWND root = GetAncestor(m_hWnd, GA_ROOT);
    if (root && root != main) {
      host = XuiMenu_HostWindowFromHWND(root);
      if (!host) host = XuiMenuCommon_CreateHostWindow(root, MENU_HOST_DEVICE);
    }
  }
  if (!host) host = XuiMainMenu_GetHostWindow();
  if (host && host->GetHWND())
    SetWindowPos(host->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  simCreateContextMenu(w);
  if (!(w->window_flags & WF_DEFAULT_3D)) ChildShadowWindow::CreateChildShadowWindow(m_hWnd, pos, CHILD_SHADOW_MOVE);
  xui_menu_track_popup(w, static_cast<HXUIOBJ>(reinterpret_cast<std::uintptr_t>(w->popup_menu)), pos.x, pos.y);

  SafeEventProc(EVENT_POPUP_MENU_LEAVE, 0);
  SafeEventProc(EVENT_POPUP_END, 0);
}

void child_window_mouse_links_install() {
  g_AppWindowServices.MouseRectsWindowClosed = &mouse_rects_window_closed;
  g_AppWindowServices.ChildShadowDrawOutline = &child_shadow_draw_outline;
  g_ShellServices.ChildShadowCreate = &ChildShadowWindow::CreateChildShadowWindow;
  g_ShellServices.MouseRepeatStep = &mouse_tick;
  g_ShellServices.MouseSetCursorForHitTest = [](int hitTest) { return mouse_cursor_set(nullptr, hitTest) != 0; };
  g_ShellServices.ChildCursorRule = [](ChildWindow* child, WPARAM wParam, LPARAM lParam) {
    return child ? child->OnSetCursor(wParam, lParam) : FALSE;
  };
  g_AppWindowServices.ChildWindowOnMouseMessage = [](ChildWindow* child, UINT message, WPARAM wParam, LPARAM lParam,
                                                     POINT pt) {
    return child->OnMouseMessage(message, wParam, lParam, pt);
  };
  g_AppWindowServices.ChildWindowHandlePostedPopupMenu = [](ChildWindow* child, LPARAM record) {
    child->HandlePostedPopupMenu(reinterpret_cast<CHILD_POPUP_POST*>(record));
  };
}
