#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/src/libraries/lf/lf.h"
#include "tests/core/src/libraries/lf/lf_test_support.h"

namespace {

void* value_of(UINT_PTR v) { return reinterpret_cast<void*>(v); }

TEST(LFStack, PushingNullFailsAndPoppingEmptyReturnsNull) {
  LFStack* s = LFStackCreate(16, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(LFStackPush(s, nullptr), 0);
  EXPECT_EQ(LFStackPop(s), nullptr);
  EXPECT_EQ(LFStackPush(s, value_of(0x10)), 1);
  EXPECT_EQ(LFStackPop(s), value_of(0x10));
  EXPECT_EQ(LFStackPop(s), nullptr);
  EXPECT_EQ(LFStackDestroy(s), 1);
}

TEST(LFStack, PopsInReverseOrderOfPushes) {
  LFStack* s = LFStackCreate(16, 0);
  for (UINT_PTR v = 1; v <= 100; ++v) ASSERT_EQ(LFStackPush(s, value_of(v * 8)), 1);
  for (UINT_PTR v = 100; v >= 1; --v) ASSERT_EQ(LFStackPop(s), value_of(v * 8));
  EXPECT_EQ(LFStackPop(s), nullptr);
  LFStackDestroy(s);
}

TEST(LFStack, MaximumOfTenRefusesTheEleventhUntilOneIsPopped) {
  lf_test::TestAllocator alloc(64);
  LFStack* s = lf_stack_create(64, 10, alloc.record());
  ASSERT_NE(s, nullptr);
  for (UINT_PTR v = 1; v <= 10; ++v) EXPECT_EQ(LFStackPush(s, value_of(v)), 1);
  EXPECT_EQ(LFStackPush(s, value_of(11)), 0);
  EXPECT_EQ(LFStackPop(s), value_of(10));
  EXPECT_EQ(LFStackPush(s, value_of(11)), 1);
  // The record, then one chunk of exactly ten 16-byte nodes and its trailer.
  const auto sizes = alloc.sizes();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[1], 10u * 16u + 16u);
  LFStackDestroy(s);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFStack, ChunkSizeIsClampedToSixteenThroughTwoHundredFiftySix) {
  struct Case {
    int perChunk;
    SIZE_T chunkBytes;
  };
  const Case cases[] = {{1, 16 * 16 + 16}, {100, 100 * 16 + 16}, {5000, 256 * 16 + 16}};
  for (const Case& c : cases) {
    lf_test::TestAllocator alloc(64);
    LFStack* s = lf_stack_create(c.perChunk, 0, alloc.record());
    ASSERT_EQ(LFStackPush(s, value_of(1)), 1);
    EXPECT_EQ(alloc.sizes().at(1), c.chunkBytes) << c.perChunk;
    LFStackDestroy(s);
  }
}

TEST(LFStack, FailedGrowthLeavesTheStackUsableButNeverGrowsAgain) {
  lf_test::TestAllocator alloc(64);
  LFStack* s = lf_stack_create(16, 0, alloc.record());
  for (UINT_PTR v = 1; v <= 16; ++v) ASSERT_EQ(LFStackPush(s, value_of(v)), 1);
  alloc.fail_next(1);
  EXPECT_EQ(LFStackPush(s, value_of(17)), 0);
  EXPECT_EQ(LFStackPush(s, value_of(17)), 0);  // the heap works again, but no retry
  EXPECT_EQ(LFStackPop(s), value_of(16));
  EXPECT_EQ(LFStackPush(s, value_of(17)), 1);  // recycled node
  LFStackDestroy(s);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFStack, InvalidAllocatorRecordsAreRefused) {
  lf_test::TestAllocator alloc(3);
  EXPECT_EQ(lf_stack_create(16, 0, alloc.record()), nullptr);
  LFAllocator noFree = *lf_test::TestAllocator().record();
  noFree.free = nullptr;
  EXPECT_EQ(lf_stack_create(16, 0, &noFree), nullptr);
}

TEST(LFStack, BadHandlesAreRefusedAndDestroyedStacksStayDead) {
  EXPECT_EQ(LFStackPush(nullptr, value_of(8)), 0);
  EXPECT_EQ(LFStackPop(nullptr), nullptr);
  EXPECT_EQ(LFStackDestroy(nullptr), 1);

  lf_test::TestAllocator alloc(8, /*keep=*/true);
  LFStack* s = lf_stack_create(16, 0, alloc.record());
  ASSERT_EQ(LFStackPush(s, value_of(8)), 1);
  EXPECT_EQ(LFStackDestroy(s), 1);
  EXPECT_EQ(alloc.live(), 0);
  EXPECT_EQ(LFStackPush(s, value_of(8)), 0);
  EXPECT_EQ(LFStackPop(s), nullptr);
  EXPECT_EQ(LFStackDestroy(s), 1);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFStack, EveryValuePushedUnderContentionIsPoppedExactlyOnce) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 20000;
  LFStack* s = LFStackCreate(32, 0);
  std::vector<std::vector<UINT_PTR>> popped(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const UINT_PTR v = (static_cast<UINT_PTR>(t) * kPerThread + i + 1) * 8;
        ASSERT_EQ(LFStackPush(s, value_of(v)), 1);
        // Pop as often as we push, but not always our own value.
        if (i % 3 != 0) {
          if (void* got = LFStackPop(s)) popped[t].push_back(reinterpret_cast<UINT_PTR>(got));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  std::vector<UINT_PTR> all;
  for (auto& p : popped) all.insert(all.end(), p.begin(), p.end());
  while (void* got = LFStackPop(s)) all.push_back(reinterpret_cast<UINT_PTR>(got));
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads) * kPerThread);
  std::sort(all.begin(), all.end());
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], (i + 1) * 8);
  LFStackDestroy(s);
}

}  // namespace
