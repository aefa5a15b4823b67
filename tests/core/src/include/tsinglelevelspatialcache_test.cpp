#include "core/src/include/tsinglelevelspatialcache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "tests/core/src/include/spatialcache_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::CellCache;
using ozv_test::CellItem;
using ozv_test::LoadIncoming;

QMID Cell(std::uint32_t u, std::uint32_t v, std::uint32_t level) {
  return QMID(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), static_cast<std::int32_t>(level));
}

// The cells a window of this radius around (cu, cv) should hold, worked out
// without the cache's torus.
std::set<std::pair<std::uint32_t, std::uint32_t>> ExpectedDisc(const CellCache& cache, std::uint32_t cu,
                                                               std::uint32_t cv) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> cells;
  const std::int64_t r = cache.GetHalfWidth();
  const std::int64_t columns = cache.GetNumColumns(), rows = cache.GetNumRows();
  for (std::int64_t dj = -r; dj <= r; ++dj)
    for (std::int64_t di = -r; di <= r; ++di) {
      if (static_cast<double>(cache.GetRadiusSquared()) < static_cast<double>(di * di + dj * dj)) continue;
      const std::int64_t v = cv + dj;
      if (v < 0 || v >= rows) continue;
      cells.insert({static_cast<std::uint32_t>(((cu + di) % columns + columns) % columns),
                    static_cast<std::uint32_t>(v)});
    }
  return cells;
}

// Every cell of the grid is in scope exactly when the disc holds it, IN
// cells carry their own items, and the counts agree.
void ExpectScopeMatches(const CellCache& cache, std::uint32_t cu, std::uint32_t cv, const std::string& where) {
  ASSERT_EQ(cache.GetCenterU(), cu) << where;
  ASSERT_EQ(cache.GetCenterV(), cv) << where;
  const auto disc = ExpectedDisc(cache, cu, cv);
  std::uint32_t in = 0, incoming = 0;
  for (std::uint32_t v = 0; v < cache.GetNumRows(); ++v)
    for (std::uint32_t u = 0; u < cache.GetNumColumns(); ++u) {
      const SCOPESTATE state = cache.GetState(u, v);
      ASSERT_EQ(state != SCOPESTATE_OUT, disc.count({u, v}) == 1) << where << " cell " << u << "," << v;
      if (state == SCOPESTATE_IN) {
        ++in;
        const CellItem* item = cache.GetEntry(u, v)->GetItem();
        ASSERT_NE(item, nullptr) << where;
        ASSERT_EQ(item->cell, Cell(u, v, cache.GetLevel())) << where << " cell " << u << "," << v;
      }
      if (state == SCOPESTATE_INCOMING) ++incoming;
    }
  EXPECT_EQ(cache.GetNumInScope(), in) << where;
  EXPECT_EQ(cache.GetNumIncoming(), incoming) << where;
}

// Takes every outgoing item; each must be the item of its queued cell, and
// that cell must be out of scope now.
int DrainOutgoing(CellCache& cache, const std::string& where) {
  int n = 0;
  QMID cell;
  TSmartPtr<CellItem> item;
  while (cache.GetOutgoingItem(&cell, &item)) {
    ++n;
    EXPECT_NE(item.Get(), nullptr) << where;
    if (item) {
      EXPECT_EQ(item->cell, cell) << where;
    }
    EXPECT_EQ(cache.GetState(static_cast<std::uint32_t>(cell.GetAdjU()), static_cast<std::uint32_t>(cell.GetAdjV())),
              SCOPESTATE_OUT)
        << where;
  }
  return n;
}

TEST(TSingleLevelSpatialCache, GridSizeFollowsTheLevel) {
  struct Case {
    std::uint32_t level, columns, rows;
  } const cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 3, 2}, {3, 6, 4}, {6, 48, 32}, {9, 384, 256}, {29, 3u << 27, 1u << 28}};
  for (const Case& c : cases) {
    CellCache cache(c.level);
    EXPECT_EQ(cache.GetNumColumns(), c.columns) << c.level;
    EXPECT_EQ(cache.GetNumRows(), c.rows) << c.level;
  }
}

