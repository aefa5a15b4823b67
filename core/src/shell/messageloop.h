// The main thread's message loop: it empties the queue, lets the UI manager
// and the program's pre-translators see each message first, and between
// messages runs one frame through the frame callback, paced at one frame
// per 32 ms until the main window has been shown. The two hooks of the main
// thread and the 50 ms timer live here too.
#pragma once

#include "core/src/platform/win/winuser.h"
#include "core/src/shell/application_iface.h"
#include "core/src/shell/shell_services.h"

// Runs until the quit message; returns 0.
int application_message_loop();
// The current-message callback given to Application::Run; null for none.
void application_current_message_set(CURRENT_MESSAGE_CALLBACK callback);

// 1 when the frame callback ran, 0 when no frame was due or there is no
// callback, -1 on re-entry.
int RunSim();
// The WH_FOREGROUNDIDLE hook of the main thread.
LRESULT RunSimIdleHook(int code, WPARAM wParam, LPARAM lParam);
// The WH_KEYBOARD hook of the main thread.
LRESULT KeyboardHook(int code, WPARAM wParam, LPARAM lParam);
// The 50 ms periodic timer callback (runs on the timer's thread).
void application_timer_tick();

// Frames run at most this often until the main window has been shown.
constexpr DWORD RUNSIM_PACED_INTERVAL_MS = 32;
// The cursor auto-hide countdown after mouse activity (timer ticks, 5 s).
constexpr LONG CURSOR_HIDE_TICKS = 100;

// Set by the child window procedure while a child window's system command
// runs a modal move or size loop.
inline LONG g_bChildSysCommand = 0;
// The keyboard hook's handle (ApplicationInit installs it).
inline HHOOK g_hKeyboardHook = nullptr;

// The loop's clock and sleep; tests put their own in. Null restores the
// system's.
struct MESSAGE_LOOP_TIME {
  DWORD (*tick)();
  void (*sleep)(DWORD milliseconds);
};
void message_loop_time_set(const MESSAGE_LOOP_TIME* time);
// Forgets the pacing time and the counters (tests).
void message_loop_reset();
