#include "core/src/shell/eventproc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/clipboard.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/sim1/common/simvarchain.h"
#include "tests/support/sim_double.h"
#include "core/src/window/windowlist_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/core/src/platform/win/win_fixture.h"
#include "tests/support/report_capture.h"
#include "tests/support/sim_object_double.h"

namespace {

using ozv_test::ReportCapture;

// The recording stand-ins every test starts from.
struct Recorded {
  std::map<DWORD, UINT> menu;  // last flags per command id
  int menuCalls = 0;
  std::vector<CONTROL_EVENT> keys;
  int controlsResult = 1;
  std::vector<std::string> alerts;
  std::vector<std::pair<DWORD, DWORD>> messages;  // (chain, code)
  std::vector<AWIND*> windows;
  std::map<const AWIND*, std::uint32_t> menuIds;
  std::vector<AWIND*> shown;
  std::vector<AWIND*> closedViews;
  AWIND* active = nullptr;
  int axis = 0;
  int map = 0;
  bool titles = false;
  int flightType = 0;
  double navAvailable = 1;
  std::function<void(const char*)> onAlert;
};
Recorded* g_rec = nullptr;

class Sim : public ozv_test::SimDouble {
 public:
  int VarGet(int id, int, double* value, int) override {
    *value = id == SIMVAR_NAV_AVAILABLE ? g_rec->navAvailable : 0;
    return 0;
  }
  int VarSet(int, const void*, int) override { return 0; }
};
Sim g_sim;

void chain8(DWORD code, void*) { g_rec->messages.push_back({8, code}); }
void chain16(DWORD code, void*) { g_rec->messages.push_back({CHAIN_MESSAGE, code}); }

// The main window's object, as the shell makes it: an abort hides it.
class MainObject final : public IMainWindow {
 public:
  bool IsFullScreen() override { return false; }
  HWND GetHWnd() override { return hwnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  void Hide() override { ++hides; }
  HWND hwnd = nullptr;
  int hides = 0;
};

class EventProcTest : public win_test::WinTest {
  TScopedServices<ControlsServices> m_controlsServices{g_ControlsServices, {}};
  TScopedServices<DialogsServices> m_dialogsServices{g_DialogsServices, {}};
  TScopedServices<FlightServices> m_flightServices{g_FlightServices, {}};
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};
  TScopedServices<Sim1Services> m_sim1Services{g_Sim1Services, {}};
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};

