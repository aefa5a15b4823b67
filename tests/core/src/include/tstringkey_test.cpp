#include "core/src/include/tstringkey.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/include/tvector.h"

namespace {
using KeyCase = TStringKey<32, 1>;
using KeyExact = TStringKey<32, 0>;
using KeyExact33 = TStringKey<33, 0>;
using PtrKey = TStringKey<0, 0>;
}  // namespace

TEST(TStringKey, CaseFlagKeysFindTheSameNameInCapitals) {
  TVectorMap<TStringKey<32, 1>, int> map;
  EXPECT_TRUE(map.Add("Cessna", 1));
  EXPECT_TRUE(map.Add("beech", 2));
  ASSERT_NE(map.Find("CESSNA"), nullptr);
  EXPECT_EQ(*map.Find("CESSNA"), 1);
  EXPECT_EQ(*map.Find("Beech"), 2);

  TVectorMap<TStringKey<32, 0>, int> exact;
  exact.Add("Cessna", 1);
  EXPECT_EQ(exact.Find("CESSNA"), nullptr);
  EXPECT_NE(exact.Find("Cessna"), nullptr);
}

TEST(TStringKey, CaseFreeOrderTakesLettersAsLowerCase) {
  // '_' lies between the upper- and lower-case letters.
  EXPECT_TRUE(KeyCase("_x") < KeyCase("Ax"));
  EXPECT_TRUE(KeyExact("Ax") < KeyExact("_x"));
  EXPECT_TRUE(KeyCase("ab") == KeyCase("AB"));
}

TEST(TStringKey, InlineKeysCutLongTextsWholeCharactersAtATime) {
  const std::string a = std::string(31, 'k') + "A", b = std::string(31, 'k') + "B";
  EXPECT_TRUE(KeyExact(a.c_str()) == KeyExact(b.c_str()));
  EXPECT_FALSE(KeyExact33(a.c_str()) == KeyExact33(b.c_str()));
  // A two-byte character that would not fit whole is left out.
  const std::string accents = std::string(30, 'k') + "\xC3\xA9";
  EXPECT_EQ(std::string(KeyExact(accents.c_str()).c_str()), std::string(30, 'k'));
}

TEST(TStringKey, PointerKeysCompareTheTextsTheyPointTo) {
  std::string one = "Name", two = "NAME";
  TVectorMap<TStringKey<0, 1>, int> map;
  map.Add(one.c_str(), 5);
  ASSERT_NE(map.Find(two.c_str()), nullptr);
  EXPECT_EQ(*map.Find(two.c_str()), 5);
  EXPECT_TRUE(PtrKey(nullptr) == PtrKey(""));
}
