// The application window layer's links: what the layer calls in the shell and
// the mouse layer (the child windows' handlers, the game rectangle, the error
// callback, the shadow window's outline) and the XUI menus' host lookup. The
// shell, the mouse layer and the menu bar fill the entries they provide when
// the shell links them at start-up; while an entry is empty that part is not
// built or not started, and each caller takes the absent path its own code
// defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"

struct AWIND;
class ChildWindow;
class DisplayDevice;

// The application's error callback (message id, text, caption, style, icon);
// set by start-up. Without it the error is only reported.
using APP_ERROR_CALLBACK = int (*)(UINT id, const char* text, const char* caption, UINT style, UINT icon);

// Handlers of the child window procedure, each (object, message, word
// parameter, long parameter) -> message result: painting (through
// ChildWindow::WindowPaint), the cursor, the client mouse messages and the
// display device's creation.
using CHILD_WINDOW_HANDLER = LRESULT (*)(ChildWindow* self, UINT message, WPARAM wParam, LPARAM lParam);

struct AppWindowServices {
  APP_ERROR_CALLBACK AppErrorCallback = nullptr;
  // The mouse-rectangle layer forgets a window that closes, if it is its
  // current one.
  void (*MouseRectsWindowClosed)(AWIND* window) = nullptr;
  // The XUI menu window hosted by a child or frame window, or null.
  AWIND* (*XuiMenuWindowOfHost)(HWND host) = nullptr;
  // ChildWindow's mouse dispatch and posted popup menus, as the dialog 3-D
  // procedure calls them; filled by the child window mouse module. While a
  // entry is empty the message is left to the default procedure.
  LRESULT (*ChildWindowOnMouseMessage)
  (ChildWindow* self, UINT message, WPARAM wParam, LPARAM lParam, POINT point) = nullptr;
  void (*ChildWindowHandlePostedPopupMenu)(ChildWindow* self, LPARAM record) = nullptr;
  // The child shadow window's drag outline on a display device (drawn in
  // the composition pass); null while there is none.
  void (*ChildShadowDrawOutline)(DisplayDevice* device) = nullptr;
  // The main window's game rectangle in its client coordinates.
  void (*MainWindowGameRectGet)(RECT* rect) = nullptr;
  CHILD_WINDOW_HANDLER ChildWindowOnPaint = nullptr;
  CHILD_WINDOW_HANDLER ChildWindowOnSetCursor = nullptr;
  CHILD_WINDOW_HANDLER ChildWindowOnClientMouse = nullptr;
  CHILD_WINDOW_HANDLER ChildWindowOnD3DCreate = nullptr;
};
inline AppWindowServices g_AppWindowServices;