 protected:
  void SetUp() override {
    WinTest::SetUp();
    g_rec = &rec;
    event_proc_reset_for_tests();
    m_rate = {g_SimScheduler.m_nSimSpeed, g_SimScheduler.m_nSimSpeedLimit};
    m_exec = exec_state();
    m_user = g_UserSettings;
    g_ShellServices.MenuAttributeSet = [](UINT id, UINT flags) {
      ++g_rec->menuCalls;
      g_rec->menu[id] = flags;
      return 0;
    };
    g_ControlsServices.ControlsEventProc = [](CONTROL_EVENT* r, std::uint32_t* result, IControlsActions*) {
      g_rec->keys.push_back(*r);
      *result = static_cast<std::uint32_t>(g_rec->controlsResult);
    };
    g_DialogsServices.VeVovoZuduv = [](const char* message, int) {
      g_rec->alerts.push_back(message);
      if (g_rec->onAlert) g_rec->onAlert(message);
      return 1;
    };
    g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&g_sim); };
    g_WindowServices.WindowListGet = [](AWIND** out, int capacity) {
      int n = 0;
      for (AWIND* w : g_rec->windows)
        if (n < capacity) out[n++] = w;
      return n;
    };
    g_WindowServices.WindowMenuId = [](const AWIND* w) {
      auto it = g_rec->menuIds.find(w);
      return it == g_rec->menuIds.end() ? 0u : it->second;
    };
    g_WindowServices.WindowShow = [](AWIND* w) { g_rec->shown.push_back(w); };
    g_WindowServices.ViewWindowCloseInternal = [](AWIND* w, int) { g_rec->closedViews.push_back(w); };
    g_WindowServices.ActiveWindowGet = [] { return g_rec->active; };
    g_WindowServices.AxisIndicatorGet = [] { return g_rec->axis; };
    g_WindowServices.MapOrientationGet = [] { return g_rec->map; };
    g_WindowServices.WindowTitlesShownGet = [] { return g_rec->titles; };
    g_FlightServices.FlightGetType = [] { return g_rec->flightType; };
    chain_insert(8, chain8);
    chain_insert(CHAIN_MESSAGE, chain16);
    m_main = top("main");
    application_main_window_set(m_main);
    m_mainObject.hwnd = m_main;
    g_pMainWindow = &m_mainObject;
  }
  void TearDown() override {
    chain_delete(8, chain8);
    chain_delete(CHAIN_MESSAGE, chain16);
    g_SimScheduler.m_nSimSpeed = m_rate.first;
    g_SimScheduler.m_nSimSpeedLimit = m_rate.second;
    exec_state() = m_exec;
    g_UserSettings = m_user;
    event_proc_reset_for_tests();
    application_main_window_set(nullptr);
    g_pMainWindow = nullptr;
    ExitInProgress = 0;
    g_rec = nullptr;
    WinTest::TearDown();
  }
  std::vector<win_test::Seen> commands() {
    win_test::drain();
    std::vector<win_test::Seen> out;
    for (const auto& s : win_test::recorder().all())
      if (s.hwnd == m_main && s.msg == WM_COMMAND) out.push_back(s);
    win_test::recorder().clear();
    return out;
  }
  static AWIND make_window(std::int32_t type) {
    AWIND w{};
    w.type = type;
    return w;
  }

  Recorded rec;
  HWND m_main = nullptr;
  MainObject m_mainObject;

 private:
  std::pair<std::int32_t, std::int32_t> m_rate{};
  EXEC_STATE m_exec{};
  USER_SETTINGS m_user{};
};

TEST_F(EventProcTest, OldMenuCommandsBecomeKeyEvents) {
  struct Case {
    DWORD command;
    DWORD key;
    std::uint64_t data;
  };
  const Case cases[] = {
      {0x0400, 0x10053, 77}, {0x1103, 0x10037, 77}, {0x1104, 0x10027, 77}, {0x1401, 0x10019, 77},
      {0x1408, 0x10010, 77}, {0x1508, 0x10120, 77}, {0x1509, 0x10481, 77}, {0x150C, 0x10264, 1},
      {0x150D, 0x10264, 0},  {0x150E, 0x10264, 2},  {0x150F, 0x1001C, 77}, {0x1530, 0x10170, 77},
      {0x1558, 0x100A6, 0},  {0x1559, 0x100A6, 1},  {0x155A, 0x100A6, 2},  {0x155B, 0x100A6, 3},
  };
  rec.controlsResult = 5;
  for (const Case& c : cases) {
    rec.keys.clear();
    EXPECT_EQ(event_proc(c.command, 77, 3), 5);
    ASSERT_EQ(rec.keys.size(), 1u) << std::hex << c.command;
    EXPECT_EQ(rec.keys[0].event_code, c.key);
    EXPECT_EQ(static_cast<std::uint64_t>(rec.keys[0].data), c.data);
    EXPECT_EQ(rec.keys[0].source, 3u);
    EXPECT_EQ(rec.keys[0].event_processed, 0u);
  }
}

TEST_F(EventProcTest, KeyEventRangesGoToTheControls) {
  struct Case {
    DWORD code;
    bool key;
  };
  const Case cases[] = {{0x10000, true},  {0x1054A, true},  {0x1054B, false}, {0x10FFF, false}, {0x11000, true},
                        {0x1FFFF, true},  {0x20043, false}, {0x2FFFF, false}, {0x30000, true},  {0x3FFFF, true},
                        {0x40000, false}, {0xFFFF, false}};
  for (const Case& c : cases) {
    rec.keys.clear();
    rec.messages.clear();
    event_proc(c.code, 0, 0);
    EXPECT_EQ(rec.keys.size(), c.key ? 1u : 0u) << std::hex << c.code;
    if (!c.key) {
      ASSERT_FALSE(rec.messages.empty()) << std::hex << c.code;
      EXPECT_EQ(rec.messages.back(), (std::pair<DWORD, DWORD>{8, c.code}));
    }
  }
}

