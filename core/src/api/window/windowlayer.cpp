#include "core/src/api/window/windowlayer.h"

#include <algorithm>

#include "core/src/api/apimem.h"
#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/appwindow_links.h"
#include "core/src/aui/uimanager_iface.h"
#include "core/src/dialogs/fontmanager_iface.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "xuipc/tools/xui_menu_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;
namespace gdi = plat::gdi;

namespace {

struct LayerGroup {
  AWIND** windows;
  int capacity;
  int count;
  std::uint32_t layer;
};

struct LocalAdapterInfo {
  std::uint32_t presentedFlags;
  std::int32_t windowsDrawn;
  bool active;
};

constexpr int GROUP_GROW = 8;
constexpr int WINDOW_GROW = 15;
constexpr int HIDDEN_INSET = 16;  // unipix

struct LayerState {
  LayerGroup* groups = nullptr;
  int count = 0;
  int capacity = 0;
  HRGN scratch[2] = {nullptr, nullptr};
  bool reordering = false;
  TVector<LocalAdapterInfo> adapters{5, TVector<LocalAdapterInfo>::GROWTH_DOUBLING};
};
LayerState g_layers;

void* heap_alloc(std::size_t bytes) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &block, 1);
  return block;
}

LayerGroup* group_of(std::uint32_t layer) {
  for (int i = 0; i < g_layers.count; ++i)
    if (g_layers.groups[i].layer == layer) return &g_layers.groups[i];
  return nullptr;
}

int index_in(const LayerGroup* group, const AWIND* window) {
  for (int i = 0; i < group->count; ++i)
    if (group->windows[i] == window) return i;
  return -1;
}

// Moves the window at `from` to `to`; those between shift by one.
void move_window(LayerGroup* group, int from, int to) {
  AWIND* w = group->windows[from];
  if (from > to) {
    for (int i = from; i > to; --i) group->windows[i] = group->windows[i - 1];
  } else {
    for (int i = from; i < to; ++i) group->windows[i] = group->windows[i + 1];
  }
  group->windows[to] = w;
}

void free_table() {
  memory_free_ptr(g_layers.groups);
  g_layers.count = 0;
  g_layers.capacity = 0;
  for (HRGN& r : g_layers.scratch) {
    if (r) gdi::DeleteObject(r);
    r = nullptr;
  }
}

HRGN rect_region(int left, int top, int right, int bottom) { return gdi::CreateRectRgn(left, top, right, bottom); }

bool on_device(const AWIND* w, const DisplayDevice* device) { return w->pAppDevice == device; }

// The windows of a group from the back (last) to the front, reading the
// table afresh at each step: a drawing callback may open or close windows.
template <typename F>
void for_groups_back_to_front(F&& f) {
  for (int gi = g_layers.count - 1; gi >= 0; --gi) {
    if (gi >= g_layers.count) continue;
    const std::uint32_t layer = g_layers.groups[gi].layer;
    for (int i = g_layers.groups[gi].count - 1; i >= 0; --i) {
      if (gi >= g_layers.count || i >= g_layers.groups[gi].count) continue;
      f(layer, g_layers.groups[gi].windows[i]);
    }
  }
}

int device_count(DisplayDeviceManager* manager) { return manager ? manager->GetDeviceCount() : 0; }

int device_position(DisplayDeviceManager* manager, DisplayDevice* device) {
  const int n = device_count(manager);
  for (int i = 0; i < n; ++i)
    if (d3d10_display_device(i) == device) return i;
  return -1;
}

void size_adapter_info(DisplayDeviceManager* manager) {
  TVector<LocalAdapterInfo>& infos = g_layers.adapters;
  OZV_ASSERT(!infos.IsReadOnly());
  infos.Clear();
  const int n = device_count(manager);
  infos.SetSize(n);
  for (int i = 0; i < infos.GetCount(); ++i) {
    infos[i] = LocalAdapterInfo{0, 0, false};
    D3D10DisplayDevice* device = d3d10_display_device(i);
    infos[i].active = device && device->IsValid();
  }
}

