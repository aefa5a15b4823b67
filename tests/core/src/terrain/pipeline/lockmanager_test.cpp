#include "core/src/terrain/pipeline/lockmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

TEST(LockManager, OrderedUseIsQuietAndWrongOrderIsReported) {
  struct Case {
    const char* what;
    std::vector<int> steps;  // id to enter, ~id to leave
    const char* report;      // null for none
  };
  const Case cases[] = {
      {"increasing, then decreasing", {3, 4, 5, ~5, ~4, ~3}, nullptr},
      {"the same lock again", {3, 3, ~3, ~3}, nullptr},
      {"taken downwards", {4, 3, ~3, ~4}, "Locks taken in wrong order. Could cause deadlock."},
      {"released upwards", {3, 4, ~3, ~4}, "Locks released in wrong order. Could cause deadlock."},
      {"no such lock", {6, ~6}, "Invalid lock id"},
      {"released without being held", {~2}, "Lock not held"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ozv_test::ReportCapture reports;
    for (int step : c.steps) {
      if (step >= 0)
        LockManager::Enter(step);
      else
        LockManager::Leave(~step);
    }
    if (c.report)
      EXPECT_TRUE(reports.contains(c.report));
    else
      EXPECT_EQ(reports.assertions(), 0);
  }
}

TEST(LockManager, ALockKeepsOtherThreadsOut) {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        LockManager::Enter(3);
        const int now = ++inside;
        if (now > most) most = now;
        --inside;
        LockManager::Leave(3);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(most, 1);
}

}  // namespace
