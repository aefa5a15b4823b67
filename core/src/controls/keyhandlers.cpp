#include "core/src/controls/keyhandlers.h"
#include "core/src/controls/joystick.h"
#include "core/src/controls/mousectl.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/resstring.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsactions.h"
#include "core/src/aui/aui_services.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/panels/panels_services.h"
#include "core/src/platform/image/bmpwrite.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/localtime.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/window/window_services.h"

namespace {

constexpr std::uint8_t kCountdown = 3;
constexpr std::uint8_t kRepeatWindow = 36;  // 2 s of 18 Hz ticks
constexpr int kRateMin = 64;
constexpr int kRateMax = 32768;
constexpr int kSelectStates = 39;
constexpr std::uint32_t kMsgDemoStop = 112;
constexpr std::uint32_t kMsgHelp = 400;
constexpr UINT kCommandMap = 4867;
constexpr UINT kMenuSound = 5128;

struct KeysModule {
  KEYS_STATE state;
  void (*localTime)(SYSTEMTIME*) = nullptr;
};

KeysModule& module() {
  static KeysModule m;
  return m;
}

KEYS_STATE& st() { return module().state; }
const ShellServices& shell() { return g_ShellServices; }

std::uint32_t value32(const CONTROLS_ACTION_RECORD* a) { return static_cast<std::uint32_t>(a->data); }

void send(std::uint32_t id, std::uint32_t source) {
  CONTROL_EVENT event = {id, source, 0, 0};
  std::uint32_t result = 0;
  ControlsEventProc(&event, &result, nullptr);
}

void select_started() { send(KEY_SELECT_STARTED, CONTROL_SOURCE_INTERNAL); }

int ui_mode() { return shell().UserInterfaceMode ? shell().UserInterfaceMode() : 0; }
int model_viewer() { return shell().ModelViewerMode ? shell().ModelViewerMode() : 0; }

std::string text_of(unsigned id) {
  char text[256] = "";
  resource_string_get(id, text, sizeof text);
  return text;
}

void alert(unsigned id) {
  const DialogsServices& d = g_DialogsServices;
  if (d.GameShellModal && d.GameShellModal()) return;
  const std::string text = text_of(id);
  if (g_DialogsServices.VeVovoZuduv && !text.empty()) g_DialogsServices.VeVovoZuduv(text.c_str(), 0);
}

bool is_aircraft(ISim* sim) {
  if (!sim) {
    OZV_ASSERT_MSG(false, "pSim");
    return false;
  }
  return sim->IsSimCategory("Airplane") != 0 || sim->IsSimCategory("Helicopter") != 0;
}

double var(ISim* sim, int id, int unit, int index, double fallback, const char* failure) {
  double value = fallback;
  if (sim->VarGet(id, unit, &value, index) != 0) {
    if (failure) OZV_REPORT(DEBUGR_LEVEL_ASSERT, failure);
    value = fallback;
  }
  return value;
}

// ---- picks ---------------------------------------------------------------

void engine_sel(int n) {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad psim");
    return;
  }
  if (!is_aircraft(sim)) return;
  const int engines = static_cast<int>(var(sim, SIMVAR_NUMBER_OF_ENGINES, UNITS_NUMBER, 0, 0, "Bad VarGet of Number of Engines"));
  const auto current = static_cast<std::uint32_t>(var(sim, SIMVAR_ENGINE_CONTROL_SELECT, UNITS_MASK, 0, 0, nullptr));
  if (n > engines) n = engines;
  if (n <= 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "How did 0 get passed in here");
    n = 1;
  }
  std::uint32_t set = current;
  if (st().firstEngine) {
    st().firstEngine = 0;
    set = 0;
  }
  set |= 1u << (n - 1);
  sim->VarSet(SIMVAR_ENGINE_CONTROL_SELECT, UNITS_MASK, set, 0);
  select_started();
  st().selectCountdown = kCountdown;
}

void dme_sel(int n) {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad psim");
    return;
  }
  sim->EventProcess(static_cast<int>(KEY_DME_SELECT), static_cast<DWORD>(n), 0);
}