TEST(TSingleLevelSpatialCache, LevelAbove29IsReportedAndTakenAs29) {
  ozv_test::ReportCapture capture;
  CellCache cache(30);
  EXPECT_TRUE(capture.contains("TSingleLevelSpatialCache: level must be less than 32"));
  EXPECT_EQ(cache.GetLevel(), 29u);
}

TEST(TSingleLevelSpatialCache, NewCacheHoldsOnlyTheCentreCellOnceScopesAreUpdated) {
  CellCache cache(5);
  EXPECT_EQ(cache.GetRadius(), 0.5f);
  EXPECT_EQ(cache.GetWidth(), 1u);
  EXPECT_EQ(cache.GetNumIncoming(), 0u);
  cache.UpdateAllScopes();
  EXPECT_EQ(cache.GetNumIncoming(), 1u);
  EXPECT_EQ(cache.GetState(0, 0), SCOPESTATE_INCOMING);
}

TEST(TSingleLevelSpatialCache, RadiusOfHalfTheColumnsIsClampedBelowIt) {
  struct Case {
    std::uint32_t level;
    float radius, kept;
    std::uint32_t width;
  } const cases[] = {
      {1, 3.0f, 1.0f * 0.5f * 0.999f, 1},  {0, 0.5f, 0.5f * 0.999f, 1}, {2, 1.5f, 3.0f * 0.5f * 0.999f, 3},
      {3, 100.0f, 6.0f * 0.5f * 0.999f, 5}, {3, 2.9f, 2.9f, 5},           {9, 2.0f, 2.0f, 5},
  };
  for (const Case& c : cases) {
    CellCache cache(c.level);
    cache.SetRadius(c.radius);
    EXPECT_FLOAT_EQ(cache.GetRadius(), c.kept) << c.level << " " << c.radius;
    EXPECT_EQ(cache.GetWidth(), c.width) << c.level << " " << c.radius;
  }
}

// Level 2 has three columns and two rows: a radius of 5 is clamped to a
// 3 x 3 window whose row beyond the pole never holds a cell.
TEST(TSingleLevelSpatialCache, ClampedWindowAtLevelTwoHoldsEveryCellAndMovesEastWithoutQueueing) {
  CellCache cache(2);
  ASSERT_TRUE(cache.SetRadius(5.0f));
  EXPECT_FLOAT_EQ(cache.GetRadius(), 1.4985f);
  EXPECT_EQ(cache.GetWidth(), 3u);
  EXPECT_EQ(cache.GetNumIncoming(), 6u);
  std::uint32_t invalid = 0;
  for (std::uint32_t i = 0; i < 9; ++i) {
    std::uint32_t u = 0, v = 0;
    if (!cache.ArrayIndexToUV(i, &u, &v)) ++invalid;
  }
  EXPECT_EQ(invalid, 3u);
  LoadIncoming(cache);
  ASSERT_EQ(cache.GetNumInScope(), 6u);
  // The window spans every column, so a column that leaves comes back.
  cache.MoveEastWest(true, 1);
  cache.UpdateAllScopes();
  EXPECT_EQ(cache.GetNumOutgoing(), 0u);
  ExpectScopeMatches(cache, 1, 0, "east by one");
  EXPECT_EQ(cache.GetNumInScope(), 6u);
}

TEST(TSingleLevelSpatialCache, RadiusTwoAndAHalfLeavesOutOnlyTheCorners) {
  CellCache cache(9);
  ASSERT_TRUE(cache.SetRadius(2.5f));
  ASSERT_EQ(cache.GetWidth(), 5u);
  std::uint32_t ones = 0;
  for (std::uint32_t j = 0; j < 5; ++j)
    for (std::uint32_t i = 0; i < 5; ++i) ones += cache.IsInScopeMap(i, j) ? 1 : 0;
  EXPECT_EQ(ones, 21u);
  for (const auto& [i, j] : {std::pair{0u, 0u}, {4u, 0u}, {0u, 4u}, {4u, 4u}}) EXPECT_FALSE(cache.IsInScopeMap(i, j));
}

