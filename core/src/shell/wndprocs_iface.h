// What the main and child window procedures call of the rest of the
// application shell that is built elsewhere: the mouse module, the
// start-up error messages, the message loop's timer and notifications, the
// child windows' cursor rule and drag shadow, and the end of the process.
// Each is filled by its module; while an entry is empty the procedures take
// the path of a program without it.
#pragma once

#include "core/src/platform/win/winuser.h"
#include "core/src/shell/shell_services.h"

class ChildWindow;

// Set by the application just before it calls the start-up callback: the
// main window's close calls the shutdown callback only after it.
inline LONG g_bStartUpCallbackRan = 0;
