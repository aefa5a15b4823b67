// The task worker: two ordinary threads that run `Runnable` tasks outside
// the main thread, for work that does not fit the fiber job scheduler.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Task states.
constexpr int RUNNABLE_STATE_CREATED = 0;
constexpr int RUNNABLE_STATE_QUEUED = 1;
constexpr int RUNNABLE_STATE_RUNNING = 2;
constexpr int RUNNABLE_STATE_DONE = 3;

class RunnableWorker;

// A task. The poster keeps a shared pointer to it, watches its state and
// reads its results once the state is done.
class Runnable {
 public:
  Runnable() = default;
  virtual ~Runnable() = default;
  Runnable(const Runnable&) = delete;
  Runnable& operator=(const Runnable&) = delete;

  virtual void Run() = 0;

  // -1 until posted, then the worker's sequence number.
  std::int32_t GetId() const { return m_id; }
  // 0 or 1 once a thread has started the task; -1 before.
  std::int32_t GetWorkerIndex() const { return m_workerIndex.load(std::memory_order_acquire); }
  // Reads done only after Run has returned.
  std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }

  // For the derived task's own data; the worker never takes it.
  std::mutex m_mutex;

 private:
  friend class RunnableWorker;
  std::int32_t m_id = -1;
  std::atomic<std::int32_t> m_workerIndex{-1};
  std::atomic<std::int32_t> m_state{RUNNABLE_STATE_CREATED};
};

class RunnableWorker {
 public:
  static constexpr int kThreadCount = 2;

  // Starts the two threads.
  RunnableWorker();
  // Lets the running tasks finish, ends both threads and drops the waiting
  // tasks without running them (they stay queued).
  ~RunnableWorker();
  RunnableWorker(const RunnableWorker&) = delete;
  RunnableWorker& operator=(const RunnableWorker&) = delete;

  // Queues the task; returns its id.
  std::int32_t Post(const std::shared_ptr<Runnable>& task);

  // True while a task of that id is posted and not yet done.
  bool IsPending(std::int32_t id);
  // True once destruction has begun (no task starts any more).
  bool IsStopping();

 private:
  void ThreadMain(int index);

  std::deque<std::shared_ptr<Runnable>> m_tasks;
  std::vector<std::int32_t> m_pendingIds;
  std::thread m_threads[kThreadCount];
  std::condition_variable m_wake;
  std::mutex m_lock;
  bool m_stop = false;
  std::int32_t m_nextId = 0;
};

// The process's task worker: made during early start-up (or by the first
// user that finds none) and destroyed during late shutdown.
extern RunnableWorker* g_pRunnableWorker;
