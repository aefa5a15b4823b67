// What the application shell's event procedure and settings need of the
// window module: the window list, each window's kind and menu command id,
// showing and closing windows, the active window, the settings the menus
// reflect, and the panel opacity. The window module fills the entries at its
// start-up; while they are empty the list is empty, no window is active and
// the settings read as 0.
#pragma once

#include <cstdint>

#include "core/src/window/awind.h"
#include "core/src/window/window_services.h"

// Window kinds (AWIND::type).
constexpr std::int32_t WINDOW_TYPE_PANEL = 2;
constexpr std::int32_t WINDOW_TYPE_VIEW = 3;
constexpr int MAX_WINDOWS = 128;
