// The XUI main menu's keyboard handling, the message loop's first
// pre-translator. Filled when the menu bar is built; empty until then.
#pragma once

#include "core/src/platform/win/winuser.h"

// Non-zero when the menu bar took the message.
inline int (*g_pfnMenuBarPreTranslate)(MSG* message) = nullptr;
