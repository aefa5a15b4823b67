// LFLock: a writer-preferring reader/writer lock with its own semaphore
// (shared waiters) and auto-reset event (exclusive waiters).
#include "core/src/libraries/lf/lfcommon.h"
#include "core/src/libraries/lf/lfrwlock.h"

namespace {

using namespace lf_detail;

// Lock word: exclusive waiters 0-19, held exclusively 20, upgrade pending 21,
// short-hold hint 22, destroyed 23, shared waiters 24-43, shared holders 44-63.
struct LockLayout {
  static constexpr ULONGLONG kExwOne = 1ull;
  static constexpr ULONGLONG kExwMask = 0xFFFFFull;
  static constexpr ULONGLONG kExclusive = 1ull << 20;
  static constexpr ULONGLONG kUpgrade = 1ull << 21;
  static constexpr ULONGLONG kHint = 1ull << 22;
  static constexpr ULONGLONG kDestroyed = 1ull << 23;
  static constexpr ULONGLONG kShwOne = 1ull << 24;
  static constexpr ULONGLONG kShwMask = 0xFFFFFull << 24;
  static constexpr ULONGLONG kShhOne = 1ull << 44;
  static constexpr ULONGLONG kShhMask = 0xFFFFFull << 44;
  static constexpr ULONGLONG kIndexMask = 0;
};

// Owner modes.
constexpr LONG kNoOwner = -1;
constexpr LONG kOwnerNoRecursion = 0;
constexpr LONG kOwnerRecursion = 1;

constexpr LONG kSemaphoreMaximum = 0x7fffffff;

}  // namespace

struct LFLock {
  volatile LONG64 word;
  LONG ownerMode;
  volatile DWORD owner;
  HANDLE semaphore;
  HANDLE event;
  volatile DWORD tag;
  LONG recursion;
  void* raw;
  LFAllocator* allocator;
};

namespace {

class LockSite {
 public:
  LockSite(LFLock* lock, void* waitContext, LFWaitFunction wait)
      : m_lock(lock), m_waitContext(waitContext), m_wait(wait) {}

  volatile LONG64* word() const { return &m_lock->word; }
  bool tracked() const { return m_lock->ownerMode != kNoOwner; }
  bool recursive() const { return m_lock->ownerMode == kOwnerRecursion; }
  DWORD owner() const { return __atomic_load_n(&m_lock->owner, __ATOMIC_RELAXED); }
  void set_owner(DWORD id) {
    if (tracked()) __atomic_store_n(&m_lock->owner, id, __ATOMIC_RELAXED);
  }
  LONG& recursion() { return m_lock->recursion; }

  // The wait objects are the lock's own: nothing to attach or detach.
  bool attach(ULONGLONG, ULONGLONG&) { return true; }
  void attached(ULONGLONG) {}
  void detach(ULONGLONG) {}
  DWORD give_back(DWORD result) { return result; }

  HANDLE semaphore() const { return m_lock->semaphore; }
  HANDLE event() const { return m_lock->event; }
  void release_shared(ULONGLONG, LONG count) {
    plat::sys::ReleaseSemaphore(m_lock->semaphore, count, nullptr);
  }
  void signal_exclusive(ULONGLONG) { plat::sys::SetEvent(m_lock->event); }
  DWORD wait(HANDLE h, DWORD ms, BOOL alertable) {
    if (m_wait) return m_wait(m_waitContext, h, ms, alertable);
    return plat::sys::WaitForSingleObjectEx(h, ms, alertable);
  }

 private:
  LFLock* m_lock;
  void* m_waitContext;
  LFWaitFunction m_wait;
};

LFLock* checked(LFLock* l) { return l && tag_is(&l->tag, LF_TAG_LOCK) ? l : nullptr; }

void lock_free_record(LFLock* l) {
  if (l->semaphore) plat::sys::CloseHandle(l->semaphore);
  if (l->event) plat::sys::CloseHandle(l->event);
  LFAllocator allocator{};
  const LFAllocator* a = nullptr;
  if (l->allocator) {
    allocator = *l->allocator;
    a = &allocator;
  }
  aligned_free(a, l->raw);
}

}  // namespace

LFLock* lf_lock_create(BOOL trackOwner, BOOL allowRecursion, const LFAllocator* allocator) {
  if (!allocator_valid(allocator)) return nullptr;
  void* raw = nullptr;
  LFAllocator* copy = nullptr;
  auto* l = static_cast<LFLock*>(record_alloc(allocator, sizeof(LFLock), &raw, &copy));
  if (!l) return nullptr;
  l->raw = raw;
  l->allocator = copy;
  if (!trackOwner && !allowRecursion) {
    l->ownerMode = kNoOwner;
  } else {
    l->ownerMode = allowRecursion ? kOwnerRecursion : kOwnerNoRecursion;
  }
  l->semaphore = plat::sys::CreateSemaphoreA(nullptr, 0, kSemaphoreMaximum, nullptr);
  l->event = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!l->semaphore || !l->event) {
    lock_free_record(l);
    return nullptr;
  }
  tag_set(&l->tag, LF_TAG_LOCK);
  return l;
}

LFLock* LFLockCreate(BOOL trackOwner, BOOL allowRecursion) {
  return lf_lock_create(trackOwner, allowRecursion, nullptr);
}

LFLock* LFLockCreateEx(BOOL trackOwner, BOOL allowRecursion, void* allocatorContext,
                       DWORD alignment, LFAllocateFunction allocate, LFFreeFunction free) {
  const LFAllocator a{alignment, allocatorContext, allocate, free};
  return lf_lock_create(trackOwner, allowRecursion, &a);
}

DWORD LFLockAcquireEx(LFLock* lock, DWORD mode, BOOL shortHold, DWORD timeout, BOOL alertable,
                      void* waitContext, LFWaitFunction wait) {
  LFLock* l = checked(lock);
  // The short-hold hint (spinning before blocking) is not supported.
  if (!l || shortHold) return ERROR_INVALID_PARAMETER;
  LockSite site(l, waitContext, wait);
  return RwLock<LockLayout, LockSite>(site).acquire(mode, timeout, alertable);
}

DWORD LFLockAcquire(LFLock* lock, DWORD mode, BOOL shortHold, DWORD timeout, BOOL alertable) {
  return LFLockAcquireEx(lock, mode, shortHold, timeout, alertable, nullptr, nullptr);
}

DWORD LFLockRelease(LFLock* lock, BOOL exclusive, BOOL yield) {
  LFLock* l = checked(lock);
  if (!l) return ERROR_INVALID_PARAMETER;
  LockSite site(l, nullptr, nullptr);
  return RwLock<LockLayout, LockSite>(site).release(exclusive, yield);
}

DWORD LFLockDestroy(LFLock* lock) {
  if (!lock || !tag_clear(&lock->tag, LF_TAG_LOCK)) return ERROR_INVALID_PARAMETER;
  constexpr ULONGLONG kActivity = LockLayout::kShhMask | LockLayout::kShwMask | LockLayout::kExwMask |
                                  LockLayout::kExclusive | LockLayout::kUpgrade;
  for (;;) {
    const auto w = static_cast<ULONGLONG>(plat::sys::ReadAcquire64(&lock->word));
    // Still in use: the tag is gone, so every later call is refused, but
    // the record stays for the threads still inside it.
    if (w & kActivity) return 0;
    if (plat::sys::InterlockedCompareExchange64(&lock->word,
                                                static_cast<LONG64>(w | LockLayout::kDestroyed),
                                                static_cast<LONG64>(w)) == static_cast<LONG64>(w))
      break;
  }
  lock_free_record(lock);
  return 1;
}