void user_pick(std::uint32_t event, int n) {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BAD PSIM");
    return;
  }
  sim->EventProcess(static_cast<int>(event), static_cast<DWORD>(n), 0);
  select_started();
  st().selectCountdown = kCountdown;
}

void pushback_select(int n) { user_pick(KEY_TOGGLE_PUSHBACK, n); }
void door_select(int n) { user_pick(KEY_TOGGLE_AIRCRAFT_EXIT, n); }

void pick(int n) {
  KEYS_STATE& s = st();
  if (!s.selectCountdown) return;
  auto radio = [&](std::uint8_t first, std::uint8_t second) { s.selectState = n == 2 ? second : first; };
  switch (s.selectState) {
    case 4: case 24: return radio(4, 24);
    case 5: case 25: return radio(5, 25);
    case 6: case 26: return radio(6, 26);
    case 7: case 27: return radio(7, 27);
    case 12: case 28: return radio(12, 28);
    case 13: return engine_sel(n);
    case 14: return dme_sel(n);
    case 29: return door_select(n);
    case 34: return pushback_select(n);
    default: return;
  }
}

void key_select_1(CONTROLS_ACTION_RECORD*) { pick(1); }
void key_select_2(CONTROLS_ACTION_RECORD*) { pick(2); }
void key_select_3(CONTROLS_ACTION_RECORD*) { pick(3); }
void key_select_4(CONTROLS_ACTION_RECORD*) { pick(4); }

// ---- stepping keys ---------------------------------------------------------

struct Steps {
  std::uint32_t minus, minusShift, plus, plusShift;
};

