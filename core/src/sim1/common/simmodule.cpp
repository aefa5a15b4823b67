#include "core/src/sim1/common/simmodule.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simflightstate.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simworld.h"

double g_dEngineControlsRate = 1.0;
int g_bRapidKeypressFlightControls = 1;
int g_nMarkerDisplayFirst = 0;
int g_nMarkerDisplaySecond = 0;

namespace {

constexpr int kChainKeyPress = 9;
constexpr UINT kDebugMenuParent = 0x100f;
constexpr UINT kDebugMenuPosition = 0x7f00;
constexpr char kSimVarsItem[] = "SimVars debugging";
constexpr char kAeroOutputItem[] = "Sim1 Aero Output";

OZV_DBG_OBJ(0);

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

struct ModuleState {
  ModuleSim* userModuleSim = nullptr;
  int debugMenu = 0;
  int initMenu = 0;
  int unittestRunning = 0;
  int switches[DEBUG_TYPE_COUNT] = {};
  int processingKey = 0;
  // Start and end, and the groups between start-up finished and shut-down
  // starting: each happens once even when its message comes twice.
  int started = 0;
  int groupsUp = 0;
};
ModuleState& module() {
  static ModuleState state;
  return state;
}

// The force-feedback step of the user-input object.
class CForceFeedbackCallback final : public ISimulateCallback {
 public:
  void Simulate(double) override {
    ModuleSim* sim = ModuleSim::GetUserInputSim();
    if (!sim) {
      report("bad pSim");
      return;
    }
    sim->SimulateForceFeedback();
  }
};
CForceFeedbackCallback g_ForceFeedback;

// The co-pilot's message: the object id and two texts of 64 characters.
struct CopilotMessage {
  std::uint32_t objectId;
  char first[64];
  char second[64];
};

bool playing_back() {
  const FlightServices& f = g_FlightServices;
  return (f.InstantReplayPlaying && f.InstantReplayPlaying()) || (f.DemoPlaybackActive && f.DemoPlaybackActive());
}

// Appends one formatted element on a new line; false once the text is full.
bool append_line(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool append_line(char* out, const char* format, ...) {
  char element[64];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(element, sizeof element, format, args);
  va_end(args);
  if (n < 0) {
    report(format);
    return true;
  }
  const std::size_t used = std::strlen(out);
  if (used + 1 + std::strlen(element) > SIM_INFO_SIZE - 1) {
    report("assert string too long");
    return false;
  }
  out[used] = '\n';
  std::strcpy(out + used + 1, element);
  return true;
}

}  // namespace

// --- start and end ----------------------------------------------------------------------------

void module_init_SIM1() {
  ModuleState& m = module();
  if (m.started) return;
  m.started = 1;
  if (chain_insert(CHAIN_MESSAGE, &sim_message_chain) != 0) report("Error inserting sim_message_chain");
  if (chain_insert(kChainKeyPress, &user_keypress_processor) != 0) report("Error inserting user_keypress_processor");
  char text[64] = "";
  if (configuration_string_get("SIM", "ENGINE_CONTROLS_RATE", text, sizeof text) > 0) {
    double rate = 0.0;
    if (text_scan_double(text, &rate) != text) g_dEngineControlsRate = rate;
  }
  int rapid = 1;
  configuration_int_get("SIM", "use_rapid_keypress_flight_controls", &rapid);
  g_bRapidKeypressFlightControls = rapid != 0;
  world_constants_read();
  sim_fixed_data_cache_create();
}

void module_deinit_SIM1() {
  ModuleState& m = module();
  if (!m.started) return;
  m.started = 0;
  chain_delete(kChainKeyPress, &user_keypress_processor);
  chain_delete(CHAIN_MESSAGE, &sim_message_chain);
  sim_fixed_data_cache_destroy();
  sim_state_snapshot_release();
}

void sim_message_chain(DWORD code, void* data) {
  switch (code) {
    case 38:
      SimStateSave(static_cast<FlightFileInfo*>(data));
      break;
    case 54:
      if (module().groupsUp) break;
      module().groupsUp = 1;
      CreateSim1Groups();
      InitializeForceFeedback();
      break;
    case 321:
      if (!module().groupsUp) break;
      module().groupsUp = 0;
      DeInitializeForceFeedback();
      ReleaseSim1Groups();
      break;
    case 369:
      if (ModuleSim* user = ModuleSim::UserSimGet()) user->InitUserOnInstantReplayChange();
      break;
    case 417:
    case 418: {
      if (!data) break;
      const auto* m = static_cast<const CopilotMessage*>(data);
      char first[65], second[65];
      string_copy_n(first, m->first, sizeof first);
      string_copy_n(second, m->second, sizeof second);
      if (code == 417)
        OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n TOUCHDOWN: CHAIN_MESSAGE_COPILOT_USER_TOUCHDOWN: Obj: %d %s:  %s ",
                  static_cast<int>(m->objectId), first, second);
      else
        OZV_TRACE(DEBUGR_LEVEL_TRACE,
                  "\n LANDING COMPLETE: CHAIN_MESSAGE_COPILOT_USER_LANDING_COMPLETE: Obj: %d %s:  %s ",
                  static_cast<int>(m->objectId), first, second);
      break;
    }
    default:
      break;
  }
}

