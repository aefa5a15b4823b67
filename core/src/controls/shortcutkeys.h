// Fixed developer shortcuts on Shift plus a function key, outside the key
// maps: mission goals, lesson override, audio debug output and the
// statistics reset. The main window asks them first. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

// True when the key message (0x100 down, 0x101 up) was consumed.
bool shortcut_keys_process(UINT message, WPARAM virtualKey);
// Resolution 1 resolves the running mission's open goals as met, 0 as
// failed, unless a staged flight setup has a marked point to go to.
void shortcut_goals_resolve(int resolution);
// The main window's developer-key slot: non-zero when consumed.
int shortcut_key_hook(UINT message, WPARAM wParam, LPARAM lParam);

// Tests: forget a held Shift+F1.
void shortcut_keys_reset_for_tests();
