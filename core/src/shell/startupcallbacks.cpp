#include "core/src/shell/startupcallbacks.h"

#include <cstdio>
#include <cstring>

#include "core/src/academy/trainingscheme_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/api/vavuze/server/launch_iface.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/aui/aui_services.h"
#include "core/src/containers/labelsettings_iface.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/controls_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/multiplayer/multiplayerstartup_iface.h"
#include "core/src/platform/registry/registry.h"
#include "core/src/scenery/fecallbacks_iface.h"
#include "core/src/scenery/frontend_iface.h"
#include "core/src/shell/appcallbacks_iface.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/loading.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/startupflight.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/viewermodes.h"
#include "core/src/sound/soundstartup_iface.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/window/viewmodule_iface.h"
#include "core/src/window/windowlist_iface.h"
#include "core/src/window/windowshutdown_iface.h"
#include "core/src/window/windowsrender_iface.h"

namespace reg = plat::registry;

namespace {

constexpr int kChain18Hz = 2;
constexpr int kChain7 = 7;
constexpr int kPathChars = MAX_PATH;

// The singletons the start-up callback makes and the shutdown releases.
struct StartupModule {
  TrainingScheme* trainingScheme = nullptr;
  bool uiManager = false;
  MultiplayerCore* multiplayerCore = nullptr;
  GeoDataCache* geoDataCache = nullptr;
};
StartupModule s;

bool panel_ui() { return startup_state().uiManagerFlag != 0; }

int zvk_mode_of_command_line() {
  const COMMAND_LINE_ARG& zvk = g_CommandLineArgs[CL_ZVK];
  if (!zvk.present) return 0;
  return zvk.hasValue ? 2 : 1;
}

void insert_if(int chain, void (*handler)(DWORD, void*)) {
  if (handler) chain_insert(chain, handler);
}
void delete_if(int chain, void (*handler)(DWORD, void*)) {
  if (handler) chain_delete(chain, handler);
}

bool unit_test_mode() {
  UnitTestManager* manager = GetUnitTestManager();
  return g_CommandLineArgs[CL_UNITTEST].present || (manager && manager->GetTestCount() > 0);
}

void close_info_window(AWIND*& window) {
  if (!window) return;
  app_window_close(window);
  // window_destroy frees the record as it takes it off the list: freeing it
  // here as well would free it twice.
  AWIND* record = window;
  window = nullptr;
  if (g_WindowServices.WindowDestroy) g_WindowServices.WindowDestroy(&record);
}

}  // namespace

void startup_chain7_handler(DWORD, void*) {}