float fade_clamp(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

void run_fades(DisplayDevice* device) {
  const double t = clock_seconds_get();
  bool seen = false;
  for (int gi = 0; gi < g_layers.count; ++gi) {
    LayerGroup& group = g_layers.groups[gi];
    for (int i = 0; i < group.count; ++i) {
      AWIND* w = group.windows[i];
      if (!on_device(w, device) || (w->window_flags & WF_UNDOCKED) || (w->open_flags & WOPEN_PREPASS) ||
          !(w->window_flags & WF_VISIBLE))
        continue;
      if (w->fade_in_start > 0 && w->opacity < 1.0f) {
        if (seen) {
          // Only the front-most window that fades in keeps fading in.
          w->fade_in_start = 0;
          if (w->fade_amount > 0 && w->fade_out_start == 0) w->fade_out_start = clock_seconds_get();
        } else if (w->opacity + w->fade_amount < 1.0f) {
          w->fade_amount = (1.0f - w->opacity) * fade_clamp((t - w->fade_in_start) * 4);
        }
        seen = true;
      }
      if (w->fade_out_start > 0 && w->opacity < 1.0f && w->fade_amount > 0) {
        w->fade_amount = (1.0f - w->opacity) * (1.0f - fade_clamp((t - w->fade_out_start) * 4));
        if (w->fade_amount <= 0) {
          w->fade_amount = 0;
          w->fade_out_start = 0;
          w->fade_in_start = 0;
        }
      }
    }
  }
}

void end_scenes(DisplayDeviceManager* manager, int begun) {
  for (int gi = 0; gi < begun; ++gi)
    if (IG2D* g = manager->GetG2DDevice(gi)) g->EndScene();
}

}  // namespace

// ---- the layer table ----------------------------------------------------------

void app_window_layer_insert(AWIND* window) {
  if (!window) return;
  const std::uint32_t id = window->layer;
  int pos = g_layers.count;
  for (int i = 0; i < g_layers.count; ++i) {
    if (g_layers.groups[i].layer == id) {
      pos = -1 - i;
      break;
    }
    if (g_layers.groups[i].layer < id) {
      pos = i;
      break;
    }
  }
  LayerGroup* group;
  if (pos < 0) {
    group = &g_layers.groups[-1 - pos];
  } else {
    if (g_layers.count == g_layers.capacity) {
      auto* grown = static_cast<LayerGroup*>(heap_alloc(sizeof(LayerGroup) * (g_layers.capacity + GROUP_GROW)));
      if (g_layers.groups) memory_copy(grown, g_layers.groups, sizeof(LayerGroup) * g_layers.count);
      memory_free_ptr(g_layers.groups);
      g_layers.groups = grown;
      g_layers.capacity += GROUP_GROW;
    }
    for (int i = g_layers.count; i > pos; --i) g_layers.groups[i] = g_layers.groups[i - 1];
    g_layers.groups[pos] = LayerGroup{nullptr, 0, 0, id};
    ++g_layers.count;
    group = &g_layers.groups[pos];
  }
  if (index_in(group, window) >= 0) return;
  if (group->count == group->capacity) {
    auto* grown = static_cast<AWIND**>(heap_alloc(sizeof(AWIND*) * (group->capacity + WINDOW_GROW)));
    if (group->windows) memory_copy(grown, group->windows, sizeof(AWIND*) * group->count);
    memory_free_ptr(group->windows);
    group->windows = grown;
    group->capacity += WINDOW_GROW;
  }
  for (int i = group->count; i > 0; --i) group->windows[i] = group->windows[i - 1];
  group->windows[0] = window;
  ++group->count;
}

void app_window_layer_remove(AWIND* window) {
  if (!window) return;
  // Looked for in every group, so a window whose layer id changed after it
  // was inserted still leaves the table.
  for (int gi = 0; gi < g_layers.count; ++gi) {
    LayerGroup& group = g_layers.groups[gi];
    const int index = index_in(&group, window);
    if (index < 0) continue;
    for (int i = index; i + 1 < group.count; ++i) group.windows[i] = group.windows[i + 1];
    --group.count;
    if (group.count == 0) {
      memory_free_ptr(group.windows);
      for (int i = gi; i + 1 < g_layers.count; ++i) g_layers.groups[i] = g_layers.groups[i + 1];
      --g_layers.count;
      if (g_layers.count == 0) free_table();
    }
    return;
  }
}

