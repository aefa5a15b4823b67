#include "core/src/include/tmultilevelspatialcache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <limits>
#include <thread>
#include <vector>

#include "tests/core/src/include/spatialcache_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::CellItem;
using Cache = TMultiLevelSpatialCache<CellItem>;

// The level-30 position of the north-west corner of a cell.
QMIC Corner(std::uint32_t u, std::uint32_t v, std::uint32_t level) {
  return QMIC{static_cast<std::int32_t>(u << (30 - level)), static_cast<std::int32_t>(v << (30 - level))};
}

// Gives every INCOMING cell of every level its own item.
void LoadAll(Cache& cache) {
  std::vector<QMID> cells;
  Cache::Iterator it;
  QMID cell;
  for (bool ok = cache.GetFirstItem(&it, SCOPESTATE_INCOMING, 0, 29, &cell, nullptr); ok;
       ok = cache.GetNextItem(&it, &cell, nullptr))
    cells.push_back(cell);
  for (const QMID& c : cells) EXPECT_TRUE(cache.SetItem(c, new CellItem(c), SCOPESTATE_IN));
}

TEST(TMultiLevelSpatialCache, NewCacheSpansLevelsTwoToFifteenWithNothingIncoming) {
  Cache cache;
  for (std::uint32_t level = 0; level < 30; ++level) {
    const bool inRange = level >= 2 && level <= 15;
    EXPECT_EQ(cache.GetLevelCache(level) != nullptr, inRange) << level;
    EXPECT_EQ(cache.GetRadius(level), inRange ? 0.5f : 0.0f) << level;
    EXPECT_EQ(cache.GetScopeState(QMID(0, 0, static_cast<std::int32_t>(level))), SCOPESTATE_OUT) << level;
  }
  EXPECT_EQ(cache.GetRadius(), 0.5f);
  EXPECT_FALSE(cache.HasIncomingItems());
  // A radius brings each level's centre cell in.
  EXPECT_TRUE(cache.SetRadius(0.5f));
  EXPECT_EQ(cache.GetNumIncomingItems(), 14u);
}

// The one cell of level 1 is the parent of all three level-2 columns.
TEST(TMultiLevelSpatialCache, LevelTwoCellsUnderTheSingleLevelOneCellComeIn) {
  Cache cache(1, 2);
  cache.SetRadius(10.0f);
  EXPECT_EQ(cache.GetLevelCache(1)->GetNumIncoming(), 1u);
  EXPECT_EQ(cache.GetLevelCache(2)->GetNumIncoming(), 6u);
  cache.SetCenter(Corner(2, 1, 2));
  EXPECT_EQ(cache.GetLevelCache(2)->GetNumIncoming(), 6u);
  EXPECT_EQ(cache.GetScopeState(QMID(2, 1, 2)), SCOPESTATE_INCOMING);
}

TEST(TMultiLevelSpatialCache, SetCenterMovesEachLevelToTheCellOfThePosition) {
  Cache cache(2, 9);
  cache.SetRadius(1.0f);
  const QMIC position{0x12345678, 0x0ABCDEF0};
  cache.SetCenter(position);
  for (std::uint32_t level = 2; level <= 9; ++level) {
    const auto* level_cache = cache.GetLevelCache(level);
    EXPECT_EQ(level_cache->GetCenterU(), static_cast<std::uint32_t>(position.m_iU) >> (30 - level)) << level;
    EXPECT_EQ(level_cache->GetCenterV(), static_cast<std::uint32_t>(position.m_iV) >> (30 - level)) << level;
    EXPECT_TRUE(cache.CenterHasChanged(level)) << level;
  }
  // Out-of-range coordinates are wrapped first.
  cache.SetCenter(QMIC{position.m_iU - QmicPer360Lon_c, position.m_iV + QmicPer180Lat_c});
  for (std::uint32_t level = 2; level <= 9; ++level) EXPECT_FALSE(cache.CenterHasChanged(level)) << level;
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "m_paLevels[uLevel]"}});
  EXPECT_FALSE(cache.CenterHasChanged(10));
}

