#include "core/src/window/views.h"

#include "core/src/api/chain/chain.h"
#include "core/src/aui/aui_services.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/controls/keyhandlers.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/panels/panels_services.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/window/cameraviewsystem_iface.h"
#include "core/src/window/view_services.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/windmgr.h"

using namespace plat::win;

OZV_DBG_OBJ(0);

namespace {

struct Views {
  bool slotUsed[MAX_VIEWS] = {};
  int titles = 0;
  int uiFlag = 0;
  int panelState = 0;
};
Views s_views;

bool cut_scene_active() { return g_ViewServices.CutSceneActive && g_ViewServices.CutSceneActive(); }

int count_views() {
  AWIND* views[MAX_WINDOWS];
  return window_list_get(views, MAX_WINDOWS, WINDOW_LIST_VIEWS);
}

bool default_view_rect(XYWH* rect) {
  *rect = XYWH{};
  return g_PanelsServices.DefaultViewRectGet && g_PanelsServices.DefaultViewRectGet(rect) && rect->size_x != 0 &&
         rect->size_y != 0;
}

void apply_default_window_sizes(AWIND* window) { window->unipix = XYWH{0, 0, 8192, 6144}; }

void close_panels_except_kind3() {
  if (g_PanelsServices.PanelWindowsCloseExceptKind3) g_PanelsServices.PanelWindowsCloseExceptKind3();
  if (g_PanelsServices.PanelsFlagsRecompute) g_PanelsServices.PanelsFlagsRecompute();
}

void view_get_set_window_id(AWIND* window) {
  int slot = 0;
  while (slot < MAX_VIEWS && s_views.slotUsed[slot]) ++slot;
  if (slot == MAX_VIEWS) {
    OZV_ASSERT(0 && "Should never have more than 32 open views");
    slot = MAX_VIEWS - 1;
  }
  s_views.slotUsed[slot] = true;
  window->view_id = VIEW_ID_FIRST + slot;
  MENU_ITEM_DEF item{VIEW_MENU_PARENT, static_cast<std::uint16_t>(window->view_id), 0, 0, nullptr, window->title,
                     nullptr, nullptr};
  menu_append_common(&item);
}

void release_view_slot(AWIND* window) {
  const int id = window->view_id - VIEW_ID_FIRST;
  OZV_ASSERT(id >= 0 && id < 32);
  if (id >= 0 && id < MAX_VIEWS) s_views.slotUsed[id] = false;
}

void destroy_target(AWIND* window, void*& target, const char* message) {
  if (!target) return;
  IG2D* g2d = window->pAppDevice ? window->pAppDevice->GetIG2D() : nullptr;
  // The handle goes either way: a target that would not go is unusable.
  if (!g2d || g2d->DestroyRenderTarget(target) != 0) OZV_ASSERT_MSG(false, message);
  target = nullptr;
}

void alert_too_many_views() {
  char text[1024];
  if (resource_string_get(IDS_TOO_MANY_VIEWS, text, sizeof text) <= 0 || !text[0]) return;
  VeVovoZuduv(text, 1);
}

}  // namespace

void view_allocate_terrainview(AWIND* window) {
  OZV_ASSERT(window->pTerrainView == nullptr);
  OZV_ASSERT(g_pTerrainEngine != 0);
  if (!g_pTerrainEngine) return;
  window->pTerrainView = g_pTerrainEngine->CreateView(window);
}

void view_delete_terrainview(AWIND* window) {
  OZV_ASSERT(g_pTerrainEngine != 0);
  if (window->pTerrainView && g_pTerrainEngine) g_pTerrainEngine->FreeView(window->pTerrainView);
  window->pTerrainView = nullptr;
}

AWIND* view_window_open(std::int32_t kind, std::uint32_t layer, std::int32_t width, std::int32_t height) {
  const int views = kind == WINDOW_KIND_3D_VIEW ? count_views() : 0;
  if (kind == WINDOW_KIND_3D_VIEW && views >= MAX_VIEWS) {
    alert_too_many_views();
    return nullptr;
  }
  AWIND* window = nullptr;
  if (window_create(&window, nullptr, kind) != 0) return nullptr;
  if (kind == WINDOW_KIND_3D_VIEW) view_get_set_window_id(window);
  if (s_views.titles) window->window_flags |= WF_TITLE;
  window->service_function = &gen3d;
  window->layer = layer;
  window->frame_offset = 1;
  if (kind == WINDOW_KIND_3D_VIEW && !window_get_main_view()) window->window_flags |= WF_DEFAULT_3D;

  view_allocate_terrainview(window);
  if (g_ViewServices.CameraViewSystemCreate) window->pCameraSystem = g_ViewServices.CameraViewSystemCreate(window);

  XYWH rect;
  if (width >= 1 && height >= 1) {
    window->pixel = XYWH{0, 0, width, height};
    window->window_flags |= WF_FIXED_SIZE;
  } else {
    if (window == window_get_main_view() && default_view_rect(&rect)) {
      apply_default_window_sizes(window);
    } else {
      const int n = views % MAX_VIEWS;
      window->unipix = XYWH{n * 128, n * 96, 2730, 2048};
    }
    window->min_track = IPOINT{50, 30};
  }

  if (HWND parent = main_window_hwnd()) {
    app_window_open_internal(window, parent, nullptr);
    if (!(window->window_flags & WF_NOUPDATE) && display_device_manager() && window->pWndData) {
      SendMessageA(window->pWndData->child, WM_L_SET, 0, 0);
      SetWindowTextA(window->pWndData->child, window->title);
    }
  }
  if (kind == WINDOW_KIND_3D_VIEW) view_window_show(window);
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_OPENED, window);
  return window;
}

