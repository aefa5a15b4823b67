#include "core/src/shell/messageloop.h"

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/aui/aui_services.h"
#include "core/src/aui/uimanager_iface.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/shell/startupstate.h"

OZV_DBG_OBJ(0);

namespace {

// The chain told that the loop starts.
constexpr int CHAIN_LOOP_START = 30;
constexpr DWORD kIdleSleepMs = 20;
constexpr DWORD kIdleUpdatePasses = 30;

DWORD SystemTick() { return plat::sys::GetTickCount(); }
void SystemSleep(DWORD milliseconds) { plat::sys::Sleep(milliseconds); }

constexpr MESSAGE_LOOP_TIME kSystemTime = {SystemTick, SystemSleep};
MESSAGE_LOOP_TIME g_time = kSystemTime;

LONG g_runSimGuard = 0;
bool g_pacingStarted = false;
DWORD g_lastPacedTick = 0;
DWORD g_idlePasses = 0;
HHOOK g_hIdleHook = nullptr;
CURRENT_MESSAGE_CALLBACK g_currentMessage = nullptr;

HWND MainWindowHandle() {
  HWND window = nullptr;
  application_handles_get(&window, nullptr);
  if (!window && g_pMainWindow) window = g_pMainWindow->GetHWnd();
  return window;
}

bool FramesContinuous() {
  return (g_pMainWindow && g_pMainWindow->IsVisible()) || StartupInProgress != 0;
}

// RunSim's body without the re-entry check: the guard is free on entry.
bool RunFrame() {
  g_runSimGuard = 1;
  const APPLICATION_CALLBACKS* callbacks = application_callbacks_get();
  APPLICATION_FRAME frame = callbacks ? callbacks->Frame : nullptr;
  bool ran = false;
  if (FramesContinuous()) {
    if (frame) {
      frame();
      ran = true;
    }
  } else {
    const DWORD now = g_time.tick();
    if (!g_pacingStarted) {
      // Set on first use: the first paced frame comes a full interval later.
      g_pacingStarted = true;
      g_lastPacedTick = now;
    }
    if (static_cast<DWORD>(now - g_lastPacedTick) >= RUNSIM_PACED_INTERVAL_MS) {
      g_lastPacedTick = g_time.tick();
      if (frame) {
        frame();
        ran = true;
      }
    }
  }
  g_runSimGuard = 0;

  if (g_pMainWindow && g_pMainWindow->GetMDAMode() == 0 && cursor_hide_countdown == 0 && g_bCursorAutoHide &&
      plat::win::GetCapture() == nullptr) {
    cursor_hide_countdown = -1;
    plat::win::SetCursor(nullptr);
  }
  return ran;
}

// The parameter the pre-translators see: mouse positions in the main
// window's client area.
LPARAM PreTranslateParameter(const MSG& msg) {
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      POINT pt = msg.pt;
      plat::win::ScreenToClient(MainWindowHandle(), &pt);
      return static_cast<LPARAM>((static_cast<DWORD>(pt.x) & 0xFFFF) | ((static_cast<DWORD>(pt.y) & 0xFFFF) << 16));
    }
    case WM_MOUSEWHEEL:
      return static_cast<LPARAM>((static_cast<DWORD>(msg.pt.x) & 0xFFFF) |
                                 ((static_cast<DWORD>(msg.pt.y) & 0xFFFF) << 16));
    default:
      return msg.lParam;
  }
}

void HandleMessage(MSG* msg) {
  if (g_pUIManager && g_AuiServices.UIManagerPreTranslateMessage) {
    if (g_AuiServices.UIManagerPreTranslateMessage(msg->hwnd, msg->message, msg->wParam, PreTranslateParameter(*msg))) {
      plat::win::TranslateMessage(msg);
      return;
    }
  }
  if (g_ShellServices.MenuBarPreTranslate && g_ShellServices.MenuBarPreTranslate(msg)) return;
  if (g_DialogsServices.XuiPreTranslateMessage && g_DialogsServices.XuiPreTranslateMessage(msg)) return;
  if (g_DialogsServices.ImeFilterMessage && g_DialogsServices.ImeFilterMessage(msg)) return;
  plat::win::TranslateMessage(msg);
  plat::win::DispatchMessageA(msg);
}

}  // namespace

void application_current_message_set(CURRENT_MESSAGE_CALLBACK callback) { g_currentMessage = callback; }

int RunSim() {
  if (g_runSimGuard != 0) {
    OZV_ASSERT_MSG(false, "RunSim reentered!");
    if (g_runSimGuard != 0) return -1;
  }
  return RunFrame() ? 1 : 0;
}

