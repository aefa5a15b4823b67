#include "core/src/sim1/common/simmodule.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/flight/flight_services.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/window/view_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/headless_video.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

// Counts its force-feedback steps and answers key events with a result.
class KeySim final : public ModuleSim {
 public:
  KeySim() : ModuleSim(nullptr, "Airplane", 1) {}
  int EventProcess(int event, DWORD data, DWORD) override {
    events.push_back({event, data});
    return 7;
  }
  void SimulateForceFeedback() override { ++feedbackSteps; }
  std::vector<std::pair<int, DWORD>> events;
  int feedbackSteps = 0;
};

class SimModuleTest : public Sim1Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    Sim1Test::SetUp();
  }
  void TearDown() override {
    Sim1Test::TearDown();
    while (ParamEdit* e = ParamEdit_First()) ParamEdit_Close(e);
  }
  TScopedServices<FlightServices> m_flight{g_FlightServices, {}};
  TScopedServices<ViewServices> m_views{g_ViewServices, {}};
};

// The items of the first debug menu, by text.
std::vector<std::string> debug_items() {
  std::vector<std::string> items;
  const MENU_ITEM_DEF* menu = menu_tree_find(menu_root(), IDM_DEBUG1, nullptr, nullptr);
  for (const MENU_ITEM_DEF* p = menu ? menu->prgSubItems : nullptr; p && p->MenuID != IDM_DUMMY; ++p)
    items.push_back(p->pString ? p->pString : "");
  return items;
}

void run_debug_item(const char* text) {
  const MENU_ITEM_DEF* menu = menu_tree_find(menu_root(), IDM_DEBUG1, nullptr, nullptr);
  for (const MENU_ITEM_DEF* p = menu ? menu->prgSubItems : nullptr; p && p->MenuID != IDM_DUMMY; ++p)
    if (p->pString && std::string(p->pString) == text && p->pfnCallback) return p->pfnCallback();
  ADD_FAILURE() << "no debug item " << text;
}

std::string title_of(ParamEdit* e) {
  char title[64] = "";
  plat::win::GetWindowTextA(e->GetHWnd(), title, sizeof title);
  return title;
}

std::vector<std::string> labels_of(ParamEdit* e) {
  std::vector<std::string> labels;
  for (int i = 0; i < e->GetCount(); ++i) labels.push_back(e->GetItem(i).m_label);
  return labels;
}

TEST_F(SimModuleTest, StartUpFinishedMakesTheGroupsAndShutDownRemovesThem) {
  const char* const names[] = {"6HzSimGroup", "SystemFailuresGroup", "ForceFeedbackGroup"};
  for (const char* name : names) EXPECT_FALSE(g_SimScheduler.FindScheduleGroup(name)) << name;
  KeySim sim;
  SetUserInputSim(&sim);
  sim_message_chain(54, nullptr);
  sim_message_chain(54, nullptr);
  for (const char* name : names) EXPECT_TRUE(g_SimScheduler.FindScheduleGroup(name)) << name;
  for (int i = 0; i < 10; ++i) g_SimScheduler.Simulate(0.05);
  EXPECT_GT(sim.feedbackSteps, 0);
  sim_message_chain(321, nullptr);
  sim_message_chain(321, nullptr);
  for (const char* name : names) EXPECT_FALSE(g_SimScheduler.FindScheduleGroup(name)) << name;
  expect_reports({});
}

TEST_F(SimModuleTest, KeyEventsReachTheUserInputObjectExceptDuringPlayback) {
  KeySim sim;
  static bool replay = false, demo = false;
  g_FlightServices.InstantReplayPlaying = [] { return replay; };
  g_FlightServices.DemoPlaybackActive = [] { return demo; };
  const struct {
    bool replay, demo, inputObject, withRecord;
    std::uint32_t result;
    int events;
  } cases[] = {{false, false, true, true, 7, 1},  {true, false, true, true, 99, 0}, {false, true, true, true, 99, 0},
               {false, false, false, true, 99, 0}, {false, false, true, false, 99, 1}};
  for (const auto& c : cases) {
    replay = c.replay;
    demo = c.demo;
    SetUserInputSim(c.inputObject ? &sim : nullptr);
    sim.events.clear();
    CONTROLS_ACTION_RECORD record{};
    record.data = 0x1234;
    record.event_processed = 99;
    user_keypress_processor(0x10010, c.withRecord ? &record : nullptr);
    EXPECT_EQ(record.event_processed, c.result);
    ASSERT_EQ(static_cast<int>(sim.events.size()), c.events);
    if (c.events) {
      EXPECT_EQ(sim.events[0].first, 0x10010);
      EXPECT_EQ(sim.events[0].second, c.withRecord ? 0x1234u : 0u);
    }
  }
  SetUserInputSim(nullptr);
  expect_reports({});
}

