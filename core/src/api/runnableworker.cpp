#include "core/src/api/runnableworker.h"

#include <algorithm>

RunnableWorker* g_pRunnableWorker = nullptr;

RunnableWorker::RunnableWorker() {
  for (int i = 0; i < kThreadCount; ++i) m_threads[i] = std::thread(&RunnableWorker::ThreadMain, this, i);
}

RunnableWorker::~RunnableWorker() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) {
    if (t.joinable()) t.join();
  }
  m_tasks.clear();
}

std::int32_t RunnableWorker::Post(const std::shared_ptr<Runnable>& task) {
  std::int32_t id;
  {
    std::lock_guard<std::mutex> g(m_lock);
    id = m_nextId++;
    task->m_id = id;
    task->m_state.exchange(RUNNABLE_STATE_QUEUED, std::memory_order_acq_rel);
    m_tasks.push_back(task);
    m_pendingIds.push_back(id);
  }
  m_wake.notify_one();
  return id;
}

bool RunnableWorker::IsPending(std::int32_t id) {
  std::lock_guard<std::mutex> g(m_lock);
  return std::find(m_pendingIds.begin(), m_pendingIds.end(), id) != m_pendingIds.end();
}

bool RunnableWorker::IsStopping() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_stop;
}

void RunnableWorker::ThreadMain(int index) {
  for (;;) {
    std::shared_ptr<Runnable> task;
    {
      std::unique_lock<std::mutex> g(m_lock);
      m_wake.wait(g, [this] { return !m_tasks.empty() || m_stop; });
      // A stop ends the thread even with tasks waiting: those are dropped
      // by the destructor, never started.
      if (m_stop) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task->m_workerIndex.store(index, std::memory_order_release);
    task->m_state.exchange(RUNNABLE_STATE_RUNNING, std::memory_order_acq_rel);
    task->Run();
    {
      std::lock_guard<std::mutex> g(m_lock);
      task->m_state.exchange(RUNNABLE_STATE_DONE, std::memory_order_acq_rel);
      // Searched from the end; the last id takes the place of the one removed.
      for (auto it = m_pendingIds.rbegin(); it != m_pendingIds.rend(); ++it) {
        if (*it != task->m_id) continue;
        *it = m_pendingIds.back();
        m_pendingIds.pop_back();
        break;
      }
    }
    task.reset();
  }
}
