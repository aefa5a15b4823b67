// The event procedure, the menu state and the alert display.
#include "core/src/shell/eventproc.h"

#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/table.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/util.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/labelsettings_iface.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/controls/controls_services.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/dialogs/legacydialogs_iface.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/multiplayer/sessiondesc_iface.h"
#include "core/src/panels/panelwindows_iface.h"
#include "core/src/platform/win/clipboard.h"
#include "core/src/platform/win/window.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/shell_services.h"
#include "core/src/shell/startupstate.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/sound/sound_iface.h"
#include "core/src/window/windowlist_iface.h"

OZV_DBG_OBJ(0);

namespace {

constexpr int CHAIN_KEY_EVENTS = 8;
constexpr int CHAIN_7 = 7;
constexpr int CHAIN_36 = 36;

// CHAIN_MESSAGE codes.
constexpr DWORD MSG_FLIGHT_LOADED = 36;
constexpr DWORD MSG_WORLD_BEGIN = 54;
constexpr DWORD MSG_WORLD_END = 55;
constexpr DWORD MSG_UI_FIRST = 64;
constexpr DWORD MSG_MENUS_REFRESH = 64;
constexpr DWORD MSG_MENUS_REFRESH_2 = 66;
constexpr DWORD MSG_SHADOW_58 = 58;
constexpr DWORD MSG_EVENT_70 = 70;
constexpr DWORD MSG_APPLICATION_ACTIVATED = 59;
constexpr DWORD MSG_APPLICATION_DEACTIVATED = 60;

constexpr UINT MENU_ENABLED = 0;
constexpr UINT MENU_CHECKED = 1;
constexpr UINT MENU_GREYED = 2;

constexpr std::int32_t RATE_COMMANDS = 10;  // 0x1421 .. 0x142A: 64 << n
constexpr DWORD RATE_FIRST = 0x1421;

struct EventState {
  int menuLock = 0;
  int alertShowing = 0;
  TABLE pendingAlerts = table_init(4, sizeof(ALERT_RECORD*));
};
EventState& state() {
  static EventState s;
  return s;
}

// ---- command mapping -----------------------------------------------------

struct CommandMapping {
  DWORD command;
  DWORD keyEvent;
  bool replacesData;
  std::uint64_t data;
};
constexpr CommandMapping COMMAND_MAP[] = {
    {0x0400, 0x10053, false, 0},  // MOUSE_AS_YOKE_TOGGLE
    {0x1103, 0x10037, false, 0},  // SITUATION_RESET
    {0x1104, 0x10027, false, 0},
    {0x1401, 0x10019, false, 0},  // PAUSE_TOGGLE
    {0x1408, 0x10010, false, 0},  // SOUND_TOGGLE
    {0x1508, 0x10120, false, 0},  // CLOSE_VIEW
    {0x1509, 0x10481, false, 0},  // VIEW_WINDOW_TITLES_TOGGLE
    {0x150C, 0x10264, true, 1},   // map orientation
    {0x150D, 0x10264, true, 0},
    {0x150E, 0x10264, true, 2},
    {0x150F, 0x1001C, false, 0},  // ATC
    {0x1530, 0x10170, false, 0},
    {0x1558, 0x100A6, true, 0},   // AXIS_IND_SET
    {0x1559, 0x100A6, true, 1},
    {0x155A, 0x100A6, true, 2},
    {0x155B, 0x100A6, true, 3},
};

bool is_key_event(DWORD code) {
  return (code >= 0x10000 && code <= 0x1054A) || (code >= 0x30000 && code <= 0x3FFFF) ||
         (code >= 0x11000 && code <= 0x1FFFF);
}

// Commands that pass the menu lock.
bool passes_menu_lock(DWORD code) {
  if (code >= 0xFFFF) return true;
  if (code >= 0x7F00 && code <= 0x7FFF) return true;
  return code == 0x1103 || code == 0x110A || code == 0x110E || code == 0x1403 || code == 0x1405;
}

// ---- windows -------------------------------------------------------------

struct WindowList {
  AWIND* windows[MAX_WINDOWS];
  int count = 0;
};

void window_list_collect(WindowList* list) {
  list->count = 0;
  if (!g_WindowServices.WindowListGet) return;
  const int n = g_WindowServices.WindowListGet(list->windows, MAX_WINDOWS);
  list->count = n < 0 ? 0 : (n > MAX_WINDOWS ? MAX_WINDOWS : n);
}

// A window record that an event carries is trusted only while the window
// list holds it: a stale or made-up pointer is never followed.
AWIND* listed_window(UINT_PTR data) {
  if (!data) return nullptr;
  WindowList list;
  window_list_collect(&list);
  for (int i = 0; i < list.count; ++i)
    if (reinterpret_cast<UINT_PTR>(list.windows[i]) == data) return list.windows[i];
  return nullptr;
}

std::uint32_t window_menu_id(const AWIND* window) {
  return g_WindowServices.WindowMenuId ? g_WindowServices.WindowMenuId(window) : 0;
}

void window_show(AWIND* window) {
  if (window && g_WindowServices.WindowShow) g_WindowServices.WindowShow(window);
}

const char* window_type_name(const AWIND* window) {
  if (window->type == WINDOW_TYPE_VIEW) return "WINDOW_TYPE_VIEW";
  if (window->type == WINDOW_TYPE_PANEL) return "WINDOW_TYPE_PANEL";
  return "[Unknown]";
}

void window_close_event(AWIND* window) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "event_proc: EVENT_WINDOW_CLOSE window = 0x%08X '%s', window_type = %s\n",
            static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)),
            window && window->title ? window->title : "[Unknown]", window ? window_type_name(window) : "[Unknown]");
  if (!window) return;
  if (window->type == WINDOW_TYPE_VIEW) {
    if (!(g_WindowServices.ViewLockHeld && g_WindowServices.ViewLockHeld()) && g_WindowServices.ViewWindowCloseInternal)
      g_WindowServices.ViewWindowCloseInternal(window, 0);
  } else if (window->type == WINDOW_TYPE_PANEL) {
    if (g_PanelsServices.PanelWindowClosePawind) g_PanelsServices.PanelWindowClosePawind(window);
  } else {
    window->window_flags &= ~WF_VISIBLE;
    app_window_title_set(window);
  }
}