TEST_F(SimModuleTest, DescriptionsSwitchesAndTheirSaving) {
  ModuleSim sim(nullptr, "Boat", 0);
  sim.SetLatitudeRadians(0.5);
  char info[SIM_INFO_SIZE];
  GetSimInfo("Head", info, 0, 0, &sim);
  const std::string text = info;
  EXPECT_EQ(text.rfind("Head\n\nObject Title:  \nPilot:  AI - Not User, Id = 0\nLatitude  : +28.6479", 0), 0u) << text;
  std::string lines = text.substr(4);
  int newlines = 0;
  for (char ch : lines) newlines += ch == '\n';
  EXPECT_EQ(newlines, 6);  // five elements, the first opening with an empty line
  GetSimInfo("", info, 0, SIM_INFO_SURFACE_TYPE | SIM_INFO_SURFACE_CONDITION, &sim);
  EXPECT_NE(std::strstr(info, "Surface Type : CONCRETE\nSurface Condition : NORMAL"), nullptr) << info;
  const std::string longPrefix(1020, 'x');
  GetSimInfo(longPrefix.c_str(), info, 0, 0, &sim);
  EXPECT_EQ(std::string(info), longPrefix);
  expect_reports({"assert string too long"});

  CreateDebugAeroOutputWindow(21);
  expect_reports({"invalid DEBUG_TYPE"});
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 0);
  DebugAeroOutputSwitches()[16] = 1;
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 1);

  static int written = -1, count = -1;
  static std::string where;
  g_FlightServices.Write = [](const char* section, const char* key, const void* value, std::uint32_t type,
                              CONFIG_VAR_TYPE_DATA parameter) {
    where = std::string(section) + "/" + key;
    written = type == CONFIG_ITEM_TYPE_INT_ARRAY ? static_cast<const int*>(value)[16] : -1;
    count = parameter.count;
    return 0;
  };
  SimDebugWindowsSave();
  EXPECT_EQ(where, "sim_debug/SimDebugWindows");
  EXPECT_EQ(count, 21);
  EXPECT_EQ(written, 1);
  DebugAeroOutputDeInit();
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 0);

  EXPECT_EQ(SetMarkerState("marker", 1), 1);
  expect_reports({"invalid user sim"});
  // A flight saved without a user container has no object to save.
  sim_message_chain(38, nullptr);
  expect_reports({"bad pContainer"});
}

TEST_F(SimModuleTest, StartHooksBothChainsOnceAndEndUnhooksThem) {
  ozv_test::ScopedSettingsFile settings("[SIM]\nENGINE_CONTROLS_RATE=2.5\nuse_rapid_keypress_flight_controls=0\n");
  sim_fixed_data_cache_destroy();
  module_init_SIM1();
  module_init_SIM1();
  KeySim sim;
  SetUserInputSim(&sim);
  CONTROLS_ACTION_RECORD record{};
  chain_broadcast(9, 0x10020, &record);
  EXPECT_EQ(sim.events.size(), 1u);
  chain_broadcast(CHAIN_MESSAGE, 54, nullptr);
  EXPECT_TRUE(g_SimScheduler.FindScheduleGroup("6HzSimGroup"));
  chain_broadcast(CHAIN_MESSAGE, 321, nullptr);
  module_deinit_SIM1();
  chain_broadcast(9, 0x10020, &record);
  EXPECT_EQ(sim.events.size(), 1u);
  EXPECT_EQ(g_dEngineControlsRate, 2.5);
  EXPECT_EQ(g_bRapidKeypressFlightControls, 0);
  g_dEngineControlsRate = 1.0;
  g_bRapidKeypressFlightControls = 1;
  SetUserInputSim(nullptr);
  expect_reports({});
  sim_fixed_data_cache_create();
}

