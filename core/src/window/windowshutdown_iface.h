// What the application shell's shutdown needs of the view and window
// module: closing every window, the two info-text windows and removing a
// record from the window list. Filled when the module is built into the
// program; while an entry is null there are no windows to close.
#pragma once

#include "core/src/window/window_services.h"

struct AWIND;

// The info-text windows at the top and the bottom of the screen; either may
// be absent.
inline AWIND* g_pInfoWindowTop = nullptr;
inline AWIND* g_pInfoWindowBot = nullptr;
