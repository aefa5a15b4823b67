#include "core/src/sim1/common/bodyworldtransform.h"

#include <cmath>
#include <memory>

#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;

// A kind whose attitude may be integrated with the full step only up to
// the given speed.
class LimitedSim final : public ModuleSim {
 public:
  explicit LimitedSim(std::int32_t limit) : ModuleSim(nullptr, "", 0), m_limits{limit, 255} {}
  const SimRateLimits* GetSimRateLimits() override { return &m_limits; }
  SimRateLimits m_limits;
};

class Transforms : public Sim1Test {
 protected:
  static std::unique_ptr<ModuleSim> at(double lat, double lon, double pitch, double bank, double heading) {
    auto sim = std::make_unique<ModuleSim>(nullptr, "", 0);
    sim->SetLatitudeRadians(lat);
    sim->SetLongitudeRadians(lon);
    sim->SetPitchRadians(pitch);
    sim->SetBankRadians(bank);
    sim->SetHeadingRadians(heading);
    return sim;
  }
};

TEST_F(Transforms, EulerAndQuaternionMatricesAgreeAndAnglesReadBack) {
  const double attitudes[][3] = {{0, 0, 0}, {0.3, -0.2, 1.0}, {-1.2, 2.5, -3.0}, {1.3, 0.1, 0.7}, {0.0, 3.1, -2.2}};
  for (const auto& a : attitudes) {
    auto sim = at(0.5, 0.5, a[0], a[1], a[2]);
    EulerBodyWorldTransform euler;
    euler.Init(sim.get());
    QuaternionBodyWorldTransform quat(sim.get());
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(euler.m_matBodyToWorld[i][j], quat.m_matBodyToWorld[i][j], 1e-6) << a[0] << " " << i << j;
    const XYZF64 body = {1, 2, 3};
    XYZF64 w{}, back{};
    quat.rotate_vector_body_axis_to_world_axis(&w, &body);
    quat.rotate_vector_world_axis_to_body_axis(&back, &w);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.z, 3, 1e-5);
    sim->m_bFirstStep = 1;
    quat.UpdatePosition(sim.get(), 0.01);
    EXPECT_NEAR(sim->GetPitchRadians(), a[0], 1e-5);
    EXPECT_NEAR(sim->GetBankRadians(), a[1], 1e-5);
    EXPECT_NEAR(sim->GetHeadingRadians(), a[2], 1e-5);
  }
}

TEST_F(Transforms, StraightUpKeepsHeadingAndBank) {
  for (double pitch : {kPi / 2, -kPi / 2}) {
    auto sim = at(0, 0, pitch, 0.2, 0.3);
    QuaternionBodyWorldTransform quat(sim.get());
    quat.UpdatePosition(sim.get(), 0.01);
    EXPECT_NEAR(std::fabs(sim->GetPitchRadians()), kPi / 2, 1e-3);
    EXPECT_DOUBLE_EQ(sim->GetBankRadians(), 0.2);
    EXPECT_DOUBLE_EQ(sim->GetHeadingRadians(), 0.3);
  }
}

TEST_F(Transforms, EastStepsAtAPoleUseTheFixedFactors) {
  const double lat = kPi / 2 - 0.00005;  // |cos| < 0.0001
  const double dt = 0.5, v = 10.0;
  {
    auto sim = at(lat, 0, 0, 0, 0);
    QuaternionBodyWorldTransform quat(sim.get());
    sim->m_vBodyVelocity = {v, 0, 0};
    sim->m_bFirstStep = 1;
    quat.UpdatePosition(sim.get(), dt);
    EXPECT_NEAR(sim->GetLongitudeRadians(), v * dt / DEFAULT_EQUATORIAL_RADIUS_FEET * 9999, 1e-7);
  }
  {
    auto sim = at(lat, 0, 0, 0, 0);
    SmallPitchBankBodyWorldTransform small(0, 1);
    sim->m_vBodyVelocity = {v, 0, 0};
    small.UpdatePosition(sim.get(), dt);
    EXPECT_NEAR(sim->GetLongitudeRadians(), v / DEFAULT_EQUATORIAL_RADIUS_FEET / 1e-7 * dt, 1e-7);
  }
}

