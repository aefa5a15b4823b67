// What the application shell needs of the UI manager beyond what the window
// layer uses: the screen-mode notice and the hit test of "VEROZ" windows.
// Filled when the UI manager is built into the program; while a slot is
// null there is no UI manager to tell.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// UIManagerImpl::notifyWindowChange: the screen mode changes.
inline void (*g_pfnUIManagerNotifyWindowChange)() = nullptr;
// UIManagerImpl::hitTest (screen point): true where the UI manager has an
// element.
inline bool (*g_pfnUIManagerHitTest)(POINT point) = nullptr;
