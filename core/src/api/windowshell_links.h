// What the dialog 3-D and floating frame procedures borrow from the shell,
// which is built above the core: the main window's game rectangle and the
// handlers of the child window procedure that the dialog 3-D procedure
// reuses. The shell fills the slots when it starts; while one is empty the
// game rectangle is empty and the message goes to the default procedure.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class ChildWindow;

// The main window's game rectangle in its client coordinates.
inline void (*g_pfnMainWindowGameRectGet)(RECT* rect) = nullptr;

// Handlers of the child window procedure, each (object, message, word
// parameter, long parameter) -> message result: painting (through
// ChildWindow::WindowPaint), the cursor, the client mouse messages and the
// display device's creation.
using CHILD_WINDOW_HANDLER = LRESULT (*)(ChildWindow* self, UINT message, WPARAM wParam, LPARAM lParam);
inline CHILD_WINDOW_HANDLER g_pfnChildWindowOnPaint = nullptr;
inline CHILD_WINDOW_HANDLER g_pfnChildWindowOnSetCursor = nullptr;
inline CHILD_WINDOW_HANDLER g_pfnChildWindowOnClientMouse = nullptr;
inline CHILD_WINDOW_HANDLER g_pfnChildWindowOnD3DCreate = nullptr;

inline RECT main_window_game_rect() {
  RECT rect{};
  if (g_pfnMainWindowGameRectGet) g_pfnMainWindowGameRectGet(&rect);
  return rect;
}
