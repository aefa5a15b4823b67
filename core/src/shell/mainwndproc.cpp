// The main window's procedure and its message switch: keeps the screen
// mode, activation and display devices consistent with the window's
// messages, turns commands and notifications into program events, and ends
// the process in order on close.
#include "core/src/shell/mainwndproc.h"

#include <cstdint>
#include <cstdio>

#include "core/src/api/apiapp.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/devicenotify.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/api/window/windowplacement.h"
#include "core/src/aui/aui_services.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/flight/flight_services.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/atom.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appcallbacks_iface.h"
#include "core/src/shell/application.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/wndprocs_iface.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

constexpr UINT WM_L_DEVICECHANGE = WM_USER + 123;
constexpr DWORD EVENT_ACTIVATE = 0x2000B;
constexpr DWORD EVENT_EXIT = 0x100C4;
constexpr UINT CMD_MAIN_WINDOW_RESIZE = 0x1103;
constexpr LPARAM KEY_ALT_DOWN = 0x20000000;
constexpr LPARAM KEY_REPEAT = 0x40000000;
constexpr LPARAM KEY_RELEASE = static_cast<LPARAM>(0x80000000u);

// Volume arrivals and removals carry the drives' unit mask.
struct DEV_BROADCAST_VOLUME {
  DWORD dbcv_size;
  DWORD dbcv_devicetype;
  DWORD dbcv_reserved;
  DWORD dbcv_unitmask;
  WORD dbcv_flags;
};
constexpr WORD DBTF_MEDIA = 1;

constexpr WPARAM WTS_CONSOLE_CONNECT = 1;
constexpr WPARAM WTS_REMOTE_CONNECT = 3;
constexpr int MSG_KIND_REMOTE_SESSION = 101;

struct MainWndProcState {
  bool activateGuard = false;  // WM_ACTIVATEAPP re-entry
  int wheelNesting = 0;        // WM_MOUSEWHEEL forwarding
  POINT lastCursor{-1, -1};    // at the previous WM_SETCURSOR
  bool lastCursorKnown = false;
};
MainWndProcState s;

void refresh_devices(const char* where, const char* message) {
  OZV_TRACE(3, "%s:%d: %s. Calling DisplayDeviceManager::RefreshDevices()\n", where, __LINE__, message);
  if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
}

// 0 when done; -1 when the enumeration failed.
int enumerate_devices() {
  if (auto enumerate = g_G2dServices.DisplayDevicesEnumerate) return enumerate() == -1 ? -1 : 0;
  return 0;
}

void notify_window_change() {
  if (auto notify = g_AuiServices.UIManagerNotifyWindowChange) notify();
}

struct ChildSend {
  HWND parent;
  UINT message;
};
BOOL send_to_child(HWND hwnd, LPARAM param) {
  const auto* send = reinterpret_cast<const ChildSend*>(param);
  // Only the main window's own children: grandchildren get theirs from
  // their parents.
  if (win::GetParent(hwnd) == send->parent) win::SendMessageA(hwnd, send->message, 0, 0);
  return TRUE;
}
void send_to_children(HWND parent, UINT message) {
  ChildSend send{parent, message};
  win::EnumChildWindows(parent, send_to_child, reinterpret_cast<LPARAM>(&send));
}

