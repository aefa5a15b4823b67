// The container: falls at g, rests on its ground spring about g/32 ft below
// its static CG height, keeps a forward speed, loses a sideways one and
// keeps its velocity on water.
#include "core/src/sim1/common/containersim.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/src/sim1/common/kindsim_fixture.h"

namespace sim1_test {
namespace {

constexpr double kCgHeight = 2.0;
constexpr char kCfg[] = "[contact_points]\r\nstatic_cg_height=2\r\n";

class ContainerSimTest : public KindSimTest {};

TEST_F(ContainerSimTest, ComesFromItsCategoryAndHoldsItsContainerOnlyForTheStep) {
  ModuleSim* sim = create("Container", kCfg, 100.0);
  ASSERT_NE(dynamic_cast<ContainerSim*>(sim), nullptr);
  EXPECT_TRUE(sim->IsSimCategory("Container"));
  EXPECT_FLOAT_EQ(sim->m_pConstants->m_fStaticCgHeight, kCgHeight);
  const ULONG refs = m_container.refs;
  run(kStep);
  EXPECT_EQ(m_container.refs, refs);
}

TEST_F(ContainerSimTest, FallsSettlesSlidesAndFloatsAsItsSpringsSay) {
  const double g = g_WorldConstants.GravitySeaLevel;
  const double rest = kCgHeight - g / 32.0;
  struct Case {
    const char* name;
    int surface;
    double aboveGround;
    XYZF64 velocity;  // body: x right, y up, z forward
    double seconds;
    XYZF64 want;
    double wantAboveGround;  // NaN: not checked
    int wantOnGround;
  } cases[] = {
      {"falls at g", SURFACE_TYPE_CONCRETE, 1000.0, {}, 1.0, {0.0, -g, 0.0}, NAN, 0},
      {"settles g/32 below its rest height", SURFACE_TYPE_GRASS, 10.0, {}, 12.0, {0.0, 0.0, 0.0}, rest, 1},
      {"keeps a forward speed", SURFACE_TYPE_CONCRETE, rest, {0.0, 0.0, 20.0}, 2.0, {0.0, 0.0, 20.0}, rest, 1},
      {"loses a sideways speed at 0.5 a second", SURFACE_TYPE_CONCRETE, rest, {20.0, 0.0, 0.0}, 2.0,
       {20.0 * std::exp(-1.0), 0.0, 0.0}, rest, 1},
      {"keeps its velocity on water", SURFACE_TYPE_WATER, 0.0, {10.0, -3.0, 5.0}, 1.0, {10.0, -3.0, 5.0}, NAN, 1},
  };
  for (const Case& c : cases) {
    m_ground.type = c.surface;
    ModuleSim* sim = create("Container", kCfg, c.aboveGround);
    ASSERT_NE(sim, nullptr) << c.name;
    sim->m_vBodyVelocity = c.velocity;
    run(c.seconds);
    EXPECT_NEAR(sim->m_vBodyVelocity.x, c.want.x, 0.05) << c.name;
    EXPECT_NEAR(sim->m_vBodyVelocity.y, c.want.y, 0.05) << c.name;
    EXPECT_NEAR(sim->m_vBodyVelocity.z, c.want.z, 0.05) << c.name;
    if (!std::isnan(c.wantAboveGround)) {
      EXPECT_NEAR(sim->m_dAltitudeAboveGround, c.wantAboveGround, 0.01) << c.name;
    }
    EXPECT_EQ(sim->m_bOnGround, c.wantOnGround) << c.name;
    EXPECT_NEAR(sim->GetPitchRadians(), 0.0, 1e-9) << c.name;
    EXPECT_NEAR(sim->GetBankRadians(), 0.0, 1e-9) << c.name;
    SimDestroy(sim);
    m_sim = nullptr;
  }
}

TEST_F(ContainerSimTest, PitchAndBankSettleBackToLevel) {
  ModuleSim* sim = create("Container", kCfg, 20000.0);
  ASSERT_NE(sim, nullptr);
  const XYZF64 position = {0.0, 20000.0, 0.0};
  const XYZF64 attitude = {0.2, 0.0, -0.3};
  sim->SetPosition(&position, &attitude);
  run(30.0);
  EXPECT_NEAR(sim->GetPitchRadians(), 0.0, 1e-3);
  EXPECT_NEAR(sim->GetBankRadians(), 0.0, 1e-3);
}

TEST_F(ContainerSimTest, StandsStillWhilePausedOrDisabled) {
  ModuleSim* sim = create("Container", kCfg, 100.0);
  ASSERT_NE(sim, nullptr);
  g_bExecPaused = 1;
  run(1.0);
  g_bExecPaused = 0;
  sim->m_bSimDisabled = 1;
  run(1.0);
  sim->m_bSimDisabled = 0;
  EXPECT_EQ(sim->m_vBodyVelocity.y, 0.0);
  EXPECT_NEAR(sim->m_dAltitudeAboveGround, 100.0, 1e-6);
}

}  // namespace
}  // namespace sim1_test
