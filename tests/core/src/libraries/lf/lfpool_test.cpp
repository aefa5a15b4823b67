#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "core/src/libraries/lf/lf.h"
#include "tests/core/src/libraries/lf/lf_test_support.h"

namespace {

using lf_test::eventually;

constexpr ULONGLONG kExclusiveBit = 1ull << 16;
constexpr ULONGLONG kInPlaceBit = 1ull << 48;

ULONGLONG word_of(const LFPoolObject* h) {
  return static_cast<ULONGLONG>(__atomic_load_n(&h->lockWord, __ATOMIC_ACQUIRE));
}
ULONGLONG exclusive_waiters(ULONGLONG w) { return (w >> 17) & 0x7FFF; }
ULONGLONG shared_waiters(ULONGLONG w) { return (w >> 32) & 0x7FFF; }
ULONGLONG wait_block_index(ULONGLONG w) { return w >> 49; }

DWORD acquire(LFPool* p, LFPoolObject* h, DWORD mode) {
  return LFPoolObjectAcquire(p, h, mode, FALSE, LF_INFINITE, FALSE);
}

class LFPoolTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(LFPoolDestroy(m_pool), 1); }
  LFPool* m_pool = LFPoolCreate(32, TRUE, FALSE);
};

TEST_F(LFPoolTest, HeadersLockLikeTheLocks) {
  LFPoolObject* h = LFPoolObjectCreate(m_pool);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(word_of(h), 0u);
  ASSERT_EQ(acquire(m_pool, h, LF_LOCK_EXCLUSIVE), 0u);
  EXPECT_EQ(word_of(h), kExclusiveBit);
  EXPECT_EQ(acquire(m_pool, h, LF_LOCK_EXCLUSIVE), LF_E_RECURSION);
  DWORD other = 0;
  std::thread([&] { other = LFPoolObjectLockRelease(m_pool, h, TRUE, FALSE); }).join();
  EXPECT_EQ(other, LF_E_NOT_HELD);
  ASSERT_EQ(acquire(m_pool, h, LF_LOCK_DOWNGRADE), 0u);
  EXPECT_EQ(word_of(h), 1u);  // one shared holder
  EXPECT_EQ(acquire(m_pool, h, LF_LOCK_UPGRADE), 0u);
  EXPECT_EQ(LFPoolObjectLockRelease(m_pool, h, TRUE, FALSE), 0u);
  EXPECT_EQ(LFPoolObjectLockRelease(m_pool, h, FALSE, FALSE), LF_E_NOT_HELD);
  EXPECT_EQ(LFPoolObjectDestroy(m_pool, h), 1);
}

TEST_F(LFPoolTest, DestroyedHeadersAreHandedOutAgainClean) {
  LFPoolObject* h = LFPoolObjectCreate(m_pool);
  ASSERT_EQ(acquire(m_pool, h, LF_LOCK_SHARED), 0u);
  EXPECT_EQ(LFPoolObjectDestroy(m_pool, h), 0);  // not idle
  ASSERT_EQ(LFPoolObjectLockRelease(m_pool, h, FALSE, FALSE), 0u);
  ASSERT_EQ(LFPoolObjectDestroy(m_pool, h), 1);
  LFPoolObject* again = LFPoolObjectCreate(m_pool);
  EXPECT_EQ(again, h);
  EXPECT_EQ(word_of(again), 0u);
  EXPECT_EQ(again->owner, 0u);
}

TEST_F(LFPoolTest, HeaderInitialisedInPlaceCannotBeGivenToThePool) {
  LFPoolObject embedded{};
  ASSERT_EQ(LFPoolObjectInit(m_pool, &embedded), 1);
  EXPECT_EQ(word_of(&embedded), kInPlaceBit);
  ASSERT_EQ(acquire(m_pool, &embedded, LF_LOCK_EXCLUSIVE), 0u);
  ASSERT_EQ(LFPoolObjectLockRelease(m_pool, &embedded, TRUE, FALSE), 0u);
  EXPECT_EQ(word_of(&embedded), kInPlaceBit);
  EXPECT_EQ(LFPoolObjectDestroy(m_pool, &embedded), 0);
}

