#include "core/src/containers/acontain.h"

#include <memory>

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/containers/catalogue.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvars.h"

OZV_DBG_OBJ(0);

IWorld* g_pWorld = nullptr;
unsigned g_categoryAirplane = SIM_CATEGORY_COUNT;
unsigned g_categoryHelicopter = SIM_CATEGORY_COUNT;
unsigned g_categoryControlTower = SIM_CATEGORY_COUNT;

namespace {

constexpr DWORD MESSAGE_WORLD_READY = 54;
constexpr DWORD MESSAGE_ELEVATION_CHANGED = 273;
constexpr DWORD MESSAGE_SHUTDOWN = 321;
constexpr int CHAIN_VIEW_DRAWN = 13;

int s_labelsShown = 1;
IControlsActions* g_pControlsActions = nullptr;

void toggle_labels_action(CONTROLS_ACTION_RECORD*) { aircraft_labels_toggle(); }

const CONTROLS_ACTION ActionsList[] = {{KEY_TOGGLE_AIRCRAFT_LABELS, &toggle_labels_action}};

// The position-smoothing debug drawing is not part of the program yet: the
// callback has nothing to hand the view to.
void position_debug_view_callback(DWORD, void*) {}

// Unit 143 of the unit table: a boolean.
constexpr int UNIT_BOOL = 143;

}  // namespace

int aircraft_labels_toggle() {
  s_labelsShown = s_labelsShown ? 0 : 1;
  return s_labelsShown;
}

int aircraft_labels_shown() { return s_labelsShown; }

void ChainMessageElevationChangedHandler(const QMID& cell) {
  OZV_ASSERT(g_pWorld != nullptr);
  if (!g_pWorld) return;
  std::unique_ptr<IWorld::IObjectIt> it(
      g_pWorld->CreateObjectIteratorByClassId(SIM_WORLD_OBJECT_TYPE_CONTAINER, nullptr, 0));
  if (!it) return;
  for (ISimSystemObject* object = it->GetCurrent(); object; object = it->Next()) {
    ModuleSim* sim = static_cast<IZivAzotainer*>(static_cast<ISimWorldObject*>(object))->GetSim();
    if (!sim) continue;
    double onGround = 0.0;
    const int read = sim->VarGet(SIMVAR_SIM_ON_GROUND, UNIT_BOOL, &onGround, 0);
    OZV_ASSERT(read == 0);
    if (read != 0 || onGround == 0.0) continue;
    LATLONALT lla{};
    const int position = sim->VarGet(SIMVAR_STRUCT_LATLONALT, &lla, 0);
    OZV_ASSERT(position == 0);
    if (position != 0) continue;
    if (!cell.ContainsLatLonAlt(lla)) continue;
    // Both null with the reset flag: the object is placed again where it
    // stands, on the ground as it now is. Handing the simulation to the
    // visual model again belongs to the container's model binding.
    sim->SetPositionEx(nullptr, nullptr, 1, 0);
  }
}

void ChainMessageHandlerAC(DWORD code, void* data) {
  switch (code) {
    case MESSAGE_WORLD_READY:
      g_pWorld = scenedb_get_world();
      OZV_ASSERT(g_pWorld != nullptr);
      g_categoryAirplane = sim_category_index("Airplane");
      g_categoryHelicopter = sim_category_index("Helicopter");
      g_categoryControlTower = sim_category_index("ControlTower");
      break;
    case MESSAGE_ELEVATION_CHANGED: {
      // Before the world exists or after it is gone there is nothing to
      // re-seat.
      if (!g_pWorld || !data) break;
      const auto* cell = static_cast<const std::uint32_t*>(data);
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "AContain ELEVATION_CHANGED: l=%u u=%u v=%u\n", cell[2], cell[0], cell[1]);
      ChainMessageElevationChangedHandler(QMID(static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1]),
                                               static_cast<std::int32_t>(cell[2])));
      break;
    }
    case MESSAGE_SHUTDOWN:
      g_pWorld = nullptr;
      break;
    default:
      break;
  }
}

void module_init_ACONTAIN() {
  acontain_file_info_cache().Clear();
  if (FAILED(IControlsActions_New(&g_pControlsActions)) || !g_pControlsActions ||
      FAILED(g_pControlsActions->Register(ActionsList, 1)))
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "IControlsActions_New / Register (ActionsList)");
  const int inserted = chain_insert(CHAIN_MESSAGE, &ChainMessageHandlerAC);
  OZV_ASSERT(inserted == 0);
  acontain_settings_read();
  chain_insert(CHAIN_VIEW_DRAWN, &position_debug_view_callback);
}

void module_deinit_ACONTAIN() {
  chain_delete(CHAIN_MESSAGE, &ChainMessageHandlerAC);
  chain_delete(CHAIN_VIEW_DRAWN, &position_debug_view_callback);
  delete g_pControlsActions;
  g_pControlsActions = nullptr;
  acontain_file_info_cache().Clear();
}

void acontain_services_install() {
  g_ContainersServices.ModuleInitAContain = &module_init_ACONTAIN;
  g_ContainersServices.ModuleDeinitAContain = &module_deinit_ACONTAIN;
  g_ContainersServices.ContainerKeyGetByTitle = &container_key_get_by_title;
}
