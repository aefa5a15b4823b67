// The program-wide window list: every application window's record, created
// and destroyed here, snapshots of the list for walks, the main 3-D view,
// the active window, cycling through views and the UniBox check. Main
// thread only.
#pragma once

#include <cstdint>

#include "core/src/window/awind.h"
#include "core/src/window/windowlist_iface.h"

// The layer every 3-D view lives in.
constexpr std::uint32_t VIEW_LAYER = 8192;
// The index window_layer_order gives a window that is not in the layer.
constexpr int WINDOW_ORDER_NONE = 255;

// CHAIN_MESSAGE codes of the window list and the views.
constexpr std::uint32_t WINDOW_MSG_CREATED = 337;
constexpr std::uint32_t WINDOW_MSG_DESTROYED = 336;
constexpr std::uint32_t WINDOW_MSG_SHOWN = 352;
constexpr std::uint32_t WINDOW_MSG_OPENED = 355;
constexpr std::uint32_t WINDOW_MSG_CLOSING = 356;

// Kind filters of window_list_get.
constexpr int WINDOW_LIST_ALL = 0;
constexpr int WINDOW_LIST_VIEWS = 1;

// A copy of the list a walk owns: walks may nest, each with its own copy.
struct WINDOW_SNAPSHOT {
  AWIND* windows[MAX_WINDOWS];
  int count;
};

// 0, or -1 when no record could be made (the list is unchanged). A name
// below 0x10000 is a string id.
int window_create(AWIND** out, const char* name, std::int32_t kind);
// 0, or -1 when the record is not on the list (nothing freed).
int window_destroy(AWIND** window);
// Copies up to `capacity` windows (all, or only the 3-D views) into `out`
// in list order; returns the number copied.
int window_list_get(AWIND** out, int capacity, int filter);
void window_snapshot(WINDOW_SNAPSHOT* snapshot, int filter);
int window_count();

AWIND* window_get_main_view();
// 0, or -1 with a null result.
int window_next_view(AWIND** out, AWIND* from);
int window_prev_view(AWIND** out, AWIND* from);
void window_set_active(AWIND* window);
AWIND* window_get_active();
int window_layer_order(AWIND* window);
// 1 when the box was valid, 0 when it had to be clamped.
int UniCoordBoxCheck(XYWH* box);
AWIND* window_find_other_view(AWIND* except);
// The first visible window of the view layer, or null.
AWIND* window_first_visible_view();