TEST_F(SimModuleTest, DebugItemsAndTheirWindowsComeAndGoWithTheUserObject) {
  TestContainer container;
  container.cfgPath = write_cfg("aircraft.cfg", "[contact_points]\nstatic_cg_height=4\n");
  auto* user = new ModuleSim(&container, "", 1);
  ASSERT_EQ(user->Load("Title"), 0);
  const std::vector<std::string> both = {"SimVars debugging", "Sim1 Aero Output"};
  EXPECT_EQ(debug_items(), both);

  // "Aero Output": a box per switch but the catapult's; the second command closes it.
  run_debug_item("Sim1 Aero Output");
  ParamEdit* aero = ParamEdit_First();
  ASSERT_NE(aero, nullptr);
  EXPECT_EQ(title_of(aero), "Aero Output");
  const std::vector<std::string> boxes = {
      "Lift Parms",    "Drag Parms", "Side Parms",        "Pitch Parms",   "Roll Parms",  "Yaw Parms",  "Airplane Controls",
      "Envir State",   "Aero State", "Wheel C State",     "Tow Forces",    "Sling Hoist", "Piston Eng", "Turbine Eng",
      "Propeller",     "Fuel",       "Main Rotor",        "Ap Nav PID",    "Ap GS  PID",  "Simple Sim"};
  EXPECT_EQ(labels_of(aero), boxes);
  plat::win::SendMessageA(aero->GetItem(1).m_hwnd, plat::win::ctl::BM_CLICK, 0, 0);
  EXPECT_EQ(IsDebugAeroOutputEnabled(2), 1);  // drag
  run_debug_item("Sim1 Aero Output");
  EXPECT_EQ(ParamEdit_First(), nullptr);
  // A window the user closed is opened again by the next command.
  run_debug_item("Sim1 Aero Output");
  ASSERT_NE(ParamEdit_First(), nullptr);
  plat::win::DestroyWindow(ParamEdit_First()->GetHWnd());
  EXPECT_EQ(ParamEdit_First(), nullptr);
  run_debug_item("Sim1 Aero Output");
  EXPECT_NE(ParamEdit_First(), nullptr);
  run_debug_item("Sim1 Aero Output");

  // The object's variables window reads and sets through its rows.
  user->SetLatitudeRadians(0.5);
  run_debug_item("SimVars debugging");
  ParamEdit* vars = ParamEdit_First();
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(title_of(vars), "Module SimVars Debug Window");
  EXPECT_EQ(labels_of(vars),
            (std::vector<std::string>{"Fix position", "Main Sim Variables:", "Latitude (deg)", "Longitude (deg)",
                                      "Altitude (ft)", "Pitch (deg)", "Bank (deg)", "True Heading (deg)",
                                      "Magnetic Heading (deg)", "True Airspeed  (kts)", "User Simulation Rate:",
                                      "Min sim rate (hz)", "Max sim rate (hz)"}));
  const auto call = [](const _ParamItem& row, int set, double value) {
    reinterpret_cast<PARAM_CALLBACK>(row.m_pVar)(row.m_userData, set, &value);
    return value;
  };
  EXPECT_NEAR(call(vars->GetItem(2), 0, 0.0), 28.6479, 1e-4);
  call(vars->GetItem(4), 1, 1500.0);
  EXPECT_NEAR(user->GetAltitudeFeet(), 1500.0, 1e-6);
  call(vars->GetItem(12), 1, 100.0);
  EXPECT_NEAR(user->GetSimScheduleInfo()->GetSimulateGroup()->GetMinPeriod(), 0.01, 1e-12);
  EXPECT_NEAR(call(vars->GetItem(12), 0, 0.0), 100.0, 1e-9);
  plat::win::SendMessageA(vars->GetItem(0).m_hwnd, plat::win::ctl::BM_CLICK, 0, 0);
  EXPECT_EQ(g_nDebugFixPosition, 1);
  g_nDebugFixPosition = 0;
  // Opening again replaces the object's window.
  run_debug_item("SimVars debugging");
  EXPECT_EQ(ParamEdit_First()->GetNext(), nullptr);
  // Another object's window goes with it.
  {
    ModuleSim other(nullptr, "Boat", 0);
    other.OpenSimVarsDebugWindow();
    EXPECT_EQ(ParamEdit_First()->GetNext()->GetNext(), nullptr);
  }
  EXPECT_EQ(ParamEdit_First()->GetNext(), nullptr);
  EXPECT_EQ(title_of(ParamEdit_First()), "Module SimVars Debug Window");

  SimDestroy(user);
  EXPECT_EQ(ParamEdit_First(), nullptr);
  EXPECT_EQ(debug_items(), std::vector<std::string>{});
  EXPECT_EQ(IsDebugAeroOutputEnabled(2), 0);
  DebugMenuSimVarsCallback();
  expect_reports({"g_pUserModuleSim"});
}

