#include "core/src/api/runnableworker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/src/platform/sys/sync.h"

namespace {

using namespace plat::sys;

constexpr DWORD kBound = 10000;  // ms

template <typename Pred>
bool eventually(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Counts how many tasks run at once across the test.
struct Meter {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> startSequence{0};
};

// Signals that it started, then waits to be released.
class GatedTask : public Runnable {
 public:
  explicit GatedTask(Meter* meter) : m_meter(meter) {}
  ~GatedTask() override {
    CloseHandle(m_started);
    CloseHandle(m_release);
  }
  void Run() override {
    startOrder = m_meter->startSequence.fetch_add(1);
    const int now = m_meter->running.fetch_add(1) + 1;
    for (int m = m_meter->most.load(); now > m && !m_meter->most.compare_exchange_weak(m, now);) {
    }
    SetEvent(m_started);
    WaitForSingleObject(m_release, kBound);
    result = 42;
    m_meter->running.fetch_sub(1);
  }
  bool WaitStarted() { return WaitForSingleObject(m_started, kBound) == WAIT_OBJECT_0; }
  void Release() { SetEvent(m_release); }

  int startOrder = -1;
  int result = 0;

 private:
  Meter* m_meter;
  HANDLE m_started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

TEST(RunnableWorker, ThreeTasksGetIdsInOrderAndAtMostTwoRunAtOnce) {
  Meter meter;
  RunnableWorker worker;
  std::shared_ptr<GatedTask> t[3];
  for (auto& task : t) task = std::make_shared<GatedTask>(&meter);
  EXPECT_EQ(t[0]->GetId(), -1);
  EXPECT_EQ(t[0]->GetState(), RUNNABLE_STATE_CREATED);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(worker.Post(t[i]), i);
  ASSERT_TRUE(t[0]->WaitStarted());
  ASSERT_TRUE(t[1]->WaitStarted());
  // Both threads are busy: the third waits in the queue.
  EXPECT_EQ(t[2]->GetState(), RUNNABLE_STATE_QUEUED);
  EXPECT_EQ(t[2]->GetWorkerIndex(), -1);
  EXPECT_TRUE(worker.IsPending(2));
  EXPECT_NE(t[0]->GetWorkerIndex(), t[1]->GetWorkerIndex());
  t[1]->Release();
  ASSERT_TRUE(t[2]->WaitStarted());
  EXPECT_EQ(t[2]->startOrder, 2);
  t[0]->Release();
  t[2]->Release();
  for (auto& task : t) {
    ASSERT_TRUE(eventually([&] { return task->GetState() == RUNNABLE_STATE_DONE; }));
    // Done is read only after Run has returned, results included.
    EXPECT_EQ(task->result, 42);
    const int index = task->GetWorkerIndex();
    EXPECT_TRUE(index == 0 || index == 1) << index;
  }
  EXPECT_EQ(meter.most.load(), 2);
  EXPECT_TRUE(eventually([&] { return !worker.IsPending(0) && !worker.IsPending(1) && !worker.IsPending(2); }));
}

TEST(RunnableWorker, DestroyingLetsRunningTasksFinishAndNeverStartsWaitingOnes) {
  Meter meter;
  auto* worker = new RunnableWorker();
  std::shared_ptr<GatedTask> t[4];
  for (auto& task : t) {
    task = std::make_shared<GatedTask>(&meter);
    worker->Post(task);
  }
  ASSERT_TRUE(t[0]->WaitStarted());
  ASSERT_TRUE(t[1]->WaitStarted());
  std::thread releaser([&] {
    // Only once the stop is in may the running tasks end.
    EXPECT_TRUE(eventually([&] { return worker->IsStopping(); }));
    t[0]->Release();
    t[1]->Release();
  });
  delete worker;
  releaser.join();
  EXPECT_EQ(t[0]->GetState(), RUNNABLE_STATE_DONE);
  EXPECT_EQ(t[1]->GetState(), RUNNABLE_STATE_DONE);
  EXPECT_EQ(t[2]->GetState(), RUNNABLE_STATE_QUEUED);
  EXPECT_EQ(t[3]->GetState(), RUNNABLE_STATE_QUEUED);
  // The worker's references to the dropped tasks are gone.
  EXPECT_EQ(t[2].use_count(), 1);
  EXPECT_EQ(meter.startSequence.load(), 2);
}

}  // namespace
