#include "core/src/api/chain/jobscheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/include/tsmartptr.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::eventually;
using ozv_test::FakeClock;
using ozv_test::TestJob;

class JobScheduler_ : public ozv_test::SchedulerFixture {};

TEST_F(JobScheduler_, SubmissionWithoutSchedulersAnswers0x40002) {
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 1);
  EXPECT_EQ(chain_add_job(job), 0x40002);
  EXPECT_EQ(job->SubmitJob(), 0x40002);
  EXPECT_EQ(job->GetState(), JOB_STATE_IDLE);
  EXPECT_EQ(job->GetRefCount(), 1);
  EXPECT_EQ(chain_get_scheduler_count(), 0);
  EXPECT_EQ(chain_yield(0), 1);
}

TEST_F(JobScheduler_, SubmissionAfterStopFails) {
  ASSERT_TRUE(StartSchedulers(1));
  ASSERT_EQ(StopJobScheduler(), 0);
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 0);
  EXPECT_EQ(chain_add_job(job), -1);
  EXPECT_EQ(job->GetRefCount(), 1);
}

TEST_F(JobScheduler_, SecondInitializationIsRefused) {
  ASSERT_TRUE(StartSchedulers(1));
  ozv_test::ReportCapture capture;
  EXPECT_EQ(InitializeJobScheduler(), -1);
  EXPECT_TRUE(capture.contains("Cannot Initialize the Job Scheduler more than once."));
}

TEST_F(JobScheduler_, NoUsableProcessorFallsBackToProcessorZero) {
  ozv_test::ReportCapture capture;
  StartWithMask(0);
  EXPECT_TRUE(capture.contains("No usable processors? Falling to back to using only processor 0"));
  EXPECT_EQ(chain_get_scheduler_count(), 1);
}

TEST_F(JobScheduler_, OneProcessorRunsWorkerJobsOnTheMainThreadInsideExecute) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<TestJob> job = new TestJob(FiberIDTerrainLoader, 1);
  ASSERT_EQ(chain_add_job(job), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_QUEUED);
  EXPECT_EQ(job->GetRefCount(), 2);
  EXPECT_EQ(job->m_runs.load(), 0);  // nothing runs outside the budget
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->m_runs.load(), 1);
  EXPECT_EQ(job->m_thread.load(), plat::sys::GetCurrentThreadId());
  EXPECT_EQ(job->GetState(), JOB_STATE_DONE);
  EXPECT_EQ(job->GetRefCount(), 1);
  EXPECT_EQ(chain_get_scheduler(0)->GetCurrentJobs(), 0);
  EXPECT_TRUE(chain_is_foreground_thread());
}

TEST_F(JobScheduler_, JobAskingToRunAgainGoesBehindTheOthersAndWaitsForTheNextCall) {
  ASSERT_TRUE(StartSchedulers(1));
  std::string order;
  TSmartPtr<TestJob> a = new TestJob(FiberIDWeather, 0, [&](TestJob* j) {
    order += 'A';
    return j->m_runs == 1 ? JOB_RUN_AGAIN : 0;
  });
  TSmartPtr<TestJob> b = new TestJob(FiberIDWeather, 0, [&](TestJob*) { order += 'B'; return 0; });
  TSmartPtr<TestJob> c = new TestJob(FiberIDWeather, 0, [&](TestJob*) { order += 'C'; return 0; });
  ASSERT_EQ(a->SubmitJob(), 0);
  ASSERT_EQ(b->SubmitJob(), 0);
  ASSERT_EQ(c->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(order, "ABC");
  EXPECT_EQ(a->GetState(), JOB_STATE_QUEUED);
  FakeClock::advance(1000);  // the next frame's call
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(order, "ABCA");
  EXPECT_EQ(a->GetState(), JOB_STATE_DONE);
  EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(JobScheduler_, BudgetBelowOneMillisecondIsRaisedToIt) {
  ASSERT_TRUE(StartSchedulers(1));
  std::atomic<int> steps{0};
  TSmartPtr<TestJob> job = new TestJob(FiberIDMapDrawing, 0, [&](TestJob*) {
    for (int i = 0; i < 40; ++i) {
      FakeClock::advance(100);
      ++steps;
      chain_yield(0);
    }
    return 0;
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(200), 0);
  EXPECT_EQ(steps.load(), 10);  // 1000 microseconds of 100 each
  ASSERT_EQ(chain_execute_jobs(5000), 0);
  EXPECT_EQ(steps.load(), 40);
  EXPECT_EQ(job->GetState(), JOB_STATE_DONE);
}

TEST_F(JobScheduler_, YieldOutsideAJobReturnsOneAndStays) {
  ASSERT_TRUE(StartSchedulers(1));
  FakeClock::advance(1000000);
  EXPECT_EQ(chain_yield(0), 1);
  EXPECT_EQ(chain_yield(1), 1);
}

TEST_F(JobScheduler_, JobKnowsItsFiber) {
  ASSERT_TRUE(StartSchedulers(1));
  std::atomic<int> onFiber{-1};
  TestJob* raw = nullptr;
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 0, [&](TestJob* j) {
    onFiber = chain_is_job_fiber(j) ? 1 : 0;
    return 0;
  });
  raw = job;
  ASSERT_EQ(job->SubmitJob(), 0);
  EXPECT_FALSE(chain_is_job_fiber(raw));
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(onFiber.load(), 1);
}

TEST_F(JobScheduler_, CancelledQueuedJobIsDroppedUnrun) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<TestJob> job = new TestJob(FiberIDAutoGen, 0);
  ASSERT_EQ(job->SubmitJob(), 0);
  EXPECT_EQ(job->CancelJob(), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_CANCELED);
  EXPECT_EQ(chain_get_scheduler(0)->GetCurrentJobs(), 1);  // until its queue reaches it
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->m_runs.load(), 0);
  EXPECT_EQ(chain_get_scheduler(0)->GetCurrentJobs(), 0);
  EXPECT_EQ(job->GetRefCount(), 1);
  // A canceled job may be submitted again.
  ASSERT_EQ(job->SubmitJob(), 0);
  FakeClock::advance(1000);  // the next frame's call
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->m_runs.load(), 1);
}

