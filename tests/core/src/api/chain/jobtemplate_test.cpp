#include "core/src/api/chain/jobtemplate.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/include/tsmartptr.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::TestJob;

class Target {
 public:
  int Work() {
    ++m_calls;
    m_refsDuringWork = m_refs;
    return m_result;
  }
  void AddRef() { ++m_refs; }
  void Release() { --m_refs; }
  int m_calls = 0;
  int m_result = 0;
  int m_refs = 1;
  int m_refsDuringWork = 0;
};

class Request {
 public:
  virtual ~Request() = default;
  int RunJob() { return ++m_runs, 0; }
  volatile LONG m_cRef = 0;
  int m_runs = 0;
};

class Jobs : public ozv_test::SchedulerFixture {};

TEST_F(Jobs, GenericJobRunsTheMemberFunctionOfItsTarget) {
  ASSERT_TRUE(StartSchedulers(1));
  Target target;
  TSmartPtr<GenericJob<Target>> job = new GenericJob<Target>(&target, FiberIDATC, 0);
  ASSERT_EQ(job->SubmitJob(&Target::Work), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(target.m_calls, 1);
  EXPECT_EQ(target.m_refsDuringWork, 1);
  EXPECT_EQ(job->GetState(), JOB_STATE_DONE);
}

TEST_F(Jobs, GenericJobRefCountHoldsItsTargetWhileRunning) {
  ASSERT_TRUE(StartSchedulers(1));
  Target target;
  TSmartPtr<GenericJobRefCount<Target>> job = new GenericJobRefCount<Target>(&target, FiberIDATC, 0);
  ASSERT_EQ(job->SubmitJob(&Target::Work), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(target.m_refsDuringWork, 2);
  EXPECT_EQ(target.m_refs, 1);
}

TEST_F(Jobs, GenericJobRefusesANullMemberFunction) {
  Target target;
  TSmartPtr<GenericJob<Target>> job = new GenericJob<Target>(&target, FiberIDATC, 0);
  ozv_test::ReportCapture capture;
  EXPECT_EQ(job->SubmitJob(nullptr), -1);
  EXPECT_TRUE(capture.contains("pMemberFunc != NULL"));
  EXPECT_EQ(job->RunJob(), 0);
  EXPECT_TRUE(capture.contains("::RunJob: can't execute job function"));
}

TEST_F(Jobs, GenericJobReportsAFailedSubmission) {
  Target target;
  TSmartPtr<GenericJob<Target>> job = new GenericJob<Target>(&target, FiberIDATC, 0);
  ozv_test::ReportCapture capture;
  EXPECT_EQ(job->SubmitJob(&Target::Work), 0x40002);
  EXPECT_TRUE(capture.contains("Target>::SubmitJob: SubmitJob failed"));
}

TEST_F(Jobs, BusyJobCannotBeSubmittedButAFinishedOneCan) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<TestJob> job = new TestJob(FiberIDWeather, 0);
  ASSERT_EQ(job->SubmitJob(), 0);
  {
    ozv_test::ReportCapture capture;
    EXPECT_EQ(job->SubmitJob(), -1);
    EXPECT_TRUE(capture.contains("Cannot submit job that is already busy"));
  }
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_DONE);
  EXPECT_EQ(job->SubmitJob(), 0);
  ozv_test::FakeClock::advance(1000);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(job->m_runs.load(), 2);
}

TEST_F(Jobs, CancelOfAnIdleJobIsANoOp) {
  TSmartPtr<TestJob> job = new TestJob(FiberIDWeather, 0);
  ozv_test::ReportCapture capture;
  EXPECT_EQ(job->CancelJob(), 0);
  EXPECT_EQ(job->GetState(), JOB_STATE_IDLE);
  EXPECT_TRUE(capture.reports().empty());
}

TEST_F(Jobs, FiberJobForwardsToItsRequestFromItsOwnPool) {
  ASSERT_TRUE(StartSchedulers(1));
  TSmartPtr<Request> request = new Request;
  auto& pool = FiberJob<Request>::GetMemoryPool();
  const int before = pool.GetAllocatedCount();
  TSmartPtr<FiberJob<Request>> job = new FiberJob<Request>(request, FiberIDTerrainDEM, 1);
  EXPECT_EQ(pool.GetAllocatedCount(), before + 1);
  EXPECT_EQ(request.GetRefCount(), 2);
  ASSERT_EQ(job->SubmitJob(), 0);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(request->m_runs, 1);
  job = nullptr;
  EXPECT_EQ(pool.GetAllocatedCount(), before);
  EXPECT_EQ(request.GetRefCount(), 1);
}

TEST_F(Jobs, FiberJobWithoutRequestReportsIt) {
  ozv_test::ReportCapture capture;
  TSmartPtr<FiberJob<Request>> job = new FiberJob<Request>(nullptr, FiberIDTerrainDEM, 1);
  EXPECT_EQ(job->RunJob(), 0);
  EXPECT_TRUE(capture.contains("NULL request?"));
}

}  // namespace
