// The start-up sequence over content trees made by the tests: the language
// file search, the settings file, the second instance, the machine and
// content checks, and a full start with every absent subsystem traced.
#include "core/src/shell/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/containers/acontain.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/controls/joystick.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/platform/shell/curdir.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/mmtimer.h"
#include "core/src/platform/sys/thread.h"
#include "core/src/platform/win/instance.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"
#include "core/src/scenery/bgl/bgl_services.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/exitinstance.h"
#include "core/src/shell/handover.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/executive.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/shell/messageloop.h"
#include "core/src/shell/splash.h"
#include "core/src/shell/startupcallbacks.h"
#include "core/src/shell/startupstate.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/terrain/terrain_services.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;
namespace win = plat::win;

std::vector<UINT> g_messages;
int record_message(UINT id, const char*, const char*, UINT, UINT) {
  g_messages.push_back(id);
  return 1;
}

struct Box {
  std::string text;
  std::string caption;
};
std::vector<Box> g_boxes;
int record_box(void*, const char* text, const char* caption, UINT) {
  g_boxes.push_back({text, caption});
  return 1;
}

std::uint64_t plenty_memory() { return 8ull << 30; }
std::uint64_t little_memory() { return 32ull << 20; }
int no_remote() { return 0; }
int remote() { return 1; }
bool plenty_disk(std::uint64_t* bytes) {
  *bytes = 100ull << 30;
  return true;
}
bool little_disk(std::uint64_t* bytes) {
  *bytes = 1 << 20;
  return true;
}
const STARTUP_MACHINE_PROBE kGoodMachine{plenty_memory, no_remote, plenty_disk};

std::string program_form(const fs::path& p) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// What a full start reports while these subsystems are not built: the
// sound, the ATC server's options, the terrain.
const std::vector<ozv_test::ExpectedReport> kAbsentAtStart = {
    {DEBUGR_LEVEL_ASSERT, "Audio API failed to load"},
    {DEBUGR_LEVEL_ASSERT, "m_pInstance"},
    {DEBUGR_LEVEL_ASSERT, "Pipeline::Init failed"},
    {DEBUGR_LEVEL_ASSERT, "terrain engine failed to initialize"},
    {DEBUGR_LEVEL_ASSERT, "g_pTerrainEngine != NULL"}};

// The same with the controls started over this test's language file, which
// has none of the key events' descriptions their start-up check looks for
// and names no default mapping document for the keyboard maps nor for the
// mouse pseudo-controllers.
std::vector<ozv_test::ExpectedReport> absent_with_controls() {
  std::vector<ozv_test::ExpectedReport> list = kAbsentAtStart;
  list.push_back({DEBUGR_LEVEL_ASSERT, "0 != count"});
  list.push_back({DEBUGR_LEVEL_ASSERT, "keyboard mappings!"});
  list.push_back({DEBUGR_LEVEL_ASSERT, "state load failed!"});
  return list;
}

