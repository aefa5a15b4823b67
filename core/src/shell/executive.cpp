#include "core/src/shell/executive.h"

#include <cstdint>

#include "core/src/academy/pilotrecords_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/util.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/aui/uimanager_frame_iface.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/propsys/guidlib.h"
#include "core/src/scenery/fecallbacks_iface.h"
#include "core/src/shell/appcallbacks_iface.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/framelimiter.h"
#include "core/src/shell/loading.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/startupcallbacks.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/sound/sound_iface.h"
#include "core/src/visualfx/timeinfo_iface.h"
#include "core/src/window/windowsrender_iface.h"

OZV_DBG_OBJ(0);

namespace {

constexpr int kTicksPerSecond = 18;
constexpr int kTicksPer6Hz = 3;
constexpr int kRealTimeRate = 256;
constexpr int kAllowLoadingReserve = 16;

struct ExecModule {
  EXEC_STATE state;
  TVector<AllowLoadingFrame> allowStack;
  GUIDLib* guidLib = nullptr;
  IControlsActions* actions = nullptr;
};

ExecModule& module() {
  static ExecModule m;
  return m;
}

bool ui_manager_exists() { return g_pUIManagerFrame != nullptr; }
bool ui_panel_shown() { return g_pUIManagerFrame && g_pUIManagerFrame->isAnyPanelShown(); }

FrameRateLimiter& current_limiter() { return ui_panel_shown() ? exec_ui_limiter() : exec_sim_limiter(); }

void* as_data(std::intptr_t value) { return reinterpret_cast<void*>(value); }

void sim_rate_check(EXEC_STATE& s) {
  const int rate = g_SimScheduler.m_nSimSpeed;
  if (rate == s.lastSimRate) return;
  // A session runs every member at real time; a local change is undone
  // without telling anybody.
  if (g_pMulti->InSession() && rate != kRealTimeRate) {
    g_SimScheduler.m_nSimSpeed = kRealTimeRate;
    return;
  }
  chain_broadcast(CHAIN_MESSAGE, MSG_SIM_RATE_CHANGED, as_data(rate));
  s.lastSimRate = static_cast<WORD>(rate);
}

void run_ticks(EXEC_STATE& s, double dt) {
  const double x = s.tickRemainder + dt * kTicksPerSecond;
  const auto n = static_cast<std::uint32_t>(x);
  s.tickRemainder = x - n;
  s.counter6Hz += n;
  s.counter1Hz += n;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n18");
  for (std::uint32_t i = 0; i < n; ++i) {
    ++s.tickCount;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, ".");
    chain_broadcast(EXEC_CHAIN_18HZ, 0, nullptr);
  }
  while (s.counter6Hz >= kTicksPer6Hz) {
    s.counter6Hz -= kTicksPer6Hz;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "6");
    chain_broadcast(EXEC_CHAIN_6HZ, 0, nullptr);
  }
  if (s.counter1Hz >= kTicksPerSecond || s.counter4Sec >= 4 || s.counter8Sec >= 8) exec_slow_ticks();
}

void run_fiber_jobs() {
  const int continuous = application_is_continuous_mode();
  do {
    const bool ui = ui_panel_shown();
    OZV_TRACE(DEBUGR_LEVEL_DETAIL, ui ? "AUI\n" : "---\n");
    const int left = exec_limiter_time_left(ui ? exec_ui_limiter() : exec_sim_limiter());
    if (left < 1) break;
    chain_execute_jobs(left);
    OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nfe_process_pending_callbacks");
    callback_process(0);
  } while (continuous);
}

// The light values follow the simulated time once a second.
void light_update(DWORD, void*) {
  if (g_VisualFxServices.UpdateLightValues) g_VisualFxServices.UpdateLightValues();
}

void exec_messages(DWORD code, void* data) {
  if (code == MSG_FLIGHT_READ) {
    if (g_VisualFxServices.TimeDateSeasonFlightLoad) g_VisualFxServices.TimeDateSeasonFlightLoad(data);
  } else if (code == MSG_FLIGHT_WRITE) {
    if (g_VisualFxServices.TimeDateSeasonFlightSave) g_VisualFxServices.TimeDateSeasonFlightSave(data);
  }
}

