// The reader/writer lock algorithm shared by LFLock and the pool headers.
// Both keep holders and waiters as counts in one 64-bit word; they differ in
// the bit layout and in where the kernel wait objects come from, which the
// Layout and the Site (see lflock.cpp and lfpool.cpp) supply.
//
// Writers are preferred: a shared request never overtakes a waiting
// exclusive one, and new exclusive requests queue behind waiting ones.
// Threads block only after registering in the word, so whoever changes the
// word in a way that lets a waiter in sees its count and wakes it: the
// semaphore for shared waiters (all of them), the auto-reset event for
// exclusive ones (one at a time). Stray wake-ups are harmless: every waiter
// re-checks the word and waits again.
#pragma once

#include <chrono>

#include "core/src/libraries/lf/lf.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/sync.h"

namespace lf_detail {

// Layout: kShhOne/kShhMask (shared holders), kShwOne/kShwMask (shared
// waiters), kExwOne/kExwMask (exclusive waiters), kExclusive, kUpgrade,
// kHint, kIndexMask (attached wait block; 0 when the lock has its own).
template <class L>
struct Bits {
  static ULONGLONG shh(ULONGLONG w) { return (w & L::kShhMask) / L::kShhOne; }
  static ULONGLONG shw(ULONGLONG w) { return (w & L::kShwMask) / L::kShwOne; }
  static ULONGLONG exw(ULONGLONG w) { return (w & L::kExwMask) / L::kExwOne; }
  static ULONGLONG waiters(ULONGLONG w) { return shw(w) + exw(w); }
  static bool full(ULONGLONG w, ULONGLONG mask) { return (w & mask) == mask; }
};

// Remaining time of a request across several waits.
class Deadline {
 public:
  // An infinite request, the common one, reads no clock.
  explicit Deadline(DWORD timeout)
      : m_timeout(timeout),
        m_end(timeout == LF_INFINITE ? std::chrono::steady_clock::time_point()
                                     : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout)) {}
  DWORD remaining() const {
    if (m_timeout == LF_INFINITE) return LF_INFINITE;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
  }

 private:
  DWORD m_timeout;
  std::chrono::steady_clock::time_point m_end;
};

template <class L, class Site>
class RwLock {
  using B = Bits<L>;

 public:
  explicit RwLock(Site& site) : s(site) {}

  DWORD acquire(DWORD mode, DWORD timeout, BOOL alertable) {
    const bool tryOnly = (mode & LF_LOCK_TRY) != 0 || timeout == 0;
    Deadline deadline(timeout);
    switch (mode & ~LF_LOCK_TRY) {
      case LF_LOCK_SHARED: return shared(tryOnly, deadline, alertable);
      case LF_LOCK_EXCLUSIVE: return exclusive(tryOnly, deadline, alertable);
      case LF_LOCK_DOWNGRADE: return downgrade();
      case LF_LOCK_UPGRADE: return upgrade(false, tryOnly, deadline, alertable);
      case LF_LOCK_UPGRADE_FORCE: return upgrade(true, tryOnly, deadline, alertable);
      default: return ERROR_INVALID_PARAMETER;
    }
  }

  DWORD release(BOOL exclusive, BOOL yield) {
    ULONGLONG w, n;
    if (exclusive) {
      if (s.tracked()) {
        if (s.owner() != me()) return LF_E_NOT_HELD;
        if (s.recursion() > 0) {
          --s.recursion();
          return 0;
        }
        s.set_owner(0);
      }
      do {
        w = load();
        if (!(w & L::kExclusive)) return LF_E_NOT_HELD;
        n = w & ~(L::kExclusive | L::kHint);
      } while (!cas(w, n));
    } else {
      do {
        w = load();
        if (B::shh(w) == 0) return LF_E_NOT_HELD;
        n = w - L::kShhOne;
      } while (!cas(w, n));
    }
    if (wake_after_release(n) && yield) {
      // Let the woken thread run when nobody has come through yet.
      const ULONGLONG now = load();
      if (B::shw(now) == B::shw(n) && B::exw(now) == B::exw(n)) plat::sys::Sleep(1);
    }
    return 0;
  }

 private:
  Site& s;

  static DWORD me() { return plat::sys::GetCurrentThreadId(); }
  ULONGLONG load() const { return static_cast<ULONGLONG>(plat::sys::ReadAcquire64(s.word())); }
  bool cas(ULONGLONG seen, ULONGLONG next) {
    return plat::sys::InterlockedCompareExchange64(s.word(), static_cast<LONG64>(next),
                                                   static_cast<LONG64>(seen)) ==
           static_cast<LONG64>(seen);
  }

