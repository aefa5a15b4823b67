#include "core/src/shell/startupcallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/academy/trainingscheme_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/aui/aui_services.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/labelsettings_iface.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/controls_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/multiplayer/multiplayerstartup_iface.h"
#include "core/src/platform/registry/registry.h"
#include "core/src/scenery/fecallbacks_iface.h"
#include "core/src/scenery/frontend_iface.h"
#include "core/src/shell/appcallbacks_iface.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/loading.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/viewermodes.h"
#include "core/src/sound/soundstartup_iface.h"
#include "core/src/window/viewmodule_iface.h"
#include "core/src/window/windowlist_iface.h"
#include "core/src/window/windowshutdown_iface.h"
#include "tests/core/src/platform/win/win_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace reg = plat::registry;

namespace {

// Everything the callbacks reached, in order.
std::vector<std::string>& log() {
  static std::vector<std::string> l;
  return l;
}
void note(const std::string& what) { log().push_back(what); }
int count(const std::string& what) {
  int n = 0;
  for (const std::string& s : log()) n += s == what;
  return n;
}
int index_of(const std::string& what) {
  for (std::size_t i = 0; i < log().size(); ++i)
    if (log()[i] == what) return static_cast<int>(i);
  return -1;
}

void message_listener(DWORD code, void*) { note("msg " + std::to_string(code)); }

AWIND g_view{};
AWIND* g_windows[2] = {};
int g_fakeObject = 0;

class StartupCallbacksTest : public win_test::WinTest {
  TScopedServices<AcademyServices> m_academyServices{g_AcademyServices, {}};
  TScopedServices<AuiServices> m_auiServices{g_AuiServices, {}};
  TScopedServices<ContainersServices> m_containersServices{g_ContainersServices, {}};
  TScopedServices<ControlsServices> m_controlsServices{g_ControlsServices, {}};
  TScopedServices<DialogsServices> m_dialogsServices{g_DialogsServices, {}};
  TScopedServices<FlightServices> m_flightServices{g_FlightServices, {}};
  TScopedServices<MultiplayerServices> m_multiplayerServices{g_MultiplayerServices, {}};
  TScopedServices<SceneryServices> m_sceneryServices{g_SceneryServices, {}};
  TScopedServices<SoundServices> m_soundServices{g_SoundServices, {}};
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};

 protected:
  void SetUp() override {
    WinTest::SetUp();
    log().clear();
    m_user = g_UserSettings;
    m_uiFlag = startup_state().uiManagerFlag;
    startup_state().uiManagerFlag = 0;
    folder.write("user.cfg", "[STARTUP]\nSHOW_OPENING_SCREEN=1\n");
    config_deinit();
    configuration_main_file_set((folder.program() + "\\user.cfg").c_str());
    reg::registry_folder_set((folder.path() / "registry").c_str());
    m_main = top("main");
    application_main_window_set(m_main);
    chain_insert(CHAIN_MESSAGE, &message_listener);

    g_SoundServices.SoundStartup = [] { note("sound start"); };
    g_SoundServices.SoundShutdown = [] { note("sound stop"); };
    g_ControlsServices.ControlsStartup = [] { note("controls start"); };
    g_ControlsServices.ControlsShutdown = [] { note("controls stop"); };
    g_DialogsServices.GameShellRun = [] { note("game shell"); };
    g_SceneryServices.WriteLibraryObjectList = [] { note("object list"); };
    g_WindowServices.WindowListSetUiFlag = [](int on) { note("ui flag " + std::to_string(on)); };
    g_FlightServices.FlightLoadInternal = [](FlightFileInfo*, int, int) {
      note("flight load");
      return -1;
    };
    g_WindowServices.WindowGetMainView = [] { return &g_view; };
    g_ContainersServices.AircraftCreateUserObjId = [](const char* path, DWORD) {
      note(std::string("user object ") + path);
    };
    g_AcademyServices.TrainingSchemeCreate = [] { return reinterpret_cast<TrainingScheme*>(&g_fakeObject); };
    g_AcademyServices.TrainingSchemeDestroy = [](TrainingScheme*) { note("training destroyed"); };
    g_AuiServices.UIManagerCreate = [] { return true; };
    g_AuiServices.UIManagerDestroy = [] { note("ui manager destroyed"); };
    g_MultiplayerServices.MultiplayerCoreCreate = [] { return reinterpret_cast<MultiplayerCore*>(&g_fakeObject); };
    g_MultiplayerServices.MultiplayerCoreDestroy = [](MultiplayerCore*) { note("multiplayer core destroyed"); };
    g_SoundServices.GeoDataCacheCreate = [] { return reinterpret_cast<GeoDataCache*>(&g_fakeObject); };
    g_SoundServices.GeoDataCacheDestroy = [](GeoDataCache*) { note("geo cache destroyed"); };
    g_SceneryServices.FeProcessAllRequests = [](DWORD wait, int) { note("fe " + std::to_string(wait)); };
    g_WindowServices.WindowListGet = [](AWIND** out, int capacity) {
      int n = 0;
      for (AWIND* w : g_windows)
        if (w && n < capacity) out[n++] = w;
      note("window list");
      return n;
    };
    g_WindowServices.ViewWindowCloseAll = [] { note("close all"); };
    g_WindowServices.WindowDestroy = [](AWIND** w) {
      note(std::string("destroy ") + (*w)->title);
      delete *w;
      *w = nullptr;
      return 0;
    };
    g_FlightServices.FlightDeleteTemporaryFiles = [] { note("temporary files"); };
    g_ContainersServices.UserContainerGet = [] { return reinterpret_cast<CAircraftContainer*>(&g_fakeObject); };
    g_ContainersServices.UserContainerIdGet = [] { return 1u; };
    g_ContainersServices.ContainerByIdGet = [](std::uint32_t) { return reinterpret_cast<IZivAzotainer*>(&g_fakeObject); };
    g_SceneryServices.WorldRemoveObject = [](ISimSystemObject*) { note("user removed"); };
  }