// ---- alerts --------------------------------------------------------------

void alert_show_one(ALERT_RECORD* record) {
  copy_text_to_clipboard(record->text);
  char* message = build_string(record->text, nullptr, nullptr, nullptr, 0);
  int answer = 0;
  if (message && *message) answer = VeVovoZuduv(message, static_cast<int>(record->typeFlags));
  memory_free_ptr(message);
  if ((record->typeFlags & ALERT_KIND_EXIT_CHOICE) && answer == ALERT_ANSWER_EXIT) application_abort();
  const bool exitAfter = record->exitFlag != 0;
  memory_free_ptr(record);
  if (exitAfter) application_abort();
}

int alert_event(ALERT_RECORD* record) {
  EventState& s = state();
  if (!record) return 1;
  if (s.alertShowing) {
    if (s_dbgObj.level >= DBG_OBJ_UNINITIALISED) debugr_dbg_obj_init(&s_dbgObj);
    s_dbgObj.name = __FILE__;
    s_dbgObj.level += DBG_OBJ_FORCE;
    debugr_report(&s_dbgObj, DEBUGR_LEVEL_TRACE, "**** NESTED ALERT %04X %08X *****\n", record->typeFlags,
                  record->exitFlag);
    s_dbgObj.level -= DBG_OBJ_FORCE;
    *static_cast<ALERT_RECORD**>(table_create_entry(&s.pendingAlerts)) = record;
    return 1;
  }
  s.alertShowing = 1;
  alert_show_one(record);
  // Alerts raised while one is shown wait in arrival order; each is taken
  // from the front before it is shown, so those raised meanwhile queue
  // behind it.
  while (s.pendingAlerts.Count > 0) {
    ALERT_RECORD* next = *static_cast<ALERT_RECORD**>(table_entry(&s.pendingAlerts, 0));
    table_delete_entry(&s.pendingAlerts, 0);
    alert_show_one(next);
  }
  table_free(&s.pendingAlerts);
  s.alertShowing = 0;
  return 1;
}