BOOL tool_window_to_screen(HWND hwnd, LPARAM) {
  if (!win::IsWindowVisible(hwnd)) return TRUE;
  if (!(static_cast<DWORD>(win::GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW)) return TRUE;
  RECT rc{};
  win::GetWindowRect(hwnd, &rc);
  if (!win::MonitorFromRect(&rc, MONITOR_DEFAULTTONULL))
    win::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void save_adapters() { window_docking_save(); }
void restore_adapters() { window_docking_restore(); }
void forget_devices() {
  if (auto forget = g_G2dServices.DisplayDevicesForget) forget();
}

}  // namespace

void main_window_hard_exit(UINT exitCode) {
  if (auto finish = g_FlightServices.FlightRecorderFinish) finish();
  // Settings the run changed would be lost with the process: write them
  // out before it ends.
  if (configuration_main_file_get()) config_flush(nullptr);
  if (auto end = g_ShellServices.ShellProcessEnd) {
    end(exitCode);
    return;
  }
  plat::sys::ExitProcessNow(exitCode);
}

LRESULT MainWindow::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return win::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void MainWindow::ReleaseSnapshot() {
  if (m_hBitmapMain) plat::gdi::DeleteObject(m_hBitmapMain);
  m_hBitmapMain = nullptr;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_CREATE: return OnCreate(wParam, lParam);
    case WM_DESTROY: return OnDestroy();
    case WM_MOVE: return OnMove(wParam, lParam);
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_ACTIVATE: return OnActivate(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_PAINT: return OnPaint(wParam, lParam);
    case WM_CLOSE: return OnClose(wParam, lParam);
    case WM_ERASEBKGND: return static_cast<LRESULT>(0xFFFFFFFF);
    case WM_ACTIVATEAPP: return OnActivateApp(wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(wParam, lParam);
    case WM_MOUSEACTIVATE: {
      const int hit = static_cast<SHORT>(LOWORD(lParam));
      if (!m_bAppActive && (hit == HTCLIENT || hit == HTCAPTION)) return MA_NOACTIVATE;
      return Default(message, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos && pos->x >= MAIN_WINDOW_OFFSCREEN) {
        pos->x = m_rcShell.left;
        pos->y = m_rcShell.top;
        pos->cx = m_rcShell.right - m_rcShell.left;
        pos->cy = m_rcShell.bottom - m_rcShell.top;
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(wParam, lParam);
    case WM_POWER:
      if (wParam == 1 && m_bAppActive) return -1;
      return Default(message, wParam, lParam);
    case WM_COPYDATA: {
      // The second instance reads the answer: it tells whether the record
      // was taken.
      const LRESULT taken = OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      const LRESULT def = Default(message, wParam, lParam);
      return taken ? taken : def;
    }
    case WM_DISPLAYCHANGE: return OnDisplayChange(wParam, lParam);
    case WM_NCPAINT: return OnNcPaint(wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return OnKeyDown(message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP: return OnKeyUp(message, wParam, lParam);
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam);
    case WM_DEVICECHANGE: return OnDeviceChange(wParam, lParam);
    case WM_ENTERSIZEMOVE: return OnEnterSizeMove(wParam, lParam);
    case WM_EXITSIZEMOVE: return OnExitSizeMove(wParam, lParam);
    case WM_WTSSESSION_CHANGE: return OnSessionChange(wParam, lParam);
    case WM_DWMSENDICONICTHUMBNAIL: return 0;
    case WM_DWMSENDICONICLIVEPREVIEWBITMAP: return OnLivePreviewBitmap(wParam, lParam);
    case WM_L_MOUSEREPEAT:
      if (auto step = g_ShellServices.MouseRepeatStep) step();
      return Default(message, wParam, lParam);
    case WM_L_VIDEODONE:
      floating_windows_set();
      return Default(message, wParam, lParam);
    case WM_L_FLOATACTIVATE: return Default(message, wParam, lParam);
    case WM_L_D3D_RESET: return On_L_D3D_Reset(wParam, lParam);
    case WM_L_PANIC: return OnPanic(wParam, lParam);
    case WM_L_DEVICECHANGE:
      SafeEventProc(0x2001B, 0);
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

LRESULT MainWindow::OnCreate(WPARAM wParam, LPARAM lParam) {
  m_uQueryCancelAutoPlay = win::RegisterWindowMessageA("QueryCancelAutoPlay");
  char title[513] = "";
  if (resource_string_get(2, title, sizeof title) > 0) win::SetWindowTextA(m_hWnd, title);
  // Input-method contexts and the desktop window manager's previews have
  // no counterpart on this system: text input comes as SDL editing events
  // and there is no iconic preview to allow.
  device_notification_register(m_hWnd);
  CheckDesktopAvailable();
  return Default(WM_CREATE, wParam, lParam);
}

LRESULT MainWindow::OnDestroy() {
  const STARTUP_STATE& state = startup_state();
  char value[16];
  std::snprintf(value, sizeof value, "%d", state.hideMenuNormal);
  configuration_string_set("MAIN", "HideMenuNormal", value);
  std::snprintf(value, sizeof value, "%d", state.hideMenuFullscreen);
  configuration_string_set("MAIN", "HideMenuFullscreen", value);
  if (m_bIsFullScreen) {
    OZV_TRACE(103, "********************************************\n");
    OZV_TRACE(103, "** We are still full screen in WM_DESTROY **\n");
    OZV_TRACE(103, "********************************************\n");
    FullScreenOff();
  }
  win::PostQuitMessage(0);
  return 0;
}

LRESULT MainWindow::OnClose(WPARAM wParam, LPARAM lParam) {
  if (m_iModal > 0 || (StartupInProgress && !m_hShellWindow)) {
    main_window_hard_exit(0);
    return 0;
  }
  if (auto unregister = g_ShellServices.DeviceNotificationUnregister) unregister();
  if (auto unregister = g_ShellServices.SessionNotificationUnregister) unregister();
  application_timer_stop();
  application_callbacks_stop();
  if (application_exit_begin()) Hide();
  const APPLICATION_CALLBACKS* callbacks = application_callbacks_get();
  if (callbacks && callbacks->Shutdown && g_bStartUpCallbackRan) callbacks->Shutdown();
  return Default(WM_CLOSE, wParam, lParam);
}

LRESULT MainWindow::OnActivateApp(WPARAM wParam, LPARAM lParam) {
  if (m_bInSizeMove) return Default(WM_ACTIVATEAPP, wParam, lParam);
  if (IsSwitchingScreenMode()) {
    OZV_TRACE(3, "WM_ACTIVATEAPP: during fullscreen/window mode switch\n");
    return Default(WM_ACTIVATEAPP, wParam, lParam);
  }
  if (s.activateGuard) {
    if (wParam)
      OZV_TRACE(3, m_bAppActive ? "WM_ACTIVATEAPP: Activate received whilst already going active.\n"
                                : "WM_ACTIVATEAPP: Activate received whilst already going deactive.\n");
    else
      OZV_TRACE(3, m_bAppActive ? "WM_ACTIVATEAPP: Deactivate received whilst already going active.\n"
                                : "WM_ACTIVATEAPP: Deactivate received whilst already going deactive.\n");
    return 0;
  }
  s.activateGuard = true;
  bool active = wParam != 0;
  if (!CheckDesktopAvailable()) {
    OZV_TRACE(3, "WM_ACTIVATEAPP: Desktop is not available, forcing not active\n");
    active = false;
  }
  // The language bar follows the message, not the forced state: it shows
  // while the program is inactive.
  if (auto show = g_DialogsServices.ImeLanguageBarShow) show(wParam == 0 ? 1 : 0);
  bool eventSent = false;
  if (active) {
    if (m_bAppActive) {
      OZV_TRACE(3, "WM_ACTIVATEAPP: **** BOGUS - Already active****\n");
    } else {
      m_bAppActive = true;
      if (DisplayDeviceManager* manager = display_device_manager()) {
        if (manager->GetDeviceCount() == 0) {
          const int enumerated = enumerate_devices();
          OZV_ASSERT_MSG(enumerated != -1, "GetDisplayDeviceManager()->EnumerateDevices() != 0xffffffff");
        }
        manager->RefreshDevices();
      }
      restore_adapters();
    }
  } else if (!m_bAppActive) {
    OZV_TRACE(3, "WM_ACTIVATEAPP: **** BOGUS - Already non-active****\n");
  } else {
    m_bAppActive = false;
    if (m_bIsFullScreen || !m_bDesktopAvailable) {
      save_adapters();
      if (!StartupInProgress) SafeEventProc(EVENT_ACTIVATE, wParam);
      eventSent = true;
      forget_devices();
      if (g_pDisplayDeviceManager) FullScreenOff();
    }
  }
  if (StartupInProgress)
    OZV_TRACE(3, "QzX: suppressing EVENT_ACTIVATE, StartupInProgress=TRUE\n");
  else if (!eventSent)
    SafeEventProc(EVENT_ACTIVATE, wParam);
  IdleUpdate();
  config_deinit();
  s.activateGuard = false;
  return 0;
}

LRESULT MainWindow::OnActivate(WPARAM wParam, LPARAM lParam) {
  OZV_TRACE(3, "WM_ACTIVATE: ACTIVE = %d MINIMIZED = %d %X (%X)\n", LOWORD(wParam), HIWORD(wParam),
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(win::GetLastActivePopup(m_hWnd))),
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_hWnd)));
  if (wParam && m_bDeviceResetPending) win::SendMessageA(m_hWnd, WM_L_D3D_RESET, 0, 0);
  if (LOWORD(wParam) != WA_ACTIVE) IdleUpdate();
  return Default(WM_ACTIVATE, wParam, lParam);
}

void MainWindow::CheckClientRect(LPARAM lParam) {
  RECT rc{};
  win::GetClientRect(m_hWnd, &rc);
  const bool same = rc.left == m_rcClient.left && rc.top == m_rcClient.top && rc.right == m_rcClient.right &&
                    rc.bottom == m_rcClient.bottom;
  if (same && lParam != 0) return;
  m_rcClient = rc;
  if (!CanRender()) return;
  DisplayDeviceManager* manager = display_device_manager();
  if (DisplayDevice* device = manager ? manager->GetDeviceFromWindowPlacement(m_hWnd) : nullptr) {
    if (auto update = g_G2dServices.DisplayDeviceUpdateRect) update(device);
  }
  send_to_children(m_hWnd, WM_L_SET);
}

LRESULT MainWindow::OnSize(WPARAM wParam, LPARAM lParam) {
  if (m_bInSizeMove) return 0;
  if (IsSwitchingScreenMode() && m_bIsFullScreen) {
    OZV_TRACE(3, "WM_SIZE while fullscreen\n");
    return 0;
  }
  if (m_hShellWindow) {
    if (wParam == SIZE_MINIMIZED) win::ShowWindow(m_hShellWindow, SW_HIDE);
    if (wParam == SIZE_RESTORED) win::ShowWindow(m_hShellWindow, SW_SHOW);
  }
  if (win::IsIconic(m_hWnd)) {
    OZV_TRACE(3, "WM_SIZE while iconic\n");
    return 0;
  }
  CheckClientRect(lParam);
  notify_window_change();
  refresh_devices("MainWindow::OnSize", "WM_SIZE");
  return Default(WM_SIZE, wParam, lParam);
}

LRESULT MainWindow::OnMove(WPARAM wParam, LPARAM lParam) {
  if (m_bInSizeMove) return 0;
  notify_window_change();
  refresh_devices("MainWindow::OnMove", "WM_MOVE");
  return Default(WM_MOVE, wParam, lParam);
}

LRESULT MainWindow::OnEnterSizeMove(WPARAM wParam, LPARAM lParam) {
  OZV_ASSERT(m_hBitmapMain == NULL);
  ReleaseSnapshot();
  // The window layer gives no device context of a window outside its
  // paint, so no snapshot of the client area can be taken: painting during
  // the loop leaves the area as it is.
  SafeEventProc(0x20017, 0);
  m_bInSizeMove = true;
  return Default(WM_ENTERSIZEMOVE, wParam, lParam);
}

LRESULT MainWindow::OnExitSizeMove(WPARAM wParam, LPARAM lParam) {
  SafeEventProc(0x20018, 0);
  m_bInSizeMove = false;
  ReleaseSnapshot();
  if (!(IsSwitchingScreenMode() && m_bIsFullScreen)) {
    if (win::IsIconic(m_hWnd)) {
      OZV_TRACE(3, "WM_SIZE while iconic\n");
      return 0;
    }
    CheckClientRect(0);
  }
  send_to_children(m_hWnd, WM_EXITSIZEMOVE);
  IdleUpdate();
  notify_window_change();
  if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
  return Default(WM_EXITSIZEMOVE, wParam, lParam);
}

LRESULT MainWindow::OnPaint(WPARAM wParam, LPARAM lParam) {
  if (!m_bInSizeMove && !IsSwitchingScreenMode()) {
    IdleUpdate();
    return Default(WM_PAINT, wParam, lParam);
  }
  PAINTSTRUCT ps{};
  HDC dc = win::BeginPaint(m_hWnd, &ps);
  if (m_hBitmapMain && dc) {
    namespace gdi = plat::gdi;
    HDC mem = gdi::CreateCompatibleDC(dc);
    if (mem) {
      HGDIOBJ old = gdi::SelectObject(mem, m_hBitmapMain);
      gdi::BITMAP bm{};
      gdi::GetObjectA(m_hBitmapMain, sizeof bm, &bm);
      RECT rc{};
      win::GetClientRect(m_hWnd, &rc);
      const int mode = gdi::SetStretchBltMode(dc, gdi::COLORONCOLOR);
      gdi::StretchBlt(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, bm.bmWidth, bm.bmHeight,
                      gdi::SRCCOPY);
      gdi::SetStretchBltMode(dc, mode);
      gdi::SelectObject(mem, old);
      gdi::DeleteDC(mem);
    }
  }
  win::EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT MainWindow::OnWindowPosChanged(WPARAM wParam, LPARAM lParam) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  const bool trivial = pos && (pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE);
  if (!trivial) {
    if (m_bIsFullScreen) {
      OZV_TRACE(3, "WM_WINDOWPOSCHANGED while fullscreen\n");
      return 0;
    }
    if (!IsHidden() && !win::IsZoomed(m_hWnd)) {
      win::GetWindowRect(m_hWnd, &m_rcShell);
      SavePosition();
    }
  }
  return Default(WM_WINDOWPOSCHANGED, wParam, lParam);
}

LRESULT MainWindow::OnDisplayChange(WPARAM wParam, LPARAM lParam) {
  win::EnumThreadWindows(plat::sys::GetCurrentThreadId(), tool_window_to_screen, 0);
  if (!m_bAppActive) {
    if (wParam != 0 || lParam != 0) {
      win::PostMessageA(m_hWnd, WM_DISPLAYCHANGE, 0, 0);
    } else {
      // There are no remote sessions on this system, so [MAIN]
      // ALLOW_REMOTE_SESSION never holds the refresh back.
      refresh_devices("MainWindow::OnDisplayChange", "WM_DISPLAYCHANGE");
    }
  }
  return Default(WM_DISPLAYCHANGE, wParam, lParam);
}

LRESULT MainWindow::OnNcPaint(WPARAM wParam, LPARAM lParam) {
  IdleUpdate();
  return Default(WM_NCPAINT, wParam, lParam);
}

LRESULT MainWindow::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_RETURN && (lParam & KEY_ALT_DOWN) && !(lParam & KEY_REPEAT) && !(lParam & KEY_RELEASE) &&
      !m_hShellWindow) {
    OZV_TRACE(3, "MainWindow::OnKeyDown: ALT+ENTER\n");
    win::PostMessageA(m_hWnd, WM_COMMAND, IDM_FULLSCREEN, 0);
  }
  return OnKeyUp(message, wParam, lParam);
}

LRESULT MainWindow::OnKeyUp(UINT message, WPARAM wParam, LPARAM lParam) {
  bool taken = false;
  if (auto dev = g_ControlsServices.DevKeyHandler) taken = dev(message, wParam, lParam) != 0;
  if (!taken) {
    if (auto dispatch = g_ControlsServices.KeyMapDispatch) taken = dispatch(message, wParam, lParam) >= 0;
  }
  if (taken) return 0;
  return Default(message, wParam, lParam);
}

LRESULT MainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const DWORD command = static_cast<DWORD>(wParam & 0xFFFFFF);
  const DWORD source = static_cast<DWORD>((wParam >> 24) & 0xFF);
  if (((command >> 16) & 0xFF) <= 1) {
    if (LOWORD(command) == CMD_MAIN_WINDOW_RESIZE && (win::GetKeyState(VK_SHIFT) & 0x8000))
      application_main_window_resize();
    if (LOWORD(command) == APPLICATION_COMMAND_EXIT) {
      SafeEventProc(EVENT_EXIT, static_cast<UINT_PTR>(lParam));
      return 0;
    }
  }
  const HWND self = m_hWnd;
  if (SafeEventProcSource(command, static_cast<UINT_PTR>(lParam), source)) return 0;
  // A key event may have closed the window (ABORT), and this object with it.
  if (!win::IsWindow(self)) return 0;
  return Default(WM_COMMAND, command, lParam);
}

LRESULT MainWindow::OnSysCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFF0) {
    case SC_MOVE:
      if (m_hShellWindow) return win::SendMessageA(m_hShellWindow, WM_SYSCOMMAND, wParam, lParam);
      [[fallthrough]];
    case SC_SIZE: {
      if (m_hShellWindow) return 0;
      OZV_TRACE(3, "WM_SYSCOMMAND: SC_MOVE or SC_SIZE\n");
      SafeEventProc(0x20017, 0);
      const LRESULT result = Default(WM_SYSCOMMAND, wParam, lParam);
      if (m_bInSizeMove) win::SendMessageA(m_hWnd, WM_EXITSIZEMOVE, 0, 0);
      SafeEventProc(0x20018, 0);
      return result;
    }
    case SC_MINIMIZE:
      OZV_TRACE(3, "MainWindow::OnSysCommand: SC_MINIMIZE\n");
      return Default(WM_SYSCOMMAND, wParam, lParam);
    case SC_MAXIMIZE:
      OZV_TRACE(3, "SC_MAXIMIZE\n");
      if (m_hShellWindow) return 0;
      return Default(WM_SYSCOMMAND, wParam, lParam);
    case SC_CLOSE:
      if (!application_wait_cursor_shown()) SafeEventProc(EVENT_EXIT, win::IsIconic(m_hWnd) ? 1 : 0);
      return 0;
    case SC_KEYMENU: return 0;
    case SC_RESTORE:
      OZV_TRACE(3, "SC_RESTORE\n");
      if (m_hShellWindow && m_hShellWindow != m_hWnd) {
        OZV_TRACE(3, "SC_RESTORE... Showing shell\n");
        win::ShowWindow(m_hShellWindow, SW_SHOWNORMAL);
      }
      return Default(WM_SYSCOMMAND, wParam, lParam);
    case SC_SCREENSAVE:
    case SC_MONITORPOWER:
      if (m_bAppActive) return 0;
      return Default(WM_SYSCOMMAND, wParam, lParam);
    default: return Default(WM_SYSCOMMAND, wParam, lParam);
  }
}

