// Helpers shared by the LF library's tests: an allocator that counts and can
// fail on demand, and a wait hook that tells a test when a thread is about
// to block inside a lock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "core/src/libraries/lf/lf.h"
#include "core/src/platform/sys/sync.h"

namespace lf_test {

// Hands out plain C blocks. With `keep` set, frees are only recorded and the
// memory is released when the allocator dies, so a test may look at an
// object after destroying it.
class TestAllocator {
 public:
  explicit TestAllocator(DWORD alignment = 8, bool keep = false) : m_keep(keep) {
    m_record = {alignment, this, &TestAllocator::allocate, &TestAllocator::release};
  }
  ~TestAllocator() {
    for (void* p : m_kept) std::free(p);
  }
  TestAllocator(const TestAllocator&) = delete;
  TestAllocator& operator=(const TestAllocator&) = delete;

  const LFAllocator* record() const { return &m_record; }
  // The next `n` allocations fail (-1: all from now on; 0: none).
  void fail_next(int n) { m_failNext = n; }
  int live() const { return m_live; }
  int allocations() const { return m_allocations; }
  std::vector<SIZE_T> sizes() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_sizes;
  }

 private:
  static void* allocate(void* context, SIZE_T bytes) {
    auto* self = static_cast<TestAllocator*>(context);
    int f = self->m_failNext.load();
    while (f != 0) {
      if (f < 0) return nullptr;
      if (self->m_failNext.compare_exchange_weak(f, f - 1)) return nullptr;
    }
    void* p = std::malloc(bytes);
    if (!p) return nullptr;
    ++self->m_live;
    ++self->m_allocations;
    std::lock_guard<std::mutex> g(self->m_lock);
    self->m_sizes.push_back(bytes);
    return p;
  }
  static void release(void* context, void* block) {
    auto* self = static_cast<TestAllocator*>(context);
    --self->m_live;
    if (self->m_keep) {
      std::lock_guard<std::mutex> g(self->m_lock);
      self->m_kept.push_back(block);
      return;
    }
    std::free(block);
  }

  LFAllocator m_record;
  bool m_keep;
  std::atomic<int> m_failNext{0};
  std::atomic<int> m_live{0};
  std::atomic<int> m_allocations{0};
  mutable std::mutex m_lock;
  std::vector<SIZE_T> m_sizes;
  std::vector<void*> m_kept;
};

// Counts threads that reached the point of blocking. With `giveUp` set, a
// wait instead parks on the hook's own gate and, once the test opens it,
// ends as timed out: a give-up without any real time passing.
struct WaitHook {
  std::atomic<int> waiting{0};
  bool giveUp = false;
  HANDLE gate = plat::sys::CreateEventA(nullptr, TRUE, FALSE, nullptr);

  WaitHook() = default;
  WaitHook(const WaitHook&) = delete;
  WaitHook& operator=(const WaitHook&) = delete;
  ~WaitHook() { plat::sys::CloseHandle(gate); }

  void open_gate() { plat::sys::SetEvent(gate); }

  static DWORD wait(void* context, HANDLE h, DWORD timeout, BOOL alertable) {
    auto* self = static_cast<WaitHook*>(context);
    self->waiting.fetch_add(1);
    if (!self->giveUp) return plat::sys::WaitForSingleObjectEx(h, timeout, alertable);
    plat::sys::WaitForSingleObject(self->gate, plat::sys::INFINITE);
    return plat::sys::WAIT_TIMEOUT;
  }
};

// Polls `done` (yielding) until it holds; fails the test after a generous
// bound instead of hanging.
template <typename Pred>
bool eventually(Pred done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace lf_test
