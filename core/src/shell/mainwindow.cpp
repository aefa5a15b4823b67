#include "core/src/shell/mainwindow.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/aui/aui_services.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindowpos.h"
#include "core/src/shell/startupstate.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/window/awind.h"
#include "core/src/window/viewmodule_iface.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

int MainWindow::s_nMaximizedMode = 0;

namespace {

constexpr DWORD CHAIN_MSG_OPEN_FLIGHT_PERMISSION = 0x180;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

struct MainWindowState {
  RECT initialShellRect{};
};
MainWindowState s;

BOOL floating_dock(HWND hwnd, LPARAM) {
  if (window_class_is(hwnd, FRAME_WINDOW_CLASS)) win::SendMessageA(hwnd, WM_L_DOCKITSELF, 0, 0);
  return TRUE;
}

BOOL floating_hide(HWND hwnd, LPARAM) {
  if (window_class_is(hwnd, FRAME_WINDOW_CLASS)) win::ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL floating_set(HWND hwnd, LPARAM) {
  if (window_class_is(hwnd, FRAME_WINDOW_CLASS)) win::SendMessageA(hwnd, WM_L_SET, 0, 0);
  return TRUE;
}

BOOL floating_dock_params(HWND hwnd, LPARAM param) {
  if (window_class_is(hwnd, FRAME_WINDOW_CLASS)) reinterpret_cast<MainWindow*>(param)->CalculateDockWindowParams(hwnd);
  return TRUE;
}

BOOL floating_undock(HWND hwnd, LPARAM) {
  if (!window_class_is(hwnd, FRAME_WINDOW_CLASS)) return TRUE;
  AWIND* window = app_window_from_hwnd(hwnd);
  if (!window) return TRUE;
  win::SendMessageA(hwnd, WM_L_UNDOCKITSELF, 0, 0);
  win::MoveWindow(hwnd, window->frame.x, window->frame.y, window->frame.size_x, window->frame.size_y, TRUE);
  return TRUE;
}

BOOL reparent_device_child(HWND child, LPARAM mainWindow) {
  AWIND* window = app_window_from_hwnd(child);
  if (window && (window->open_flags & WOPEN_DOCKED_NO_FRAME))
    child_window_parent_set(child, reinterpret_cast<HWND>(mainWindow));
  return TRUE;
}

// Floating windows' contents and device windows' flagged children go back
// to the main window.
BOOL floating_content_home(HWND hwnd, LPARAM mainWindow) {
  if (window_class_is(hwnd, FRAME_WINDOW_CLASS)) {
    AWIND* window = app_window_from_hwnd(hwnd);
    HWND content = (window && window->pWndData) ? app_window_composite_hwnd_get(window) : nullptr;
    if (content && win::GetParent(content) != reinterpret_cast<HWND>(mainWindow))
      child_window_parent_set(content, reinterpret_cast<HWND>(mainWindow));
  } else if (window_class_is(hwnd, DEVICE_WINDOW_CLASS)) {
    win::EnumChildWindows(hwnd, reparent_device_child, mainWindow);
  }
  return TRUE;
}

void refresh_devices(const char* where) {
  OZV_TRACE(3, "%s:%d: Calling DisplayDeviceManager::RefreshDevices\n", where, __LINE__);
  if (DisplayDeviceManager* manager = display_device_manager()) manager->RefreshDevices();
}

void enumerate_devices() {
  OZV_TRACE(3, "%s:%d: Calling DisplayDeviceManager::EnumerateDevices\n", __FILE__, __LINE__);
  if (auto enumerate = g_G2dServices.DisplayDevicesEnumerate) {
    const int result = enumerate();
    OZV_ASSERT(result != -1);
  }
}

const char* mda_name(int mode, char* buffer, int size) {
  static const char* const names[] = {"None", "Modeless", "Dialog"};
  if (mode >= 0 && mode < 3) return names[mode];
  std::snprintf(buffer, static_cast<size_t>(size), "Bad MDA mode: %d", mode);
  return buffer;
}

}  // namespace

void floating_windows_set() { win::EnumThreadWindows(plat::sys::GetCurrentThreadId(), floating_set, 0); }

MainWindow::MainWindow(HWND hwnd) : m_hWnd(hwnd), m_rcShell(s.initialShellRect) {
  OZV_TRACE(3, "MainWindow::MainWindow: *** Main Window Handler Creation ***\n");
  OZV_ASSERT(configuration_main_file_get() && configuration_main_file_get()[0]);
  int maximized = s_nMaximizedMode;
  configuration_int_get("MAIN", "Maximized", &maximized);
  s_nMaximizedMode = maximized;
  int allow = 0;
  configuration_int_get("MAIN", "ALLOW_REMOTE_SESSION", &allow);
  m_allowRemoteSession = static_cast<DWORD>(allow);
}

MainWindow::~MainWindow() {
  OZV_TRACE(3, "MainWindow::~MainWindow: *** Main Window Handler Destruction ***\n");
  if (m_hBitmapMain) plat::gdi::DeleteObject(m_hBitmapMain);
}

bool MainWindow::CheckDesktopAvailable() {
  // There is no separate secure desktop to lose here: the user's desktop is
  // always the one the window is on.
  m_bDesktopAvailable = true;
  return m_bDesktopAvailable;
}

bool MainWindow::IsHidden() {
  if (win::IsIconic(m_hWnd)) return true;
  RECT rc{};
  win::GetWindowRect(m_hWnd, &rc);
  return rc.left >= MAIN_WINDOW_OFFSCREEN || rc.top >= MAIN_WINDOW_OFFSCREEN;
}

bool MainWindow::CanRender() {
  return m_bDesktopAvailable && g_pDisplayDeviceManager && (m_bAppActive || !m_bIsFullScreen);
}

bool MainWindow::IdleUpdate() {
  if (CanRender()) CalcMainWndRgn();
  if (!m_bShown) OZV_TRACE(3, "**** MainWindow is now %s\n", "VISIBLE");
  m_bShown = true;
  return true;
}

void MainWindow::send_fullscreen_command() {
  m_bOwnFullScreenRequest = true;
  win::SendMessageA(m_hWnd, WM_COMMAND, IDM_FULLSCREEN, FULLSCREEN_OWN_COMMAND);
  m_bOwnFullScreenRequest = false;
}

void MainWindow::Hide() {
  OZV_TRACE(3,
            "MainWindow::Hide: IsHidden() = %d, IsSwitchingScreenMode() = %d, IsFullScreen() = %d, IsZoomed() = %d, "
            "IsIconic() = %d, s_nMaximizedMode = %d",
            IsHidden(), IsSwitchingScreenMode(), IsFullScreen(), win::IsZoomed(m_hWnd), win::IsIconic(m_hWnd),
            s_nMaximizedMode);
  if (IsHidden()) return;
  if (!IsSwitchingScreenMode()) {
    s_nMaximizedMode = m_bIsFullScreen ? 1 : (win::IsZoomed(m_hWnd) ? 2 : 0);
    configuration_int_set("MAIN", "Maximized", s_nMaximizedMode);
    if (m_bIsFullScreen) {
      OZV_TRACE(3, "MainWindow::Hide: Sending IDM_FULLSCREEN to leave fullscreen mode\n");
      send_fullscreen_command();
      OZV_ASSERT(!IsFullScreen());
    }
  }
  // Without the changing message: the window procedure sends any other
  // move to the parked position back to the saved rectangle.
  win::SetWindowPos(m_hWnd, nullptr, MAIN_WINDOW_OFFSCREEN, MAIN_WINDOW_OFFSCREEN, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  dialog_modeless_hide_all();
}

void MainWindow::SyncWindowPos() {
  OZV_TRACE(3,
            "MainWindow::SyncWindowPos: IsHidden() = %d, IsSwitchingScreenMode() = %d, IsFullScreen() = %d, "
            "IsZoomed() = %d, IsIconic() = %d, s_nMaximizedMode = %d",
            IsHidden(), IsSwitchingScreenMode(), IsFullScreen(), win::IsZoomed(m_hWnd), win::IsIconic(m_hWnd),
            s_nMaximizedMode);
  if (m_bIsFullScreen) return;
  const bool hidden = IsHidden();
  if (hidden && (win::IsIconic(m_hWnd) || win::IsZoomed(m_hWnd))) win::ShowWindow(m_hWnd, SW_RESTORE);
  if (!IsSwitchingScreenMode() && s_nMaximizedMode == 1) {
    OZV_TRACE(3, "MainWindow::SyncWindowPos: Sending IDM_FULLSCREEN to enter fullscreen mode\n");
    send_fullscreen_command();
    OZV_ASSERT(IsFullScreen());
    return;
  }
  if (hidden || s_nMaximizedMode != 2)
    win::SetWindowPos(m_hWnd, nullptr, m_rcShell.left, m_rcShell.top, m_rcShell.right - m_rcShell.left,
                      m_rcShell.bottom - m_rcShell.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  win::ShowWindow(m_hWnd, s_nMaximizedMode == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
}

void MainWindow::SavePosition() {
  if (m_bIsFullScreen || win::IsIconic(m_hWnd)) return;
  RECT rc = m_rcShell;
  if (!IsHidden()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    win::GetWindowPlacement(m_hWnd, &placement);
    rc = placement.rcNormalPosition;
  }
  if (rc.left > MAIN_WINDOW_OFFSCREEN - 1 || rc.top > MAIN_WINDOW_OFFSCREEN - 1) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR,
               "TRYING TO SAVE THE WINDOW POSITION AS REALLY_FAR_OFFSCREEN \n THIS MEANS ITS UNITIALISED JUNK");
    return;
  }
  char device[CCHDEVICENAME] = "";
  HMONITOR monitor = win::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST);
  if (!MakeRectRelativeToMonitorWorkspace(monitor, device, &rc)) return;
  char text[MAX_PATH];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%s", rc.left, rc.top, rc.right, rc.bottom, device);
  configuration_string_set("MAIN", "Location", text);
}

void MainWindow::ShellPosFromGamePos(RECT* rect) {
  if (!rect) return;
  OZV_TRACE(3, "ShellPosFromGamePos: rc=(%d,%d,%d,%d), ShellRect=(%d,%d,%d,%d)\n", rect->left, rect->top,
            rect->right, rect->bottom, m_rcShell.left, m_rcShell.top, m_rcShell.right, m_rcShell.bottom);
  CenterRectOnMonitor(win::MonitorFromRect(&m_rcShell, MONITOR_DEFAULTTONEAREST), rect);
}

void MainWindow::MoveToMonitorOfRect(const RECT* rect) {
  if (!rect) return;
  HMONITOR target = win::MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
  if (target == win::MonitorFromRect(&m_rcShell, MONITOR_DEFAULTTONEAREST)) return;
  CenterRectOnMonitor(target, &m_rcShell);
  SavePosition();
}

void MainWindow::SetModalDisabled(std::int64_t state) {
  m_modalDisabled = state;
  const LONG style = win::GetWindowLongA(m_hWnd, GWL_STYLE);
  if (state) {
    win::EnableWindow(m_hWnd, TRUE);
    win::SetWindowLongA(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_MAXIMIZEBOX));
  } else {
    win::SetWindowLongA(m_hWnd, GWL_STYLE, style | static_cast<LONG>(WS_MAXIMIZEBOX));
  }
}

