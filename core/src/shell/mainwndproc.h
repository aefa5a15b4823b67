// What the main window procedure offers besides the procedure itself
// (MainWindow::MainWindowProc, declared with the main window object).
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Ends the process at once after finishing the flight recorder's file and
// writing out the settings (a close during start-up or a modal phase, a
// console or remote session connect).
void main_window_hard_exit(UINT exitCode);