const Steps kSteps[kSelectStates] = {
    {}, {},
    {KEY_ZOOM_MINUS, KEY_MAP_ZOOM_FINE_OUT, KEY_ZOOM_PLUS, KEY_MAP_ZOOM_FINE_IN},
    {KEY_MAGNETO_DECR, KEY_MAGNETO_INCR, KEY_MAGNETO_INCR, KEY_MAGNETO_INCR},
    {KEY_COM_RADIO_WHOLE_DEC, KEY_COM_RADIO_WHOLE_DEC, KEY_COM_RADIO_WHOLE_INC, KEY_COM_RADIO_WHOLE_INC},
    {KEY_COM_RADIO_FRACT_DEC, KEY_COM_RADIO_FRACT_DEC, KEY_COM_RADIO_FRACT_INC, KEY_COM_RADIO_FRACT_INC},
    {KEY_NAV1_RADIO_WHOLE_DEC, KEY_NAV1_RADIO_WHOLE_DEC, KEY_NAV1_RADIO_WHOLE_INC, KEY_NAV1_RADIO_WHOLE_INC},
    {KEY_NAV1_RADIO_FRACT_DEC, KEY_NAV1_RADIO_FRACT_DEC, KEY_NAV1_RADIO_FRACT_INC, KEY_NAV1_RADIO_FRACT_INC},
    {KEY_XPNDR_1000_DEC, KEY_XPNDR_1000_DEC, KEY_XPNDR_1000_INC, KEY_XPNDR_1000_INC},
    {KEY_XPNDR_100_DEC, KEY_XPNDR_100_DEC, KEY_XPNDR_100_INC, KEY_XPNDR_100_INC},
    {KEY_XPNDR_10_DEC, KEY_XPNDR_10_DEC, KEY_XPNDR_10_INC, KEY_XPNDR_10_INC},
    {KEY_XPNDR_1_DEC, KEY_XPNDR_1_DEC, KEY_XPNDR_1_INC, KEY_XPNDR_1_INC},
    {KEY_VOR1_OBI_DEC, 0x1033F, KEY_VOR1_OBI_INC, 0x10340},
    {KEY_ZOOM_MINUS, KEY_MAP_ZOOM_FINE_OUT, KEY_ZOOM_PLUS, KEY_MAP_ZOOM_FINE_IN},
    {KEY_TOGGLE_DME, KEY_TOGGLE_DME, KEY_TOGGLE_DME, KEY_TOGGLE_DME},
    {KEY_ADF_100_DEC, KEY_ADF_100_DEC, KEY_ADF_100_INC, KEY_ADF_100_INC},
    {KEY_ADF_10_DEC, KEY_ADF_10_DEC, KEY_ADF_10_INC, KEY_ADF_10_INC},
    {KEY_ADF_1_DEC, KEY_ADF_1_DEC, KEY_ADF_1_INC, KEY_ADF_1_INC},
    {},
    {KEY_EGT_DEC, KEY_EGT_DEC, KEY_EGT_INC, KEY_EGT_INC},
    {KEY_SIM_RATE_DECR, KEY_SIM_RATE_DECR, KEY_SIM_RATE_INCR, KEY_SIM_RATE_INCR},
    {KEY_CLOCK_HOURS_DEC, KEY_CLOCK_HOURS_DEC, KEY_CLOCK_HOURS_INC, KEY_CLOCK_HOURS_INC},
    {KEY_CLOCK_MINUTES_DEC, KEY_CLOCK_MINUTES_DEC, KEY_CLOCK_MINUTES_INC, KEY_CLOCK_MINUTES_INC},
    {},
    {KEY_COM2_RADIO_WHOLE_DEC, KEY_COM2_RADIO_WHOLE_DEC, KEY_COM2_RADIO_WHOLE_INC, KEY_COM2_RADIO_WHOLE_INC},
    {KEY_COM2_RADIO_FRACT_DEC, KEY_COM2_RADIO_FRACT_DEC, KEY_COM2_RADIO_FRACT_INC, KEY_COM2_RADIO_FRACT_INC},
    {KEY_NAV2_RADIO_WHOLE_DEC, KEY_NAV2_RADIO_WHOLE_DEC, KEY_NAV2_RADIO_WHOLE_INC, KEY_NAV2_RADIO_WHOLE_INC},
    {KEY_NAV2_RADIO_FRACT_DEC, KEY_NAV2_RADIO_FRACT_DEC, KEY_NAV2_RADIO_FRACT_INC, KEY_NAV2_RADIO_FRACT_INC},
    {KEY_VOR2_OBI_DEC, 0x10341, KEY_VOR2_OBI_INC, 0x10342},
    {},
    {KEY_HEADING_BUG_DEC, 0, KEY_HEADING_BUG_INC, 0},
    {KEY_AP_ALT_VAR_DEC, 0, KEY_AP_ALT_VAR_INC, 0},
    {KEY_AP_VS_VAR_DEC, 0, KEY_AP_VS_VAR_INC, 0},
    {KEY_AP_SPD_VAR_DEC, 0, KEY_AP_SPD_VAR_INC, 0},
    {},
    {KEY_ADF1_RADIO_TENTHS_DEC, KEY_ADF1_RADIO_TENTHS_DEC, KEY_ADF1_RADIO_TENTHS_INC, KEY_ADF1_RADIO_TENTHS_INC},
    {KEY_AP_PITCH_REF_INC_DN, 0, KEY_AP_PITCH_REF_INC_UP, 0},
    {KEY_VIEW_PANEL_ALPHA_DEC, 0, KEY_VIEW_PANEL_ALPHA_INC, 0},
    {0x1052E, 0, 0x1052F, 0},
};

void step(std::uint32_t Steps::*which) {
  const std::uint8_t state = st().selectState;
  if (state >= kSelectStates) return;
  // A dash in the table sends nothing.
  if (const std::uint32_t id = kSteps[state].*which) send(id, CONTROL_SOURCE_KEYBOARD);
}

void key_minus(CONTROLS_ACTION_RECORD*) { step(&Steps::minus); }
void key_minus_shift(CONTROLS_ACTION_RECORD*) { step(&Steps::minusShift); }
void key_plus(CONTROLS_ACTION_RECORD*) { step(&Steps::plus); }
void key_plus_shift(CONTROLS_ACTION_RECORD*) { step(&Steps::plusShift); }