TEST_F(JobScheduler_, CancellingASuspendedMainThreadJobResumesItUntilItReturns) {
  ASSERT_TRUE(StartSchedulers(1));
  std::atomic<int> yieldResult{-1};
  TSmartPtr<TestJob> job = new TestJob(FiberIDTrafficDB, 0, [&](TestJob*) {
    FakeClock::advance(5000);  // past the slice: the yield suspends the job
    chain_yield(0);
    yieldResult = chain_yield(0);
    return JOB_RUN_AGAIN;  // ignored once canceled
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_RUNNING);
  EXPECT_EQ(chain_cancel_job(job), 0);
  EXPECT_EQ(yieldResult.load(), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_CANCELED);
  EXPECT_EQ(job->m_runs.load(), 1);
  EXPECT_EQ(chain_get_scheduler(0)->GetCurrentJobs(), 0);
  EXPECT_EQ(job->GetRefCount(), 1);
}

TEST_F(JobScheduler_, StartupModeNeverYieldsForTime) {
  ASSERT_TRUE(StartSchedulers(1));
  ASSERT_EQ(chain_start_background_thread(), 0);
  chain_set_mode(1);
  EXPECT_EQ(chain_get_scheduler(0)->IsStartupMode(), 1);
  std::atomic<int> steps{0};
  TSmartPtr<TestJob> job = new TestJob(FiberIDMapLoading, 0, [&](TestJob*) {
    for (int i = 0; i < 30; ++i) {
      FakeClock::advance(1000);
      ++steps;
      chain_yield(0);
    }
    return 0;
  });
  ASSERT_EQ(job->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(steps.load(), 30);
  chain_set_mode(0);
  EXPECT_EQ(chain_get_scheduler(0)->IsStartupMode(), 0);
  chain_stop_background_thread();
}

TEST_F(JobScheduler_, StopCancelsWaitingJobsAndReleasesThem) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<TestJob> a = new TestJob(FiberIDATC, 0);
  TSmartPtr<TestJob> b = new TestJob(FiberIDWeather, 0);
  ASSERT_EQ(a->SubmitJob(), 0);
  ASSERT_EQ(b->SubmitJob(), 0);
  ASSERT_EQ(StopJobScheduler(), 0);
  EXPECT_EQ(a->GetState(), JOB_STATE_CANCELED);
  EXPECT_EQ(b->GetState(), JOB_STATE_CANCELED);
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(a->m_runs.load() + b->m_runs.load(), 0);
}

TEST_F(JobScheduler_, InvalidQueueIdIsOnlyReported) {
  ASSERT_TRUE(StartSchedulers(1));
  ozv_test::ReportCapture capture;
  EXPECT_EQ(chain_execute_job_queue(14, 1000), 0);
  EXPECT_TRUE(capture.contains("Invalid QueueID."));
  TSmartPtr<TestJob> bad = new TestJob(14, 0);
  EXPECT_EQ(chain_add_job(bad), -1);
}

TEST_F(JobScheduler_, ExecuteOnAThreadWithoutSchedulerFails) {
  ozv_test::ReportCapture capture;
  EXPECT_EQ(chain_execute_jobs(1000), -1);
  EXPECT_EQ(chain_execute_job_queue(0, 1000), -1);
}

// Worker schedulers.

TEST_F(JobScheduler_, WorkerJobGoesToTheLeastBusyWorker) {
  if (!StartSchedulers(3)) GTEST_SKIP() << "needs three processors";
  std::atomic<bool> open{false};
  std::atomic<int> gatesIn{0};
  auto gate = [&](TestJob*) {
    ++gatesIn;
    eventually([&] { return open.load(); });
    return 0;
  };
  TSmartPtr<TestJob> g1 = new TestJob(FiberIDTerrainDEM, 1, gate);
  TSmartPtr<TestJob> g2 = new TestJob(FiberIDTerrainDEM, 1, gate);
  ASSERT_EQ(chain_add_job(g1), 0);
  ASSERT_EQ(chain_add_job(g2), 0);
  EXPECT_EQ(g1->GetSchedulerIndex(), 1);
  EXPECT_EQ(g2->GetSchedulerIndex(), 2);
  ASSERT_TRUE(eventually([&] { return gatesIn.load() == 2; }));

  // Scheduler 1: its gate and three more; scheduler 2: its gate and one.
  std::vector<TSmartPtr<TestJob>> held;
  for (int s : {1, 1, 1, 2}) {
    TSmartPtr<TestJob> j = new TestJob(FiberIDAutoGen, 1);
    j->SetSchedulerIndex(s);
    ASSERT_EQ(chain_get_scheduler(s)->ScheduleJob(j), 0);
    held.push_back(j);
  }
  EXPECT_EQ(chain_get_scheduler(1)->GetCurrentJobs(), 4);
  EXPECT_EQ(chain_get_scheduler(2)->GetCurrentJobs(), 2);
  TSmartPtr<TestJob> chosen = new TestJob(FiberIDAutoGen, 1);
  ASSERT_EQ(chain_add_job(chosen), 0);
  EXPECT_EQ(chosen->GetSchedulerIndex(), 2);

  open = true;
  ASSERT_TRUE(eventually([&] {
    return chain_get_scheduler(1)->GetCurrentJobs() == 0 && chain_get_scheduler(2)->GetCurrentJobs() == 0;
  }));
  EXPECT_EQ(chosen->m_runs.load(), 1);
  EXPECT_NE(chosen->m_thread.load(), plat::sys::GetCurrentThreadId());
  TSmartPtr<TestJob> next = new TestJob(FiberIDAutoGen, 1);
  ASSERT_EQ(chain_add_job(next), 0);
  EXPECT_EQ(next->GetSchedulerIndex(), 1);
}

TEST_F(JobScheduler_, MainThreadJobStaysOnSchedulerZeroWithWorkersAround) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two processors";
  TSmartPtr<TestJob> job = new TestJob(FiberIDMiscShortLivedJobs, 0);
  ASSERT_EQ(chain_add_job(job), 0);
  EXPECT_EQ(job->GetSchedulerIndex(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->m_thread.load(), plat::sys::GetCurrentThreadId());
}

TEST_F(JobScheduler_, CancellingARunningWorkerJobWaitsUntilItReturns) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two processors";
  std::atomic<bool> started{false};
  std::atomic<bool> sawCancel{false};
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 1, [&](TestJob*) {
    started = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      if (chain_yield(0) == 0) {
        sawCancel = true;
        break;
      }
    }
    return 0;
  });
  ASSERT_EQ(chain_add_job(job), 0);
  ASSERT_TRUE(eventually([&] { return started.load(); }));
  EXPECT_EQ(chain_cancel_job(job), 0);
  EXPECT_TRUE(sawCancel.load());
  EXPECT_EQ(job->GetState(), JOB_STATE_CANCELED);
  ASSERT_TRUE(eventually([&] { return chain_get_scheduler(1)->GetCurrentJobs() == 0; }));
}

