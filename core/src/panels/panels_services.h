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

// One panel window as the views see it.
struct PANEL_WINDOW_INFO {
  std::int32_t ident;   // 0..9: the main panels
  std::int32_t kind;    // 3 never touched by the views; 4 a virtual-cockpit panel
  std::uint32_t flags;  // PANEL_WINDOW_*
  std::uint32_t openMasks[2];  // view bits that open it
  std::uint32_t keepMask;      // view bits that keep it open
  float alpha;
  XYWH* defaultView;  // null: none
  AWIND* window;      // null until created
};
constexpr std::uint32_t PANEL_WINDOW_OPEN_BY_DEFAULT = 0x4;
constexpr std::uint32_t PANEL_WINDOW_CHANGE_PENDING = 0x40000;

// The panel window table with the panel configuration's state.
struct PANEL_TABLE_INFO {
  PANEL_WINDOW_INFO* panels;
  std::int32_t count;
  std::int32_t currentMain;  // the current main panel's number, -1 none
  std::int32_t mainCount;
  PANEL_WINDOW_INFO* currentMainPanel;  // null: none
  std::uint32_t configFlags;  // PANEL_CONFIG_*
  std::int32_t viewBit;       // the current view's bit index
};
constexpr std::uint32_t PANEL_CONFIG_OPAQUE = 0x2;
constexpr std::uint32_t PANEL_CONFIG_NOT_OPAQUE = 0x2000;
constexpr std::uint32_t PANEL_CONFIG_HUD = 0xC000;
constexpr std::uint32_t PANEL_CONFIG_KEEP_PANELS = 0x40000;
constexpr std::uint32_t PANEL_CONFIG_KEEP_HUD = 0x80000;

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
  // What the views' panel arrangement uses (empty: no panel table, nothing
  // opens or closes).
  bool (*PanelTableGet)(PANEL_TABLE_INFO* out) = nullptr;
  // panel_window_open (panel, window or null), panel_window_close,
  // panel_window_create (false: none made), panel_window_update_vc.
  void (*PanelWindowOpen)(PANEL_WINDOW_INFO* panel, AWIND* window) = nullptr;
  void (*PanelWindowClose)(PANEL_WINDOW_INFO* panel) = nullptr;
  bool (*PanelWindowCreate)(PANEL_WINDOW_INFO* panel) = nullptr;
  void (*PanelWindowUpdateVc)(PANEL_WINDOW_INFO* panel) = nullptr;
  // panel_window_open_main (n): false when there is no such main panel.
  bool (*PanelWindowOpenMain)(int n) = nullptr;
  // panel_window_open_and_note: opens the current main panel and notes it
  // in its view.
  void (*PanelWindowOpenAndNote)() = nullptr;
  bool (*AnyMainPanelWindowOpen)() = nullptr;
  // set_panel_window_force_open_flags (window ident, flags): true when a
  // panel window with that ident exists (it opens or closes for the user's
  // container). Empty: there is no such window.
  bool (*SetPanelWindowForceOpenFlags)(int ident, std::uint32_t flags) = nullptr;
};
inline PanelsServices g_PanelsServices;
