// Cursors while the main window is in full-screen mode: the system cursors
// are replaced by cached monochrome copies, and hit-test codes set the
// sizing cursors. Main thread only.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/window/awind.h"

// Stands in for LoadCursor everywhere in the program.
HCURSOR cursor_load(HINSTANCE instance, LPCSTR name);
// 1 when it set a cursor (full-screen mode, application active), else 0.
int cursor_set_for_hittest(AWIND* window, int hitTest);
