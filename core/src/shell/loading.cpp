#include "core/src/shell/loading.h"

#include "core/src/controls/eventids.h"

#include <cstdint>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/atc/atcserver_iface.h"
#include "core/src/aui/flightsetup_iface.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/g2d/loadingservices_iface.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/platform/sys/apc.h"
#include "core/src/scenery/fecallbacks_iface.h"
#include "core/src/scenery/worldloading_iface.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/splash.h"
#include "core/src/shell/startupstate.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/traffic/trafficloading_iface.h"
#include "core/src/weather/weather_iface.h"
#include "core/src/window/viewmodule_iface.h"

OZV_DBG_OBJ(0);

// The main window's modeless-dialog table (mainwindow.h, which cannot be
// included beside eventproc.h while both define IDM_FULLSCREEN).
void dialog_show_modeless(HWND dialog, int show);

const LoadingStateInfo LoadingStateInfos[MAIN_LOADING_STATE_COUNT] = {
    {0, MAIN_LOADING_STATE_BEGIN, 2851},
    {2500, MAIN_LOADING_STATE_FLIGHT, 2839},
    {26500, MAIN_LOADING_STATE_TERRAIN, 2840},
    {4500, MAIN_LOADING_STATE_TERRAIN_DATA, 2843},
    {1000, MAIN_LOADING_STATE_SCENERY, 2844},
    {1, MAIN_LOADING_STATE_WEATHER, 2847},
    {1300, MAIN_LOADING_STATE_ATC, 2845},
    {1, MAIN_LOADING_STATE_MULTIPLAYER, 2848},
    {2500, MAIN_LOADING_STATE_TRAFFIC, 2846},
    {3200, MAIN_LOADING_STATE_WORLD, 2846},
    {1, MAIN_LOADING_STATE_MULTIPLAYER_START, 2849},
    {0, MAIN_LOADING_STATE_COMPLETE, 2850},
    {0, MAIN_LOADING_STATE_NONE, -1},
};

namespace {

constexpr DWORD MSG_LOADING_STATE = 401;
constexpr DWORD MSG_LOADING_COMPLETE = 439;
constexpr int kJobBudgetMicroseconds = 100000;
constexpr DWORD kFrontEndWaitMs = 50;
constexpr UINT kCrashTextId = 2801;
constexpr int kAlertKindCrash = 2;
// A client that is already flying waits at most this long (1/256 s) for
// its scenery.
constexpr int kSceneryCapTicks = 2560;
constexpr UINT kMenuCommands[] = {0x1002, 0x1003, 0x1004, 0x1005};

// No request is waiting to be applied.
constexpr int kNoDeferred = -1;

struct LoadingModule {
  CLoadingDialog dialog;
  // A request accepted while a loading runs waits here for the machine's
  // next step: applying it at once aborts the loading, and the abort runs
  // full frames, which must not happen inside the frame that asked.
  int deferred = kNoDeferred;
};

LoadingModule& module() {
  static LoadingModule m;
  return m;
}

IAlertBox* alert(const CLoadingDialog& d) { return static_cast<IAlertBox*>(d.m_pDialog); }

bool panel_ui_now() { return startup_state().uiManagerFlag != 0; }

FlightSetup* flight_setup() { return g_pUIManagerPanels ? g_pUIManagerPanels->flightSetup : nullptr; }
LoadingPanel* loading_panel() { return g_pUIManagerPanels ? g_pUIManagerPanels->loadingPanel : nullptr; }

void broadcast_state(int state) {
  chain_broadcast(CHAIN_MESSAGE, MSG_LOADING_STATE, reinterpret_cast<void*>(static_cast<std::intptr_t>(state)));
}

void trace_state(const char* format, const char* numberFormat, int state) {
  if (ValidLoadingStateIndex(state) && LoadingStateInfos[state].textId >= 0) {
    char text[257] = "";
    resource_string_get(static_cast<UINT>(LoadingStateInfos[state].textId), text, sizeof text - 1);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, format, text);
  } else {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, numberFormat, state);
  }
}

int sim_ticks_now() {
  clock_global().Update();
  return clock_global().GetTicks();
}