void MainWindow::SetMDAMode(int mode, bool set) {
  if (mode == MDA_NONE) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Don't set MDA_NONE. Just unset the mode you set.");
    return;
  }
  if (mode >= 3 || mode < 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid MDA mode");
    return;
  }
  int next = m_nMDAMode;
  if (set) {
    if (mode == MDA_MODELESS) {
      ++m_nModeless;
      if (m_nMDAMode == MDA_NONE) next = MDA_MODELESS;
    } else if (m_nMDAMode < MDA_DIALOG) {
      next = MDA_DIALOG;
    }
  } else if (mode == MDA_DIALOG) {
    next = m_nModeless ? MDA_MODELESS : MDA_NONE;
  } else if (m_nModeless >= 1) {
    if (m_nModeless-- == 1 && m_nMDAMode == MDA_MODELESS) next = MDA_NONE;
  }
  if (next == m_nMDAMode) return;
  char a[32], b[32], c[32];
  OZV_TRACE(3, "MDA MODE CHANGE\n\tOld: %s\n\t%s: %s\n\tNew: %s\n", mda_name(m_nMDAMode, a, sizeof a),
            set ? "Set" : "Unset", mda_name(mode, b, sizeof b), mda_name(next, c, sizeof c));
  m_nMDAMode = next;
  if (m_bIsFullScreen) {
    IdleUpdate();
    refresh_devices("MainWindow::SetMDAMode");
  }
}

