// The keyboard's state in virtual-key codes, as the system's key-state calls
// give it. The keys are read from the display's keyboard when the program
// has a window there; with no window every key is up.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::win {

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// Bit 15 set while the key is down.
SHORT GetAsyncKeyState(int virtualKey);
SHORT GetKeyState(int virtualKey);

// Tests: holds a key down (or lets it go) whatever the keyboard says.
void KeyStateSetForTest(int virtualKey, bool down);
// Tests: forgets every key set by KeyStateSetForTest.
void KeyStateResetForTest();

}  // namespace plat::win