// ---- menus ---------------------------------------------------------------

int menu_set(DWORD id, UINT flags) {
  return g_ShellServices.MenuAttributeSet ? g_ShellServices.MenuAttributeSet(id, flags) : -1;
}

void menus_top_level_enable() {
  for (DWORD id = 0x1002; id <= 0x1005; ++id) menu_set(id, MENU_ENABLED);
}

void menu_lock_lift() {
  state().menuLock = 0;
  menus_top_level_enable();
}

bool sim_var_nonzero(ISim* sim, int id, int index) {
  double value = 0;
  return sim->VarGet(id, UNITS_ENUM, &value, index) == 0 && value != 0;
}

bool can_user_control() { return g_pMulti->CanUserControl(); }

class EventWorldCallbacks final : public IWorldCallback {
 public:
  void OnRegisterObject(ISimSystemObject* object) override {
    if (!object) return;
    ISimWorldObject* world = nullptr;
    if (object->QueryInterface(IID_ISimWorldObject, reinterpret_cast<void**>(&world)) < 0 || !world) return;
    if (world->IsUser()) menu_lock_lift();
    world->Release();
  }
  void OnRemoveObject(ISimSystemObject*) override {}
};
EventWorldCallbacks s_worldCallbacks;

// ---- commands ------------------------------------------------------------

int key_event(DWORD id, std::uint64_t data, DWORD source) {
  CONTROL_EVENT record = {id, source, 0, data};
  std::uint32_t processed = 0;
  ControlsEventProc(&record, &processed, nullptr);
  const int result = static_cast<int>(processed);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "event_proc: ControlsEventProc returns %d\n", result);
  return result;
}

int fullscreen_toggle(DWORD code, CONTROL_EVENT* record, DWORD source) {
  const int full = !(g_pMainWindow && g_pMainWindow->IsFullScreen());
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "event_proc: IDM_FULLSCREEN received, switching from full = %d to full = %d\n",
            !full, full);
  chain_broadcast(CHAIN_KEY_EVENTS, code, record);
  event_proc(EVENT_BEFORE_RESET, 0, source);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "event_proc: Calling application_fullscreen_set(%d)\n", full);
  application_fullscreen_set(full);
  event_proc(EVENT_AFTER_RESET, 0, source);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "event_proc: DONE WITH IDM_FULLSCREEN PROCESSING\n");
  return 1;
}

void run(void (*dialog)()) {
  if (dialog) dialog();
}

void load_flight_event(const char* path) {
  FlightFileInfo flight = {};
  flight.type = TYPE_FLIGHT;
  string_copy_n(flight.path, path, sizeof flight.path);
  if (flight_load_internal(&flight, 0, 0) == 0) flight_delete_temporary_files();
}