void user_keypress_processor(DWORD event, void* record) {
  if (playing_back()) return;
  ModuleSim* sim = ModuleSim::GetUserInputSim();
  if (!sim) return;
  auto* action = static_cast<CONTROLS_ACTION_RECORD*>(record);
  const DWORD value = action ? static_cast<DWORD>(action->data) : 0;
  ModuleState& m = module();
  m.processingKey = 1;
  const int result = sim->EventProcess(static_cast<int>(event), value, value);
  if (action) action->event_processed = static_cast<std::uint32_t>(result);
  m.processingKey = 0;
}

// --- force feedback ---------------------------------------------------------------------------

void InitializeForceFeedback() {
  TSmartPtr<ISimScheduleGroup> group = GetForceFeedbackGroup();
  if (!group || !group->AddItem(&g_ForceFeedback, false))
    report("failure registering forcefeedback with simscheduler");
}

void DeInitializeForceFeedback() {
  TSmartPtr<ISimScheduleGroup> group = GetForceFeedbackGroup();
  if (!group || !group->RemoveItem(&g_ForceFeedback)) report("failure to di-init forcefeedback callback");
}

// --- debug menu items -------------------------------------------------------------------------

void DebugMenuSimVarsCallback() {
  ModuleSim* sim = module().userModuleSim;
  if (!sim) {
    report("g_pUserModuleSim");
    return;
  }
  sim->OpenSimVarsDebugWindow();
}

// The "Aero Output" window needs the parameter editor's closing, which it
// does not offer yet: the item is there and opens nothing.
void aero_output_toggle() {}

void AddDebugSimVarsMenu(ModuleSim* sim) {
  ModuleState& m = module();
  m.userModuleSim = sim;
  if (m.debugMenu) {
    if (!m.unittestRunning) report("!g_bDebugMenu || g_bSim1UnittestRunning");
    return;
  }
  if (m.unittestRunning) return;
  if (menu_append_text(kDebugMenuParent, kDebugMenuPosition, kSimVarsItem, &DebugMenuSimVarsCallback) != 0)
    report("menu_append(0x100f, 0X7f00, g_szSimvars, (PVOID)(DebugMenuSimVarsCallback)) == 0x00000000");
  else
    m.debugMenu = 1;
}

void RemoveDebugSimVars(ModuleSim*) {
  ModuleState& m = module();
  m.userModuleSim = nullptr;
  if (!m.debugMenu) return;
  if (debug_menu_delete(kSimVarsItem) != 0) report("debug_menu_delete(g_szSimvars) == 0x00000000");
  m.debugMenu = 0;
}

void DebugAeroOutputInit() {
  ModuleState& m = module();
  if (m.initMenu) {
    if (!m.unittestRunning) report("!g_bInitMenu || g_bSim1UnittestRunning");
    return;
  }
  if (m.unittestRunning) return;
  if (menu_append_text(kDebugMenuParent, kDebugMenuPosition, kAeroOutputItem, &aero_output_toggle) != 0)
    report("menu_append(0x100f, 0X7f00, g_szAeroOutput, (PVOID)(DebugAeroOutputToggle)) == 0x00000000");
  else
    m.initMenu = 1;
}