LRESULT MainWindow::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  POINT pt{};
  if (win::GetCursorPos(&pt)) {
    if (!s.lastCursorKnown || pt.x != s.lastCursor.x || pt.y != s.lastCursor.y) cursor_hide_countdown = 100;
    s.lastCursor = pt;
    s.lastCursorKnown = true;
  }
  if (application_wait_cursor_shown()) {
    HCURSOR mono = (m_bIsFullScreen && m_bAppActive && g_ShellServices.MouseMonoWaitCursor)
                       ? g_ShellServices.MouseMonoWaitCursor()
                       : nullptr;
    win::SetCursor(mono ? mono : win::LoadCursorA(nullptr, IDC_WAIT));
    return 1;
  }
  if (m_nMDAMode == MDA_NONE && cursor_hide_countdown == -1 && g_bCursorAutoHide) {
    win::SetCursor(nullptr);
    return 1;
  }
  if (m_bIsFullScreen) {
    if (m_nMDAMode == MDA_DIALOG) return 1;
    if (StartupInProgress) {
      win::SetCursor(nullptr);
      return 1;
    }
  }
  if (auto set = g_ShellServices.MouseSetCursorForHitTest) {
    if (set(static_cast<SHORT>(LOWORD(lParam)))) return 1;
  }
  return Default(WM_SETCURSOR, wParam, lParam);
}