// The commands and events of the table; false for "any other".
bool command(DWORD code, UINT_PTR data, DWORD source, CONTROL_EVENT* record, int* result) {
  *result = 1;
  if (code >= 0x0100 && code <= 0x01FF) {
    WindowList list;
    window_list_collect(&list);
    for (int i = 0; i < list.count; ++i) {
      AWIND* w = list.windows[i];
      if ((w->type == 0 || w->type == WINDOW_TYPE_VIEW) && window_menu_id(w) == code) {
        window_show(w);
        break;
      }
    }
    return true;
  }
  if (code >= 0x0201 && code <= 0x0301) {
    if (g_PanelsServices.PanelWindowToggleMenuId) g_PanelsServices.PanelWindowToggleMenuId(code);
    return true;
  }
  if (code >= RATE_FIRST && code < RATE_FIRST + RATE_COMMANDS) {
    g_SimScheduler.m_nSimSpeed = 64 << (code - RATE_FIRST);
    return true;
  }
  if (code >= EVENT_UI_FIRST && code <= EVENT_UI_LAST) {
    chain_broadcast(CHAIN_MESSAGE, MSG_UI_FIRST + (code - EVENT_UI_FIRST), nullptr);
    return true;
  }
  switch (code) {
    case 0x1201:
      run(g_DialogsServices.DoSelectAircraftDlg);
      return true;
    case 0x1202:
      run(g_DialogsServices.EfisDlg);
      return true;
    case 0x1301:
      run(g_DialogsServices.TimeSeasonDlg);
      return true;
    case 0x1303:
      if (can_user_control() && !startup_state().uiManagerFlag) run(g_DialogsServices.MapViewDlg);
      return true;
    case 0x1304:
      if (can_user_control() && g_DialogsServices.DoGoToAirportDlg) {
        GOTO_AIRPORT_REQUEST request = {};
        request.option1 = 1;
        request.option2 = 1;
        g_DialogsServices.DoGoToAirportDlg(&request, nullptr);
      }
      return true;
    case 0x1306:
      run(g_DialogsServices.ThemesDlg);
      return true;
    case 0x1480:
      run(g_DialogsServices.GeneralDlg);
      return true;
    case 0x1481:
      run(g_DialogsServices.DisplayDlg);
      return true;
    case 0x1483:
      if (g_DialogsServices.LoadDisplaySettingsFile) g_DialogsServices.LoadDisplaySettingsFile(nullptr, 1);
      return true;
    case 0x1484:
      run(g_DialogsServices.SoundDlg);
      return true;
    case 0x1486:
      if (g_DialogsServices.LoadDisplaySettingsFile) g_DialogsServices.LoadDisplaySettingsFile(nullptr, 0);
      return true;
    case 0x1488:
      run(g_ControlsServices.ControlsDialogCommand);
      return true;
    case IDM_FULLSCREEN: *result = fullscreen_toggle(code, record, source); return true;
    case IDM_WINDOW_UNDOCK:
    case EVENT_WINDOW_DOCK_TOGGLE:
      if (AWIND* w = listed_window(data)) {
        w->window_flags ^= WF_UNDOCKED;
        app_window_title_set(w);
      }
      return true;
    case 0x1510:
    case 0x1511:
    case 0x1512:
    case 0x1513: {
      CAircraftContainer* container = code >= 0x1512 ? UserContainerGet() : nullptr;
      void (*dialog)(CAircraftContainer*) =
          (code & 1) ? g_DialogsServices.LoadLayoutDlg : g_DialogsServices.SaveLayoutDlg;
      if (dialog) dialog(container);
      return true;
    }
    case EVENT_CHAINS_36_7:
      chain_broadcast(CHAIN_36, code, nullptr);
      chain_broadcast(CHAIN_7, code, nullptr);
      return true;
    case EVENT_WINDOW_SHOW:
      if (AWIND* w = listed_window(data); w && w->type == WINDOW_TYPE_VIEW) window_show(w);
      return true;
    case 0x20008:
    case 0x2001D: return true;
    case EVENT_WINDOW_CLOSE: window_close_event(listed_window(data)); return true;
    case EVENT_ACTIVATE: {
      const DWORD frames = exec_state().frameCounter;
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "MAIN: EVENT_ACTIVATE, userdata=%d, frame_count=%d\n", static_cast<int>(data),
                static_cast<int>(frames));
      if (!data && frames > 0 && g_UserSettings.pauseOnLostFocus) application_post_command(KEY_PAUSE_ON, 0);
      chain_broadcast(CHAIN_MESSAGE, data ? MSG_APPLICATION_ACTIVATED : MSG_APPLICATION_DEACTIVATED, nullptr);
      return true;
    }
    case 0x2000C: chain_broadcast(CHAIN_MESSAGE, MSG_EVENT_70, nullptr); return true;
    case 0x2000D: chain_broadcast(CHAIN_MESSAGE, MSG_SHADOW_58, nullptr); return true;
    case EVENT_ALERT: *result = alert_event(reinterpret_cast<ALERT_RECORD*>(data)); return true;
    case EVENT_USER_OBJECT:
      if (data) {
        if (g_ContainersServices.AircraftCreateUserObjId)
          g_ContainersServices.AircraftCreateUserObjId(
              reinterpret_cast<const char*>(data),
              g_Sim1Services.UserObjectIdGet ? g_Sim1Services.UserObjectIdGet() : 0);
        flight_save_temporary();
      }
      return true;
    case EVENT_WINDOW_PAUSE: exec_state().windowPauseRequest = static_cast<int>(data); return true;
    case EVENT_LOAD_FLIGHT:
      if (data) load_flight_event(reinterpret_cast<const char*>(data));
      return true;
    default: return false;
  }
}

}  // namespace