void DebugAeroOutputDeInit() {
  ModuleState& m = module();
  for (int& s : m.switches) s = 0;
  if (!m.initMenu) return;
  if (debug_menu_delete(kAeroOutputItem) != 0) report("debug_menu_delete(g_szAeroOutput) == 0x00000000");
  m.initMenu = 0;
}

void ModuleSim::InitDebugMenus() {
  AddDebugSimVarsMenu(this);
  DebugAeroOutputInit();
}

void ModuleSim::DeinitDebugMenus() {
  RemoveDebugSimVars(this);
  DebugAeroOutputDeInit();
}

// --- debug outputs ---------------------------------------------------------------------------------

int* DebugAeroOutputSwitches() { return module().switches; }

int IsDebugAeroOutputEnabled(int kind) {
  if (kind < 0 || kind >= DEBUG_TYPE_COUNT) return 0;
  return module().switches[kind] ? 1 : 0;
}

// The text windows belong to the message windows, which are not part of
// the program yet: a valid kind has nowhere to write.
void CreateDebugAeroOutputWindow(int kind) {
  if (kind < 0 || kind >= DEBUG_TYPE_COUNT) report("invalid DEBUG_TYPE");
}

void SimDebugWindowsSave() {
  const auto write = g_FlightServices.Write;
  if (!write) return;
  CONFIG_VAR_TYPE_DATA count{};
  count.count = DEBUG_TYPE_COUNT;
  write("sim_debug", "SimDebugWindows", module().switches, CONFIG_ITEM_TYPE_INT_ARRAY, count);
}

// --- object description and markers -------------------------------------------------------------

char* GetSimInfo(const char* prefix, char* out, int, int flags, ModuleSim* sim) {
  if (!out) return out;
  string_copy_n(out, prefix ? prefix : "", SIM_INFO_SIZE);
  if (!sim) sim = ModuleSim::UserSimGet();
  if (!sim) return out;
  OBJID id = 0;
  sim->GetContainerId(&id);
  SurfaceInformation& s = sim->m_World.m_Surface;
  const XYZF64* n = s.GetSurfaceNormal();
  if (!append_line(out, "\nObject Title:  %s", sim->m_pConstants ? sim->m_pConstants->m_szTitle : "")) return out;
  if (!append_line(out, sim->IsUser() ? "Pilot:  User, Id = %d" : "Pilot:  AI - Not User, Id = %d",
                   static_cast<int>(id)))
    return out;
  if (!append_line(out, "Latitude  : %+08.4f", sim->GetLatitude().degrees)) return out;
  if (!append_line(out, "Longitude : %+08.4f", sim->GetLongitude().degrees)) return out;
  if (!append_line(out, "Altiitude Feet : %+08.4f", sim->GetAltitudeFeet())) return out;
  if ((flags & SIM_INFO_SURFACE_TYPE) && !append_line(out, "Surface Type : %s", s.GetSurfaceTypeName())) return out;
  if ((flags & SIM_INFO_SURFACE_ELEVATION) &&
      !append_line(out, "Surface Elevation Feet : %+08.4f", s.GetSurfaceAltitude()))
    return out;
  if ((flags & SIM_INFO_SURFACE_CONDITION) &&
      !append_line(out, "Surface Condition : %s", s.GetSurfaceConditionName()))
    return out;
  if (flags & SIM_INFO_SURFACE_NORMAL)
    append_line(out, "Surface Normal : X: %+04.3f, Y: %+04.3f, Z: %+04.3f", n->x, n->y, n->z);
  return out;
}

int SetMarkerState(const char* name, int state) {
  ModuleSim* user = ModuleSim::UserSimGet();
  if (!user) {
    report("invalid user sim");
    return 1;
  }
  // Only the markers go: every other effect (lights, system effects, wakes)
  // is held by its owner, which must not be left pointing at a freed one.
  // Markers are the user object's own elements, removed by its answer.
  g_nMarkerDisplayFirst = 0;
  g_nMarkerDisplaySecond = 1;
  return user->SetMarkerState(name, state);
}