bool chain_holds(int chain, CHAIN_FUNCTION function) {
  const CHAIN_LIST* list = chain_list_get(chain);
  for (int i = 0; list && i < list->count; ++i)
    if (list->entries[i].function == reinterpret_cast<CHAIN_FUNCTION_ANY>(function) &&
        !(list->entries[i].flags & CHAIN_ENTRY_DELETED))
      return true;
  return false;
}

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    m_root = fs::temp_directory_path() / ("ozv_startup_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(m_root, ec);
    fs::create_directories(m_root / "app");
    fs::create_directories(m_root / "config");
    fs::create_directories(m_root / "shared");
    fs::create_directories(m_root / "data");
    fs::create_directories(m_root / "runtime");
    fs::create_directories(m_root / "elsewhere");
    m_oldCwd = fs::current_path();
    saveEnv("XDG_CONFIG_HOME", (m_root / "config").string());
    saveEnv("XDG_RUNTIME_DIR", (m_root / "runtime").string());
    // The scenery front end keeps its cache, indexes and configuration in
    // the shared data folder: a scratch one, never the machine's.
    saveEnv("XDG_DATA_DIRS", (m_root / "shared").string());
    saveEnv("XDG_DATA_HOME", (m_root / "data").string());
    file_shell_path_cache_clear();
    fs::current_path(m_root / "app");
    {
      // The caption, and the camera categories' titles the view menus show.
      std::ofstream lang(m_root / "app" / "lang_en.txt");
      const std::map<int, const char*> texts = {{3, "Ozv Test"}, {153, "Cockpit"}, {154, "Outside"},
                                                {155, "Tower"},  {157, "Aircraft"}, {158, "Air Traffic"},
                                                {159, "Multiplayer"}, {160, "Scenery"}, {161, "Custom"}};
      for (int i = 0; i <= 161; ++i) {
        lang << "IDS_" << i;
        if (texts.count(i)) lang << ' ' << texts.at(i);
        lang << '\n';
      }
    }
    // The program's cameras, copied for the user at the simulation's start.
    fs::copy_file(fs::path(OZV_SOURCE_DIR) / "content" / "Cameras.cfg", m_root / "app" / "Cameras.cfg");
    // The master scenery configuration the front end installs at its start.
    fs::copy_file(fs::path(OZV_SOURCE_DIR) / "content" / "Scenery.cfg", m_root / "app" / "Scenery.cfg");
    startup_program_path_set_for_test(program_form(m_root / "app" / "ozv").c_str());
    startup_machine_probe_set_for_test(&kGoodMachine);
    g_messages.clear();
    g_boxes.clear();
    win::MessageBoxSetHook(record_box, nullptr);
    command_line_set_arguments(0, nullptr);
    CrackArgument(0, nullptr);
    ExitInProgress = 0;
    m_event = win::CreateInstanceEventA("VADORIZ");
  }
  void TearDown() override {
    // The timer first, as the main window's close does: its ticks read the
    // main window from the timer's thread.
    application_timer_stop();
    HWND hwnd = nullptr;
    application_handles_get(&hwnd, nullptr);
    if (hwnd && win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
    application_main_window_set(nullptr);
    win::InstanceStopServing();
    splash_destroy();
    // A start the test did not shut down leaves every module up: the
    // program's own shutdown callback and module shutdowns end them.
    // Otherwise the next start in this process would register its key
    // actions, controllers and camera definitions a second time.
    if (startup_state().systemsCreated) {
      if (chain_holds(CHAIN_MESSAGE, &event_chain_message_handler)) {
        application_exit_begin();
        qz_shutdown();
      }
      DeinitSystems();
    }
    // A start that stopped earlier leaves the executive's modules up, and
    // the simulation module with its groups.
    if (exec_guid_library()) exec_deinit();
    sim_message_chain(321, nullptr);
    module_deinit_SIM1();
    // And the world registry with its listeners: the shutdown message takes
    // them off unless the program's own shutdown sent it (and took the
    // shell's message handler out), then the registry ends as DeinitSystems
    // ends it.
    if (scenedb_get_world()) {
      if (chain_holds(CHAIN_MESSAGE, &event_chain_message_handler)) chain_broadcast(CHAIN_MESSAGE, 55, nullptr);
      world_deinit();
    }
    // What the program's shutdown releases (the keyboard hook, the window
    // classes), and the two classes it keeps for the process's life.
    ApplicationDeinit();
    win::UnregisterClassA(UI_MANAGER_CLASS, nullptr);
    win::UnregisterClassA(FRAME_WINDOW_CLASS, nullptr);
    if (startup_state().chainsStarted) chain_deinit();
    cab_file_deinit();  // start-up made the cabinet reader; shutdown ends it
    if (m_event) win::CloseInstanceEvent(m_event);
    win::MessageBoxSetHook(nullptr, nullptr);
    startup_machine_probe_set_for_test(nullptr);
    startup_program_path_set_for_test(nullptr);
    plat::sys::MmTimerSetCapsForTest(nullptr, false);
    language_strings_free();
    purge_reader(configuration_main_file_get());
    configuration_main_file_set(nullptr);
    command_line_set_arguments(0, nullptr);
    CrackArgument(0, nullptr);
    ExitInProgress = 0;
    StartupInProgress = 0;
    startup_state() = STARTUP_STATE{};
    fs::current_path(m_oldCwd);
    for (auto& [name, value] : m_env) {
      if (value.second)
        ::setenv(name.c_str(), value.first.c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    file_shell_path_cache_clear();
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  void saveEnv(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    m_env.push_back({name, {old ? old : "", old != nullptr}});
    ::setenv(name, value.c_str(), 1);
  }
  void folders(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      std::string p = n;
      for (char& c : p)
        if (c == '\\') c = '/';
      fs::create_directories(m_root / "app" / p);
    }
  }
  void full_tree() {
    folders({"terrain", "Scenery\\BASE\\Scenery\\Dem4km", "Scenery\\BASE\\Scenery\\lclookup",
             "Scenery\\BASE\\Scenery\\Seasons", "Scenery\\BASE\\Scenery\\worldlc"});
    // The property definitions the program ships beside itself.
    fs::copy(fs::path(OZV_SOURCE_DIR) / "content" / "PropDefs", m_root / "app" / "PropDefs",
             fs::copy_options::recursive);
  }
  void args(std::vector<const char*> list) {
    list.insert(list.begin(), "ozv");
    m_args = list;
    command_line_set_arguments(static_cast<int>(m_args.size()), m_args.data());
  }
  int start() {
    cab_file_deinit();  // a start before in the same test made one
    return Application::Instance()->InitInstance(nullptr, SW_SHOWNORMAL, 1, record_message, m_event);
  }
  std::string settings_path() {
    char path[MAX_PATH] = "";
    file_shell_path_make(SHELL_FOLDER_APPDATA, path, sizeof path, nullptr, "ozv.CFG");
    return path;
  }

  fs::path m_root;
  fs::path m_oldCwd;
  HANDLE m_event = nullptr;
  std::vector<const char*> m_args;
  std::vector<std::pair<std::string, std::pair<std::string, bool>>> m_env;
};

TEST_F(Startup, WithoutLangFileAnywhereThePlainBoxEndsIt) {
  fs::current_path(m_root / "elsewhere");
  fs::remove(m_root / "app" / "lang_en.txt");
  EXPECT_EQ(start(), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text,
            "Unable to find lang_en.txt, application will now close.\nCheck the working directory is set correctly.");
  EXPECT_EQ(g_boxes[0].caption, "Zavore Dozuzuz");
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(Startup, TheProgramsFolderIsTakenWhenTheCurrentOneHasNoLangFile) {
  fs::current_path(m_root / "elsewhere");
  EXPECT_EQ(start(), 0);  // no content folders: message 17, then 9
  EXPECT_EQ(fs::current_path(), m_root / "app");
  EXPECT_TRUE(CheckCurrentDirectory());
  EXPECT_EQ(std::string(szAppPath), program_form(m_root / "app") + "\\");
  EXPECT_EQ(startup_state().caption, std::string("Ozv Test"));
}

TEST_F(Startup, ContentFoldersAreCheckedInOrder) {
  struct Case {
    std::vector<const char*> present;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {{}, {17, 9}},
      {{"terrain"}, {9}},
      {{"scenery"}, {17, 10}},
      {{"terrain", "Scenery\\BASE\\Scenery\\Dem4km"}, {12}},
      {{"terrain", "Scenery\\BASE\\Scenery\\Dem4km", "Scenery\\BASE\\Scenery\\lclookup"}, {11}},
      {{"terrain", "Scenery\\BASE\\Scenery\\Dem4km", "Scenery\\BASE\\Scenery\\lclookup",
        "Scenery\\BASE\\Scenery\\Seasons"},
       {13}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    for (const char* f : c.present) folders({f});
    g_messages.clear();
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(g_messages, c.messages) << (c.present.empty() ? "none" : c.present.back());
  }
}

TEST_F(Startup, MachineChecksShowTheirMessages) {
  full_tree();
  const STARTUP_MACHINE_PROBE lowMemory{little_memory, no_remote, plenty_disk};
  const STARTUP_MACHINE_PROBE lowDisk{plenty_memory, no_remote, little_disk};
  const STARTUP_MACHINE_PROBE remoteSession{plenty_memory, remote, plenty_disk};
  const struct {
    const STARTUP_MACHINE_PROBE* probe;
    UINT message;
  } cases[] = {{&lowMemory, 6}, {&lowDisk, 14}, {&remoteSession, 21}};
  for (const auto& c : cases) {
    startup_machine_probe_set_for_test(c.probe);
    g_messages.clear();
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(g_messages, std::vector<UINT>{c.message});
    splash_destroy();
    language_strings_free();
  }
}

TEST_F(Startup, FirstStartCopiesTheProgramsDefaultsIntoTheSettingsFile) {
  // The defaults allow remote sessions: the low disk is then not checked.
  std::ofstream(m_root / "app" / "ozv.INI") << "[MAIN]\nALLOW_REMOTE_SESSION=1\nMarker=7\n";
  const STARTUP_MACHINE_PROBE remoteLowDisk{plenty_memory, remote, little_disk};
  startup_machine_probe_set_for_test(&remoteLowDisk);
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(g_messages, (std::vector<UINT>{17, 9}));
  int marker = 0;
  configuration_int_get("MAIN", "Marker", &marker);
  EXPECT_EQ(marker, 7);
  char moniker[8] = "";
  configuration_string_get("LANGUAGE", "MONIKER", moniker, sizeof moniker);
  EXPECT_STREQ(moniker, "en");
  EXPECT_EQ(std::string(startup_state().settingsPath), settings_path());
}

TEST_F(Startup, ResetIniReplacesTheSettingsWithTheDefaults) {
  std::ofstream(m_root / "app" / "ozv.INI") << "[MAIN]\nMarker=7\n";
  EXPECT_EQ(start(), 0);
  configuration_int_set("MAIN", "Marker", 99);
  TearDown();
  SetUp();
  std::ofstream(m_root / "app" / "ozv.INI") << "[MAIN]\nMarker=7\n";
  args({"/RESETINI"});
  EXPECT_EQ(start(), 0);
  int marker = 0;
  configuration_int_get("MAIN", "Marker", &marker);
  EXPECT_EQ(marker, 7);
}

TEST_F(Startup, SettingsThatCannotBeWrittenEndStartUpWithMessage20) {
  // The settings folder's parent is a file: nothing can be made there.
  std::ofstream(m_root / "blocker") << "x";
  saveEnv("XDG_CONFIG_HOME", (m_root / "blocker").string());
  file_shell_path_cache_clear();
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(g_messages, std::vector<UINT>{20}) << settings_path();
}

TEST_F(Startup, ASecondStartWithoutRequestShowsMessage15) {
  win::CloseInstanceEvent(m_event);
  HANDLE other = win::CreateInstanceEventA("VADORIZ");
  m_event = nullptr;  // another instance is starting
  full_tree();
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(g_messages, std::vector<UINT>{15});
  win::CloseInstanceEvent(other);
}

struct Received {
  std::atomic<int> calls{0};
  HANDOVER_RECORD record{};
};
Received g_received;

LRESULT running_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData == HANDOVER_COPYDATA_ID && data->cbData == sizeof(HANDOVER_RECORD))
      std::memcpy(&g_received.record, data->lpData, sizeof(HANDOVER_RECORD));
    ++g_received.calls;
    return 1;
  }
  return win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The first instance: a window on a thread of its own, served under the
// main class's name.
class RunningInstance {
 public:
  RunningInstance() {
    m_thread = std::thread([this] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = running_proc;
      wc.lpszClassName = "OzvRunningInstance";
      win::RegisterClassA(&wc);
      HWND hwnd = win::CreateWindowExA(0, "OzvRunningInstance", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
      win::InstanceServeWindow(MAIN_CLASS, hwnd);
      m_threadId = plat::sys::GetCurrentThreadId();
      m_ready = true;
      MSG msg;
      while (win::GetMessageA(&msg, nullptr, 0, 0) > 0) win::DispatchMessageA(&msg);
      win::InstanceStopServing();
      win::DestroyWindow(hwnd);
      win::UnregisterClassA("OzvRunningInstance", nullptr);
    });
    while (!m_ready) std::this_thread::yield();
  }
  ~RunningInstance() {
    win::PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }

 private:
  std::thread m_thread;
  std::atomic<bool> m_ready{false};
  DWORD m_threadId = 0;
};

TEST_F(Startup, ASecondStartHandsItsFlightFileOverAndEndsQuietly) {
  RunningInstance first;
  g_received.calls = 0;
  args({"Flights\\a.flt"});
  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(startup_state().handedOver, 1);  // not a failed start
  ASSERT_EQ(g_received.calls.load(), 1);
  EXPECT_EQ(g_received.record.event, APP_EVENT_OPEN_FLIGHT);
  EXPECT_EQ(g_received.record.parameter, 39u);
  // A relative name goes over as a full path.
  EXPECT_EQ(std::string(g_received.record.first), program_form(m_root / "app") + "\\Flights\\a.flt");
}

TEST_F(Startup, ASecondStartWithAnotherFileTypeOrNoRequestShowsMessage15) {
  RunningInstance first;
  const std::vector<std::vector<const char*>> lines = {{"route.PLN"}, {}};
  for (const auto& line : lines) {
    g_received.calls = 0;
    g_messages.clear();
    args(line);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(g_messages, std::vector<UINT>{15});
    EXPECT_EQ(g_received.calls.load(), 0);
    language_strings_free();
  }
}

TEST_F(Startup, ModelViewRequestsCarryTheirModeAndPaths) {
  EXPECT_EQ(model_view_mode("", false), 1u);
  EXPECT_EQ(model_view_mode("aircraft", true), 1u);
  EXPECT_EQ(model_view_mode("SCENERYGROUND", true), 3u);
  EXPECT_EQ(model_view_mode("boat", true), 0u);
  RunningInstance first;
  g_received.calls = 0;
  args({"/MV:Scenery", "/MODELPATH:models\\tower.mdl", "/TEXTUREPATH:texture"});
  EXPECT_EQ(start(), 0);
  ASSERT_EQ(g_received.calls.load(), 1);
  EXPECT_EQ(g_received.record.event, APP_EVENT_VIEW_MODEL);
  EXPECT_EQ(g_received.record.parameter, 2u);
  EXPECT_STREQ(g_received.record.first, "models\\tower.mdl");
  EXPECT_STREQ(g_received.record.second, "texture");
}

TEST_F(Startup, AFullStartOpensTheMainWindowAndTracesEveryAbsentModule) {
  full_tree();
  ozv_test::ReportCapture capture;
  ASSERT_EQ(start(), 1) << (g_messages.empty() ? 0u : g_messages[0]);
  HWND hwnd = Application::Instance()->GetMainWindow(0);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Application::Instance()->GetMainWindow(1), nullptr);
  char cls[32] = "";
  win::GetClassNameA(hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, MAIN_CLASS);
  EXPECT_NE(g_pMainWindow, nullptr);
  char name[32] = "";
  plat::sys::GetCurrentThreadName(name, sizeof name);
  EXPECT_STREQ(name, "Primary");
  EXPECT_EQ(startup_state().systemsReady, 1);
  EXPECT_EQ(startup_state().systemsCreated, 1);
  EXPECT_EQ(StartupInProgress, 0);
  EXPECT_EQ(ExitInProgress, 0);
  EXPECT_FALSE(capture.contains("InitSystems: module_init_WINDOW absent"));
  // The vehicle catalogue's module is built in: its message handler is on
  // the chain, and the world's start message gave it the category indexes.
  EXPECT_FALSE(capture.contains("module_init_ACONTAIN absent"));
  EXPECT_TRUE(chain_holds(CHAIN_MESSAGE, &ChainMessageHandlerAC));
  EXPECT_NE(g_categoryAirplane, SIM_CATEGORY_COUNT);
  // Ground vehicles and animals are made through their category rows.
  EXPECT_NE(g_SimCategoryManager.Row(4)->creator, nullptr);
  EXPECT_NE(g_SimCategoryManager.Row(10)->creator, nullptr);
  // The 3D module is built in: its start made the display-list variables
  // and put the beacon tick on the 6 Hz chain.
  EXPECT_NE(g_BglServices.VarRead16, nullptr);
  EXPECT_TRUE(chain_holds(5, g_BglServices.BeaconTick));
  EXPECT_TRUE(capture.contains("InitSystems: weather_init absent"));
  EXPECT_TRUE(capture.contains("Audio API failed to load"));
  // General materials come from the graphics layer's pool.
  ASSERT_NE(g_G2dServices.CreateGeneralMaterial, nullptr);
  IG2DMaterial* material = g_G2dServices.CreateGeneralMaterial(41);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetShader(), 41u);
  material->Release();
  // The scheduler is built in: started, and with no user object it never steps.
  EXPECT_FALSE(capture.contains("module_init_SIMSCHEDULER absent"));
  EXPECT_TRUE(GetUnitTestManager()->IsStateReached("CoreSimReady"));
  // The terrain module is built in: the engine is tried, and without the
  // pipeline's locks it fails its start and the program goes on without it.
  EXPECT_FALSE(capture.contains("terrain_create_instance absent"));
  EXPECT_TRUE(capture.contains("Pipeline::Init failed"));
  EXPECT_EQ(g_pTerrainEngine, nullptr);
  chain_broadcast(CHAIN_PRE_FRAME, 0, nullptr);
  EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), 0.0);
  EXPECT_FALSE(GetUnitTestManager()->IsStateReached("SimSchedulerReady"));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_TRACE, "Start-up done: the main window is open.\n"), 1);
  MSG msg;
  EXPECT_TRUE(win::PeekMessageA(&msg, hwnd, WM_L_VIDEODONE, WM_L_VIDEODONE, PM_REMOVE));
  EXPECT_TRUE(g_messages.empty());
  plat::sys::SetCurrentThreadName("shell_tests");
}