double user_sim_var(int id) {
  double value = 0.0;
  if (ISim* sim = UserSimGet()) {
    if (sim->VarGet(id, UNITS_ENUM, &value, 0) != 0) value = 0.0;
  }
  return value;
}

void window_ui_flag(int on) {
  if (g_WindowServices.WindowListSetUiFlag) g_WindowServices.WindowListSetUiFlag(on);
}

// The previous request's progress bar starts over.
void accept_request(CLoadingDialog& d, int state) {
  d.m_requested = state;
  d.m_progressBase = 0;
  d.m_stateWeight = 0;
  d.m_progressShown = 0;
  d.m_totalWeight = 0;
  if (state <= MAIN_LOADING_STATE_COMPLETE) {
    for (int i = state; i <= MAIN_LOADING_STATE_COMPLETE; ++i) d.m_totalWeight += LoadingStateInfos[i].weight;
  }
  broadcast_state(state);
}

}  // namespace

CLoadingDialog& loading_dialog() { return module().dialog; }

bool ValidLoadingStateIndex(int state) {
  const bool valid = state >= 0 && state < MAIN_LOADING_STATE_COUNT;
  OZV_ASSERT(valid);
  return valid;
}

void VerifyLoadingStateInfo() {
  for (int i = 0; i < MAIN_LOADING_STATE_COUNT; ++i) {
    if (LoadingStateInfos[i].state != i) {
      OZV_ASSERT_MSG(false, "LoadingStateInfos table doesn't match MAIN_LOADING_STATE enum");
      return;
    }
  }
}

bool loading_is_complete() {
  const CLoadingDialog& d = loading_dialog();
  return d.m_displayed == MAIN_LOADING_STATE_COMPLETE && d.m_requested > MAIN_LOADING_STATE_MULTIPLAYER_START;
}

void loading_abort() { loading_dialog().Abort(); }

void loading_display_begin() { loading_dialog().DisplayBegin(); }

int CLoadingDialog::RequestState(int state) {
  // Every caller passes 0, 2, 3, 6 or 8; anything invalid is refused.
  if (!ValidLoadingStateIndex(state)) {
    OZV_ASSERT_MSG(false, "ValidLoadingStateIndex(state)");
    return 0;
  }
  trace_state("Loading Request State: %s ", "Loading Request State: %d ", state);
  LoadingModule& m = module();
  const int current = m.deferred != kNoDeferred && m.deferred < m_requested ? m.deferred : m_requested;
  if (state >= current) {
    trace_state("Denied -> Current requested state is %s\n", "Denied -> Current requested state is %d\n", current);
    return 0;
  }
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Success\n");
  if (m_requested < MAIN_LOADING_STATE_COMPLETE) {
    m.deferred = state;
    return 1;
  }
  accept_request(*this, state);
  return 1;
}

void CLoadingDialog::ContinueLoading() {
  LoadingModule& m = module();
  if (m.deferred != kNoDeferred) {
    const int state = m.deferred;
    m.deferred = kNoDeferred;
    Abort();
    accept_request(*this, state);
  }
  if (m_requested == MAIN_LOADING_STATE_NONE && m_displayed == MAIN_LOADING_STATE_NONE) return;
  if (m_requested != m_displayed) {
    if (m_displayed >= MAIN_LOADING_STATE_COMPLETE) Start();
    UpdateDisplayedState();
    if (m_displayed >= MAIN_LOADING_STATE_COMPLETE) {
      End();
      if (!m_hold) DisplayClose();
    }
    return;
  }
  OZV_ASSERT_MSG(m_displayed < MAIN_LOADING_STATE_COMPLETE, "m_displayedState < MAIN_LOADING_STATE_COMPLETE");
  if (m_displayed >= MAIN_LOADING_STATE_COMPLETE) return;
  DoWork();
  if (m_requested != m_displayed) return;
  if (m_workAtEntry == 0 || m_workRemaining > m_workAtEntry) return;
  const float done = static_cast<float>(m_workAtEntry - m_workRemaining) * static_cast<float>(m_stateWeight) /
                     static_cast<float>(m_workAtEntry);
  SetProgress(m_progressBase + static_cast<int>(done));
  if (m_workRemaining == 0) ++m_requested;
}

