#include "core/src/include/thashmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/src/platform/sys/heap.h"
#include "tests/support/report_capture.h"

namespace {

// Hashes as the program's key classes do: the sum of the first two words.
struct CellKey {
  std::uint32_t u;
  std::uint32_t v;
  bool operator<(const CellKey& o) const { return u != o.u ? u < o.u : v < o.v; }
  static std::uint32_t Hash(const CellKey& k) { return k.u + k.v; }
};

using CellMap = THashMap<CellKey, int, CellKey, 10>;

TEST(THashMap, AddsFindsAndRemovesAcrossBuckets) {
  CellMap map;
  EXPECT_TRUE(map.IsEmpty());
  for (std::uint32_t i = 0; i < 50; ++i) ASSERT_TRUE(map.Add({i, i * 3}, static_cast<int>(i)));
  EXPECT_EQ(map.Size(), 50);
  EXPECT_FALSE(map.IsEmpty());
  int value = -1;
  EXPECT_TRUE(map.Find({7, 21}, &value));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(map.Find({7, 22}, &value));
  EXPECT_TRUE(map.Remove({7, 21}));
  EXPECT_FALSE(map.Remove({7, 21}));
  EXPECT_FALSE(map.Find({7, 21}, &value));
  EXPECT_EQ(map.Size(), 49);
  map.Clear();
  EXPECT_TRUE(map.IsEmpty());
}

TEST(THashMap, DuplicateKeyIsReportedAndTheFirstValueKept) {
  ozv_test::ReportCapture capture;
  CellMap map;
  ASSERT_TRUE(map.Add({1, 2}, 10));
  EXPECT_FALSE(map.Add({1, 2}, 20));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "hash bucket add failed (duplicate key?)"), 1);
  int value = 0;
  ASSERT_TRUE(map.Find({1, 2}, &value));
  EXPECT_EQ(value, 10);
}

TEST(THashMap, KeysGoToTheBucketOfTheirHashModuloTheCount) {
  CellMap map;
  // Hashes 13, 2 and 25: buckets 3, 2 and 5, enumerated bucket by bucket.
  map.Add({10, 3}, 13);
  map.Add({1, 1}, 2);
  map.Add({20, 5}, 25);
  std::vector<int> order;
  map.Enumerate([&](const CellKey&, int& v) { order.push_back(v); });
  EXPECT_EQ(order, (std::vector<int>{2, 13, 25}));
}

TEST(THashMap, LockThatCannotWaitMakesTheOperationFailWithReports) {
  ozv_test::ReportCapture capture;
  CellMap map;
  map.Add({1, 1}, 2);
  const int bucket = 2;
  ASSERT_EQ(map.InternalAcquireLock(bucket, true), CellMap::LOCK_ACQUIRED);
  // Waiting needs a wait block, and the heap has none to give.
  plat::sys::HeapFailNextAllocations(plat::sys::GetProcessHeap(), 1);
  bool found = true;
  std::thread([&] {
    int value = 0;
    found = map.Find({1, 1}, &value);
  }).join();
  plat::sys::HeapFailNextAllocations(plat::sys::GetProcessHeap(), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "ERROR_NOT_ENOUGH_MEMORY"), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "InternalAcquireLock failed"), 1);
  map.InternalReleaseLock(bucket, true);
  capture.clear();
  map.InternalReleaseLock(bucket, true);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "InternalReleaseLock failed"), 1);
}

TEST(THashMap, WorkerThreadsReadAndChangeTheMapTogether) {
  constexpr int kThreads = 8;
  constexpr std::uint32_t kKeys = 400;
  THashMap<CellKey, int, CellKey, 32> map;
  std::atomic<bool> wrong{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint32_t i = 0; i < kKeys; ++i) {
        const CellKey key{static_cast<std::uint32_t>(t), i};
        if (!map.Add(key, static_cast<int>(i))) wrong = true;
        int v = -1;
        if (!map.Find(key, &v) || v != static_cast<int>(i)) wrong = true;
        // Peek at another thread's keys: present or not, never torn.
        if (map.Find({static_cast<std::uint32_t>((t + 1) % kThreads), i}, &v) && v != static_cast<int>(i))
          wrong = true;
        if (i % 2 == 1 && !map.Remove(key)) wrong = true;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(wrong.load());
  EXPECT_EQ(map.Size(), kThreads * static_cast<int>(kKeys) / 2);
}

TEST(THashMap, MapWithoutLockingWorksTheSame) {
  THashMap<CellKey, int, CellKey, 1, false> map;
  EXPECT_TRUE(map.Add({3, 4}, 7));
  int v = 0;
  EXPECT_TRUE(map.Find({3, 4}, &v));
  EXPECT_EQ(v, 7);
  EXPECT_EQ(map.InternalAcquireLock(0, true), 0);
}

}  // namespace
