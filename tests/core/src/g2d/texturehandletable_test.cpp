#include "core/src/g2d/texturehandletable.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;

TEST(TextureHandleTable, HintsCountFromOneAndReuseAfterEveryOtherIndex) {
  auto table = std::make_unique<CTextureHandleTable>();
  int owner = 0;
  std::uint32_t first = 0, second = 0;
  table->InsertHandle(&owner, &first, 7);
  table->InsertHandle(&owner, &second, 8);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  table->RemoveHandle(first);
  EXPECT_EQ(table->Resolve(first), nullptr);
  // Index 1 went to the end of the free list: 4093 inserts take 3..4095,
  // the next one 1 with its checksum moved on.
  std::uint32_t hint = 0;
  for (int i = 0; i < 4093; ++i) table->InsertHandle(&owner, &hint, 0);
  EXPECT_EQ(hint, 4095u);
  table->InsertHandle(&owner, &hint, 9);
  EXPECT_EQ(hint, (1u << 16) | 1u);
  ASSERT_NE(table->Resolve(hint), nullptr);
  EXPECT_EQ(table->Resolve(hint)->value, 9u);
}

TEST(TextureHandleTable, ValidHintsAndMisuseLeaveTheTableIntact) {
  struct Case {
    std::uint32_t hint;
    bool valid;
  };
  const Case cases[] = {{0x00FFFFFF & ~0xF000u, true}, {0x01000001, false}, {0x1000, false}, {0xFFF, true}};
  for (const Case& c : cases) EXPECT_EQ(CTextureHandleTable::IsHintValid(c.hint), c.valid) << std::hex << c.hint;

  auto table = std::make_unique<CTextureHandleTable>();
  int owner = 0;
  std::uint32_t hint = 0;
  for (int i = 0; i < 4095; ++i) table->InsertHandle(&owner, &hint, 0);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "uIndex != c_uNullIndex"}});
    std::uint32_t none = 123;
    EXPECT_EQ(table->InsertHandle(&owner, &none, 0), 0);
    EXPECT_EQ(none, 0u);  // never the null entry
  }
  table->RemoveHandle(5);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "phe->uChecksum == uChecksum"}});
    table->RemoveHandle(5);  // stale now: unlinks nothing
  }
  table->InsertHandle(&owner, &hint, 0);
  EXPECT_EQ(hint, (1u << 16) | 5u);
  EXPECT_EQ(table->FirstFreeIndex(), 0u);
}

// A random run against a model of the two lists.
TEST(TextureHandleTable, RandomInsertsAndRemovesMatchAModel) {
  auto table = std::make_unique<CTextureHandleTable>();
  std::deque<std::uint32_t> freeList;
  for (std::uint32_t i = 1; i < 4096; ++i) freeList.push_back(i);
  std::map<std::uint32_t, std::uint32_t> checksum;  // index -> checksum
  std::vector<std::uint32_t> live;
  std::mt19937 random(42);
  int owner = 0;
  for (int step = 0; step < 20000; ++step) {
    const bool insert = live.empty() || (freeList.size() > 0 && random() % 2 == 0);
    if (insert) {
      std::uint32_t hint = 0;
      const std::uint32_t value = static_cast<std::uint32_t>(random());
      table->InsertHandle(&owner, &hint, value);
      const std::uint32_t index = freeList.front();
      freeList.pop_front();
      ASSERT_EQ(hint, (checksum[index] << 16) | index) << step;
      ASSERT_EQ(table->Resolve(hint)->value, value);
      live.push_back(hint);
    } else {
      const std::size_t at = random() % live.size();
      const std::uint32_t hint = live[at];
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      table->RemoveHandle(hint);
      const std::uint32_t index = hint & 0xFFFF;
      checksum[index] = (checksum[index] + 1) % 256;
      freeList.push_back(index);
      ASSERT_EQ(table->Resolve(hint), nullptr);
    }
  }
}

}  // namespace
