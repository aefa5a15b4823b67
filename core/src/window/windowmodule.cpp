#include "core/src/window/windowmodule.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/panels/panels_services.h"
#include "core/src/platform/win/window.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/camera/scenepass.h"
#include "core/src/window/cameraviewsystem_iface.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/platform/sys/textconv.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/simworldobject_iface.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/window/efisflight.h"
#include "core/src/window/view_services.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/views.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windmgr.h"
#include "core/src/window/windowsettings.h"

namespace {

constexpr std::uint16_t kDebugMenuParent = 0x100F;
constexpr int kCameraSourceGlobal = 1;
constexpr int kCameraSourceFlight = 3;
constexpr std::int32_t kResetDeletePriority = 20000;
constexpr std::int32_t kResetAllocatePriority = 30001;

struct ORDER_ENTRY {
  std::int32_t order;
  std::int32_t active;
  AWIND* window;
};

struct WindowModule {
  bool loading = false;
  bool fullScreenPending = false;
  IWorldCallback* listener = nullptr;
};
WindowModule s_module;

constexpr CONFIG_VAR_TYPE_DATA none() { return CONFIG_VAR_TYPE_DATA{nullptr}; }
CONFIG_VAR_TYPE_DATA mask(std::uint32_t m) {
  CONFIG_VAR_TYPE_DATA d{};
  d.mask = m;
  return d;
}
CONFIG_VAR_TYPE_DATA count(std::int32_t n) {
  CONFIG_VAR_TYPE_DATA d{};
  d.count = n;
  return d;
}

CONFIG_ITEM row(const char* key, std::size_t offset, std::uint32_t type, CONFIG_VAR_TYPE_DATA data = none()) {
  return CONFIG_ITEM{key, offset, CONFIG_BASE_STRUCTURE, type, data, 0};
}

CONFIG_ITEM s_orderItems[] = {
    row("Order", offsetof(ORDER_ENTRY, order), CONFIG_ITEM_TYPE_INT32),
    row("Active", offsetof(ORDER_ENTRY, active), CONFIG_ITEM_TYPE_BOOL32),
    CONFIG_ITEM{},
};

CONFIG_ITEM s_windowItems[] = {
    row("Undocked", offsetof(AWIND, window_flags), CONFIG_ITEM_TYPE_FLAG32, mask(WF_UNDOCKED)),
    row("Maximized", offsetof(AWIND, window_flags), CONFIG_ITEM_TYPE_FLAG32, mask(WF_FULLSCREEN)),
    row("ScreenUniCoords", offsetof(AWIND, unipix), CONFIG_ITEM_TYPE_INT_ARRAY, count(4)),
    row("DisplayNum", offsetof(AWIND, requested_adapter), CONFIG_ITEM_TYPE_INT32),
    row("UndocCoords", offsetof(AWIND, frame), CONFIG_ITEM_TYPE_INT_ARRAY, count(4)),
    row("Opacity", offsetof(AWIND, opacity), CONFIG_ITEM_TYPE_FLOAT),
    row("ExtendedCockpit", offsetof(AWIND, window_exflags), CONFIG_ITEM_TYPE_FLAG32, mask(WF_EX_EXTENDED_COCKPIT)),
    CONFIG_ITEM{},
};

CONFIG_ITEM s_panelItems[] = {
    row("Panel.On", offsetof(VIEW_FLIGHT_OPTIONS, panelOn), CONFIG_ITEM_TYPE_BOOL8),
    row("HUD.On", offsetof(VIEW_FLIGHT_OPTIONS, hudOn), CONFIG_ITEM_TYPE_BOOL8),
    CONFIG_ITEM{},
};

CONFIG_ITEM s_optionItems[] = {
    row("FullScreen", offsetof(VIEW_FLIGHT_OPTIONS, fullScreen), CONFIG_ITEM_TYPE_BOOL8),
    CONFIG_ITEM{},
};

// The info pages' items; the display names are read, never written.
struct INFO_OPTIONS {
  std::int32_t axisIndicator;
  std::int32_t titles;
  std::int32_t flightPage;
  std::int32_t slewPage;
};
const CONFIG_ENUM kAxisNames[] = {{0, "Off"}, {1, "4 Dots"}, {2, "Small V"}, {3, "Large V"}, {0, nullptr}};
const CONFIG_ENUM kDisplayNames[] = {
    {0, "Off"}, {1, "Coordinates"}, {2, "FrameRate"}, {3, "Coordinates And FrameRate"}, {0, nullptr}};
CONFIG_VAR_TYPE_DATA names(const CONFIG_ENUM* table) {
  CONFIG_VAR_TYPE_DATA d{};
  d.enum_table = table;
  return d;
}
CONFIG_ITEM s_infoItems[] = {
    row("AxisIndicator", offsetof(INFO_OPTIONS, axisIndicator), CONFIG_ITEM_TYPE_ENUM32, names(kAxisNames)),
    row("Titles", offsetof(INFO_OPTIONS, titles), CONFIG_ITEM_TYPE_BOOL32),
    row("FlightDisplay", offsetof(INFO_OPTIONS, flightPage), CONFIG_ITEM_TYPE_ENUM32, names(kDisplayNames)),
    row("TextDisplayPage", offsetof(INFO_OPTIONS, flightPage), CONFIG_ITEM_TYPE_INT32),
    row("SlewDisplay", offsetof(INFO_OPTIONS, slewPage), CONFIG_ITEM_TYPE_ENUM32, names(kDisplayNames)),
    row("SlewDisplayPage", offsetof(INFO_OPTIONS, slewPage), CONFIG_ITEM_TYPE_INT32),
    CONFIG_ITEM{},
};

void reset_statuses(CONFIG_ITEM* items) {
  for (CONFIG_ITEM* i = items; i->keyword; ++i) i->status = 0;
}

bool read_status(const CONFIG_ITEM* items, const char* key) {
  for (const CONFIG_ITEM* i = items; i->keyword; ++i)
    if (std::strcmp(i->keyword, key) == 0) return i->status != 0;
  return false;
}

// Writes every row of a table with `base` as the structure it points into.
void write_items(const char* section, const CONFIG_ITEM* items, const void* base) {
  for (const CONFIG_ITEM* i = items; i->keyword; ++i)
    flight_write(section, i->keyword, static_cast<const char*>(base) + i->var, i->type, i->var_type_data);
}

bool cut_scene_active() { return g_ViewServices.CutSceneActive && g_ViewServices.CutSceneActive(); }
void cut_scene_end() {
  if (g_ViewServices.CutSceneEnd) g_ViewServices.CutSceneEnd();
}

void window_default_3d(AWIND* window, int flag) {
  if (window && g_ViewServices.WindowDefault3d) g_ViewServices.WindowDefault3d(window, flag);
}

void reset_delete_terrain_views(void*) {
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i) view_delete_terrainview(views.windows[i]);
}

