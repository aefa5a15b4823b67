// What the application C API reads of the application shell's start-up and
// message loop. The shell fills these as it starts; until then the entries
// stay empty and the core takes the no-shell path.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

// Set while the application's start-up runs.
inline volatile LONG StartupInProgress = 0;

// The cursor auto-hide countdown of the message loop: -1 once the loop has
// hidden the cursor.
inline volatile LONG cursor_hide_countdown = 0;
// [MAIN] CursorAutoHide as the message loop read it.
inline volatile LONG g_bCursorAutoHide = 0;