// Key events on the simulation time.
void key_zulu_year(CONTROLS_ACTION_RECORD* e) {
  if (g_pTimeInfo) g_pTimeInfo->SetZuluYear(static_cast<int>(static_cast<std::uint32_t>(e->data)));
}
void key_zulu_day(CONTROLS_ACTION_RECORD* e) {
  if (g_pTimeInfo) g_pTimeInfo->SetZuluDayOfYear(static_cast<int>(static_cast<std::uint32_t>(e->data)));
}
void key_zulu_hours(CONTROLS_ACTION_RECORD* e) {
  if (g_pTimeInfo) g_pTimeInfo->SetZuluHour(static_cast<int>(static_cast<std::uint32_t>(e->data)));
}
void key_zulu_minutes(CONTROLS_ACTION_RECORD* e) {
  if (g_pTimeInfo) g_pTimeInfo->SetZuluMinute(static_cast<int>(static_cast<std::uint32_t>(e->data)));
}
void key_clock_hours(CONTROLS_ACTION_RECORD* e) {
  if (g_pTimeInfo) g_pTimeInfo->SetLocalHour(static_cast<int>(static_cast<std::uint32_t>(e->data)));
}
void key_clock_minutes(CONTROLS_ACTION_RECORD* e) {
  if (g_pTimeInfo) g_pTimeInfo->SetLocalMinute(static_cast<int>(static_cast<std::uint32_t>(e->data)));
}
void move_time(double seconds) {
  if (g_pTimeInfo) g_pTimeInfo->AddSeconds(seconds);
}
void key_hours_dec(CONTROLS_ACTION_RECORD*) { move_time(-3600); }
void key_hours_inc(CONTROLS_ACTION_RECORD*) { move_time(3600); }
void key_minutes_dec(CONTROLS_ACTION_RECORD*) { move_time(-60); }
void key_minutes_inc(CONTROLS_ACTION_RECORD*) { move_time(60); }
void key_seconds_zero(CONTROLS_ACTION_RECORD*) {
  if (g_pTimeInfo) g_pTimeInfo->ZeroSeconds();
}
void key_autorudder(CONTROLS_ACTION_RECORD*) {
  REALISM_VARS realism = g_GlobalRealism;
  realism.AutoCoord = realism.AutoCoord ? 0 : 1;
  SetGlobalRealism(&realism);
}

const CONTROLS_ACTION kActions[] = {
    {KEY_ZULU_YEAR_SET, &key_zulu_year},       {KEY_ZULU_DAY_SET, &key_zulu_day},
    {KEY_ZULU_HOURS_SET, &key_zulu_hours},     {KEY_ZULU_MINUTES_SET, &key_zulu_minutes},
    {KEY_CLOCK_HOURS_SET, &key_clock_hours},   {KEY_CLOCK_MINUTES_SET, &key_clock_minutes},
    {KEY_CLOCK_HOURS_DEC, &key_hours_dec},     {KEY_CLOCK_HOURS_INC, &key_hours_inc},
    {KEY_CLOCK_MINUTES_DEC, &key_minutes_dec}, {KEY_CLOCK_MINUTES_INC, &key_minutes_inc},
    {KEY_CLOCK_SECONDS_ZERO, &key_seconds_zero}, {KEY_AUTORUDDER_TOGGLE, &key_autorudder},
};

void lighting_window_open() {
  if (g_VisualFxServices.LightingDebugWindowOpen) g_VisualFxServices.LightingDebugWindowOpen();
}

// Slewing silences the sound unless [MAIN] SOUND_WITH_SLEW says otherwise.
int sound_active_unpaused(EXEC_STATE& s) {
  if (s.soundWithSlewUnread) {
    s.soundWithSlewUnread = 0;
    s.soundWithSlew = 0;
    configuration_int_get("MAIN", "SOUND_WITH_SLEW", &s.soundWithSlew);
  }
  const int master = s.soundSwitch && sound_master_switch();
  if (s.soundWithSlew) return master;
  double slewing = 0.0;
  if (ISim* sim = UserSimGet()) {
    if (sim->VarGet(SIMVAR_IS_SLEW_ACTIVE, UNITS_ENUM, &slewing, 0) != 0) slewing = 0.0;
  }
  return master && slewing == 0.0;
}

}  // namespace

EXEC_STATE& exec_state() { return module().state; }

GUIDLib* exec_guid_library() { return module().guidLib; }

const TVector<AllowLoadingFrame>& exec_allow_loading_stack() { return module().allowStack; }