TEST(TMultiLevelSpatialCache, CrossingColumnZeroTakesTheShorterWay) {
  struct Case {
    std::uint32_t from, to;
  } const cases[] = {
      {1, 23},  // two columns west
      {23, 1},  // two columns east
      {1, 12},  // half way round: nothing is shared
  };
  for (const Case& c : cases) {
    Cache cache(5, 5);  // 24 columns
    cache.SetRadius(3.0f);
    cache.SetCenter(Corner(c.from, 8, 5));
    LoadAll(cache);
    ASSERT_EQ(cache.GetNumInScopeItems(), 29u);
    cache.SetCenter(Corner(c.to, 8, 5));
    EXPECT_EQ(cache.GetLevelCache(5)->GetCenterU(), c.to);
    // Cells that both discs hold stay IN: only a move the short way keeps
    // them, since a move wider than the window empties it.
    std::uint32_t kept = 0;
    for (std::int32_t dv = -3; dv <= 3; ++dv)
      for (std::int32_t du = -3; du <= 3; ++du) {
        if (du * du + dv * dv > 9) continue;
        const std::int32_t u = (static_cast<std::int32_t>(c.from) + du + 24) % 24;
        std::int32_t d = (u - static_cast<std::int32_t>(c.to) + 24) % 24;
        if (d > 12) d -= 24;
        if (d * d + dv * dv <= 9) {
          ++kept;
          EXPECT_EQ(cache.GetScopeState(QMID(u, 8 + dv, 5)), SCOPESTATE_IN) << c.from << "->" << c.to;
        }
      }
    EXPECT_EQ(cache.GetNumInScopeItems(), kept);
    EXPECT_EQ(cache.GetNumOutgoingItems(), 29u - kept);
  }
}

// Coarse levels clamp the radius below half their columns, so with a wide
// radius a finer level reaches past its parents' disc; it keeps its cells.
TEST(TMultiLevelSpatialCache, NoLevelGatesAnother) {
  Cache cache(4, 5);
  cache.SetRadius(6.0f);
  cache.SetCenter(Corner(7, 5, 5));
  auto expectDisc = [&cache](std::uint32_t level) {
    const auto* fine = cache.GetLevelCache(level);
    const std::int64_t columns = fine->GetNumColumns();
    for (std::uint32_t v = 0; v < fine->GetNumRows(); ++v)
      for (std::uint32_t u = 0; u < fine->GetNumColumns(); ++u) {
        std::int64_t du = ((static_cast<std::int64_t>(u) - fine->GetCenterU()) % columns + columns) % columns;
        if (2 * du > columns) du -= columns;
        const std::int64_t dv = static_cast<std::int64_t>(v) - fine->GetCenterV();
        const bool inDisc = static_cast<double>(fine->GetRadiusSquared()) >= static_cast<double>(du * du + dv * dv);
        ASSERT_EQ(fine->GetState(u, v) != SCOPESTATE_OUT, inDisc) << level << ": " << u << "," << v;
      }
  };
  expectDisc(4);
  expectDisc(5);
  const std::uint32_t middleBefore = cache.GetLevelCache(4)->GetNumIncoming();
  cache.SetMinLevel(3);
  expectDisc(4);
  EXPECT_EQ(cache.GetLevelCache(4)->GetNumIncoming(), middleBefore);
}

// A move of one level-15 column leaves level 2's centre where it was.
TEST(TMultiLevelSpatialCache, OnlyLevelsWhoseCentreCellMovedAreChanged) {
  Cache cache;
  cache.SetRadius(1.0f);
  cache.SetCenter(Corner(100, 50, 15));
  const std::uint32_t count = cache.GetChangeCount();
  cache.SetCenter(Corner(101, 50, 15));
  EXPECT_TRUE(cache.CenterHasChanged(15));
  EXPECT_FALSE(cache.CenterHasChanged(2));
  EXPECT_EQ(cache.GetChangeCount(), count + 1);
  EXPECT_EQ(cache.GetLevelCache(15)->GetCenterU(), 101u);
}