TEST(TSingleLevelSpatialCache, RadiusOneHoldsTheCentreAndItsEdgeNeighboursNotTheCorners) {
  CellCache cache(9);
  cache.SetRadius(1.0f);
  ASSERT_EQ(cache.GetWidth(), 3u);
  const bool expected[3][3] = {{false, true, false}, {true, true, true}, {false, true, false}};
  for (std::uint32_t j = 0; j < 3; ++j)
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(cache.IsInScopeMap(i, j), expected[j][i]) << i << "," << j;
  cache.MoveSouth(10);
  cache.MoveEastWest(true, 10);
  cache.UpdateAllScopes();
  ExpectScopeMatches(cache, 10, 10, "radius 1");
  EXPECT_EQ(cache.GetNumIncoming(), 5u);
  EXPECT_EQ(cache.GetState(9, 9), SCOPESTATE_OUT);
}

// A NaN radius must not reach the floor that sizes the window.
TEST(TSingleLevelSpatialCache, RadiusThatIsNotAPositiveFiniteNumberIsRefusedAndChangesNothing) {
  const float refused[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  CellCache cache(4);
  ASSERT_TRUE(cache.SetRadius(2.0f));
  const std::uint32_t incoming = cache.GetNumIncoming();
  for (const float radius : refused) {
    EXPECT_FALSE(cache.SetRadius(radius)) << radius;
    EXPECT_EQ(cache.GetRadius(), 2.0f) << radius;
    EXPECT_EQ(cache.GetWidth(), 5u) << radius;
    EXPECT_EQ(cache.GetNumIncoming(), incoming) << radius;
  }
  // The largest finite radius is clamped like any other wide one.
  EXPECT_TRUE(cache.SetRadius(std::numeric_limits<float>::max()));
  EXPECT_FLOAT_EQ(cache.GetRadius(), 12.0f * 0.5f * 0.999f);
}

TEST(TSingleLevelSpatialCache, ArrayIndexAndCellMapOntoEachOtherAfterMoves) {
  CellCache cache(4);  // 12 x 8
  cache.SetRadius(3.2f);
  cache.MoveEastWest(false, 2);  // across column 0
  cache.MoveSouth(1);
  for (std::uint32_t index = 0; index < cache.GetWidth() * cache.GetWidth(); ++index) {
    std::uint32_t u = 0, v = 0;
    if (!cache.ArrayIndexToUV(index, &u, &v)) continue;
    EXPECT_TRUE(cache.IsCellInWindow(u, v)) << index;
    EXPECT_EQ(cache.UVToArrayIndex(u, v), index);
  }
  // Rows beyond the north pole have positions but no cells.
  std::uint32_t beyond = 0;
  for (std::uint32_t index = 0; index < cache.GetWidth() * cache.GetWidth(); ++index)
    if (!cache.ArrayIndexToUV(index, nullptr, nullptr)) ++beyond;
  EXPECT_EQ(beyond, 2u * cache.GetWidth());
}

TEST(TSingleLevelSpatialCache, MovingSouthQueuesTheItemsOfTheRowThatLeaves) {
  CellCache cache(5);  // 24 x 16
  cache.SetRadius(1.0f);
  cache.MoveSouth(5);
  cache.MoveEastWest(true, 5);
  cache.UpdateAllScopes();
  LoadIncoming(cache);
  ASSERT_EQ(cache.GetNumInScope(), 5u);
  cache.MoveSouth(1);
  // The northern neighbour's item is queued at once; the two side cells go
  // when the scopes are updated.
  ASSERT_EQ(cache.GetNumOutgoing(), 1u);
  QMID cell;
  TSmartPtr<CellItem> item;
  ASSERT_TRUE(cache.GetOutgoingItem(&cell, &item));
  EXPECT_EQ(cell, Cell(5, 4, 5));
  EXPECT_EQ(item->cell, cell);
  cache.UpdateAllScopes();
  ExpectScopeMatches(cache, 5, 6, "after south");
  EXPECT_EQ(DrainOutgoing(cache, "after south"), 2);
  EXPECT_EQ(cache.GetNumInScope(), 2u);  // old centre and the cell south of it
  EXPECT_EQ(cache.GetNumIncoming(), 3u);
}

TEST(TSingleLevelSpatialCache, IncomingCellThatLeavesReleasesItsItemWithoutQueueingIt) {
  const int live = CellItem::s_live;
  {
    CellCache cache(5);
    cache.SetRadius(1.0f);
    cache.MoveSouth(3);
    cache.UpdateAllScopes();
    const QMID centre = Cell(0, 3, 5);
    EXPECT_TRUE(cache.SetItem(centre, new CellItem(centre), SCOPESTATE_INCOMING));
    EXPECT_EQ(CellItem::s_live, live + 1);
    EXPECT_EQ(cache.GetNumIncoming(), 5u);
    cache.MoveNorth(3);
    cache.UpdateAllScopes();
    EXPECT_EQ(CellItem::s_live, live);
    EXPECT_EQ(cache.GetNumOutgoing(), 0u);
  }
  EXPECT_EQ(CellItem::s_live, live);
}

TEST(TSingleLevelSpatialCache, RowMoveBeyondThePolesStopsAtTheFirstOrLastRow) {
  CellCache cache(4);  // 8 rows
  cache.MoveSouth(1000);
  EXPECT_EQ(cache.GetCenterV(), 7u);
  cache.MoveNorth(3);
  EXPECT_EQ(cache.GetCenterV(), 4u);
  cache.MoveNorth(1000);
  EXPECT_EQ(cache.GetCenterV(), 0u);
}

TEST(TSingleLevelSpatialCache, MoveOfMoreThanTheWidthEmptiesTheWindow) {
  struct Case {
    const char* name;
    void (*move)(CellCache&);
    std::uint32_t cu, cv;
  } const cases[] = {
      {"east", [](CellCache& c) { c.MoveEastWest(true, 4); }, 14, 10},
      {"west", [](CellCache& c) { c.MoveEastWest(false, 20); }, 374, 10},
      {"south", [](CellCache& c) { c.MoveSouth(4); }, 10, 14},
      {"north", [](CellCache& c) { c.MoveNorth(7); }, 10, 3},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    CellCache cache(9);
    cache.SetRadius(1.0f);
    cache.MoveSouth(10);
    cache.MoveEastWest(true, 10);
    cache.UpdateAllScopes();
    LoadIncoming(cache);
    c.move(cache);
    EXPECT_EQ(cache.GetNumInScope(), 0u) << c.name;
    EXPECT_EQ(cache.GetNumIncoming(), 0u) << c.name;
    EXPECT_EQ(DrainOutgoing(cache, c.name), 5) << c.name;
    cache.UpdateAllScopes();
    ExpectScopeMatches(cache, c.cu, c.cv, c.name);
    EXPECT_EQ(capture.assertions(), 0) << c.name;
  }
}

TEST(TSingleLevelSpatialCache, ZeroMovesAreReported) {
  ozv_test::ReportCapture capture;
  CellCache cache(4);
  cache.MoveNorth(0);
  cache.MoveSouth(0);
  cache.MoveEastWest(true, 0);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "uRows > 0"), 2);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "uColumns > 0"), 1);
  EXPECT_EQ(cache.GetCenterU(), 0u);
  EXPECT_EQ(cache.GetCenterV(), 0u);
}