ALERT_RECORD* alert_record_create(std::uint32_t typeFlags, std::uint32_t exitFlag, const char* text) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  void* block = nullptr;
  memory_alloc_new(1, static_cast<std::uint32_t>(sizeof(ALERT_RECORD) + length), &block, 1);
  auto* record = static_cast<ALERT_RECORD*>(block);
  record->typeFlags = typeFlags;
  record->exitFlag = exitFlag;
  std::memcpy(record->text, text, length + 1);
  return record;
}

int event_proc(DWORD code, UINT_PTR userData, DWORD source) {
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "event_proc: code = 0x%08X, userdata = 0x%08X, source = %d\n",
            static_cast<unsigned>(code), static_cast<unsigned>(userData), static_cast<int>(source));
  std::uint64_t data = userData;
  bool mapped = false;
  for (const CommandMapping& m : COMMAND_MAP) {
    if (m.command != code) continue;
    code = m.keyEvent;
    if (m.replacesData) data = m.data;
    mapped = true;
    break;
  }
  if (mapped || is_key_event(code)) return key_event(code, data, source);

  if (state().menuLock && !passes_menu_lock(code)) {
    OZV_TRACE(DEBUGR_LEVEL_DETAIL, "event_proc: Code not allowed through... returning FALSE\n");
    return 0;
  }

  CONTROL_EVENT record = {code, source, 0, data};
  int result = 0;
  if (command(code, userData, source, &record, &result)) return result;
  chain_broadcast(CHAIN_KEY_EVENTS, code, &record);
  return record.event_processed ? 1 : 0;
}