  // The waiter that leaves last detaches the wait block in the same swap.
  static bool leaving_last(ULONGLONG w, ULONGLONG& n) {
    if (L::kIndexMask == 0 || B::waiters(w) != 1) return false;
    n &= ~L::kIndexMask;
    return true;
  }
  void left(bool last, ULONGLONG w) {
    if (last) s.detach(w);
  }

  // Who may enter now that the word reads `n` after a release.
  bool wake_after_release(ULONGLONG n) {
    if (B::exw(n) == 0) {
      if (B::shw(n) == 0) return false;
      s.release_shared(n, static_cast<LONG>(B::shw(n)));
      return true;
    }
    if (B::shh(n) != 0 || (n & L::kExclusive)) return false;
    s.signal_exclusive(n);
    return true;
  }

  // Registers one waiter (`add` on top of `base`); 8 when no wait block.
  DWORD register_waiter(ULONGLONG w, ULONGLONG n, bool& done) {
    done = false;
    if (!s.attach(w, n)) return ERROR_NOT_ENOUGH_MEMORY;
    if (cas(w, n)) {
      s.attached(n);
      done = true;
    }
    return 0;
  }

  // Only a thread that holds the lock exclusively is its owner, so the
  // thread's id (a system call) is asked only when there is an owner.
  bool owned_by_me() const { return s.tracked() && s.owner() != 0 && s.owner() == me(); }

  DWORD shared(bool tryOnly, const Deadline& deadline, BOOL alertable) {
    if (owned_by_me()) {
      if (!s.recursive()) return LF_E_RECURSION;
      // The owner may also read under its exclusive hold.
      for (;;) {
        const ULONGLONG w = load();
        if (B::full(w, L::kShhMask)) return ERROR_INVALID_PARAMETER;
        if (cas(w, w + L::kShhOne)) return 0;
      }
    }
    for (;;) {
      const ULONGLONG w = load();
      if (!(w & (L::kExclusive | L::kExwMask))) {
        if (B::full(w, L::kShhMask)) return s.give_back(ERROR_INVALID_PARAMETER);
        if (cas(w, w + L::kShhOne)) return s.give_back(0);
        continue;
      }
      if (tryOnly) return s.give_back(LF_WAIT_TIMEOUT);
      if (B::full(w, L::kShwMask)) return s.give_back(ERROR_INVALID_PARAMETER);
      bool done;
      if (DWORD r = register_waiter(w, w + L::kShwOne, done)) return r;
      if (done) break;
    }
    for (;;) {
      const DWORD r = wait(s.semaphore(), deadline, alertable);
      if (r == 0) {
        for (;;) {
          const ULONGLONG w = load();
          if (w & (L::kExclusive | L::kExwMask)) break;
          if (B::full(w, L::kShhMask)) return withdraw_shared(ERROR_INVALID_PARAMETER);
          ULONGLONG n = w - L::kShwOne + L::kShhOne;
          const bool last = leaving_last(w, n);
          if (cas(w, n)) {
            left(last, w);
            return 0;
          }
        }
        continue;
      }
      return withdraw_shared(r);
    }
  }

  DWORD withdraw_shared(DWORD result) {
    for (;;) {
      const ULONGLONG w = load();
      ULONGLONG n = w - L::kShwOne;
      const bool last = leaving_last(w, n);
      if (cas(w, n)) {
        left(last, w);
        return result;
      }
    }
  }

  DWORD exclusive(bool tryOnly, const Deadline& deadline, BOOL alertable) {
    const DWORD self = me();
    if (s.tracked() && s.owner() == self) {
      if (!s.recursive()) return LF_E_RECURSION;
      ++s.recursion();
      return 0;
    }
    for (;;) {
      const ULONGLONG w = load();
      if (!(w & (L::kShhMask | L::kExclusive | L::kUpgrade | L::kExwMask))) {
        if (cas(w, w | L::kExclusive)) {
          s.set_owner(self);
          return s.give_back(0);
        }
        continue;
      }
      if (tryOnly) return s.give_back(LF_WAIT_TIMEOUT);
      if (B::full(w, L::kExwMask)) return s.give_back(ERROR_INVALID_PARAMETER);
      bool done;
      if (DWORD r = register_waiter(w, w + L::kExwOne, done)) return r;
      if (done) break;
    }
    return wait_exclusive(false, deadline, alertable);
  }

