// Floating frames: the top-level tool window ("KYXFLOAT") that carries an
// undocked application window's title bar and sizing border. Its procedure
// keeps the child filling the frame, keeps the window record's pixel and
// frame rectangles current (deferred to the end of a user move or size),
// forwards docking requests to the child and turns closing and activation
// into program events. Main thread only.
#pragma once

#include "core/src/api/window/appwindow.h"
#include "core/src/platform/win/winuser.h"

LRESULT FloatWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Each does its work only while the frame hosts the window (the window's
// child has the frame as parent).
void FloatWindow_OnSize(HWND hwndFloat, AWIND* window);
void FloatWindow_OnMove(HWND hwndFloat, AWIND* window);

// True when the window may be sized: its track sizes differ, or it snaps
// or scales with its parent.
bool float_window_resizable(const AWIND* window);
// The frame in a user move or size, or null.
HWND float_window_move_size_frame();