// An observer ahead of every other registry: it sees each key event and
// never stops one.
std::vector<DWORD> g_keyEvents;
void record_key_event(CONTROLS_ACTION_RECORD* action) { g_keyEvents.push_back(action->event_code); }
std::vector<DWORD> g_chainMessages;
void record_chain_message(DWORD code, void*) { g_chainMessages.push_back(code); }

TEST_F(Startup, ClosingTheMainWindowRunsTheShutdownAndEndsTheLoop) {
  TScopedServices<ControlsServices> controls(g_ControlsServices);
  full_tree();
  ozv_test::ExpectReports absent(absent_with_controls());
  ASSERT_EQ(start(), 1);
  HWND hwnd = Application::Instance()->GetMainWindow(0);
  ASSERT_NE(hwnd, nullptr);
  // The simulation's fixed groups live from start-up finished to shut-down.
  const char* const simGroups[] = {"6HzSimGroup", "SystemFailuresGroup", "ForceFeedbackGroup"};
  for (const char* name : simGroups) EXPECT_TRUE(g_SimScheduler.FindScheduleGroup(name)) << name;
  // The controls started the controllers: the two mouse pseudo-controllers,
  // polled on the frame chain.
  EXPECT_EQ(joystick_count(), 2);
  EXPECT_TRUE(chain_holds(1, &joystick_frame_poll));
  g_keyEvents.clear();
  IControlsActions* observer = nullptr;
  ASSERT_EQ(IControlsActions_New(&observer), S_OK) << "the controls are built in";
  ASSERT_EQ(observer->SetPriorityAfter(1), S_OK);
  const CONTROLS_ACTION any[] = {{CONTROLS_EVENT_ANY, &record_key_event}};
  ASSERT_EQ(observer->Register(any, 1), S_OK);
  g_chainMessages.clear();
  chain_insert(CHAIN_MESSAGE, &record_chain_message);
  // The display's window exists once the queue has been looked at; closing
  // it is what the user does.
  MSG peek;
  win::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE);
  ASSERT_TRUE(win::detail::video_push_window_for_test(hwnd, win::detail::TestEvent::Close, 0, 0));
  // The exit question ([USERINTERFACE] PROMPT_ON_EXIT is 1) goes to the
  // alert dialog, which is not built: its absent answer ends the program.
  EXPECT_EQ(g_UserSettings.promptOnExit, 1);
  EXPECT_EQ(application_message_loop(), 0);
  delete observer;
  EXPECT_EQ(g_keyEvents, std::vector<DWORD>{KEY_EXIT});
  // The shutdown callback's first message.
  EXPECT_NE(std::find(g_chainMessages.begin(), g_chainMessages.end(), 55u), g_chainMessages.end());
  EXPECT_NE(ExitInProgress, 0);
  EXPECT_FALSE(win::IsWindow(hwnd));
  for (const char* name : simGroups) EXPECT_FALSE(g_SimScheduler.FindScheduleGroup(name)) << name;
  EXPECT_EQ(joystick_count(), 0);
  EXPECT_FALSE(chain_holds(1, &joystick_frame_poll));
  plat::sys::SetCurrentThreadName("shell_tests");
}