int application_message_loop() {
  GetUnitTestManager()->SetState("window_ready");
  g_hIdleHook = plat::win::SetWindowsHookExA(WH_FOREGROUNDIDLE, RunSimIdleHook, nullptr,
                                             plat::sys::GetCurrentThreadId());
  chain_broadcast(CHAIN_LOOP_START, 0, nullptr);
  if (startup_state().runFlag == 0) application_exit(1);

  for (;;) {
    MSG local{};
    MSG* msg = &local;
    if (g_currentMessage) {
      if (MSG* current = g_currentMessage()) msg = current;
    }
    while (plat::win::PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg->message == WM_QUIT) {
        OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n ***** WM_QUIT ***** ");
        plat::win::ClipCursor(nullptr);
        if (g_hIdleHook) plat::win::UnhookWindowsHookEx(g_hIdleHook);
        g_hIdleHook = nullptr;
        return 0;
      }
      HandleMessage(msg);
      UnitTestManager* tests = GetUnitTestManager();
      if (tests->GetTestCount() > 0) tests->RunTests();
    }
    if (application_is_exiting()) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "WOW! how did this happen - ExitInProgress == TRUE\n");
      plat::win::PostQuitMessage(0);
    }
    const int ran = RunSim();
    const bool active = g_pMainWindow && g_pMainWindow->IsAppActive();
    if (ran == 0) {
      g_time.sleep(kIdleSleepMs);
    } else if (!active) {
      g_time.sleep(0);
    }
    if (g_pMainWindow && !active) {
      if (++g_idlePasses > kIdleUpdatePasses) {
        g_idlePasses = 0;
        if (g_ShellServices.MainWindowIdleUpdate) g_ShellServices.MainWindowIdleUpdate();
      }
    }
  }
}

LRESULT RunSimIdleHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_bChildSysCommand && plat::win::IsWindowEnabled(MainWindowHandle())) {
    MSG peek{};
    while (!plat::win::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (g_runSimGuard != 0) {
        OZV_ASSERT_MSG(false, "RunSim reentered!");
        break;
      }
      RunFrame();
    }
    plat::win::PostMessageA(nullptr, WM_NULL, 0, 0);
  }
  return plat::win::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  const DWORD flags = static_cast<DWORD>(lParam);
  if (code == HC_ACTION && g_pMainWindow && g_pMainWindow->IsFullScreen() && (flags & 0x80000000u)) {
    const HWND main = MainWindowHandle();
    if (plat::win::GetFocus() != main) {
      const bool alt = (flags & 0x20000000u) != 0;
      if (wParam == VK_TAB && alt) {
        OZV_TRACE(DEBUGR_LEVEL_TRACE, "KeyboardHook: ALT+TAB\n");
        plat::win::PostMessageA(main, WM_SYSKEYUP, VK_TAB, lParam);
      } else if (wParam == VK_ESCAPE && alt) {
        OZV_TRACE(DEBUGR_LEVEL_TRACE, "KeyboardHook: ALT+ESCAPE\n");
        plat::win::PostMessageA(main, WM_SYSKEYUP, VK_ESCAPE, lParam);
      } else if (wParam == VK_ESCAPE && plat::win::GetKeyState(VK_CONTROL) < 0) {
        OZV_TRACE(DEBUGR_LEVEL_TRACE, "KeyboardHook: CTRL+ESCAPE\n");
        plat::win::PostMessageA(main, WM_SYSKEYUP, VK_ESCAPE, lParam);
      }
    }
  }
  return plat::win::CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
}

void application_timer_tick() {
  if (g_pMainWindow && g_pMainWindow->GetMDAMode() <= 1 && g_ShellServices.MouseRectRepeatActive &&
      g_ShellServices.MouseRectRepeatActive()) {
    plat::win::PostMessageA(MainWindowHandle(), WM_L_MOUSEREPEAT, 0, 0);
  }
  if (!application_wait_cursor_shown()) {
    // Stops at 0; a hidden cursor (-1) stays hidden.
    // One exchange, so a restart by the main thread in between is not
    // overwritten with the older count.
    LONG count = cursor_hide_countdown.load();
    while (count > 0 && !cursor_hide_countdown.compare_exchange_weak(count, count - 1)) {
    }
  }
}

void message_loop_time_set(const MESSAGE_LOOP_TIME* time) { g_time = time ? *time : kSystemTime; }

void message_loop_reset() {
  g_runSimGuard = 0;
  g_pacingStarted = false;
  g_lastPacedTick = 0;
  g_idlePasses = 0;
}