// Records what the variable rows set and answers reads with 2.5.
class VarSim final : public ModuleSim {
 public:
  VarSim() : ModuleSim(nullptr, "Airplane", 0) {}
  using ModuleSim::VarGet;
  using ModuleSim::VarSet;
  int VarGet(int id, int units, double* value, int index) override {
    calls.push_back("get " + std::to_string(id) + "/" + std::to_string(units) + "/" + std::to_string(index));
    *value = 2.5;
    return 0;
  }
  int VarSet(int id, int units, double value, int index) override {
    calls.push_back("set " + std::to_string(id) + "/" + std::to_string(units) + "/" + std::to_string(index) + " " +
                    std::to_string(value));
    return 0;
  }
  int VarSet(int id, const void* record, int index) override {
    calls.push_back("record " + std::to_string(id) + "/" + std::to_string(index) + " " +
                    std::to_string(*static_cast<const std::int32_t*>(record)));
    return 0;
  }
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  std::vector<std::string> calls;
};

TEST_F(SimModuleTest, VariableRowsReadAndSetThroughTheUsersDebugObject) {
  const SIMVAR_PARAM_ROW row{"Row", 85, 2, 0, 100, 7};
  using Callback = void (*)(void*, int, void*);
  const struct {
    Callback callback;
    int set;
    const char* text;  // null: a number row
    std::string call;
    double read;
  } cases[] = {
      {&GetSetSimVarCallback, 0, nullptr, "get 85/7/2", 2.5},
      {&GetSetSimVarCallback, 1, nullptr, "set 85/7/2 4.000000", 4.0},
      {&GetSetPointerSimVarCallback, 0, nullptr, "get 85/7/2", 2.5},
      {&GetSetSimVarCallbackText, 1, "12.5", "set 85/7/2 12.500000", 0},
      {&GetSetSimVarCallbackText, 1, "", "", 0},
      {&GetSetPointerSimVarCallbackText, 1, "42", "record 85/2 42", 0},
  };
  VarSim sim;
  AddDebugSimVarsMenu(&sim);
  for (const auto& c : cases) {
    sim.calls.clear();
    double number = 4.0;
    const char* text = c.text;
    c.callback(const_cast<SIMVAR_PARAM_ROW*>(&row), c.set, c.text ? static_cast<void*>(&text) : &number);
    EXPECT_EQ(sim.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.call;
    if (!c.text && !c.set) {
      EXPECT_EQ(number, c.read);
    }
  }
  // Reading a text row gives no text.
  const char* text = "x";
  GetSetPointerSimVarCallbackText(const_cast<SIMVAR_PARAM_ROW*>(&row), 0, &text);
  EXPECT_EQ(text, nullptr);
  RemoveDebugSimVars(&sim);
  double number = 0;
  GetSetSimVarCallback(const_cast<SIMVAR_PARAM_ROW*>(&row), 0, &number);
  expect_reports({"g_pUserModuleSim"});
}

// The message-window slot as the text windows use it.
struct TextWindows {
  std::vector<std::string> made;
  std::vector<GENERIC_MESSAGE_WINDOW_PARAMS> params;
  int destroyed = 0;
};
TextWindows* g_text = nullptr;

TEST_F(SimModuleTest, TextWindowsOfTheDebugKindsComeAndGoWithTheirSwitches) {
  TextWindows text;
  g_text = &text;
  g_ViewServices.GenericMessageWindowCreate = [](const GENERIC_MESSAGE_WINDOW_PARAMS* p, const char* title) {
    g_text->made.push_back(title);
    g_text->params.push_back(*p);
    return reinterpret_cast<CGenericMessageWindow*>(static_cast<std::uintptr_t>(g_text->made.size()));
  };
  g_ViewServices.GenericMessageWindowDestroy = [](CGenericMessageWindow*) { ++g_text->destroyed; };
  const struct {
    int kind;
    const char* title;
    int x, width, height;
  } cases[] = {{0, "Lift Forces", 250, 3500, 2000},
               {7, "Aero State", 2000, 3500, 2800},
               {16, "Catapult", 4900, 3000, 1000},
               {20, "Simple Sim", 5250, 3500, 2000}};
  for (const auto& c : cases) {
    CreateDebugAeroOutputWindow(c.kind);
    CreateDebugAeroOutputWindow(c.kind);  // the kind keeps its one window
    ASSERT_EQ(text.made.back(), c.title);
    const GENERIC_MESSAGE_WINDOW_PARAMS& p = text.params.back();
    EXPECT_EQ(p.x, c.x) << c.title;
    EXPECT_EQ(p.y, c.x) << c.title;
    EXPECT_EQ(p.width, c.width) << c.title;
    EXPECT_EQ(p.height, c.height) << c.title;
    EXPECT_EQ(p.lines, 3);
    EXPECT_EQ(p.background, 0x30182157u);
    EXPECT_NE(DebugAeroOutputWindowGet(c.kind), nullptr);
  }
  EXPECT_EQ(text.made.size(), 4u);
  // A switch seen off takes its kind's window away.
  DebugAeroOutputSwitches()[7] = 1;
  EXPECT_EQ(IsDebugAeroOutputEnabled(7), 1);
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 0);
  EXPECT_EQ(text.destroyed, 1);
  EXPECT_EQ(DebugAeroOutputWindowGet(16), nullptr);
  DebugAeroOutputDeInit();
  EXPECT_EQ(text.destroyed, 4);
  EXPECT_EQ(IsDebugAeroOutputEnabled(7), 0);
  // Without the slot nothing is shown.
  g_ViewServices = {};
  CreateDebugAeroOutputWindow(3);
  EXPECT_EQ(DebugAeroOutputWindowGet(3), nullptr);
  CreateDebugAeroOutputWindow(21);
  expect_reports({"invalid DEBUG_TYPE"});
  g_text = nullptr;
}