// Windows as wide as the earth, or nearly, meet the cells of the columns
// they leave again on their other side; those keep their items.
TEST(TSingleLevelSpatialCache, EastWestMoveOfANearlyGlobalWindowCarriesCellsRoundTheEarth) {
  struct Case {
    std::uint32_t level;
    float radius;
    bool eastward;
    std::uint32_t columns;
  } const cases[] = {{2, 1.4f, true, 1}, {2, 1.4f, false, 2}, {3, 2.5f, true, 2},
                     {3, 2.5f, false, 3}, {4, 5.5f, true, 4}, {4, 5.5f, false, 11}};
  for (const Case& c : cases) {
    const std::string where = "level " + std::to_string(c.level) + (c.eastward ? " east " : " west ") +
                              std::to_string(c.columns);
    ozv_test::ReportCapture capture;
    CellCache cache(c.level);
    cache.SetRadius(c.radius);
    cache.MoveSouth(1);
    cache.UpdateAllScopes();
    LoadIncoming(cache);
    const auto before = ExpectedDisc(cache, 0, 1);
    cache.MoveEastWest(c.eastward, c.columns);
    cache.UpdateAllScopes();
    const std::uint32_t cols = cache.GetNumColumns();
    const std::uint32_t cu = c.eastward ? c.columns % cols : (cols - c.columns % cols) % cols;
    ExpectScopeMatches(cache, cu, 1, where);
    // Every cell of both discs is still IN with its own item; only the
    // others were queued.
    const auto after = ExpectedDisc(cache, cu, 1);
    std::uint32_t kept = 0;
    for (const auto& cell : before)
      if (after.count(cell)) {
        ++kept;
        EXPECT_EQ(cache.GetState(cell.first, cell.second), SCOPESTATE_IN) << where;
      }
    EXPECT_EQ(cache.GetNumInScope(), kept) << where;
    EXPECT_EQ(static_cast<std::uint32_t>(DrainOutgoing(cache, where)), before.size() - kept) << where;
    EXPECT_EQ(capture.assertions(), 0) << where;
  }
}