TEST_F(EventProcTest, TheMenuLockRefusesMostCommands) {
  event_menu_lock_set(1);
  g_SimScheduler.m_nSimSpeed = 256;
  EXPECT_EQ(event_proc(0x1421, 0, 0), 0);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 256);
  for (DWORD passes : {0x110Au, 0x1103u, 0x110Eu, 0x1403u, 0x1405u, 0x7F00u, 0x7FFFu, 0xFFFFu, 0x20000u}) {
    rec.messages.clear();
    rec.keys.clear();
    event_proc(passes, 0, 0);
    EXPECT_TRUE(!rec.messages.empty() || !rec.keys.empty()) << std::hex << passes;
  }
  rec.messages.clear();
  for (DWORD refused : {0x1201u, 0x1501u, 0x7EFFu, 0xFFFEu, 0x0100u}) EXPECT_EQ(event_proc(refused, 0, 0), 0);
  EXPECT_TRUE(rec.messages.empty());
  // A flight read lifts it.
  event_chain_message_handler(36, nullptr);
  EXPECT_EQ(event_menu_lock_get(), 0);
  EXPECT_EQ(rec.menu[0x1002], 0u);
  EXPECT_EQ(rec.menu[0x1005], 0u);
  EXPECT_EQ(event_proc(0x1421, 0, 0), 1);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 64);
}

// A world object that lives on the test's stack.
using StackObject = ozv_test::CountedSimObject;

// The real world registry: from message 54 to 55 the shell's listener hears
// every registration and lifts the menu lock for the user's object.
TEST_F(EventProcTest, TheUsersRegistrationLiftsTheMenuLockFromMessage54To55) {
  TScopedServices<SceneryServices> scenery(g_SceneryServices);
  world_init();
  IWorld* world = scenedb_get_world();
  const struct Case {
    const char* what;
    DWORD before;  // the message sent first, 0 for none
    bool user;
    int lock;
  } cases[] = {
      {"no listener yet", 0, true, 1},
      {"the user after 54", 54, true, 0},
      {"another object", 0, false, 1},
      {"the user after 55", 55, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) event_chain_message_handler(c.before, nullptr);
    event_menu_lock_set(1);
    StackObject object;
    object.user = c.user;
    ASSERT_EQ(world->RegisterObject(&object, REQUEST_NEW_ID, false), &object);
    EXPECT_EQ(event_menu_lock_get(), c.lock);
    world->RemoveObject(&object);
    EXPECT_EQ(object.refs, 1u);
  }
  world_deinit();  // no listener left to report
}

TEST_F(EventProcTest, RateCommandsSetTheSimulationRate) {
  for (DWORD n = 0; n < 10; ++n) {
    EXPECT_EQ(event_proc(0x1421 + n, 0, 0), 1);
    EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 64 << n);
  }
}

TEST_F(EventProcTest, ChainEventsAndUnknownCodes) {
  const std::pair<DWORD, DWORD> cases[] = {{0x20000, 64}, {0x20003, 67}, {0x20005, 69},
                                           {0x2000C, 70}, {0x2000D, 58}};
  for (const auto& c : cases) {
    rec.messages.clear();
    EXPECT_EQ(event_proc(c.first, 0, 0), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], (std::pair<DWORD, DWORD>{CHAIN_MESSAGE, c.second}));
  }
  // Any other code goes to chain 8 and is handled only when a listener says so.
  EXPECT_EQ(event_proc(0x20025, 0, 0), 0);
  auto handler = [](DWORD, void* data) { static_cast<CONTROL_EVENT*>(data)->event_processed = 1; };
  chain_insert(8, handler);
  EXPECT_EQ(event_proc(0x20026, 0, 0), 1);
  chain_delete(8, handler);
}

