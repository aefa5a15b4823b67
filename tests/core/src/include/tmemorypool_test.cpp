#include "core/src/include/tmemorypool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

struct Block16 {
  unsigned char bytes[16];
};
struct Block24 {
  unsigned char bytes[24];
};
struct Tiny {
  unsigned char bytes[1];
};

bool filled(const void* block, std::size_t from, std::size_t to, unsigned char fill) {
  const auto* b = static_cast<const unsigned char*>(block);
  for (std::size_t i = from; i < to; ++i)
    if (b[i] != fill) return false;
  return true;
}

TEST(TMemoryPool, FirstAllocationMakesOnePageAndMarksTheBlockNew) {
  TMemoryPool<Block16, 8, 19> pool;
  void* block = pool.Allocate(sizeof(Block16));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "NEW", 4), 0);
  EXPECT_TRUE(filled(block, 4, 16, 0x77));
  EXPECT_EQ(pool.GetCapacity(), 8);
  EXPECT_EQ(pool.GetFreeCount(), 7);
  EXPECT_EQ(pool.GetAllocatedCount(), 1);
  EXPECT_EQ(pool.GetPageCount(), 1);
  EXPECT_EQ(pool.GetMaxPages(), 1);
  EXPECT_EQ(pool.GetBlocksPerPage(), 8);
  EXPECT_EQ(pool.GetBlockSize(), 16);
  EXPECT_EQ(pool.GetMemoryUsage(), 8u * 16u + 24u);
  // Blocks not handed out yet still carry the page's set-up mark.
  const auto* neighbour = static_cast<const unsigned char*>(block) - sizeof(Block16);
  EXPECT_EQ(std::memcmp(neighbour, "POOL", 4), 0);
  EXPECT_TRUE(filled(neighbour, 4, 16, 0x88));
  pool.Deallocate(block);
}

TEST(TMemoryPool, BlockGivenBackIsMarkedDeletedAndHandedOutNext) {
  TMemoryPool<Block16, 8, 19> pool;
  void* a = pool.Allocate(sizeof(Block16));
  void* b = pool.Allocate(sizeof(Block16));
  pool.Deallocate(a);
  EXPECT_EQ(std::memcmp(a, "DEL", 4), 0);
  EXPECT_TRUE(filled(a, 4, 16, 0x99));
  EXPECT_EQ(pool.GetFreeCount(), 7);
  EXPECT_EQ(pool.Allocate(sizeof(Block16)), a);
  pool.Deallocate(a);
  pool.Deallocate(b);
  EXPECT_EQ(pool.GetAllocatedCount(), 0);
}

TEST(TMemoryPool, PageIsAddedWhenFullAndTrimFreesEmptiedPages) {
  TMemoryPool<Block24, 4, 19> pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(pool.Allocate(sizeof(Block24)));
  EXPECT_EQ(pool.GetPageCount(), 2);
  EXPECT_EQ(pool.GetCapacity(), 8);
  EXPECT_EQ(pool.GetAllocatedCount(), 5);
  pool.Deallocate(blocks[0]);
  pool.Trim();  // both pages still hold blocks
  EXPECT_EQ(pool.GetPageCount(), 2);
  for (int i = 1; i < 5; ++i) pool.Deallocate(blocks[i]);
  pool.Trim();
  EXPECT_EQ(pool.GetPageCount(), 0);
  EXPECT_EQ(pool.GetMaxPages(), 2);
  EXPECT_EQ(pool.GetMemoryUsage(), 0u);
  EXPECT_NE(pool.Allocate(sizeof(Block24)), nullptr);
  EXPECT_EQ(pool.GetPageCount(), 1);
  ozv_test::ReportCapture capture;
  pool.Flush();
}

TEST(TMemoryPool, WrongSizesAreReportedAndOversizeIsRefused) {
  ozv_test::ReportCapture capture;
  TMemoryPool<Block16, 8, 19> pool;
  void* smaller = pool.Allocate(8);
  EXPECT_NE(smaller, nullptr);
  EXPECT_EQ(pool.Allocate(17), nullptr);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "TMemoryPool::Allocate: bogus block size"), 2);
  pool.Deallocate(smaller);
}

TEST(TMemoryPool, StrayBlocksAreReportedAndChangeNothing) {
  ozv_test::ReportCapture capture;
  TMemoryPool<Block16, 8, 19> pool;
  void* block = pool.Allocate(sizeof(Block16));
  Block16 outside;
  std::memset(&outside, 0x42, sizeof outside);
  struct Case {
    void* address;
    const char* report;
  };
  const Case cases[] = {
      {nullptr, "TMemoryPool::Deallocate: attempt to deallocate NULL block"},
      {&outside, "block does not belong to any page"},
      {static_cast<char*>(block) + 1, "block does not belong to any page"},
  };
  for (const Case& c : cases) {
    capture.clear();
    pool.Deallocate(c.address);
    EXPECT_TRUE(capture.contains(c.report)) << c.report;
    EXPECT_EQ(pool.GetAllocatedCount(), 1);
  }
  EXPECT_TRUE(filled(&outside, 0, sizeof outside, 0x42));
  EXPECT_EQ(std::memcmp(block, "NEW", 4), 0);
  pool.Deallocate(block);
}

TEST(TMemoryPool, FlushReportsBlocksStillHandedOutAndFreesThePages) {
  ozv_test::ReportCapture capture;
  TMemoryPool<Block16, 8, 33> pool;
  for (int i = 0; i < 3; ++i) pool.Allocate(sizeof(Block16));
  pool.Flush();
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "::Flush: pool still has 3 allocated blocks!"), 1);
  EXPECT_TRUE(capture.contains("TMemoryPool<"));
  EXPECT_EQ(pool.GetPageCount(), 0);
  EXPECT_EQ(pool.GetMaxPages(), 1);
  capture.clear();
  pool.Flush();
  EXPECT_EQ(capture.assertions(), 0);
}

