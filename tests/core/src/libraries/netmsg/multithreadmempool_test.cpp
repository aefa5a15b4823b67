#include "core/src/libraries/netmsg/multithreadmempool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

class PoolTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_pool.Init()); }
  void TearDown() override {
    m_pool.Finish();
    EXPECT_EQ(m_reports.assertions(), 0);
  }
  MultiThreadMemPool& m_pool = *g_pMultiThreadMemPool;
  ozv_test::ReportCapture m_reports;
};

TEST(PoolStaticTest, ThePoolExistsBeforeAnyModuleStarts) {
  ASSERT_NE(g_pMultiThreadMemPool, nullptr);
  EXPECT_EQ(g_pMultiThreadMemPool->GetFreeCount(), 0u);
}

TEST_F(PoolTest, InitStocksFiftyBlocksOf552AndFinishFreesThem) {
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);
  std::vector<void*> blocks;
  for (int i = 0; i < 50; ++i) blocks.push_back(m_pool.Allocate(512));
  EXPECT_EQ(m_pool.GetFreeCount(), 0u);
  for (void* b : blocks) {
    EXPECT_EQ(MultiThreadMemPool::Header(b)->nLength, 552u);
    EXPECT_EQ(MultiThreadMemPool::Header(b)->iRefCount, 1);
  }
  for (void* b : blocks) EXPECT_EQ(m_pool.Deallocate(b), 0);
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);
}

TEST_F(PoolTest, ReallocateGrowsByPowersOfTwoFrom512AndKeepsTheBytesInUse) {
  const struct {
    std::uint32_t required;
    std::uint32_t capacity;
  } cases[] = {{1, 512}, {512, 512}, {513, 1024}, {1024, 1024}, {1025, 2048}, {9999999, 16777216}};
  for (const auto& c : cases) {
    void* data = nullptr;
    EXPECT_EQ(m_pool.Reallocate(&data, 0, c.required), c.capacity) << c.required;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(MultiThreadMemPool::Header(data)->nLength, c.capacity + 40u);
    EXPECT_EQ(m_pool.Deallocate(data), 0);
  }
  void* data = m_pool.Allocate(10);
  std::memcpy(data, "0123456789", 10);
  ASSERT_EQ(m_pool.Reallocate(&data, 10, 600), 1024u);
  EXPECT_EQ(std::memcmp(data, "0123456789", 10), 0);
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);  // the old block went back to the list
  m_pool.Deallocate(data);
}

TEST_F(PoolTest, ASharedBufferSurvivesOneReleaseAndGoesWithTheLast) {
  void* data = m_pool.Allocate(100);
  MultiThreadMemPool::Header(data)->iRefCount = 2;
  EXPECT_EQ(m_pool.Deallocate(data), 1);
  EXPECT_EQ(m_pool.GetFreeCount(), 49u);
  EXPECT_EQ(m_pool.Deallocate(data), 0);
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);
  EXPECT_EQ(m_pool.Deallocate(nullptr), 0);
}

TEST_F(PoolTest, TheBlockReleasedLastIsHandedOutFirst) {
  void* a = m_pool.Allocate(1);
  void* b = m_pool.Allocate(512);
  m_pool.Deallocate(a);
  m_pool.Deallocate(b);
  EXPECT_EQ(m_pool.Allocate(300), b);
  EXPECT_EQ(m_pool.Allocate(0), a);
  m_pool.Deallocate(a);
  m_pool.Deallocate(b);
}

TEST_F(PoolTest, LargerBuffersComeFromTheHeapZeroFilled) {
  auto* data = static_cast<std::uint8_t*>(m_pool.Allocate(2000));
  EXPECT_EQ(MultiThreadMemPool::Header(data)->nLength, 2040u);
  EXPECT_EQ(data[0] | data[1999], 0);
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);
  EXPECT_EQ(m_pool.Deallocate(data), 0);
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);
}

// Faults of the plain design, mended: each case reports what it expects and
// leaves the pool sound.
TEST_F(PoolTest, MisuseIsRefusedAndReported) {
  // Released once too often: reported, and the block is on the list once.
  void* data = m_pool.Allocate(8);
  EXPECT_EQ(m_pool.Deallocate(data), 0);
  EXPECT_EQ(m_pool.Deallocate(data), 0);
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ASSERT, "pNetMemHeader->iRefCount == 0"), 1);
  EXPECT_EQ(m_pool.GetFreeCount(), 50u);
  void* again = m_pool.Allocate(8);
  void* other = m_pool.Allocate(8);
  EXPECT_EQ(again, data);
  EXPECT_NE(other, data);
  m_pool.Deallocate(again);
  m_pool.Deallocate(other);
  m_reports.clear();

  // Too large a size: refused, the buffer and its pointer stay.
  void* kept = m_pool.Allocate(16);
  for (std::uint32_t required : {10000000u, 0x80000001u, 0xFFFFFFFFu}) {
    void* p = kept;
    EXPECT_EQ(m_pool.Reallocate(&p, 16, required), 0u);
    EXPECT_EQ(p, kept);
  }
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ASSERT, "nNewReqSize < 10000000"), 3);
  m_reports.clear();

  // More bytes in use than the buffer holds.
  void* p = kept;
  EXPECT_EQ(m_pool.Reallocate(&p, 513, 600), 0u);
  EXPECT_EQ(p, kept);
  EXPECT_EQ(m_reports.assertions(), 1);
  m_reports.clear();
  m_pool.Deallocate(kept);
}

TEST(PoolLifetimeTest, BlocksReleasedOutsideInitAndFinishGoToTheHeap) {
  ozv_test::ReportCapture reports;
  MultiThreadMemPool& pool = *g_pMultiThreadMemPool;
  void* before = pool.Allocate(100);  // not started: from the heap
  ASSERT_TRUE(pool.Init());
  void* during = pool.Allocate(100);
  pool.Finish();
  EXPECT_EQ(pool.Deallocate(before), 0);
  EXPECT_EQ(pool.Deallocate(during), 0);
  EXPECT_EQ(pool.GetFreeCount(), 0u);  // nothing left on a list nobody frees
  EXPECT_EQ(reports.assertions(), 0);
}

// Eight threads take and give back blocks at once; a block handed to two
// owners would show another thread's mark.
TEST_F(PoolTest, EightThreadsNeverShareABlock) {
  constexpr int kThreads = 8;
  constexpr int kAllocations = 100000;
  constexpr int kHeld = 4;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      void* held[kHeld] = {};
      std::uint32_t marks[kHeld] = {};
      for (int i = 0; i < kAllocations; ++i) {
        const int slot = i % kHeld;
        if (held[slot]) {
          if (std::memcmp(held[slot], &marks[slot], sizeof marks[slot]) != 0 ||
              static_cast<std::uint8_t*>(held[slot])[511] != static_cast<std::uint8_t>(marks[slot]))
            ++failures[t];
          m_pool.Deallocate(held[slot]);
        }
        held[slot] = m_pool.Allocate(static_cast<std::uint32_t>(1 + i % 512));
        marks[slot] = static_cast<std::uint32_t>(t << 24 | i);
        std::memcpy(held[slot], &marks[slot], sizeof marks[slot]);
        static_cast<std::uint8_t*>(held[slot])[511] = static_cast<std::uint8_t>(marks[slot]);
      }
      for (void* p : held) m_pool.Deallocate(p);
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  EXPECT_GE(m_pool.GetFreeCount(), 50u);
}

}  // namespace
