#include "core/src/api/apimem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/src/platform/sys/heap.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

const unsigned char* bytes(const void* p) { return static_cast<const unsigned char*>(p); }

// The block header sits before the object; computed through an integer so
// the compiler does not treat it as an out-of-bounds subscript.
const void* header_of(const void* p) { return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) - 16); }

std::uint64_t read64(const void* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

TEST(Memory, BlockCarriesHeaderLengthAndUnalignedFooter) {
  struct Case {
    std::uint32_t size;
  } cases[] = {{0}, {1}, {13}, {16}, {4096}};
  for (const Case& c : cases) {
    void* p = nullptr;
    ASSERT_EQ(memory_alloc_new(1, c.size, &p, 0), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read64(bytes(p) - 16), g_MemBlockHeaderTag) << c.size;
    EXPECT_EQ(read64(bytes(p) - 8), c.size);
    EXPECT_EQ(read64(bytes(p) + c.size), g_MemBlockFooterTag) << c.size;
    // Byte order of the tags is part of the block format.
    const unsigned char head[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0xEF, 0xBE, 0xAD, 0xDE};
    const unsigned char foot[8] = {0xBA, 0xAD, 0xCA, 0xFE, 0xFE, 0xCA, 0xAD, 0xBA};
    EXPECT_EQ(std::memcmp(bytes(p) - 16, head, 8), 0);
    EXPECT_EQ(std::memcmp(bytes(p) + c.size, foot, 8), 0);
    ReportCapture capture;
    EXPECT_EQ(memory_free(&p), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(capture.assertions(), 0);
  }
}

TEST(Memory, NewBlocksAreFilledOrZeroed) {
  for (int zero : {0, 1}) {
    void* p = nullptr;
    ASSERT_EQ(memory_alloc_new(1, 100, &p, zero), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes(p)[i], zero ? 0x00 : 0xCC) << i;
    memory_free(&p);
  }
}

TEST(Memory, ReleasedBlockIsFilledWithCDThroughItsFooter) {
  static std::vector<unsigned char> seen;
  void* p = nullptr;
  ASSERT_EQ(memory_alloc_new(1, 13, &p, 0), 0);
  plat::sys::HeapSetFreeHook([](const void* block) {
    seen.assign(static_cast<const unsigned char*>(block), static_cast<const unsigned char*>(block) + 13 + 32);
  });
  memory_free(&p);
  plat::sys::HeapSetFreeHook(nullptr);
  ASSERT_EQ(seen.size(), 45u);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(seen[i], 0xCD) << i;
}

TEST(Memory, ReallocKeepsOldBytesAndFillsTheRest) {
  void* p = nullptr;
  ASSERT_EQ(memory_realloc(1, 4, &p), 0);  // null pointer: a plain allocation
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes(p)[i], 0xCC);
  std::memcpy(p, "abcd", 4);
  ASSERT_EQ(memory_realloc(1, 8, &p), 0);
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(bytes(p)[i], 0xCC);
  ASSERT_EQ(memory_realloc(1, 2, &p), 0);
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
  EXPECT_EQ(read64(bytes(p) + 2), g_MemBlockFooterTag);
  memory_free(&p);
}

TEST(Memory, FreeOfNullDoesNothing) {
  void* p = nullptr;
  EXPECT_EQ(memory_free(&p), 0);
  EXPECT_EQ(p, nullptr);
}

TEST(Memory, FreeOfDamagedFooterReportsTheCondition) {
  void* p = nullptr;
  ASSERT_EQ(memory_alloc_new(1, 13, &p, 0), 0);
  static_cast<unsigned char*>(p)[13] = 0;  // one byte past the caller area
  ReportCapture capture;
  EXPECT_EQ(memory_free(&p), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "cond:\tfooter->m_tag == g_MemBlockFooterTag"), 1);
}

TEST(Memory, ReallocOfDamagedBlockReportsBothTags) {
  struct Case {
    int offset;  // byte to damage, relative to the caller pointer
    const char* condition;
  } cases[] = {
      {-16, "prevHeader->m_tag == g_MemBlockHeaderTag"},
      {8, "prevFooter->m_tag == g_MemBlockFooterTag"},
  };
  for (const Case& c : cases) {
    void* p = nullptr;
    ASSERT_EQ(memory_alloc_new(1, 8, &p, 0), 0);
    static_cast<unsigned char*>(p)[c.offset] ^= 0xFF;
    ReportCapture capture;
    EXPECT_EQ(memory_realloc(1, 16, &p), 0);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, c.condition), 1) << c.condition;
    ASSERT_NE(p, nullptr);
    memory_free(&p);
  }
}

