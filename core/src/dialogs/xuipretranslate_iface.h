// The XUI window layer's look at a message in the message loop: its
// windows' accelerators and the open modeless dialogs. Filled when the XUI
// integration starts; empty until then.
#pragma once

#include "core/src/platform/win/winuser.h"

// xui_pretranslate_message: non-zero when the message was taken.
inline int (*g_pfnXuiPreTranslateMessage)(MSG* message) = nullptr;
