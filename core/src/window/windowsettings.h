// The window module's user-interface settings in the main configuration
// file: read at module start, the user-changeable ones written back at its
// end.
#pragma once

#include "core/src/window/windowmodule.h"

constexpr int VC_SHADOW_MAP_SIZE_MIN = 1024;
constexpr int VC_SHADOW_MAP_SIZE_MAX = 4096;
// A change time given as a negative number means the camera never changes.
constexpr double CHANGE_TIME_NEVER = 999999.0;

void window_settings_read();
void window_settings_write();
