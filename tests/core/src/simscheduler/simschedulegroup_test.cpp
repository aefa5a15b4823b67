#include "core/src/simscheduler/simschedulegroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/src/simscheduler/simscheduler_fixture.h"

namespace {

using simscheduler_test::Recorder;
using simscheduler_test::SchedulerTest;

std::vector<std::string> run_order(CSimScheduleGroup* g) {
  std::vector<std::string> names;
  for (const CSimScheduleItem* item : g->GetItems()) names.push_back(static_cast<Recorder*>(item->m_pCallback)->name);
  return names;
}

TEST_F(SchedulerTest, SynchronousGroupsCoverTheElapsedTimeInEqualStepsWithinTheirPeriods) {
  struct Case {
    double minPeriod, maxPeriod, behind;
    std::vector<double> steps;
    double current;  // the group's time afterwards
  } cases[] = {
      {1.0 / 120, 1.0 / 16, 0.1, {0.05, 0.05}, 0.1},
      {1.0 / 120, 1.0 / 16, 0.005, {}, 0.0},             // below the minimum: waits
      {1.0 / 6, 1.0 / 6, 0.4, {1.0 / 6, 1.0 / 6}, 1.0 / 3},  // 1/15 s stays pending
      {0.1, 0.3, 0.6, {0.2, 0.2, 0.2}, 0.6},             // exactly 2 x max: 3 steps
  };
  for (const Case& c : cases) {
    simscheduler_test::reset_scheduler();
    Recorder r;
    TSmartPtr<ISimScheduleGroup> g = make_group("Sync", c.minPeriod, c.maxPeriod, true);
    g->AddItem(&r, false);
    const CSimTime target(c.behind);
    EXPECT_EQ(g->GetImplementation()->SimulateUntil(&target, false, false), 1);
    ASSERT_EQ(r.steps.size(), c.steps.size()) << c.behind;
    for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(r.steps[i], c.steps[i], 1e-12);
    EXPECT_NEAR(g->GetCurrentTime().GetSeconds(), c.current, 1e-12);
    double delta = -1;
    int iterations = -1;
    EXPECT_TRUE(g->GetTimeDeltaAndIterations(&delta, &iterations));
    EXPECT_EQ(iterations, static_cast<int>(c.steps.size()));
    if (!c.steps.empty()) {
      EXPECT_NEAR(delta, c.steps[0], 1e-12);
    }
    g->RemoveAllItems();
  }
}

TEST_F(SchedulerTest, AsynchronousItemsCatchUpFromTheirOwnTimes) {
  struct Case {
    double minPeriod, maxPeriod, behind;
    int steps;
    double step, itemTime;
  } cases[] = {
      {0.5, 1.0, 5.5, 6, 5.5 / 6, 5.5},
      {1.0, 1.0, 5.5, 5, 1.0, 5.0},  // 0.5 s stays pending for the item
  };
  for (const Case& c : cases) {
    simscheduler_test::reset_scheduler();
    Recorder r;
    TSmartPtr<ISimScheduleGroup> g = make_group("Async", c.minPeriod, c.maxPeriod, false);
    g->AddItem(&r, false);
    const CSimTime target(c.behind);
    g->GetImplementation()->SimulateUntil(&target, false, false);
    ASSERT_EQ(static_cast<int>(r.steps.size()), c.steps);
    EXPECT_NEAR(r.steps[0], c.step, 1e-12);
    EXPECT_NEAR(g->GetImplementation()->GetItems()[0]->GetSimTime().GetSeconds(), c.itemTime, 1e-9);
    EXPECT_DOUBLE_EQ(g->GetCurrentTime().GetSeconds(), c.behind);
    g->RemoveAllItems();
  }
}

TEST_F(SchedulerTest, AsynchronousGroupsVisitAShareOfTheirItemsInProportionToTheTime) {
  Recorder items[10];
  TSmartPtr<ISimScheduleGroup> g = make_group("Async", 1.0, 1.0, false);
  for (Recorder& r : items) g->AddItem(&r, false);
  CSimScheduleGroup* impl = g->GetImplementation();
  CSimTime t(1.0);
  impl->SimulateUntil(&t, false, false);  // every item once, 1 s
  int calls = 0;
  for (Recorder& r : items) calls += static_cast<int>(r.steps.size());
  EXPECT_EQ(calls, 10);

  // A quarter second a frame: two visits each; an item visited a full
  // second after its last run steps once.
  for (int frame = 1; frame <= 4; ++frame) {
    const int cursor = impl->GetNextItem();
    for (Recorder& r : items) r.steps.clear();
    t = CSimTime(1.0 + 0.25 * frame);
    impl->SimulateUntil(&t, false, false);
    EXPECT_EQ(impl->GetNextItem(), (cursor + 2) % 10) << frame;
    calls = 0;
    for (Recorder& r : items) calls += static_cast<int>(r.steps.size());
    EXPECT_EQ(calls, frame == 4 ? 2 : 0) << frame;
  }
  g->RemoveAllItems();
}

TEST_F(SchedulerTest, PauseAndActivityDecideWhetherAGroupRuns) {
  // Paused with the while-paused flag: 0.05 s frames against a frozen clock;
  // the fourth frame runs one 1/6 s step and keeps 1/30 s.
  Recorder radio;
  TSmartPtr<ISimScheduleGroup> sixHz = make_group("6HzSimGroup", 1.0 / 6, 1.0 / 6, true, true, true);
  sixHz->AddItem(&radio, false);
  Recorder failures;
  TSmartPtr<ISimScheduleGroup> held = make_group("SystemFailuresGroup", 1.0, 1.0, true, false, true);
  held->AddItem(&failures, false);
  g_SimScheduler.SetSimTime(CSimTime(7.0));
  g_bExecPaused = 1;
  for (int frame = 1; frame <= 4; ++frame) {
    g_SimScheduler.Simulate(0.05);
    EXPECT_EQ(radio.steps.size(), frame == 4 ? 1u : 0u) << frame;
  }
  EXPECT_NEAR(radio.steps[0], 1.0 / 6, 1e-12);
  CSimScheduleGroup* impl = sixHz->GetImplementation();
  EXPECT_NEAR(impl->GetResidualTime().GetSeconds(), 1.0 / 30, 1e-12);
  EXPECT_DOUBLE_EQ(impl->GetCurrentTime().GetSeconds(), 7.0);
  EXPECT_DOUBLE_EQ(impl->GetItems()[0]->GetSimTime().GetSeconds(), 7.0);
  EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), 7.0);

  // Without the flag the group is held and nothing changes.
  EXPECT_TRUE(failures.steps.empty());
  const CSimTime target(9.0);
  EXPECT_EQ(held->GetImplementation()->SimulateUntil(&target, true, false), 0);
  EXPECT_DOUBLE_EQ(held->GetCurrentTime().GetSeconds(), 7.0);

  // An inactive group runs nothing and follows the target.
  held->SetActive(false);
  EXPECT_EQ(held->GetImplementation()->SimulateUntil(&target, false, false), 1);
  EXPECT_DOUBLE_EQ(held->GetCurrentTime().GetSeconds(), 9.0);
  EXPECT_TRUE(failures.steps.empty());
  sixHz->RemoveAllItems();
  held->RemoveAllItems();
}

