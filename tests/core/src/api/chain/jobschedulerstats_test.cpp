#include "core/src/api/chain/jobschedulerstats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::eventually;
using ozv_test::FakeClock;
using ozv_test::TestJob;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SchedulerStats : public ozv_test::SchedulerFixture {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    char tmpl[] = "/tmp/ozv_stats_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    m_oldDir = std::filesystem::current_path();
    // The log is opened by its bare name, beside the program.
    std::filesystem::current_path(m_dir);
  }
  void TearDown() override {
    while (ParamEdit* e = ParamEdit_First()) ParamEdit_Close(e);
    SchedulerFixture::TearDown();
    std::filesystem::current_path(m_oldDir);
    std::filesystem::remove_all(m_dir);
  }
  JobScheduler* Main() { return chain_get_scheduler(0); }
  std::filesystem::path m_dir;
  std::filesystem::path m_oldDir;
};

TEST_F(SchedulerStats, AnOverrunOnTheMainThreadWritesOneLineNamingTheFunctionAndQueue) {
  ASSERT_TRUE(StartSchedulers(1));
  DebugSetOverrunLogging(1);
  ASSERT_TRUE(Main()->DebugIsOverrunLogOpen());
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 0, [](TestJob*) {
    FakeClock::advance(7000);  // a 1000 us slice overrun by 6 ms
    chain_yield(0);
    return 0;
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  // An overrunning queue waits out a call; then the job ends inside its slice.
  for (int i = 0; i < 4 && job->GetState() != JOB_STATE_DONE; ++i) {
    if (i) FakeClock::advance(1000);  // the next frame's call
    ASSERT_EQ(chain_execute_jobs(1000), 0);
  }
  EXPECT_EQ(job->GetState(), JOB_STATE_DONE);
  DebugSetOverrunLogging(0);
  EXPECT_FALSE(Main()->DebugIsOverrunLogOpen());

  const std::string log = read_file(m_dir / JOB_SCHEDULER_OVERRUN_LOG);
  const std::string header = JOB_SCHEDULER_OVERRUN_HEADER;
  ASSERT_EQ(log.compare(0, header.size(), header), 0) << log;
  const std::string line = log.substr(header.size());
  EXPECT_NE(line.find("[*Fiber ATC]\t1000\t7000\t6000\n"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line
}

TEST_F(SchedulerStats, BelowTheThresholdNothingIsWritten) {
  ASSERT_TRUE(StartSchedulers(1));
  ASSERT_TRUE(Main()->DebugOpenOverrunLog("overruns.txt"));
  TSmartPtr<TestJob> job = new TestJob(FiberIDWeather, 0, [](TestJob*) {
    FakeClock::advance(5900);  // 4900 us over
    chain_yield(0);
    return 0;
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  ASSERT_EQ(StopJobScheduler(), 0);  // stopping closes the log
  EXPECT_FALSE(Main()->DebugIsOverrunLogOpen());
  EXPECT_EQ(read_file(m_dir / "overruns.txt"), JOB_SCHEDULER_OVERRUN_HEADER);
}

TEST_F(SchedulerStats, MainThreadYieldsRecordTimesAndResetStartsAfresh) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<TestJob> job = new TestJob(FiberIDMapDrawing, 0, [](TestJob*) {
    FakeClock::advance(3000);
    chain_yield(0);
    FakeClock::advance(500);
    chain_yield(1);  // forced, inside the slice
    return 0;
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  for (int i = 0; i < 3; ++i) {
    if (i) FakeClock::advance(1000);  // the next frame's call
    ASSERT_EQ(chain_execute_jobs(1000), 0);
  }
  const JOB_QUEUE_STATS& s = Main()->DebugGetQueueStats(FiberIDMapDrawing);
  EXPECT_EQ(s.totalJobs, 1);
  EXPECT_EQ(s.numCalls, 2);
  EXPECT_EQ(s.forcedYields, 1);
  EXPECT_DOUBLE_EQ(s.lastTime, 0.5);
  EXPECT_DOUBLE_EQ(s.minTime, 0.5);
  EXPECT_DOUBLE_EQ(s.maxTime, 3.0);
  EXPECT_DOUBLE_EQ(s.totalTime, 3.5);
  EXPECT_DOUBLE_EQ(s.runningAverage, 0.03 + 0.01 * (0.5 - 0.03));
  EXPECT_DOUBLE_EQ(Main()->DebugGetTotalTimeForAllFibers(), 3.5);
  EXPECT_DOUBLE_EQ(Main()->DebugGetAverageTime(FiberIDMapDrawing), 1.75);
  EXPECT_DOUBLE_EQ(Main()->DebugGetAverageTime(FiberIDATC), 0.0);

  DebugResetStats();
  EXPECT_EQ(s.totalJobs, 0);
  EXPECT_EQ(s.numCalls, 0);
  EXPECT_EQ(s.minTime, DBL_MAX);
  EXPECT_EQ(s.totalTime, 0.0);
  TSmartPtr<TestJob> next = new TestJob(FiberIDMapDrawing, 0, [](TestJob*) {
    FakeClock::advance(9000);
    chain_yield(0);
    return 0;
  });
  ASSERT_EQ(next->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_DOUBLE_EQ(s.minTime, 9.0);  // the next time is the minimum again
  EXPECT_EQ(s.totalJobs, 1);
}

TEST_F(SchedulerStats, WorkerYieldsCountCallsAndForcedOnesButNoTime) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two usable processors";
  TSmartPtr<TestJob> job = new TestJob(FiberIDTerrainLoader, 1, [](TestJob*) {
    FakeClock::advance(4000);
    chain_yield(1);
    chain_yield(1);
    return 0;
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  JobScheduler* worker = chain_get_scheduler(1);
  ASSERT_TRUE(eventually([&] { return job->GetState() == JOB_STATE_DONE && worker->GetCurrentJobs() == 0; }));
  const JOB_QUEUE_STATS& s = worker->DebugGetQueueStats(FiberIDTerrainLoader);
  EXPECT_EQ(s.totalJobs, 1);
  EXPECT_EQ(s.numCalls, 2);
  EXPECT_EQ(s.forcedYields, 2);
  EXPECT_EQ(s.totalTime, 0.0);
  EXPECT_EQ(s.maxTime, 0.0);
}

TEST_F(SchedulerStats, OsTimeRowsReadMillisecondsSinceTheLastReset) {
  ASSERT_TRUE(StartSchedulers(1));
  Main()->DebugResetStats();
  // Showing the window reads its "OS Times:" row, which refreshes the readings.
  DebugOpenJobSchedulerDebugMenu(0);
  ParamEdit* e = ParamEdit_First();
  ASSERT_NE(e, nullptr);
  int rows = 0;
  for (int i = 0; i < e->GetCount(); ++i) {
    const _ParamItem& item = e->GetItem(i);
    const std::string label = item.m_label;
    if (label.find("System ") != 0 && label.find("Process ") != 0 && label.find("Thread ") != 0) continue;
    ++rows;
    const double ms = *static_cast<double*>(item.m_pVar);
    EXPECT_GE(ms, 0.0) << label;
    EXPECT_LT(ms, 1e9) << label;
  }
  EXPECT_EQ(rows, OS_TIME_COUNT);
}

TEST_F(SchedulerStats, DebugWindowsOpenOnlyWithSchedulersAndCloseWithThem) {
  FiberDebugMenu();  // no schedulers: no window
  EXPECT_EQ(ParamEdit_First(), nullptr);
  ASSERT_TRUE(StartSchedulers(1));
  FiberDebugMenu();
  ParamEdit* fibers = ParamEdit_First();
  ASSERT_NE(fibers, nullptr);
  char title[64];
  plat::win::GetWindowTextA(fibers->GetHWnd(), title, sizeof title);
  EXPECT_STREQ(title, "Chain Fibers");
  std::vector<std::string> labels;
  for (int i = 0; i < fibers->GetCount(); ++i) labels.push_back(fibers->GetItem(i).m_label);
  EXPECT_EQ(labels, (std::vector<std::string>{"# schedulers to use", "rdtsc/usec", "usec/rdtsc", "Log overruns",
                                              "Overrun threshold (us)", "", "JobScheduler 1", "", "Reset Stats"}));

  // "Log overruns" opens and closes the log.
  const HWND logBox = fibers->GetItem(3).m_hwnd;
  plat::win::SendMessageA(logBox, plat::win::ctl::BM_CLICK, 0, 0);
  EXPECT_TRUE(Main()->DebugIsOverrunLogOpen());
  EXPECT_TRUE(std::filesystem::exists(m_dir / JOB_SCHEDULER_OVERRUN_LOG));
  plat::win::SendMessageA(logBox, plat::win::ctl::BM_CLICK, 0, 0);
  EXPECT_FALSE(Main()->DebugIsOverrunLogOpen());

  // The scheduler's button opens its own window.
  plat::win::SendMessageA(fibers->GetItem(6).m_hwnd, plat::win::ctl::BM_CLICK, 0, 0);
  ParamEdit* own = ParamEdit_First();
  ASSERT_NE(own, fibers);
  plat::win::GetWindowTextA(own->GetHWnd(), title, sizeof title);
  EXPECT_STREQ(title, "JobScheduler 1 of 1");
  EXPECT_STREQ(own->GetItem(0).m_label, Main()->GetName());
  int queueTitles = 0, avgRows = 0;
  for (int i = 0; i < own->GetCount(); ++i) {
    const std::string label = own->GetItem(i).m_label;
    if (label.rfind("*", 0) == 0 || label == "*Navigation Log" || label == "Navigation Log") ++queueTitles;
    if (label == "Avg Time (msec)") ++avgRows;
  }
  EXPECT_EQ(avgRows, FiberIDCount);  // scheduler 0 shows the times
  EXPECT_EQ(queueTitles, FiberIDCount);
  DebugOpenJobSchedulerDebugMenu(1);  // past the count: nothing
  EXPECT_EQ(ParamEdit_First(), own);

  // The windows read the schedulers' fields: they go with them.
  DeinitializeJobScheduler();
  m_started = false;
  EXPECT_EQ(ParamEdit_First(), nullptr);
}

TEST_F(SchedulerStats, ResetStatsButtonResetsEveryScheduler) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 0);
  ASSERT_EQ(job->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(Main()->DebugGetQueueStats(FiberIDATC).totalJobs, 1);
  FiberDebugMenu();
  ParamEdit* fibers = ParamEdit_First();
  ASSERT_NE(fibers, nullptr);
  const _ParamItem& reset = fibers->GetItem(fibers->GetCount() - 1);
  ASSERT_STREQ(reset.m_label, "Reset Stats");
  plat::win::SendMessageA(reset.m_hwnd, plat::win::ctl::BM_CLICK, 0, 0);
  EXPECT_EQ(Main()->DebugGetQueueStats(FiberIDATC).totalJobs, 0);
}

}  // namespace
