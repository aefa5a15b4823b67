#include "core/src/api/window/contextmenu.h"

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/menubar.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/window/viewmodule_iface.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windowlist_iface.h"

namespace {

// One menu under construction.
struct Builder {
  AWIND* window;
  HXUIOBJ menu;

  // A missing string is reported naming the id; the item still goes in
  // with whatever the buffer holds (empty).
  template <int N>
  void text(std::uint32_t id, const char* name, char (&buffer)[N]) {
    buffer[0] = '\0';
    if (resource_string_get(id, buffer, N) == 0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "resource_string_get(%s, szMenuStr, sizeof(szMenuStr))", name);
    }
  }
  template <int N>
  void item(HXUIOBJ into, std::uint32_t command, std::uint32_t id, const char* name, UINT flags = 0) {
    char buffer[N];
    text(id, name, buffer);
    xui_menu_append(window, into, flags, command, buffer);
  }
  void separator(HXUIOBJ into) { xui_menu_append(window, into, MF_SEPARATOR, 0, nullptr); }
  template <int N>
  void sub(HXUIOBJ sub, std::uint32_t id, const char* name) {
    char buffer[N];
    text(id, name, buffer);
    xui_menu_append(window, menu, MF_POPUP, static_cast<UINT_PTR>(sub), buffer);
  }
  void check(std::uint32_t command, bool on) { xui_menu_check_item(window, menu, command, on ? MF_CHECKED : 0); }
  void enable(std::uint32_t command, bool on) { xui_menu_enable_item(window, menu, command, on ? 0 : MF_GRAYED); }
};

#define CTX_ITEM(b, N, into, command, id) (b).item<N>((into), (command), (id), #id)
#define CTX_ITEM_F(b, N, into, command, id, flags) (b).item<N>((into), (command), (id), #id, (flags))
#define CTX_SUB(b, N, submenu, id) (b).sub<N>((submenu), (id), #id)

bool windowed() { return !(g_pMainWindow && g_pMainWindow->IsFullScreen()); }
bool cut_scene() { return g_WindowServices.WindowCutSceneActive && g_WindowServices.WindowCutSceneActive(); }

bool opacity_allowed(const AWIND* w) {
  return !(w->window_flags & (WF_DEFAULT_3D | WF_TRANSPARENT | WF_UNDOCKED));
}

template <int N>
void opacity_submenu(Builder& b) {
  HXUIOBJ sub = xui_menu_create(b.window);
  // Exact compares: the items mark only the four values they set.
  const float o = b.window->opacity;
  CTX_ITEM_F(b, N, sub, IDM_CONTEXT_OPACITY_25, IDS_CONTEXT_OPACITY_25, o == 0.25f ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, sub, IDM_CONTEXT_OPACITY_50, IDS_CONTEXT_OPACITY_50, o == 0.5f ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, sub, IDM_CONTEXT_OPACITY_75, IDS_CONTEXT_OPACITY_75, o == 0.75f ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, sub, IDM_CONTEXT_OPACITY_100, IDS_CONTEXT_OPACITY_100, o == 1.0f ? MF_CHECKED : 0);
  CTX_SUB(b, N, sub, IDS_CONTEXT_OPACITY);
}

template <int N>
void dock_item(Builder& b) {
  if (b.window->window_flags & WF_UNDOCKED)
    CTX_ITEM(b, N, b.menu, IDM_CONTEXT_DOCK, IDS_CONTEXT_DOCK);
  else
    CTX_ITEM(b, N, b.menu, IDM_CONTEXT_DOCK, IDS_CONTEXT_UNDOCK);
}

void build_other(Builder& b) {
  constexpr int N = 260;
  AWIND* w = b.window;
  bool added = false;
  if (windowed()) {
    dock_item<N>(b);
    added = true;
  }
  if (!(w->window_flags & WF_NO_CLOSE)) {
    CTX_ITEM(b, N, b.menu, IDM_CONTEXT_CLOSE, IDS_CONTEXT_CLOSE);
    added = true;
  }
  if (opacity_allowed(w)) opacity_submenu<N>(b);
  if (added) b.separator(b.menu);
  CTX_ITEM(b, N, b.menu, IDM_CONTEXT_HIDE_MENU, IDS_CONTEXT_HIDE_MENU);
  b.check(IDM_CONTEXT_DOCK, false);
  b.check(IDM_CONTEXT_HIDE_MENU, false);
}

int view_count() {
  if (!g_WindowServices.WindowListGet) return 0;
  AWIND* list[MAX_WINDOWS];
  const int n = g_WindowServices.WindowListGet(list, MAX_WINDOWS);
  int views = 0;
  for (int i = 0; i < n; ++i)
    if (list[i] && list[i]->type == WINDOW_TYPE_VIEW) ++views;
  return views;
}