  void TearDown() override {
    chain_delete(CHAIN_MESSAGE, &message_listener);
    // The handlers start-up put on the chains, as shutdown takes them off.
    chain_delete(7, &startup_chain7_handler);
    chain_delete(CHAIN_MESSAGE, &event_chain_message_handler);
    chain_delete(CHAIN_MESSAGE, &realism_chain_message_handler);
    chain_delete(CHAIN_MESSAGE, &zvk_chain_message_handler);
    g_pInfoWindowTop = nullptr;
    g_pInfoWindowBot = nullptr;
    startup_callbacks_reset_for_tests();
    zvk_reset_for_tests();
    menu_reset_for_tests();
    loading_reset_for_tests();
    CrackArgument(1, std::vector<const char*>{"ozv"}.data());
    startup_state().uiManagerFlag = m_uiFlag;
    g_UserSettings = m_user;
    ExitInProgress = 0;
    application_main_window_set(nullptr);
    config_deinit();
    configuration_main_file_set(nullptr);
    reg::registry_folder_set(nullptr);
    WinTest::TearDown();
  }

  void start(std::vector<const char*> args) {
    args.insert(args.begin(), "ozv");
    CrackArgument(static_cast<int>(args.size()), args.data());
    qz_startup(1);
  }

  // WM_COMMAND ids posted to the main window.
  std::vector<WPARAM> posted() {
    win_test::drain();
    std::vector<WPARAM> ids;
    for (const auto& s : win_test::recorder().all())
      if (s.hwnd == m_main && s.msg == WM_COMMAND) ids.push_back(s.wParam);
    return ids;
  }
  int posted_count(WPARAM id) {
    int n = 0;
    for (WPARAM w : posted()) n += w == id;
    return n;
  }

  ozv_test::TempFolder folder;
  ozv_test::ReportCapture reports;
  HWND m_main = nullptr;
  USER_SETTINGS m_user{};
  int m_uiFlag = 0;
};

TEST_F(StartupCallbacksTest, NormalStartPostsTheClientServiceCommandOnceAndShowsTheOpeningScreen) {
  start({});
  EXPECT_EQ(posted_count(CLIENT_SERVICE_COMMAND), 1);
  EXPECT_EQ(posted_count(APPLICATION_COMMAND_EXIT), 0);
  EXPECT_EQ(g_bStartupComplete, 1);
  EXPECT_EQ(count("game shell"), 1);
  EXPECT_EQ(count("ui flag 1"), 1);
  EXPECT_GE(count("flight load"), 1);
  EXPECT_LT(index_of("sound start"), index_of("controls start"));
  EXPECT_LT(index_of("controls start"), index_of("msg 54"));
}

TEST_F(StartupCallbacksTest, IndexAsksToExitAndNeverPostsTheClientServiceCommand) {
  start({"-INDEX", "-OBJECTLIST"});
  EXPECT_EQ(posted_count(CLIENT_SERVICE_COMMAND), 0);
  EXPECT_EQ(posted_count(APPLICATION_COMMAND_EXIT), 1);
  EXPECT_NE(application_is_exiting(), 0);
  EXPECT_EQ(g_bStartupComplete, 0);
  EXPECT_EQ(count("game shell"), 0);
  EXPECT_EQ(count("object list"), 0);
  EXPECT_EQ(count("ui flag 1") + count("ui flag 0"), 0);
}

struct ModeCase {
  std::vector<const char*> args;
  int panelUi;
  int gameShell;
  int uiFlagOn;
  bool flightLoads;
  bool zvkOwner;
};

