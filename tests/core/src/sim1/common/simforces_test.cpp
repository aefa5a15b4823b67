#include "core/src/sim1/common/simforces.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/src/sim1/common/modulesim.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

// A force that logs its name and adds a fixed force and moment.
struct NamedForce {
  std::string name;
  double value;
  std::vector<std::string>* log;
  void Force(double, double* f, double* m) {
    if (log) log->push_back(name);
    for (int i = 0; i < 3; ++i) {
      f[i] = value * (i + 1);
      m[i] = -value;
    }
  }
};

class ForceMgrTest : public Sim1Test {};

TEST_F(ForceMgrTest, RegistrationRefusesDuplicatesAndNullCallbacks) {
  NamedForce aero{"a", 1, nullptr};
  TForceCallback<NamedForce> cb(&aero, &NamedForce::Force);
  const std::string longName(130, 'x');
  const std::string longerName = longName + "y";
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    bool nullSecond;
    int result;
    const char* report;
  };
  const Case cases[] = {
      {"same name twice", "AeroForces", "AeroForces", false, 0, "This force already exists"},
      {"same name in lower case", "AeroForces", "aeroforces", false, 0, "This force already exists"},
      {"names cut at 127 characters", longName.c_str(), longerName.c_str(), false, 0,
       "This force already exists"},
      {"null callback", "AeroForces", "ThrustForces", true, 0, "invalid force callback"},
      {"another name", "AeroForces", "ThrustForces", false, 1, nullptr},
  };
  for (const Case& c : cases) {
    CForceMgr mgr;
    EXPECT_EQ(mgr.RegisterForce(c.first, &cb), 1) << c.name;
    EXPECT_EQ(mgr.RegisterForce(c.second, c.nullSecond ? nullptr : &cb), c.result) << c.name;
    EXPECT_EQ(mgr.GetCount(), 1 + c.result) << c.name;
    EXPECT_EQ(m_capture.assertions(), c.report ? 1 : 0) << c.name;
    if (c.report) {
      EXPECT_TRUE(m_capture.contains(c.report)) << c.name;
    }
    m_capture.clear();
  }
}

