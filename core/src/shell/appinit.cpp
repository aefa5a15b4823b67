// ApplicationInit: the unit tests asked for, the window classes, the
// settings the message loop and the main window read, the main window's
// place and the main window itself, and the display devices.
#include <cstdio>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childshadow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/dialog3d.h"
#include "core/src/api/window/floatwindow.h"
#include "core/src/api/window/menubar.h"
#include "core/src/api/window/mouserect.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/aui/aui_services.h"
#include "core/src/containers/acontain.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dstartup.h"
#include "core/src/g3d/g3dmodule.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/instance.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/multiplayer/multiplayer_module.h"
#include "core/src/propsys/simpropsys.h"
#include "core/src/scenery/bgl/bgl_services.h"
#include "core/src/shell/application.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/childwndproc.h"
#include "core/src/shell/envvars.h"
#include "core/src/shell/exceptionguard.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/mainwindowpos.h"
#include "core/src/shell/messageloop.h"
#include "core/src/shell/perfclass.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/splash.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/shellkeys.h"
#include "core/src/sim1/animal/animalsim.h"
#include "core/src/sim1/controltower/controltowersim.h"
#include "core/src/sim1/common/sim1install.h"
#include "core/src/sim1/groundvehicle/groundvehiclesim.h"
#include "core/src/sim1/balloon/lighterthanairsim.h"
#include "core/src/sim1/train/trainsim.h"
#include "core/src/shell/loading.h"
#include "core/src/window/windowmodule.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/terrain/terrain.h"
#include "core/src/controls/controls.h"
#include "core/src/shell/wndprocs_iface.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

constexpr int UNITTEST_PARAMETER_MAX = 999;

// "VEROZ" windows: the UI manager's elements take the mouse, the rest of
// the window lets it through.
LRESULT veroz_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return (g_AuiServices.UIManagerHitTest && g_AuiServices.UIManagerHitTest(point)) ? HTCLIENT : HTTRANSPARENT;
  }
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Icon resource 101 of the main class has no counterpart: the display
// shows the program's own icon.
ATOM register_class(const char* name, UINT style, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = startup_state().instance;
  wc.hCursor = win::LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return win::RegisterClassA(&wc);
}

bool register_classes() {
  STARTUP_STATE& state = startup_state();
  constexpr UINT redraw = CS_HREDRAW | CS_VREDRAW;
  if (!register_class(MAIN_CLASS, redraw, MainWindowProc)) {
    startup_message(MSG_MAIN_CLASS);
    return false;
  }
  if (!register_class(UI_MANAGER_CLASS, CS_GLOBALCLASS | redraw, veroz_proc)) {
    startup_message(MSG_OTHER_CLASS);
    return false;
  }
  const struct {
    const char* name;
    WNDPROC proc;
    ATOM* atom;
  } others[] = {{APP_WINDOW_CLASS, &ChildWindow::ChildWindowProc, nullptr},
                {FRAME_WINDOW_CLASS, &FloatWindowProc, nullptr},
                {CHILD_SHADOW_WINDOW_CLASS, &ChildShadowWindow::ChildShadowWindowProc, nullptr},
                {DIALOG_3D_CLASS, &Dlg3DWindow::Dlg3DWindowProc, &state.dialog3dClassAtom}};
  for (const auto& c : others) {
    const ATOM atom = register_class(c.name, CS_GLOBALCLASS | redraw, c.proc);
    if (!atom) {
      startup_message(MSG_OTHER_CLASS);
      return false;
    }
    if (c.atom) *c.atom = atom;
  }
  return true;
}

int read_int(const char* key, int fallback) {
  int value = fallback;
  configuration_int_get("MAIN", key, &value);
  return value;
}

}  // namespace