void reset_allocate_terrain_views(void*) {
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i)
    if (!views.windows[i]->pTerrainView) view_allocate_terrainview(views.windows[i]);
}

void order_entry_add(TVector<ORDER_ENTRY>& entries, AWIND* window, std::int32_t order, std::int32_t active) {
  entries.PushBack(ORDER_ENTRY{order, active, window});
}

void window_order_apply(TVector<ORDER_ENTRY>& entries) {
  int n = 0;
  for (const ORDER_ENTRY& e : entries)
    if (e.order < WINDOW_ORDER_NONE && e.order > n) n = e.order;
  for (int i = 1; i <= n; ++i)
    for (const ORDER_ENTRY& e : entries)
      if (e.order == n - i) app_window_bring_to_front(e.window);
  for (const ORDER_ENTRY& e : entries) {
    if (!e.active) continue;
    window_set_active(e.window);
    chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SHOWN, e.window);
    break;
  }
  entries.Clear();
}

void show_main_view() {
  AWIND* main = window_get_main_view();
  if (!main) return;
  view_window_show(main);
  window_default_3d(main, 1);
}

class UserObjectListener final : public IWorldCallback {
 public:
  void OnRegisterObject(ISimSystemObject* object) override {
    if (!object || !g_SceneryServices.WorldUserObjectGet) return;
    ISimWorldObject* world = nullptr;
    if (object->QueryInterface(IID_ISimWorldObject, reinterpret_cast<void**>(&world)) != 0 || !world) return;
    const bool user = world == g_SceneryServices.WorldUserObjectGet();
    world->Release();
    if (user) user_object_loaded();
  }
  void OnRemoveObject(ISimSystemObject*) override {}

