#include "core/src/sim1/common/simscheduleinfo.h"

#include <cmath>
#include <memory>

#include "core/src/shell/execstate_iface.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

// An object that counts the groups it is told it joins and leaves.
class ListeningSim final : public ModuleSim {
 public:
  ListeningSim() : ModuleSim(nullptr, "", 0) {}
  void OnAddToSimGroup(TSmartPtr<ISimScheduleGroup>) override { ++joins; }
  void OnLeavingSimGroup(TSmartPtr<ISimScheduleGroup>) override { ++leaves; }
  int joins = 0;
  int leaves = 0;
};

class SimGroups : public Sim1Test {};

TEST_F(SimGroups, DefaultGroupTakesTheFirstRatesAndLaterCallersJoinIt) {
  ListeningSim a, b, c;
  for (ListeningSim* s : {&a, &b, &c}) s->GetSimScheduleInfo()->SetSim(s);
  ASSERT_EQ(a.GetSimScheduleInfo()->AddToSimGroup("DefaultSimObjectGroup", 16, 120), 0);
  TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.FindScheduleGroup("DefaultSimObjectGroup");
  ASSERT_TRUE(group);
  EXPECT_DOUBLE_EQ(group->GetMinPeriod(), 1.0 / 120);
  EXPECT_DOUBLE_EQ(group->GetMaxPeriod(), 1.0 / 16);
  EXPECT_TRUE(group->IsSynchronous());
  EXPECT_EQ(b.GetSimScheduleInfo()->AddToSimGroup("DefaultSimObjectGroup", 16, 120), 0);
  expect_reports({});
  EXPECT_EQ(c.GetSimScheduleInfo()->AddToSimGroup("DefaultSimObjectGroup", 20, 120), 0);
  expect_reports({"The specified min rate does not match this group"});
  EXPECT_EQ(c.GetSimScheduleInfo()->GetSimulateGroup().Get(), group.Get());
  EXPECT_DOUBLE_EQ(group->GetMaxPeriod(), 1.0 / 16);
  EXPECT_EQ(a.joins, 1);
  EXPECT_EQ(SimGroupsByNameCount(), 1);
  ReleaseSim1Groups();
  expect_reports({"SimGroupTable[i].s_pGroup != NULL", "SimGroupTable[i].s_pGroup != NULL",
                  "SimGroupTable[i].s_pGroup != NULL"});
  EXPECT_EQ(SimGroupsByNameCount(), 0);
}

TEST_F(SimGroups, UnnamedGroupIsNamedByItsRoundedRates) {
  ListeningSim a;
  a.GetSimScheduleInfo()->SetSim(&a);
  ASSERT_EQ(a.GetSimScheduleInfo()->AddToSimGroup(nullptr, 29.997, 60), 0);
  TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.FindScheduleGroup("Sim1:30.00:60.00 Hz");
  ASSERT_TRUE(group);
  EXPECT_DOUBLE_EQ(group->GetMaxPeriod(), 1.0 / 30);
  char name[32];
  double lo = 16, hi = 120;
  EXPECT_EQ(BuildGroupName(name, sizeof name, &lo, &hi), 0);
  EXPECT_STREQ(name, "Sim1:16.00:120.00 Hz");
}

TEST_F(SimGroups, RatesAreCorrectedInPlace) {
  struct Case {
    double min, max, wantMin, wantMax;
    int reports;
  };
  const Case cases[] = {
      {0, 0, 10, 10, 2},
      {30, 2000, 30, 1000, 1},
      {60, 30, 60, 60, 1},
      {16, 120, 16, 120, 0},
      {NAN, NAN, 10, 10, 2},
      {INFINITY, INFINITY, 1000, 1000, 2},
  };
  for (const Case& c : cases) {
    double lo = c.min, hi = c.max;
    ValidateSimRates(&lo, &hi);
    EXPECT_EQ(lo, c.wantMin) << c.min << " " << c.max;
    EXPECT_EQ(hi, c.wantMax) << c.min << " " << c.max;
    EXPECT_EQ(m_capture.assertions(), c.reports) << c.min << " " << c.max;
    m_capture.clear();
  }
}