AWIND* view_window_open_with_camera(const GUID& guid) {
  AWIND* window = view_window_open(WINDOW_KIND_3D_VIEW, VIEW_LAYER, -1, -1);
  if (!window) return nullptr;
  if (window->pCameraSystem && window->pCameraSystem->SelectCameraByGuid(guid)) return window;
  if (!cut_scene_active()) view_window_close_internal(window, 0);
  return nullptr;
}

AWIND* view_menu_new_view() {
  if (cut_scene_active()) return nullptr;
  return view_window_open(WINDOW_KIND_3D_VIEW, VIEW_LAYER, -1, -1);
}

void view_window_show(AWIND* window) {
  if (!window) return;
  window->window_flags |= WF_VISIBLE;
  app_window_title_set(window);
  window_set_active(window);
  keys_state().selectState = 2;
  const XYWH& u = window->unipix;
  if (!(window->window_flags & (WF_UNDOCKED | WF_FULLSCREEN)) && window != window_get_main_view() &&
      u.size_x < VIEW_FRONT_MAX_X && u.size_y < VIEW_FRONT_MAX_Y)
    app_window_bring_to_front(window);
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SHOWN, window);
}

void view_window_make_main(AWIND* window) {
  if (!window) return;
  AWIND* main = window_get_main_view();
  if (main == window) return;
  XYWH remembered{};
  if (main) {
    remembered = main->unipix;
    close_panels_except_kind3();
    main->window_flags &= ~(WF_DEFAULT_3D | WF_FULLSCREEN);
    main->unipix = window->unipix;
  }
  window->window_flags &= ~WF_UNDOCKED;
  window->window_flags |= WF_DEFAULT_3D;
  XYWH rect;
  if (default_view_rect(&rect))
    apply_default_window_sizes(window);
  else if (main && remembered.size_x != 0 && remembered.size_y != 0)
    window->unipix = remembered;
  else
    window->unipix = XYWH{0, 0, 8192, 6144};
}

void view_window_close_internal(AWIND* window, int force) {
  if (!window) return;
  const bool view = window->type == WINDOW_KIND_3D_VIEW;
  if (view && !force && count_views() < 2) return;
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_CLOSING, window);
  if (window->pCameraSystem) {
    window->pCameraSystem->Release();
    window->pCameraSystem = nullptr;
  }
  if (view) {
    release_view_slot(window);
    if (window == window_get_main_view()) {
      AWIND* other = force ? nullptr : window_find_other_view(window);
      if (!other) {
        s_views.panelState = 0;
        close_panels_except_kind3();
      } else {
        view_window_make_main(other);
        app_window_title_set(other);
        if (g_ViewServices.WindowDefault3d) g_ViewServices.WindowDefault3d(other, 0);
      }
    }
  }
  if (window->pTerrainView) view_delete_terrainview(window);
  if (window->pWndData) app_window_close(window);
  if (window->view_id) menu_delete(static_cast<UINT>(window->view_id));
  const bool wasActive = window_get_active() == window;
  if (wasActive) window_set_active(nullptr);
  destroy_target(window, window->hShadowMap, "g2d_DestroyRenderTarget(window->hShadowMap)");
  destroy_target(window, window->hReflectionTarget, "g2d_DestroyRenderTarget(window->hReflectionTarget)");
  window_destroy(&window);
  if (wasActive) {
    AWIND* next = window_first_visible_view();
    window_set_active(next);
    chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SHOWN, next);
  }
}

void view_window_close_all() {
  if (g_ViewServices.CutSceneFree) g_ViewServices.CutSceneFree();
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i) view_window_close_internal(views.windows[i], 1);
}

void window_titles_set(int on) {
  s_views.titles = on != 0;
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i) {
    if (on)
      views.windows[i]->window_flags |= WF_TITLE;
    else
      views.windows[i]->window_flags &= ~WF_TITLE;
  }
}

int window_titles_get() { return s_views.titles; }

void window_titles_toggle() {
  window_titles_set(!s_views.titles);
  OZV_TRACE(3, "Window titles %s\n", s_views.titles ? "on" : "off");
}

void window_list_set_ui_flag(int on) {
  const int state = on != 0;
  if (g_AuiServices.UIManagerExists && g_AuiServices.UIManagerExists()) return;
  if (state == s_views.uiFlag) return;
  WINDOW_SNAPSHOT all;
  window_snapshot(&all, WINDOW_LIST_ALL);
  for (int i = 0; i < all.count; ++i) {
    AWIND* w = all.windows[i];
    if (state)
      w->window_flags |= WF_UI_MODE;
    else
      w->window_flags &= ~WF_UI_MODE;
    if ((w->window_flags & WF_VISIBLE) && w->pWndData) InvalidateRect(w->pWndData->child, nullptr, FALSE);
  }
  s_views.uiFlag = state;
}

int view_panel_state_get() { return s_views.panelState; }
// Only the two bits are a state: anything past them stores as none.
void view_panel_state_set(int state) { s_views.panelState = state >= 4 || state < 0 ? 0 : state; }
