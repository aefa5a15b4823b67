// What the application shell needs of the view and window module: its
// start-up and shutdown, the UI flag of every window and the main 3-D view.
// Filled when the module is built into the program; while a slot is null
// the shell takes its no-views path.
#pragma once

#include <cstdint>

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

// What a window's context menu asks of the views and their camera systems.
// camera_context_menu_add (view, menu): the view's camera system appends
// its own items to the live menu (an XUI object handle).
inline void (*g_pfnCameraContextMenuAdd)(AWIND* view, std::uint32_t menu) = nullptr;
// Whether the current camera views of the two views refer to one camera.
inline bool (*g_pfnViewsShareCamera)(AWIND* view, AWIND* other) = nullptr;
// Whether the views are linked to the main view.
inline bool (*g_pfnViewsLinkedGet)() = nullptr;
