// What the application shell's event procedure needs of the panel windows.
// The panel module fills the slots at its start-up; while they are empty
// there are no panel windows and the calls do nothing.
#pragma once

#include <cstdint>

struct AWIND;

// panel_window_close_pawind: closes the panel window that owns the window.
inline void (*g_pfnPanelWindowClosePawind)(AWIND* window) = nullptr;
// panel_window_toggle_menu_id: toggles the panel window with that menu
// command id (513 the main panel).
inline void (*g_pfnPanelWindowToggleMenuId)(std::uint32_t commandId) = nullptr;
// panel_windows_update_menu_checks: refreshes each panel window's menu check.
inline void (*g_pfnPanelWindowsUpdateMenuChecks)() = nullptr;