  DWORD upgrade(bool force, bool tryOnly, const Deadline& deadline, BOOL alertable) {
    const DWORD self = me();
    if (s.tracked() && s.owner() == self) {
      // The exclusive owner's extra shared hold folds into one more recursion.
      for (;;) {
        const ULONGLONG w = load();
        if (B::shh(w) == 0) return ERROR_INVALID_PARAMETER;
        if (cas(w, w - L::kShhOne)) {
          ++s.recursion();
          return 0;
        }
      }
    }
    for (;;) {
      const ULONGLONG w = load();
      if (B::shh(w) == 0) return s.give_back(ERROR_INVALID_PARAMETER);
      if (w & L::kUpgrade) return s.give_back(LF_E_UPGRADE_PENDING);
      if (!force && B::exw(w) != 0) return s.give_back(LF_E_UPGRADE_REFUSED);
      if (B::shh(w) == 1 && !(w & L::kExclusive)) {
        if (cas(w, (w - L::kShhOne) | L::kExclusive)) {
          s.set_owner(self);
          return s.give_back(0);
        }
        continue;
      }
      if (tryOnly) return s.give_back(LF_WAIT_TIMEOUT);
      if (B::full(w, L::kExwMask)) return s.give_back(ERROR_INVALID_PARAMETER);
      bool done;
      if (DWORD r = register_waiter(w, (w - L::kShhOne + L::kExwOne) | L::kUpgrade, done)) return r;
      if (done) break;
    }
    return wait_exclusive(true, deadline, alertable);
  }

  DWORD wait_exclusive(bool upgrading, const Deadline& deadline, BOOL alertable) {
    for (;;) {
      const DWORD r = wait(s.event(), deadline, alertable);
      if (r == 0) {
        for (;;) {
          const ULONGLONG w = load();
          const bool blocked = (w & (L::kExclusive | L::kShhMask)) || (!upgrading && (w & L::kUpgrade));
          if (!blocked) {
            ULONGLONG n = (w | L::kExclusive) - L::kExwOne;
            if (upgrading) n &= ~L::kUpgrade;
            const bool last = leaving_last(w, n);
            if (cas(w, n)) {
              left(last, w);
              s.set_owner(me());
              return 0;
            }
            continue;
          }
          if (!upgrading && (w & L::kUpgrade)) {
            // The wake-up was meant for the upgrading thread: pass it on and
            // give that thread a chance to reach its wait.
            s.signal_exclusive(w);
            plat::sys::Sleep(0);
          }
          break;
        }
        continue;
      }
      // Gave up: withdraw, and let shared requests in if they were only
      // held back by this request.
      for (;;) {
        const ULONGLONG w = load();
        ULONGLONG n = w - L::kExwOne;
        if (upgrading) n = (n & ~L::kUpgrade) + L::kShhOne;
        const bool last = leaving_last(w, n);
        if (cas(w, n)) {
          if (B::exw(n) == 0 && !(n & L::kExclusive) && B::shw(n) != 0)
            s.release_shared(n, static_cast<LONG>(B::shw(n)));
          left(last, w);
          return r;
        }
      }
    }
  }

  DWORD downgrade() {
    if (s.tracked()) {
      if (s.owner() != me()) return LF_E_NOT_HELD;
      if (s.recursion() > 0) {
        // One recursion becomes a shared hold; the exclusive hold stays.
        for (;;) {
          const ULONGLONG w = load();
          if (B::full(w, L::kShhMask)) return ERROR_INVALID_PARAMETER;
          if (cas(w, w + L::kShhOne)) {
            --s.recursion();
            return 0;
          }
        }
      }
    }
    ULONGLONG w, n;
    for (;;) {
      w = load();
      if (!(w & L::kExclusive)) return LF_E_NOT_HELD;
      if (s.tracked()) s.set_owner(0);
      n = (w & ~(L::kExclusive | L::kHint)) + L::kShhOne;
      if (cas(w, n)) break;
      if (s.tracked()) s.set_owner(me());
    }
    if (B::exw(n) == 0 && B::shw(n) != 0) s.release_shared(n, static_cast<LONG>(B::shw(n)));
    return 0;
  }

  DWORD wait(HANDLE h, const Deadline& deadline, BOOL alertable) {
    const DWORD ms = deadline.remaining();
    if (ms == 0) return LF_WAIT_TIMEOUT;
    return s.wait(h, ms, alertable);
  }
};

}  // namespace lf_detail