  static void user_object_loaded() {
    cut_scene_end();
    AWIND* main = window_get_main_view();
    WINDOW_SNAPSHOT views;
    window_snapshot(&views, WINDOW_LIST_VIEWS);
    // The aircraft's cameras are loaded once; every view's cameras follow.
    for (int i = 0; i < views.count; ++i)
      if (views.windows[i]->pCameraSystem) {
        views.windows[i]->pCameraSystem->SimObjectLoad();
        break;
      }
    XYWH rect{};
    if (main && g_PanelsServices.DefaultViewRectGet && g_PanelsServices.DefaultViewRectGet(&rect) && rect.size_x &&
        rect.size_y) {
      main->unipix = XYWH{0, 0, 8192, 6144};
      app_window_title_set(main);
    }
    if (main && !s_module.loading) window_default_3d(main, 1);
  }
};
UserObjectListener s_listener;

void simulation_start() {
  if (g_ViewServices.InfoTextsStart) g_ViewServices.InfoTextsStart();
  if (g_ViewServices.CameraDefinitionSystemCreate) {
    if (!g_ViewServices.CameraDefinitionSystemCreate()) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot create a camera system ");
      return;
    }
    char path[MAX_PATH] = {};
    if (file_shell_path_make(SHELL_FOLDER_APPDATA, path, sizeof path, nullptr, "Cameras.cfg") == 0 && path[0]) {
      DWORD attributes = 0;
      if (file_attributes_get(&attributes, 0, path) != 0) {
        // The application folder's name ends in its separator.
        const std::string source = std::string(szAppPath) + "Cameras.cfg";
        if (file_copy(path, 0, source.c_str(), 0, nullptr) != 0)
          OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to copy cameras.cfg into the user documents directory");
      }
      const int loaded =
          g_ViewServices.CameraDefinitionsLoad ? g_ViewServices.CameraDefinitionsLoad(path, kCameraSourceGlobal) : 0;
      if (loaded == 0) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "WARNING:  NO GLOBAL CAMERAS DEFINED");
        if (g_ViewServices.CameraAddBuiltInCockpit) g_ViewServices.CameraAddBuiltInCockpit();
      }
    }
  }
  if (g_SceneryServices.WorldAddObjectListener && !s_module.listener) {
    s_module.listener = &s_listener;
    g_SceneryServices.WorldAddObjectListener(&s_listener);
  }
}

void simulation_end() {
  if (g_ViewServices.MessageWindowNotify) g_ViewServices.MessageWindowNotify(1, nullptr);
  if (s_module.listener && g_SceneryServices.WorldRemoveObjectListener)
    g_SceneryServices.WorldRemoveObjectListener(s_module.listener);
  s_module.listener = nullptr;
  if (g_ViewServices.InfoTextsStop) g_ViewServices.InfoTextsStop();
}

// The eye point's angle as -180..180 degrees, for the debug window.
float eye_degrees(std::uint32_t angle) {
  return static_cast<float>(static_cast<std::int32_t>(angle) * (180.0 / 2147483648.0));
}

