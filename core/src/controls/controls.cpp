#include "core/src/controls/controls.h"

#include <cstdint>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/aui/uimanager_frame_iface.h"
#include "core/src/aui/aui_services.h"
#include "core/src/controls/controlsactions.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/controls/controlsdlg.h"
#include "core/src/controls/controlsquery.h"
#include "core/src/controls/eventtokens.h"
#include "core/src/controls/forcefeedback.h"
#include "core/src/controls/headtracker.h"
#include "core/src/controls/joystick.h"
#include "core/src/controls/keyhandlers.h"
#include "core/src/controls/shortcutkeys.h"
#include "core/src/controls/keytokens.h"
#include "core/src/flight/flight_iface.h"

OZV_DBG_OBJ(0);

namespace {

// Keyboard repeats closer than this count as one held key.
constexpr double kHoldGap = 0.4;

struct ControlsModule {
  IControlsActions* forwarding = nullptr;
  IControlsActions* builtins = nullptr;
  IControlsData* tokens = nullptr;
  IControlsData* aliases = nullptr;
  CControlsQuery* query = nullptr;
  IControlsMap* mainMap = nullptr;
  IControlsMap* slewMap = nullptr;
  double lastEventTime = -1e9;
  double holdStart = 0;
  float holdDuration = 0;
  double (*clock)() = nullptr;
};

ControlsModule& module() {
  static ControlsModule m;
  return m;
}

double now() {
  ControlsModule& m = module();
  return m.clock ? m.clock() : clock_seconds_get();
}

CControlsQuery& query() {
  ControlsModule& m = module();
  if (!m.query) m.query = new CControlsQuery;
  return *m.query;
}

void key_chain_forward_entry(CONTROLS_ACTION_RECORD* action) { key_chain_forward(action); }

void startup_checks() {
  CControlsQuery& q = query();
  std::uint32_t count = 0;
  q.GetDescriptionCount(&count);
  OZV_ASSERT_MSG(count != 0, "0 != count");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    q.GetDescriptionEventID(i, &id);
    OZV_ASSERT_MSG(id != 0, "0 != event_id");
    const char* text = nullptr;
    q.GetDescriptionStr(id, &text);
    OZV_ASSERT_MSG(text != nullptr, "0 != test");
  }
  count = 0;
  q.GetTokenCount(&count);
  OZV_ASSERT_MSG(count != 0, "0 != count");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    q.GetTokenEventID(i, &id);
    OZV_ASSERT_MSG(id != 0, "0 != event_id");
    const char* name = nullptr;
    q.GetTokenStr(id, &name);
    OZV_ASSERT_MSG(name != nullptr, "0 != test");
    OZV_ASSERT_MSG(q.GetTokenIDFromStr(name) == id, "event_id == event_id2");
  }
  static const struct {
    const char* name;
    std::uint32_t id;
  } kChecks[] = {
      {"DEMO_STOP", 0x10001},
      {"demo_stop", 0x10001},
      {"fuel_selector_3_right_main", 0x10473},
      {"FUEL_SELECTOR_4_RIGHT_MAIN", 0x10474},
      {"fuel_selector_4_right_main", 0x10474},
      {"Fuel_Selector_4_Right_Main", 0x10474},
      {"COM_STBY_RADIO_WHOLE_DECREASE", 0x10384},
      {"com_stby_radio_whole_increase", 0x10385},
      {"COM_STBY_RADIO_FRACT_DECREASE", 0x10386},
      {"com_stby_radio_fract_increase", 0x10388},
  };
  for (const auto& c : kChecks) OZV_ASSERT_MSG(q.GetTokenIDFromStr(c.name) == c.id, "event_id == event_id2");
  OZV_ASSERT_MSG(q.GetTokenIDFromStr("foo") == 0, "0 == foo");
  OZV_ASSERT_MSG(controls_get_event_name_impl(KEY_SELECT_1) != nullptr, "NULL != controls_get_event_name(KEY_SELECT_1)");
  // Every key with every modifier set reads back as written.
  for (std::uint32_t i = 0; i < 2048; ++i) {
    char text[64];
    KeyTokens_KeyToString(i & 0xFF, i >> 8, text, sizeof text);
    std::uint32_t code = 0, modifiers = 0;
    KeyTokens_ParseKey(text, &code, &modifiers);
    OZV_ASSERT_MSG(modifiers * 256 + code == i, "i == code");
  }
}

