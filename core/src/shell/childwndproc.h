// The child window class's procedure (ChildWindow::ChildWindowProc) and
// what goes with it: the keyboard hand-over to the main window, the
// double-click handling, and the one call that links the procedures into
// the slots of the window layer.
#pragma once

#include "core/src/api/window/childshadow.h"
#include "core/src/platform/win/winuser.h"
#include "core/src/shell/eventproc.h"

class ChildWindow;

// Private messages of the child windows that no other header names.
constexpr UINT CHILD_MSG_SKIP_PAINT = WM_USER + 124;

// Keyboard messages (WM_KEYDOWN .. WM_UNICHAR) go to the main window
// procedure with the main window's handle; anything else is reported.
LRESULT application_process_key_message(UINT message, WPARAM wParam, LPARAM lParam);

// WM_LBUTTONDBLCLK and WM_RBUTTONDBLCLK of a child window.
LRESULT child_window_double_click(ChildWindow* child, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the window layer's slots with the main and child window handlers
// that the floating frames and dialog 3-D windows borrow (painting, cursor,
// client mouse, device creation, the main window's game rectangle).
void window_procedures_link();

// The number of open 3-D view windows with a child window (the chain-25
// drawing callback is registered while it is above 0).
int child_window_view_count();