void build_view(Builder& b) {
  constexpr int N = 256;
  AWIND* w = b.window;
  const bool cut = cut_scene();
  if (!cut) {
    if (g_WindowServices.CameraContextMenuAdd) g_WindowServices.CameraContextMenuAdd(w, b.menu);
    b.separator(b.menu);
  }
  if (windowed()) dock_item<N>(b);
  CTX_ITEM(b, N, b.menu, IDM_CONTEXT_CLOSE, IDS_CONTEXT_CLOSE);
  if (opacity_allowed(w) && !(w->open_flags & WOPEN_MAY_SEND_TO_BACK)) opacity_submenu<N>(b);
  AWIND* main = g_WindowServices.WindowGetMainView ? g_WindowServices.WindowGetMainView() : nullptr;
  if (main && w != main && g_WindowServices.ViewsShareCamera && g_WindowServices.ViewsShareCamera(w, main)) {
    const bool linked = g_WindowServices.ViewsLinkedGet && g_WindowServices.ViewsLinkedGet();
    CTX_ITEM_F(b, N, b.menu, IDM_CONTEXT_LINK_VIEWS, IDS_CONTEXT_LINK_VIEWS, linked ? MF_CHECKED : 0);
  }
  b.separator(b.menu);
  if (view_count() < 2 || cut) b.enable(IDM_CONTEXT_CLOSE, false);

  const bool titles = g_WindowServices.WindowTitlesShownGet && g_WindowServices.WindowTitlesShownGet();
  CTX_ITEM_F(b, N, b.menu, IDM_WINDOW_TITLES, IDS_MENU_WINDOW_TITLES, titles ? MF_CHECKED : 0);

  const int axis = g_WindowServices.AxisIndicatorGet ? g_WindowServices.AxisIndicatorGet() : 0;
  HXUIOBJ axisMenu = xui_menu_create(w);
  CTX_ITEM_F(b, N, axisMenu, IDM_AXIS_OFF, IDS_MENU_AXIS_OFF, axis == 0 ? MF_CHECKED : 0);
  b.separator(axisMenu);
  CTX_ITEM_F(b, N, axisMenu, IDM_AXIS_4DOTS, IDS_MENU_AXIS_4DOTS, axis == 1 ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, axisMenu, IDM_AXIS_SMALLV, IDS_MENU_AXIS_SMALLV, axis == 2 ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, axisMenu, IDM_AXIS_LARGEV, IDS_MENU_AXIS_LARGEV, axis == 3 ? MF_CHECKED : 0);
  CTX_SUB(b, N, axisMenu, IDS_MENU_AXIS_INDICATOR);

  const int map = g_WindowServices.MapOrientationGet ? g_WindowServices.MapOrientationGet() : 0;
  HXUIOBJ mapMenu = xui_menu_create(w);
  CTX_ITEM_F(b, N, mapMenu, IDM_MAP_ORIENTATION_AC, IDS_MENU_MAP_ORIENTATION_AC, map == 1 ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, mapMenu, IDM_MAP_ORIENTATION_NORTH, IDS_MENU_MAP_ORIENTATION_NORTH, map == 0 ? MF_CHECKED : 0);
  CTX_ITEM_F(b, N, mapMenu, IDM_MAP_ORIENTATION_NORTH_HI, IDS_MENU_MAP_ORIENTATION_NORTH_HI,
             map == 2 ? MF_CHECKED : 0);
  CTX_SUB(b, N, mapMenu, IDS_MENU_MAP_ORIENTATION);

  b.separator(b.menu);
  CTX_ITEM(b, N, b.menu, IDM_CONTEXT_HIDE_MENU, IDS_CONTEXT_HIDE_MENU);
  b.separator(b.menu);
  const MOUSE_YOKE_STATE* yoke = g_ControlsServices.MouseYokeState ? g_ControlsServices.MouseYokeState() : nullptr;
  CTX_ITEM_F(b, N, b.menu, IDM_CONTEXT_MOUSE_AS_YOKE, IDS_CONTEXT_MOUSE_AS_YOKE,
             yoke && yoke->device != -1 ? MF_CHECKED : 0);
}

}  // namespace

void simCreateContextMenu(AWIND* window) {
  if (!window) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Can't create a context menu for a null AWIND!");
    return;
  }
  // The menu of the last opening is not needed any more.
  if (window->popup_menu) {
    xui_menu_destroy(window, static_cast<HXUIOBJ>(reinterpret_cast<std::uintptr_t>(window->popup_menu)));
    window->popup_menu = nullptr;
  }
  const HXUIOBJ menu = xui_menu_create(window);
  window->popup_menu = reinterpret_cast<void*>(static_cast<std::uintptr_t>(menu));
  Builder b{window, menu};
  if (window->type == WINDOW_TYPE_VIEW) {
    build_view(b);
  } else {
    if (!menu) return;
    build_other(b);
  }
  b.check(IDM_CONTEXT_DOCK, (window->window_flags & WF_UNDOCKED) != 0);
  b.check(IDM_CONTEXT_HIDE_MENU, !XuiMainMenu_IsShown());
  b.enable(IDM_CONTEXT_DOCK, windowed() && !cut_scene());
}