struct ResetEntry {
  std::int32_t priority;
  void (*callback)(void*);
};
std::vector<ResetEntry> g_resets;

TEST_F(SimModuleTest, StartRegistersTheRadiosResetAndCopiesTheCutSceneSwitch) {
  ozv_test::ScopedSettingsFile settings("");
  TScopedServices<RadioServices> radios(g_RadioServices, {});
  TScopedServices<SimVarChain> chain(g_SimVarChain);
  m_world->FeResetCompleteCallbackAdd = [](std::int32_t priority, void (*callback)(void*), void*) {
    g_resets.push_back({priority, callback});
    return true;
  };
  m_world->FeResetCompleteCallbackRemove = [](void (*callback)(void*)) {
    for (auto i = g_resets.begin(); i != g_resets.end(); ++i)
      if (i->callback == callback) {
        g_resets.erase(i);
        return true;
      }
    return false;
  };
  for (const bool cutScenesOff : {false, true}) {
    g_resets.clear();
    g_bCrashCommandsSuppressed = 0;
    g_ViewServices.CutScenesDisabled = cutScenesOff ? +[] { return true; } : nullptr;
    sim_fixed_data_cache_destroy();
    module_init_SIM1();
    ASSERT_EQ(g_resets.size(), 1u);
    EXPECT_EQ(g_resets[0].priority, 30000);
    EXPECT_EQ(g_resets[0].callback, &radio_system_frontend_reset);
    EXPECT_EQ(g_bCrashCommandsSuppressed, cutScenesOff ? 1 : 0);
    // Receivers kept for a next aircraft that never came go at the end.
    g_pSavedRadioSystem = new SavedRadioSystem{new RECEIVER_TRANSPONDER, 1};
    module_deinit_SIM1();
    EXPECT_TRUE(g_resets.empty());
    EXPECT_EQ(g_pSavedRadioSystem, nullptr);
    EXPECT_EQ(g_RadioServices.FrontendReset, nullptr);
    EXPECT_EQ(g_SimVarChain.RadioNumberGet, nullptr);
    sim_fixed_data_cache_create();
  }
  g_bCrashCommandsSuppressed = 0;
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