TEST_F(EventProcTest, DeactivationPostsPauseOnlyAfterTheFirstFrame) {
  g_UserSettings.pauseOnLostFocus = 1;
  exec_state().frameCounter = 0;
  event_proc(EVENT_ACTIVATE, 0, 0);
  EXPECT_TRUE(commands().empty());
  exec_state().frameCounter = 1;
  event_proc(EVENT_ACTIVATE, 1, 0);
  EXPECT_TRUE(commands().empty());
  event_proc(EVENT_ACTIVATE, 0, 0);
  const auto posted = commands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, KEY_PAUSE_ON);
  g_UserSettings.pauseOnLostFocus = 0;
  event_proc(EVENT_ACTIVATE, 0, 0);
  EXPECT_TRUE(commands().empty());
  std::vector<DWORD> codes;
  for (const auto& m : rec.messages)
    if (m.first == CHAIN_MESSAGE) codes.push_back(m.second);
  EXPECT_EQ(codes, (std::vector<DWORD>{60, 59, 60, 60}));
}

TEST_F(EventProcTest, WindowEventsUseOnlyListedWindows) {
  AWIND view = make_window(WINDOW_TYPE_VIEW);
  AWIND other = make_window(0);
  AWIND stray = make_window(WINDOW_TYPE_VIEW);
  other.window_flags = WF_VISIBLE;
  rec.windows = {&view, &other};
  EXPECT_EQ(event_proc(EVENT_WINDOW_DOCK_TOGGLE, reinterpret_cast<UINT_PTR>(&stray), 0), 1);
  EXPECT_EQ(stray.window_flags, 0u);
  event_proc(EVENT_WINDOW_DOCK_TOGGLE, reinterpret_cast<UINT_PTR>(&view), 0);
  EXPECT_EQ(view.window_flags, WF_UNDOCKED);
  event_proc(IDM_WINDOW_UNDOCK, reinterpret_cast<UINT_PTR>(&view), 0);
  EXPECT_EQ(view.window_flags, 0u);
  // A made-up address is never followed.
  event_proc(EVENT_WINDOW_CLOSE, 0x1234, 0);
  event_proc(EVENT_WINDOW_SHOW, reinterpret_cast<UINT_PTR>(&stray), 0);
  EXPECT_TRUE(rec.shown.empty());
  EXPECT_TRUE(rec.closedViews.empty());
  event_proc(EVENT_WINDOW_SHOW, reinterpret_cast<UINT_PTR>(&other), 0);
  EXPECT_TRUE(rec.shown.empty());  // only view windows are shown
  event_proc(EVENT_WINDOW_SHOW, reinterpret_cast<UINT_PTR>(&view), 0);
  EXPECT_EQ(rec.shown, (std::vector<AWIND*>{&view}));
  event_proc(EVENT_WINDOW_CLOSE, reinterpret_cast<UINT_PTR>(&view), 0);
  EXPECT_EQ(rec.closedViews, (std::vector<AWIND*>{&view}));
  event_proc(EVENT_WINDOW_CLOSE, reinterpret_cast<UINT_PTR>(&other), 0);
  EXPECT_EQ(other.window_flags & WF_VISIBLE, 0u);
}

TEST_F(EventProcTest, WindowSelectionShowsTheWindowWithThatMenuId) {
  AWIND panel = make_window(WINDOW_TYPE_PANEL);
  AWIND view = make_window(WINDOW_TYPE_VIEW);
  rec.windows = {&panel, &view};
  rec.menuIds = {{&panel, 0x105}, {&view, 0x105}};
  EXPECT_EQ(event_proc(0x105, 0, 0), 1);
  EXPECT_EQ(rec.shown, (std::vector<AWIND*>{&view}));
  EXPECT_EQ(event_proc(0x106, 0, 0), 1);
  EXPECT_EQ(rec.shown.size(), 1u);
}