void CLoadingDialog::UpdateDisplayedState() {
  while (m_requested != m_displayed) {
    if (m_hold && m_requested == MAIN_LOADING_STATE_COMPLETE) break;
    m_displayed = m_requested;
    g_nMainLoadingState = m_displayed;
    m_enteredAt = sim_ticks_now();
    const DWORD work = MeasureWork(m_displayed);
    m_workAtEntry = work;
    broadcast_state(m_displayed);
    SetProgress(m_stateWeight + m_progressBase);
    m_workRemaining = m_workAtEntry;
    m_progressBase = m_progressShown;
    if (!ValidLoadingStateIndex(m_requested)) return;
    m_stateWeight = LoadingStateInfos[m_requested].weight;
    if (work == 0 && m_displayed < MAIN_LOADING_STATE_COMPLETE) ++m_requested;
  }
  ShowStateText();
}

DWORD CLoadingDialog::MeasureWork(int state) {
  switch (state) {
    case MAIN_LOADING_STATE_BEGIN:
      return 0;
    case MAIN_LOADING_STATE_FLIGHT:
      return 10;
    case MAIN_LOADING_STATE_TERRAIN:
    case MAIN_LOADING_STATE_TERRAIN_DATA:
      return terrain_query_work_remaining();
    case MAIN_LOADING_STATE_SCENERY:
      exec_sim_frame(1);
      return scenedb_work();
    case MAIN_LOADING_STATE_WEATHER:
    case MAIN_LOADING_STATE_ATC:
      return 1;
    case MAIN_LOADING_STATE_MULTIPLAYER:
      return g_pMulti->GetLoadItemsRemaining();
    case MAIN_LOADING_STATE_TRAFFIC:
      return g_pTrafficLoading ? g_pTrafficLoading->GetLoadItemsRemaining() : 0;
    case MAIN_LOADING_STATE_WORLD:
      return g_pWorldLoading ? g_pWorldLoading->GetPendingLoadCount() : 0;
    case MAIN_LOADING_STATE_MULTIPLAYER_START:
      return g_pMulti->GetStartWaitCount();
    case MAIN_LOADING_STATE_COMPLETE:
      chain_broadcast(CHAIN_MESSAGE, MSG_LOADING_COMPLETE, nullptr);
      return 0;
    case MAIN_LOADING_STATE_NONE:
      return 0;
    default:
      OZV_ASSERT_MSG(false, "Unknown state");
      return m_workAtEntry;
  }
}

