#include "core/src/api/apiapp.h"

#include "core/src/api/debugr.h"
#include "core/src/api/runnableworker.h"
#include "core/src/api/window/cursorload.h"
#include "core/src/dialogs/fontmanager_iface.h"
#include "core/src/platform/sys/localtime.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"

OZV_DBG_OBJ(0);

std::atomic<LONG> ExitInProgress{0};

namespace {

HWND g_hMainWindow = nullptr;
HINSTANCE g_hInstance = nullptr;
int g_bInputEnabled = 1;
int show_wait_count = 0;
// Read by the 50 ms timer's thread.
std::atomic<bool> g_bWaitCursorShown{false};
APPLICATION_CALLBACKS g_callbacks = {};
APPLICATION_EXCEPTION_FILTER g_exceptionFilter = nullptr;
FontManager* g_pFontManager = nullptr;

IMainWindow* GetMainWindow() { return g_pMainWindow; }

}  // namespace

int SafeEventProcSource(DWORD code, UINT_PTR userData, DWORD source) {
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "SafeEventProcSource: code = 0x%08X, userdata = 0x%08X, source = %lu\n", code,
            static_cast<unsigned>(userData), static_cast<unsigned long>(source));
  if (!g_callbacks.EventProc) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "SafeEventProcSource: No EventProc defined yet.\n");
    return 0;
  }
  return g_callbacks.EventProc(code, userData, source);
}

int SafeEventProc(DWORD code, UINT_PTR userData) { return SafeEventProcSource(code, userData, 0); }

int application_callbacks_set(const APPLICATION_CALLBACKS* callbacks) {
  g_callbacks = callbacks ? *callbacks : APPLICATION_CALLBACKS{};
  return 1;
}

const APPLICATION_CALLBACKS* application_callbacks_get() { return &g_callbacks; }

void application_callbacks_stop() {
  g_callbacks.Frame = nullptr;
  g_callbacks.EventProc = nullptr;
}

void application_main_window_set(HWND window) { g_hMainWindow = window; }
void application_instance_set(HINSTANCE instance) { g_hInstance = instance; }

void application_handles_get(HWND* window, HINSTANCE* instance) {
  if (window) *window = g_hMainWindow;
  if (instance) *instance = g_hInstance;
}

int application_exit(int flag) {
  if (flag) application_exit_begin();
  plat::win::PostMessageA(g_hMainWindow, WM_COMMAND, APPLICATION_COMMAND_EXIT, static_cast<LPARAM>(flag));
  return 1;
}

int application_abort() {
  application_exit_begin();
  IMainWindow* window = GetMainWindow();
  OZV_ASSERT(GetMainWindow());
  if (window) window->Hide();
  plat::win::SendMessageA(g_hMainWindow, WM_CLOSE, 0, 0);
  return 1;
}

int application_is_exiting() { return ExitInProgress.load(std::memory_order_acquire); }

int application_exit_begin() { return ExitInProgress.exchange(1, std::memory_order_acq_rel) == 0; }

int application_post_command(UINT command, LPARAM parameter) {
  plat::win::PostMessageA(g_hMainWindow, WM_COMMAND, command, parameter);
  return 0;
}

int application_send_command(UINT command, LPARAM parameter) {
  plat::win::SendMessageA(g_hMainWindow, WM_COMMAND, command, parameter);
  return 0;
}

int application_post_command_ex(UINT command, LPARAM parameter, BYTE highByte) {
  const WPARAM first = static_cast<WPARAM>(command) | (static_cast<WPARAM>(highByte) << 24);
  plat::win::PostMessageA(g_hMainWindow, WM_COMMAND, first, parameter);
  return 0;
}

void application_input_enable(int flag) { g_bInputEnabled = flag; }
int application_input_is_enabled() { return g_bInputEnabled; }

int application_is_continuous_mode() {
  IMainWindow* window = GetMainWindow();
  return (window && window->IsVisible()) || StartupInProgress ? 1 : 0;
}

int application_fullscreen_set(int fullScreen) {
  IMainWindow* window = GetMainWindow();
  if (!window) return 0;
  const bool before = window->IsFullScreen();
  if (fullScreen)
    window->FullScreenOn();
  else
    window->FullScreenOff();
  return before ? 1 : 0;
}

void application_main_window_resize() {
  IMainWindow* window = GetMainWindow();
  if (!window || !window->IsFullScreen()) {
    RECT r = {0, 0, 1024, 720};
    const DWORD style = static_cast<DWORD>(plat::win::GetWindowLongA(g_hMainWindow, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(plat::win::GetWindowLongA(g_hMainWindow, GWL_EXSTYLE));
    // The menu bar is drawn inside the client area, so the frame has no
    // system menu bar to allow for.
    plat::win::AdjustWindowRectEx(&r, style, FALSE, exStyle);
    plat::win::SetWindowPos(g_hMainWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  plat::win::PostMessageA(g_hMainWindow, WM_SIZE, SIZE_RESTORED, 0);
}

void application_show_wait(int show) {
  show_wait_count += show ? 1 : -1;
  OZV_ASSERT(show_wait_count >= 0);
  if (show_wait_count < 0) {
    // A hide without a show: the cursor's own show count is left alone and
    // the count starts again from 0, so the next show request works.
    show_wait_count = 0;
    g_bWaitCursorShown = false;
    return;
  }
  if (show_wait_count > 0) {
    g_bWaitCursorShown = true;
    HCURSOR wait = cursor_load(nullptr, IDC_WAIT);
    plat::win::ShowCursor(TRUE);
    plat::win::SetCursor(wait);
  } else {
    g_bWaitCursorShown = false;
    plat::win::ShowCursor(FALSE);
    plat::win::SetCursor(application_cursor_auto_hidden() ? nullptr : cursor_load(nullptr, IDC_ARROW));
  }
}

bool application_wait_cursor_shown() { return g_bWaitCursorShown; }

int local_time_get(LOCAL_TIME* time) {
  if (!time) return -1;
  SYSTEMTIME now;
  plat::sys::GetLocalTime(&now);
  time->year = now.wYear;
  time->month = now.wMonth;
  time->day = now.wDay;
  time->hour = now.wHour;
  time->minute = now.wMinute;
  time->second = now.wSecond;
  return 0;
}

APPLICATION_EXCEPTION_FILTER application_exception_filter_get() { return g_exceptionFilter; }
void application_exception_filter_set(APPLICATION_EXCEPTION_FILTER filter) { g_exceptionFilter = filter; }

int application_initialize_early() {
  debugr_options_read();
  if (g_ShellServices.PreSplashInit && !g_ShellServices.PreSplashInit()) return 0;
  if (!g_pRunnableWorker) g_pRunnableWorker = new RunnableWorker;
  if (g_DialogsServices.FontManagerCreate) {
    g_pFontManager = g_DialogsServices.FontManagerCreate();
    if (g_DialogsServices.FontManagerLoadFontsRef) g_DialogsServices.FontManagerLoadFontsRef(g_pFontManager);
  }
  return 1;
}

int application_deinitialize_late() {
  if (g_DialogsServices.FontManagerDestroy) g_DialogsServices.FontManagerDestroy();
  g_pFontManager = nullptr;
  delete g_pRunnableWorker;
  g_pRunnableWorker = nullptr;
  return 1;
}

bool application_cursor_auto_hidden() {
  IMainWindow* window = GetMainWindow();
  return window && window->GetMDAMode() == 0 && cursor_hide_countdown == -1 && g_bCursorAutoHide != 0;
}
