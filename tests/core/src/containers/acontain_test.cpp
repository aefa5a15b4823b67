#include "core/src/containers/acontain.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/src/api/chain/chain.h"
#include "core/src/containers/catalogue.h"
#include "core/src/controls/controls_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/world/iworld.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

class AContainModuleTest : public ::testing::Test {
 protected:
  // No controls: the action registry cannot be made.
  TScopedServices<ControlsServices> m_controls{g_ControlsServices, {}};
  ozv_test::ScopedSettingsFile m_settings{"[Main]\nPanelRequiredForUser=0\nAllObjectsSelectable=1\n"};
  ~AContainModuleTest() override { acontain_settings() = {}; }
};

TEST_F(AContainModuleTest, StartsWithoutControlsAndFollowsTheWorldMessages) {
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "IControlsActions_New"}});
    module_init_ACONTAIN();
  }
  EXPECT_EQ(acontain_settings().panelRequiredForUser, 0);
  EXPECT_EQ(acontain_settings().allObjectsSelectable, 1);
  std::uint32_t cell[3] = {1, 2, 3};
  chain_broadcast(CHAIN_MESSAGE, 273, cell);  // before the world: ignored
  world_init();
  chain_broadcast(CHAIN_MESSAGE, 54, nullptr);
  EXPECT_EQ(g_pWorld, scenedb_get_world());
  EXPECT_EQ(g_categoryAirplane, sim_category_index("Airplane"));
  EXPECT_EQ(g_categoryHelicopter, sim_category_index("Helicopter"));
  chain_broadcast(CHAIN_MESSAGE, 273, cell);
  chain_broadcast(CHAIN_MESSAGE, 321, nullptr);
  EXPECT_EQ(g_pWorld, nullptr);
  chain_broadcast(CHAIN_MESSAGE, 273, cell);  // after shut-down: ignored
  world_deinit();
  module_deinit_ACONTAIN();
  chain_broadcast(CHAIN_MESSAGE, 54, nullptr);  // the handler is gone
  EXPECT_EQ(g_pWorld, nullptr);
}

TEST(AircraftLabels, TheToggleFlipsTheFlag) {
  const int before = aircraft_labels_shown();
  EXPECT_EQ(aircraft_labels_toggle(), before ? 0 : 1);
  EXPECT_EQ(aircraft_labels_toggle(), before);
}

}  // namespace