void viewsys_debug_window_open() {
  WINDOW_SETTINGS& s = window_settings();
  ParamEdit* editor = ParamEdit_Open(PARAMEDIT_STYLE_SYSMENU | PARAMEDIT_STYLE_OWNED, "VIEWSYS Debug Window");
  if (!editor) return;
  // The editor holds addresses: the values it shows live as long as the program.
  static float compression = 0, pitch = 0, bank = 0, heading = 0;
  static char label[PARAMEDIT_TEXT_CHARS] = "";  // the editor has no label rows: empty texts serve
  compression = static_cast<float>(s.viewCompression);
  pitch = eye_degrees(g_EyePosition.pbh.pitch);
  bank = eye_degrees(g_EyePosition.pbh.bank);
  heading = eye_degrees(g_EyePosition.pbh.heading);
  editor->AddParam(PARAM_KIND_FLOAT, "ViewCompression", &compression, 0, 0, 2, 0, 2);
  editor->AddParam(PARAM_KIND_TEXT, "InfoGen", label, 0, 0, 0, 0, 0);
  editor->AddParam(PARAM_KIND_INT, "HideAll", &s.hideInfoText, 0, 0, 1, 0, 1);
  editor->AddParam(PARAM_KIND_INT, "SeeSelf", &s.seeSelf, 0, 0, 1, 0, 1);
  editor->AddParam(PARAM_KIND_INT, "TextScroll", &s.textScroll, 0, 0, 1, 0, 1);
  editor->AddParam(PARAM_KIND_INT, "LoadWindowPositions", &s.loadWindow, 0, 0, 1, 0, 1);
  editor->AddParam(PARAM_KIND_INT, "WideViewAspect", &s.wideViewAspect, 0, 0, 2, 0, 2);
  editor->AddParam(PARAM_KIND_INT, "ALLOW below Ground", &camera_globals().allowBelowGround, 0, 0, 1, 0, 1);
  editor->AddButton("WindowTitles", [](void*, int, void*) { window_titles_toggle(); }, nullptr);
  editor->AddParam(PARAM_KIND_TEXT, "visual_time.pbh", label, 0, 0, 0, 0, 0);
  editor->AddParam(PARAM_KIND_FLOAT, "  pitch", &pitch, 0, -180, 180, -180, 180);
  editor->AddParam(PARAM_KIND_FLOAT, "  bank", &bank, 0, -180, 180, -180, 180);
  editor->AddParam(PARAM_KIND_FLOAT, "  heading", &heading, 0, -180, 180, -180, 180);
  editor->AddParam(PARAM_KIND_TEXT, "eyepoint", label, 0, 0, 0, 0, 0);
}

// The service table's entries.
int list_get_entry(AWIND** out, int capacity) { return window_list_get(out, capacity, WINDOW_LIST_ALL); }
std::uint32_t menu_id_entry(const AWIND* window) {
  return window ? static_cast<std::uint32_t>(window->view_id) : 0;
}
void close_all_entry() { view_window_close_all(); }

}  // namespace

CONFIG_ITEM* view_panels_items(VIEW_FLIGHT_OPTIONS*) { return s_panelItems; }
CONFIG_ITEM* view_options_items(VIEW_FLIGHT_OPTIONS*) { return s_optionItems; }
CONFIG_ITEM* view_window_items() { return s_windowItems; }

int view_window_items_read(const char* section, AWIND* window, FlightFileInfo* flight) {
  const float opacity = window->opacity;
  const XYWH box = window->unipix;
  reset_statuses(s_windowItems);
  if (flight_items_read(section, s_windowItems, window, flight) != 0) return -1;
  if (!std::isfinite(window->opacity)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Window Opacity is not a number: the window keeps its opacity");
    window->opacity = opacity;
  }
  window->opacity = std::fmin(1.0f, std::fmax(0.1f, window->opacity));
  // A box off the screen would put the view where nobody can reach it.
  if (read_status(s_windowItems, "ScreenUniCoords") && !UniCoordBoxCheck(&window->unipix) &&
      (window->unipix.size_x == 0 || window->unipix.size_y == 0))
    window->unipix = box;
  return 0;
}

int view_panel_state_read(FlightFileInfo* flight) {
  VIEW_FLIGHT_OPTIONS options{};
  reset_statuses(s_panelItems);
  flight_items_read("Panels", s_panelItems, &options, flight);
  const bool panel = read_status(s_panelItems, "Panel.On");
  const bool hud = read_status(s_panelItems, "HUD.On");
  int state;
  if (!panel && !hud)
    state = g_PanelsServices.PanelStateDefault ? g_PanelsServices.PanelStateDefault() : 0;
  else
    state = (panel && options.panelOn ? 1 : 0) | (hud && options.hudOn ? 2 : 0);
  return state >= 4 || state < 0 ? 0 : state;
}