TEST(TSingleLevelSpatialCache, RandomWalkKeepsTheWindowEqualToTheDisc) {
  struct Case {
    std::uint32_t level;
    float radius;
  } const cases[] = {{0, 0.5f}, {1, 3.0f}, {2, 1.2f}, {3, 1.0f}, {3, 2.5f}, {4, 3.7f}, {4, 6.0f}, {5, 2.0f}};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    const int live = CellItem::s_live;
    {
      CellCache cache(c.level);
      cache.SetRadius(c.radius);
      std::uint32_t cu = 0, cv = 0;
      const std::uint32_t columns = cache.GetNumColumns(), rows = cache.GetNumRows();
      for (int step = 0; step < 200; ++step) {
        const std::string where =
            "level " + std::to_string(c.level) + " radius " + std::to_string(c.radius) + " step " + std::to_string(step);
        const std::uint32_t amount = 1 + next(cache.GetWidth() + 2);
        switch (next(5)) {
          case 0:
            cache.MoveNorth(amount);
            cv = cv >= amount ? cv - amount : 0;
            break;
          case 1:
            cache.MoveSouth(amount);
            cv = cv + amount >= rows ? rows - 1 : cv + amount;
            break;
          case 2:
            cache.MoveEastWest(true, amount);
            cu = (cu + amount) % columns;
            break;
          case 3:
            cache.MoveEastWest(false, amount);
            cu = (cu + columns - amount % columns) % columns;
            break;
          default: {
            // A new radius around the same centre.
            const float radius = 0.5f + static_cast<float>(next(20)) / 4.0f;
            cache.SetRadius(radius);
            break;
          }
        }
        // What a move queues is out of the window at once; a move past the
        // width may come back to cells it emptied, so look before updating.
        DrainOutgoing(cache, where);
        cache.UpdateAllScopes();
        ExpectScopeMatches(cache, cu, cv, where);
        DrainOutgoing(cache, where);
        // Load some of the waiting cells; the rest stay INCOMING.
        if (next(3) != 0) LoadIncoming(cache);
        ASSERT_EQ(CellItem::s_live, live + static_cast<int>(cache.GetNumInScope())) << where;
        if (HasFatalFailure()) return;
      }
    }
    EXPECT_EQ(CellItem::s_live, live);
    EXPECT_EQ(capture.assertions(), 0);
  }
}

