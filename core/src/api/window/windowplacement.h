// Window placement over all application windows: the display device each
// docked window sat on is remembered before the devices are dropped and
// restored after they are rebuilt; windows inside a 3-D view follow the
// view's window and size. The single-window placements (ChildWindow::Align
// and ChildWindow::FitToParent) live here too. Main thread only.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct AWIND;

// Before the devices are dropped: each docked window on a device window
// remembers its adapter and unipix rectangle.
void window_docking_save();
// After the devices are rebuilt: each remembered window goes back to its
// adapter's device window and is re-placed (WM_L_SET).
void window_docking_restore();
// Every WF_CHILD_3D window moves under the new parent.
void window_reparent_child_3d(HWND hwndNewParent);
// Every visible WF_CHILD_3D window gets WM_MOVE and WM_SIZE again.
void window_relayout_child_3d();