void key_frequency_swap(CONTROLS_ACTION_RECORD*) {
  switch (st().selectState) {
    case 4: case 5: return send(KEY_COM_STBY_RADIO_SWAP, CONTROL_SOURCE_KEYBOARD);
    case 6: case 7: return send(KEY_NAV1_RADIO_SWAP, CONTROL_SOURCE_KEYBOARD);
    case 24: case 25: return send(KEY_COM2_RADIO_SWAP, CONTROL_SOURCE_KEYBOARD);
    case 26: case 27: return send(KEY_NAV2_RADIO_SWAP, CONTROL_SOURCE_KEYBOARD);
    default: return;
  }
}

// ---- select keys -------------------------------------------------------------

void begin_select() {
  select_started();
  st().selectCountdown = kCountdown;
}

// True when the repeat window was open; opens it again.
bool window_repeat() {
  const bool open = st().repeatWindow != 0;
  st().repeatWindow = kRepeatWindow;
  return open;
}

void set_state(std::uint8_t state) { st().selectState = state; }

void key_engine(CONTROLS_ACTION_RECORD*) {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad pUserAircraft");
    return;
  }
  sim->VarSet(SIMVAR_ENGINE_CONTROL_SELECT, UNITS_MASK, 15, 0);
  st().firstEngine = 1;
  begin_select();
  set_state(13);
}

void key_dme(CONTROLS_ACTION_RECORD*) {
  begin_select();
  set_state(14);
}

void key_dme1(CONTROLS_ACTION_RECORD*) {
  set_state(14);
  dme_sel(1);
}

void key_dme2(CONTROLS_ACTION_RECORD*) {
  set_state(14);
  dme_sel(2);
}

void key_vor_obs(CONTROLS_ACTION_RECORD*) {
  set_state(12);
  begin_select();
}

void key_com_radio(CONTROLS_ACTION_RECORD*) {
  ISim* sim = UserSimGet();
  if (!sim) return;
  const double com1 = var(sim, SIMVAR_COM_AVAILABLE, UNITS_ENUM, 1, 0, nullptr);
  const double com2 = var(sim, SIMVAR_COM_AVAILABLE, UNITS_ENUM, 2, 0, nullptr);
  if (com1 != 1 && com2 != 1) return;
  begin_select();
  const bool open = window_repeat();
  set_state(open && st().selectState == 4 ? 5 : 4);
}

void key_nav_radio(CONTROLS_ACTION_RECORD*) {
  begin_select();
  const bool open = window_repeat();
  set_state(open && st().selectState == 6 ? 7 : 6);
}

void key_xpndr(CONTROLS_ACTION_RECORD*) {
  const bool open = window_repeat();
  const std::uint8_t s = st().selectState;
  set_state(open && s >= 8 && s <= 10 ? s + 1 : 8);
}

void key_adf(CONTROLS_ACTION_RECORD*) {
  begin_select();
  if (!window_repeat()) return set_state(15);
  switch (st().selectState) {
    case 15: return set_state(16);
    case 16: return set_state(17);
    case 17: return set_state(35);
    default: return set_state(15);
  }
}

void key_aircraft_exit(CONTROLS_ACTION_RECORD*) {
  set_state(29);
  begin_select();
  door_select(0);
}

void key_toggle_pushback(CONTROLS_ACTION_RECORD*) {
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BAD PSIM");
    return;
  }
  if (!is_aircraft(sim)) return;
  if (var(sim, SIMVAR_PUSHBACK_STATE, UNITS_ENUM, 0, 0, nullptr) == 3) {
    set_state(34);
    begin_select();
    pushback_select(0);
  } else {
    pushback_select(3);
  }
}

double engine_type() {
  ISim* sim = UserSimGet();
  if (!sim) return 2;
  return var(sim, SIMVAR_ENGINE_TYPE, UNITS_ENUM, 0, 2, "Bad VarGet of Number of Engines");
}

void key_jet_starter(CONTROLS_ACTION_RECORD*) {
  if (engine_type() == 1) set_state(3);
}

void key_magneto(CONTROLS_ACTION_RECORD*) {
  if (engine_type() == 0) set_state(3);
}

void key_sim_rate(CONTROLS_ACTION_RECORD*) { set_state(20); }

void key_sim_rate_incr(CONTROLS_ACTION_RECORD*) {
  set_state(20);
  std::int32_t& rate = g_SimScheduler.m_nSimSpeed;
  if (rate < kRateMax) rate *= 2;
}