void views_flight_load(FlightFileInfo* flight) {
  cut_scene_end();
  if (g_ViewServices.CameraDefinitionsRemoveSource) g_ViewServices.CameraDefinitionsRemoveSource(kCameraSourceFlight);
  if (g_ViewServices.CameraDefinitionsLoadFlight) g_ViewServices.CameraDefinitionsLoadFlight(flight);
  if (!window_settings().loadWindow) return;

  VIEW_FLIGHT_OPTIONS options{};
  view_panel_state_set(view_panel_state_read(flight));

  reset_statuses(s_optionItems);
  flight_items_read("Options", s_optionItems, &options, flight);
  if (read_status(s_optionItems, "FullScreen") && options.fullScreen && g_pMainWindow && !g_pMainWindow->IsFullScreen())
    s_module.fullScreenPending = true;

  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  TVector<ORDER_ENTRY> entries;
  for (int n = 1;; ++n) {
    char section[32];
    std::snprintf(section, sizeof section, "Window.%d", n);
    ORDER_ENTRY entry{WINDOW_ORDER_NONE, 0, nullptr};
    reset_statuses(s_orderItems);
    const bool present = flight_items_read(section, s_orderItems, &entry, flight) == 0;
    AWIND* window = nullptr;
    if (present)
      window = n - 1 < views.count ? views.windows[n - 1]
                                   : view_window_open(WINDOW_KIND_3D_VIEW, VIEW_LAYER, -1, -1);
    // A section with no view for it (past the views that can open) ends the
    // restore as a missing one does.
    if (!window) {
      if (n == 1) {
        AWIND* first = views.count > 0 ? views.windows[0]
                       : cut_scene_active() ? nullptr
                                            : view_window_open(WINDOW_KIND_3D_VIEW, VIEW_LAYER, -1, -1);
        if (first) order_entry_add(entries, first, 0, 1);
      }
      for (int i = n == 1 ? 1 : n - 1; i < views.count; ++i) view_window_close_internal(views.windows[i], 0);
      window_order_apply(entries);
      show_main_view();
      if (s_module.fullScreenPending) {
        s_module.fullScreenPending = false;
        if (g_pMainWindow && !g_pMainWindow->IsFullScreen()) g_pMainWindow->FullScreenOn();
      }
      return;
    }
    if (n == 1) view_window_make_main(window);
    view_window_items_read(section, window, flight);
    if (n > 1 && (window->window_exflags & WF_EX_EXTENDED_COCKPIT)) {
      view_window_close_internal(window, 0);
      if (n - 1 < views.count) views.windows[n - 1] = nullptr;
      continue;
    }
    if ((window->window_flags & WF_UNDOCKED) && window->pWndData && window->pWndData->frame) {
      child_window_parent_set(window->pWndData->child, window->pWndData->frame);
      plat::win::MoveWindow(window->pWndData->frame, window->frame.x, window->frame.y, window->frame.size_x,
                            window->frame.size_y, TRUE);
    }
    if (g_ViewServices.CameraStateRead) g_ViewServices.CameraStateRead(window, n - 1, flight);
    if (s_module.fullScreenPending && window->requested_adapter && window->pWndData) {
      // The view goes back to its display when the main window leaves full
      // screen; until then it sits in the main window.
      if (HWND parent = main_window_hwnd()) child_window_parent_set(window->pWndData->child, parent);
      window->pWndData->saved_adapter = window->requested_adapter;
      window->pWndData->saved_unipix = window->unipix;
      window->requested_adapter = 0;
    }
    view_window_show(window);
    entry.window = window;
    entries.PushBack(entry);
  }
}

void views_flight_save(FlightFileInfo* flight) {
  VIEW_FLIGHT_OPTIONS options{};
  const int state = view_panel_state_get();
  options.panelOn = state & 1;
  options.hudOn = (state >> 1) & 1;
  options.fullScreen = g_pMainWindow && g_pMainWindow->IsFullScreen() ? 1 : 0;
  write_items("Panels", s_panelItems, &options);
  write_items("Options", s_optionItems, &options);

  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  AWIND* main = window_get_main_view();
  for (int i = 1; i < views.count; ++i)
    if (views.windows[i] == main) {
      for (int j = i; j > 0; --j) views.windows[j] = views.windows[j - 1];
      views.windows[0] = main;
    }
  for (int k = 0; k < views.count; ++k) {
    AWIND* window = views.windows[k];
    char section[32];
    const int written = std::snprintf(section, sizeof section, "Window.%d", k + 1);
    OZV_ASSERT_MSG(written > 0 && written < static_cast<int>(sizeof section), "views_flight_save");
    const ORDER_ENTRY entry{window_layer_order(window), window->active, window};
    write_items(section, s_orderItems, &entry);
    write_items(section, s_windowItems, window);
    if (g_ViewServices.CameraStateWrite) g_ViewServices.CameraStateWrite(window, k, flight);
  }
}

