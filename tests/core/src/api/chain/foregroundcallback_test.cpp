#include "core/src/api/chain/foregroundcallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/include/tsmartptr.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::eventually;
using ozv_test::TestJob;

// Counted by the test, never deleted by its count.
class TestCallback : public IForegroundCallback {
 public:
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override { return --m_refs; }
  void OnCallback() override {
    ++m_calls;
    m_thread = plat::sys::GetCurrentThreadId();
  }
  std::atomic<LONG> m_refs{1};
  std::atomic<int> m_calls{0};
  std::atomic<DWORD> m_thread{0};
};

class ForegroundCallbacks : public ozv_test::SchedulerFixture {
 protected:
  void TearDown() override {
    GetForegroundCallbackQueue()->Disable();
    SchedulerFixture::TearDown();
  }
  ForegroundCallbackQueue* queue() { return GetForegroundCallbackQueue(); }
};

TEST_F(ForegroundCallbacks, DisabledQueueRefusesSilentlyAndKeepsNoReference) {
  ASSERT_TRUE(StartSchedulers(1));
  TestCallback cb;
  ozv_test::ReportCapture capture;
  EXPECT_EQ(queue()->Add(&cb), -1);
  EXPECT_EQ(cb.m_refs.load(), 1);
  chain_execute_jobs(1000);
  EXPECT_EQ(cb.m_calls.load(), 0);
  EXPECT_TRUE(capture.reports().empty());
}

TEST_F(ForegroundCallbacks, NullCallbackIsRefused) {
  ASSERT_TRUE(StartSchedulers(1));
  queue()->Enable();
  ozv_test::ReportCapture capture;
  EXPECT_EQ(queue()->Add(nullptr), -1);
  EXPECT_TRUE(capture.contains("Bad params"));
}

TEST_F(ForegroundCallbacks, WithoutSchedulersTheSubmissionCodeComesBackAndTheCallbackIsLetGo) {
  queue()->Enable();
  TestCallback cb;
  EXPECT_EQ(queue()->Add(&cb), 0x40002);
  EXPECT_EQ(cb.m_refs.load(), 1);
  EXPECT_EQ(cb.m_calls.load(), 0);
}

TEST_F(ForegroundCallbacks, CallbackFromAWorkerRunsOnceOnTheMainThread) {
  if (!StartSchedulers(2)) GTEST_SKIP() << "needs two processors";
  queue()->Enable();
  TestCallback cb;
  std::atomic<int> added{-2};
  TSmartPtr<TestJob> job = new TestJob(FiberIDTerrainTexture, 1, [&](TestJob*) {
    added = queue()->Add(&cb);
    return 0;
  });
  ASSERT_EQ(chain_add_job(job), 0);
  ASSERT_TRUE(eventually([&] { return added.load() != -2; }));
  EXPECT_EQ(added.load(), 0);
  EXPECT_EQ(cb.m_calls.load(), 0);
  EXPECT_EQ(cb.m_refs.load(), 2);  // the job holds one until it has run
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(cb.m_calls.load(), 1);
  EXPECT_EQ(cb.m_thread.load(), plat::sys::GetCurrentThreadId());
  EXPECT_EQ(cb.m_refs.load(), 1);
  ozv_test::FakeClock::advance(1000);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(cb.m_calls.load(), 1);
}

TEST_F(ForegroundCallbacks, PendingCallbacksCanBeDrainedOnTheSpot) {
  ASSERT_TRUE(StartSchedulers(1));
  queue()->Enable();
  TestCallback a, b;
  ASSERT_EQ(queue()->Add(&a), 0);
  ASSERT_EQ(queue()->Add(&b), 0);
  EXPECT_EQ(queue()->ProcessPendingCallbacks(100000), 0);
  EXPECT_EQ(a.m_calls.load(), 1);
  EXPECT_EQ(b.m_calls.load(), 1);
  EXPECT_EQ(a.m_refs.load(), 1);
}

TEST_F(ForegroundCallbacks, DrainingFromAnotherThreadIsRefused) {
  ASSERT_TRUE(StartSchedulers(1));
  queue()->Enable();
  TestCallback cb;
  ASSERT_EQ(queue()->Add(&cb), 0);
  ozv_test::ReportCapture capture;
  int result = 0;
  std::thread([&] { result = queue()->ProcessPendingCallbacks(100000); }).join();
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(capture.contains("Must be called on foreground thread only"));
  EXPECT_EQ(cb.m_calls.load(), 0);
  EXPECT_EQ(queue()->ProcessPendingCallbacks(100000), 0);
  EXPECT_EQ(cb.m_calls.load(), 1);
}

TEST_F(ForegroundCallbacks, CallbacksWaitingAtDisableAreDroppedUncalled) {
  ASSERT_TRUE(StartSchedulers(1));
  queue()->Enable();
  TestCallback cb;
  ASSERT_EQ(queue()->Add(&cb), 0);
  queue()->Disable();
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(cb.m_calls.load(), 0);
  EXPECT_EQ(cb.m_refs.load(), 1);
}

TEST_F(ForegroundCallbacks, JobsComeFromTheirPool) {
  ASSERT_TRUE(StartSchedulers(1));
  queue()->Enable();
  auto& pool = ForegroundCallbackJob::GetMemoryPool();
  const int before = pool.GetAllocatedCount();
  TestCallback cb;
  ASSERT_EQ(queue()->Add(&cb), 0);
  EXPECT_EQ(pool.GetAllocatedCount(), before + 1);
  ASSERT_EQ(chain_execute_jobs(1000), 0);
  EXPECT_EQ(pool.GetAllocatedCount(), before);
}

}  // namespace
