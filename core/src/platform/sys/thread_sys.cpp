#include "core/src/platform/sys/thread_sys.h"
#include "core/src/platform/sys/processor.h"

#include <limits.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"

namespace plat::sys {
namespace {

constexpr DWORD kThreadMagic = 0x54687264;  // "Thrd"

// Shared by the handle and the running thread; the last of the two frees
// it. The magic comes first, where sync.cpp looks for its own.
struct ThreadObject {
  DWORD magic = kThreadMagic;
  std::mutex lock;
  std::condition_variable changed;
  int references = 2;
  bool started = false;
  bool ended = false;
  bool handleClosed = false;
  DWORD id = 0;
  DWORD exitCode = STILL_ACTIVE;
  THREAD_ROUTINE routine = nullptr;
  void* parameter = nullptr;
};

ThreadObject* thread_of(HANDLE h) {
  auto* t = static_cast<ThreadObject*>(h);
  if (!t || __atomic_load_n(&t->magic, __ATOMIC_RELAXED) != kThreadMagic) return nullptr;
  return t;
}

void drop_reference(ThreadObject* t) {
  bool last;
  {
    std::lock_guard<std::mutex> g(t->lock);
    last = --t->references == 0;
  }
  if (!last) return;
  __atomic_store_n(&t->magic, 0, __ATOMIC_RELAXED);
  t->~ThreadObject();
  std::free(t);
}

// Marks the thread ended from the last of its thread-local destructors:
// those registered after it (queues, caches) may still free memory into
// heaps that a thread waiting for this one tears down when the wait ends.
struct EndMarker {
  ThreadObject* thread = nullptr;
  DWORD result = 0;
  ~EndMarker() {
    ThreadObject* t = thread;
    if (!t) return;
    {
      std::lock_guard<std::mutex> g(t->lock);
      t->exitCode = result;
      t->ended = true;
    }
    t->changed.notify_all();
    drop_reference(t);
  }
};
thread_local EndMarker t_endMarker;

void* thread_main(void* arg) {
  auto* t = static_cast<ThreadObject*>(arg);
  // First thread-local of the thread, so its destructor runs last.
  t_endMarker.thread = t;
  // A new thread inherits its creator's pinning here; it starts on the
  // process's processors, as the program expects of a new thread.
  ULONG_PTR processMask = 0, systemMask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && processMask)
    SetThreadAffinityMask(GetCurrentThread(), processMask);
  {
    std::lock_guard<std::mutex> g(t->lock);
    t->id = GetCurrentThreadId();
    t->started = true;
  }
  t->changed.notify_all();
  t_endMarker.result = t->routine(t->parameter);
  return nullptr;
}

}  // namespace

HANDLE CreateThread(void*, SIZE_T stackSize, THREAD_ROUTINE routine, void* parameter, DWORD flags,
                    DWORD* threadId) {
  if (!routine) return nullptr;
  // Plain C memory: threads sit below the private heap.
  void* mem = std::malloc(sizeof(ThreadObject));
  if (!mem) return nullptr;
  auto* t = new (mem) ThreadObject();
  t->routine = routine;
  t->parameter = parameter;

  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if ((flags & STACK_SIZE_PARAM_IS_A_RESERVATION) && stackSize > 0) {
    const SIZE_T least = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
    ::pthread_attr_setstacksize(&attr, stackSize < least ? least : stackSize);
  }
  pthread_t thread;
  const int rc = ::pthread_create(&thread, &attr, &thread_main, t);
  ::pthread_attr_destroy(&attr);
  if (rc != 0) {
    t->~ThreadObject();
    std::free(t);
    return nullptr;
  }
  if (threadId) {
    // The id is the thread's own; it is known once the thread runs.
    std::unique_lock<std::mutex> g(t->lock);
    t->changed.wait(g, [t] { return t->started; });
    *threadId = t->id;
  }
  return t;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  ThreadObject* t = thread_of(thread);
  if (!t || !exitCode) return FALSE;
  std::lock_guard<std::mutex> g(t->lock);
  *exitCode = t->exitCode;
  return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
  ThreadObject* t = thread_of(thread);
  if (!t) return 0;
  std::unique_lock<std::mutex> g(t->lock);
  t->changed.wait(g, [t] { return t->started; });
  return t->id;
}

DWORD ThreadHandleWait(HANDLE handle, DWORD milliseconds) {
  ThreadObject* t = thread_of(handle);
  if (!t) return WAIT_FAILED;
  std::unique_lock<std::mutex> g(t->lock);
  if (milliseconds == INFINITE) {
    t->changed.wait(g, [t] { return t->ended; });
    return WAIT_OBJECT_0;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  return t->changed.wait_until(g, deadline, [t] { return t->ended; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL ThreadHandleClose(HANDLE handle) {
  ThreadObject* t = thread_of(handle);
  if (!t) return FALSE;
  {
    // A second close of a running thread's handle must not take the
    // thread's own reference.
    std::lock_guard<std::mutex> g(t->lock);
    if (t->handleClosed) return FALSE;
    t->handleClosed = true;
  }
  drop_reference(t);
  return TRUE;
}

}  // namespace plat::sys