void update_menus() {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_ASSERT_MSG(false, "Bad pSim");
    return;
  }
  if (!g_ShellServices.MenuAttributeSet) return;
  const int flightType = flight_get_type();
  const bool inSession = g_pMulti->InSession();

  if (state().menuLock) {
    menu_set(0x1102, MENU_ENABLED);
    menu_set(0x1103, inSession ? MENU_GREYED : MENU_ENABLED);
    menu_set(0x1104, MENU_GREYED);
    menu_set(0x110E, MENU_ENABLED);
    menu_set(0x110A, MENU_ENABLED);
    for (DWORD id : {0x1408u, 0x140Cu, 0x1401u, 0x1402u}) menu_set(id, MENU_GREYED);
    return;
  }
  for (DWORD id : {0x1102u, 0x1103u, 0x1104u, 0x110Au, 0x1201u, 0x1202u, 0x1301u, 0x1304u, 0x1306u, 0x1303u, 0x1408u,
                   0x140Cu, 0x1504u, 0x1505u, 0x1507u})
    menu_set(id, MENU_ENABLED);

  WindowList all;
  window_list_collect(&all);
  AWIND* views[MAX_WINDOWS];
  int viewCount = 0;
  for (int i = 0; i < all.count; ++i)
    if (all.windows[i]->type == WINDOW_TYPE_VIEW) views[viewCount++] = all.windows[i];
  menu_set(0x1508, viewCount >= 2 ? MENU_ENABLED : MENU_GREYED);

  menu_set(0x1509, g_WindowServices.WindowTitlesShownGet && g_WindowServices.WindowTitlesShownGet() ? MENU_CHECKED
                                                                                                    : MENU_ENABLED);
  menu_set(0x150A, MENU_ENABLED);
  for (DWORD id = 0x1558; id <= 0x155B; ++id) menu_set(id, MENU_ENABLED);
  const int axis = g_WindowServices.AxisIndicatorGet ? g_WindowServices.AxisIndicatorGet() : 0;
  if (axis >= 0 && axis <= 3)
    menu_set(0x1558 + static_cast<DWORD>(axis), MENU_CHECKED);
  else
    OZV_ASSERT_MSG(false, "Unknown Axis Indicator ENUM value");
  for (DWORD id = 0x150B; id <= 0x150E; ++id) menu_set(id, MENU_ENABLED);
  static constexpr DWORD MAP_ITEMS[] = {0x150D, 0x150C, 0x150E};
  const int map = g_WindowServices.MapOrientationGet ? g_WindowServices.MapOrientationGet() : 0;
  if (map >= 0 && map <= 2)
    menu_set(MAP_ITEMS[map], MENU_CHECKED);
  else
    OZV_ASSERT_MSG(false, "Unknown Axis Indicator ENUM value");

  for (DWORD id = RATE_FIRST; id < RATE_FIRST + RATE_COMMANDS; ++id) menu_set(id, MENU_ENABLED);
  for (DWORD id : {0x1480u, 0x1481u, 0x1484u, 0x1488u}) menu_set(id, MENU_ENABLED);

  menu_set(IDM_FULLSCREEN, g_pMainWindow && g_pMainWindow->IsFullScreen() ? MENU_CHECKED : MENU_ENABLED);

  AWIND* active = g_WindowServices.ActiveWindowGet ? g_WindowServices.ActiveWindowGet() : nullptr;
  if (active) {
    menu_set(IDM_WINDOW_UNDOCK, (active->window_flags & WF_UNDOCKED) ? MENU_CHECKED : MENU_ENABLED);
  } else {
    for (DWORD id : {0x1507u, 0x1508u, 0x1505u}) menu_set(id, MENU_GREYED);
  }

  menu_set(0x1408, sound_master_switch() ? MENU_CHECKED : MENU_ENABLED);
  menu_set(0x1401, exec_state().paused ? MENU_CHECKED : MENU_ENABLED);
  menu_set(0x1401, MENU_ENABLED);
  menu_set(0x1402, MENU_ENABLED);

  menu_set(0x1202, sim_var_nonzero(sim, SIMVAR_NAV_AVAILABLE, 1) ? MENU_ENABLED : MENU_GREYED);

  for (DWORD id = RATE_FIRST; id < RATE_FIRST + RATE_COMMANDS; ++id) menu_set(id, MENU_ENABLED);
  for (int n = 0; n < RATE_COMMANDS; ++n) {
    if (g_SimScheduler.m_nSimSpeed != (64 << n)) continue;
    const DWORD id = RATE_FIRST + static_cast<DWORD>(n);
    const int r = menu_set(id, MENU_CHECKED);
    if (r != 0)
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "menu_attribute_set (0x%04X, 0x%04X) == 0x%08X", static_cast<unsigned>(id),
                   MENU_CHECKED, 0u);
    break;
  }

  if (flightType != FLIGHT_TYPE_NORMAL) {
    for (DWORD id : {0x1102u, 0x1201u, 0x1303u, 0x1304u, 0x1104u}) menu_set(id, MENU_GREYED);
  } else if ((g_FlightServices.DemoPlaybackActive && g_FlightServices.DemoPlaybackActive()) ||
             (g_FlightServices.InstantReplayPlaying && g_FlightServices.InstantReplayPlaying())) {
    for (DWORD id : {0x1102u, 0x1103u, 0x1104u, 0x1303u, 0x1304u}) menu_set(id, MENU_GREYED);
  }

  if (sim_var_nonzero(sim, SIMVAR_PARTIAL_PANEL_ADF, 0) && sim_var_nonzero(sim, SIMVAR_PARTIAL_PANEL_TRANSPONDER, 0) &&
      sim_var_nonzero(sim, SIMVAR_PARTIAL_PANEL_NAV, 1))
    menu_set(0x1202, MENU_GREYED);

  if (g_PanelsServices.PanelWindowsUpdateMenuChecks) g_PanelsServices.PanelWindowsUpdateMenuChecks();
  for (int i = 0; i < viewCount; ++i)
    if (const std::uint32_t id = window_menu_id(views[i])) menu_set(id, MENU_ENABLED);
  if (active)
    if (const std::uint32_t id = window_menu_id(active)) menu_set(id, MENU_CHECKED);

  if (g_FlightServices.MissionRealismOverridesValid && g_FlightServices.MissionRealismOverridesValid()) {
    for (DWORD id : {0x1201u, 0x1304u, 0x1306u, 0x1301u}) menu_set(id, MENU_GREYED);
  }

  if (inSession) {
    for (DWORD id : {0x1102u, 0x1103u, 0x1104u, 0x1201u, 0x1301u, 0x1306u, 0x1402u}) menu_set(id, MENU_GREYED);
    menu_set(0x1423, MENU_CHECKED);
    for (DWORD id = RATE_FIRST; id < RATE_FIRST + RATE_COMMANDS; ++id) menu_set(id, MENU_GREYED);
    const UINT c = can_user_control() ? MENU_ENABLED : MENU_GREYED;
    for (DWORD id : {0x1401u, 0x1202u, 0x140Cu}) menu_set(id, c);
    const bool map = (g_MultiplayerServices.MultiSessionDescFlagsGet &&
                      (g_MultiplayerServices.MultiSessionDescFlagsGet() & SESSION_FLAG_CLIENT_MAP)) ||
                     g_pMulti->IsHost();
    for (DWORD id : {0x1304u, 0x1303u}) menu_set(id, map ? c : MENU_GREYED);
  }
}

