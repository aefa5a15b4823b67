// What the application shell needs of the view and window module: its
// start-up and shutdown, the UI flag of every window and the main 3-D view.
// Filled when the module is built into the program; while a slot is null
// the shell takes its no-views path.
#pragma once

struct AWIND;

// module_init_WINDOW: reads [MAIN] ViewCompression.
inline void (*g_pfnModuleInitWindow)() = nullptr;
// module_deinit_WINDOW: writes the view settings back, removes its handlers.
inline void (*g_pfnModuleDeinitWindow)() = nullptr;
// generic_message_deinit: the generic message window's teardown.
inline void (*g_pfnGenericMessageDeinit)() = nullptr;
// window_list_set_ui_flag (state): WF_UI on or off on every window.
inline void (*g_pfnWindowListSetUiFlag)(int state) = nullptr;
// window_get_main_view: the main 3-D view's record, null when none.
inline AWIND* (*g_pfnWindowGetMainView)() = nullptr;