TEST_F(EventProcTest, AlertsRaisedDuringTheModalLoopShowInOrder) {
  // A shows and, while it is up, B and C arrive; while B is up, D arrives.
  rec.onAlert = [](const char* text) {
    const std::string t = text;
    if (t == "A") {
      event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 0, "B")), 0);
      event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 0, "C")), 0);
    } else if (t == "B") {
      event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 0, "D")), 0);
    }
  };
  EXPECT_EQ(event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 0, "A")), 0), 1);
  EXPECT_EQ(rec.alerts, (std::vector<std::string>{"A", "B", "C", "D"}));
  char clip[8] = "";
  plat::win::GetClipboardText(clip, sizeof clip);
  EXPECT_STREQ(clip, "D");
  // Nothing is left waiting.
  rec.onAlert = nullptr;
  event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 0, "E")), 0);
  EXPECT_EQ(rec.alerts.size(), 5u);
}

TEST_F(EventProcTest, AnExitAnswerOrExitFlagEndsTheProgram) {
  g_DialogsServices.VeVovoZuduv = [](const char*, int) { return 8; };
  event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 0, "inform")), 0);
  EXPECT_EQ(application_is_exiting(), 0);
  event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(8, 0, "exit?")), 0);
  EXPECT_EQ(application_is_exiting(), 1);
  EXPECT_EQ(m_mainObject.hides, 1);
  ExitInProgress = 0;
  g_DialogsServices.VeVovoZuduv = [](const char*, int) { return 1; };
  event_proc(EVENT_ALERT, reinterpret_cast<UINT_PTR>(alert_record_create(2, 1, "bye")), 0);
  EXPECT_EQ(application_is_exiting(), 1);
}

TEST_F(EventProcTest, MenusWhileLockedShowTheReducedSet) {
  event_menu_lock_set(1);
  update_menus();
  const std::map<DWORD, UINT> want = {{0x1102, 0}, {0x1103, 0}, {0x1104, 2}, {0x110E, 0}, {0x110A, 0},
                                      {0x1408, 2}, {0x140C, 2}, {0x1401, 2}, {0x1402, 2}};
  EXPECT_EQ(rec.menu, want);
}

TEST_F(EventProcTest, MenusFollowTheProgramsState) {
  AWIND view1 = make_window(WINDOW_TYPE_VIEW);
  AWIND view2 = make_window(WINDOW_TYPE_VIEW);
  rec.windows = {&view1};
  rec.menuIds = {{&view1, 0x110}, {&view2, 0x111}};
  rec.axis = 2;
  rec.map = 0;
  g_SimScheduler.m_nSimSpeed = 1024;
  update_menus();
  EXPECT_EQ(rec.menu[0x1508], 2u);  // one view: close-view greyed
  EXPECT_EQ(rec.menu[0x155A], 1u);
  EXPECT_EQ(rec.menu[0x1558], 0u);
  EXPECT_EQ(rec.menu[0x150D], 1u);  // orientation 0
  EXPECT_EQ(rec.menu[0x150C], 0u);
  EXPECT_EQ(rec.menu[0x1425], 1u);  // 1024 = 4x
  EXPECT_EQ(rec.menu[0x1421], 0u);
  EXPECT_EQ(rec.menu[0x1505], 2u);  // no active window
  EXPECT_EQ(rec.menu[0x1507], 2u);
  EXPECT_EQ(rec.menu[0x1202], 0u);
  EXPECT_EQ(rec.menu[0x1201], 0u);

  rec.windows = {&view1, &view2};
  rec.active = &view2;
  view2.window_flags = WF_UNDOCKED;
  rec.map = 1;
  rec.navAvailable = 0;
  rec.flightType = 1;
  update_menus();
  EXPECT_EQ(rec.menu[0x1508], 0u);
  EXPECT_EQ(rec.menu[0x1507], 1u);
  EXPECT_EQ(rec.menu[0x150C], 1u);
  EXPECT_EQ(rec.menu[0x150D], 0u);
  EXPECT_EQ(rec.menu[0x1202], 2u);
  EXPECT_EQ(rec.menu[0x1201], 2u);
  EXPECT_EQ(rec.menu[0x110], 0u);
  EXPECT_EQ(rec.menu[0x111], 1u);
}