TEST_F(Transforms, FastSimulationSlowsTheAttitudeOfLimitedKinds) {
  struct Case {
    std::int32_t limit, speed;
    double factor;
  };
  const Case cases[] = {{1024, 2048, 0.5}, {32768, 2048, 1.0}, {1024, 512, 1.0}, {1024, 256, 1.0}};
  for (const Case& c : cases) {
    g_SimScheduler.m_nSimSpeed = c.speed;
    LimitedSim sim(c.limit);
    EXPECT_DOUBLE_EQ(GetLimitedTimeCompressionFactorOnRotationControl(&sim), c.factor) << c.limit << " " << c.speed;
    // The small kind turns by rate x step x factor.
    sim.SetHeadingRadians(0);
    SmallPitchBankBodyWorldTransform small(0, 1);
    sim.m_vBodyRotationVelocity = {0, 0.1, 0};
    small.UpdatePosition(&sim, 1.0);
    EXPECT_NEAR(sim.GetHeadingRadians(), 0.1 * c.factor, 1e-12);
  }
  g_SimScheduler.m_nSimSpeed = SIM_SPEED_REAL_TIME;
}

TEST_F(Transforms, SmallPitchBankStopsAtSixtyDegrees) {
  auto sim = at(0, 0, 1.0, -1.0, 0);
  SmallPitchBankBodyWorldTransform small(0, 1);
  sim->m_vBodyRotationVelocity = {1.0, 0, -1.0};
  small.UpdatePosition(sim.get(), 0.1);
  EXPECT_EQ(sim->GetPitchRadians(), kPi / 3);
  EXPECT_EQ(sim->GetBankRadians(), -kPi / 3);
  sim->GetFreeze()->attitude = 1;
  sim->m_vBodyRotationVelocity = {-1.0, 0, 0};
  small.UpdatePosition(sim.get(), 0.1);
  EXPECT_EQ(sim->GetPitchRadians(), kPi / 3);
}

TEST_F(Transforms, FirstStepIsAPlainForwardStep) {
  for (int first : {1, 0}) {
    auto sim = at(0, 0, 0, 0, 0);
    QuaternionBodyWorldTransform quat(sim.get());
    sim->m_vWorldVelocity = {0, 0, 100};  // the previous step's
    sim->m_vBodyVelocity = {0, 0, 0};
    sim->m_bFirstStep = first;
    quat.UpdatePosition(sim.get(), 1.0);
    const double want = first ? 0.0 : 0.5 * 100 / DEFAULT_POLAR_RADIUS_FEET;
    EXPECT_NEAR(sim->GetLatitudeRadians(), want, 1e-12) << first;
  }
}

TEST_F(Transforms, BodyOffsetPastAPoleLandsOnTheOtherMeridian) {
  auto sim = at(kPi / 2 - 1e-6, 0.5, 0, 0, 0);
  sim->m_pBodyWorldTransform = new SmallPitchBankBodyWorldTransform(0, 1);
  const float offset[3] = {0, 10, static_cast<float>(3e-6 * DEFAULT_POLAR_RADIUS_FEET)};
  double lla[3];
  sim->BodyOffsetToLatLonAlt(lla, offset);
  EXPECT_NEAR(lla[2], kPi / 2 - 2e-6, 1e-7);
  EXPECT_NEAR(lla[0], 0.5 + kPi - 2 * kPi, 1e-9);
  EXPECT_NEAR(lla[1], 10.0, 1e-9);
}

TEST_F(Transforms, SameVectorRotationsGiveTheSameResult) {
  auto sim = at(0, 0, 0.3, 0.2, 0.1);
  QuaternionBodyWorldTransform quat(sim.get());
  const XYZF64 body = {1, 2, 3};
  XYZF64 apart{};
  quat.rotate_vector_body_axis_to_world_axis(&apart, &body);
  XYZF64 same = body;
  quat.rotate_vector_body_axis_to_world_axis(&same, &same);
  EXPECT_EQ(same.x, apart.x);
  EXPECT_EQ(same.y, apart.y);
  EXPECT_EQ(same.z, apart.z);
}

}  // namespace
}  // namespace sim1_test
