// What the rest of the program calls in the panels and their windows. The
// panels module fills the table at its start-up and empties it at shutdown;
// while an entry is empty that part is not built or not started, and each
// caller takes the absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct XYWH;
struct PBHF64;

struct PanelsServices {
  // What the application shell needs of the panels at start-up and shutdown.
  // Filled when the panels are built into the program; while an entry is null
  // there are no panels.
  // module_init_PANELS: [PANELS] IMAGE_QUALITY and HUD_COLOR.
  void (*ModuleInitPanels)() = nullptr;
  // module_deinit_PANELS.
  void (*ModuleDeinitPanels)() = nullptr;
  // panel_window_close_pawind: closes the panel window that owns the window.
  void (*PanelWindowClosePawind)(AWIND* window) = nullptr;
  // panel_window_toggle_menu_id: toggles the panel window with that menu
  // command id (513 the main panel).
  void (*PanelWindowToggleMenuId)(std::uint32_t commandId) = nullptr;
  // panel_windows_update_menu_checks: refreshes each panel window's menu check.
  void (*PanelWindowsUpdateMenuChecks)() = nullptr;
  // What the controls' built-in key actions use.
  // panel_hud_color_apply: the current HUD colour (0-7) to every HUD panel.
  void (*HudColorApply)(int color) = nullptr;
  // What the view windows use (empty: there are no panels).
  // The default view rectangle: the current main panel's own when it has a
  // size, else the program-wide one; false when there is none.
  bool (*DefaultViewRectGet)(XYWH* out) = nullptr;
  // Closes every panel window that is not of panel kind 3.
  void (*PanelWindowsCloseExceptKind3)() = nullptr;
  void (*PanelsFlagsRecompute)() = nullptr;
  // change_panel_state (view, panel and HUD state, 0).
  void (*ChangePanelState)(AWIND* window, int state, int flag) = nullptr;
  // The panel configuration's default panel and HUD state.
  int (*PanelStateDefault)() = nullptr;
  // read_panel_view_params: the panel configuration's view directions
  // (radians), up to `count`; false when there are none.
  bool (*ReadPanelViewParams)(PBHF64* directions, int count) = nullptr;
  // What the view mouse uses (empty: no panel is hit, no help text, texts
  // stay as they are and scripts do nothing).
  // The registered virtual-cockpit panel drawn to that render target, or
  // when the target is 0 the one with that panel id: its window and size.
  bool (*VcPanelFind)(std::uint64_t renderTarget, std::uint32_t panelId, AWIND** window, XYWH* size) = nullptr;
  // The string id of a help id, through the help-id table (0: none).
  std::uint32_t (*HelpIdStringId)(std::uint32_t helpId) = nullptr;
  // A gauge text with its calculator expressions evaluated in the user
  // aircraft's context; false when it could not be formatted.
  bool (*GaugeTextFormat)(char* out, int size, const char* text) = nullptr;
  // A calculator script run for the user aircraft with the mouse position
  // and flags.
  void (*GaugeScriptRun)(const char* script, std::int32_t x, std::int32_t y, std::uint32_t flags) = nullptr;
};
inline PanelsServices g_PanelsServices;
