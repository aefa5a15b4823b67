// Shared fixture of the scheduler's tests: the global scheduler as at start
// (no groups, speed 256, time 0, no hook), recording callbacks, and every
// assertion or error report checked against what the test expected.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/src/shell/execstate_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/support/report_capture.h"

namespace simscheduler_test {

// A callback that logs its name and step, then runs an optional action.
struct Recorder final : ISimulateCallback {
  explicit Recorder(std::string n = "", std::vector<std::string>* l = nullptr) : name(std::move(n)), log(l) {}
  void Simulate(double step) override {
    steps.push_back(step);
    if (log) log->push_back(name);
    if (action) action();
  }
  std::string name;
  std::vector<std::string>* log;
  std::vector<double> steps;
  std::function<void()> action;
};

inline void reset_scheduler() {
  CSimScheduler& s = g_SimScheduler;
  if (CSimScheduler::GetVavuzeCallback()) CSimScheduler::RegisterVavuze(nullptr);
  CSimScheduler::SetVavuzeGroup(nullptr);
  while (s.GetGroups().GetCount() > 0) {
    TSmartPtr<ISimScheduleGroup> group = s.GetGroups()[0].value;
    group->RemoveAllItems();
    s.RemoveScheduleGroup(group);
  }
  if (CSimScheduleGroup::GetUserSimCallback()) CSimScheduleGroup::RegisterUserSim(nullptr);
  s.m_SimTime = CSimTime();
  s.m_SimTimeStep = CSimTime();
  s.m_dRealTimeStep = 0.0;
  s.m_nSimSpeed = SIM_SPEED_REAL_TIME;
  s.m_nSimSpeedLimit = SIM_SPEED_MAX;
  s.m_bInReplay = 0;
  s.m_ReplayStartTime = CSimTime();
  g_bExecPaused = 0;
  g_nMainLoadingState = 12;
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_scheduler(); }
  void TearDown() override {
    reset_scheduler();
    for (const ozv_test::Report& r : m_capture.reports())
      if (r.level <= DEBUGR_LEVEL_ERROR) ADD_FAILURE() << "undeclared report: " << r.text;
  }

  // Checks that exactly these reports (by a piece of their text) arrived
  // since the last check, in order, and forgets them.
  void expect_reports(const std::vector<std::string>& expected) {
    std::vector<std::string> got;
    for (const ozv_test::Report& r : m_capture.reports())
      if (r.level <= DEBUGR_LEVEL_ERROR) got.push_back(r.text);
    m_capture.clear();
    ASSERT_EQ(got.size(), expected.size()) << (got.empty() ? std::string("none") : got.front());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NE(got[i].find(expected[i]), std::string::npos) << got[i] << " lacks " << expected[i];
  }

  static TSmartPtr<ISimScheduleGroup> make_group(const char* name, double minPeriod, double maxPeriod,
                                                 bool synchronous, bool whilePaused = false, bool duringReplay = false) {
    TSmartPtr<ISimScheduleGroup> g = g_SimScheduler.CreateScheduleGroup(name);
    if (!g) return g;
    g->SetMinMaxPeriods(minPeriod, maxPeriod);
    g->SetSynchronous(synchronous);
    g->SetSimulateWhilePaused(whilePaused);
    g->SetSimulateDuringReplay(duringReplay);
    g->SetActive(true);
    return g;
  }

  ozv_test::ReportCapture m_capture;
};

}  // namespace simscheduler_test