TEST(TSingleLevelSpatialCache, NewRadiusKeepsTheItemsOfCellsStillInside) {
  CellCache cache(6);
  cache.SetRadius(3.0f);
  cache.MoveSouth(10);
  cache.MoveEastWest(true, 10);
  cache.UpdateAllScopes();
  LoadIncoming(cache);
  const std::uint32_t before = cache.GetNumInScope();
  cache.SetRadius(1.0f);
  ExpectScopeMatches(cache, 10, 10, "smaller");
  EXPECT_EQ(cache.GetNumInScope(), 5u);
  EXPECT_EQ(static_cast<std::uint32_t>(DrainOutgoing(cache, "smaller")), before - 5);
  cache.SetRadius(4.0f);
  ExpectScopeMatches(cache, 10, 10, "larger");
  EXPECT_EQ(cache.GetNumInScope(), 5u);
  EXPECT_EQ(cache.GetNumOutgoing(), 0u);
}

TEST(TSingleLevelSpatialCache, SetItemMovesTheCountsBetweenIncomingAndInScope) {
  ozv_test::ReportCapture capture;
  CellCache cache(6);
  cache.SetRadius(1.0f);
  cache.MoveSouth(4);
  cache.MoveEastWest(true, 4);
  cache.UpdateAllScopes();
  const QMID centre = Cell(4, 4, 6);
  TSmartPtr<CellItem> item = new CellItem(centre);
  struct Step {
    QMID cell;
    SCOPESTATE state;
    bool result;
    std::uint32_t in, incoming;
  } const steps[] = {
      {centre, SCOPESTATE_IN, true, 1, 4},
      {centre, SCOPESTATE_IN, true, 1, 4},
      {centre, SCOPESTATE_INCOMING, true, 0, 5},
      {Cell(3, 3, 6), SCOPESTATE_IN, false, 0, 5},  // corner: OUT
      {Cell(9, 4, 6), SCOPESTATE_IN, false, 0, 5},  // outside the window
      {Cell(4, 4, 7), SCOPESTATE_IN, false, 0, 5},  // another level
      {Cell(5, 4, 6), SCOPESTATE_IN, true, 1, 4},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(cache.SetItem(s.cell, item, s.state), s.result) << s.cell.GetAdjU() << "," << s.cell.GetAdjV();
    EXPECT_EQ(cache.GetNumInScope(), s.in);
    EXPECT_EQ(cache.GetNumIncoming(), s.incoming);
  }
  EXPECT_EQ(capture.assertions(), 0);
  EXPECT_FALSE(cache.SetItem(centre, item, SCOPESTATE_OUT));
  EXPECT_TRUE(capture.contains(
      "TSingleLevelSpatialCache<ItemType>::SetItem: state must be SCOPESTATE_IN or SCOPESTATE_INCOMING"));
}

// A level whose parent is a cache the test controls.
class ChildCache : public CellCache {
 public:
  ChildCache(std::uint32_t level, CellCache* parent) : CellCache(level), m_parent(parent) {}

 protected:
  CellCache* GetParentCache() override { return m_parent; }

 private:
  CellCache* m_parent;
};