void executive() {
  OZV_ASSERT(g_pMulti);
  // Without the session object start-up went wrong; no frame can run.
  if (!g_pMulti) return;
  EXEC_STATE& s = module().state;
  CLoadingDialog& loading = loading_dialog();
  if (loading.GetRequestedState() >= MAIN_LOADING_STATE_COMPLETE &&
      loading.GetDisplayedState() >= MAIN_LOADING_STATE_COMPLETE) {
    exec_sim_frame(s.renderFlag);
    return;
  }
  g_pMulti->NetRead();
  exec_sim_limiter().stampedThisPass = 0;
  exec_ui_limiter().stampedThisPass = 0;
  if (!ui_manager_exists() || s.allowLoading) {
    loading.SetHold(0);
    loading_display_begin();
    loading.ContinueLoading();
  }
  if (ui_manager_exists()) {
    clock_global().AdvanceFrameTime();
    if (exec_limiter_time_left(current_limiter()) == 0) {
      g_pUIManagerFrame->update();
      windows_render(1);
      if (!exec_sim_limiter().stampedThisPass) exec_limiter_stamp(exec_sim_limiter());
      if (!exec_ui_limiter().stampedThisPass) exec_limiter_stamp(exec_ui_limiter());
    }
  }
  g_pMulti->NetWrite();
  ++s.frameCounter;
}

void exec_sim_frame(int renderFlag) {
  EXEC_STATE& s = module().state;
  exec_limiter_stamp(exec_sim_limiter());
  exec_limiter_stamp(exec_ui_limiter());
  sim_rate_check(s);
  g_pMulti->NetRead();
  const double dt = clock_global().AdvanceFrameTime();
  if (ui_manager_exists()) g_pUIManagerFrame->update();
  chain_broadcast(EXEC_CHAIN_FRAME_START, 0, nullptr);
  g_bNightLightingFrame = g_bNightLighting;
  const bool simulate = !ui_manager_exists() || s.simulationRun;
  if (simulate) chain_broadcast(CHAIN_PRE_FRAME, 0, nullptr);
  g_pMulti->NetWrite();
  exec_update_pause_state();
  if (simulate) {
    chain_broadcast(EXEC_CHAIN_POST_SIM, s.frameCounter, nullptr);
    chain_broadcast(EXEC_CHAIN_POST_SIM2, 0, nullptr);
  }
  ++s.frameCounter;
  run_ticks(s, dt);
  if (s.renderFlag == 0) s.renderFlag = 1;
  windows_render(renderFlag);
  sound_frame();
  if (g_SoundServices.XAudioManagerUpdate) g_SoundServices.XAudioManagerUpdate();
  run_fiber_jobs();
  chain_broadcast(EXEC_CHAIN_END_FRAME, 0, nullptr);
}

// Each counter is worked off on its own: were only one of them served per
// frame, frames of about a second (18 ticks each) would serve the 1 Hz tick
// every time and the 4 s and 8 s ticks never. A counter that this call's
// 1 Hz step brings to its limit waits for the next frame.
void exec_slow_ticks() {
  EXEC_STATE& s = module().state;
  const bool fourDue = s.counter4Sec >= 4;
  const bool eightDue = s.counter8Sec >= 8;
  if (s.counter1Hz >= kTicksPerSecond) {
    s.counter1Hz -= kTicksPerSecond;
    ++s.counter4Sec;
    ++s.counter8Sec;
    GetRandomNumber(0, 1);  // two steps of the shared seed
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "1");
    chain_broadcast(CHAIN_1HZ_SYNC, s.tickCount / kTicksPerSecond, nullptr);
  }
  if (fourDue) {
    s.counter4Sec -= 4;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "4");
    chain_broadcast(EXEC_CHAIN_4SEC, 0, nullptr);
    clock_global().RefreshFrequency();
  }
  if (eightDue) {
    s.counter8Sec -= 8;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "8");
    chain_broadcast(EXEC_CHAIN_8SEC, 0, nullptr);
  }
}