// Random centres, radii, level ranges, loads and flushes against the test's
// own model: a level wants the disc round its centre cell, columns
// wrapping, rows clipped at the poles.
TEST(TMultiLevelSpatialCache, RandomUseKeepsEveryLevelEqualToItsDisc) {
  std::mt19937 rng(20261218);
  auto pick = [&rng](std::uint32_t lo, std::uint32_t hi) {
    return std::uniform_int_distribution<std::uint32_t>(lo, hi)(rng);
  };
  for (int round = 0; round < 6; ++round) {
    Cache cache(pick(2, 4), pick(5, 6));
    // Nothing is judged before the first radius.
    cache.SetRadius(static_cast<float>(pick(5, 60)) / 10.0f);
    std::set<const CellItem*> stored, left;
    // Items that left stay alive so no new item takes their address.
    std::vector<TSmartPtr<CellItem>> gone;
    auto drain = [&] {
      QMID cell;
      TSmartPtr<CellItem> item;
      while (cache.GetOutgoingItem(&cell, &item)) {
        ASSERT_TRUE(left.insert(item.Get()).second) << "an item left twice";
        ASSERT_EQ(item->cell, cell);
        stored.erase(item.Get());
        gone.push_back(item);
      }
    };
    for (int step = 0; step < 40; ++step) {
      switch (pick(0, 9)) {
        case 0:
          cache.SetRadius(static_cast<float>(pick(5, 60)) / 10.0f);
          break;
        case 1:
          cache.SetMinLevel(pick(2, cache.GetMaxLevel()));
          break;
        case 2:
          cache.SetMaxLevel(pick(cache.GetMinLevel(), 7));
          break;
        case 3:
          cache.Flush();
          break;
        case 4:
          drain();
          break;
        default:
          cache.SetCenter(QMIC{static_cast<std::int32_t>(pick(0, QmicPer360Lon_c - 1)),
                               static_cast<std::int32_t>(pick(0, QmicPer180Lat_c - 1))});
          break;
      }
      // Load some of the incoming cells.
      std::vector<QMID> incoming;
      Cache::Iterator it;
      QMID cell;
      for (bool ok = cache.GetFirstItem(&it, SCOPESTATE_INCOMING, Cache::ALL_LEVELS, Cache::ALL_LEVELS, &cell,
                                        nullptr);
           ok; ok = cache.GetNextItem(&it, &cell, nullptr))
        if (pick(0, 2) != 0) incoming.push_back(cell);
      for (const QMID& c : incoming) {
        CellItem* item = new CellItem(c);
        ASSERT_TRUE(cache.SetItem(c, item, SCOPESTATE_IN));
        stored.insert(item);
      }
      for (std::uint32_t level = cache.GetMinLevel(); level <= cache.GetMaxLevel(); ++level) {
        const auto* l = cache.GetLevelCache(level);
        ASSERT_NE(l, nullptr);
        const std::int64_t columns = l->GetNumColumns(), rows = l->GetNumRows();
        const double r2 = static_cast<double>(l->GetRadiusSquared());
        std::uint32_t in = 0, waiting = 0;
        for (std::int64_t v = 0; v < rows; ++v)
          for (std::int64_t u = 0; u < columns; ++u) {
            std::int64_t du = ((u - l->GetCenterU()) % columns + columns) % columns;
            if (2 * du > columns) du -= columns;
            const std::int64_t dv = v - l->GetCenterV();
            // Cells beyond the half width stay out even when the disc reaches.
            const std::int64_t half = l->GetHalfWidth();
            const bool wanted = std::abs(du) <= half && std::abs(dv) <= half &&
                                r2 >= static_cast<double>(du * du + dv * dv);
            const auto* entry = l->GetEntry(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v));
            const SCOPESTATE state = entry ? entry->GetState() : SCOPESTATE_OUT;
            ASSERT_EQ(state != SCOPESTATE_OUT, wanted)
                << "round " << round << " step " << step << " level " << level << " cell " << u << "," << v
                << " centre " << l->GetCenterU() << "," << l->GetCenterV() << " r2 " << r2;
            if (state == SCOPESTATE_OUT && entry) {
              ASSERT_EQ(entry->GetItem(), nullptr);
            }
            if (state == SCOPESTATE_IN) ++in;
            if (state == SCOPESTATE_INCOMING) ++waiting;
          }
        ASSERT_EQ(l->GetNumInScope(), in) << level;
        ASSERT_EQ(l->GetNumIncoming(), waiting) << level;
      }
    }
    drain();
  }
  EXPECT_EQ(CellItem::s_live, 0);
}

