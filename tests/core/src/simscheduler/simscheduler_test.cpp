#include "core/src/simscheduler/simscheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "tests/core/src/simscheduler/simscheduler_fixture.h"

namespace {

using simscheduler_test::Recorder;
using simscheduler_test::SchedulerTest;

std::vector<DWORD> g_stepDone;
void record_step_done(DWORD code, void*) { g_stepDone.push_back(code); }

TEST_F(SchedulerTest, EachStepAdvancesByTheEffectiveSpeedAndAPausedStepKeepsTheTime) {
  struct Case {
    std::int32_t speed, limit;
    int paused;
    double frame, time, step;
  } cases[] = {
      {1024, 32768, 0, 1.0, 4.0, 4.0},  // 4x
      {32768, 1024, 0, 1.0, 4.0, 4.0},  // the limit caps it to 4x as well
      {512, 32768, 0, 0.1, 0.2, 0.2},
      {256, 32768, 1, 0.1, 0.0, 0.0},   // paused: time stays, step 0, frame time kept
  };
  chain_insert(CHAIN_SIM_STEP_DONE, record_step_done);
  for (const Case& c : cases) {
    simscheduler_test::reset_scheduler();
    g_stepDone.clear();
    g_SimScheduler.m_nSimSpeed = c.speed;
    g_SimScheduler.SetSimSpeedLimit(c.limit);
    g_bExecPaused = c.paused;
    g_SimScheduler.Simulate(c.frame);
    EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), c.time) << c.speed << "/" << c.limit;
    EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTimeStep().GetSeconds(), c.step);
    EXPECT_DOUBLE_EQ(g_SimScheduler.GetTimeStep(), c.frame);
    EXPECT_EQ(g_SimScheduler.GetRequestedSimSpeed(), c.speed);
    EXPECT_EQ(g_stepDone, std::vector<DWORD>{0}) << "chain 34 follows each step";
  }
  chain_delete(CHAIN_SIM_STEP_DONE, record_step_done);
}

TEST_F(SchedulerTest, ALimitOutsideTheSpeedRangeIsReportedAndStoredAnyway) {
  g_SimScheduler.SetSimSpeedLimit(32769);
  expect_reports({"simSpeedLimit >= SIM_SPEED_MIN && simSpeedLimit <= SIM_SPEED_MAX"});
  EXPECT_EQ(g_SimScheduler.GetSimSpeedLimit(), 32769);
}

TEST_F(SchedulerTest, GroupsRunInTheOrderOfTheirNamesWithoutCase) {
  std::vector<std::string> log;
  Recorder b("b", &log), a("A", &log), c("C", &log), six("6Hz", &log);
  const char* names[] = {"b", "A", "C", "6HzSimGroup"};
  Recorder* callbacks[] = {&b, &a, &c, &six};
  std::vector<TSmartPtr<ISimScheduleGroup>> groups;
  for (int i = 0; i < 4; ++i) {
    groups.push_back(make_group(names[i], 0.01, 1.0, true));
    groups.back()->AddItem(callbacks[i], false);
  }
  g_SimScheduler.Simulate(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"6Hz", "A", "b", "C"}));
  for (auto& g : groups) g->RemoveAllItems();
}

TEST_F(SchedulerTest, NamesAreCheckedForLengthAndDuplicates) {
  struct Case {
    std::string name;
    bool made;
    const char* report;
  } cases[] = {
      {std::string(31, 'n'), true, nullptr},
      {std::string(32, 'n'), false, "Sim schedule name is too long"},
      // 15 two-byte characters and one byte: 31 bytes, whole.
      {[] {
         std::string s;
         for (int i = 0; i < 15; ++i) s += "\xC3\xA9";
         return s + "x";
       }(),
       true, nullptr},
      {[] {
         std::string s;
         for (int i = 0; i < 16; ++i) s += "\xC3\xA9";
         return s;
       }(),
       false, "Sim schedule name is too long"},
      {std::string("\x01\xFF\x7F bytes"), true, nullptr},
      {std::string("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xC3"), true, nullptr},
  };
  for (const Case& c : cases) {
    TSmartPtr<ISimScheduleGroup> g = g_SimScheduler.CreateScheduleGroup(c.name.c_str());
    EXPECT_EQ(g.Get() != nullptr, c.made) << c.name;
    if (g) {
      EXPECT_EQ(std::string(g->GetName()), c.name) << "names are never cut";
    }
    TSmartPtr<ISimScheduleGroup> found = g_SimScheduler.FindScheduleGroup(c.name.c_str());
    EXPECT_EQ(found.Get(), g.Get());
    if (c.report)
      expect_reports({c.report, c.report});
    else
      expect_reports({});
  }

  TSmartPtr<ISimScheduleGroup> first = g_SimScheduler.CreateScheduleGroup("Airport");
  TSmartPtr<ISimScheduleGroup> second = g_SimScheduler.CreateScheduleGroup("AIRPORT");
  expect_reports({"Duplicate schedule id"});
  EXPECT_EQ(first.Get(), second.Get());
  const int before = g_SimScheduler.GetGroups().GetCount();
  EXPECT_TRUE(g_SimScheduler.RemoveScheduleGroup(first));
  EXPECT_EQ(g_SimScheduler.GetGroups().GetCount(), before - 1);
  EXPECT_FALSE(g_SimScheduler.RemoveScheduleGroup(first));
  EXPECT_FALSE(g_SimScheduler.RemoveScheduleGroup(nullptr));
  expect_reports({"pSchedule != NULL"});
}