LRESULT MainWindow::OnSetFocus(WPARAM, LPARAM) {
  if (XuiMainMenu_HasFocus()) return 0;
  AWIND* window = nullptr;
  for (int n = 0; app_window_get_visible_in_layer(&window, LAYER_MESSAGES, n) == 0; ++n) {
    HWND child = window && window->pWndData ? window->pWndData->child : nullptr;
    if (!child || win::GetAncestor(child, GA_ROOT) != m_hWnd) continue;
    auto* xui = static_cast<ISimXUIWindow*>(win::GetPropA(child, SIM_XUI_WINDOW_PROP));
    if (!xui || (xui->GetFlags() & SIM_XUI_WINDOW_NOT_FOCUSABLE) || !xui->CanTakeFocus()) continue;
    xui->TakeFocus();
    return 0;
  }
  return 1;
}

LRESULT MainWindow::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  if (s.wheelNesting > 0) return 0;
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  HWND target = win::WindowFromPoint(pt);
  if (target && target != m_hWnd &&
      win::GetWindowThreadProcessId(target, nullptr) == win::GetWindowThreadProcessId(m_hWnd, nullptr)) {
    ++s.wheelNesting;
    win::SendMessageA(target, WM_MOUSEWHEEL, wParam, lParam);
    --s.wheelNesting;
  }
  return 0;
}

