// A scheduler system for tests: schedulers on the lowest processors the
// process may use, time from a clock the test moves by hand.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/processor.h"

namespace ozv_test {

// Microseconds; the time-stamp counter runs 2000 ticks per microsecond
// (the scheduler's initial calibration), the performance counter one count
// per microsecond.
struct FakeClock {
  static inline std::atomic<LONGLONG> us{1000000};
  static LONGLONG tsc(void*) { return us.load() * 2000; }
  static void qpc(void*, LONGLONG* count, LONGLONG* frequency) {
    *count = us.load();
    if (frequency) *frequency = 1000000;
  }
  static void advance(LONGLONG microseconds) { us += microseconds; }
};

// Waits (bounded) for a condition another thread makes true.
template <typename Pred>
bool eventually(Pred pred, int milliseconds = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

class SchedulerFixture : public testing::Test {
 protected:
  static inline ULONGLONG s_mask = 0;
  static ULONGLONG mask_source() { return s_mask; }

  // Starts `count` schedulers; false when the process may not use that
  // many processors.
  bool StartSchedulers(int count) {
    ULONG_PTR process = 0, system = 0;
    if (!plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &process, &system)) return false;
    ULONGLONG mask = 0;
    for (int cpu = 0; cpu < 64 && __builtin_popcountll(mask) < count; ++cpu)
      if (process & (ULONG_PTR{1} << cpu)) mask |= ULONGLONG{1} << cpu;
    if (__builtin_popcountll(mask) < count) return false;
    StartWithMask(mask);
    return true;
  }

  void StartWithMask(ULONGLONG mask) {
    s_mask = mask;
    static const JOB_SCHEDULER_CLOCK clock = {&FakeClock::tsc, &FakeClock::qpc, nullptr};
    chain_clock_set(&clock);
    chain_processor_mask_source_set(&mask_source);
    ASSERT_EQ(InitializeJobScheduler(), 0);
    ASSERT_EQ(StartJobScheduler(), 0);
    m_started = true;
    // The first budgeted call calibrates against the point taken at start.
    FakeClock::advance(1000);
  }

  void TearDown() override {
    if (m_started) DeinitializeJobScheduler();
    chain_clock_set(nullptr);
    chain_processor_mask_source_set(nullptr);
  }

  bool m_started = false;
};

// A job whose work is a function; it notes how often and where it ran.
class TestJob : public JobTemplate {
 public:
  TestJob(int queueId, int worker, std::function<int(TestJob*)> body = {})
      : JobTemplate(queueId, worker), m_body(std::move(body)) {}
  int RunJob() override {
    m_thread = plat::sys::GetCurrentThreadId();
    ++m_runs;
    return m_body ? m_body(this) : 0;
  }
  std::atomic<int> m_runs{0};
  std::atomic<DWORD> m_thread{0};

 private:
  std::function<int(TestJob*)> m_body;
};

}  // namespace ozv_test
