// The XUI window objects of the in-game windows as the main window uses
// them when it passes the keyboard focus on, and the input-method language
// bar of the skinned controls. Filled when those modules start; while a
// slot is empty no XUI window takes the focus and the language bar is left
// alone.
#pragma once

#include <cstdint>

#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/platform/sys/wintypes.h"


// ime_language_bar_show (1 shows, 0 hides): the floating input-method
// language bar and its status window.
inline void (*g_pfnImeLanguageBarShow)(int shown) = nullptr;
