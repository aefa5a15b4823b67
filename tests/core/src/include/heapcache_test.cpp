#include "core/src/include/heapcache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

std::uint32_t recorded_size(const void* block) {
  std::uint32_t size;
  std::memcpy(&size, static_cast<const char*>(block) - 4, sizeof size);
  return size;
}

TEST(THeapCache, SmallerRequestReusesALargerFreedBlockWhichKeepsItsSize) {
  THeapCache<0> cache;
  void* big = cache.Allocate(400);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(recorded_size(big), 400u);
  cache.Free(big);
  void* again = cache.Allocate(100);
  EXPECT_EQ(again, big);
  EXPECT_EQ(recorded_size(again), 400u);
  cache.Free(again);
  EXPECT_EQ(cache.Allocate(400), big);  // cached with its full size
  cache.Free(big);
}

TEST(THeapCache, RequestTakesTheSmallestCachedBlockThatFits) {
  THeapCache<0> cache;
  void* a = cache.Allocate(100);
  void* b = cache.Allocate(300);
  void* c = cache.Allocate(200);
  cache.Free(b);
  cache.Free(a);
  cache.Free(c);
  struct Case {
    std::uint32_t size;
    void* expected;
  };
  const Case cases[] = {{150, c}, {250, b}, {1, a}};
  std::vector<void*> taken;
  for (const Case& k : cases) {
    taken.push_back(cache.Allocate(k.size));
    EXPECT_EQ(taken.back(), k.expected) << k.size;
  }
  void* fresh = cache.Allocate(1);
  EXPECT_EQ(recorded_size(fresh), 1u);
  for (void* p : taken) cache.Free(p);
  cache.Free(fresh);
}

TEST(THeapCache, FlushEmptiesTheCacheButBlocksInUseMayStillComeBack) {
  THeapCache<0> cache;
  void* cached = cache.Allocate(400);
  void* held = cache.Allocate(64);
  cache.Free(cached);
  cache.Flush();
  void* fresh = cache.Allocate(10);
  EXPECT_EQ(recorded_size(fresh), 10u);  // new from the heap, not the 400 block
  cache.Free(held);
  EXPECT_EQ(cache.Allocate(20), held);
  cache.Free(held);
  cache.Free(fresh);
}

TEST(THeapCache, BadRequestsAreReportedOrRefused) {
  ozv_test::ReportCapture capture;
  THeapCache<0> cache;
  EXPECT_EQ(cache.Allocate(0), nullptr);
  EXPECT_EQ(capture.assertions(), 0);
  int local = 0;
  void* block = cache.Allocate(8);
  for (void* stray : {static_cast<void*>(nullptr), static_cast<void*>(&local)}) {
    capture.clear();
    cache.Free(stray);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Unable to release memory block that is not in the cache"), 1);
  }
  cache.Free(block);
  capture.clear();
  cache.Free(block);  // already given back
  EXPECT_TRUE(capture.contains("Unable to release memory block that is not in the cache"));
  capture.clear();
  EXPECT_EQ(cache.Allocate(0xFFFFFFFFu), nullptr);
  EXPECT_TRUE(capture.contains("Heap allocation failed"));
}

TEST(THeapCache, DestroyingWithBlocksInUseReportsAndFreesThemAnyway) {
  ozv_test::ReportCapture capture;
  {
    THeapCache<0> cache;
    cache.Allocate(32);
    cache.Free(cache.Allocate(64));
  }
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Heap cache still has allocated blocks at destruction time"), 1);
}

TEST(THeapCache, FullCacheEvictsABlockToMakeRoom) {
  THeapCache<0> cache;
  cache.SetMaxFreeCount(1);
  void* a = cache.Allocate(50);
  void* b = cache.Allocate(500);
  cache.Free(a);
  cache.Free(b);  // a goes back to the heap
  EXPECT_EQ(cache.Allocate(40), b);
  void* c = cache.Allocate(40);
  EXPECT_EQ(recorded_size(c), 40u);
  cache.Free(b);
  cache.Free(c);
}

TEST(THeapCache, ThreadsShareOneCache) {
  THeapCache<0> cache;
  std::vector<std::thread> threads;
  std::atomic<bool> bad{false};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        const std::uint32_t size = 16 + static_cast<std::uint32_t>((i * 37 + t) % 200);
        auto* p = static_cast<unsigned char*>(cache.Allocate(size));
        if (!p || recorded_size(p) < size) {
          bad = true;
          continue;
        }
        std::memset(p, t, size);
        if (p[size - 1] != t) bad = true;
        cache.Free(p);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(bad.load());
}

}  // namespace