// One keyboard map of the controls: made, placed, named and loaded; null
// when it could not be made.
IControlsMap* keyboard_map_start(std::uint32_t priority, const char* name, std::uint32_t mode, const char* failure) {
  IControlsMap* map = nullptr;
  bool ok = IControlsMap_New(&map) == S_OK && map;
  ok = ok && map->SetPriorityAfter(priority) == S_OK;
  ok = ok && map->InitKeyboard(name, mode) == S_OK;
  ok = ok && map->Load(nullptr) == S_OK;
  if (!ok) OZV_REPORT(DEBUGR_LEVEL_ASSERT, failure);
  return map;
}

void keyboard_map_stop(IControlsMap*& map) {
  if (!map) return;
  map->Save(nullptr);
  delete map;
  map = nullptr;
}

int key_message_dispatch(UINT message, WPARAM key, LPARAM data) {
  return static_cast<int>(controls_map_key_message(message, static_cast<std::uint32_t>(key), data));
}

// The views ask for a sample every frame; only an accepted client answers.
int trackir_get_data_entry(plat::input::HEADTRACKER_DATA* data) {
  auto* get = trackir_get_data();
  return get && data ? get(data) : -1;
}

void slew_map_set(int on) {
  IControlsMap* map = module().slewMap;
  if (!map) return;
  if (on)
    map->Enable();
  else
    map->Disable();
}

}  // namespace

void module_init_CONTROLS() {
  ControlsModule& m = module();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCONTROLS: module_init");
  keyboard_names_init();
  chain_insert(CONTROLS_CHAIN_KEY_EVENTS, &key_event);
  chain_insert(CONTROLS_CHAIN_18HZ, &key_repeat_tick);

  if (controls_actions_new(&m.forwarding) == S_OK) {
    static const CONTROLS_ACTION kForward[] = {{CONTROLS_EVENT_ANY, &key_chain_forward_entry}};
    m.forwarding->Register(kForward, 1);
  }
  if (controls_actions_new(&m.builtins) == S_OK) {
    m.builtins->SetPriorityAfter(CONTROLS_PRIORITY_BUILTIN);
    m.builtins->Register(ActionsList, ACTIONS_LIST_COUNT);
  }
  if (IControlsData_New(&m.tokens) == S_OK) m.tokens->Add(g_ControlsEventTokens, CONTROLS_EVENT_TOKEN_COUNT);
  if (IControlsData_New(&m.aliases) == S_OK) m.aliases->Add(g_ControlsEventAliases, CONTROLS_EVENT_ALIAS_COUNT);
  query();
  startup_checks();
}

void module_deinit_CONTROLS() {
  ControlsModule& m = module();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCONTROLS: module_deinit");
  delete m.forwarding;
  m.forwarding = nullptr;
  delete m.builtins;
  m.builtins = nullptr;
  delete m.tokens;
  m.tokens = nullptr;
  delete m.aliases;
  m.aliases = nullptr;
  keyboard_names_free();
  chain_delete(CONTROLS_CHAIN_KEY_EVENTS, &key_event);
  chain_delete(CONTROLS_CHAIN_18HZ, &key_repeat_tick);
  delete m.query;
  m.query = nullptr;
}

