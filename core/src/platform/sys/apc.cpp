#include "core/src/platform/sys/apc.h"

#include <atomic>
#include <chrono>
#include <deque>

#include "core/src/platform/sys/sync.h"

namespace plat::sys {

struct ApcCall {
  PAPCFUNC routine = nullptr;
  ULONG_PTR parameter = 0;
  LPOVERLAPPED_COMPLETION_ROUTINE completion = nullptr;
  DWORD error = 0;
  DWORD bytes = 0;
  OVERLAPPED* overlapped = nullptr;
};

struct ApcQueue {
  std::mutex lock;
  std::condition_variable wake;  // SleepEx waits here
  std::deque<ApcCall> calls;
  std::atomic<bool> pending{false};
  bool alive = true;
  // The object an alertable wait of the owner is parked on.
  std::mutex* waitLock = nullptr;
  std::condition_variable* waitWake = nullptr;
};

namespace {

// Marks the queue dead when its thread ends, so late calls are dropped
// instead of piling up for nobody.
struct ThreadQueue {
  ApcQueueRef queue;
  ~ThreadQueue() {
    if (!queue) return;
    std::lock_guard<std::mutex> g(queue->lock);
    queue->alive = false;
    queue->calls.clear();
    queue->pending = false;
  }
};

thread_local ThreadQueue t_queue;

ApcQueue& own() {
  if (!t_queue.queue) t_queue.queue = std::make_shared<ApcQueue>();
  return *t_queue.queue;
}

void post(const ApcQueueRef& q, const ApcCall& call) {
  if (!q) return;
  std::lock_guard<std::mutex> g(q->lock);
  if (!q->alive) return;
  q->calls.push_back(call);
  q->pending = true;
  q->wake.notify_all();
  if (q->waitLock) {
    // Taken after the queue's lock; the waiter never holds both.
    std::lock_guard<std::mutex> w(*q->waitLock);
    q->waitWake->notify_all();
  }
}

}  // namespace

ApcQueueRef ApcQueueOfCurrentThread() {
  own();
  return t_queue.queue;
}

void ApcQueuePost(const ApcQueueRef& queue, PAPCFUNC routine, ULONG_PTR parameter) {
  ApcCall c;
  c.routine = routine;
  c.parameter = parameter;
  post(queue, c);
}

void ApcQueuePostCompletion(const ApcQueueRef& queue, LPOVERLAPPED_COMPLETION_ROUTINE routine, DWORD error,
                            DWORD bytes, OVERLAPPED* overlapped) {
  ApcCall c;
  c.completion = routine;
  c.error = error;
  c.bytes = bytes;
  c.overlapped = overlapped;
  post(queue, c);
}

DWORD QueueUserAPCToSelf(PAPCFUNC routine, ULONG_PTR parameter) {
  if (!routine) return 0;
  ApcQueuePost(ApcQueueOfCurrentThread(), routine, parameter);
  return 1;
}

int ApcRunPending() {
  if (!t_queue.queue || !t_queue.queue->pending) return 0;
  ApcQueue& q = *t_queue.queue;
  int ran = 0;
  for (;;) {
    ApcCall c;
    {
      std::lock_guard<std::mutex> g(q.lock);
      if (q.calls.empty()) {
        q.pending = false;
        return ran;
      }
      c = q.calls.front();
      q.calls.pop_front();
    }
    // Calls run without the lock: they may queue further calls.
    if (c.completion) {
      c.completion(c.error, c.bytes, c.overlapped);
    } else if (c.routine) {
      c.routine(c.parameter);
    }
    ++ran;
  }
}

bool ApcPendingNow() { return t_queue.queue && t_queue.queue->pending.load(); }

DWORD SleepEx(DWORD milliseconds, BOOL alertable) {
  if (!alertable) {
    Sleep(milliseconds);
    return 0;
  }
  if (ApcRunPending()) return WAIT_IO_COMPLETION;
  ApcQueue& q = own();
  {
    std::unique_lock<std::mutex> g(q.lock);
    auto ready = [&q] { return q.pending.load(); };
    if (milliseconds == INFINITE) {
      q.wake.wait(g, ready);
    } else if (!q.wake.wait_for(g, std::chrono::milliseconds(milliseconds), ready)) {
      return 0;
    }
  }
  ApcRunPending();
  return WAIT_IO_COMPLETION;
}

void ApcWaitBegin(std::mutex* lock, std::condition_variable* wake) {
  ApcQueue& q = own();
  std::lock_guard<std::mutex> g(q.lock);
  q.waitLock = lock;
  q.waitWake = wake;
}

void ApcWaitEnd() {
  ApcQueue& q = own();
  std::lock_guard<std::mutex> g(q.lock);
  q.waitLock = nullptr;
  q.waitWake = nullptr;
}

}  // namespace plat::sys
