// InitSystems: every subsystem created in its fixed order. A subsystem not
// built into the program yet is traced as absent and start-up goes on.
#include "core/src/academy/analytics_iface.h"
#include "core/src/ai_player/aiplayer_iface.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/api/util.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/atc/atc_services.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/facilities/facilities_iface.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/gps/gps_iface.h"
#include "core/src/multiplayer/multiplayer_services.h"
#include "core/src/panels/panels_services.h"
#include "core/src/scenery/fe.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/shell/application.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/shell/startupstate.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/simscheduler/simscheduler_iface.h"
#include "core/src/sound/xaudiomanager_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/traffic/traffic_services.h"
#include "core/src/visualfx/visualfx_iface.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/viewmodule_iface.h"

OZV_DBG_OBJ(3);

namespace {

void terrain_debug_menu() {
  if (g_pTerrainEngine) g_pTerrainEngine->CreateDebugWindow(nullptr);
}

void absent(const char* what) { OZV_TRACE(3, "InitSystems: %s absent\n", what); }

void run(void (*step)(), const char* what) {
  if (step)
    step();
  else
    absent(what);
}

void insert(int chain, void (*handler)(DWORD, void*), const char* what) {
  if (!handler) return absent(what);
  const int result = chain_insert(chain, handler);
  OZV_ASSERT(result == 0);
}

}  // namespace

void InitSystems() {
  run(g_AcademyServices.AnalyticsProviderCreate, "analytics_provider_create");

  static const AUDIO_VOICE_FORMAT voice{1, 2, 44100, 176400, 4, 16};
  if (!g_SoundServices.XAudioManagerCreateAndStart || !g_SoundServices.XAudioManagerCreateAndStart(&voice))
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Audio API failed to load");

  run(g_DialogsServices.ImgControlsInit, "img_controls_init");
  run(g_DialogsServices.DizuReru, "dizu_reru");
  module_init_UTIL();
  run(g_G2dServices.DisplayDevicesLateStart, "DisplayDeviceManager::LateStartDevices");
  module_init_FE();
  run(g_WindowServices.ModuleInitWindow, "module_init_WINDOW");
  // The 3D module makes the world registry; without it the registry is
  // made here, in its place.
  if (g_G3dServices.ModuleInitG3D)
    g_G3dServices.ModuleInitG3D();
  else
    world_init();

  // The unit-test manager's reduced start (no simulation modules) is not
  // part of its interface yet, so the full start always runs.
  GetUnitTestManager();

  run(g_ContainersServices.ModuleInitAContain, "module_init_ACONTAIN");
  insert(CHAIN_MESSAGE, g_AiPlayerServices.ChainMessageHandlerAIP, "ChainMessageHandlerAIP");
  run(g_AtcServices.SingleplayerATCCreate, "ATC_Server::SingleplayerATCCreate");
  insert(9, g_AtcServices.AirportKeyPressHandler, "CAirport::KeyPressHandler");
  run(g_ControlsServices.ModuleInitControls, "module_init_CONTROLS");
  absent("flight_recorder_init");
  run(g_FacilitiesServices.FacilitiesInit, "facilities_init");
  run(g_GpsServices.GpsEngineInit, "gps_engine_init");
  absent("Flight::Create");
  insert(CHAIN_MESSAGE, g_GpsServices.PointOfInterestMessageHandler, "PointOfInterestSystem handler");
  absent("AdventureGlobalState::StaticMessageHandlerChain");
  absent("ScenarioEnum_Init");
  run(g_GpsServices.ModuleInitGps, "module_init_GPS");
  run(g_TrafficServices.LivingWorldInit, "living_world_init");
  exec_init();
  run(g_MultiplayerServices.ModuleInitMultiplayer, "module_init_MULTIPLAYER");
  run(g_PanelsServices.ModuleInitPanels, "module_init_PANELS");
  run(g_Sim1Services.ModuleInitSim1, "module_init_SIM1");
  run(g_SimSchedulerServices.ModuleInit, "module_init_SIMSCHEDULER");
  if (g_TerrainServices.CreateInstance) {
    g_pTerrainEngine = g_TerrainServices.CreateInstance();
    if (g_pTerrainEngine) g_pTerrainEngine->PostCreationInit();
    menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, "Terrain Engine", &terrain_debug_menu);
  } else {
    absent("terrain_create_instance");
  }
  run(g_TrafficServices.TrafficManagerCreate, "CTrafficManager");
  run(g_TrafficServices.TrafficInit, "traffic_init");
  run(g_VisualFxServices.ModuleInitVisualFx, "module_init_VISUALFX");
  run(g_WeatherServices.WeatherInit, "weather_init");

  startup_state().systemsCreated = 1;
}
