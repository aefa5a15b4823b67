// Interlocked operations in the shape of the system's: full-barrier
// read-modify-write on aligned 32- and 64-bit values, acquire and relaxed
// loads for lock-free readers, and the 16-byte compare-and-swap that lets a
// list head pair a node pointer with a reuse counter wherever the node lives.
#pragma once

#include <atomic>

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

inline LONG InterlockedIncrement(volatile LONG* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
// Returns the value before the addition.
inline LONG InterlockedExchangeAdd(volatile LONG* p, LONG value) {
  return __atomic_fetch_add(p, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(volatile LONG* p, LONG value) {
  return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST);
}
// Returns the value found; the store happened when it equals `comparand`.
inline LONG InterlockedCompareExchange(volatile LONG* p, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONG64 InterlockedCompareExchange64(volatile LONG64* p, LONG64 exchange, LONG64 comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONG64 InterlockedExchange64(volatile LONG64* p, LONG64 value) {
  return __atomic_exchange_n(p, value, __ATOMIC_SEQ_CST);
}
inline LONG64 InterlockedExchangeAdd64(volatile LONG64* p, LONG64 value) {
  return __atomic_fetch_add(p, value, __ATOMIC_SEQ_CST);
}

// The same calls on a std::atomic<LONG>: a counter or flag shared between
// threads is declared atomic, so that no access to it can be a plain one,
// and keeps the calls its code is written with.
inline LONG InterlockedIncrement(std::atomic<LONG>* p) { return p->fetch_add(1) + 1; }
inline LONG InterlockedDecrement(std::atomic<LONG>* p) { return p->fetch_sub(1) - 1; }
inline LONG InterlockedExchangeAdd(std::atomic<LONG>* p, LONG value) { return p->fetch_add(value); }
inline LONG InterlockedExchange(std::atomic<LONG>* p, LONG value) { return p->exchange(value); }
inline LONG InterlockedCompareExchange(std::atomic<LONG>* p, LONG exchange, LONG comparand) {
  p->compare_exchange_strong(comparand, exchange);
  return comparand;
}
inline LONG ReadAcquire(const std::atomic<LONG>* p) { return p->load(std::memory_order_acquire); }
inline LONG ReadNoFence(const std::atomic<LONG>* p) { return p->load(std::memory_order_relaxed); }
inline void WriteRelease(std::atomic<LONG>* p, LONG v) { p->store(v, std::memory_order_release); }
inline void WriteNoFence(std::atomic<LONG>* p, LONG v) { p->store(v, std::memory_order_relaxed); }

inline void MemoryBarrier() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }

// Single loads and stores that never tear and never count as data races.
inline LONG ReadAcquire(const volatile LONG* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
inline LONG ReadNoFence(const volatile LONG* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
inline void WriteRelease(volatile LONG* p, LONG v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }
inline void WriteNoFence(volatile LONG* p, LONG v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }
inline LONG64 ReadAcquire64(const volatile LONG64* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
inline LONG64 ReadNoFence64(const volatile LONG64* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
inline void WriteRelease64(volatile LONG64* p, LONG64 v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }
inline void WriteNoFence64(volatile LONG64* p, LONG64 v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }

// Compares the 16 bytes at `destination` (16-byte aligned; low word first)
// with `comparandResult[0..1]` and, when equal, stores {exchangeLow,
// exchangeHigh}. Either way `comparandResult` receives the value found.
// Returns 1 when the store happened. Out of line so that only its own file
// needs the compiler's 16-byte instruction set.
BOOLEAN InterlockedCompareExchange128(volatile LONG64* destination, LONG64 exchangeHigh,
                                      LONG64 exchangeLow, LONG64* comparandResult);

// A hint for spin-wait loops.
inline void YieldProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace plat::sys