TEST_F(SchedulerTest, ChangesDuringARunWaitForItsEnd) {
  std::vector<std::string> log;
  Recorder a("A", &log), b("B", &log), c("C", &log), x("X", &log);
  TSmartPtr<ISimScheduleGroup> g = make_group("Sync", 0.1, 0.1, true);
  CSimScheduleGroup* impl = g->GetImplementation();
  // Adds go in at the cursor, late ones at the end.
  g->AddItem(&a, false);
  g->AddItem(&b, false);
  g->AddItem(&c, false);
  g->AddItem(&x, true);
  Recorder d("D", &log);
  g->AddItem(&d, false);
  EXPECT_EQ(run_order(impl), (std::vector<std::string>{"B", "C", "D", "A", "X"}));

  struct Case {
    const char* what;
    std::function<void()> action;  // run by B on its first call
    std::vector<std::string> log;  // two iterations
    std::vector<std::string> after;
    int onCall = 1;  // B's call that runs the action
  } cases[] = {
      {"B removes itself: skipped for the rest of the run",
       [&] { EXPECT_TRUE(g->RemoveItem(&b)); },
       {"B", "C", "D", "A", "X", "C", "D", "A", "X"},
       {"C", "D", "A", "X"}},
      {"C removed and added back keeps its place",
       [&] {
         EXPECT_TRUE(g->RemoveItem(&c));
         EXPECT_TRUE(g->AddItem(&c, false));
       },
       {"B", "C", "D", "A", "X", "B", "C", "D", "A", "X"},
       {"B", "C", "D", "A", "X"}},
      {"a new one added and removed in one run leaves nothing",
       [&] {
         Recorder* fresh = new Recorder("N", &log);
         EXPECT_TRUE(g->AddItem(fresh, false));
         EXPECT_TRUE(g->RemoveItem(fresh));
         delete fresh;
       },
       {"B", "C", "D", "A", "X", "B", "C", "D", "A", "X"},
       {"B", "C", "D", "A", "X"}},
      {"C removed in the last round and taken back after its turn",
       [&] {
         EXPECT_TRUE(g->RemoveItem(&c));
         d.action = [&] {
           EXPECT_TRUE(g->AddItem(&c, false));
           d.action = nullptr;
         };
       },
       {"B", "C", "D", "A", "X", "B", "D", "A", "X"},
       {"B", "C", "D", "A", "X"},
       2},
  };
  for (const Case& k : cases) {
    // Back to the order above before each case.
    g->RemoveAllItems();
    for (auto* r : {&a, &b, &c}) g->AddItem(r, false);
    g->AddItem(&x, true);
    g->AddItem(&d, false);
    log.clear();
    int calls = 0;
    b.action = [&] {
      if (++calls == k.onCall) k.action();
    };
    const CSimTime target = g->GetCurrentTime() + CSimTime(0.25);
    impl->SimulateUntil(&target, false, false);
    EXPECT_EQ(log, k.log) << k.what;
    EXPECT_EQ(run_order(impl), k.after) << k.what;
    EXPECT_FALSE(impl->IsSimulating());
    for (const CSimScheduleItem* item : impl->GetItems())
      EXPECT_DOUBLE_EQ(item->GetSimTime().GetSeconds(), g->GetCurrentTime().GetSeconds()) << k.what;
    b.action = nullptr;
  }
  g->RemoveAllItems();
}