int app_window_bring_to_front(AWIND* window) {
  if (!window || (window->window_flags & WF_DEFAULT_3D)) return -1;
  LayerGroup* group = group_of(window->layer);
  const int index = group ? index_in(group, window) : -1;
  if (index < 0) return -1;
  move_window(group, index, 0);
  // A window that the ones in front of it now hide completely (all but a
  // 16-unipix border) comes forward, just in front of the one that hid it.
  for (int k = 1; k < group->count; ++k) {
    const XYWH& u = group->windows[k]->unipix;
    HRGN area = rect_region(u.x + HIDDEN_INSET, u.y + HIDDEN_INSET, u.x + u.size_x - HIDDEN_INSET,
                            u.y + u.size_y - HIDDEN_INSET);
    if (!area) continue;
    for (int l = k - 1; l >= 0; --l) {
      const XYWH& f = group->windows[l]->unipix;
      HRGN front = rect_region(f.x, f.y, f.x + f.size_x, f.y + f.size_y);
      const int kind = gdi::CombineRgn(area, area, front, gdi::RGN_DIFF);
      gdi::DeleteObject(front);
      if (kind == gdi::NULLREGION) {
        move_window(group, k, l);
        break;
      }
    }
    gdi::DeleteObject(area);
  }
  ReorderWindows();
  return 0;
}

int app_window_send_to_back(AWIND* window) {
  if (!window) return -1;
  if (!(window->window_flags & WF_DEFAULT_3D) && !(window->open_flags & WOPEN_MAY_SEND_TO_BACK)) return -1;
  LayerGroup* group = group_of(window->layer);
  if (!group) return -1;
  if (group->count < 2) return 0;
  if (group->windows[0] == window) move_window(group, 0, group->count - 1);
  ReorderWindows();
  return 0;
}

int app_window_get_visible_in_layer(AWIND** result, std::uint32_t layer, int n) {
  if (!result) return -1;
  *result = nullptr;
  LayerGroup* group = group_of(layer);
  if (!group || n < 0) return -1;
  for (int i = 0; i < group->count; ++i) {
    AWIND* w = group->windows[i];
    if (!(w->window_flags & WF_VISIBLE)) continue;
    if (n-- == 0) {
      *result = w;
      return 0;
    }
  }
  return -1;
}

int app_window_layer_group_count() { return g_layers.count; }
std::uint32_t app_window_layer_group_id(int group) {
  return group >= 0 && group < g_layers.count ? g_layers.groups[group].layer : 0;
}
int app_window_layer_window_count(int group) {
  return group >= 0 && group < g_layers.count ? g_layers.groups[group].count : 0;
}
AWIND* app_window_layer_window(int group, int index) {
  if (group < 0 || group >= g_layers.count) return nullptr;
  const LayerGroup& g = g_layers.groups[group];
  return index >= 0 && index < g.count ? g.windows[index] : nullptr;
}

HRGN app_window_scratch_region(int which) {
  HRGN& r = g_layers.scratch[which ? 1 : 0];
  if (!r) r = rect_region(0, 0, 0, 0);
  return r;
}

// ---- z-order and regions ----------------------------------------------------