struct Crowded {
  unsigned char bytes[8];
};

TEST(TMemoryPool, MoreThanAHundredPagesIsReportedOncePerPoolType) {
  // Once per type for the whole run: a repeated run of this test sees none.
  static bool s_firstRun = true;
  const int expected = s_firstRun ? 1 : 0;
  s_firstRun = false;
  ozv_test::ReportCapture capture;
  {
    TMemoryPool<Crowded, 1, 28> pool;
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(pool.Allocate(sizeof(Crowded)));
    EXPECT_EQ(capture.assertions(), 0);
    for (int i = 0; i < 5; ++i) blocks.push_back(pool.Allocate(sizeof(Crowded)));
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Memory pool has more than 100 pages.\r\nTest:\t"), expected);
    if (expected) {
      EXPECT_TRUE(capture.contains("Pool:\tTMemoryPool<"));
      EXPECT_TRUE(capture.contains(",1,28>::Allocate"));
    }
    for (void* b : blocks) pool.Deallocate(b);
  }
  TMemoryPool<Crowded, 1, 28> another;
  std::vector<void*> blocks;
  for (int i = 0; i < 102; ++i) blocks.push_back(another.Allocate(sizeof(Crowded)));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Memory pool has more than 100 pages."), expected);
  for (void* b : blocks) another.Deallocate(b);
}

TEST(TMemoryPool, BlocksSmallerThanAMarkStillWork) {
  TMemoryPool<Tiny, 3, 19> pool;
  void* a = pool.Allocate(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*static_cast<unsigned char*>(a), 0x77);
  pool.Deallocate(a);
  EXPECT_EQ(*static_cast<unsigned char*>(a), 0x99);
  EXPECT_EQ(pool.GetMemoryUsage(), 8u + 24u);  // fields kept 8-byte aligned
}

TEST(TMemoryPool, PoolsRegisterNewestFirstAndLeaveTheListWhenDestroyed) {
  TMemoryPool<Block16, 8, 19> first;
  auto* second = new TMemoryPool<Block24, 8, 19>();
  EXPECT_EQ(TMemoryPoolBase<0>::GetFirstPool(), second);
  EXPECT_EQ(second->GetNextPool(), &first);
  delete second;
  EXPECT_EQ(TMemoryPoolBase<0>::GetFirstPool(), &first);
}

class Pooled {
  OZV_MEMORY_POOL(Pooled, 16, 21);

 public:
  explicit Pooled(int v) : m_value(v) {}
  int m_value;
  char m_pad[20] = {};
};

TEST(TMemoryPool, PooledClassIsMadeAndDeletedThroughItsPool) {
  const int before = Pooled::GetMemoryPool().GetAllocatedCount();
  auto* p = new Pooled(7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_value, 7);
  EXPECT_EQ(Pooled::GetMemoryPool().GetAllocatedCount(), before + 1);
  EXPECT_EQ(Pooled::GetMemoryPool().GetBlockSize(), static_cast<int>(sizeof(Pooled)));
  delete p;
  EXPECT_EQ(Pooled::GetMemoryPool().GetAllocatedCount(), before);
}

TEST(TBitBlockPool, SizeClassesAreRawBlocksWithTheirOwnPools) {
  static_assert(sizeof(TBitBlockPool<64, 1024>) == 64);
  static_assert(sizeof(TBitBlockPool<4194304, 1>) == 4194304);
  auto& small = TBitBlockPool<64, 1024>::GetMemoryPool();
  auto& large = TBitBlockPool<4194304, 1>::GetMemoryPool();
  EXPECT_EQ(small.GetBlocksPerPage(), 1024);
  EXPECT_EQ(large.GetBlockSize(), 4194304);
  void* a = small.Allocate(64);
  void* b = large.Allocate(4194304);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(large.GetPageCount(), 1);
  small.Deallocate(a);
  large.Deallocate(b);
  large.Trim();
  EXPECT_EQ(large.GetPageCount(), 0);
}

TEST(TMemoryPool, ThreadsSharingASmallPoolNeverShareABlock) {
  constexpr int kThreads = 8;
  constexpr int kIterations = 2000;
  struct Slot {
    std::atomic<int> owner;
    unsigned char pad[28];
  };
  TMemoryPool<Slot, 4, 34> pool;
  std::atomic<bool> clash{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<Slot*> mine;
      for (int i = 0; i < kIterations; ++i) {
        if (mine.size() < 6 && (i % 4) != 3) {
          auto* s = static_cast<Slot*>(pool.Allocate(sizeof(Slot)));
          if (!s) {
            clash = true;
            continue;
          }
          s->owner.store(t + 1);
          mine.push_back(s);
        } else if (!mine.empty()) {
          Slot* s = mine.back();
          mine.pop_back();
          if (s->owner.load() != t + 1) clash = true;
          pool.Deallocate(s);
        }
      }
      for (Slot* s : mine) {
        if (s->owner.load() != t + 1) clash = true;
        pool.Deallocate(s);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(clash.load());
  EXPECT_EQ(pool.GetAllocatedCount(), 0);
  EXPECT_EQ(pool.GetFreeCount(), pool.GetCapacity());
  pool.Trim();
  EXPECT_EQ(pool.GetPageCount(), 0);
}

}  // namespace
