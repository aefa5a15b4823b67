// The older front end's opening screen (the modal game shell) as the
// start-up callback runs it. Filled when the legacy dialogs are built into
// the program; while the slot is null there is no opening screen.
#pragma once

// Creates the game shell when absent and runs it: menu entries 0x1002 to
// 0x1005 enabled, main window hidden, the shell modal, then destroyed.
inline void (*g_pfnGameShellRun)() = nullptr;