void qz_startup(int startMode) {
  ini_read();
  zvk_settings_read();
  menu_create(panel_ui() ? menu_definition_reduced() : menu_definition_full());
  VerifyInstallation();
  if (g_SoundServices.SoundStartup) g_SoundServices.SoundStartup();
  if (g_UserSettings.sysClock && g_VisualFxServices.TimeSetLocalFromSystemClock)
    g_VisualFxServices.TimeSetLocalFromSystemClock();

  chain_insert(CHAIN_MESSAGE, &zvk_chain_message_handler);
  chain_insert(CHAIN_MESSAGE, &event_chain_message_handler);
  chain_insert(CHAIN_MESSAGE, &realism_chain_message_handler);
  insert_if(kChain18Hz, g_VisualFxServices.SimClockAdvanceHandler);
  insert_if(CHAIN_1HZ_SYNC, g_VisualFxServices.TimeZoneHandler);
  chain_insert(kChain7, &startup_chain7_handler);

  if (g_ControlsServices.ControlsStartup) g_ControlsServices.ControlsStartup();
  chain_broadcast(CHAIN_MESSAGE, MSG_STARTUP_KEYMAPS_LOADED, nullptr);
  windows_render(0);

  const COMMAND_LINE_ARG& opening = g_CommandLineArgs[CL_SHOWOPENINGSCREEN];
  const int openingAllowed = opening.present && opening.hasValue && opening.type == CL_TYPE_INT
                                 ? opening.value.integer
                                 : 1;
  const int zvkMode = zvk_mode_of_command_line();
  int frontEndAllowed = startMode;
  if (g_CommandLineArgs[CL_MV].present || zvkMode != 0) frontEndAllowed = 0;

  startup_apply_net_option();
  if (g_VavuzeServerServices.LaunchInit) g_VavuzeServerServices.LaunchInit();

  if (panel_ui()) {
    if (!s.trainingScheme && g_AcademyServices.TrainingSchemeCreate)
      s.trainingScheme = g_AcademyServices.TrainingSchemeCreate();
    if (!s.uiManager && g_AuiServices.UIManagerCreate) s.uiManager = g_AuiServices.UIManagerCreate();
    if (!s.multiplayerCore && g_MultiplayerServices.MultiplayerCoreCreate)
      s.multiplayerCore = g_MultiplayerServices.MultiplayerCoreCreate();
    if (!s.geoDataCache && g_SoundServices.GeoDataCacheCreate) s.geoDataCache = g_SoundServices.GeoDataCacheCreate();
  }

  GetUnitTestManager();
  int flightLoaded = 0;
  if (unit_test_mode()) {
    flightLoaded = 0;
  } else if (panel_ui()) {
    // The front end starts the flight later.
    loading_abort();
  } else if (zvkMode != 0) {
    flightLoaded = 0;
  } else {
    flightLoaded = startup_flight_load(1);
  }

  if (g_CommandLineArgs[CL_INDEX].present) {
    application_exit(1);
    return;
  }

  if (g_WindowServices.WindowListSetUiFlag) g_WindowServices.WindowListSetUiFlag(panel_ui() || zvkMode != 0 ? 0 : 1);

  g_bStartupComplete = 1;
  application_post_command(CLIENT_SERVICE_COMMAND, 0);

  if (flightLoaded == 0) {
    if (g_CommandLineArgs[CL_OBJECTLIST].present && g_SceneryServices.WriteLibraryObjectList)
      g_SceneryServices.WriteLibraryObjectList();
    if (openingAllowed && g_UserSettings.showOpeningScreen && frontEndAllowed && !panel_ui() &&
        g_DialogsServices.GameShellRun) {
      g_DialogsServices.GameShellRun();
    }
  }
  if (g_CommandLineArgs[CL_MV].present) startup_model_viewer();
  if (zvkMode != 0) zvk_owner_start();
}

void qz_shutdown() {
  OZV_ASSERT(application_is_exiting());
  previous_flight_delete();
  window_list_set_no_update();
  fe_process_all_requests(500, 0);

  if (s.geoDataCache && g_SoundServices.GeoDataCacheDestroy) g_SoundServices.GeoDataCacheDestroy(s.geoDataCache);
  s.geoDataCache = nullptr;
  if (s.multiplayerCore && g_MultiplayerServices.MultiplayerCoreDestroy)
    g_MultiplayerServices.MultiplayerCoreDestroy(s.multiplayerCore);
  s.multiplayerCore = nullptr;
  if (s.uiManager && g_AuiServices.UIManagerDestroy) g_AuiServices.UIManagerDestroy();
  s.uiManager = false;
  if (s.trainingScheme && g_AcademyServices.TrainingSchemeDestroy)
    g_AcademyServices.TrainingSchemeDestroy(s.trainingScheme);
  s.trainingScheme = nullptr;

  chain_broadcast(CHAIN_MESSAGE, MSG_SHUTDOWN_BEGIN, nullptr);
  fe_process_all_requests(500, 0);

  chain_delete(kChain7, &startup_chain7_handler);
  delete_if(CHAIN_1HZ_SYNC, g_VisualFxServices.TimeZoneHandler);
  delete_if(kChain18Hz, g_VisualFxServices.SimClockAdvanceHandler);
  chain_delete(CHAIN_MESSAGE, &event_chain_message_handler);
  chain_delete(CHAIN_MESSAGE, &realism_chain_message_handler);
  chain_delete(CHAIN_MESSAGE, &zvk_chain_message_handler);

  if (UserContainerGet() && g_SceneryServices.WorldRemoveObject) {
    // The world knows the live user container by its object id.
    const ContainersServices& c = g_ContainersServices;
    IZivAzotainer* user = c.ContainerByIdGet && c.UserContainerIdGet ? c.ContainerByIdGet(c.UserContainerIdGet()) : nullptr;
    if (user) g_SceneryServices.WorldRemoveObject(user);
  }
  if (g_WindowServices.ViewWindowCloseAll) g_WindowServices.ViewWindowCloseAll();
  close_info_window(g_pInfoWindowTop);
  close_info_window(g_pInfoWindowBot);

  if (g_ControlsServices.ControlsShutdown) g_ControlsServices.ControlsShutdown();
  menu_destroy();
  if (g_SoundServices.SoundShutdown) g_SoundServices.SoundShutdown();
  ini_write();
  zvk_settings_write();
  flight_delete_temporary_files();
  chain_broadcast(CHAIN_MESSAGE, MSG_SHUTDOWN_END, nullptr);
}