LRESULT MainWindow::OnDeviceChange(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && header) {
    const bool arrival = wParam == DBT_DEVICEARRIVAL;
    switch (header->dbch_devicetype) {
      case DBT_DEVTYP_OEM:
      case DBT_DEVTYP_DEVNODE:
      case DBT_DEVTYP_PORT:
      case DBT_DEVTYP_DEVICEINTERFACE: win::PostMessageA(m_hWnd, WM_L_DEVICECHANGE, 0, 0); break;
      case DBT_DEVTYP_VOLUME: {
        if (header->dbch_size < sizeof(DEV_BROADCAST_VOLUME)) break;
        const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header);
        if (!(volume->dbcv_flags & DBTF_MEDIA)) break;
        OZV_TRACE(3, arrival ? "**** MEDIA INSERT %08X\n" : "**** MEDIA REMOVE %08X\n", volume->dbcv_unitmask);
        SafeEventProc(arrival ? 0x20019 : 0x2001A, volume->dbcv_unitmask);
        break;
      }
      default: break;
    }
  }
  return Default(WM_DEVICECHANGE, wParam, lParam);
}

LRESULT MainWindow::OnSessionChange(WPARAM wParam, LPARAM lParam) {
  if (wParam != WTS_CONSOLE_CONNECT && wParam != WTS_REMOTE_CONNECT)
    return Default(WM_WTSSESSION_CHANGE, wParam, lParam);
  win::ShowWindow(m_hWnd, SW_MINIMIZE);
  if (auto message = g_ShellServices.ApplicationErrorMessage)
    message(static_cast<int>(MSG_REMOTE_SESSION), MSG_KIND_REMOTE_SESSION);
  main_window_hard_exit(0);
  return 0;
}