int ApplicationInit(HMONITOR splashMonitor) {
  STARTUP_STATE& state = startup_state();
  OZV_ASSERT(CheckCurrentDirectory());

  const COMMAND_LINE_ARG& unittest = g_CommandLineArgs[CL_UNITTEST];
  if (unittest.present && unittest.hasValue) {
    if (std::strlen(unittest.value.text) >= UNITTEST_PARAMETER_MAX) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "/unittest parameter too long!");
      plat::sys::ExitProcessNow(1);
    }
    unittest_command_line_start();
  }

  // Private fonts: the "fonts" folder is found by the text layer through
  // fontconfig, which needs nothing registered per process.

  // The window procedures reach the shell's handlers and the mouse layer
  // through these links; they must be in place before any window exists.
  child_window_mouse_links_install();
  window_procedures_link();
  menu_bar_module_init();
  // Subsystems built into the program fill their service tables.
  simscheduler_services_install();
  terrain_services_install();
  sim1_services_install();
  groundvehicle_install();
  animal_install();
  controltower_install();
  train_sim_register();
  lighter_than_air_sim_register();
  multiplayer_services_install();
  controls_services_install();
  window_services_install();
  acontain_services_install();
  g2d_services_install();
  bgl_services_install();
  g3d_services_install();
  shell_key_services_install();
  g_ShellServices.MainWindowBeginUI = [] {
    if (MainWindow* window = main_window()) window->BeginUI();
  };
  g_ShellServices.MainWindowEndUI = [] {
    if (MainWindow* window = main_window()) window->EndUI();
  };
  g_ShellServices.DialogShowModeless = &dialog_show_modeless;
  g_ShellServices.PerformanceBucketGet = [](int stored) { return static_cast<int>(performance_bucket_get(stored)); };
  g_ShellServices.MouseRectRepeatActive = &mouse_repeat_active;
  g_ShellServices.RunSim = &RunSim;
  g_ShellServices.MainWindowRendersContinuously = [] {
    MainWindow* window = main_window();
    return window && window->CanRender();
  };
  g_ShellServices.LoadingRequestedStateGet = [] { return loading_dialog().GetRequestedState(); };
  g_ShellServices.LoadingDisplayedStateGet = [] { return loading_dialog().GetDisplayedState(); };
  g_ShellServices.LoadingHoldGet = [] { return loading_dialog().GetHold(); };
  g_ShellServices.EnvironmentVarGet = &environment_var_get;
  if (!register_classes()) return 0;

  crash_report_switch_set(static_cast<DWORD>(read_int("ReportErrors", plat::sys::IsDebuggerPresent() ? 0 : 1)));
  startup_language_and_caption();
  StartupInProgress = 1;
  state.hideMenuNormal = read_int("HideMenuNormal", 0);
  state.hideMenuFullscreen = read_int("HideMenuFullscreen", 1);
  state.alwaysHideMenuFullscreen = read_int("AlwaysHideMenuFullscreen", 0);
  state.cursorAutoHide = read_int("CursorAutoHide", 1);
  g_bCursorAutoHide = state.cursorAutoHide;

  RECT rect{};
  const HRESULT placed = DetermineMainWindowPos(splashMonitor, &rect);
  if (placed != S_OK) {
    // The prompt answers 1 or E_FAIL: either way start-up ends here.
    PromptChangeDisplaySettings(placed);
    return 0;
  }
  if (splashMonitor) splash_show(1, &rect);

  // A failure leaves the program without property sets; start-up goes on.
  if (FAILED(SimPropSys_Initialize())) OZV_TRACE(3, "ApplicationInit: the property system did not start\n");

  main_window_initial_shell_rect_set(&rect);
  HWND mainWindow = win::CreateWindowExA(WS_EX_APPWINDOW, MAIN_CLASS, "", WS_OVERLAPPEDWINDOW, MAIN_WINDOW_OFFSCREEN,
                                         MAIN_WINDOW_OFFSCREEN, rect.right - rect.left, rect.bottom - rect.top,
                                         nullptr, nullptr, state.instance, nullptr);
  if (!mainWindow) {
    startup_message(MSG_NO_MAIN_WINDOW);
    return 0;
  }
  application_main_window_set(mainWindow);
  // A later instance hands its requests to this window.
  win::InstanceServeWindow(MAIN_CLASS, mainWindow);

  // Graphics start with the main window; a back end that cannot run asks
  // for the exit.
  if (auto init = g_G2dServices.G2dInit) init();
  if (application_is_exiting()) return 0;
  if (auto read = g_G2dServices.GraphicsSettingsRead) read();
  if (application_is_exiting()) return 0;
  if (auto enumerate = g_G2dServices.DisplayDevicesEnumerate) {
    if (enumerate() == -1) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "DisplayDeviceManager::EnumerateDevices failed");
      if (g_G2dServices.DisplayFatalError) g_G2dServices.DisplayFatalError(DISPLAY_FATAL_STARTUP);
      return 0;
    }
  } else {
    OZV_TRACE(3, "ApplicationInit: no display devices\n");
  }
  // Session notifications have no counterpart here: the display server
  // reports no console session changes.
  plat::win::ctl::InitCommonControls();
  g_ShellServices.ParamEditCreate = &ParamEdit_SlotCreate;
  g_hKeyboardHook =
      win::SetWindowsHookExA(WH_KEYBOARD, KeyboardHook, nullptr, plat::sys::GetCurrentThreadId());
  return 1;
}
