#include "core/src/api/text/apistbl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "tests/support/report_capture.h"

namespace {

class StringTableTest : public testing::Test {
 protected:
  StringTableTest() { EXPECT_EQ(strtbl_create(7, &m_table), 0); }
  ~StringTableTest() override { strtbl_destroy(&m_table); }
  STRTBL* m_table = nullptr;
};

void collect(STRTBL*, void* context, const char* string, std::uint64_t word, void*) {
  static_cast<std::set<std::string>*>(context)->insert(std::string(string) + "/" + std::to_string(word & 0xFFFF));
}

}  // namespace

TEST_F(StringTableTest, NameAddedOnceIsFoundWithoutCase) {
  const char* a = LookupItemInStringTable(m_table, "texture.dds", STRTBL_ADD);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "texture.dds");
  EXPECT_EQ(LookupItemInStringTable(m_table, "TEXTURE.DDS", STRTBL_FIND), a);
  EXPECT_EQ(LookupItemInStringTable(m_table, "Texture.dds", STRTBL_ADD), a);
  EXPECT_EQ(strtbl_find(m_table, "other"), nullptr);
}

TEST_F(StringTableTest, ReleasingAsOftenAsAddedFreesTheItem) {
  const char* a = LookupItemInStringTable(m_table, "name", STRTBL_ADD);
  LookupItemInStringTable(m_table, "NAME", STRTBL_ADD);
  EXPECT_EQ(LookupItemInStringTable(m_table, "name", STRTBL_RELEASE), a);
  EXPECT_EQ(strtbl_find(m_table, "name"), a);
  EXPECT_EQ(LookupItemInStringTable(m_table, "name", STRTBL_RELEASE), nullptr);
  EXPECT_EQ(strtbl_find(m_table, "name"), nullptr);
  EXPECT_EQ(LookupItemInStringTable(m_table, "name", STRTBL_RELEASE), nullptr);
}

TEST_F(StringTableTest, DataBlockIsZeroedAndBelongsToTheStoredString) {
  const char* a = LookupItemInStringTable(m_table, "x", STRTBL_ADD);
  auto* data = static_cast<unsigned char*>(strtbl_get_data_ptr(m_table, a));
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(data[i], 0);
  data[7] = 0x5A;
  EXPECT_EQ(static_cast<unsigned char*>(strtbl_get_data_ptr(m_table, a))[7], 0x5A);

  // A copy of the text is not the stored string.
  ozv_test::ReportCapture reports;
  char copy[] = "x";
  EXPECT_EQ(strtbl_get_data_ptr(m_table, copy), nullptr);
  EXPECT_TRUE(reports.contains("pst && strtbl_find(pst, sz) == sz"));
}

TEST_F(StringTableTest, EnumerateVisitsOneTableOrEveryTable) {
  STRTBL* second = nullptr;
  ASSERT_EQ(strtbl_create(3, &second), 0);
  LookupItemInStringTable(m_table, "a", STRTBL_ADD);
  LookupItemInStringTable(m_table, "a", STRTBL_ADD);
  LookupItemInStringTable(m_table, "b", STRTBL_ADD);
  LookupItemInStringTable(second, "c", STRTBL_ADD);

  std::set<std::string> one, all;
  strtbl_enumerate(m_table, collect, &one);
  EXPECT_EQ(one, (std::set<std::string>{"a/2", "b/1"}));
  strtbl_enumerate(nullptr, collect, &all);
  EXPECT_TRUE(all.count("a/2") && all.count("b/1") && all.count("c/1"));
  strtbl_destroy(&second);
  EXPECT_EQ(second, nullptr);
}

TEST_F(StringTableTest, CountAtItsLimitKeepsTheItemAlive) {
  const char* a = LookupItemInStringTable(m_table, "pinned", STRTBL_ADD);
  for (std::uint32_t i = 1; i < STRTBL_MAX_REFS + 10; ++i) LookupItemInStringTable(m_table, "pinned", STRTBL_ADD);
  LookupItemInStringTable(m_table, "pinned", STRTBL_RELEASE);
  LookupItemInStringTable(m_table, "pinned", STRTBL_RELEASE);
  EXPECT_EQ(strtbl_find(m_table, "pinned"), a);
}

TEST_F(StringTableTest, NameBeyondTheLengthLimitIsRefused) {
  ozv_test::ReportCapture reports;
  const std::string huge(STRTBL_MAX_LENGTH + 1, 'n');
  EXPECT_EQ(LookupItemInStringTable(m_table, huge.c_str(), STRTBL_ADD), nullptr);
  EXPECT_EQ(reports.assertions(), 1);
  const std::string longest(STRTBL_MAX_LENGTH, 'n');
  EXPECT_NE(LookupItemInStringTable(m_table, longest.c_str(), STRTBL_ADD), nullptr);
}

TEST_F(StringTableTest, UseOffTheMainThreadIsReported) {
  ozv_test::ReportCapture reports;
  std::thread([this] { strtbl_find(m_table, "a"); }).join();
  EXPECT_TRUE(reports.contains("NOT PRIMARY THREAD!"));
}

TEST(StringTable, ZeroBucketsIsRefused) {
  ozv_test::ReportCapture reports;
  STRTBL* t = reinterpret_cast<STRTBL*>(1);
  EXPECT_EQ(strtbl_create(0, &t), -1);
  EXPECT_EQ(t, nullptr);
}
