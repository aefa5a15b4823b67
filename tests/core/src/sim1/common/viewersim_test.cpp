// The viewer: made for its class with a quaternion transform, it stands
// still and moves only when slewed.
#include "core/src/sim1/common/viewersim.h"

#include <gtest/gtest.h>

#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/slewsystem.h"
#include "tests/core/src/sim1/common/kindsim_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

class ViewerSimTest : public KindSimTest {};

TEST_F(ViewerSimTest, ComesFromItsClassWithAQuaternionTransform) {
  ModuleSim* sim = create("Viewer", "", 100.0);
  ASSERT_NE(dynamic_cast<ViewerSim*>(sim), nullptr);
  EXPECT_TRUE(sim->IsSimCategory("Viewer"));
  EXPECT_NE(dynamic_cast<QuaternionBodyWorldTransform*>(sim->GetBodyWorldTransform()), nullptr);
}

TEST_F(ViewerSimTest, StandsStillUnlessSlewed) {
  ozv_test::ScopedSettingsFile settings("[Slew]\r\n");
  ModuleSim* sim = create("Viewer", "", 100.0);
  ASSERT_NE(sim, nullptr);
  const double height = sim->m_dAltitudeAboveGround;
  sim->m_vBodyVelocity = {0.0, -30.0, 10.0};
  run(1.0);
  // Nothing of its own moves it: a speed it was given stays unused.
  EXPECT_DOUBLE_EQ(sim->m_dAltitudeAboveGround, height);

  sim->m_pSlewSystem = new SlewSystem(sim);
  sim->m_bSlewActive = 1;
  sim->m_pSlewSystem->m_afRate[SLEW_AXIS_VERTICAL] = 50.0f;
  run(1.0);
  EXPECT_GT(sim->m_dAltitudeAboveGround, height);
  sim->m_bSlewActive = 0;
}

}  // namespace
}  // namespace sim1_test
