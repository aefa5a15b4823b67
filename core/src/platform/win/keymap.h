// The keyboard's keys in the system's terms: a display key (SDL scancode,
// the USB usage number of the key's position) becomes a virtual-key code, a
// scan code of the PC keyboard and the extended-key bit. Letters follow the
// layout (the key's character); every other key its position. The keypad's
// digits and point are VK_NUMPAD0..9 and VK_DECIMAL with Num Lock on, and the
// cursor keys they carry (VK_INSERT, VK_END...; 5 is VK_CLEAR) with it off,
// not extended; the cursor block's own keys are extended.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

struct KeyInfo {
  int vk;         // 0: a key the system has no code for
  int scan;       // set-1 scan code without the E0 prefix
  bool extended;  // the E0 prefix
};

// `keycode` is the layout's character for the key (SDL keycode; 0 when
// unknown), used for the letters.
KeyInfo KeyFromScancode(int scancode, int keycode, bool numLock);

constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;
constexpr UINT MAPVK_VSC_TO_VK_EX = 3;
// Between virtual keys, scan codes and unshifted characters; 0 when none.
UINT MapVirtualKeyA(UINT code, UINT mapType);
// The key's name from a key message's data: the scan code in bits 16-23,
// the extended bit 24, and bit 25 for one name for the left and right
// forms. The length written, 0 for a key without a name.
int GetKeyNameTextA(LONG keyData, char* buffer, int size);

}  // namespace plat::win
