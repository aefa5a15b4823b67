// What the dialog 3-D and floating frame procedures borrow from the shell,
// which is built above the core: the main window's game rectangle and the
// handlers of the child window procedure that the dialog 3-D procedure
// reuses. The shell fills the entries when it starts; while one is empty the
// game rectangle is empty and the message goes to the default procedure.
#pragma once

#include "core/src/api/window/appwindow_services.h"
#include "core/src/platform/sys/wintypes.h"

class ChildWindow;

inline RECT main_window_game_rect() {
  RECT rect{};
  if (g_AppWindowServices.MainWindowGameRectGet) g_AppWindowServices.MainWindowGameRectGet(&rect);
  return rect;
}