void ReorderWindows() {
  DisplayDeviceManager* manager = display_device_manager();
  if (app_window_app_exiting() || !manager || g_layers.count == 0) return;
  if (g_layers.reordering) return;
  g_layers.reordering = true;
  const int n = manager->GetDeviceCount();
  for (int d = 0; d < n; ++d) {
    D3D10DisplayDevice* device = d3d10_display_device(d);
    if (!device || !device->IsValid()) continue;
    HWND hwndDevice = device->GetDeviceWindow();
    OZV_ASSERT(hwndDevice != NULL);
    if (!hwndDevice) continue;
    HDWP defer = BeginDeferWindowPos(1);
    const bool fullScreen = g_pMainWindow && g_pMainWindow->IsFullScreen();
    HRGN accumulated = app_window_scratch_region(0);
    gdi::SetRectRgn(accumulated, 0, 0, 0, 0);
    HWND insertAfter = fullScreen ? hwndDevice : HWND_TOP;
    for (int pass = 0; pass < 2; ++pass) {
      for (int gi = 0; gi < g_layers.count; ++gi) {
        const LayerGroup& group = g_layers.groups[gi];
        for (int i = 0; i < group.count; ++i) {
          AWIND* w = group.windows[i];
          const bool child3d = (w->window_flags & WF_CHILD_3D) != 0;
          if (child3d != (pass == 1)) continue;
          API_WINDOW_DATA* data = w->pWndData;
          if (!(w->window_flags & WF_VISIBLE) || !data || GetParent(data->child) != hwndDevice) continue;
          if (defer)
            defer = DeferWindowPos(defer, data->child, insertAfter, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
          if (w->offscreen_num == NO_SHARED_BUFFER && !(w->window_flags & (WF_TRANSPARENT | WF_CHILD_3D))) {
            gdi::CombineRgn(data->covered_region, accumulated, nullptr, gdi::RGN_COPY);
            RECT rc{0, 0, 0, 0};
            if (!(w->window_flags & WF_NONRECTANGULAR)) {
              GetWindowRect(data->child, &rc);
              MapWindowPoints(nullptr, hwndDevice, reinterpret_cast<POINT*>(&rc), 2);
            }
            HRGN own = gdi::CreateRectRgnIndirect(&rc);
            if (own) {
              gdi::CombineRgn(accumulated, own, data->covered_region, gdi::RGN_OR);
              gdi::DeleteObject(own);
            }
          }
          insertAfter = data->child;
        }
      }
    }
    if (defer) EndDeferWindowPos(defer);
  }
  g_layers.reordering = false;
}

void CalcMainWndRgn() {
  DisplayDeviceManager* manager = display_device_manager();
  if (!manager) return;
  const int n = manager->GetDeviceCount();
  for (int d = 0; d < n; ++d) {
    D3D10DisplayDevice* device = d3d10_display_device(d);
    if (!device || !device->IsValid()) continue;
    HRGN mainRegion = device->GetMainWndRgn();
    if (!mainRegion) {
      mainRegion = rect_region(0, 0, 0, 0);
      if (!mainRegion) continue;
      device->SetMainWndRgn(mainRegion);
    } else {
      gdi::SetRectRgn(mainRegion, 0, 0, 0, 0);
    }
    RECT client{};
    device->GetDeviceClientRect(&client);
    HRGN rest = gdi::CreateRectRgn(0, 0, client.right - client.left, client.bottom - client.top);
    if (!rest) continue;
    for (int gi = g_layers.count - 1; gi >= 0; --gi) {
      const LayerGroup& group = g_layers.groups[gi];
      for (int i = group.count - 1; i >= 0; --i) {
        AWIND* window = group.windows[i];
        if (!on_device(window, device) || !window->pWndData || !window->pWndData->child_object) continue;
        if (!(window->window_flags & WF_VISIBLE) || (window->window_flags & WF_CHILD_3D)) continue;
        RECT rc{0, 0, 0, 0};
        if (!(window->window_flags & WF_NONRECTANGULAR)) {
          const bool origin0 = (window->window_flags & (WF_UNDOCKED | WF_FULLSCREEN)) != 0;
          rc.left = origin0 ? 0 : window->pixel.x;
          rc.top = origin0 ? 0 : window->pixel.y;
          rc.right = rc.left + window->offscreen.dim.x;
          rc.bottom = rc.top + window->offscreen.dim.y;
        }
        OZV_ASSERT(window->offscreen_num != NO_SHARED_BUFFER || !(window->window_flags & WF_TRANSPARENT));
        OZV_ASSERT(window->offscreen_num == NO_SHARED_BUFFER || !(window->window_flags & WF_NONRECTANGULAR));
        HRGN own = gdi::CreateRectRgnIndirect(&rc);
        if (!own) continue;
        if (!(window->window_flags & (WF_UNDOCKED | WF_TRANSPARENT))) gdi::CombineRgn(rest, rest, own, gdi::RGN_DIFF);
        if (window->offscreen_num != NO_SHARED_BUFFER) gdi::CombineRgn(mainRegion, mainRegion, own, gdi::RGN_OR);
        gdi::DeleteObject(own);
      }
    }
    RECT box{};
    gdi::GetRgnBox(rest, &box);
    device->SetMainWndRect(box);
    device->SetDirty(true);
    if (HRGN boxRegion = gdi::CreateRectRgnIndirect(&box)) {
      gdi::CombineRgn(mainRegion, mainRegion, boxRegion, gdi::RGN_OR);
      gdi::DeleteObject(boxRegion);
    }
    gdi::DeleteObject(rest);
  }
}

void app_window_rect_add_screen(AWIND* window) {
  if (!window) return;
  DisplayDevice* device = window->pAppDevice;
  if (!device) {
    OZV_TRACE(3, "app_window_rect_add_screen: No Adapter\n");
    return;
  }
  API_WINDOW_DATA* data = window->pWndData;
  if (!data || !data->update_region) return;
  const bool fullScreen = (window->window_flags & WF_FULLSCREEN) != 0;
  RECT r{0, 0, window->pixel.size_x, window->pixel.size_y};
  if (fullScreen) {
    RECT client{};
    device->GetDeviceClientRect(&client);
    r = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  }
  HRGN first = app_window_scratch_region(0);
  HRGN update = data->update_region;
  if (device->IsDirty()) {
    gdi::SetRectRgn(update, r.left, r.top, r.right, r.bottom);
  } else {
    HRGN second = app_window_scratch_region(1);
    OZV_ASSERT(second);
    D3D10DisplayDevice* d3d = d3d10_display_device(device);
    HRGN mainRegion = d3d ? d3d->GetMainWndRgn() : nullptr;
    if (mainRegion) {
      gdi::CombineRgn(first, mainRegion, nullptr, gdi::RGN_COPY);
      if (second) gdi::CombineRgn(second, mainRegion, nullptr, gdi::RGN_COPY);
    } else {
      gdi::SetRectRgn(first, 0, 0, 0, 0);
      if (second) gdi::SetRectRgn(second, 0, 0, 0, 0);
    }
    if (!fullScreen) {
      gdi::OffsetRgn(first, -window->pixel.x, -window->pixel.y);
      if (second) gdi::OffsetRgn(second, -window->pixel.x, -window->pixel.y);
    }
    gdi::CombineRgn(update, update, first, gdi::RGN_OR);
    gdi::SetRectRgn(first, r.left, r.top, r.right, r.bottom);
    gdi::CombineRgn(update, update, first, gdi::RGN_AND);
    if (!fullScreen && second) gdi::CombineRgn(update, second, update, gdi::RGN_AND);
  }
  gdi::CombineRgn(first, data->covered_region, nullptr, gdi::RGN_COPY);
  if (!fullScreen) gdi::OffsetRgn(first, -window->pixel.x, -window->pixel.y);
  gdi::CombineRgn(update, update, first, gdi::RGN_DIFF);
}

// ---- the composition pass -----------------------------------------------------

void app_window_enumerate_layers(APP_WINDOW_ENUM_CALLBACK callback, std::int32_t* arg) {
  DisplayDeviceManager* manager = display_device_manager();
  if (!manager) return;

  if (g_XuiServices.XuiTimersTick) g_XuiServices.XuiTimersTick();
  if (g_XuiServices.XuiAnimationStep)
    g_XuiServices.XuiAnimationStep(std::max(0.0f, static_cast<float>(clock_global().GetFrameStep() * 1000.0)));
  if (g_DialogsServices.FontManagerUpdate) g_DialogsServices.FontManagerUpdate();

  if (g_pMainWindow && (g_pMainWindow->IsSwitchingScreenMode() || g_pMainWindow->UserSizeMove())) return;

  const bool fullScreen = g_pMainWindow && g_pMainWindow->IsFullScreen();
  size_adapter_info(manager);

  // Scenes, with one device refresh when a device was lost. Scenes begun
  // before a retry or an abandon are ended again, so no graphics device is
  // left inside a scene.
  int begun = 0;
  for (int attempt = 0;; ++attempt) {
    bool lost = false;
    begun = 0;
    const int graphicsCount = manager->GetG2DDeviceCount();
    for (int gi = 0; gi < graphicsCount; ++gi) {
      IG2D* adapter = manager->GetG2DDevice(gi);
      if (!adapter) {
        ++begun;
        continue;
      }
      if (adapter->BeginScene() != 0) {
        adapter->EndScene();
        OZV_TRACE(3, "app_window_enumerate_layers: BeginScene failure not due to device lost, abandoning.\n");
        end_scenes(manager, begun);
        return;
      }
      ++begun;
      const std::vector<D3D10DisplayDevice*>& displays = adapter->GetDisplayDevices();
      for (size_t j = 0; j < displays.size() && !lost; ++j) {
        DisplayDevice* device = displays[j];
        const int pos = device_position(manager, device);
        if (pos < 0 || !g_layers.adapters[pos].active) continue;
        if (device->IsDeviceLost() || !device->IsValid()) lost = true;
      }
      OZV_ASSERT(adapter->IsInScene());
    }
    if (!lost) break;
    end_scenes(manager, begun);
    if (attempt > 0) {
      OZV_TRACE(3, "app_window_enumerate_layers: Devices are lost.  Abandoning attempt to render.\n");
      return;
    }
    manager->RefreshDevices();
    size_adapter_info(manager);
  }

  const int n = g_layers.adapters.GetCount();

  // Pre-pass: the windows asked to be drawn first.
  for (int d = 0; d < n; ++d) {
    if (!g_layers.adapters[d].active) continue;
    D3D10DisplayDevice* pDevice = d3d10_display_device(d);
    OZV_ASSERT(pDevice->GetIG2D()->IsInScene());
    for_groups_back_to_front([&](std::uint32_t layer, AWIND* w) {
      if (layer == LAYER_XUI) return;
      if (on_device(w, pDevice) && (w->open_flags & WOPEN_PREPASS)) callback(w, arg);
    });
  }

  // Undocked windows.
  for (int d = 0; d < n; ++d) {
    if (!g_layers.adapters[d].active) continue;
    D3D10DisplayDevice* device = d3d10_display_device(d);
    for_groups_back_to_front([&](std::uint32_t layer, AWIND* window) {
      if (layer == LAYER_XUI || !on_device(window, device)) return;
      if (fullScreen) OZV_ASSERT(!(window->window_flags & WF_UNDOCKED));
      if (!(window->window_flags & WF_UNDOCKED) || !(window->window_flags & WF_VISIBLE) ||
          (window->open_flags & WOPEN_PREPASS))
        return;
      AWIND* menu = g_AppWindowServices.XuiMenuWindowOfHost && window->pWndData
                        ? g_AppWindowServices.XuiMenuWindowOfHost(window->pWndData->child)
                        : nullptr;
      if (menu) {
        std::int32_t noUpdate = 0;
        callback(window, &noUpdate);
        callback(menu, arg);
      } else {
        callback(window, arg);
      }
    });
  }

  // Device preparation.
  for (int d = 0; d < n; ++d) {
    if (!g_layers.adapters[d].active) continue;
    D3D10DisplayDevice* device = d3d10_display_device(d);
    if (fullScreen) {
      RECT client{};
      device->GetDeviceClientRect(&client);
      device->SetMainWndRect(client);
      device->FlipBegin();
    } else if (g_pUIManager && g_pUIManager->IsActive()) {
      std::uint32_t color = 0;
      if (!g_pUIManager->GetBackgroundColor(&color)) color = 0;
      device->FillRect(nullptr, color);
    }
  }

  // Docked windows: fades, then drawing from the lowest layer up.
  for (int d = 0; d < n; ++d) {
    if (!g_layers.adapters[d].active) continue;
    D3D10DisplayDevice* pDevice = d3d10_display_device(d);
    OZV_ASSERT(pDevice->GetIG2D());
    run_fades(pDevice);
    LocalAdapterInfo& info = g_layers.adapters[d];
    bool haveXuiLayer = false;
    for (int gi = g_layers.count - 1; gi >= 0; --gi) {
      if (gi >= g_layers.count) continue;
      const std::uint32_t layer = g_layers.groups[gi].layer;
      if (layer == LAYER_XUI) {
        haveXuiLayer = true;
        if (g_AppWindowServices.ChildShadowDrawOutline) g_AppWindowServices.ChildShadowDrawOutline(pDevice);
      }
      for (int i = g_layers.groups[gi].count - 1; i >= 0; --i) {
        if (gi >= g_layers.count || i >= g_layers.groups[gi].count) continue;
        AWIND* w = g_layers.groups[gi].windows[i];
        if (!on_device(w, pDevice) || (w->window_flags & WF_UNDOCKED) || (w->open_flags & WOPEN_PREPASS) ||
            !(w->window_flags & WF_VISIBLE))
          continue;
        info.presentedFlags |= w->window_flags;
        ++info.windowsDrawn;
        callback(w, arg);
      }
    }
    if (pDevice->GetIG2D() && g_G2dServices.SpriteBufferSubmit) g_G2dServices.SpriteBufferSubmit(pDevice);
    if (!haveXuiLayer && g_AppWindowServices.ChildShadowDrawOutline)
      g_AppWindowServices.ChildShadowDrawOutline(pDevice);
  }

  end_scenes(manager, begun);

  for (int d = 0; d < n; ++d) {
    if (!g_layers.adapters[d].active) continue;
    D3D10DisplayDevice* device = d3d10_display_device(d);
    if (g_layers.adapters[d].windowsDrawn > 0 || fullScreen) device->FlipEnd(g_layers.adapters[d].presentedFlags);
    device->SetDirty(false);
  }
}
