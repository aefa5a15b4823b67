// Window layers: the drawing order of the application windows on each
// display device and the z-order of their windows, the regions that tell
// each device where its 3-D views show and which part of a panel window to
// redraw, and the once-per-frame composition pass. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/window/appwindow_services.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/window/awind.h"

// Layer ids; a higher id is drawn later, on top.
constexpr std::uint32_t LAYER_3D_VIEWS = 0x2000;
constexpr std::uint32_t LAYER_PANELS = 0x4000;  // plus the panel's z-order
constexpr std::uint32_t LAYER_MESSAGES = 0x5000;
constexpr std::uint32_t LAYER_XUI = 0x6000;

// The render step's window drawing function: (window, pointer to the
// update-on-screen flag).
using APP_WINDOW_ENUM_CALLBACK = void (*)(AWIND* window, std::int32_t* arg);

void app_window_layer_insert(AWIND* window);
void app_window_layer_remove(AWIND* window);
int app_window_bring_to_front(AWIND* window);
int app_window_send_to_back(AWIND* window);
int app_window_get_visible_in_layer(AWIND** result, std::uint32_t layer, int n);
void ReorderWindows();
void CalcMainWndRgn();
void app_window_rect_add_screen(AWIND* window);
void app_window_enumerate_layers(APP_WINDOW_ENUM_CALLBACK callback, std::int32_t* arg);

// What tests and the layer's users may look at: the groups in table order
// (highest id first) and the windows of a group from the front.
int app_window_layer_group_count();
std::uint32_t app_window_layer_group_id(int group);
int app_window_layer_window_count(int group);
AWIND* app_window_layer_window(int group, int index);

// The layer's scratch regions (0 or 1), made on first use; deleted with the
// last layer.
HRGN app_window_scratch_region(int which);