void CLoadingDialog::DoWork() {
  if (g_pMulti) {
    g_pMulti->NetRead();
    g_pMulti->NetWrite();
  }
  switch (m_displayed) {
    case MAIN_LOADING_STATE_FLIGHT:
      exec_sim_frame(1);
      fe_process_all_requests(kFrontEndWaitMs, 1);
      if (m_workRemaining > 0) --m_workRemaining;
      break;
    case MAIN_LOADING_STATE_TERRAIN:
    case MAIN_LOADING_STATE_TERRAIN_DATA:
      chain_execute_jobs(kJobBudgetMicroseconds);
      fe_process_all_requests(kFrontEndWaitMs, 1);
      plat::sys::SleepEx(0, TRUE);
      m_workRemaining = terrain_query_work_remaining();
      break;
    case MAIN_LOADING_STATE_SCENERY:
      texture_manager_request_updates();
      exec_sim_frame(1);
      chain_execute_jobs(kJobBudgetMicroseconds);
      plat::sys::SleepEx(0, TRUE);
      m_workRemaining = scenedb_work();
      fe_process_all_requests(kFrontEndWaitMs, 1);
      if (g_pMulti->InSession() && g_pMulti->GetSessionState() == kInFly &&
          sim_ticks_now() - m_enteredAt > kSceneryCapTicks)
        m_workRemaining = 0;
      break;
    case MAIN_LOADING_STATE_WEATHER:
      Weather_RefreshVisuals();
      m_workRemaining = 0;
      break;
    case MAIN_LOADING_STATE_ATC:
      atc_server_force_load();
      m_workRemaining = 0;
      break;
    case MAIN_LOADING_STATE_MULTIPLAYER:
      m_workRemaining = g_pMulti->GetLoadItemsRemaining();
      break;
    case MAIN_LOADING_STATE_TRAFFIC:
      if (g_pTrafficLoading) {
        g_pTrafficLoading->Load();
        m_workRemaining = g_pTrafficLoading->QueryLoadItemsRemaining();
      } else {
        OZV_ASSERT_MSG(false, "No traffic manager!");
        m_workRemaining = 0;
      }
      break;
    case MAIN_LOADING_STATE_WORLD:
      chain_execute_jobs(kJobBudgetMicroseconds);
      fe_process_all_requests(kFrontEndWaitMs, 1);
      OZV_ASSERT_MSG(g_pWorldLoading, "pWorld");
      if (g_pWorldLoading) g_pWorldLoading->UpdateViewCenters();
      if (g_TrafficServices.BoatManagerProcessOutstandingCells) g_TrafficServices.BoatManagerProcessOutstandingCells();
      if (g_TrafficServices.FreewayTrafficManagerForceLoad) g_TrafficServices.FreewayTrafficManagerForceLoad();
      m_workRemaining = g_pWorldLoading ? g_pWorldLoading->GetPendingLoadCount() : 0;
      break;
    case MAIN_LOADING_STATE_MULTIPLAYER_START:
      m_workRemaining = g_pMulti->GetStartWaitCount();
      break;
    default:
      break;
  }
}

void CLoadingDialog::Start() {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Loading Init\n");
  EXEC_STATE& exec = exec_state();
  if (m_panelUI) {
    FlightSetup* setup = flight_setup();
    m_savedPause = setup ? setup->m_bSuspended : 0;
    if (setup && setup->m_bActive && !setup->m_bSuspended) setup->suspendFlightForMenu();
  } else {
    window_ui_flag(1);
    m_savedPause = exec.pauseRequest;
    exec.pauseRequest = PAUSE_ON;
    exec_update_pause_state();
  }
  chain_set_mode(1);
  m_startupMode = 1;
}

void CLoadingDialog::End() {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Loading End\n");
  chain_set_mode(0);
  m_startupMode = 0;
  exec_sim_frame(1);
  fe_process_all_requests(kFrontEndWaitMs, 1);
  texture_manager_request_updates();
  exec_sim_frame(1);
  const double slewing = user_sim_var(SIMVAR_IS_SLEW_ACTIVE);
  const double crashed = user_sim_var(SIMVAR_CRASH_FLAG);
  if (crashed != 0.0 && slewing == 0.0) {
    char text[256] = "";
    resource_string_get(kCrashTextId, text, sizeof text);
    VeVovoZuduv(text, kAlertKindCrash);
    application_post_command(KEY_USER_INTERRUPT, 1);
  }
  if (!panel_ui_now()) {
    exec_state().pauseRequest = m_savedPause;
    exec_update_pause_state();
  }
  splash_destroy();
  window_ui_flag(0);
}

void CLoadingDialog::DisplayBegin() {
  if (m_requested >= MAIN_LOADING_STATE_COMPLETE) return;
  m_panelUI = panel_ui_now() ? 1 : 0;
  if (m_panelUI) {
    LoadingPanel* panel = loading_panel();
    FlightSetup* setup = flight_setup();
    if (panel && !panel->isShown() && setup && setup->m_bActive && g_pUIManagerPanels->fullScreenPanelsShown == 0)
      panel->show();
    if (m_displayActive) return;
    exec_sim_frame(1);
  } else {
    if (m_displayActive) return;
    if (!m_pDialog) {
      IAlertBox* box = ReVirezCreateModeless("", m_totalWeight, 0);
      m_pDialog = box;
      if (box && box->GetWindow()) dialog_show_modeless(box->GetWindow(), 1);
    }
    exec_sim_frame(1);
    if (IAlertBox* box = alert(*this)) {
      box->SetProgressPos(0);
      box->Repaint();
    }
    ShowStateText();
  }
  m_displayActive = 1;
  application_input_enable(0);
  application_show_wait(1);
  event_menu_lock_set(1);
  menu_attribute_set(0x1002, MENU_FLAG_GRAYED);
  menu_attribute_set(0x1003, MENU_FLAG_GRAYED);
  menu_attribute_set(0x1005, MENU_FLAG_GRAYED);
}

