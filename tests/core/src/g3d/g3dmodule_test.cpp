#include "core/src/g3d/g3dmodule.h"

#include <gtest/gtest.h>

#include "core/src/api/chain/chain.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/lebytes.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/bgl/bgl_services.h"
#include "core/src/scenery/bgl/bglvars.h"
#include "core/src/scenery/world/iworld.h"

namespace {

// Two calls of the 6 Hz chain move the beacon pattern one step.
std::uint16_t pattern_after_two_ticks() {
  chain_broadcast(5, 0, nullptr);
  chain_broadcast(5, 0, nullptr);
  return bgl_beacon_pattern();
}

TEST(G3dModule, StartSetsUpTheDisplayListVariablesAndTheBeaconTick) {
  TScopedServices<BglServices> bgl(g_BglServices);
  TScopedServices<G3dServices> g3d(g_G3dServices);
  bgl_services_install();
  g3d_services_install();
  ASSERT_NE(g_G3dServices.ModuleInitG3D, nullptr);

  g_G3dServices.ModuleInitG3D();
  EXPECT_NE(scenedb_get_world(), nullptr);
  ASSERT_NE(g_BglServices.VarRead16, nullptr) << "getvar_init ran";
  std::uint8_t* scratch = nullptr;
  ASSERT_EQ(g_BglServices.Getvar(786, &scratch, 2), 1);
  LeStore<std::uint16_t>(scratch, 0x1234);
  EXPECT_EQ(g_BglServices.VarRead16(786), 0x1234);
  std::uint16_t before = bgl_beacon_pattern();
  std::uint16_t after = pattern_after_two_ticks();
  EXPECT_EQ(after, static_cast<std::uint16_t>((before << 1) | (before >> 15)));

  g_G3dServices.AnimationMgrModuleShutdown();
  EXPECT_EQ(scenedb_get_world(), nullptr);
  EXPECT_EQ(g_BglServices.VarRead16, nullptr);
  before = bgl_beacon_pattern();
  EXPECT_EQ(pattern_after_two_ticks(), before) << "the tick left chain 5";
  // A second shutdown finds nothing to end.
  g_G3dServices.AnimationMgrModuleShutdown();
}

}  // namespace