void MainWindow::BeginUI() {
  ++m_iModal;
  if (m_iModal == 1) {
    m_hSavedFocus = win::GetFocus();
    if (auto set = g_WindowServices.WindowListSetUiFlag) set(1);
    win::EnumThreadWindows(plat::sys::GetCurrentThreadId(), floating_hide, 0);
    SetMDAMode(MDA_DIALOG, true);
    SafeEventProc(APP_EVENT_BEGIN_UI, 0);
    // The background fill of the window or of every device waits on the
    // graphics device's draw object factory.
  }
  OZV_ASSERT(m_iModal >= 1);
}

void MainWindow::EndUI() {
  OZV_ASSERT(m_iModal > 0);
  --m_iModal;
  if (m_iModal == 0) {
    // The loading module is not built yet, so loading never completes and
    // the windows keep their UI flag until it is.
    SafeEventProc(APP_EVENT_END_UI, 0);
    SetMDAMode(MDA_DIALOG, false);
    floating_windows_set();
    if (m_hSavedFocus && win::IsWindow(m_hSavedFocus) && win::IsWindowVisible(m_hSavedFocus))
      win::SetFocus(m_hSavedFocus);
    m_hSavedFocus = nullptr;
  }
  OZV_ASSERT(m_iModal >= 0);
}