void key_sim_rate_decr(CONTROLS_ACTION_RECORD*) {
  set_state(20);
  std::int32_t& rate = g_SimScheduler.m_nSimSpeed;
  if (rate > kRateMin) rate /= 2;
}

void key_egt(CONTROLS_ACTION_RECORD*) { set_state(19); }
void key_clock_hours(CONTROLS_ACTION_RECORD*) { set_state(21); }
void key_clock_minutes(CONTROLS_ACTION_RECORD*) { set_state(22); }
void key_clock_seconds(CONTROLS_ACTION_RECORD*) { set_state(23); }
void key_heading_bug(CONTROLS_ACTION_RECORD*) { set_state(30); }
void key_altitude_bug(CONTROLS_ACTION_RECORD*) { set_state(31); }
void key_vsi_bug(CONTROLS_ACTION_RECORD*) { set_state(32); }
void key_airspeed_bug(CONTROLS_ACTION_RECORD*) { set_state(33); }
void key_pitch_ref(CONTROLS_ACTION_RECORD*) { set_state(36); }
void key_state_38(CONTROLS_ACTION_RECORD*) { set_state(38); }
void key_atc(CONTROLS_ACTION_RECORD*) { st().selectCountdown = 0; }

constexpr std::uint8_t kHatCycle[11] = {12, 4, 5, 6, 7, 26, 27, 15, 16, 17, 28};

void key_hat_up(CONTROLS_ACTION_RECORD*) {
  std::int32_t& i = st().hatIndex;
  i = (i == -1 || i - 1 < 0 || i - 1 > 10) ? 10 : i - 1;
  set_state(kHatCycle[i]);
}

void key_hat_down(CONTROLS_ACTION_RECORD*) {
  std::int32_t& i = st().hatIndex;
  if (i == -1) {
    i = 0;
    return set_state(12);
  }
  i = (i + 1 > 10 || i + 1 < 0) ? 0 : i + 1;
  set_state(kHatCycle[i]);
}

// ---- program commands ---------------------------------------------------------

void pause_request(int on) {
  if (shell().PauseRequestSet) shell().PauseRequestSet(on ? 1 : 0);
}
int pause_requested() { return shell().PauseRequestGet ? shell().PauseRequestGet() : 0; }

void call(void (*fn)()) {
  if (fn) fn();
}

// In user-interface mode pause goes through the UI's pause menu.
void key_pause_toggle(CONTROLS_ACTION_RECORD*) {
  if (ui_mode())
    call(g_AuiServices.TogglePauseMenu);
  else
    pause_request(!pause_requested());
}
void key_pause_on(CONTROLS_ACTION_RECORD*) {
  if (ui_mode())
    call(g_AuiServices.ShowPauseMenu);
  else
    pause_request(1);
}
void key_pause_off(CONTROLS_ACTION_RECORD*) {
  if (ui_mode())
    call(g_AuiServices.HidePauseMenu);
  else
    pause_request(0);
}
void key_pause_set(CONTROLS_ACTION_RECORD* a) { pause_request(value32(a) != 0); }

void sound_switch(int on) {
  if (!shell().SoundSwitchSet) return;
  shell().SoundSwitchSet(on);
  menu_attribute_set(kMenuSound, static_cast<DWORD>(on));
  if (shell().SoundSettingSet && !(shell().SoundSettingGet && shell().SoundSettingGet() == 2))
    shell().SoundSettingSet(on);
}
int sound_on() { return shell().SoundSwitchGet ? shell().SoundSwitchGet() : 0; }

void key_sound_toggle(CONTROLS_ACTION_RECORD*) { sound_switch(!sound_on()); }
void key_sound_on(CONTROLS_ACTION_RECORD*) {
  if (!sound_on()) sound_switch(1);
}
void key_sound_off(CONTROLS_ACTION_RECORD*) {
  if (sound_on()) sound_switch(0);
}
void key_sound_set(CONTROLS_ACTION_RECORD* a) {
  const int on = value32(a) != 0;
  if (on != sound_on()) sound_switch(on);
}