// Starts, sends one command to the main window and runs the loop to its
// end; the key events the controls saw.
std::vector<DWORD> end_by_command(HWND hwnd, WPARAM command, LPARAM value) {
  g_keyEvents.clear();
  IControlsActions* observer = nullptr;
  EXPECT_EQ(IControlsActions_New(&observer), S_OK);
  if (!observer) return {};
  observer->SetPriorityAfter(1);
  const CONTROLS_ACTION any[] = {{CONTROLS_EVENT_ANY, &record_key_event}};
  observer->Register(any, 1);
  EXPECT_TRUE(win::PostMessageA(hwnd, WM_COMMAND, command, value));
  EXPECT_EQ(application_message_loop(), 0);
  delete observer;
  EXPECT_FALSE(win::IsWindow(hwnd));
  plat::sys::SetCurrentThreadName("shell_tests");
  return g_keyEvents;
}

TEST_F(Startup, TheExitCommandEndsTheProgramThroughTheExitAction) {
  full_tree();
  ozv_test::ExpectReports absent(absent_with_controls());
  ASSERT_EQ(start(), 1);
  EXPECT_EQ(end_by_command(Application::Instance()->GetMainWindow(0), APPLICATION_COMMAND_EXIT, 0),
            std::vector<DWORD>{KEY_EXIT});
}

TEST_F(Startup, AbortEndsTheProgramAtOnce) {
  full_tree();
  ozv_test::ExpectReports absent(absent_with_controls());
  ASSERT_EQ(start(), 1);
  EXPECT_EQ(end_by_command(Application::Instance()->GetMainWindow(0), KEY_ABORT, 0), std::vector<DWORD>{KEY_ABORT});
}

TEST_F(Startup, ATimerThatCannotGive50MsRequestsExit) {
  full_tree();
  ozv_test::ExpectReports absent(kAbsentAtStart);
  const TIMECAPS slow{60, 1000};
  plat::sys::MmTimerSetCapsForTest(&slow, false);
  ozv_test::ReportCapture capture;
  ASSERT_EQ(start(), 1);
  EXPECT_NE(ExitInProgress, 0);
  EXPECT_FALSE(capture.contains("Start-up done"));
  plat::sys::SetCurrentThreadName("shell_tests");
}

}  // namespace