void ControlsEventProcImpl(CONTROL_EVENT* event, std::uint32_t* result, IControlsActions* registry) {
  ControlsModule& m = module();
  if (result) *result = 0;
  if (!event) return;
  const std::uint32_t id = event->event_code;

  const AuiServices& ui = g_AuiServices;
  if (g_pUIManagerFrame && !(ui.PassThrough && ui.PassThrough()) && g_pUIManagerFrame->isAnyPanelShown() &&
      id != KEY_EXIT)
    return;

  if (!application_input_is_enabled()) {
    // USER_INTERRUPT carries the "allowed while locked" bit, yet under the
    // lock it may only end an instant replay: after a crash or while loading
    // it would open the exit question over the loading screen.
    if (id == KEY_USER_INTERRUPT) {
      if (!(g_FlightServices.InstantReplayPlaying && g_FlightServices.InstantReplayPlaying())) return;
    } else {
      std::uint32_t flags = 0;
      if (query().GetTokenFlags(id, &flags) == S_OK && !(flags & TOKEN_FLAG_INPUT_LOCKED_OK)) return;
    }
  }
  if (g_FlightServices.MissionRealismOverridesValid && g_FlightServices.MissionRealismOverridesValid()) {
    std::uint32_t flags = 0;
    query().GetTokenFlags(id, &flags);
    if (flags & TOKEN_FLAGS_REALISM_LOCKED) return;
  }

  if (event->source >= CONTROL_SOURCE_KEYBOARD && event->source <= CONTROL_SOURCE_BUTTON) {
    const double t = now();
    if (t - m.lastEventTime > kHoldGap) m.holdStart = t;
    m.lastEventTime = t;
    m.holdDuration = static_cast<float>(t - m.holdStart);
  } else {
    m.holdDuration = 0;
  }

  if (!IControlsActions_Process(id, event, registry)) {
    const char* name = controls_get_event_name_impl(id);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\r\nIControlsActions_Process: key not processed! 0x%08X <%s>\r\n", id,
              name ? name : "???");
  }
  if (event->source != 3 && event->source != CONTROL_SOURCE_AXIS) keys_select_countdown_age();
  if (event->event_processed && result) *result = 1;
}

void key_event(DWORD code, void* data) {
  auto* event = static_cast<CONTROL_EVENT*>(data);
  if (!event) return;
  std::uint32_t result = 0;
  if (code >= 0x10000 && code <= 0x10FFF) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!");
    OZV_ASSERT_MSG(event->event_code == code, "pEvent->event_code == code");
    OZV_ASSERT_MSG(!event->event_processed, "!pEvent->event_processed");
    ControlsEventProcImpl(event, &result, nullptr);
  } else if (code >= CONTROLS_DYNAMIC_ID_FIRST && code <= CONTROLS_DYNAMIC_ID_LAST) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!");
    const char* name = controls_get_event_name_impl(code);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nDYNAMIC_KEY_ID: 0x%08X <%s>", code, name ? name : "");
    ControlsEventProcImpl(event, &result, nullptr);
  }
}

void key_chain_forward(CONTROLS_ACTION_RECORD* action) {
  chain_broadcast(CONTROLS_CHAIN_KEY_PRESS, action->event_code, action);
}

void key_repeat_tick(DWORD, void*) { keys_repeat_window_age(); }

std::uint32_t controls_get_event_id_impl(const char* name) {
  if (!name) return 0;
  const std::uint32_t id = query().GetTokenIDFromStr(name);
  OZV_ASSERT_MSG(id != 0, "0!=retVal");
  return id;
}

const char* controls_get_event_name_impl(std::uint32_t event_id) {
  const char* name = nullptr;
  query().GetTokenStr(event_id, &name);
  return name;
}

int controls_get_event_key_text(std::uint32_t event_id, char* buffer, std::uint32_t size) {
  if (size == 0 || !buffer) return -1;
  buffer[0] = '\0';
  std::uint32_t flags = 0;
  if (query().GetTokenFlags(event_id, &flags) != S_OK) return -1;
  KBDKEYEVT e{};
  IControlsMap* map = module().mainMap;
  if (map && map->FindKeyForEvent(event_id, &e) == S_OK && e.HasKeys()) IControlsMap_KeysToString(e, buffer, size);
  return 0;
}