void info_pages_flight_load(FlightFileInfo* flight) {
  // The pages start at 0 (flight) and 1 (slew) when the flight names none.
  INFO_OPTIONS info{window_settings().axisIndicator, window_titles_get(), 0, 1};
  flight_items_read("Options", s_infoItems, &info, flight);
  if (info.axisIndicator >= 0 && info.axisIndicator <= 3) window_settings().axisIndicator = info.axisIndicator;
  window_titles_set(info.titles);
  const int pages[2] = {info.flightPage, info.slewPage};
  for (int which = 0; which < 2; ++which) {
    if (!g_ViewServices.InfoPageSet) continue;
    if (!g_ViewServices.InfoPageSet(which, pages[which]))
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Bad value passed to CInfoPages::PageSet");
  }
}

void info_pages_flight_save(FlightFileInfo*) {
  INFO_OPTIONS info{window_settings().axisIndicator, window_titles_get(), 0, 1};
  if (g_ViewServices.InfoPageGet) {
    info.flightPage = g_ViewServices.InfoPageGet(INFO_PAGE_FLIGHT);
    info.slewPage = g_ViewServices.InfoPageGet(INFO_PAGE_SLEW);
  }
  // TextDisplayPage, SlewDisplayPage, AxisIndicator, Titles: the display
  // names are only ever read.
  const CONFIG_ITEM* rows[] = {&s_infoItems[3], &s_infoItems[5], &s_infoItems[0], &s_infoItems[1]};
  for (const CONFIG_ITEM* i : rows)
    flight_write("Options", i->keyword, reinterpret_cast<const char*>(&info) + i->var, i->type, i->var_type_data);
}

void window_message_handler(DWORD code, void* data) {
  auto* flight = static_cast<FlightFileInfo*>(data);
  switch (code) {
    case WINDOW_MSG_FLIGHT_LOAD_EARLY:
      info_pages_flight_load(flight);
      s_module.loading = true;
      break;
    case WINDOW_MSG_FLIGHT_LOAD:
      views_flight_load(flight);
      efis_flight_load(flight);
      s_module.loading = false;
      break;
    case WINDOW_MSG_FLIGHT_SAVE:
      info_pages_flight_save(flight);
      views_flight_save(flight);
      efis_flight_save(flight);
      break;
    case WINDOW_MSG_LAYOUT_SAVE:
      views_flight_save(flight);
      break;
    case WINDOW_MSG_LAYOUT_LOAD:
      views_flight_load(flight);
      break;
    case WINDOW_MSG_SIM_START:
      simulation_start();
      break;
    case WINDOW_MSG_SIM_END:
      simulation_end();
      break;
    default:
      break;
  }
}

int message_window_show(const char* text, int kind, int ticks, int flag) {
  if (!text || !g_ViewServices.MessageWindowText) return 0;
  return g_ViewServices.MessageWindowText(text, kind, ticks, flag);
}

int format_message(char* buffer, int size, const char* format, ...) {
  if (!buffer || size <= 0 || !format) return 0;
  va_list args;
  va_start(args, format);
  const DWORD n = plat::sys::FormatMessageA(plat::sys::FORMAT_MESSAGE_FROM_STRING, format, 0, 0, buffer,
                                            static_cast<DWORD>(size), &args);
  va_end(args);
  return static_cast<int>(n);
}