// The user's real object answers the menus' reads: NAV AVAILABLE and the
// partial-panel switches come from its radios, and without radios nothing
// answers.
TEST_F(EventProcTest, MenusReadTheRealObjectsRadios) {
  static double nav = 0, partial = 0;
  SimVarChain radios;
  radios.RadioNumberGet = [](RadioSystem*, int id, int* units, double* value, int) {
    if (id == SIMVAR_NAV_AVAILABLE) {
      *value = nav;
    } else if (id == SIMVAR_PARTIAL_PANEL_ADF || id == SIMVAR_PARTIAL_PANEL_TRANSPONDER ||
               id == SIMVAR_PARTIAL_PANEL_NAV) {
      *value = partial;
    } else {
      return -1;
    }
    *units = UNITS_ENUM;
    return 0;
  };
  TScopedServices<SimVarChain> chain(g_SimVarChain, radios);
  static ModuleSim* user = nullptr;
  ModuleSim sim(nullptr, "Airplane", 1);
  user = &sim;
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(user); };
  int marker = 0;
  const struct {
    bool radios;
    double nav, partial;
    UINT want;  // 0 enabled, 2 greyed
  } cases[] = {{true, 1, 0, 0u}, {true, 1, 1, 2u}, {true, 0, 0, 2u}, {false, 1, 0, 2u}};
  for (const auto& c : cases) {
    sim.m_pRadioSystem = c.radios ? reinterpret_cast<RadioSystem*>(&marker) : nullptr;
    nav = c.nav;
    partial = c.partial;
    update_menus();
    EXPECT_EQ(rec.menu[0x1202], c.want) << c.radios << c.nav << c.partial;
  }
  sim.m_pRadioSystem = nullptr;
  user = nullptr;
}

TEST_F(EventProcTest, UnknownIndicatorValuesAreReportedAndNothingChecked) {
  rec.axis = 4;
  rec.map = -1;
  ReportCapture reports;
  update_menus();
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Unknown Axis Indicator ENUM value"), 2);
  for (DWORD id = 0x1558; id <= 0x155B; ++id) EXPECT_EQ(rec.menu[id], 0u);
  for (DWORD id = 0x150B; id <= 0x150E; ++id) EXPECT_EQ(rec.menu[id], 0u);
}

TEST_F(EventProcTest, MenusNeedAUserSimulation) {
  g_Sim1Services.UserSimGet = nullptr;
  ReportCapture reports;
  event_chain_message_handler(64, nullptr);
  EXPECT_TRUE(reports.contains("Bad pSim"));
  EXPECT_EQ(rec.menuCalls, 0);
}

TEST_F(EventProcTest, LoadFlightEventLoadsAndClearsTheTemporaryFlight) {
  static std::string loaded;
  static int deleted = 0;
  deleted = 0;
  g_FlightServices.FlightLoadInternal = [](FlightFileInfo* f, int, int) {
    loaded = f->path;
    return f->type == 39 ? 0 : -1;
  };
  g_FlightServices.FlightDeleteTemporaryFiles = [] { ++deleted; };
  EXPECT_EQ(event_proc(EVENT_LOAD_FLIGHT, reinterpret_cast<UINT_PTR>("Flights\\a.flt"), 0), 1);
  EXPECT_EQ(loaded, "Flights\\a.flt");
  EXPECT_EQ(deleted, 1);
  g_FlightServices.FlightLoadInternal = nullptr;
  event_proc(EVENT_LOAD_FLIGHT, reinterpret_cast<UINT_PTR>("Flights\\b.flt"), 0);
  EXPECT_EQ(deleted, 1);
}

TEST_F(EventProcTest, WindowPauseRequestIsStored) {
  event_proc(EVENT_WINDOW_PAUSE, 2, 0);
  EXPECT_EQ(exec_state().windowPauseRequest, 2);
}

}  // namespace