TEST(TMultiLevelSpatialCache, IteratorEndsAfterTheCentreMoved) {
  Cache cache(3, 5);
  cache.SetRadius(1.0f);
  Cache::Iterator it;
  QMID cell;
  ASSERT_TRUE(cache.GetFirstItem(&it, SCOPESTATE_INCOMING, 3, 5, &cell, nullptr));
  EXPECT_EQ(cell.GetLevel(), 3);
  // The same centre again changes nothing: the walk goes on.
  cache.SetCenter(QMIC{0, 0});
  EXPECT_TRUE(cache.GetNextItem(&it, &cell, nullptr));
  cache.SetCenter(Corner(1, 1, 5));
  EXPECT_FALSE(cache.GetNextItem(&it, &cell, nullptr));
}

TEST(TMultiLevelSpatialCache, IteratorVisitsEveryEntryOfTheStatesBetweenTheLevels) {
  Cache cache(2, 6);
  cache.SetRadius(1.0f);
  cache.SetCenter(Corner(20, 12, 6));
  struct Case {
    std::uint32_t mask, from, to;
  } const cases[] = {{SCOPESTATE_INCOMING, 0, 29}, {SCOPESTATE_INCOMING, 4, 5}, {SCOPESTATE_IN, 2, 6},
                     {SCOPESTATE_IN | SCOPESTATE_INCOMING, 6, 6}};
  for (const Case& c : cases) {
    std::uint32_t expected = 0;
    for (std::uint32_t level = c.from < 2 ? 2 : c.from; level <= (c.to > 6 ? 6 : c.to); ++level) {
      if (c.mask & SCOPESTATE_IN) expected += cache.GetLevelCache(level)->GetNumInScope();
      if (c.mask & SCOPESTATE_INCOMING) expected += cache.GetLevelCache(level)->GetNumIncoming();
    }
    std::uint32_t seen = 0;
    std::uint32_t lastLevel = 0;
    Cache::Iterator it;
    QMID cell;
    for (bool ok = cache.GetFirstItem(&it, c.mask, c.from, c.to, &cell, nullptr); ok;
         ok = cache.GetNextItem(&it, &cell, nullptr)) {
      ++seen;
      EXPECT_GE(static_cast<std::uint32_t>(cell.GetLevel()), lastLevel);
      lastLevel = static_cast<std::uint32_t>(cell.GetLevel());
      EXPECT_TRUE(cache.GetScopeState(cell) & c.mask);
    }
    EXPECT_EQ(seen, expected) << c.mask << " " << c.from << ".." << c.to;
  }
}

