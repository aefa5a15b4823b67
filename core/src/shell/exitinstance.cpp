#include "core/src/shell/exitinstance.h"

#include "core/src/academy/analytics_iface.h"
#include "core/src/ai_player/aiplayer_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/apimem.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filecache.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/liveposition.h"
#include "core/src/api/files/memstream.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/table.h"
#include "core/src/api/util.h"
#include "core/src/api/files/vfs.h"
#include "core/src/atc/atc_services.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/facilities/facilities_iface.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/gps/gps_iface.h"
#include "core/src/multiplayer/multiplayer_services.h"
#include "core/src/panels/panels_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/scenery/fe.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/propsys/simpropsys.h"
#include "core/src/shell/application.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/messageloop.h"
#include "core/src/shell/startupstate.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/simscheduler/simscheduler_iface.h"
#include "core/src/sound/xaudiomanager_iface.h"
#include "core/src/symmap/mapwater_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/traffic/traffic_services.h"
#include "core/src/visualfx/visualfx_iface.h"
#include "core/src/window/viewmodule_iface.h"
#include "xuipc/tools/xui_shutdown_iface.h"

OZV_DBG_OBJ(0);

namespace {

// The final job run's budget.
constexpr int kFinalJobBudget = 1000000;

// Classes ApplicationInit registered that go now; "VEROZ" and "KYXFLOAT"
// stay until the process ends.
constexpr const char* kClassesToUnregister[] = {"VADORIZ", "DEVURIZO", "VERAVEZAR", "Ro98ZER3A"};

void CallSlot(void (*slot)()) {
  if (slot) slot();
}

void RemoveCabinetIdleRelease() { application_cab_idle_release_remove(); }
void RunRemainingJobs() { chain_execute_jobs(kFinalJobBudget); }
void StopSchedulers() { StopJobScheduler(); }
void AddonLaunchShutdown() { CallSlot(g_ShellServices.AddonLaunchShutdown); }
void RemoveLivePositionReport() { chain_delete(6, &live_position_tick); }
void SceneryObjectsRelease() { CallSlot(g_ShellServices.SceneryObjectsRelease); }
void DisplayDeviceManagerDestroy() { CallSlot(g_ShellServices.DisplayDeviceManagerDestroy); }

void XuiRelease() {
  if (!g_bXuiVisualsRegistered) return;
  if (g_XuiServices.XuiVisualRegistryAt && g_XuiServices.XuiObjectDataRelease) {
    for (int i = 0;; ++i) {
      CXuiObjectData* data = g_XuiServices.XuiVisualRegistryAt(i);
      if (!data) break;
      g_XuiServices.XuiObjectDataRelease(data);
    }
  }
  CallSlot(g_XuiServices.XuiVisualRegistryFree);
  CallSlot(g_XuiServices.XuiShutdown);
  g_bXuiVisualsRegistered = 0;
}

void ComUninitialize() { CallSlot(g_ShellServices.ComUninitialize); }
void FreeRuntimeTables() {
  dialog_modeless_table_free();
  resource_string_table_free();
  table_pending_free();
  child_window_buffer_table_free();
}

void ConfigurationFree() {
  config_flush(nullptr);
  config_deinit();
}

void FileCacheDestroy() { FileCacheFlush(); }
void HeapCacheFlush() { memstream_buffer_cache_flush(); }
void FileMappingsReport() { file_memory_map_report_leaks(); }
void ChainsFree() { chain_deinit(); }
void ApplicationDelete() { Application::Delete(); }

bool PrivateHeapRelease() {
  memory_heap_destroy();
  return memory_heap_handle() == nullptr;
}

constexpr EXIT_INSTANCE_SERVICES kProgramServices = {
    RemoveCabinetIdleRelease,
    RunRemainingJobs,
    StopSchedulers,
    AddonLaunchShutdown,
    RemoveLivePositionReport,
    SceneryObjectsRelease,
    DeinitSystems,
    DisplayDeviceManagerDestroy,
    XuiRelease,
    ComUninitialize,
    FreeRuntimeTables,
    ApplicationDeinit,
    ConfigurationFree,
    file_system_shutdown,
    FileCacheDestroy,
    cab_file_deinit,
    file_types_free,
    HeapCacheFlush,
    FileMappingsReport,
    ChainsFree,
    ApplicationDelete,
    debugr_deinit,
    PrivateHeapRelease,
};

EXIT_INSTANCE_SERVICES g_services = kProgramServices;

void Run(void (*step)()) {
  if (step) step();
}

}  // namespace