void MainWindow::Set3rdPartyWantsDialogMode(bool state) {
  if (state == m_bClientDialogMode)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Setting 3rd party state variable to the same value!!");
  if (state)
    BeginUI();
  else
    EndUI();
  m_bClientDialogMode = state;
}

void MainWindow::CalculateDockWindowParams(HWND floating) {
  char title[128] = "";
  if (win::GetWindowTextA(floating, title, sizeof title) <= 0) std::snprintf(title, sizeof title, "No Window Title");
  auto finish = [&](const char* ending) {
    OZV_TRACE(3, "MainWindow::CalculateDockWindowParams: Window 0x%08x - \"%s\" - %s\n",
              static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(floating)), title, ending);
  };
  AWIND* window = app_window_from_hwnd(floating);
  if (!window) return finish("no AWIND, using default behaviour");
  if (window->window_flags & WF_FULLSCREEN) return finish("WF_FULLSCREEN, using default behaviour");
  if (!(window->window_flags & WF_UNDOCKED)) return finish("Not undocked, using default behaviour");
  DisplayDevice* device = window->pAppDevice;
  if (!device) return finish("no adapter, using default behaviour");
  if (!window->pWndData) return finish("no PAPI_WINDOW_DATA, using default behaviour");
  RECT rcWindow, rcClient;
  if (!win::GetWindowRect(floating, &rcWindow)) return finish("failed to get window rect, using default behaviour");
  if (!win::GetClientRect(floating, &rcClient)) return finish("failed to get client rect, using default behaviour");
  HWND deviceWindow = device->GetDeviceWindow();
  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  win::GetMonitorInfoA(win::MonitorFromWindow(deviceWindow, MONITOR_DEFAULTTONEAREST), &info);
  int modeWidth = 0, modeHeight = 0, bits = 0;
  if (D3D10DisplayDevice* d3d = d3d10_display_device(device)) d3d->GetDisplayMode(&modeWidth, &modeHeight, &bits);
  const int monWidth = info.rcMonitor.right - info.rcMonitor.left;
  const int monHeight = info.rcMonitor.bottom - info.rcMonitor.top;
  if (monWidth <= 0 || monHeight <= 0) return finish("no adapter, using default behaviour");
  const float sx = static_cast<float>(modeWidth) / static_cast<float>(monWidth);
  const float sy = static_cast<float>(modeHeight) / static_cast<float>(monHeight);
  DockWindowDelayedSizeMove entry{window, window->pWndData, device->GetDeviceIndex(), 0, 0, 0, 0};
  entry.left = static_cast<std::int32_t>(static_cast<float>(rcWindow.left - info.rcMonitor.left) * sx);
  entry.top = static_cast<std::int32_t>(static_cast<float>(rcWindow.top - info.rcMonitor.top) * sy);
  entry.right = entry.left + static_cast<std::int32_t>(static_cast<float>(rcClient.right) * sx);
  entry.bottom = entry.top + static_cast<std::int32_t>(static_cast<float>(rcClient.bottom) * sy);
  m_dockList.push_back(entry);
  char ending[64];
  std::snprintf(ending, sizeof ending, "FINISH. Going to adapter %d", entry.adapter);
  finish(ending);
}