TEST(TMultiLevelSpatialCache, NearestEnclosingItemIsTheFinestLoadedAncestor) {
  Cache cache(3, 5);
  cache.SetRadius(1.0f);
  cache.SetCenter(Corner(10, 6, 5));  // level 3 (2, 1), level 4 (5, 3)
  TSmartPtr<CellItem> item;
  const QMID deep(10 << 4, 6 << 4, 9);  // under level-5 cell (10, 6)
  EXPECT_EQ(cache.FindNearestEnclosingItem(deep, &item), SCOPESTATE_OUT);
  EXPECT_EQ(item.Get(), nullptr);
  // Not asking for an item, the finest wanted cell answers, loaded or not.
  EXPECT_EQ(cache.FindNearestEnclosingItem(deep, nullptr), SCOPESTATE_INCOMING);

  const QMID coarse(2, 1, 3), middle(5, 3, 4);
  ASSERT_TRUE(cache.SetItem(coarse, new CellItem(coarse), SCOPESTATE_IN));
  EXPECT_EQ(cache.FindNearestEnclosingItem(deep, &item), SCOPESTATE_IN);
  ASSERT_NE(item.Get(), nullptr);
  EXPECT_EQ(item->cell, coarse);

  // An INCOMING cell with a stand-in item counts too.
  ASSERT_TRUE(cache.SetItem(middle, new CellItem(middle), SCOPESTATE_INCOMING));
  EXPECT_EQ(cache.FindNearestEnclosingItem(deep, &item), SCOPESTATE_INCOMING);
  EXPECT_EQ(item->cell, middle);

  // FindItem answers for the cell itself only.
  EXPECT_EQ(cache.FindItem(QMID(10, 6, 5), &item), SCOPESTATE_INCOMING);
  EXPECT_EQ(item.Get(), nullptr);
  EXPECT_EQ(cache.FindItem(deep, &item), SCOPESTATE_OUT);
  EXPECT_EQ(cache.FindItem(coarse, &item), SCOPESTATE_IN);
  EXPECT_EQ(item->cell, coarse);
  // A cell coarser than the range has no enclosing entries.
  EXPECT_EQ(cache.FindNearestEnclosingItem(QMID(0, 0, 2), &item), SCOPESTATE_OUT);
}

TEST(TMultiLevelSpatialCache, OutgoingItemsComeFromTheFinestLevelFirst) {
  Cache cache(3, 5);
  cache.SetRadius(1.0f);
  cache.SetCenter(Corner(10, 6, 5));
  LoadAll(cache);
  EXPECT_EQ(cache.GetNumInScopeItems(), 15u);
  cache.Flush();
  EXPECT_EQ(cache.GetNumInScopeItems(), 0u);
  EXPECT_EQ(cache.GetNumIncomingItems(), 15u);
  EXPECT_EQ(cache.GetNumOutgoingItems(), 15u);
  std::vector<std::int32_t> levels;
  QMID cell;
  TSmartPtr<CellItem> item;
  while (cache.GetOutgoingItem(&cell, &item)) {
    EXPECT_EQ(item->cell, cell);
    levels.push_back(cell.GetLevel());
  }
  const std::vector<std::int32_t> expected = {5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3};
  EXPECT_EQ(levels, expected);
}

TEST(TMultiLevelSpatialCache, LevelRangeChangesAreCheckedAndNewLevelsSitAtTheCentre) {
  ozv_test::ReportCapture capture;
  Cache cache(4, 6);
  cache.SetRadius(2.0f);
  const QMIC position = Corner(40, 20, 7);
  cache.SetCenter(position);
  struct Step {
    bool max;
    std::uint32_t level;
    bool accepted;
    std::uint32_t min_after, max_after;
  } const steps[] = {
      {false, 7, false, 4, 6}, {true, 3, false, 4, 6}, {true, 30, false, 4, 6}, {false, 3, true, 3, 6},
      {true, 8, true, 3, 8},   {false, 8, true, 8, 8}, {false, 5, true, 5, 8},  {true, 5, true, 5, 5},
  };
  for (const Step& s : steps) {
    const std::uint32_t count = cache.GetChangeCount();
    EXPECT_EQ(s.max ? cache.SetMaxLevel(s.level) : cache.SetMinLevel(s.level), s.accepted) << s.level;
    EXPECT_EQ(cache.GetMinLevel(), s.min_after);
    EXPECT_EQ(cache.GetMaxLevel(), s.max_after);
    EXPECT_EQ(cache.GetChangeCount() > count, s.accepted) << s.level;
    for (std::uint32_t level = s.min_after; level <= s.max_after; ++level) {
      const auto* level_cache = cache.GetLevelCache(level);
      ASSERT_NE(level_cache, nullptr);
      EXPECT_EQ(level_cache->GetCenterU(), static_cast<std::uint32_t>(position.m_iU) >> (30 - level)) << level;
      EXPECT_EQ(level_cache->GetCenterV(), static_cast<std::uint32_t>(position.m_iV) >> (30 - level)) << level;
      EXPECT_FLOAT_EQ(level_cache->GetRadius(), 2.0f) << level;
    }
  }
  EXPECT_EQ(capture.assertions(), 3);
}

