// The liquid: its effect name from the .cfg file, its fall with the effect
// shown while it moves, and its removal on the ground or after 7.5 s of
// steps, whether simulated or not.
#include "core/src/sim1/common/liquidsim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/src/sim1/common/simflightstate.h"
#include "core/src/sim1/common/slewsystem.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/kindsim_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

// What the effects system and the world were asked.
struct Calls {
  std::vector<std::string> launched;
  std::vector<EFFECT_LAUNCH_DESC> descs;
  int removedEffects = 0;
  std::vector<ISimSystemObject*> removedObjects;
  int launchResult = 3;
};
Calls* g_calls = nullptr;
int g_effectHandle = 0;

class LiquidSimTest : public KindSimTest {
 protected:
  void SetUp() override {
    KindSimTest::SetUp();
    g_calls = &m_calls;
    LiquidSim::ResetLoadFailureReport();
    g_VisualFxServices.LoadLibraryEffect = [](const char* name, const EFFECT_LAUNCH_DESC* desc, void** effect, int) {
      g_calls->launched.push_back(name);
      g_calls->descs.push_back(*desc);
      if (g_calls->launchResult != -1) *effect = &g_effectHandle;
      return g_calls->launchResult;
    };
    g_VisualFxServices.RemoveAnimationByOwner = [](void* effect) {
      EXPECT_EQ(effect, &g_effectHandle);
      ++g_calls->removedEffects;
      return 0;
    };
    m_world->WorldRemoveObject = [](ISimSystemObject* object) { g_calls->removedObjects.push_back(object); };
  }
  void TearDown() override {
    KindSimTest::TearDown();
    g_calls = nullptr;
  }
  LiquidSim* liquid(double aboveGround, const std::string& cfg = "") {
    return dynamic_cast<LiquidSim*>(create("Liquid", cfg, aboveGround));
  }
  // Steps until the world is asked to remove the object; the number of steps.
  int steps_until_removed(double dt, int limit) {
    int n = 0;
    while (m_calls.removedObjects.empty() && n < limit) {
      m_sim->Simulate(dt);
      ++n;
    }
    return n;
  }

  Calls m_calls;
  TScopedServices<VisualFxServices> m_fx{g_VisualFxServices, {}};
};

TEST_F(LiquidSimTest, TheEffectNameComesFromTheCfgOrTheDefault) {
  const std::string longName(70, 'x');
  struct Case {
    const char* name;
    std::string cfg;
    std::string want;
    bool reported;
  } cases[] = {
      {"no effect key", "", "fx_retardant", true},
      {"empty value", "effect=\r\n", "fx_retardant", true},
      {"plain name", "effect=fx_water\r\n", "fx_water", false},
      {"%name% from [Strings]", "effect=%drop%_big\r\n[Strings]\r\ndrop=fx_drop\r\n", "fx_drop_big", false},
      {"doubled quotes are one", "effect=fx\"\"q\"\"\r\n", "fx\"q\"", false},
      {"cut at 63 characters", "effect=" + longName + "\r\n", std::string(63, 'x'), false},
      {"'@' without a language string stays", "effect=@NoSuchKey\r\n", "@NoSuchKey", false},
  };
  for (const Case& c : cases) {
    LiquidSim* sim = liquid(100.0, c.cfg);
    ASSERT_NE(sim, nullptr) << c.name;
    EXPECT_EQ(std::string(sim->m_szEffectName), c.want) << c.name;
    EXPECT_FLOAT_EQ(sim->m_fRemaining, 1.0f) << c.name;
    if (c.reported) expect_reports({"error getting szCfg"});
    expect_reports({});
    SimDestroy(sim);
    m_sim = nullptr;
  }
  // Without a container there is no file to read.
  LiquidSim orphan(nullptr, "Liquid", 0);
  EXPECT_STREQ(orphan.m_szEffectName, "fx_retardant");
  expect_reports({"Bad Container ptr", "error getting szCfg"});
}

TEST_F(LiquidSimTest, FallsWithItsEffectAndLeavesAfterSevenAndAHalfSeconds) {
  LiquidSim* sim = liquid(1000.0, "effect=fx_water\r\n");
  ASSERT_NE(sim, nullptr);
  constexpr double dt = 0.01;
  int launchedAt = -1;
  double speedBefore = 0.0;
  for (int step = 1; launchedAt < 0 && step < 100; ++step) {
    speedBefore = sim->m_vBodyVelocity.y;
    sim->Simulate(dt);
    if (!m_calls.launched.empty()) launchedAt = step;
  }
  // Launched in the first step whose vertical speed passed 1 ft/s.
  EXPECT_GT(std::fabs(sim->m_vBodyVelocity.y), 1.0);
  EXPECT_LE(std::fabs(speedBefore), 1.0);
  ASSERT_EQ(m_calls.launched.size(), 1u);
  EXPECT_EQ(m_calls.launched[0], "fx_water");
  EXPECT_EQ(m_calls.descs[0].objectId, m_container.id);
  EXPECT_EQ(m_calls.descs[0].idCode, 0u);
  EXPECT_EQ(m_calls.descs[0].flags, 0x200u);
  EXPECT_EQ(m_calls.descs[0].position, nullptr);
  EXPECT_EQ(sim->m_AttachedAnimations.iAnimations, 1);

  const int total = launchedAt + steps_until_removed(dt, 2000);
  EXPECT_NEAR(total * dt, 7.5, 1.5 * dt);
  ASSERT_EQ(m_calls.removedObjects.size(), 1u);
  EXPECT_EQ(m_calls.removedObjects[0], &m_container);
  EXPECT_EQ(sim->m_fRemaining, 0.0f);
  EXPECT_EQ(sim->m_bOnGround, 0);
  // One launch over the whole fall; it was still falling fast.
  EXPECT_EQ(m_calls.launched.size(), 1u);
  EXPECT_LT(sim->m_vBodyVelocity.y, -100.0);
}

