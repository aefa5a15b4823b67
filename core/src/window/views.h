// The 3-D view windows: opening (at most 32, each with a view id, a menu
// item, a terrain view and a camera system), showing, promoting to the main
// view and closing; window titles and the user-interface flag of every
// window. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/window/awind.h"

constexpr int MAX_VIEWS = 32;
constexpr std::int32_t VIEW_ID_FIRST = 256;
constexpr std::uint16_t VIEW_MENU_PARENT = 0x1005;
constexpr unsigned IDS_TOO_MANY_VIEWS = 2916;
// Views smaller than this (90 % of the screen each way) come to the front.
constexpr std::int32_t VIEW_FRONT_MAX_X = 7372;
constexpr std::int32_t VIEW_FRONT_MAX_Y = 5529;

AWIND* view_window_open(std::int32_t kind, std::uint32_t layer, std::int32_t width, std::int32_t height);
AWIND* view_window_open_with_camera(const GUID& guid);
AWIND* view_menu_new_view();
void view_window_show(AWIND* window);
void view_window_make_main(AWIND* window);
void view_window_close_internal(AWIND* window, int force);
void view_window_close_all();
void window_titles_set(int on);
int window_titles_get();
void window_titles_toggle();
void window_list_set_ui_flag(int on);

// The panel and HUD state of the views: bit 0 panels, bit 1 HUD.
int view_panel_state_get();
void view_panel_state_set(int state);

// The terrain view of a window, made and deleted with the engine.
void view_allocate_terrainview(AWIND* window);
void view_delete_terrainview(AWIND* window);
