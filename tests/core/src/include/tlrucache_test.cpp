#include "core/src/include/tlrucache.h"

#include <gtest/gtest.h>

#include "tests/support/report_capture.h"

namespace {

// Stands in for an interface pointer: counts its releases.
struct Counted {
  int releases = 0;
  void Release() { ++releases; }
};

TEST(TLRUCache, FullCacheEvictsTheLeastRecentlyTouchedEntry) {
  TLRUCache<char, int> cache;
  ASSERT_TRUE(cache.SetCapacity(2));
  int evicted = 0;
  EXPECT_FALSE(cache.Touch('A', 1, &evicted));
  EXPECT_FALSE(cache.Touch('B', 2, &evicted));
  EXPECT_TRUE(cache.Touch('C', 3, &evicted));
  EXPECT_EQ(evicted, 1);
  EXPECT_EQ(cache.Find('A'), nullptr);
  ASSERT_NE(cache.Find('C'), nullptr);
  EXPECT_EQ(cache.Find('C')->m_value, 3);
  EXPECT_EQ(cache.GetEvictionCount(), 1u);
  // The oldest is found by stamp, not by key.
  EXPECT_TRUE(cache.Remove('B'));
  EXPECT_FALSE(cache.Touch('B', 4, &evicted));
  EXPECT_TRUE(cache.Touch('A', 5, &evicted));
  EXPECT_EQ(evicted, 3);
}

TEST(TLRUCache, ZeroCapacityStoresNothingAndReleasesTheValue) {
  TLRUCache<int, Counted*> cache;
  Counted item;
  Counted* out = nullptr;
  EXPECT_FALSE(cache.Touch(1, &item, &out));
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(item.releases, 1);
  EXPECT_EQ(out, nullptr);
}

TEST(TLRUCache, EvictedValueIsReleasedWhenNobodyTakesIt) {
  TLRUCache<int, Counted*> cache(1);
  Counted a, b;
  cache.Touch(1, &a, nullptr);
  EXPECT_TRUE(cache.Touch(2, &b, nullptr));
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(b.releases, 0);
}

TEST(TLRUCache, ShrinkingBelowTheEntriesIsRefused) {
  ozv_test::ReportCapture capture;
  TLRUCache<int, int> cache(3);
  cache.Touch(1, 1, nullptr);
  cache.Touch(2, 2, nullptr);
  EXPECT_FALSE(cache.SetCapacity(1));
  EXPECT_TRUE(capture.contains(
      "TLRUCache<int,int>::SetCapacity: New capacity is too small for items already in the cache"));
  EXPECT_EQ(cache.GetCapacity(), 3u);
  EXPECT_TRUE(cache.SetCapacity(2));
}

TEST(TLRUCache, DuplicateKeyIsRefusedByTheMapAndItsValueReleased) {
  ozv_test::ReportCapture capture;
  TLRUCache<int, Counted*> cache(4);
  Counted first, second;
  cache.Touch(1, &first, nullptr);
  cache.Touch(1, &second, nullptr);
  EXPECT_TRUE(capture.contains("TVectorMap::Add: can't add duplicate keys to the map"));
  EXPECT_EQ(cache.Find(1)->m_value, &first);
  EXPECT_EQ(second.releases, 1);
  EXPECT_EQ(first.releases, 0);
}

}  // namespace