// Levels 0 to 2 clamp 2.5 below half their columns; level 3 takes it.
TEST(TMultiLevelSpatialCache, RadiusCountsAChangeForEachLevelWhoseRadiusDiffers) {
  Cache cache(0, 3);
  const std::uint32_t start = cache.GetChangeCount();
  EXPECT_TRUE(cache.SetRadius(2.5f));
  EXPECT_EQ(cache.GetChangeCount(), start + 5);  // four levels and the cache-wide radius
  EXPECT_TRUE(cache.SetRadius(2.5f));
  EXPECT_EQ(cache.GetChangeCount(), start + 8);  // the three clamped levels again
  EXPECT_EQ(cache.GetRadius(), 2.5f);
  EXPECT_FLOAT_EQ(cache.GetRadius(2), 1.4985f);
  EXPECT_EQ(cache.GetRadius(3), 2.5f);
  EXPECT_EQ(cache.GetRadius(4), 0.0f);
  const float refused[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const float radius : refused) {
    const std::uint32_t count = cache.GetChangeCount();
    EXPECT_FALSE(cache.SetRadius(radius)) << radius;
    EXPECT_FALSE(cache.SetRadius(3, radius)) << radius;
    EXPECT_EQ(cache.GetRadius(), 2.5f) << radius;
    EXPECT_EQ(cache.GetRadius(3), 2.5f) << radius;
    EXPECT_EQ(cache.GetLevelCache(3)->GetWidth(), 5u) << radius;
    EXPECT_EQ(cache.GetChangeCount(), count) << radius;
  }
}

TEST(TMultiLevelSpatialCache, SetItemOutsideTheLevelRangeIsRefused) {
  Cache cache(3, 4);
  cache.SetRadius(0.5f);
  EXPECT_FALSE(cache.SetItem(QMID(0, 0, 5), nullptr, SCOPESTATE_IN));
  EXPECT_FALSE(cache.SetItem(QMID(0, 0, -1), nullptr, SCOPESTATE_IN));
  EXPECT_TRUE(cache.SetItem(QMID(0, 0, 4), nullptr, SCOPESTATE_IN));
  EXPECT_EQ(cache.GetNumInScopeItems(), 1u);
}

// Either bound given as all levels stands for that end of the range.
TEST(TMultiLevelSpatialCache, AllLevelsInAnIterationMeansTheWholeRange) {
  Cache cache(3, 5);
  cache.SetRadius(0.5f);
  Cache::Iterator it;
  QMID cell;
  std::vector<std::int32_t> levels;
  for (bool ok = cache.GetFirstItem(&it, SCOPESTATE_INCOMING, Cache::ALL_LEVELS, Cache::ALL_LEVELS, &cell, nullptr);
       ok; ok = cache.GetNextItem(&it, &cell, nullptr))
    levels.push_back(cell.GetLevel());
  EXPECT_EQ(levels, (std::vector<std::int32_t>{3, 4, 5}));
}

TEST(TMultiLevelSpatialCache, CallsOffTheMainThreadAreReported) {
  ozv_test::ReportCapture capture;
  Cache cache(3, 4);
  std::thread worker([&cache] {
    (void)cache.GetNumIncomingItems();
    cache.SetCenter(QMIC{0, 0});
  });
  worker.join();
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "NOT PRIMARY THREAD!"), 2);
  capture.clear();
  (void)cache.GetNumIncomingItems();
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(TMultiLevelSpatialCache, DestroyingTheCacheReleasesEveryItem) {
  const int live = CellItem::s_live;
  {
    Cache cache(2, 6);
    cache.SetRadius(2.0f);
    cache.SetCenter(Corner(30, 20, 6));
    LoadAll(cache);
    EXPECT_GT(CellItem::s_live, live);
    cache.SetCenter(Corner(1, 2, 6));
    EXPECT_GT(cache.GetNumOutgoingItems(), 0u);
  }
  EXPECT_EQ(CellItem::s_live, live);
}

}  // namespace