void exit_instance_services_set(const EXIT_INSTANCE_SERVICES* services) {
  g_services = services ? *services : kProgramServices;
}

int _ExitInstance() {
  const EXIT_INSTANCE_SERVICES s = g_services;
  Run(s.removeCabinetIdleRelease);
  HWND mainWindow = nullptr;
  application_handles_get(&mainWindow, nullptr);
  if (mainWindow) {
    // Start-up got as far as the main window.
    Run(s.runRemainingJobs);
    Run(s.stopSchedulers);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n_ExitInstance: ");
    startup_state().systemsReady = 0;
    Run(s.addonLaunchShutdown);
    Run(s.removeLivePositionReport);
    Run(s.sceneryObjectsRelease);
    Run(s.deinitSystems);
    Run(s.displayDeviceManagerDestroy);
    Run(s.xuiRelease);
    Run(s.comUninitialize);
    Run(s.freeRuntimeTables);
  }
  Run(s.applicationDeinit);
  Run(s.configurationFree);
  Run(s.fileSystemShutdown);
  Run(s.fileCacheDestroy);
  Run(s.cabinetsRelease);
  Run(s.fileTypesFree);
  Run(s.heapCacheFlush);
  Run(s.fileMappingsReport);
  Run(s.chainsFree);
  Run(s.applicationDelete);
  if (s.debugReportEnd) s.debugReportEnd(1);
  if (s.privateHeapRelease && s.privateHeapRelease() && s.debugReportEnd) s.debugReportEnd(0);
  return 0;
}

// The shutdowns of the modules InitSystems created, in the fixed order; a
// module not built into the program has nothing to end.
void DeinitSystems() {
  STARTUP_STATE& state = startup_state();
  if (!state.systemsCreated) return;
  CallSlot(g_ContainersServices.ModuleDeinitAContain);
  if (g_AiPlayerServices.ChainMessageHandlerAIP) {
    const int removed = chain_delete(CHAIN_MESSAGE, g_AiPlayerServices.ChainMessageHandlerAIP);
    OZV_ASSERT(removed == 0);
  }
  if (g_AtcServices.AirportKeyPressHandler) chain_delete(9, g_AtcServices.AirportKeyPressHandler);
  if (g_AtcServices.ATCShutdown) g_AtcServices.ATCShutdown();
  CallSlot(g_ControlsServices.ModuleDeinitControls);
  CallSlot(g_FacilitiesServices.FacilitiesDeinit);
  CallSlot(g_GpsServices.GpsEngineDeinit);
  CallSlot(g_TrafficServices.LivingWorldDeinit);
  exec_deinit();
  CallSlot(g_MultiplayerServices.ModuleDeinitMultiplayer);
  CallSlot(g_PanelsServices.ModuleDeinitPanels);
  CallSlot(g_Sim1Services.ModuleDeinitSim1);
  CallSlot(g_SimSchedulerServices.ModuleDeinit);
  CallSlot(g_SymmapServices.MapWaterBuffersFree);
  CallSlot(g_TrafficServices.TrafficDeinit);
  CallSlot(g_VisualFxServices.ModuleDeinitVisualFx);
  // The 3D module's shutdown ends the world registry; without the module
  // the registry ends here, in its place.
  if (g_G3dServices.AnimationMgrModuleShutdown)
    g_G3dServices.AnimationMgrModuleShutdown();
  else if (scenedb_get_world())
    world_deinit();
  CallSlot(g_WindowServices.ModuleDeinitWindow);
  CallSlot(g_WindowServices.GenericMessageDeinit);
  module_deinit_FE();
  module_deinit_UTIL();
  CallSlot(g_DialogsServices.GsqzDeinit);
  CallSlot(g_DialogsServices.ImgControlsUnregister);
  CallSlot(g_DialogsServices.ImgControlsRelease);
  CallSlot(g_SoundServices.XAudioManagerShutdown);
  CallSlot(g_AcademyServices.AnalyticsProviderDestroy);
  // The terrain goes last: the other modules free their terrain views first.
  if (g_pTerrainEngine && g_TerrainServices.DeleteInstance) g_TerrainServices.DeleteInstance();
  state.systemsCreated = 0;
}

void ApplicationDeinit() {
  if (g_hKeyboardHook) {
    plat::win::UnhookWindowsHookEx(g_hKeyboardHook);
    g_hKeyboardHook = nullptr;
  }
  const HINSTANCE instance = startup_state().instance;
  for (const char* name : kClassesToUnregister) plat::win::UnregisterClassA(name, instance);
  if (auto deinit = g_G2dServices.G2dDeinit) deinit();
  SimPropSys_Uninitialize();
}