TEST_F(LFPoolTest, MisalignedOrMissingHeadersAreRefused) {
  alignas(16) unsigned char raw[40] = {};
  auto* off4 = reinterpret_cast<LFPoolObject*>(raw + 4);
  auto* off8 = reinterpret_cast<LFPoolObject*>(raw + 8);
  EXPECT_EQ(LFPoolObjectInit(m_pool, nullptr), 0);
  EXPECT_EQ(LFPoolObjectInit(nullptr, off8), 0);
  EXPECT_EQ(LFPoolObjectInit(m_pool, off4), 0);
  EXPECT_EQ(LFPoolObjectAcquire(m_pool, off4, LF_LOCK_SHARED, FALSE, LF_INFINITE, FALSE), 87u);
  EXPECT_EQ(LFPoolObjectAcquire(m_pool, nullptr, LF_LOCK_SHARED, FALSE, LF_INFINITE, FALSE), 87u);
  EXPECT_EQ(LFPoolObjectLockRelease(nullptr, off8, FALSE, FALSE), 87u);
  // An owner-tracking pool takes back only 16-byte aligned headers.
  EXPECT_EQ(LFPoolObjectDestroy(m_pool, off8), 0);
  EXPECT_EQ(LFPoolObjectCreate(nullptr), nullptr);
  EXPECT_EQ(LFPoolDestroy(nullptr), 0);
}

TEST_F(LFPoolTest, WaitBlockIsBorrowedWhileWaitingAndGivenBack) {
  LFPoolObject* h = LFPoolObjectCreate(m_pool);
  ASSERT_EQ(acquire(m_pool, h, LF_LOCK_EXCLUSIVE), 0u);
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      ASSERT_EQ(acquire(m_pool, h, LF_LOCK_SHARED), 0u);
      ASSERT_EQ(LFPoolObjectLockRelease(m_pool, h, FALSE, FALSE), 0u);
    });
  }
  ASSERT_TRUE(eventually([&] { return shared_waiters(word_of(h)) == 3; }));
  // The first wait block of a pool has index 1: index 0 means none.
  EXPECT_EQ(wait_block_index(word_of(h)), 1u);
  ASSERT_EQ(LFPoolObjectLockRelease(m_pool, h, TRUE, FALSE), 0u);
  for (auto& t : readers) t.join();
  EXPECT_EQ(word_of(h), 0u);
  EXPECT_EQ(LFPoolObjectDestroy(m_pool, h), 1);
}

TEST_F(LFPoolTest, ThirtySecondWaitBlockDoublesTheTable) {
  constexpr int kHeaders = 33;
  std::vector<LFPoolObject*> headers;
  for (int i = 0; i < kHeaders; ++i) {
    headers.push_back(LFPoolObjectCreate(m_pool));
    ASSERT_EQ(acquire(m_pool, headers.back(), LF_LOCK_EXCLUSIVE), 0u);
  }
  std::vector<std::thread> waiters;
  std::vector<ULONGLONG> indices;
  for (int i = 0; i < kHeaders; ++i) {
    LFPoolObject* h = headers[i];
    waiters.emplace_back([this, h] {
      ASSERT_EQ(acquire(m_pool, h, LF_LOCK_EXCLUSIVE), 0u);
      ASSERT_EQ(LFPoolObjectLockRelease(m_pool, h, TRUE, FALSE), 0u);
    });
    // One at a time, so the indices are handed out in order.
    ASSERT_TRUE(eventually([&] { return exclusive_waiters(word_of(h)) == 1; }));
    indices.push_back(wait_block_index(word_of(h)));
  }
  for (int i = 0; i < kHeaders; ++i) EXPECT_EQ(indices[i], static_cast<ULONGLONG>(i + 1));
  for (LFPoolObject* h : headers) ASSERT_EQ(LFPoolObjectLockRelease(m_pool, h, TRUE, FALSE), 0u);
  for (auto& t : waiters) t.join();
  for (LFPoolObject* h : headers) EXPECT_EQ(word_of(h), 0u);
}