TEST_F(ForceMgrTest, ForcesAreSummedInTheOrderOfTheirNames) {
  std::vector<std::string> log;
  NamedForce tug{"TugForces", 1, &log}, aero{"AeroForces", 10, &log}, thrust{"ThrustForces", 100, &log};
  TForceCallback<NamedForce> cbTug(&tug, &NamedForce::Force), cbAero(&aero, &NamedForce::Force),
      cbThrust(&thrust, &NamedForce::Force);
  CForceMgr mgr;
  ASSERT_EQ(mgr.RegisterForce("TugForces", &cbTug), 1);
  ASSERT_EQ(mgr.RegisterForce("AeroForces", &cbAero), 1);
  ASSERT_EQ(mgr.RegisterForce("ThrustForces", &cbThrust), 1);
  double force[3] = {7, 7, 7}, moment[3] = {7, 7, 7};
  mgr.CalculateBodyForcesAndMoments(0.05, force, moment);
  EXPECT_EQ(log, (std::vector<std::string>{"AeroForces", "ThrustForces", "TugForces"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(force[i], 111.0 * (i + 1));
    EXPECT_EQ(moment[i], -111.0);
  }

  EXPECT_EQ(mgr.UnRegisterForce("BrakeForces"), 0);
  EXPECT_TRUE(m_capture.contains("cannot remove force that isn't there"));
  m_capture.clear();
  EXPECT_EQ(mgr.UnRegisterForce("THRUSTFORCES"), 1);
  log.clear();
  mgr.CalculateBodyForcesAndMoments(0.05, force, moment);
  EXPECT_EQ(log, (std::vector<std::string>{"AeroForces", "TugForces"}));
  EXPECT_EQ(force[0], 11.0);
  // The rest go with the manager, without a report.
}

TEST_F(ForceMgrTest, ANullMemberOfTheCallbackIsReportedAndAddsNothing) {
  TForceCallback<NamedForce> empty;
  CForceMgr mgr;
  ASSERT_EQ(mgr.RegisterForce("Empty", &empty), 1);
  double force[3], moment[3];
  mgr.CalculateBodyForcesAndMoments(0.1, force, moment);
  EXPECT_EQ(force[0], 0.0);
  EXPECT_EQ(moment[2], 0.0);
  EXPECT_EQ(m_capture.assertions(), 2);
  m_capture.clear();
}

// An owner that counts the recomputes it is told of.
class CountingSim final : public ModuleSim {
 public:
  CountingSim() : ModuleSim(nullptr, "", 0) {}
  void UpdateCGReferences() override { ++updates; }
  int updates = 0;
};

TEST_F(ForceMgrTest, MassPropertiesFollowTheElementsOneRecomputeBehind) {
  CountingSim owner;
  CMassProperties mass(&owner);
  for (int i = 0; i < INERTIA_TERM_COUNT; ++i) mass.m_afBaseInertia[i] = 10.0f * (i + 1);
  float front = 1000, back = 1000;
  float frontAt[3] = {0, 0, 10}, backAt[3] = {0, 0, -10};
  ASSERT_EQ(mass.RegisterNewMass(&front, frontAt), 1);
  ASSERT_EQ(mass.RegisterNewMass(&back, backAt), 1);
  EXPECT_EQ(owner.updates, 2);
  EXPECT_FLOAT_EQ(mass.m_fTotalWeight, 2000.0f);
  EXPECT_FLOAT_EQ(mass.m_fTotalMass, static_cast<float>(2000.0 / 32.174));
  EXPECT_FLOAT_EQ(mass.m_afCG[2], 0.0f);

  // Nothing changed: no recompute.
  mass.UpdateMassProperties(0);
  EXPECT_EQ(owner.updates, 2);
  mass.m_nChanged = 1;
  mass.UpdateMassProperties(0);
  EXPECT_EQ(owner.updates, 3);
  EXPECT_EQ(mass.m_nChanged, 0);
  const double terms = 2 * (1000 / 32.174) * 100;
  EXPECT_NEAR(mass.m_afInertia[MOI_PITCH], 10 + terms, 1e-2);
  EXPECT_NEAR(mass.m_afInertia[MOI_YAW], 30 + terms, 1e-2);
  EXPECT_FLOAT_EQ(mass.m_afInertia[MOI_ROLL], 20.0f);
  EXPECT_FLOAT_EQ(mass.m_afInertia[POI_YZ], 40.0f);

  // An element without its weight is skipped without a report.
  float at[3] = {5, 5, 5};
  ASSERT_EQ(mass.RegisterNewMass(nullptr, at), 1);
  EXPECT_FLOAT_EQ(mass.m_fTotalWeight, 2000.0f);
}

// Mended: weighing nothing kept the division by zero; the centre of gravity
// now stays where the last recompute put it.
TEST_F(ForceMgrTest, ARecomputeWithoutWeightKeepsTheCentreOfGravity) {
  CMassProperties mass;
  float weight = 500, at[3] = {1, 2, 3};
  ASSERT_EQ(mass.RegisterNewMass(&weight, at), 1);
  weight = 0;
  mass.UpdateMassProperties(1);
  EXPECT_EQ(mass.m_afCG[0], 1.0f);
  EXPECT_EQ(mass.m_afCG[2], 3.0f);
  EXPECT_EQ(mass.m_fTotalMass, 0.0f);
  EXPECT_TRUE(m_capture.contains("total weight is 0"));
  m_capture.clear();

  CMassProperties empty;
  empty.UpdateMassProperties(1);
  EXPECT_TRUE(m_capture.contains("m_aMassElements.Size() > 0"));
  EXPECT_TRUE(std::isfinite(empty.m_afCG[0]));
  m_capture.clear();
}

TEST_F(ForceMgrTest, SpringDamperConstantsAndTheirStandIns) {
  struct Case {
    double mass, compression, ratio, gravity;
    int flag;
    bool valid;
    double k, c;
    const char* report;
  };
  const Case cases[] = {
      {100, 0.5, 0.3, 32.174, 0, true, 6434.8, 2 * 100 * 0.3 * std::sqrt(64.348), nullptr},
      {100, 0.5, 0.3, 32.174, 3, true, 6434.8, 2 * 100 * 0.3 * std::sqrt(64.348), nullptr},
      {0, 1, 0.5, 32.17, 0, false, 32.17, std::sqrt(32.17), "invalid mass"},
      {2, -1, 0.5, 32.17, 0, false, 64.34, 2 * std::sqrt(32.17), "invalid compression"},
      {2, 1, 0.5, 0, 0, false, 64.34, 2 * std::sqrt(32.17), "invalid gravity"},
      {std::nan(""), 1, 0.5, 32.17, 0, false, 32.17, std::sqrt(32.17), "invalid mass"},
  };
  for (const Case& c : cases) {
    SpringDamper sd;
    EXPECT_EQ(sd.InitConstants(c.mass, c.compression, c.ratio, c.gravity, c.flag), c.valid) << c.mass;
    EXPECT_NEAR(sd.m_fK, c.k, 1e-2) << c.mass;
    EXPECT_NEAR(sd.m_fC, c.c, 1e-3) << c.mass;
    EXPECT_EQ(sd.m_nFlags, (c.flag & 1) | 2) << c.mass;
    EXPECT_EQ(m_capture.assertions(), c.report ? 1 : 0) << c.mass;
    if (c.report) {
      EXPECT_TRUE(m_capture.contains(c.report)) << c.mass;
    }
    m_capture.clear();
  }
}

}  // namespace
}  // namespace sim1_test
