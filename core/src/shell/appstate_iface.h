// What the application C API reads of the application shell's start-up and
// message loop. The shell fills these as it starts; until then the entries
// stay empty and the core takes the no-shell path.
#pragma once

#include <atomic>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

// Set while the application's start-up runs (read by code that may run on
// other threads, such as the continuous-mode check).
inline std::atomic<LONG> StartupInProgress{0};

// The cursor auto-hide countdown of the message loop: -1 once the loop has
// hidden the cursor. Counted down by the 50 ms timer's thread, restarted
// by the main thread.
inline std::atomic<LONG> cursor_hide_countdown{0};
// [MAIN] CursorAutoHide as the message loop read it (main thread only).
inline LONG g_bCursorAutoHide = 0;
