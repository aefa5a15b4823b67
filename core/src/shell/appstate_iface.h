// What the application C API reads of the application shell's start-up and
// message loop. The shell fills these as it starts; until then the slots
// stay empty and the core takes the no-shell path.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Set while the application's start-up runs.
inline volatile LONG StartupInProgress = 0;

// The step before the splash window: FALSE when start-up cannot go on (for
// example when the settings file cannot be written).
inline BOOL (*g_pfnPreSplashInit)() = nullptr;

// The cursor auto-hide countdown of the message loop: -1 once the loop has
// hidden the cursor.
inline volatile LONG cursor_hide_countdown = 0;
// [MAIN] CursorAutoHide as the message loop read it.
inline volatile LONG g_bCursorAutoHide = 0;

// RunSim: one pass of the frame loop, for callers that must show a frame
// while they hold the mouse (a window drag). Empty until the message loop
// fills it; the caller then goes on without a frame.
inline int (*g_pfnRunSim)() = nullptr;
