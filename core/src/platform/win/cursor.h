// The mouse cursor: the system's standard shapes (LoadCursor with no module
// and an IDC_* name), the current cursor, its show count, its position and
// its clipping rectangle. On a display the shape and visibility apply to the
// program's windows; without one they are only kept.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// Null (ERROR_RESOURCE_NAME_NOT_FOUND) for a module's own cursors: those are
// made by the drawing layer, not here.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// The standard cursors are shared: destroying one does nothing.
BOOL DestroyCursor(HCURSOR cursor);
// Null hides the cursor. Returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display count after the change; the cursor shows while it is >= 0.
int ShowCursor(BOOL show);
BOOL GetCursorPos(POINT* pt);
// Moves the cursor (within the clipping rectangle); sends no mouse message.
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);

}  // namespace plat::win