int exec_update_pause_state() {
  EXEC_STATE& s = module().state;
  if (g_pMulti && g_pMulti->InSession() && s.pauseRequest != s.paused)
    s.pauseRequest = g_pMulti->FilterPauseRequest(s.pauseRequest);
  int kind = PAUSE_NONE;
  if (s.pauseRequest == PAUSE_ON || s.windowPauseRequest == PAUSE_ON) {
    kind = PAUSE_ON;
  } else if (s.pauseRequest == PAUSE_KEEP_SOUND || s.windowPauseRequest == PAUSE_KEEP_SOUND) {
    kind = PAUSE_KEEP_SOUND;
  }
  if (kind == PAUSE_NONE) {
    if (s.paused) {
      chain_broadcast(CHAIN_MESSAGE, MSG_RESUMED, nullptr);
      chain_broadcast(EXEC_CHAIN_PAUSE_CHANGED, 0, nullptr);
    }
    s.paused = 0;
    g_bExecPaused = 0;
    s.soundActive = sound_active_unpaused(s);
  } else {
    if (!s.paused) {
      chain_broadcast(CHAIN_MESSAGE, MSG_PAUSED, nullptr);
      chain_broadcast(EXEC_CHAIN_PAUSE_CHANGED, 1, nullptr);
    }
    s.paused = 1;
    g_bExecPaused = 1;
    chain_broadcast(EXEC_CHAIN_PAUSED, 0, nullptr);
    if (kind == PAUSE_ON) s.soundActive = 0;
  }
  if (s.soundActive != s.lastSoundActive) {
    s.lastSoundActive = s.soundActive;
    chain_broadcast(EXEC_CHAIN_SOUND_STATE, 0, as_data(s.soundActive));
  }
  return s.paused;
}

void execPushAllowLoading(void* client, BYTE allowLoading) {
  ExecModule& m = module();
  m.allowStack.PushBack(AllowLoadingFrame{client, allowLoading, 0});
  m.state.allowLoading = allowLoading;
}

void execPopAllowLoading(void* client) {
  ExecModule& m = module();
  TVector<AllowLoadingFrame>& stack = m.allowStack;
  bool foundClient = false;
  for (int i = stack.GetCount() - 1; i >= 0; --i) {
    if (stack[i].client == client && !stack[i].popped) {
      stack[i].popped = 1;
      foundClient = true;
      break;
    }
  }
  OZV_ASSERT(foundClient);
  // Popped frames leave from the top only; the first live frame decides.
  while (stack.GetCount() > 0) {
    const AllowLoadingFrame& top = stack.Last();
    if (!top.popped) {
      m.state.allowLoading = top.allowLoading;
      break;
    }
    stack.PopBack();
  }
}

void exec_limiter_init() {
  ExecModule& m = module();
  m.allowStack.Reserve(kAllowLoadingReserve);
  m.allowStack.PushBack(AllowLoadingFrame{nullptr, 0, 0});
  m.state.allowLoading = 0;
  exec_limiter_config_read();
  exec_limiter_set_fps(exec_ui_limiter(), 24);
  exec_limiter_menu_append();
}

void exec_init() {
  ExecModule& m = module();
  m.state.soundSwitch = g_UserSettings.sound != 0;
  const APPLICATION_CALLBACKS callbacks = {&qz_startup, &qz_shutdown, &executive, &event_proc};
  application_callbacks_set(&callbacks);
  light_update(0, nullptr);
  chain_insert(CHAIN_1HZ_SYNC, &light_update);
  m.guidLib = CreateGUIDLib();
  chain_insert(CHAIN_MESSAGE, &exec_messages);
  if (IControlsActions_New(&m.actions) >= 0 && m.actions) {
    m.actions->Register(kActions, static_cast<std::uint32_t>(sizeof kActions / sizeof kActions[0]));
  } else {
    m.actions = nullptr;
  }
  MENU_ITEM_DEF lighting = {IDM_DEBUG1, IDM_CALLBACK_FIRST, 0, 0, nullptr, "Lighting Debug Window", nullptr,
                            &lighting_window_open};
  menu_append_common(&lighting);
  LogbookSystemInit();
  RewardSystemInit();
  VerifyLoadingStateInfo();
  exec_limiter_init();
}

void exec_deinit() {
  ExecModule& m = module();
  m.allowStack.Clear();
  m.allowStack.Compact();
  RewardSystemDeinit();
  LogbookSystemDeinit();
  chain_delete(CHAIN_MESSAGE, &exec_messages);
  if (m.actions) {
    delete m.actions;
    m.actions = nullptr;
  }
  application_deinitialize_late();
  delete m.guidLib;
  m.guidLib = nullptr;
  chain_delete(CHAIN_1HZ_SYNC, &light_update);
}

void exec_reset_for_tests() {
  ExecModule& m = module();
  m.state = EXEC_STATE{};
  g_bExecPaused = 0;
  m.allowStack.Clear();
  exec_limiter_reset(exec_sim_limiter());
  exec_limiter_reset(exec_ui_limiter());
}