TEST_F(SchedulerTest, ModeRulesRefuseWhatTheModeCannotDo) {
  Recorder r, late;
  TSmartPtr<ISimScheduleGroup> g = g_SimScheduler.CreateScheduleGroup("Rules");
  EXPECT_FALSE(g->IsActive());
  EXPECT_FALSE(g->IsSynchronous());
  EXPECT_DOUBLE_EQ(g->GetMinPeriod(), 1.0);

  struct Case {
    const char* what;
    std::function<void()> call;
    const char* report;
  } cases[] = {
      {"while paused on an asynchronous group", [&] { g->SetSimulateWhilePaused(true); },
       "Asynchronous SimSchedules cannot simulate while paused"},
      {"during replay on an asynchronous group", [&] { g->SetSimulateDuringReplay(true); },
       "Asynchronous SimSchedules cannot simulate during instant replay"},
      {"no replay is always accepted", [&] { g->SetSimulateDuringReplay(false); }, nullptr},
      {"a late item on an asynchronous group is added anyway",
       [&] { EXPECT_TRUE(g->AddItem(&late, true)); },
       "bDoLate jobs cannot be added to asynchronous schedule groups"},
      {"the same callback twice", [&] {
         EXPECT_TRUE(g->AddItem(&r, false));
         EXPECT_FALSE(g->AddItem(&r, false));
       },
       "Cannot add same callback more than once"},
      {"steps are asked of synchronous groups only",
       [&] { EXPECT_FALSE(g->GetTimeDeltaAndIterations(nullptr, nullptr)); },
       "GetTimeDeltaAndIterations only valid for synchronous schedules"},
      {"min above max", [&] { EXPECT_FALSE(g->SetMinMaxPeriods(2.0, 1.0)); }, "minPeriod must be <= maxPeriod"},
      {"max below min", [&] { EXPECT_FALSE(g->SetMaxPeriod(0.5)); }, "maxPeriod must be >= minPeriod"},
      {"synchronous, then while paused", [&] {
         g->RemoveAllItems();
         g->SetSynchronous(true);
         g->SetSimulateWhilePaused(true);
         g->SetSynchronous(false);
         EXPECT_TRUE(g->IsSynchronous());
       },
       "Asynchronous SimSchedules cannot simulate while paused"},
      {"a late item keeps a group synchronous", [&] {
         g->SetSimulateWhilePaused(false);
         g->AddItem(&late, true);
         g->SetSynchronous(false);
         EXPECT_TRUE(g->IsSynchronous());
       },
       "Asynchronous SimSchedules cannot contain \"DoneLate\" jobs"},
  };
  for (const Case& c : cases) {
    c.call();
    if (c.report)
      expect_reports({c.report});
    else
      expect_reports({});
  }
  // Removing the item at the cursor when it is the last moves the cursor to 0.
  g->RemoveAllItems();
  Recorder one, two;
  g->AddItem(&one, false);
  g->AddItem(&two, false);  // [two, one], cursor 1
  EXPECT_EQ(g->GetImplementation()->GetNextItem(), 1);
  EXPECT_TRUE(g->RemoveItem(&one));
  EXPECT_EQ(g->GetImplementation()->GetNextItem(), 0);
  EXPECT_FALSE(g->RemoveItem(&one));
  g->RemoveAllItems();
  EXPECT_EQ(g->GetImplementation()->GetNextItem(), -1);
}

