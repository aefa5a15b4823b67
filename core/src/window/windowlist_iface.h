// What the application shell's event procedure and settings need of the
// window module: the window list, each window's kind and menu command id,
// showing and closing windows, the active window, the settings the menus
// reflect, and the panel opacity. The window module fills the slots at its
// start-up; while they are empty the list is empty, no window is active and
// the settings read as 0.
#pragma once

#include <cstdint>

#include "core/src/window/awind.h"

// Window kinds (AWIND::type).
constexpr std::int32_t WINDOW_TYPE_PANEL = 2;
constexpr std::int32_t WINDOW_TYPE_VIEW = 3;
constexpr int MAX_WINDOWS = 128;

// window_list_get / window_list_free: copies up to `capacity` windows of the
// list into `out` and returns their number.
inline int (*g_pfnWindowListGet)(AWIND** out, int capacity) = nullptr;
// The window's menu command id (0 for none).
inline std::uint32_t (*g_pfnWindowMenuId)(const AWIND* window) = nullptr;
// window_show: WF_VISIBLE set and applied, brought to the front,
// CHAIN_MESSAGE 352.
inline void (*g_pfnWindowShow)(AWIND* window) = nullptr;
// view_window_close_internal (window, flags).
inline void (*g_pfnViewWindowCloseInternal)(AWIND* window, int flags) = nullptr;
// True while the window module's view lock is held.
inline bool (*g_pfnViewLockHeld)() = nullptr;
// The active window, or null.
inline AWIND* (*g_pfnActiveWindowGet)() = nullptr;
// AxisIndicatorSet (0 to 3), MapOrientationSet (0 to 2) and the
// window-titles flag, as they stand.
inline int (*g_pfnAxisIndicatorGet)() = nullptr;
inline int (*g_pfnMapOrientationGet)() = nullptr;
inline bool (*g_pfnWindowTitlesShownGet)() = nullptr;
// The panel opacity 0..1; the windows are refreshed on a change.
inline void (*g_pfnPanelOpacitySet)(float opacity) = nullptr;