TEST_F(SimGroups, UserGroupRatesComeFromTheSettings) {
  struct Case {
    const char* text;
    double wantMinPeriod, wantMaxPeriod;
    int reports;
  };
  const Case cases[] = {
      {"min_user_sim_fps=45\n", 1.0 / 45, 1.0 / 45, 1},
      {"max_user_sim_fps=200\n", 1.0 / 120, 1.0 / 16, 0},
      {"min_user_sim_fps=0\n", 1.0 / 120, 1.0 / 16, 0},
      {"min_user_sim_fps=30\nmax_user_sim_fps=5000\n", 1.0 / 1000, 1.0 / 30, 1},
      {"min_user_sim_fps=nan\nmax_user_sim_fps=60\n", 1.0 / 120, 1.0 / 16, 0},
  };
  for (const Case& c : cases) {
    const std::string path = write_cfg("ozv.cfg", std::string("[sim]\n") + c.text);
    configuration_main_file_set(path.c_str());
    TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.CreateScheduleGroup("UserGroup");
    group->SetMinMaxPeriods(1.0 / 120, 1.0 / 16);
    {
      ListeningSim a;
      a.GetSimScheduleInfo()->SetSim(&a);
      ASSERT_EQ(a.GetSimScheduleInfo()->AddToSimGroup(group), 0);
      InitUserMainSimGroupRates(a.GetSimScheduleInfo());
      EXPECT_DOUBLE_EQ(group->GetMinPeriod(), c.wantMinPeriod) << c.text;
      EXPECT_DOUBLE_EQ(group->GetMaxPeriod(), c.wantMaxPeriod) << c.text;
      EXPECT_EQ(m_capture.assertions(), c.reports) << c.text;
      m_capture.clear();
    }
    g_SimScheduler.RemoveScheduleGroup(group);
    purge_reader(path.c_str());
    configuration_main_file_set(nullptr);
  }
}

TEST_F(SimGroups, JoiningAnotherGroupLeavesTheOldOneAndASecondLeaveFails) {
  ListeningSim a;
  CSimScheduleInfo* info = a.GetSimScheduleInfo();
  info->SetSim(&a);
  TSmartPtr<ISimScheduleGroup> g1 = make_group("G1", 0.1, 0.1, true);
  TSmartPtr<ISimScheduleGroup> g2 = make_group("G2", 0.1, 0.1, true);
  ASSERT_EQ(info->AddToSimGroup(g1), 0);
  EXPECT_EQ(info->AddToSimGroup(g1), 0);
  EXPECT_EQ(a.joins, 1);
  EXPECT_EQ(a.leaves, 0);
  EXPECT_EQ(info->AddToSimGroup(g2), 0);
  EXPECT_EQ(a.joins, 2);
  EXPECT_EQ(a.leaves, 1);
  EXPECT_EQ(info->RemoveFromSimGroup(), 0);
  EXPECT_EQ(info->RemoveFromSimGroup(), -1);
  expect_reports({"invalid sim group"});
  EXPECT_EQ(info->GetSimulateGroup().Get(), g2.Get());
  EXPECT_EQ(info->AddToSimGroup(TSmartPtr<ISimScheduleGroup>()), -1);
  expect_reports({"invalid sim group"});
  // Rejoins the kept group.
  EXPECT_EQ(info->AddToSimGroup(), 0);
}

TEST_F(SimGroups, FixedGroupsAreFoundByTheirNamesAndGoneAfterRelease) {
  EXPECT_FALSE(Get6HzSimGroup());
  expect_reports({"SimGroupTable[i].s_pGroup != NULL"});
  CreateSim1Groups();
  TSmartPtr<ISimScheduleGroup> six = Get6HzSimGroup();
  ASSERT_TRUE(six);
  EXPECT_DOUBLE_EQ(six->GetMinPeriod(), 1.0 / 6);
  EXPECT_EQ(GetSimGroup("6hzsimgroup and more").Get(), six.Get());
  EXPECT_FALSE(GetSimGroup("ForceFeedback"));
  expect_reports({"failure finding sim group in default list"});
  EXPECT_TRUE(GetSystemFailureSimGroup());
  EXPECT_TRUE(GetForceFeedbackGroup());
  six = nullptr;
  ReleaseSim1Groups();
  EXPECT_EQ(g_SimScheduler.GetGroups().GetCount(), 0);
  EXPECT_FALSE(Get6HzSimGroup());
  expect_reports({"SimGroupTable[i].s_pGroup != NULL"});
}

TEST_F(SimGroups, FrameTimeIsWhatTheUserGroupCoveredThisFrame) {
  TestContainer container;
  auto user = std::make_unique<ModuleSim>(&container, "", 1);
  container.sim = user.get();
  world_user() = &container;
  CSimScheduleInfo* info = user->GetSimScheduleInfo();
  info->SetSim(user.get());
  ASSERT_EQ(info->AddToSimGroup("UserGroup", 120, 120), 0);
  g_SimScheduler.Simulate(1.0 / 60);
  int n = -1;
  EXPECT_NEAR(GetSimFrameTime(&n), 1.0 / 60, 1e-12);
  EXPECT_EQ(n, 2);
  g_bExecPaused = 1;
  n = -1;
  EXPECT_EQ(GetSimFrameTime(&n), 0.0);
  EXPECT_EQ(n, 0);
  g_bExecPaused = 0;
  world_user() = nullptr;
  n = -1;
  EXPECT_EQ(GetSimFrameTime(&n), 0.0);
  EXPECT_EQ(n, -1);
}

}  // namespace
}  // namespace sim1_test