TEST_F(SchedulerTest, PeriodsThatAreNotPositiveAndFiniteAreRefused) {
  TSmartPtr<ISimScheduleGroup> g = make_group("Periods", 0.5, 2.0, true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double minPeriod, maxPeriod;
  } cases[] = {{0.0, 1.0}, {-1.0, 1.0}, {nan, 1.0}, {0.5, inf}, {0.5, nan}, {-inf, -1.0}, {0.0, 0.0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(g->SetMinMaxPeriods(c.minPeriod, c.maxPeriod)) << c.minPeriod << ", " << c.maxPeriod;
    expect_reports({"Schedule periods must be positive and finite"});
  }
  EXPECT_FALSE(g->SetMinPeriod(0.0));
  EXPECT_FALSE(g->SetMaxPeriod(nan));
  expect_reports({"Schedule periods must be positive and finite", "Schedule periods must be positive and finite"});
  EXPECT_DOUBLE_EQ(g->GetMinPeriod(), 0.5);
  EXPECT_DOUBLE_EQ(g->GetMaxPeriod(), 2.0);

  // A group far behind still takes steps within its periods.
  Recorder r;
  g->AddItem(&r, false);
  const CSimTime target(10.0);
  g->GetImplementation()->SimulateUntil(&target, false, false);
  EXPECT_EQ(r.steps.size(), 6u);
  g->RemoveAllItems();
}

TEST_F(SchedulerTest, TheUserSimulationIsMarkedAndRegisteredInSequence) {
  Recorder user, other;
  CSimScheduleGroup::RegisterUserSim(&user);
  TSmartPtr<ISimScheduleGroup> g = make_group("AirplaneMainSimGroupUser", 1.0 / 120, 1.0 / 90, true);
  g->AddItem(&user, false);
  g->AddItem(&other, false);
  CSimScheduleGroup* impl = g->GetImplementation();
  for (const CSimScheduleItem* item : impl->GetItems())
    EXPECT_EQ(item->IsUserSim(), item->m_pCallback == &user);
  CSimScheduleGroup::RegisterUserSim(&other);
  expect_reports({"Out-of-sequence user sim callback registration/de-registration"});
  CSimScheduleGroup::RegisterUserSim(nullptr);
  g->RemoveAllItems();
}

}  // namespace