void module_init_WINDOW() {
  window_settings_read();
  MENU_ITEM_DEF item{kDebugMenuParent, IDM_CALLBACK_FIRST, 0, 0, nullptr, "VIEWSYS Debug", nullptr,
                     &viewsys_debug_window_open};
  menu_append_common(&item);
  if (g_ViewServices.MessageWindowExists && g_ViewServices.MessageWindowExists()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "window module Init called twice");
    if (g_ViewServices.MessageWindowDelete) g_ViewServices.MessageWindowDelete();
  }
  chain_insert(CHAIN_MESSAGE, &window_message_handler);
  if (g_ViewServices.ViewsKeyHandler) chain_insert(9, g_ViewServices.ViewsKeyHandler);
  if (g_ViewServices.CameraEventProcessor) chain_insert(8, g_ViewServices.CameraEventProcessor);
  chain_insert(CHAIN_MESSAGE, &views_message_handler);
  if (g_ViewServices.CameraChangeTimeSet) g_ViewServices.CameraChangeTimeSet(window_settings().changeTime);
  if (g_SceneryServices.FeResetStartCallbackAdd)
    g_SceneryServices.FeResetStartCallbackAdd(kResetDeletePriority, &reset_delete_terrain_views, nullptr);
  if (g_SceneryServices.FeResetCompleteCallbackAdd)
    g_SceneryServices.FeResetCompleteCallbackAdd(kResetAllocatePriority, &reset_allocate_terrain_views, nullptr);
  if (g_ViewServices.AxisVerticesInit) g_ViewServices.AxisVerticesInit();

  WindowServices& w = g_WindowServices;
  w.WindowCutSceneActive = g_ViewServices.CutSceneActive;
  w.WindowListSetUiFlag = &window_list_set_ui_flag;
  w.WindowGetMainView = &window_get_main_view;
  w.WindowListGet = &list_get_entry;
  w.WindowMenuId = &menu_id_entry;
  w.WindowShow = &view_window_show;
  w.ViewWindowCloseInternal = &view_window_close_internal;
  w.ActiveWindowGet = &window_get_active;
  w.AxisIndicatorGet = [] { return window_settings().axisIndicator; };
  w.MapOrientationGet = [] { return window_settings().mapOrientation; };
  w.WindowTitlesShownGet = [] { return window_titles_get() != 0; };
  w.ViewWindowCloseAll = &close_all_entry;
  w.WindowDestroy = &window_destroy;
  w.WindowsRender = &views_render_frame;
  w.MessageWindowShow = &message_window_show;
}

void module_deinit_WINDOW() {
  if (g_SceneryServices.FeResetStartCallbackRemove)
    g_SceneryServices.FeResetStartCallbackRemove(&reset_delete_terrain_views);
  if (g_SceneryServices.FeResetCompleteCallbackRemove)
    g_SceneryServices.FeResetCompleteCallbackRemove(&reset_allocate_terrain_views);
  chain_delete(CHAIN_MESSAGE, &views_message_handler);
  chain_delete(CHAIN_MESSAGE, &window_message_handler);
  if (g_ViewServices.ViewsKeyHandler) chain_delete(9, g_ViewServices.ViewsKeyHandler);
  if (g_ViewServices.CameraEventProcessor) chain_delete(8, g_ViewServices.CameraEventProcessor);
  if (g_ViewServices.CameraDefinitionSystemDelete) g_ViewServices.CameraDefinitionSystemDelete();
  if (g_ViewServices.CameraStartReset) g_ViewServices.CameraStartReset();
  module_save_settings();
  WindowServices& w = g_WindowServices;
  auto init = w.ModuleInitWindow;
  auto deinit = w.ModuleDeinitWindow;
  // The list and close entries stay: the shell closes the views after the
  // modules have ended.
  auto closeAll = w.ViewWindowCloseAll;
  auto destroy = w.WindowDestroy;
  w = WindowServices{};
  w.ModuleInitWindow = init;
  w.ModuleDeinitWindow = deinit;
  w.ViewWindowCloseAll = closeAll;
  w.WindowDestroy = destroy;
}

void module_save_settings() { window_settings_write(); }

void window_services_install() {
  g_WindowServices.ModuleInitWindow = &module_init_WINDOW;
  g_WindowServices.ModuleDeinitWindow = &module_deinit_WINDOW;
  camera_definitions_install();
  camera_views_install();
  scene_pass_install();
}