LRESULT MainWindow::OnLivePreviewBitmap(WPARAM, LPARAM) {
  // No desktop window manager asks for a live preview here.
  return 0;
}

LRESULT MainWindow::On_L_D3D_Reset(WPARAM wParam, LPARAM lParam) {
  if (!m_bDesktopAvailable) {
    if (g_pDisplayDeviceManager) {
      if (m_bIsFullScreen) save_adapters();
      forget_devices();
    }
    m_bDeviceResetPending = true;
    return Default(WM_L_D3D_RESET, wParam, lParam);
  }
  if (!m_bAppActive) {
    OZV_TRACE(3, "WM_L_RESET: ResetFlag=TRUE ****\n");
    m_bDeviceResetPending = true;
    return Default(WM_L_D3D_RESET, wParam, lParam);
  }
  OZV_ASSERT(CanRender());
  OZV_TRACE(3, "WM_L_RESET *** start ****\n");
  if (m_bIsFullScreen) {
    const bool endedUI = m_nMDAMode == MDA_DIALOG && m_iModal > 0;
    if (endedUI) EndUI();
    SafeEventProc(0x20025, wParam);
    save_adapters();
    ++m_iSwitchingScreenMode;
    OZV_ASSERT(m_iSwitchingScreenMode >= 0);
    if (enumerate_devices() != 0 && g_G2dServices.DisplayFatalError) g_G2dServices.DisplayFatalError(1);
    --m_iSwitchingScreenMode;
    OZV_ASSERT(m_iSwitchingScreenMode >= 0);
    refresh_devices("MainWindow::On_L_D3D_Reset", "WM_L_D3D_RESET");
    restore_adapters();
    SafeEventProc(0x20026, wParam);
    application_show_wait(1);
    for (int i = 0; D3D10DisplayDevice* device = d3d10_display_device(i); ++i)
      if (HWND deviceWindow = device->GetDeviceWindow()) win::PostMessageA(deviceWindow, WM_SIZE, SIZE_RESTORED, 0);
    ReorderWindows();
    application_show_wait(0);
    if (endedUI) BeginUI();
  } else {
    if (enumerate_devices() != 0 && g_G2dServices.DisplayFatalError) g_G2dServices.DisplayFatalError(1);
    refresh_devices("MainWindow::On_L_D3D_Reset", "WM_L_D3D_RESET");
    send_to_children(m_hWnd, WM_L_D3D_CREATE);
  }
  OZV_TRACE(3, "WM_L_RESET *** done ****\n");
  m_bDeviceResetPending = false;
  IdleUpdate();
  return Default(WM_L_D3D_RESET, wParam, lParam);
}

