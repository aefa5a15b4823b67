// The simulation framework as the program joins it: the user's object
// takes the shell's realism choices, and key events reach the object that
// holds the user input through the key chain.
#include <gtest/gtest.h>

#include <cmath>

#include "core/src/api/chain/chain.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/sim1/common/sim1install.h"
#include "core/src/sim1/common/slewsystem.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

constexpr double kPi = 3.141592653589793;

class Sim1JoinTest : public ::testing::Test {
 protected:
  void SetUp() override { m_realism = g_GlobalRealism; }
  void TearDown() override {
    SetUserInputSim(nullptr);
    g_GlobalRealism = m_realism;
  }
  ozv_test::ScopedSettingsFile m_settings{"[Slew]\r\n"};
  TScopedServices<Sim1Services> m_sim1{g_Sim1Services};
  REALISM_VARS m_realism{};
};

ModuleSim*& user_object() {
  static ModuleSim* user = nullptr;
  return user;
}

TEST_F(Sim1JoinTest, TheUsersObjectHoldsTheShellsRealismChoices) {
  g_GlobalRealism = REALISM_DEFAULTS;
  g_GlobalRealism.General = 0.25;
  g_GlobalRealism.CrashTolerance = 0.5;
  g_GlobalRealism.CrashDetection = 1;
  ModuleSim sim(nullptr, "Airplane", 1);
  EXPECT_EQ(sim.m_RealismSettings.m_fGeneralRealism, 0.25f);
  EXPECT_EQ(sim.m_RealismSettings.m_fCrashTolerance, 0.5f);
  EXPECT_EQ(sim.m_RealismSettings.m_nCrashDetection, 1);

  user_object() = &sim;
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(user_object()); };
  REALISM_VARS chosen = REALISM_DEFAULTS;
  chosen.General = 0.75;
  chosen.CrashWithDyn = 1;
  SetGlobalRealism(&chosen);
  EXPECT_EQ(sim.m_RealismSettings.m_fGeneralRealism, 0.75f);
  EXPECT_EQ(sim.m_RealismSettings.m_nCrashWithOthers, 1);
  EXPECT_EQ(sim.m_RealismSettings.m_nCrashDetection, 0);
  user_object() = nullptr;
}

TEST_F(Sim1JoinTest, SlewKeysReachTheUserInputObjectThroughTheKeyChain) {
  sim1_services_install();
  g_Sim1Services.ModuleInitSim1();
  ModuleSim sim(nullptr, "Airplane", 1);
  SetUserInputSim(&sim);
  const struct {
    DWORD event;
    int processed, active;
  } steps[] = {{KEY_SLEW_HEADING_PLUS, 0, 0}, {KEY_SLEW_TOGGLE, 1, 1}, {KEY_SLEW_HEADING_PLUS, 1, 1},
               {KEY_SLEW_HEADING_PLUS, 1, 1}};
  for (const auto& s : steps) {
    CONTROLS_ACTION_RECORD action{};
    action.event_code = s.event;
    chain_broadcast(9, s.event, &action);
    EXPECT_EQ(action.event_processed, static_cast<std::uint32_t>(s.processed)) << s.event;
    EXPECT_EQ(sim.m_bSlewActive, s.active) << s.event;
  }
  ASSERT_TRUE(sim.m_pSlewSystem);
  EXPECT_NEAR(sim.m_pSlewSystem->GetRate(SLEW_AXIS_HEADING), 2 * kPi * 0.1 * 0.2 / 0.7, 1e-5);
  SetUserInputSim(nullptr);
  g_Sim1Services.ModuleDeinitSim1();
  sim1_services_remove();
}

}  // namespace