TEST_F(LiquidSimTest, BelowTheGroundItIsPlacedAndRemovedInItsFirstStep) {
  m_ground.altitudeFeet = 300.0;
  LiquidSim* sim = liquid(-5.0);
  ASSERT_NE(sim, nullptr);
  expect_reports({"error getting szCfg"});
  sim->Simulate(0.05);
  EXPECT_EQ(sim->m_bOnGround, 1);
  EXPECT_NEAR(sim->GetAltitudeFeet(), 300.0, 1e-6);
  EXPECT_EQ(m_calls.removedObjects.size(), 1u);
  EXPECT_TRUE(m_calls.launched.empty());
}

TEST_F(LiquidSimTest, AgeRunsWhetherSimulatedPausedDisabledOrSlewed) {
  struct Case {
    const char* name;
    void (*set)(ModuleSim*, int on);
  } cases[] = {
      {"simulated", [](ModuleSim*, int) {}},
      {"paused", [](ModuleSim*, int on) { g_bExecPaused = on; }},
      {"disabled", [](ModuleSim* s, int on) { s->m_bSimDisabled = on; }},
      {"slewed", [](ModuleSim* s, int on) {
         if (on && !s->m_pSlewSystem) s->m_pSlewSystem = new SlewSystem(s);
         s->m_bSlewActive = on;
       }},
  };
  ozv_test::ScopedSettingsFile settings("[Slew]\r\n");
  for (const Case& c : cases) {
    m_calls.removedObjects.clear();
    LiquidSim* sim = liquid(20000.0);
    ASSERT_NE(sim, nullptr) << c.name;
    expect_reports({"error getting szCfg"});
    c.set(sim, 1);
    EXPECT_NEAR(steps_until_removed(0.1, 200) * 0.1, 7.5, 0.15) << c.name;
    c.set(sim, 0);
    SimDestroy(sim);
    m_sim = nullptr;
  }
}

TEST_F(LiquidSimTest, AtRestInTheAirItLosesItsEffectUntilItMovesAgain) {
  LiquidSim* sim = liquid(5000.0);
  ASSERT_NE(sim, nullptr);
  expect_reports({"error getting szCfg"});
  sim->m_vBodyVelocity = {0.0, 0.0, 30.0};
  sim->Simulate(0.01);
  ASSERT_EQ(m_calls.launched.size(), 1u);
  EXPECT_EQ(m_calls.launched[0], "fx_retardant");
  sim->m_vBodyVelocity = {};
  sim->Simulate(0.01);
  EXPECT_EQ(m_calls.removedEffects, 1);
  EXPECT_EQ(sim->m_AttachedAnimations.iAnimations, 0);
  sim->m_vBodyVelocity = {-5.0, 0.0, 0.0};
  sim->Simulate(0.01);
  EXPECT_EQ(m_calls.launched.size(), 2u);
  EXPECT_EQ(sim->m_AttachedAnimations.iAnimations, 1);
}

TEST_F(LiquidSimTest, AFailedLaunchIsSaidOnceAndTriedAgainEachStep) {
  m_calls.launchResult = -1;
  LiquidSim* sim = liquid(5000.0);
  ASSERT_NE(sim, nullptr);
  sim->m_vBodyVelocity = {0.0, -50.0, 0.0};
  for (int i = 0; i < 3; ++i) sim->Simulate(0.01);
  EXPECT_EQ(m_calls.launched.size(), 3u);
  EXPECT_EQ(sim->m_AttachedAnimations.iAnimations, 0);
  expect_reports({"error getting szCfg", "failure to load library effect"});
  // Without an effects system or a world nothing is shown or removed.
  g_VisualFxServices.LoadLibraryEffect = nullptr;
  m_world->WorldRemoveObject = nullptr;
  for (int i = 0; i < 800; ++i) sim->Simulate(0.01);
  EXPECT_EQ(sim->m_fRemaining, 0.0f);
  expect_reports({});
}

TEST_F(LiquidSimTest, TheUsersLiquidStaysPutWithFixPosition) {
  m_container.title = "Test Liquid";
  m_container.cfgPath = write_cfg("user.cfg", "[General]\r\nCategory=Liquid\r\n");
  CreateSim1Groups();
  m_sim = SimCreate(&m_container, nullptr, m_container.cfgPath.c_str(), nullptr, 1);
  ASSERT_NE(m_sim, nullptr);
  expect_reports({"error getting szCfg"});
  const XYZF64 position = {0.0, 1000.0, 0.0};
  m_sim->SetPosition(&position, nullptr);
  g_nDebugFixPosition = 1;
  run(1.0);
  g_nDebugFixPosition = 0;
  EXPECT_NEAR(m_sim->GetAltitudeFeet(), 1000.0, 1e-9);
  EXPECT_LT(m_sim->m_vBodyVelocity.y, -30.0);
  SimDestroy(m_sim);
  m_sim = nullptr;
  // The next user object must not take this one's state over.
  sim_state_snapshot_release();
  ReleaseSim1Groups();
}

}  // namespace
}  // namespace sim1_test