TEST_F(SchedulerTest, AReplayLeavesNoTraceInSimulatedTime) {
  Recorder replayed("r"), held("h");
  TSmartPtr<ISimScheduleGroup> during = make_group("During", 1.0 / 60, 1.0 / 60, true, false, true);
  TSmartPtr<ISimScheduleGroup> async = make_group("Async", 1.0, 1.0, false);
  during->AddItem(&replayed, false);
  async->AddItem(&held, false);
  g_SimScheduler.SetSimTime(CSimTime(100.0));

  ChainMessageHandler(SIMSCHEDULER_MSG_INSTANT_REPLAY, reinterpret_cast<void*>(1));
  for (int i = 0; i < 30; ++i) {
    g_SimScheduler.Simulate(1.0);
    if (i == 10) ChainMessageHandler(SIMSCHEDULER_MSG_INSTANT_REPLAY, reinterpret_cast<void*>(1));
  }
  EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), 130.0);
  EXPECT_FALSE(replayed.steps.empty());
  EXPECT_TRUE(held.steps.empty()) << "asynchronous groups never run during a replay";
  ChainMessageHandler(SIMSCHEDULER_MSG_INSTANT_REPLAY, nullptr);

  EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), 100.0);
  EXPECT_EQ(g_SimScheduler.m_bInReplay, 0);
  for (const auto& entry : g_SimScheduler.GetGroups()) {
    CSimScheduleGroup* g = entry.value->GetImplementation();
    EXPECT_DOUBLE_EQ(g->GetCurrentTime().GetSeconds(), 100.0) << g->GetName();
    for (const CSimScheduleItem* item : g->GetItems()) EXPECT_DOUBLE_EQ(item->GetSimTime().GetSeconds(), 100.0);
  }
  // An end without a start moves nothing.
  g_SimScheduler.Simulate(1.0);
  ChainMessageHandler(SIMSCHEDULER_MSG_INSTANT_REPLAY, nullptr);
  EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), 101.0);
  during->RemoveAllItems();
  async->RemoveAllItems();
}

TEST_F(SchedulerTest, ACallbackThatRemovesItsOwnGroupDuringTheWalkDoesNotFreeItUnderTheRun) {
  Recorder self("self"), other("other");
  TSmartPtr<ISimScheduleGroup> doomed = make_group("Doomed", 0.1, 0.1, true);
  TSmartPtr<ISimScheduleGroup> later = make_group("Before", 0.1, 0.1, true);
  doomed->AddItem(&self, false);
  later->AddItem(&other, false);
  const int groupsBefore = CSimScheduleGroup::GetMemoryPool().GetAllocatedCount();
  ISimScheduleGroup* raw = doomed.Get();
  self.action = [&] {
    // The owner's tear-down from inside the run: out of the group, out of
    // the map, and the owner's reference dropped.
    raw->RemoveItem(&self);
    g_SimScheduler.RemoveScheduleGroup(raw);
    doomed = nullptr;
  };
  g_SimScheduler.Simulate(0.25);
  EXPECT_EQ(self.steps.size(), 1u) << "skipped for the rest of the run";
  EXPECT_EQ(other.steps.size(), 2u);
  EXPECT_EQ(CSimScheduleGroup::GetMemoryPool().GetAllocatedCount(), groupsBefore - 1) << "gone after its run";
  EXPECT_FALSE(g_SimScheduler.FindScheduleGroup("Doomed"));
  later->RemoveAllItems();
}

TEST_F(SchedulerTest, TheClientProtocolHookFollowsTheLastGroupThatGotAnItem) {
  std::vector<std::string> log;
  Recorder hook("hook", &log), item("G", &log);
  CSimScheduler::RegisterVavuze(&hook);
  TSmartPtr<ISimScheduleGroup> fallback = g_SimScheduler.FindScheduleGroup(kVavuzeFallbackGroupName);
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(fallback->IsSynchronous());
  EXPECT_EQ(fallback->GetImplementation()->GetItems().GetCount(), 1);

  g_SimScheduler.Simulate(1.0);
  EXPECT_EQ(hook.steps, std::vector<double>{1.0}) << "an item of the fallback group, with its period";

  TSmartPtr<ISimScheduleGroup> g = make_group("G", 0.25, 0.5, true, true, false);
  g->AddItem(&item, false);
  EXPECT_EQ(CSimScheduler::GetVavuzeGroup(), g.Get());
  EXPECT_EQ(fallback->GetImplementation()->GetItems().GetCount(), 0);
  EXPECT_DOUBLE_EQ(fallback->GetMinPeriod(), 0.25);
  EXPECT_DOUBLE_EQ(fallback->GetMaxPeriod(), 0.5);
  EXPECT_TRUE(fallback->GetImplementation()->GetVals().m_bSimulateWhilePaused);

  log.clear();
  hook.steps.clear();
  g_SimScheduler.Simulate(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"G", "hook"}));
  EXPECT_EQ(hook.steps, std::vector<double>{0.0});

  // G goes: the hook returns into the fallback group.
  g->RemoveAllItems();
  g_SimScheduler.RemoveScheduleGroup(g);
  g = nullptr;
  EXPECT_EQ(CSimScheduler::GetVavuzeGroup(), nullptr);
  EXPECT_EQ(fallback->GetImplementation()->GetItems().GetCount(), 1);

  fallback = nullptr;
  CSimScheduler::RegisterVavuze(nullptr);
  EXPECT_FALSE(g_SimScheduler.FindScheduleGroup(kVavuzeFallbackGroupName));
  CSimScheduler::RegisterVavuze(nullptr);
  expect_reports({"Out-of-sequence vavuze callback registration/de-registration"});
}

}  // namespace