void VerifyInstallation() {
  char folder[kPathChars] = "";
  if (std::snprintf(folder, sizeof folder, "%s", szAppPath) >= static_cast<int>(sizeof folder)) {
    OZV_ASSERT_MSG(false, "(((HRESULT)(StringCchCopyA(buf, uNumChars, szAppPath))) >= 0)");
  }
  reg::HKEY key = nullptr;
  if (reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, PRODUCT_REGISTRY_KEY, 0, nullptr, reg::REG_OPTION_NON_VOLATILE,
                           reg::KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  char stored[kPathChars] = "";
  DWORD size = sizeof stored - 1;
  DWORD type = 0;
  const LONG read =
      reg::RegQueryValueExA(key, APP_PATH_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(stored), &size);
  if (read == ERROR_SUCCESS) stored[size < sizeof stored ? size : sizeof stored - 1] = '\0';
  if (read != ERROR_SUCCESS || string_compare_ignore_case(stored, folder) != 0) {
    // The text and its terminator: the bytes after the terminator are not
    // part of the value.
    const auto length = static_cast<DWORD>(std::strlen(folder) + 1);
    if (reg::RegSetValueExA(key, APP_PATH_VALUE, 0, reg::REG_SZ, reinterpret_cast<const BYTE*>(folder), length) !=
        ERROR_SUCCESS) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Error setting application path in registry");
    }
  }
  reg::RegCloseKey(key);
}

int startup_apply_net_option() {
  const COMMAND_LINE_ARG& net = g_CommandLineArgs[CL_NET];
  if (!net.present || !net.hasValue || net.type != CL_TYPE_TEXT) return 0;
  char text[kPathChars];
  string_copy_n(text, net.value.text, sizeof text);
  return g_MultiplayerServices.MultiCommandLine && g_MultiplayerServices.MultiCommandLine(text) ? 1 : 0;
}

void menu_bar_disable() {
  for (UINT id = IDM_TOP_FIRST; id <= IDM_TOP_LAST; ++id) menu_attribute_set(id, MENU_FLAG_GRAYED);
  // Id 0 carries the menu-bar-disabled flag.
  menu_attribute_set(0, MENU_FLAG_GRAYED);
}

void window_list_set_no_update() {
  if (!g_WindowServices.WindowListGet) return;
  AWIND* windows[MAX_WINDOWS] = {};
  const int count = g_WindowServices.WindowListGet(windows, MAX_WINDOWS);
  OZV_ASSERT(count < MAX_WINDOWS);
  for (int i = 0; i < count && i < MAX_WINDOWS; ++i) {
    if (windows[i]) windows[i]->window_flags |= WF_NOUPDATE;
  }
}

void startup_callbacks_reset_for_tests() {
  s = StartupModule{};
  g_bStartupComplete = 0;
}