void key_situation_reset(CONTROLS_ACTION_RECORD* a) {
  if (g_pMulti && g_pMulti->InSession()) return;
  if (!UserSimGet()) return;
  application_input_enable(1);
  for (UINT id = 4098; id <= 4101; ++id) menu_attribute_set(id, 0);
  if (value32(a)) {
    FlightFileInfo flight = {};
    flight.type = TYPE_FLIGHT;
    if (file_shell_path_make(SHELL_FOLDER_APPDATA, flight.path, sizeof flight.path, nullptr,
                             reinterpret_cast<const char*>(static_cast<std::uintptr_t>(IDS_SITUATION_RESET_FLIGHT))) == 0 &&
        flight_load_internal(&flight, 2, 0) == 0)
      return;
  }
  // Reloading the current flight record belongs to the flight module, which
  // keeps that record; without it there is nothing to reload.
}

void key_exit(CONTROLS_ACTION_RECORD* a) {
  const int prompt = shell().PromptOnExit ? shell().PromptOnExit() : 0;
  if (model_viewer() || value32(a) != 0 || prompt != 1) {
    application_abort();
    return;
  }
  if (ui_mode()) {
    // Without the confirmation panel its absent answer is the one that ends
    // the program, so the window never stays open.
    if (auto* confirm = g_AuiServices.Confirm)
      confirm(IDS_EXIT_QUESTION, IDS_EXIT_CONFIRM, IDS_EXIT_CANCEL, [] { application_exit(1); });
    else
      application_exit(1);
    return;
  }
  const std::string text = text_of(IDS_EXIT_QUESTION);
  const int answer = g_DialogsServices.VeVovoZuduv && !text.empty() ? g_DialogsServices.VeVovoZuduv(text.c_str(), EXIT_QUESTION_STYLE)
                                                       : EXIT_QUESTION_YES;
  if (answer == EXIT_QUESTION_YES) application_abort();
}

void key_abort(CONTROLS_ACTION_RECORD*) { application_abort(); }

void key_refresh_scenery(CONTROLS_ACTION_RECORD*) {
  if (!model_viewer() && shell().LoadingRequestState) shell().LoadingRequestState(0);
}

void key_save_flight(CONTROLS_ACTION_RECORD*) {
  const int kind = flight_get_type();
  if (kind == 2 || kind == 3) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "g_CurrentFlight should never have a temp or auxiliary flight!");
  if (kind == 1 || ui_mode()) return;
  call(g_DialogsServices.DoSaveFlightDlg);
}

void key_main_panel_toggle(CONTROLS_ACTION_RECORD*) { call(g_WindowServices.ViewPanelsToggle); }

void key_hud_color(CONTROLS_ACTION_RECORD*) {
  int& c = st().hudColor;
  OZV_ASSERT(c >= 0 && c < HUD_COUNT_COLORS);
  c = c >= HUD_COUNT_COLORS - 1 ? 0 : c + 1;
  if (g_PanelsServices.HudColorApply) g_PanelsServices.HudColorApply(c);
}

void key_demo_stop(CONTROLS_ACTION_RECORD*) { chain_broadcast(CHAIN_MESSAGE, kMsgDemoStop, nullptr); }
void key_invoke_help(CONTROLS_ACTION_RECORD*) { chain_broadcast(CHAIN_MESSAGE, kMsgHelp, nullptr); }
void key_flight_map(CONTROLS_ACTION_RECORD*) { application_post_command(kCommandMap, 0); }
void key_view(CONTROLS_ACTION_RECORD*) {}

void copilot_store() { configuration_int_set("VirtualCopilot", "VirtualCopilotActive", st().virtualCopilot); }
void key_copilot_toggle(CONTROLS_ACTION_RECORD*) {
  st().virtualCopilot = !st().virtualCopilot;
  copilot_store();
}
void key_copilot_set(CONTROLS_ACTION_RECORD* a) {
  st().virtualCopilot = value32(a) != 0;
  copilot_store();
}