TEST_F(StartupCallbacksTest, SwitchesChooseWhatTheUserSeesFirst) {
  const ModeCase cases[] = {
      {{"-SHOWOPENINGSCREEN:0"}, 0, 0, 1, true, false},
      {{"-SHOWOPENINGSCREEN"}, 0, 1, 1, true, false},
      {{"-Zvk"}, 0, 0, 0, false, true},
      {{"-Zvk:Aircraft"}, 0, 0, 0, false, true},
      {{"-MV:Scenery"}, 0, 0, 1, true, false},
      {{}, 1, 0, 0, false, false},
  };
  for (const ModeCase& c : cases) {
    const std::string name = c.args.empty() ? "(panel UI)" : c.args[0];
    log().clear();
    startup_state().uiManagerFlag = c.panelUi;
    start(c.args);
    EXPECT_EQ(count("game shell"), c.gameShell) << name;
    EXPECT_EQ(count("ui flag 1"), c.uiFlagOn) << name;
    EXPECT_EQ(count("flight load") > 0, c.flightLoads) << name;
    EXPECT_EQ(g_pZvkOwner != nullptr, c.zvkOwner) << name;
    EXPECT_EQ(posted_count(CLIENT_SERVICE_COMMAND), 1) << name;
    win_test::recorder().clear();
    TearDown();
    SetUp();
  }
}

TEST_F(StartupCallbacksTest, ZvkModeTextReachesTheViewerOnlyWithAValue) {
  start({"-Zvk:Aircraft", "-MODELPATH:Cessna 172"});
  EXPECT_EQ(zvk_mode_from_option(), ZvkM_AIRCRAFT);
  TearDown();
  SetUp();
  start({"-Zvk"});
  EXPECT_EQ(zvk_mode_from_option(), ZvkM_GENERAL);
}

TEST_F(StartupCallbacksTest, ModelViewerSceneryCreatesOnlyTheViewerObject) {
  start({"-MV:Scenery"});
  EXPECT_EQ(count("user object Viewer"), 1);
  EXPECT_EQ(count("flight load") > 0, true);
}

TEST_F(StartupCallbacksTest, ShutdownReleasesInItsOrderAndFreesInfoWindowsOnce) {
  startup_state().uiManagerFlag = 1;
  start({});
  log().clear();
  AWIND* top = new AWIND{};
  top->title = const_cast<char*>("top");
  AWIND* bottom = new AWIND{};
  bottom->title = const_cast<char*>("bottom");
  g_pInfoWindowTop = top;
  g_pInfoWindowBot = bottom;
  AWIND listed{};
  g_windows[0] = &listed;
  ExitInProgress = 1;
  qz_shutdown();
  g_windows[0] = nullptr;

  const std::vector<std::string> expected = {
      "window list",          "fe 500",      "geo cache destroyed", "multiplayer core destroyed",
      "ui manager destroyed", "training destroyed", "msg 55",       "fe 500",
      "user removed",         "close all",   "destroy top",         "destroy bottom",
      "controls stop",        "sound stop",  "temporary files",     "msg 321"};
  EXPECT_EQ(log(), expected);
  EXPECT_TRUE(listed.window_flags & WF_NOUPDATE);
  EXPECT_EQ(g_pInfoWindowTop, nullptr);
  EXPECT_EQ(g_pInfoWindowBot, nullptr);
}

TEST_F(StartupCallbacksTest, InstallationPathIsWrittenWithItsTerminatorAndOnlyWhenItDiffers) {
  VerifyInstallation();
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, PRODUCT_REGISTRY_KEY, 0, reg::KEY_READ, &key), 0);
  DWORD size = 0;
  DWORD type = 0;
  ASSERT_EQ(reg::RegQueryValueExA(key, APP_PATH_VALUE, nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(type, reg::REG_SZ);
  EXPECT_EQ(size, std::string(szAppPath).size() + 1);

  // Another spelling of the same folder, differing only in case, stays.
  std::string upper = szAppPath;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  upper += '\0';
  ASSERT_EQ(reg::RegSetValueExA(key, APP_PATH_VALUE, 0, reg::REG_SZ, reinterpret_cast<const BYTE*>(upper.data()),
                                static_cast<DWORD>(upper.size())),
            0);
  VerifyInstallation();
  char read[MAX_PATH] = {};
  size = sizeof read;
  ASSERT_EQ(reg::RegQueryValueExA(key, APP_PATH_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(read), &size), 0);
  EXPECT_EQ(std::string(read), upper.substr(0, upper.size() - 1));
  reg::RegCloseKey(key);
}

TEST_F(StartupCallbacksTest, MenuBarDisableGreysTheTopEntriesAndSetsTheFlag) {
  menu_create(menu_definition_full());
  menu_bar_disable();
  EXPECT_TRUE(menu_bar_disabled());
  for (UINT id = IDM_TOP_FIRST; id <= IDM_TOP_LAST; ++id) {
    DWORD flags = 0;
    if (menu_attribute_get(id, &flags) == 0) {
      EXPECT_TRUE(flags & MENU_FLAG_GRAYED) << id;
    }
  }
  menu_destroy();
}

}  // namespace