TEST_F(JobScheduler_, AStuckWorkerJobIsReportedWithinTheCancelAndStopBounds) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two processors";
  const JOB_SCHEDULER_WAIT_LIMITS limits = {100, 100};
  chain_wait_limits_set(&limits);
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  // Never looks at its cancel flag (bounded, so a failing test still ends).
  TSmartPtr<TestJob> job = new TestJob(FiberIDATC, 1, [&](TestJob*) {
    started = true;
    eventually([&] { return release.load(); });
    return 0;
  });
  ASSERT_EQ(chain_add_job(job), 0);
  ASSERT_TRUE(eventually([&] { return started.load(); }));
  JobScheduler* worker = chain_get_scheduler(1);
  {
    ozv_test::ReportCapture capture;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(chain_cancel_job(job), -1);
    EXPECT_EQ(worker->Stop(), -1);
    // Both waits gave up at the injected bound, far below the defaults.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "Job couldn't be canceled"), 1);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "worker thread did not end within 100 ms"), 1);
  }
  chain_wait_limits_set(nullptr);
  release = true;
  // The thread was not given up on: a second stop sees it end.
  EXPECT_EQ(worker->Stop(), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_CANCELED);
}

// A job whose begin hook waits (bounded) until the test lets it go.
class GatedBeginJob : public TestJob {
 public:
  using TestJob::TestJob;
  void OnBegin() override {
    m_inBegin = true;
    m_releasedInTime = eventually([&] { return m_release.load(); }, 5000);
  }
  std::atomic<bool> m_inBegin{false};
  std::atomic<bool> m_release{false};
  std::atomic<bool> m_releasedInTime{false};
};

