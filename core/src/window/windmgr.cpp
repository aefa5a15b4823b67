#include "core/src/window/windmgr.h"

#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/table.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/window/cameraviewsystem_iface.h"

OZV_DBG_OBJ(0);

namespace {

struct WindowList {
  TABLE list = table_init(32, sizeof(AWIND*));
  AWIND* mainView = nullptr;
  AWIND* active = nullptr;
};
WindowList s_windows;

int position_of(const AWIND* window) {
  for (int i = 0; i < s_windows.list.Count; ++i)
    if (*static_cast<AWIND**>(table_entry(&s_windows.list, i)) == window) return i;
  return -1;
}

AWIND* at(int i) { return *static_cast<AWIND**>(table_entry(&s_windows.list, i)); }

bool is_view(const AWIND* w) { return w && w->type == WINDOW_KIND_3D_VIEW; }

int step_view(AWIND** out, AWIND* from, int direction) {
  if (!out) return -1;
  *out = nullptr;
  const int n = s_windows.list.Count;
  const int start = position_of(from);
  if (start < 0) return -1;
  for (int k = 1; k <= n; ++k) {
    AWIND* w = at(((start + direction * k) % n + n) % n);
    if (w == from) break;
    if (is_view(w)) {
      *out = w;
      return 0;
    }
  }
  if (is_view(from)) {
    *out = from;
    return 0;
  }
  return -1;
}

}  // namespace

int window_create(AWIND** out, const char* name, std::int32_t kind) {
  if (!out) return -1;
  *out = nullptr;
  auto* slot = static_cast<AWIND**>(table_create_entry(&s_windows.list));
  if (!slot) return -1;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(AWIND), &block, 1) != 0 || !block) {
    table_delete_entry(&s_windows.list, s_windows.list.Count - 1);
    return -1;
  }
  auto* window = new (block) AWIND{};
  if (name) {
    if (is_string_id(name))
      resource_string_get_alloc(string_id_of(name), &window->title);
    else
      window->title = string_duplicate(name);
  }
  window->type = kind;
  window->visibility_distance = 1e10f;
  window->visibility_limit = 0.0f;
  window->opacity = 1.0f;
  *slot = window;
  *out = window;
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_CREATED, window);
  OZV_TRACE(3, "window_create() \"%s\"\n", window->title ? window->title : "");
  return 0;
}

int window_destroy(AWIND** window) {
  if (!window || !*window) return -1;
  AWIND* w = *window;
  const int position = position_of(w);
  if (position < 0) return -1;
  if (s_windows.mainView == w) s_windows.mainView = nullptr;
  if (s_windows.active == w) s_windows.active = nullptr;
  OZV_TRACE(3, "window_destroy() \"%s\" ", w->title ? w->title : "");
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_DESTROYED, w);
  // A listener of the message above may have destroyed it already.
  const int now = position_of(w);
  if (now >= 0) table_delete_entry(&s_windows.list, now);
  OZV_TRACE(3, " %d windows left\n", s_windows.list.Count);
  if (s_windows.list.Count == 0 && s_windows.list.Walking == 0) table_free(&s_windows.list);
  if (w->title) memory_free_ptr(w->title);
  void* block = w;
  memory_free(&block);
  *window = nullptr;
  return 0;
}

int window_list_get(AWIND** out, int capacity, int filter) {
  if (!out || capacity <= 0) return 0;
  int count = 0;
  for (int i = 0; i < s_windows.list.Count && count < capacity; ++i) {
    AWIND* w = at(i);
    if (filter == WINDOW_LIST_VIEWS && !is_view(w)) continue;
    out[count++] = w;
  }
  return count;
}

void window_snapshot(WINDOW_SNAPSHOT* snapshot, int filter) {
  snapshot->count = window_list_get(snapshot->windows, MAX_WINDOWS, filter);
}

int window_count() { return s_windows.list.Count; }

AWIND* window_get_main_view() {
  AWIND* cached = s_windows.mainView;
  if (cached && is_view(cached) && (cached->window_flags & WF_DEFAULT_3D) && position_of(cached) >= 0) return cached;
  s_windows.mainView = nullptr;
  for (int i = 0; i < s_windows.list.Count; ++i) {
    AWIND* w = at(i);
    if (is_view(w) && (w->window_flags & WF_DEFAULT_3D)) return s_windows.mainView = w;
  }
  return nullptr;
}

int window_next_view(AWIND** out, AWIND* from) { return step_view(out, from, 1); }
int window_prev_view(AWIND** out, AWIND* from) { return step_view(out, from, -1); }

void window_set_active(AWIND* window) {
  if (s_windows.active) s_windows.active->active = 0;
  s_windows.active = window;
  if (!window) return;
  window->active = 1;
  if (window->pCameraSystem) window->pCameraSystem->SetCheckMarks();
}

AWIND* window_get_active() { return s_windows.active; }

int window_layer_order(AWIND* window) {
  AWIND* w = nullptr;
  for (int n = 0; app_window_get_visible_in_layer(&w, VIEW_LAYER, n) == 0; ++n)
    if (w == window) return n;
  return WINDOW_ORDER_NONE;
}

int UniCoordBoxCheck(XYWH* box) {
  int valid = 1;
  auto fix = [&valid](std::int32_t& v, std::int32_t to, const char* message) {
    if (message) OZV_REPORT(DEBUGR_LEVEL_ERROR, message);
    v = to;
    valid = 0;
  };
  if (box->x < 0) fix(box->x, 0, "UniBox.x is < 0");
  if (box->x > 8192) fix(box->x, 8192, "UniBox.x is > 8192");
  if (box->size_x < 0) fix(box->size_x, 0, "UniBox.size_x is < 0");
  if (box->size_x > 8192) fix(box->size_x, 8192, "UniBox.size_x is > 8192");
  if (box->size_x == 8191) box->size_x = 8192;  // a rounding, not a correction
  if (box->x + box->size_x > 8192) fix(box->x, 8192 - box->size_x, "UniBox.x + UniBox.size_x is > 8192");
  if (box->y < 0) fix(box->y, 0, "UniBox.y is < 0");
  if (box->y > 6144) fix(box->y, 6144, nullptr);
  if (box->size_y < 0) fix(box->size_y, 0, "UniBox.size_y is < 0");
  if (box->size_y > 6144) fix(box->size_y, 6144, "UniBox.size_y is > 6144");
  if (box->size_y == 6143) box->size_y = 6144;
  if (box->y + box->size_y > 6144) fix(box->y, 6144 - box->size_y, "UniBox.y + UniBox.size_y is > 6144");
  return valid;
}

AWIND* window_find_other_view(AWIND* except) {
  AWIND* undocked = nullptr;
  AWIND* w = nullptr;
  for (int n = 0; app_window_get_visible_in_layer(&w, VIEW_LAYER, n) == 0; ++n) {
    if (w == except) continue;
    if (!(w->window_flags & WF_UNDOCKED)) return w;
    undocked = w;
  }
  return undocked;
}

AWIND* window_first_visible_view() {
  AWIND* w = nullptr;
  return app_window_get_visible_in_layer(&w, VIEW_LAYER, 0) == 0 ? w : nullptr;
}