TEST(LFPool, RequestThatCannotGetAWaitBlockFailsWithNoMemory) {
  lf_test::TestAllocator alloc;
  LFPool* p = lf_pool_create(16, TRUE, FALSE, alloc.record());
  ASSERT_NE(p, nullptr);
  LFPoolObject* h = LFPoolObjectCreate(p);
  ASSERT_EQ(acquire(p, h, LF_LOCK_SHARED), 0u);
  alloc.fail_next(1);
  DWORD result = 0;
  std::thread([&] { result = acquire(p, h, LF_LOCK_EXCLUSIVE); }).join();
  EXPECT_EQ(result, 8u);
  // The pool makes no more wait blocks, but what needs no wait still works.
  std::thread([&] { result = acquire(p, h, LF_LOCK_EXCLUSIVE); }).join();
  EXPECT_EQ(result, 8u);
  EXPECT_EQ(acquire(p, h, LF_LOCK_SHARED), 0u);
  EXPECT_EQ(LFPoolObjectLockRelease(p, h, FALSE, FALSE), 0u);
  EXPECT_EQ(LFPoolObjectLockRelease(p, h, FALSE, FALSE), 0u);
  EXPECT_EQ(word_of(h), 0u);
  EXPECT_EQ(LFPoolDestroy(p), 1);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFPool, HeadersWithoutOwnerTrackingAreEightBytes) {
  lf_test::TestAllocator alloc(64);
  LFPool* p = lf_pool_create(16, FALSE, FALSE, alloc.record());
  LFPoolObject* a = LFPoolObjectCreate(p);
  LFPoolObject* b = LFPoolObjectCreate(p);
  EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a), 8);
  EXPECT_EQ(alloc.sizes().back(), 16u * 8u + 16u);
  ASSERT_EQ(acquire(p, b, LF_LOCK_EXCLUSIVE), 0u);
  EXPECT_EQ(word_of(a), 0u);
  EXPECT_EQ(LFPoolObjectLockRelease(p, b, TRUE, FALSE), 0u);
  EXPECT_EQ(LFPoolDestroy(p), 1);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(LFPool, ManyHeadersUnderContentionStayConsistent) {
  constexpr int kThreads = 8;
  constexpr int kHeaders = 4;
  constexpr int kIterations = 3000;
  LFPool* p = LFPoolCreate(32, TRUE, FALSE);
  struct Guarded {
    LFPoolObject* header;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    long long value = 0;
  };
  Guarded guarded[kHeaders];
  for (Guarded& g : guarded) g.header = LFPoolObjectCreate(p);
  std::atomic<bool> broken{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kIterations; ++i) {
        Guarded& g = guarded[(i * 7 + t) % kHeaders];
        if ((i + t) % 3 == 0) {
          ASSERT_EQ(acquire(p, g.header, LF_LOCK_EXCLUSIVE), 0u);
          if (g.writers.fetch_add(1) != 0 || g.readers.load() != 0) broken = true;
          ++g.value;
          g.writers.fetch_sub(1);
          ASSERT_EQ(LFPoolObjectLockRelease(p, g.header, TRUE, FALSE), 0u);
        } else {
          ASSERT_EQ(acquire(p, g.header, LF_LOCK_SHARED), 0u);
          g.readers.fetch_add(1);
          if (g.writers.load() != 0 || g.value < 0) broken = true;
          g.readers.fetch_sub(1);
          ASSERT_EQ(LFPoolObjectLockRelease(p, g.header, FALSE, FALSE), 0u);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(broken.load());
  long long total = 0;
  for (Guarded& g : guarded) {
    total += g.value;
    EXPECT_EQ(word_of(g.header), 0u);  // no waiter left, wait block given back
  }
  long long expected = 0;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kIterations; ++i) expected += (i + t) % 3 == 0;
  EXPECT_EQ(total, expected);
  EXPECT_EQ(LFPoolDestroy(p), 1);
}

}  // namespace