TEST(TSingleLevelSpatialCache, CellWhoseParentIsOutNeverBecomesIncoming) {
  CellCache parent(4);
  parent.MoveSouth(3);
  parent.MoveEastWest(true, 3);
  parent.UpdateAllScopes();  // only (3, 3)
  ChildCache child(5, &parent);
  child.SetRadius(2.0f);
  child.MoveSouth(6);
  child.MoveEastWest(true, 6);
  child.UpdateAllScopes();
  for (std::uint32_t v = 4; v <= 8; ++v)
    for (std::uint32_t u = 4; u <= 8; ++u) {
      const bool parentIn = u / 2 == 3 && v / 2 == 3;
      const bool inDisc = (u - 6.0) * (u - 6.0) + (v - 6.0) * (v - 6.0) <= 4.0;
      EXPECT_EQ(child.GetState(u, v) != SCOPESTATE_OUT, parentIn && inDisc) << u << "," << v;
    }
  // The parent moves on: its old cell goes OUT and the children follow.
  LoadIncoming(child);
  parent.MoveEastWest(true, 1);
  parent.UpdateAllScopes();
  child.UpdateAllScopes();
  EXPECT_EQ(child.GetNumInScope(), 0u);
  EXPECT_EQ(child.GetNumOutgoing(), 4u);
  // Under the parent's new cell only (8, 6) lies in the disc.
  EXPECT_EQ(child.GetNumIncoming(), 1u);
  EXPECT_EQ(child.GetState(8, 6), SCOPESTATE_INCOMING);
}

// Takes every outgoing item of a flush; each cell waits INCOMING, without
// an item, to be loaded again.
std::uint32_t DrainFlushed(CellCache& cache) {
  std::uint32_t n = 0;
  QMID cell;
  TSmartPtr<CellItem> item;
  while (cache.GetOutgoingItem(&cell, &item)) {
    ++n;
    EXPECT_EQ(item->cell, cell);
    const auto* entry =
        cache.GetEntry(static_cast<std::uint32_t>(cell.GetAdjU()), static_cast<std::uint32_t>(cell.GetAdjV()));
    EXPECT_EQ(entry->GetState(), SCOPESTATE_INCOMING);
    EXPECT_EQ(entry->GetItem(), nullptr);
  }
  return n;
}

TEST(TSingleLevelSpatialCache, FlushQueuesEveryLoadedItemAndLeavesItsCellIncoming) {
  CellCache cache(5);
  cache.SetRadius(2.0f);
  cache.MoveSouth(7);
  cache.UpdateAllScopes();
  LoadIncoming(cache);
  // Ten loaded, three still incoming.
  std::uint32_t dropped = 0;
  for (std::uint32_t v = cache.GetMinV(); v <= cache.GetMaxV() && dropped < 3; ++v)
    for (std::uint32_t i = 0; i < cache.GetWidth() && dropped < 3; ++i) {
      const std::uint32_t u = (cache.GetMinU() + i) % cache.GetNumColumns();
      if (cache.GetState(u, v) != SCOPESTATE_IN) continue;
      ASSERT_TRUE(cache.SetItem(Cell(u, v, 5), nullptr, SCOPESTATE_INCOMING));
      ++dropped;
    }
  ASSERT_EQ(cache.GetNumInScope(), 10u);
  cache.Flush();
  EXPECT_EQ(cache.GetNumInScope(), 0u);
  EXPECT_EQ(cache.GetNumIncoming(), 13u);
  EXPECT_EQ(cache.GetNumOutgoing(), 10u);
  EXPECT_EQ(DrainFlushed(cache), 10u);
  EXPECT_EQ(CellItem::s_live, 0);
}

TEST(TSingleLevelSpatialCache, OutgoingQueueGrowsPastItsFirstCapacity) {
  CellCache cache(9);
  cache.SetRadius(12.0f);
  cache.MoveSouth(100);
  cache.UpdateAllScopes();
  LoadIncoming(cache);
  const std::uint32_t in = cache.GetNumInScope();
  ASSERT_GT(in, 256u);
  cache.Flush();
  EXPECT_EQ(cache.GetNumOutgoing(), in);
  EXPECT_EQ(DrainFlushed(cache), in);
}

}  // namespace
