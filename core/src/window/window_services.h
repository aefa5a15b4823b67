// What the rest of the program calls in the view windows: the module, the
// window list, cameras, cut scenes, rendering and shutdown. The window module
// fills the table at its start-up and empties it at shutdown; while an entry
// is empty that part is not built or not started, and each caller takes the
// absent path its own code defines.
#pragma once

#include <cstdint>

struct AWIND;

struct WindowServices {
  // Whether a window cut scene is running: view windows keep their size and
  // position while one is. Filled by the view module; while empty no cut
  // scene runs.
  bool (*WindowCutSceneActive)() = nullptr;
  // Gives the view's camera system the camera definition named by its GUID
  // text ("{XXXXXXXX-...}").
  void (*ViewCameraDefinitionSet)(AWIND* view, const char* definitionGuid) = nullptr;
  // module_init_WINDOW: reads [MAIN] ViewCompression.
  void (*ModuleInitWindow)() = nullptr;
  // module_deinit_WINDOW: writes the view settings back, removes its handlers.
  void (*ModuleDeinitWindow)() = nullptr;
  // generic_message_deinit: the generic message window's teardown.
  void (*GenericMessageDeinit)() = nullptr;
  // window_list_set_ui_flag (state): WF_UI on or off on every window.
  void (*WindowListSetUiFlag)(int state) = nullptr;
  // window_get_main_view: the main 3-D view's record, null when none.
  AWIND* (*WindowGetMainView)() = nullptr;
  // What a window's context menu asks of the views and their camera systems.
  // camera_context_menu_add (view, menu): the view's camera system appends
  // its own items to the live menu (an XUI object handle).
  void (*CameraContextMenuAdd)(AWIND* view, std::uint32_t menu) = nullptr;
  // Whether the current camera views of the two views refer to one camera.
  bool (*ViewsShareCamera)(AWIND* view, AWIND* other) = nullptr;
  // Whether the views are linked to the main view.
  bool (*ViewsLinkedGet)() = nullptr;
  // window_list_get / window_list_free: copies up to `capacity` windows of the
  // list into `out` and returns their number.
  int (*WindowListGet)(AWIND** out, int capacity) = nullptr;
  // The window's menu command id (0 for none).
  std::uint32_t (*WindowMenuId)(const AWIND* window) = nullptr;
  // window_show: WF_VISIBLE set and applied, brought to the front,
  // CHAIN_MESSAGE 352.
  void (*WindowShow)(AWIND* window) = nullptr;
  // view_window_close_internal (window, flags).
  void (*ViewWindowCloseInternal)(AWIND* window, int flags) = nullptr;
  // True while the window module's view lock is held.
  bool (*ViewLockHeld)() = nullptr;
  // The active window, or null.
  AWIND* (*ActiveWindowGet)() = nullptr;
  // AxisIndicatorSet (0 to 3), MapOrientationSet (0 to 2) and the
  // window-titles flag, as they stand.
  int (*AxisIndicatorGet)() = nullptr;
  int (*MapOrientationGet)() = nullptr;
  bool (*WindowTitlesShownGet)() = nullptr;
  // The panel opacity 0..1; the windows are refreshed on a change.
  void (*PanelOpacitySet)(float opacity) = nullptr;
  // view_window_close_all: closes every window on the window list.
  void (*ViewWindowCloseAll)() = nullptr;
  // window_destroy: CHAIN_MESSAGE 336 with the window, removes it from the
  // list and frees the record; -1 when it is not on the list.
  int (*WindowDestroy)(AWIND** window) = nullptr;
  // Draws while a loading is under way, else only when the main window can
  // render and frames run continuously: camera update, chain 21, every window
  // layer (each handed the flag), chain 22.
  void (*WindowsRender)(int renderFlag) = nullptr;
  // What the controls' built-in key actions use.
  // view_panels_toggle.
  void (*ViewPanelsToggle)() = nullptr;
  // message_window_show (text, kind, duration in 18 Hz ticks, flag): the
  // window's answer.
  int (*MessageWindowShow)(const char* text, int kind, int ticks, int flag) = nullptr;
  // The current 3-D window's camera view: its view mode (4 the spot view)
  // and its zoom; false when there is none.
  bool (*CurrentCameraViewGet)(int* viewMode, float* zoom) = nullptr;
};
inline WindowServices g_WindowServices;