void MainWindow::FinalizeDockWindowFullscreenPositions() {
  bool deviceChanged = false;
  DisplayDeviceManager* manager = display_device_manager();
  for (const DockWindowDelayedSizeMove& entry : m_dockList) {
    HWND floating = app_window_composite_hwnd_get(entry.window);
    if (!floating) continue;
    HWND deviceWindow = manager ? manager->GetDeviceWindow(entry.adapter) : nullptr;
    if (deviceWindow && win::GetParent(floating) != deviceWindow) {
      child_window_parent_set(floating, deviceWindow);
      DisplayDevice* device = manager->GetDeviceFromDeviceWindow(deviceWindow);
      if (entry.window->pAppDevice != device) {
        OZV_TRACE(3, "MainWindow::FinalizeDockWindowFullscreenPositions: device of a docked window changed\n");
        entry.window->pAppDevice = device;
        deviceChanged = true;
      }
    }
    win::MoveWindow(floating, entry.left, entry.top, entry.right - entry.left, entry.bottom - entry.top, TRUE);
  }
  for (const DockWindowDelayedSizeMove& entry : m_dockList)
    if (HWND floating = app_window_composite_hwnd_get(entry.window)) win::SendMessageA(floating, WM_L_SET, 0, 0);
  m_dockList.clear();
  if (deviceChanged) {
    OZV_ASSERT(manager);
    if (manager) manager->RefreshDevices();
  }
}

void MainWindow::SetMultiMonitorCockpit(bool on) {
  // Cockpit views need the display devices' cockpit options and the view
  // module's windows; without them only the "off" state exists, in which
  // there is no cockpit view to close and no device offset to reset.
  OZV_TRACE(3, "MainWindow::SetMultiMonitorCockpit: %s\n", on ? "on" : "off");
}