TEST_F(JobScheduler_, ABeginHookMayWaitForAThreadThatLooksAtItsQueue) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two processors";
  TSmartPtr<GatedBeginJob> job = new GatedBeginJob(FiberIDATC, 1);
  ASSERT_EQ(chain_add_job(job), 0);
  ASSERT_TRUE(eventually([&] { return job->m_inBegin.load(); }));
  // Under the queue's lock the hook would hold this look up until it gave up.
  EXPECT_TRUE(chain_get_scheduler(1)->GetQueue(FiberIDATC)->IsCurrentJob(job));
  job->m_release = true;
  ASSERT_TRUE(eventually([&] { return job->GetState() == JOB_STATE_DONE; }));
  EXPECT_TRUE(job->m_releasedInTime.load());
  EXPECT_EQ(job->m_runs.load(), 1);
}

TEST_F(JobScheduler_, JobsFromManyThreadsAllRunOnce) {
  if (!StartSchedulers(3)) GTEST_SKIP() << "needs three processors";
  constexpr int kThreads = 4;
  constexpr int kJobs = 200;
  std::atomic<int> ran{0};
  std::vector<TSmartPtr<TestJob>> jobs;
  for (int i = 0; i < kThreads * kJobs; ++i)
    jobs.push_back(new TestJob(i % FiberIDCount, 1, [&](TestJob*) {
      ++ran;
      return 0;
    }));
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i)
        if (chain_add_job(jobs[t * kJobs + i]) != 0) ++failures;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  ASSERT_TRUE(eventually([&] { return ran.load() == kThreads * kJobs; }));
  for (auto& j : jobs) EXPECT_EQ(j->m_runs.load(), 1);
}

TEST_F(JobScheduler_, WorkersTakeTurnsBetweenQueuesWhenTheMainThreadAsks) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two processors";
  // A job that keeps its worker busy in steps, and a job of another queue
  // on the same worker: the yield request of each budgeted call on the
  // main thread lets the other queue in.
  std::atomic<bool> otherRan{false};
  std::atomic<int> steps{0};
  TSmartPtr<TestJob> busy = new TestJob(FiberIDTerrainLoader, 1, [&](TestJob*) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!otherRan.load() && std::chrono::steady_clock::now() < end) {
      ++steps;
      if (chain_yield(0) == 0) break;
    }
    return 0;
  });
  ASSERT_EQ(chain_add_job(busy), 0);
  ASSERT_TRUE(eventually([&] { return steps.load() > 0; }));
  TSmartPtr<TestJob> other = new TestJob(FiberIDWeather, 1, [&](TestJob*) {
    otherRan = true;
    return 0;
  });
  other->SetSchedulerIndex(1);
  ASSERT_EQ(chain_get_scheduler(1)->ScheduleJob(other), 0);
  ASSERT_TRUE(eventually([&] {
    FakeClock::advance(1000);
    chain_execute_jobs(1000);
    return otherRan.load();
  }));
  ASSERT_TRUE(eventually([&] { return chain_get_scheduler(1)->GetCurrentJobs() == 0; }));
}

}  // namespace