void event_chain_message_handler(DWORD code, void* /*data*/) {
  switch (code) {
    case MSG_FLIGHT_LOADED: menu_lock_lift(); break;
    case MSG_WORLD_BEGIN:
      if (g_SceneryServices.WorldAddObjectListener) g_SceneryServices.WorldAddObjectListener(&s_worldCallbacks);
      menu_lock_lift();
      break;
    case MSG_WORLD_END:
      if (g_SceneryServices.WorldRemoveObjectListener) g_SceneryServices.WorldRemoveObjectListener(&s_worldCallbacks);
      break;
    case MSG_MENUS_REFRESH:
    case MSG_MENUS_REFRESH_2: update_menus(); break;
    default: break;
  }
}

void copy_text_to_clipboard(const char* text) {
  if (!text) return;
  if (!plat::win::OpenClipboard(plat::win::GetActiveWindow())) return;
  plat::win::EmptyClipboard();
  plat::win::SetClipboardText(text);
  plat::win::CloseClipboard();
}

void event_menu_lock_set(int locked) { state().menuLock = locked ? 1 : 0; }
int event_menu_lock_get() { return state().menuLock; }

void event_proc_reset_for_tests() {
  EventState& s = state();
  s.menuLock = 0;
  s.alertShowing = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(s.pendingAlerts.Count); ++i)
    memory_free(static_cast<void**>(table_entry(&s.pendingAlerts, i)));
  table_free(&s.pendingAlerts);
}
