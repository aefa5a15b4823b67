#include "core/src/g3d/g3dmodule.h"

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/scenery/bgl/bgl_services.h"
#include "core/src/scenery/bgl/bglinterp.h"
#include "core/src/scenery/world/iworld.h"

namespace {

// The 6 Hz chain that moves the beacons.
constexpr int kChainBeacon = 5;

bool s_started = false;
// The tick put on the chain, taken off again even if its table emptied since.
void (*s_beaconTick)(DWORD, void*) = nullptr;

}  // namespace

void g3d_init() {
  g_nBglMode = BGL_MODE_DRAW;
  if (g_BglServices.GetvarInit) g_BglServices.GetvarInit();
}

void g3d_deinit() {
  if (g_BglServices.GetvarDeinit) g_BglServices.GetvarDeinit();
}

void module_init_G3D() {
  if (s_started) return;
  s_started = true;
  world_init();
  g3d_init();
  s_beaconTick = g_BglServices.BeaconTick;
  if (s_beaconTick) {
    const int inserted = chain_insert(kChainBeacon, s_beaconTick);
    OZV_ASSERT(inserted == 0);
  }
}

void module_deinit_G3D() {
  if (!s_started) return;
  s_started = false;
  if (s_beaconTick) chain_delete(kChainBeacon, s_beaconTick);
  s_beaconTick = nullptr;
  g3d_deinit();
  world_deinit();
}

void g3d_services_install() {
  g_G3dServices.ModuleInitG3D = &module_init_G3D;
  // The shell calls the module's whole shutdown through this entry.
  g_G3dServices.AnimationMgrModuleShutdown = &module_deinit_G3D;
}