void MainWindow::FullScreenOn() {
  if (m_bIsFullScreen || !CheckDesktopAvailable()) return;
  OZV_TRACE(3, "****** BEGIN FULLSCREEN ON *******\n");
  if (auto notify = g_AuiServices.UIManagerNotifyWindowChange) notify();
  HWND popup = win::GetLastActivePopup(m_hWnd);
  const DWORD thread = plat::sys::GetCurrentThreadId();
  win::EnumThreadWindows(thread, floating_dock_params, reinterpret_cast<LPARAM>(this));
  win::EnumThreadWindows(thread, floating_hide, 0);
  win::EnumThreadWindows(thread, floating_dock, 0);

  ++m_iSwitchingScreenMode;
  startup_state().hideMenuFullscreen = 1;
  win::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
  const BOOL styled = win::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  OZV_ASSERT(styled);
  XuiMainMenu_Show(false);
  m_bIsFullScreen = true;

  if (auto mainView = g_WindowServices.WindowGetMainView) {
    if (AWIND* view = mainView()) view->window_flags |= WF_FULLSCREEN;
  }
  // Display device 0's full-screen mode; without devices, the monitor the
  // window is on.
  int width = 0, height = 0, bits = 0;
  D3D10DisplayDevice* device0 = d3d10_display_device(0);
  if (!device0 || !device0->GetDisplayMode(&width, &height, &bits)) {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    win::GetMonitorInfoA(win::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
    width = info.rcMonitor.right - info.rcMonitor.left;
    height = info.rcMonitor.bottom - info.rcMonitor.top;
  }
  win::MoveWindow(m_hWnd, 0, 0, width, height, TRUE);

  enumerate_devices();
  --m_iSwitchingScreenMode;
  refresh_devices("MainWindow::FullScreenOn");
  m_bDeviceResetPending = false;
  win::PostMessageA(m_hWnd, WM_SIZE, 0, 0);

  HWND foreground = win::GetForegroundWindow();
  if (foreground && win::GetWindowThreadProcessId(foreground, nullptr) == thread) {
    MSG msg;
    while (win::PeekMessageA(&msg, m_hWnd, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_REMOVE)) {
      OZV_TRACE(3, "*****************************************************\n");
      OZV_TRACE(3, "***** removed WM_ACTIVATEAPP message **********\n");
      OZV_TRACE(3, "*****************************************************\n");
    }
  }
  HWND target = (popup && popup != m_hWnd && win::IsWindowVisible(popup)) ? popup : m_hWnd;
  win::SetActiveWindow(target);
  win::SetFocus(target);

  OZV_TRACE(3, "MainWindow::FullScreenOn: ****** FINALIZE DOCKED WINDOWS *******\n");
  ++m_iSwitchingScreenMode;
  SetMultiMonitorCockpit(true);
  --m_iSwitchingScreenMode;
  FinalizeDockWindowFullscreenPositions();
  XuiMainMenu_Show(true);
  OZV_TRACE(3, "MainWindow::FullScreenOn: ****** END FULLSCREEN ON *******\n");
}

void MainWindow::FullScreenOff() {
  if (!m_bIsFullScreen) return;
  HWND popup = win::GetLastActivePopup(m_hWnd);
  OZV_TRACE(3, "****** BEGIN FULLSCREEN OFF %X *******\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(popup)));
  if (auto notify = g_AuiServices.UIManagerNotifyWindowChange) notify();

  ++m_iSwitchingScreenMode;
  m_bIsFullScreen = false;
  if (auto mainView = g_WindowServices.WindowGetMainView) {
    if (AWIND* view = mainView()) view->window_flags &= ~WF_FULLSCREEN;
  }
  SetMultiMonitorCockpit(false);
  win::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  win::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  XuiMainMenu_Show(startup_state().hideMenuNormal == 0);

  const DWORD thread = plat::sys::GetCurrentThreadId();
  win::EnumThreadWindows(thread, floating_content_home, reinterpret_cast<LPARAM>(m_hWnd));
  if (CheckDesktopAvailable()) {
    enumerate_devices();
    --m_iSwitchingScreenMode;
    refresh_devices("MainWindow::FullScreenOff");
    ++m_iSwitchingScreenMode;
    m_bDeviceResetPending = false;
  }

  if (application_is_exiting()) {
    win::ShowWindow(m_hWnd, SW_HIDE);
  } else if (!StartupInProgress && m_modalDisabled == 0) {
    if (!m_bOwnFullScreenRequest) SyncWindowPos();
  } else if ((popup && popup != m_hWnd) || m_modalDisabled != 0) {
    Hide();
    if (popup && popup != m_hWnd)
      win::PostMessageA(popup, WM_DISPLAYCHANGE, 0, 0);
    else
      win::PostThreadMessageA(thread, WM_DISPLAYCHANGE, 0, 0);
  } else if (!m_bOwnFullScreenRequest) {
    SyncWindowPos();
  }

  --m_iSwitchingScreenMode;
  for (int i = 0; D3D10DisplayDevice* device = d3d10_display_device(i); ++i)
    if (HWND deviceWindow = device->GetDeviceWindow()) win::SendMessageA(deviceWindow, WM_L_SET, 0, 0);
  win::EnumThreadWindows(thread, floating_undock, 0);
  win::PostMessageA(m_hWnd, WM_SIZE, 0, 0);
  OZV_TRACE(3, "****** END FULLSCREEN OFF %X (%X) *******\n",
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(popup)), m_iSwitchingScreenMode);
}

HINSTANCE MainWindow::ShellExecuteA(HWND owner, const char*, const char*, const char*, const char*, int) {
  if (m_bIsFullScreen) {
    send_fullscreen_command();
    OZV_ASSERT_MSG(!m_bIsFullScreen, "!m_bIsFullScreen");
  }
  if (!owner || !win::IsWindow(owner)) owner = m_hWnd;
  (void)owner;
  return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
}

LRESULT MainWindow::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (!data || data->dwData != HANDOVER_COPYDATA_ID || !data->lpData) return 0;
  std::uint32_t kind = 0;
  if (data->cbData < sizeof kind) return 0;
  std::memcpy(&kind, data->lpData, sizeof kind);
  if (kind == HANDOVER_KIND_APP_EVENT) {
    // The record comes from another process: take only a whole one, and
    // end both strings inside their fields whatever it holds.
    if (data->cbData != sizeof(HANDOVER_RECORD)) return 0;
    HANDOVER_RECORD record;
    std::memcpy(&record, data->lpData, sizeof record);
    record.first[HANDOVER_STRING_SIZE - 1] = '\0';
    record.second[HANDOVER_STRING_SIZE - 1] = '\0';
    HandleAppEvent(&record);
    return 1;
  }
  if (kind == HANDOVER_KIND_FOREGROUND) {
    if (sender) win::SetForegroundWindow(sender);
    return 1;
  }
  SafeEventProc(APP_EVENT_COPYDATA, reinterpret_cast<UINT_PTR>(data));
  return 1;
}

void MainWindow::HandleAppEvent(const HANDOVER_RECORD* record) {
  if (!record) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL Param passed to HandleAppEvent");
    return;
  }
  if (record->event == APP_EVENT_OPEN_FLIGHT) {
    int permission = 1;
    chain_broadcast(CHAIN_MESSAGE, CHAIN_MSG_OPEN_FLIGHT_PERMISSION, &permission);
    if (permission != 1) return;
    SafeEventProc(APP_EVENT_OPEN_FLIGHT, 0);
    SafeEventProc(APP_EVENT_FLIGHT_FILE, reinterpret_cast<UINT_PTR>(&record->parameter));
  } else if (record->event == APP_EVENT_VIEW_MODEL) {
    if (record->parameter == 1) {
      if (auto create = g_ContainersServices.AircraftCreateUserObjId)
        create(record->first, g_Sim1Services.UserObjectIdGet ? g_Sim1Services.UserObjectIdGet() : 0);
    } else if (auto load = g_G3dServices.ModelViewerLoad) {
      load(record->first, record->second);
    }
  }
}

void main_window_initial_shell_rect_set(const RECT* rect) { s.initialShellRect = rect ? *rect : RECT{}; }
