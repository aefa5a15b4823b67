// The keyboard's state in virtual-key codes, as the system's key-state calls
// give it: 256 keys, each down (bit 15) and, for the lock keys, toggled
// (bit 0). The asynchronous state follows the input as it happens; the
// state of GetKeyState follows the key messages as they are taken from the
// queue (mouse buttons as they happen). Left and right modifier keys count
// apart (VK_LSHIFT...) and together (VK_SHIFT...).
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// The virtual-key codes are global (winuser.h); these names stay usable here.
using ::VK_CONTROL;
using ::VK_MENU;
using ::VK_SHIFT;

SHORT GetAsyncKeyState(int virtualKey);
SHORT GetKeyState(int virtualKey);
// The GetKeyState bytes of all 256 keys (0x80 down, 0x01 toggled).
BOOL GetKeyboardState(BYTE* state);

// Tests: holds a key down (or lets it go) whatever the keyboard says.
void KeyStateSetForTest(int virtualKey, bool down);
// Tests: forgets every key set by KeyStateSetForTest.
void KeyStateResetForTest();

}  // namespace plat::win
