#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/src/libraries/lf/lf.h"
#include "tests/core/src/libraries/lf/lf_test_support.h"

namespace {

struct Item {
  ULONGLONG a;
  ULONGLONG b;
};
static_assert(sizeof(Item) == 16);

LFQueue* make_queue(lf_test::TestAllocator& alloc, int perChunk = 16, int maxNodes = 0) {
  const LFAllocator* r = alloc.record();
  return LFQueueCreateEx(perChunk, maxNodes, r->context, r->alignment, r->allocate, r->free);
}

TEST(LFQueue, ReturnsItemsInTheOrderTheyWerePut) {
  lf_test::TestAllocator alloc;
  LFQueue* q = make_queue(alloc);
  ASSERT_NE(q, nullptr);
  for (ULONGLONG i = 0; i < 100; ++i) {
    const Item in{i, ~i};
    ASSERT_EQ(LFQueuePut(q, &in), 1);
  }
  for (ULONGLONG i = 0; i < 100; ++i) {
    Item out{};
    ASSERT_EQ(LFQueueGet(q, &out), 0u);
    EXPECT_EQ(out.a, i);
    EXPECT_EQ(out.b, ~i);
  }
  Item out{};
  EXPECT_EQ(LFQueueGet(q, &out), LF_WAIT_TIMEOUT);
  EXPECT_EQ(LFQueueDestroy(q), 1);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFQueue, IsEmptyAgainAfterAPutAndAGet) {
  lf_test::TestAllocator alloc;
  LFQueue* q = make_queue(alloc);
  Item out{};
  EXPECT_EQ(LFQueueGet(q, &out), LF_WAIT_TIMEOUT);
  for (int round = 0; round < 40; ++round) {
    const Item in{7, 9};
    ASSERT_EQ(LFQueuePut(q, &in), 1);
    ASSERT_EQ(LFQueueGet(q, &out), 0u);
    EXPECT_EQ(out.a, 7u);
    EXPECT_EQ(LFQueueGet(q, &out), LF_WAIT_TIMEOUT);
  }
  // One chunk served all of it: the old dummy is recycled every round.
  EXPECT_EQ(alloc.allocations(), 2);
  LFQueueDestroy(q);
}

TEST(LFQueue, MaximumCountsTheDummyNode) {
  lf_test::TestAllocator alloc;
  LFQueue* q = make_queue(alloc, 16, 20);
  const Item in{1, 2};
  for (int i = 0; i < 19; ++i) ASSERT_EQ(LFQueuePut(q, &in), 1) << i;
  EXPECT_EQ(LFQueuePut(q, &in), 0);
  Item out{};
  ASSERT_EQ(LFQueueGet(q, &out), 0u);
  EXPECT_EQ(LFQueuePut(q, &in), 1);
  LFQueueDestroy(q);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFQueue, BadArgumentsAreRefused) {
  lf_test::TestAllocator alloc;
  LFQueue* q = make_queue(alloc);
  Item item{};
  EXPECT_EQ(LFQueuePut(nullptr, &item), 0);
  EXPECT_EQ(LFQueuePut(q, nullptr), 0);
  EXPECT_EQ(LFQueueGet(nullptr, &item), 87u);
  EXPECT_EQ(LFQueueGet(q, nullptr), 87u);
  EXPECT_EQ(LFQueueDestroy(nullptr), 1);
  EXPECT_EQ(LFQueueCreateEx(16, 0, nullptr, 8, nullptr, nullptr), nullptr);
  LFQueueDestroy(q);
}

TEST(LFQueue, OverAlignsWhenTheAllocatorPromisesLittle) {
  lf_test::TestAllocator alloc(1);
  LFQueue* q = make_queue(alloc);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(q) % 64, 0u);
  const Item in{3, 4};
  ASSERT_EQ(LFQueuePut(q, &in), 1);
  Item out{};
  ASSERT_EQ(LFQueueGet(q, &out), 0u);
  EXPECT_EQ(out.b, 4u);
  LFQueueDestroy(q);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFQueue, FailedGrowthStopsGrowthForGood) {
  lf_test::TestAllocator alloc;
  LFQueue* q = make_queue(alloc);
  const Item in{1, 1};
  for (int i = 0; i < 15; ++i) ASSERT_EQ(LFQueuePut(q, &in), 1);
  alloc.fail_next(1);
  EXPECT_EQ(LFQueuePut(q, &in), 0);
  EXPECT_EQ(LFQueuePut(q, &in), 0);
  Item out{};
  ASSERT_EQ(LFQueueGet(q, &out), 0u);
  EXPECT_EQ(LFQueuePut(q, &in), 1);
  LFQueueDestroy(q);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFQueue, ProducersAndConsumersKeepEachProducersOrder) {
  constexpr int kProducers = 4;
  constexpr int kConsumers = 4;
  constexpr ULONGLONG kPerProducer = 20000;
  lf_test::TestAllocator alloc;
  LFQueue* q = make_queue(alloc, 64);
  std::atomic<ULONGLONG> received{0};
  std::vector<std::vector<int>> seen(kConsumers, std::vector<int>(kProducers * kPerProducer, 0));
  std::atomic<bool> orderBroken{false};
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p) {
    threads.emplace_back([&, p] {
      for (ULONGLONG i = 0; i < kPerProducer; ++i) {
        const Item in{static_cast<ULONGLONG>(p), i};
        ASSERT_EQ(LFQueuePut(q, &in), 1);
      }
    });
  }
  for (int c = 0; c < kConsumers; ++c) {
    threads.emplace_back([&, c] {
      std::vector<long long> last(kProducers, -1);
      while (received.load() < kProducers * kPerProducer) {
        Item out{};
        if (LFQueueGet(q, &out) != 0) {
          std::this_thread::yield();
          continue;
        }
        received.fetch_add(1);
        if (static_cast<long long>(out.b) <= last[out.a]) orderBroken = true;
        last[out.a] = static_cast<long long>(out.b);
        seen[c][out.a * kPerProducer + out.b]++;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(orderBroken.load());
  for (size_t i = 0; i < kProducers * kPerProducer; ++i) {
    int total = 0;
    for (int c = 0; c < kConsumers; ++c) total += seen[c][i];
    ASSERT_EQ(total, 1) << i;
  }
  Item out{};
  EXPECT_EQ(LFQueueGet(q, &out), LF_WAIT_TIMEOUT);
  LFQueueDestroy(q);
  EXPECT_EQ(alloc.live(), 0);
}

}  // namespace
