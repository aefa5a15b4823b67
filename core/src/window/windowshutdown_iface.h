// What the application shell's shutdown needs of the view and window
// module: closing every window, the two info-text windows and removing a
// record from the window list. Filled when the module is built into the
// program; while a slot is null there are no windows to close.
#pragma once

struct AWIND;

// view_window_close_all: closes every window on the window list.
inline void (*g_pfnViewWindowCloseAll)() = nullptr;
// window_destroy: CHAIN_MESSAGE 336 with the window, removes it from the
// list and frees the record; -1 when it is not on the list.
inline int (*g_pfnWindowDestroy)(AWIND** window) = nullptr;
// The info-text windows at the top and the bottom of the screen; either may
// be absent.
inline AWIND* g_pInfoWindowTop = nullptr;
inline AWIND* g_pInfoWindowBot = nullptr;
