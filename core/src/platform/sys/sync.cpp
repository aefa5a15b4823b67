#include "core/src/platform/sys/sync.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "core/src/platform/sys/apc.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/thread_sys.h"

namespace plat::sys {
namespace {

constexpr DWORD kSemaphoreMagic = 0x53656d61;  // "Sema"
constexpr DWORD kEventMagic = 0x45766e74;      // "Evnt"

using Clock = std::chrono::steady_clock;

// A thread parked on an auto-reset event, queued oldest first.
struct EventWaiter {
  bool granted = false;
  EventWaiter* next = nullptr;
};

struct SyncObject {
  DWORD magic = 0;
  std::mutex lock;
  std::condition_variable wake;
  // Semaphore.
  LONG count = 0;
  LONG maximum = 0;
  // Event.
  bool manualReset = false;
  bool signalled = false;
  EventWaiter* first = nullptr;
  EventWaiter* last = nullptr;
};

SyncObject* object_of(HANDLE h) {
  auto* o = static_cast<SyncObject*>(h);
  if (!o) return nullptr;
  const DWORD magic = __atomic_load_n(&o->magic, __ATOMIC_RELAXED);
  return (magic == kSemaphoreMagic || magic == kEventMagic) ? o : nullptr;
}

// Built in plain C memory: these objects sit below the private heap.
SyncObject* make_object(DWORD magic) {
  void* mem = std::malloc(sizeof(SyncObject));
  if (!mem) return nullptr;
  auto* o = new (mem) SyncObject();
  o->magic = magic;
  return o;
}

void unlink_waiter(SyncObject* o, EventWaiter* w) {
  EventWaiter* prev = nullptr;
  for (EventWaiter* p = o->first; p; prev = p, p = p->next) {
    if (p != w) continue;
    (prev ? prev->next : o->first) = p->next;
    if (o->last == p) o->last = prev;
    return;
  }
}

// Waits on `cv` until `ready` or the deadline; INFINITE has none.
template <typename Ready>
bool wait_until_ready(SyncObject* o, std::unique_lock<std::mutex>& g, DWORD ms, Ready ready) {
  if (ms == INFINITE) {
    o->wake.wait(g, ready);
    return true;
  }
  return o->wake.wait_until(g, Clock::now() + std::chrono::milliseconds(ms), ready);
}

// The storage of a CRITICAL_SECTION holds this.
struct Section {
  std::recursive_mutex mutex;
};
static_assert(sizeof(Section) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(Section) <= 8);

Section* section_of(CRITICAL_SECTION* cs) { return std::launder(reinterpret_cast<Section*>(cs->opaque)); }

}  // namespace

HANDLE CreateSemaphoreA(void*, LONG initialCount, LONG maximumCount, LPCSTR) {
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) return nullptr;
  SyncObject* o = make_object(kSemaphoreMagic);
  if (!o) return nullptr;
  o->count = initialCount;
  o->maximum = maximumCount;
  return o;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount) {
  SyncObject* o = object_of(semaphore);
  if (!o || o->magic != kSemaphoreMagic || releaseCount < 1) return FALSE;
  // Woken under the lock: a waiter that returns may close the handle at
  // once, so nothing here may touch the object after the lock is let go.
  std::lock_guard<std::mutex> g(o->lock);
  if (releaseCount > o->maximum - o->count) return FALSE;
  if (previousCount) *previousCount = o->count;
  o->count += releaseCount;
  o->wake.notify_all();
  return TRUE;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR) {
  SyncObject* o = make_object(kEventMagic);
  if (!o) return nullptr;
  o->manualReset = manualReset != 0;
  o->signalled = initialState != 0;
  return o;
}

BOOL SetEvent(HANDLE event) {
  SyncObject* o = object_of(event);
  if (!o || o->magic != kEventMagic) return FALSE;
  // Woken under the lock, as in ReleaseSemaphore.
  std::lock_guard<std::mutex> g(o->lock);
  if (!o->manualReset && o->first) {
    // Hand the signal to the longest waiter; the event stays reset.
    EventWaiter* w = o->first;
    o->first = w->next;
    if (!o->first) o->last = nullptr;
    w->granted = true;
  } else {
    o->signalled = true;
  }
  o->wake.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  SyncObject* o = object_of(event);
  if (!o || o->magic != kEventMagic) return FALSE;
  std::lock_guard<std::mutex> g(o->lock);
  o->signalled = false;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForSingleObjectEx(handle, milliseconds, FALSE);
}

namespace {

// The wait proper. An alertable wait also ends, with WAIT_IO_COMPLETION,
// when calls are queued to the thread (apc.h).
DWORD wait_object(SyncObject* o, DWORD milliseconds, bool alertable) {
  auto alerted = [alertable] { return alertable && ApcPendingNow(); };
  std::unique_lock<std::mutex> g(o->lock);
  if (o->magic == kSemaphoreMagic) {
    if (!wait_until_ready(o, g, milliseconds, [&] { return o->count > 0 || alerted(); })) return WAIT_TIMEOUT;
    if (o->count <= 0) return WAIT_IO_COMPLETION;
    --o->count;
    return WAIT_OBJECT_0;
  }
  if (o->manualReset) {
    if (!wait_until_ready(o, g, milliseconds, [&] { return o->signalled || alerted(); })) return WAIT_TIMEOUT;
    return o->signalled ? WAIT_OBJECT_0 : WAIT_IO_COMPLETION;
  }
  if (o->signalled) {
    o->signalled = false;
    return WAIT_OBJECT_0;
  }
  if (milliseconds == 0) return WAIT_TIMEOUT;
  EventWaiter self;
  (o->last ? o->last->next : o->first) = &self;
  o->last = &self;
  const bool woke = wait_until_ready(o, g, milliseconds, [&] { return self.granted || alerted(); });
  if (self.granted) return WAIT_OBJECT_0;
  unlink_waiter(o, &self);
  return woke ? WAIT_IO_COMPLETION : WAIT_TIMEOUT;
}

}  // namespace

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable) {
  if (alertable && ApcRunPending()) return WAIT_IO_COMPLETION;
  SyncObject* o = object_of(handle);
  // Thread handles: calls queued before the wait run; later ones wait for
  // the next alertable wait.
  if (!o) return ThreadHandleWait(handle, milliseconds);
  if (!alertable) return wait_object(o, milliseconds, false);
  ApcWaitBegin(&o->lock, &o->wake);
  const DWORD result = wait_object(o, milliseconds, true);
  ApcWaitEnd();
  if (result == WAIT_IO_COMPLETION) ApcRunPending();
  return result;
}

BOOL CloseHandle(HANDLE handle) {
  SyncObject* o = object_of(handle);
  if (!o) return ThreadHandleClose(handle) || FileHandleClose(handle);
  __atomic_store_n(&o->magic, 0, __ATOMIC_RELAXED);
  o->~SyncObject();
  std::free(o);
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  InitializeCriticalSectionAndSpinCount(section, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount) {
  new (section->opaque) Section();
  // Spinning only pays when another processor can release the lock meanwhile.
  section->spinCount = std::thread::hardware_concurrency() > 1 ? spinCount : 0;
  return TRUE;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  Section* s = section_of(section);
  for (DWORD i = 0; i < section->spinCount; ++i) {
    if (s->mutex.try_lock()) return;
    YieldProcessor();
  }
  s->mutex.lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  return section_of(section)->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) { section_of(section)->mutex.unlock(); }

void DeleteCriticalSection(CRITICAL_SECTION* section) { section_of(section)->~Section(); }

}  // namespace plat::sys