LRESULT MainWindow::OnPanic(WPARAM wParam, LPARAM) {
  OZV_TRACE(103, "WM_L_PANIC: fAppExit=%d\n", static_cast<int>(wParam));
  if (m_bIsFullScreen) {
    DisplayDeviceManager* manager = display_device_manager();
    if (DisplayDevice* device = manager ? manager->GetDeviceFromWindowPlacement(m_hWnd) : nullptr) {
      // The system has no beeper to sound; the wait cursor and the device's
      // panic flag carry the warning.
      win::SetCursor(win::LoadCursorA(nullptr, IDC_WAIT));
      if (auto panic = g_G2dServices.DisplayDevicePanic) panic(device, 1);
    }
  }
  return 0;
}

LRESULT MainWindow::MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY && g_pMainWindow && g_pMainWindow->GetHWnd() == hwnd) {
    // Released with its window; a message after this one must not make an
    // object for a window that is gone.
    delete static_cast<MainWindow*>(g_pMainWindow);
    g_pMainWindow = nullptr;
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (!g_pMainWindow) {
    if (application_is_exiting() || message == WM_NCDESTROY) return win::DefWindowProcA(hwnd, message, wParam, lParam);
    g_pMainWindow = new MainWindow(hwnd);
  }
  OZV_ASSERT(g_pMainWindow->GetHWnd() == hwnd);
  bool handled = false;
  const LRESULT result = g_pMainWindow->HandleMessage(message, wParam, lParam, &handled);
  if (handled) return result;
  return win::DefWindowProcA(g_pMainWindow->GetHWnd(), message, wParam, lParam);
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MainWindow::MainWindowProc(hwnd, message, wParam, lParam);
}