void key_mouse_yoke(CONTROLS_ACTION_RECORD* a) { mouse_mode_set(MOUSE_MODE_YOKE, static_cast<int>(value32(a))); }
void key_mouse_look(CONTROLS_ACTION_RECORD* a) { mouse_mode_set(MOUSE_MODE_LOOK, static_cast<int>(value32(a))); }
void key_joystick_calibrate(CONTROLS_ACTION_RECORD*) {
  st().controllersOn = !st().controllersOn;
  joystick_state_reset_all();
}
void key_yaxis_invert(CONTROLS_ACTION_RECORD*) {
  joystick_invert_pitch();
  const std::string text = text_of(IDS_YAXIS_INVERTED);
  if (g_WindowServices.MessageWindowShow && !text.empty()) g_WindowServices.MessageWindowShow(text.c_str(), 5, 90, 0);
}

void key_centring_check(CONTROLS_ACTION_RECORD*) { controls_centring_check_arm(); }

void local_time(SYSTEMTIME* t) {
  if (module().localTime)
    module().localTime(t);
  else
    plat::sys::GetLocalTime(t);
}

// The file is written whole or not at all: a failed or short write leaves
// no truncated picture behind.
void key_screenshot(CONTROLS_ACTION_RECORD* a) {
  OZV_ASSERT(a->event_code == KEY_CAPTURE_SCREENSHOT);
  const std::uint32_t frame = shell().FrameCounter ? shell().FrameCounter() : 0;
  if (frame == st().lastScreenshotFrame) return;
  st().lastScreenshotFrame = frame;

  SYSTEMTIME t{};
  local_time(&t);
  char name[MAX_PATH];
  const int n = std::snprintf(name, sizeof name, "%u-%u-%u_%u-%u-%u-%u.bmp", t.wYear, t.wMonth, t.wDay, t.wHour,
                              t.wMinute, t.wSecond, t.wMilliseconds);
  if (n <= 0 || n >= static_cast<int>(sizeof name)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to generate unique filename");
    return;
  }
  char path[MAX_PATH];
  if (file_shell_path_make(SHELL_FOLDER_PICTURES, path, sizeof path, nullptr, name) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to generate filename for screenshot");
    return;
  }
  // The main window's picture: RGB rows, in a block the caller frees.
  unsigned width = 0, height = 0, size = 0;
  std::uint8_t* pixels = nullptr;
  DisplayDeviceManager* manager = display_device_manager();
  const HRESULT hr = manager && manager->GetDeviceCount() > 0
                         ? manager->GetFrontBufferImage(main_window_hwnd(), &width, &height, &size, &pixels)
                         : E_FAIL;
  const std::unique_ptr<std::uint8_t[]> image(hr >= 0 ? pixels : nullptr);
  std::vector<std::uint8_t> bmp;
  if (!image || size < static_cast<std::uint64_t>(width) * height * 3 ||
      !plat::image::EncodeBmp24(image.get(), static_cast<int>(width), static_cast<int>(height), &bmp)) {
    alert(IDS_SCREENSHOT_NO_PICTURE);
    return;
  }
  const std::string real = plat::shell::path_real(path);
  if (real.empty()) {
    alert(IDS_SCREENSHOT_CREATE_FAILED);
    return;
  }
  if (!plat::sys::FileReplaceContents(real.c_str(), bmp.data(), bmp.size())) alert(IDS_SCREENSHOT_WRITE_FAILED);
}

}  // namespace

