// The UI manager's look at every message before the message loop translates
// and dispatches it. Filled when the UI manager starts; empty until then.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// UIManagerImpl::preTranslateMessage (window, message, wParam, parameter
// with mouse coordinates in the main window's client area): non-zero when
// the UI manager used the message.
inline int (*g_pfnUIManagerPreTranslateMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
