#include "core/src/api/text/resstring.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/text/languagestrings.h"

namespace {

const RESOURCE_STRING kOldStrings[] = {{5, "old five"}, {6, "old six"}, {0xFFFF, "module FFFF"}};
const RESOURCE_STRING kNewStrings[] = {{5, "new five"}};
const RESOURCE_STRING_MODULE kOld = {kOldStrings, 3};
const RESOURCE_STRING_MODULE kNew = {kNewStrings, 1};

class ResourceStringTest : public testing::Test {
 protected:
  ResourceStringTest() {
    language_strings_free();
    const char data[] = "Z z\nA lang one\nB lang two\nIDS_FIVE lang five\nTitleText the title\n";
    language_strings().ParseStringTableText(data, sizeof data - 1);
  }
  ~ResourceStringTest() override {
    while (resource_string_table_remove(&kOld) == 0) {
    }
    while (resource_string_table_remove(&kNew) == 0) {
    }
    language_strings_free();
  }
  static std::string get(UINT id) {
    char buf[64];
    resource_string_get(id, buf, sizeof buf);
    return buf;
  }
};

}  // namespace

TEST_F(ResourceStringTest, NewestRegisteredModuleFirstThenTheLanguageTable) {
  EXPECT_EQ(get(5), "");
  EXPECT_EQ(get(1), "lang one");
  resource_string_table_add(&kOld);
  resource_string_table_add(&kNew);
  EXPECT_EQ(get(5), "new five");
  EXPECT_EQ(get(6), "old six");
  EXPECT_EQ(get(2), "lang two");
  EXPECT_EQ(resource_string_table_remove(&kNew), 0);
  EXPECT_EQ(get(5), "old five");
  EXPECT_EQ(resource_string_table_remove(&kNew), -1);
}

TEST_F(ResourceStringTest, IdsZeroAndFFFFHaveTextOnlyFromAModule) {
  char buf[32] = "x";
  EXPECT_EQ(resource_string_get(0, buf, sizeof buf), 0);
  EXPECT_EQ(resource_string_get(0xFFFF, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  resource_string_table_add(&kOld);
  EXPECT_EQ(get(0xFFFF), "module FFFF");
}

TEST_F(ResourceStringTest, AllocatedCopyHoldsTheText) {
  char* text = nullptr;
  EXPECT_EQ(resource_string_get_alloc(2, &text), 8);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "lang two");
  memory_free_ptr(text);
  EXPECT_EQ(resource_string_get_alloc(99, &text), 0);
  EXPECT_EQ(text, nullptr);
}

TEST_F(ResourceStringTest, KeyLookupDropsWhiteSpaceAndTheAtSign) {
  char buf[32];
  EXPECT_EQ(resource_string_get_by_key("@ Title Text", buf, sizeof buf), 9);
  EXPECT_STREQ(buf, "the title");
  EXPECT_EQ(resource_string_get_by_key("@Missing", buf, sizeof buf), 0);
  EXPECT_STREQ(resource_string_ptr_get_by_key("IDS_ FIVE"), "lang five");
  EXPECT_STREQ(resource_string_ptr_get_by_key("NOPE"), "NOPE");
}

TEST_F(ResourceStringTest, RemovalDuringALookupWalkIsParked) {
  resource_string_table_add(&kOld);
  resource_string_table_add(&kNew);
  // A module that leaves while the registry is walked stays until the walk
  // ends; here nothing walks, so it goes at once.
  EXPECT_EQ(resource_string_table_remove(&kOld), 0);
  EXPECT_EQ(get(6), "");
}

TEST(ResourceStringId, SmallValuesAreStringIds) {
  EXPECT_TRUE(is_string_id(reinterpret_cast<const char*>(263)));
  EXPECT_FALSE(is_string_id("text"));
  EXPECT_EQ(string_id_of(reinterpret_cast<const char*>(263)), 263u);
}