void CLoadingDialog::DisplayEnd() {
  application_show_wait(0);
  application_input_enable(1);
  event_menu_lock_set(0);
  for (UINT command : kMenuCommands) menu_attribute_set(command, 0);
  m_displayActive = 0;
}

void CLoadingDialog::DisplayClose() {
  if (m_panelUI) {
    FlightSetup* setup = flight_setup();
    UIPanel* next = nullptr;
    bool resume = true;
    if (setup && setup->m_bActive) {
      if (!setup->m_bReturnToFlight) {
        next = g_pUIManagerPanels->pauseMenu;
        resume = false;
      } else if (setup->m_pPendingObject) {
        setup->m_bReturnToFlight = false;
      } else {
        next = g_pUIManagerPanels->preFlightMenu;
        resume = false;
      }
      setup->m_bLoaded = true;
    }
    if (m_displayActive) DisplayEnd();
    if (LoadingPanel* panel = loading_panel(); panel && panel->isShown()) {
      if (next) {
        panel->playExitAnims(next);
      } else {
        panel->hide();
      }
    }
    if (resume && setup) setup->resumeFlightFromMenu(1);
    return;
  }
  if (IAlertBox* box = alert(*this)) {
    if (HWND window = box->GetWindow()) dialog_show_modeless(window, 0);
    box->Destroy();
    m_pDialog = nullptr;
  }
  if (m_displayActive) DisplayEnd();
}

void CLoadingDialog::ShowStateText() {
  if (!ValidLoadingStateIndex(m_displayed)) return;
  if (m_panelUI) return;
  const int textId = LoadingStateInfos[m_displayed].textId;
  if (textId < 0) return;
  char text[257] = "";
  resource_string_get(static_cast<UINT>(textId), text, 256);
  if (IAlertBox* box = alert(*this)) {
    box->SetMessage(text);
  } else {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Loading: %s\n", text);
  }
}

void CLoadingDialog::SetProgress(int value) {
  const float fraction =
      m_totalWeight > 0 ? static_cast<float>(value) / static_cast<float>(m_totalWeight) : 0.0f;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Loading %4.2f\n", static_cast<double>(fraction * 100.0f));
  if (value <= m_progressShown) return;
  m_progressShown = value;
  if (panel_ui_now()) {
    if (LoadingPanel* panel = loading_panel()) panel->setLoadingProgress(fraction);
  } else if (IAlertBox* box = alert(*this)) {
    box->SetProgressPos(value);
    box->Repaint();
  }
}

// With the panel UI the display stays open across an abort, but what the
// loading switched on (the schedulers' start-up mode, the wait cursor, the
// menu lock, the greyed commands) is switched off: nothing else would, and
// the wait cursor keeps the main window from closing.
void CLoadingDialog::Abort() {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Loading Aborting\n");
  m_requested = MAIN_LOADING_STATE_NONE;
  if (ITerrainEngine* engine = terrain_get_engine()) engine->CancelAllWork();
  if (panel_ui_now()) {
    m_displayed = MAIN_LOADING_STATE_NONE;
    g_nMainLoadingState = m_displayed;
    broadcast_state(MAIN_LOADING_STATE_NONE);
    // An abort before any loading began has nothing to switch back.
    if (m_startupMode) {
      chain_set_mode(0);
      m_startupMode = 0;
    }
    if (m_displayActive) DisplayEnd();
  }
  ContinueLoading();
}

void loading_reset_for_tests() {
  LoadingModule& m = module();
  m.dialog = CLoadingDialog{};
  m.deferred = kNoDeferred;
  g_nMainLoadingState = m.dialog.m_displayed;
}
