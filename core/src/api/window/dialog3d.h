// Dialog 3-D windows: a control of class "Ro98ZER3A" in a dialog that shows
// an application window (a live 3-D picture or a drawn window). The dialog
// binds the window to the control with app_window_attach_dialog and unbinds
// it with app_window_dialog_close; in between a Dlg3DWindow serves the
// control and turns dialog input into the window's mouse handling. Main
// thread only.
#pragma once

#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/appwindow_services.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/platform/win/winuser.h"

class Dlg3DWindow : public ChildWindow {
 public:
  Dlg3DWindow(HWND hWnd, AWIND* window, API_WINDOW_DATA* data) : ChildWindow(hWnd, window, data) {}
  ~Dlg3DWindow() override = default;

  static LRESULT Dlg3DWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// For the image-skinned dialogs before they translate a message: a mouse
// wheel over a dialog 3-D control goes to that control. 1 when consumed.
int dlg3d_forward_mouse_wheel(const MSG* message);