const CONTROLS_ACTION ActionsList[ACTIONS_LIST_COUNT] = {
    {KEY_DEMO_STOP, &key_demo_stop},
    {KEY_SELECT_1, &key_select_1},
    {KEY_SELECT_2, &key_select_2},
    {KEY_SELECT_3, &key_select_3},
    {KEY_SELECT_4, &key_select_4},
    {KEY_MINUS, &key_minus},
    {KEY_PLUS, &key_plus},
    {KEY_SOUND_TOGGLE, &key_sound_toggle},
    {KEY_ENGINE, &key_engine},
    {KEY_SIM_RATE, &key_sim_rate},
    {KEY_XPNDR, &key_xpndr},
    {KEY_EGT, &key_egt},
    {KEY_PAUSE_TOGGLE, &key_pause_toggle},
    {KEY_REFRESH_SCENERY, &key_refresh_scenery},
    {KEY_ATC, &key_atc},
    {KEY_ADF, &key_adf},
    {KEY_DME, &key_dme},
    {KEY_JET_STARTER, &key_jet_starter},
    {KEY_JOYSTICK_CALIBRATE, &key_joystick_calibrate},
    {KEY_SAVE_FLIGHT, &key_save_flight},
    {KEY_FREQUENCY_SWAP, &key_frequency_swap},
    {KEY_COM_RADIO, &key_com_radio},
    {KEY_VOR_OBS, &key_vor_obs},
    {KEY_NAV_RADIO, &key_nav_radio},
    {KEY_MAGNETO, &key_magneto},
    {KEY_SITUATION_RESET, &key_situation_reset},
    {KEY_VIEW, &key_view},
    {KEY_CLOCK_HOURS_DEC, &key_clock_hours},
    {KEY_CLOCK_HOURS_INC, &key_clock_hours},
    {KEY_CLOCK_MINUTES_DEC, &key_clock_minutes},
    {KEY_CLOCK_MINUTES_INC, &key_clock_minutes},
    {KEY_CLOCK_SECONDS_ZERO, &key_clock_seconds},
    {KEY_SOUND_SET, &key_sound_set},
    {KEY_EXIT, &key_exit},
    {KEY_ABORT, &key_abort},
    {KEY_MAIN_PANEL_TOGGLE, &key_main_panel_toggle},
    {KEY_MINUS_SHIFT, &key_minus_shift},
    {KEY_PLUS_SHIFT, &key_plus_shift},
    {KEY_DME1_TOGGLE, &key_dme1},
    {KEY_DME2_TOGGLE, &key_dme2},
    {KEY_SIM_RATE_INCR, &key_sim_rate_incr},
    {KEY_SIM_RATE_DECR, &key_sim_rate_decr},
    {KEY_PAUSE_ON, &key_pause_on},
    {KEY_PAUSE_OFF, &key_pause_off},
    {KEY_CHVPP_LEFT_HAT_UP, &key_hat_up},
    {KEY_CHVPP_LEFT_HAT_DOWN, &key_hat_down},
    {KEY_CENTER_NT361_CHECK, &key_centring_check},
    {KEY_PAUSE_SET, &key_pause_set},
    {KEY_SOUND_ON, &key_sound_on},
    {KEY_SOUND_OFF, &key_sound_off},
    {KEY_INVOKE_HELP, &key_invoke_help},
    {KEY_HUD_COLOR, &key_hud_color},
    {KEY_TOGGLE_AIRCRAFT_EXIT, &key_aircraft_exit},
    {KEY_FLIGHT_MAP, &key_flight_map},
    {KEY_TOGGLE_PUSHBACK, &key_toggle_pushback},
    {KEY_HEADING_BUG_SELECT, &key_heading_bug},
    {KEY_ALTITUDE_BUG_SELECT, &key_altitude_bug},
    {KEY_VSI_BUG_SELECT, &key_vsi_bug},
    {KEY_AIRSPEED_BUG_SELECT, &key_airspeed_bug},
    {KEY_AP_PITCH_REF_SELECT, &key_pitch_ref},
    {KEY_VIRTUAL_COPILOT_TOGGLE, &key_copilot_toggle},
    {KEY_VIRTUAL_COPILOT_SET, &key_copilot_set},
    {KEY_MOUSE_AS_YOKE_TOGGLE, &key_mouse_yoke},
    {KEY_MOUSE_LOOK_TOGGLE, &key_mouse_look},
    {KEY_YAXIS_INVERT_TOGGLE, &key_yaxis_invert},
    {KEY_CAPTURE_SCREENSHOT, &key_screenshot},
    {KEY_SELECT_STATE_38, &key_state_38},
};

KEYS_STATE& keys_state() { return st(); }

void keys_select_countdown_age() { st().selectCountdown >>= 1; }

void keys_repeat_window_age() {
  if (st().repeatWindow) --st().repeatWindow;
}

void keys_reset_for_tests() { module() = KeysModule{}; }

void keys_local_time_set_for_tests(void (*get)(SYSTEMTIME* time)) { module().localTime = get; }
