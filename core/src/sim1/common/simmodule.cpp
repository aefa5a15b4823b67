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
#include "core/src/api/window/paramedit.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/libraries/netmsg/multithreadmempool.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simflightstate.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/simworld.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/window/view_services.h"

double g_dEngineControlsRate = 1.0;
int g_bRapidKeypressFlightControls = 1;
int g_nMarkerDisplayFirst = 0;
int g_nMarkerDisplaySecond = 0;
int g_bCrashCommandsSuppressed = 0;
int g_nDebugFixPosition = 0;

namespace {

constexpr int kChainKeyPress = 9;
constexpr UINT kDebugMenuParent = 0x100f;
constexpr UINT kDebugMenuPosition = 0x7f00;
constexpr char kSimVarsItem[] = "SimVars debugging";
constexpr char kAeroOutputItem[] = "Sim1 Aero Output";
constexpr std::int32_t kRadioResetPriority = 30000;

// Each debug output kind's text window title and its box in "Aero Output".
struct DebugKind {
  const char* title;
  const char* box;
};
constexpr DebugKind kDebugKinds[DEBUG_TYPE_COUNT] = {
    {"Lift Forces", "Lift Parms"},
    {"Side Forces", "Side Parms"},
    {"Drag Forces", "Drag Parms"},
    {"Pitch Moments", "Pitch Parms"},
    {"Roll Moments", "Roll Parms"},
    {"Yaw Moments", "Yaw Parms"},
    {"Envir State", "Envir State"},
    {"Aero State", "Aero State"},
    {"Wheel Center State", "Wheel C State"},
    {"AP Nav PID", "Ap Nav PID"},
    {"AP GS PID", "Ap GS  PID"},
    {"Tow Forces", "Tow Forces"},
    {"Piston Engine", "Piston Eng"},
    {"Turbine Engine", "Turbine Eng"},
    {"Propeller", "Propeller"},
    {"Sling Hoist", "Sling Hoist"},
    {"Catapult", nullptr},
    {"Airplane Controls", "Airplane Controls"},
    {"Fuel", "Fuel"},
    {"Main Rotor", "Main Rotor"},
    {"Simple Sim", "Simple Sim"},
};
// The boxes' order in the window; the catapult's switch comes only from a
// loaded flight.
constexpr int kAeroOutputOrder[] = {0, 2, 1, 3, 4, 5, 17, 6, 7, 8, 11, 15, 12, 13, 14, 18, 19, 9, 10, 20};
constexpr int kCatapultKind = 16;

constexpr int kUnitFeet = 7;
constexpr int kUnitDegrees = 65;
constexpr int kUnitKnots = 84;
constexpr SIMVAR_PARAM_ROW kSimVarRows[] = {
    {"Latitude (deg)", SIMVAR_PLANE_LATITUDE, 0, -90, 90, kUnitDegrees},
    {"Longitude (deg)", SIMVAR_PLANE_LONGITUDE, 0, -180, 180, kUnitDegrees},
    {"Altitude (ft)", SIMVAR_PLANE_ALTITUDE, 0, 0, 40000, kUnitFeet},
    {"Pitch (deg)", SIMVAR_PLANE_PITCH_DEGREES, 0, -90, 90, kUnitDegrees},
    {"Bank (deg)", SIMVAR_PLANE_BANK_DEGREES, 0, -90, 90, kUnitDegrees},
    {"True Heading (deg)", SIMVAR_PLANE_HEADING_DEGREES_TRUE, 0, 0, 360, kUnitDegrees},
    {"Magnetic Heading (deg)", SIMVAR_PLANE_HEADING_DEGREES_MAGNETIC, 0, 0, 360, kUnitDegrees},
    {"True Airspeed  (kts)", SIMVAR_AIRSPEED_TRUE, 0, 0, 500, kUnitKnots},
};
constexpr DWORD kCheckBox = PARAM_KIND_BITS32;
constexpr DWORD kLabelRow = PARAM_KIND_TEXT | PARAM_FLAG_READ_ONLY | PARAM_FLAG_BOLD;
constexpr DWORD kDoubleAccessor = PARAM_KIND_DOUBLE + PARAM_KIND_CALLBACK;
constexpr double kSimRateLow = 33.3;
constexpr double kSimRateHigh = 600.0;

OZV_DBG_OBJ(0);

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

struct ModuleState {
  ModuleSim* userModuleSim = nullptr;
  int debugMenu = 0;
  int initMenu = 0;
  int unittestRunning = 0;
  int switches[DEBUG_TYPE_COUNT] = {};
  CGenericMessageWindow* textWindows[DEBUG_TYPE_COUNT] = {};
  ParamEdit* aeroOutput = nullptr;
  int processingKey = 0;
  // Start and end, and the groups between start-up finished and shut-down
  // starting: each happens once even when its message comes twice.
  int started = 0;
  int groupsUp = 0;
  void (*radioReset)(void*) = nullptr;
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
  if (!g_pMultiThreadMemPool) report("g_pMultiThreadMemPool");
  radio_services_install();
  // The radios find their stations again once the front end has reloaded
  // the scenery they come from.
  if (g_RadioServices.FrontendReset && g_SceneryServices.FeResetCompleteCallbackAdd &&
      g_SceneryServices.FeResetCompleteCallbackAdd(kRadioResetPriority, g_RadioServices.FrontendReset, nullptr))
    m.radioReset = g_RadioServices.FrontendReset;
  if (g_ViewServices.CutScenesDisabled && g_ViewServices.CutScenesDisabled()) g_bCrashCommandsSuppressed = 1;
  system_manager_services_install();
}

void module_deinit_SIM1() {
  ModuleState& m = module();
  if (!m.started) return;
  m.started = 0;
  // The handler registered at start goes, even when the radios left first.
  if (m.radioReset && g_SceneryServices.FeResetCompleteCallbackRemove)
    g_SceneryServices.FeResetCompleteCallbackRemove(m.radioReset);
  m.radioReset = nullptr;
  chain_delete(kChainKeyPress, &user_keypress_processor);
  chain_delete(CHAIN_MESSAGE, &sim_message_chain);
  system_manager_services_remove();
  sim_fixed_data_cache_destroy();
  sim_state_snapshot_release();
  if (g_RadioServices.NodeListFree) g_RadioServices.NodeListFree();
  radio_services_remove();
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

// --- debug windows ----------------------------------------------------------------------------

namespace {

// The editor goes with its window, also when the user closes it.
void aero_output_closed(ParamEdit* editor, void*, int, int) {
  if (module().aeroOutput == editor) module().aeroOutput = nullptr;
}

void aero_output_close() {
  ParamEdit* editor = module().aeroOutput;
  module().aeroOutput = nullptr;
  if (editor) ParamEdit_Close(editor);
}

// The menu command: opens the window of switches, or closes it when open.
void aero_output_toggle() {
  ModuleState& m = module();
  if (m.aeroOutput) {
    aero_output_close();
    return;
  }
  ParamEdit* editor = ParamEdit_Open(PARAMEDIT_STYLE_OWNED, "Aero Output");
  if (!editor->GetHWnd()) {
    ParamEdit_Close(editor);
    return;
  }
  editor->SetCloseCallback(&aero_output_closed, nullptr);
  m.aeroOutput = editor;
  for (int kind : kAeroOutputOrder) editor->AddParam(kCheckBox, kDebugKinds[kind].box, &m.switches[kind], 1, 0, 0, 0, 0);
}

void text_window_destroy(int kind) {
  CGenericMessageWindow*& window = module().textWindows[kind];
  if (!window) return;
  if (g_ViewServices.GenericMessageWindowDestroy) g_ViewServices.GenericMessageWindowDestroy(window);
  window = nullptr;
}

void sim_vars_window_closed(ParamEdit* editor, void* data, int, int) {
  auto* sim = static_cast<ModuleSim*>(data);
  if (sim && sim->m_pSimVarsWindow == editor) sim->m_pSimVarsWindow = nullptr;
}

void sim_vars_window_close(ModuleSim* sim) {
  if (!sim || !sim->m_pSimVarsWindow) return;
  auto* editor = static_cast<ParamEdit*>(sim->m_pSimVarsWindow);
  sim->m_pSimVarsWindow = nullptr;
  ParamEdit_Close(editor);
}

// The rate rows: the object's group's periods shown as rates.
TSmartPtr<ISimScheduleGroup> current_group(void* data) {
  auto* sim = static_cast<ModuleSim*>(data);
  if (!sim || !sim->GetSimScheduleInfo()) return nullptr;
  return sim->GetSimScheduleInfo()->GetSimulateGroup();
}

void rate_row(void* data, int set, void* value, bool minimumRate) {
  TSmartPtr<ISimScheduleGroup> group = current_group(data);
  if (!group || !value) return;
  double* rate = static_cast<double*>(value);
  if (set) {
    if (!(*rate > 0.0)) return;
    if (minimumRate)
      group->SetMaxPeriod(1.0 / *rate);
    else
      group->SetMinPeriod(1.0 / *rate);
    return;
  }
  const double period = minimumRate ? group->GetMaxPeriod() : group->GetMinPeriod();
  *rate = period > 0.0 ? 1.0 / period : 0.0;
}

void min_rate_row(void* data, int set, void* value) { rate_row(data, set, value, true); }
void max_rate_row(void* data, int set, void* value) { rate_row(data, set, value, false); }

ModuleSim* callback_sim() {
  ModuleSim* sim = module().userModuleSim;
  if (!sim) report("g_pUserModuleSim");
  return sim;
}

// A text row's value is the text's address.
const char* row_text(void* value) { return value ? *static_cast<const char* const*>(value) : nullptr; }
void clear_row_text(void* value) {
  if (value) *static_cast<const char**>(value) = nullptr;
}

}  // namespace

void GetSetSimVarCallback(void* row, int set, void* value) {
  ModuleSim* sim = callback_sim();
  if (!sim || !row || !value) return;
  const auto* r = static_cast<const SIMVAR_PARAM_ROW*>(row);
  double* v = static_cast<double*>(value);
  if (set)
    sim->VarSet(r->id, r->unit, *v, r->index);
  else
    sim->VarGet(r->id, r->unit, v, r->index);
}

void GetSetPointerSimVarCallback(void* row, int set, void* value) {
  ModuleSim* sim = callback_sim();
  if (!sim || !row || !value) return;
  const auto* r = static_cast<const SIMVAR_PARAM_ROW*>(row);
  if (set)
    sim->VarSet(r->id, value, r->index);
  else
    sim->VarGet(r->id, r->unit, static_cast<double*>(value), r->index);
}

namespace {

// A text row's number for a set, or false when there is nothing to set (a
// get clears the row's text).
bool row_number_for_set(void* row, int set, void* value, ModuleSim** sim, double* number) {
  *sim = callback_sim();
  if (!*sim || !row) return false;
  if (!set) {
    clear_row_text(value);
    return false;
  }
  const char* text = row_text(value);
  if (!text || !*text) return false;
  *number = 0.0;
  text_scan_double(text, number);
  return true;
}

}  // namespace

void GetSetSimVarCallbackText(void* row, int set, void* value) {
  ModuleSim* sim = nullptr;
  double number = 0.0;
  if (!row_number_for_set(row, set, value, &sim, &number)) return;
  const auto* r = static_cast<const SIMVAR_PARAM_ROW*>(row);
  sim->VarSet(r->id, r->unit, number, r->index);
}

void GetSetPointerSimVarCallbackText(void* row, int set, void* value) {
  ModuleSim* sim = nullptr;
  double number = 0.0;
  if (!row_number_for_set(row, set, value, &sim, &number)) return;
  const auto* r = static_cast<const SIMVAR_PARAM_ROW*>(row);
  std::int32_t record = 0;
  if (number >= -2147483648.0 && number <= 2147483647.0) record = static_cast<std::int32_t>(number);
  sim->VarSet(r->id, &record, r->index);
}

void ModuleSim::OpenSimVarsDebugWindow() {
  sim_vars_window_close(this);
  ParamEdit* editor = ParamEdit_Open(PARAMEDIT_STYLE_OWNED, "Module SimVars Debug Window");
  if (!editor->GetHWnd()) {
    ParamEdit_Close(editor);
    return;
  }
  editor->SetCloseCallback(&sim_vars_window_closed, this);
  m_pSimVarsWindow = editor;
  module().userModuleSim = this;
  editor->AddParam(kCheckBox, "Fix position", &g_nDebugFixPosition, 1, 0, 0, 0, 0);
  editor->AddParam(kLabelRow, "Main Sim Variables:", nullptr, 0, 0, 0, 0, 0);
  for (const SIMVAR_PARAM_ROW& row : kSimVarRows)
    editor->AddParam(kDoubleAccessor | PARAM_FLAG_REFRESH, row.label, reinterpret_cast<void*>(&GetSetSimVarCallback),
                     0, row.minimum, row.maximum, row.minimum, row.maximum, const_cast<SIMVAR_PARAM_ROW*>(&row));
  editor->AddParam(kLabelRow, "User Simulation Rate:", nullptr, 0, 0, 0, 0, 0);
  editor->AddParam(kDoubleAccessor, "Min sim rate (hz)", reinterpret_cast<void*>(&min_rate_row), 0, kSimRateLow,
                   kSimRateHigh, kSimRateLow, kSimRateHigh, this);
  editor->AddParam(kDoubleAccessor, "Max sim rate (hz)", reinterpret_cast<void*>(&max_rate_row), 0, kSimRateLow,
                   kSimRateHigh, kSimRateLow, kSimRateHigh, this);
}

void SimVarsDebugWindowForget(ModuleSim* sim) {
  sim_vars_window_close(sim);
  if (module().userModuleSim == sim) module().userModuleSim = nullptr;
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

void RemoveDebugSimVars(ModuleSim* sim) {
  ModuleState& m = module();
  sim_vars_window_close(sim);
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
  aero_output_close();
  for (int kind = 0; kind < DEBUG_TYPE_COUNT; ++kind) text_window_destroy(kind);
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
  if (module().switches[kind]) return 1;
  text_window_destroy(kind);
  return 0;
}

void CreateDebugAeroOutputWindow(int kind) {
  if (kind < 0 || kind >= DEBUG_TYPE_COUNT) {
    report("invalid DEBUG_TYPE");
    return;
  }
  // A second creation would lose the first window: the kind keeps it.
  if (module().textWindows[kind] || !g_ViewServices.GenericMessageWindowCreate) return;
  GENERIC_MESSAGE_WINDOW_PARAMS p{};
  const int step = 250 * kind;
  p.x = p.y = (kind == kCatapultKind ? 900 : 250) + step;
  p.width = kind == kCatapultKind ? 3000 : 3500;
  p.height = kind == kCatapultKind ? 1000 : (kind == 7 ? 2800 : 2000);
  p.lines = 3;
  p.background = 0x30182157;
  module().textWindows[kind] = g_ViewServices.GenericMessageWindowCreate(&p, kDebugKinds[kind].title);
}

CGenericMessageWindow* DebugAeroOutputWindowGet(int kind) {
  return kind >= 0 && kind < DEBUG_TYPE_COUNT ? module().textWindows[kind] : nullptr;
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