void controls_startup() {
  ControlsModule& m = module();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "[controls_startup]");
  m.mainMap = keyboard_map_start(CONTROLS_MAP_PRIORITY_MAIN, "KEYBOARD_MAIN", ICONTROLSMAP_MODE_NORMAL,
                                 "Failed to load the main keyboard mappings!");
  m.slewMap = keyboard_map_start(CONTROLS_MAP_PRIORITY_SLEW, "KEYBOARD_SLEW", ICONTROLSMAP_MODE_SLEW,
                                 "Failed to load the slew keyboard mappings!");
  if (m.mainMap) m.mainMap->Enable();
  if (g_ControlsServices.JoystickInit) g_ControlsServices.JoystickInit();
  if (g_ControlsServices.HeadTrackerStart) g_ControlsServices.HeadTrackerStart();
}

void controls_shutdown() {
  ControlsModule& m = module();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "[controls_shutdown]");
  keyboard_map_stop(m.mainMap);
  keyboard_map_stop(m.slewMap);
  if (g_ControlsServices.JoystickDeinit) g_ControlsServices.JoystickDeinit();
  if (g_ControlsServices.HeadTrackerStop) g_ControlsServices.HeadTrackerStop();
}

IControlsMap* controls_main_keyboard_map() { return module().mainMap; }
IControlsMap* controls_slew_keyboard_map() { return module().slewMap; }

CControlsQuery* controls_get_query() { return &query(); }

HRESULT controls_current_get(char* buffer) {
  if (!buffer) return E_FAIL;
  buffer[0] = '\0';
  if (configuration_string_get("CONTROLS", "Controls_Current", buffer, MAX_PATH) <= 0 || !buffer[0]) {
    buffer[0] = '\0';
    return E_FAIL;
  }
  return 0;
}

float controls_key_hold_duration() { return module().holdDuration; }

void controls_services_install() {
  g_ControlsServices.ModuleInitControls = &module_init_CONTROLS;
  g_ControlsServices.ModuleDeinitControls = &module_deinit_CONTROLS;
  g_ControlsServices.ControlsEventProc = &ControlsEventProcImpl;
  g_ControlsServices.IControlsActionsNew = &controls_actions_new;
  g_ControlsServices.GetEventId = &controls_get_event_id_impl;
  g_ControlsServices.GetEventName = &controls_get_event_name_impl;
  g_ControlsServices.ControlsStartup = &controls_startup;
  g_ControlsServices.ControlsShutdown = &controls_shutdown;
  g_ControlsServices.KeyMapDispatch = &key_message_dispatch;
  g_ControlsServices.DevKeyHandler = &shortcut_key_hook;
  g_ControlsServices.ControlsDialogCommand = &controls_dialog_command;
  g_ControlsServices.ControlsMapSetSlew = &slew_map_set;
  g_ControlsServices.HeadTrackerStart = &StartTrackIR;
  g_ControlsServices.HeadTrackerStop = &StopTrackIR;
  g_ControlsServices.HeadTrackerGetData = trackir_get_data_entry;
  g_ControlsServices.SelectStateSet = [](std::uint32_t state) {
    keys_state().selectState = static_cast<std::uint8_t>(state);
  };
  // The crash and the stick shaker pass their on/off value as the pointer.
  g_ControlsServices.ForceFeedbackPlay = [](int kind, int start) {
    force_feedback_play(kind, reinterpret_cast<void*>(static_cast<std::intptr_t>(start)));
  };
  g_ControlsServices.KeyHoldTime = &controls_key_hold_duration;
  joystick_services_install();
}

void controls_clock_set_for_tests(double (*clock)()) { module().clock = clock; }
