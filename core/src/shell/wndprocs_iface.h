// What the main and child window procedures call of the rest of the
// application shell that is built elsewhere: the mouse module, the
// start-up error messages, the message loop's timer and notifications, the
// child windows' cursor rule and drag shadow, and the end of the process.
// Each is filled by its module; while a slot is empty the procedures take
// the path of a program without it.
#pragma once

#include "core/src/platform/win/winuser.h"

class ChildWindow;

// ---- mouse module -----------------------------------------------------------
// The repeat step run on WM_L_MOUSEREPEAT.
inline void (*g_pfnMouseRepeatStep)() = nullptr;
// Sets the cursor for a hit-test code; true when it set one.
inline bool (*g_pfnMouseSetCursorForHitTest)(int hitTest) = nullptr;
// The monochrome wait cursor of full screen, or null.
inline HCURSOR (*g_pfnMouseMonoWaitCursor)() = nullptr;

// application_error_message (message number, kind).
inline void (*g_pfnApplicationErrorMessage)(int message, int kind) = nullptr;

// ---- message loop -------------------------------------------------------------
// The device and session notifications registered at start; empty when the
// entry points were not found.
inline void (*g_pfnDeviceNotificationUnregister)() = nullptr;
inline void (*g_pfnSessionNotificationUnregister)() = nullptr;

// ---- child windows ---------------------------------------------------------
// The window's cursor rule (ChildWindow::OnSetCursor of the mouse
// rectangles); non-zero when it set a cursor.
inline BOOL (*g_pfnChildCursorRule)(ChildWindow* child, WPARAM wParam, LPARAM lParam) = nullptr;
// ChildShadowWindow::CreateChildShadowWindow (child, client point,
// hit-test code): 0 when it cannot be made.
inline int (*g_pfnChildShadowCreate)(HWND child, POINT point, int hitTest) = nullptr;

// ---- the end of the process ----------------------------------------------------
// Ends the process at once with the exit code in place of the system's
// immediate exit; tests put their own in. Empty: the system's.
inline void (*g_pfnShellProcessEnd)(UINT exitCode) = nullptr;

// Set by the application just before it calls the start-up callback: the
// main window's close calls the shutdown callback only after it.
inline volatile LONG g_bStartUpCallbackRan = 0;