TEST(Memory, KindFourReturnsFailureWithoutABox) {
  ASSERT_EQ(memory_heap_create(), 0);
  void* p = reinterpret_cast<void*>(1);
  plat::sys::HeapFailNextAllocations(memory_heap_handle(), 1);
  ReportCapture capture;
  EXPECT_EQ(memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, 64, &p, 0), -1);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(capture.reports().empty());
  memory_heap_destroy();
}

TEST(Memory, RequestsThatWouldWrapAreRefused) {
  // size + 32 wraps in 32 bits above this; the request fails instead of
  // returning a tiny block.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, 0xFFFFFFF0u, &p, 0), -1);
  EXPECT_EQ(p, nullptr);
}

TEST(MemoryDeathTest, ExhaustedHeapEndsTheProcessWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        memory_heap_create();
        plat::sys::HeapFailNextAllocations(memory_heap_handle(), 2);
        void* p = nullptr;
        memory_alloc_new(1, 64, &p, 0);
      },
      testing::ExitedWithCode(1), "");
}

TEST(Memory, RetryAfterOneFailureSucceeds) {
  ASSERT_EQ(memory_heap_create(), 0);
  plat::sys::HeapFailNextAllocations(memory_heap_handle(), 1);
  void* p = nullptr;
  EXPECT_EQ(memory_alloc_new(1, 32, &p, 1), 0);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes(p)[i], 0);
  memory_free(&p);
  memory_heap_destroy();
}

TEST(MemoryDeathTest, OversizedNewEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::size_t huge = std::size_t{1} << 33;
        volatile char* p = new char[huge];
        p[0] = 1;
      },
      testing::ExitedWithCode(1), "");
}

TEST(Memory, ValidateWithTooManyHeapsReportsAndPasses) {
  std::vector<HANDLE> extra;
  for (int i = 0; i < 70; ++i) extra.push_back(plat::sys::HeapCreate(0, 0, 0));
  ReportCapture capture;
  EXPECT_EQ(memory_validate(), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "HANDLE_MAX is too small"), 1);
  for (HANDLE h : extra) plat::sys::HeapDestroy(h);
  EXPECT_EQ(memory_validate(), 1);
}

TEST(Memory, SetAndCopyAssertOnNullAndCopyOverlapping) {
  char buf[8] = "abcdefg";
  EXPECT_EQ(memory_copy(buf + 1, buf, 4), 0);
  EXPECT_STREQ(buf, "aabcdfg");
  EXPECT_EQ(memory_set(buf, 'x', 2), 0);
  EXPECT_EQ(buf[0], 'x');
  ReportCapture capture;
  memory_set(nullptr, 0, 0);
  memory_copy(nullptr, buf, 0);
  memory_copy(buf, nullptr, 0);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "cond:\tptr"), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "cond:\tdest"), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "cond:\tsrc"), 1);
}

TEST(Memory, GlobalNewUsesTheHeapIncludingOverAlignedObjects) {
  auto* s = new std::string(100, 'z');
  // A plain new carries the block header 16 bytes before the object.
  auto* raw = new int[3];
  EXPECT_EQ(read64(header_of(raw)), g_MemBlockHeaderTag);
  delete[] raw;
  delete s;

  struct alignas(64) Wide {
    char c[64];
  };
  auto* w = new Wide;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
  delete w;
  std::unique_ptr<Wide[]> many(new Wide[5]);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many.get()) % 64, 0u);
}

TEST(Memory, SortForwardsToTheCallersComparator) {
  int v[] = {5, 3, 9, 1, 7};
  memory_sort(v, 5, sizeof(int), [](const void* a, const void* b) {
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
  });
  const int want[] = {1, 3, 5, 7, 9};
  EXPECT_EQ(std::memcmp(v, want, sizeof v), 0);
}

TEST(Memory, SortsOnTwoThreadsKeepTheirOwnComparators) {
  // One thread sorts up, the other down, at the same time: neither may pick
  // up the other's comparator.
  constexpr int kCount = 2000;
  std::vector<int> up(kCount), down(kCount);
  for (int i = 0; i < kCount; ++i) up[i] = down[i] = (i * 7919) % kCount;
  std::thread other([&] {
    for (int round = 0; round < 20; ++round)
      memory_sort(down.data(), down.size(), sizeof(int), [](const void* a, const void* b) {
        return *static_cast<const int*>(b) - *static_cast<const int*>(a);
      });
  });
  for (int round = 0; round < 20; ++round)
    memory_sort(up.data(), up.size(), sizeof(int), [](const void* a, const void* b) {
      return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    });
  other.join();
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
}

TEST(Memory, RecordSwapExchangesWholeRecords) {
  unsigned char a[136], b[136];
  std::memset(a, 1, sizeof a);
  std::memset(b, 2, sizeof b);
  record_swap(a, b);
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[135], 2);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[135], 1);
}

}  // namespace
