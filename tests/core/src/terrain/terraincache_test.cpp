#include "core/src/terrain/terraincache.h"

#include <gtest/gtest.h>

#include "tests/core/src/terrain/terraincache_doubles.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::CountedDemArray;
using ozv_test::CountedDemContext;
using ozv_test::CountedTexture;

QMIC Corner(std::uint32_t u, std::uint32_t v, std::uint32_t level) {
  return QMIC{static_cast<std::int32_t>(u << (30 - level)), static_cast<std::int32_t>(v << (30 - level))};
}

// A new item stored IN on a cell the cache wants.
TSmartPtr<CTerrainCacheItem> Load(CTerrainCache& cache, const QMID& cell) {
  TSmartPtr<CTerrainCacheItem> item = CTerrainCacheItem::CreateCacheItem(cell);
  EXPECT_TRUE(cache.SetItem(cell, item.Get(), SCOPESTATE_IN));
  return item;
}

TEST(CTerrainCache, LevelsAndRadiusKeepToTheTerrainLimits) {
  ozv_test::ReportCapture capture;
  CTerrainCache cache;
  EXPECT_EQ(cache.GetMinLevel(), 2u);
  EXPECT_EQ(cache.GetMaxLevel(), 15u);
  EXPECT_TRUE(cache.SetRadius(2.5f));
  struct Step {
    bool max;
    std::uint32_t level;
    bool accepted;
    std::uint32_t changes;
  } const steps[] = {{true, 6, false, 0}, {true, 30, false, 0}, {false, 1, false, 0}, {false, 30, false, 0},
                     {true, 20, true, 1}, {true, 20, true, 0},  {false, 2, true, 0},  {false, 3, true, 1}};
  for (const Step& s : steps) {
    const std::uint32_t count = cache.GetChangeCount();
    EXPECT_EQ(s.max ? cache.SetMaxLevel(s.level) : cache.SetMinLevel(s.level), s.accepted) << s.level;
    EXPECT_EQ(cache.GetChangeCount() - count, s.changes) << s.level;
  }
  EXPECT_EQ(cache.GetMaxLevel(), 20u);
  for (std::uint32_t level = 16; level <= 20; ++level) EXPECT_EQ(cache.GetRadius(level), 2.5f) << level;
  // Fewer than two cells are taken as two.
  EXPECT_TRUE(cache.SetRadius(1.0f));
  EXPECT_EQ(cache.GetRadius(12), 2.0f);
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(CTerrainCache, NearestElevationContextSkipsThoseStillLoading) {
  CTerrainCache cache;
  cache.SetRadius(2.0f);
  const QMID fine(1000, 600, 12);
  cache.SetCenter(Corner(1000, 600, 12));
  auto itemAt = [&](int up) {
    const QMID q(fine.GetAdjU() >> up, fine.GetAdjV() >> up, fine.GetLevel() - up);
    return Load(cache, q);
  };
  TSmartPtr<CTerrainCacheItem> i12 = itemAt(0), i11 = itemAt(1), i10 = itemAt(2), i9 = itemAt(3);
  TSmartPtr<CountedDemContext> loading = new CountedDemContext(i12->GetQmid(), 0);
  loading->SetResourceState(TerrainResource::STATE_LOADING);
  TSmartPtr<CountedDemContext> ready10 = new CountedDemContext(i10->GetQmid(), 0);
  ready10->SetResourceState(TerrainResource::STATE_READY);
  i12->m_pDemArrayContext = loading.Get();
  i10->m_pDemArrayContext = ready10.Get();
  struct Case {
    QMID cell;
    std::uint32_t up;
    CTerrainDemArrayContext* expected;
  } const cases[] = {
      {fine, 5, ready10.Get()},
      {fine, 1, nullptr},                           // level 10 lies beyond the reach
      // Brought to level 15 first, so the reach counts from there.
      {QMID(1000 << 8, 600 << 8, 20), 5, ready10.Get()},
      {QMID(1000 << 8, 600 << 8, 20), 4, nullptr},
      {QMID(500, 300, 11), 0, nullptr},
      {QMID(0, 0, 1), 5, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cache.FindNearestDemArrayContext(c.cell, c.up), c.expected) << c.cell.GetLevel() << " up " << c.up;
  TSmartPtr<CountedTexture> texture = new CountedTexture(i9->GetQmid());
  i9->SetPrimaryTexture(texture.Get());
  EXPECT_EQ(cache.FindNearestPrimaryTexture(fine), texture.Get());
}

TEST(CTerrainCache, ArraysAndTexturesAreFoundInAnyCacheByTheirOwnCell) {
  const QMID cell(300, 200, 10);
  CTerrainCache older;
  older.SetRadius(2.0f);
  older.SetCenter(Corner(300, 200, 10));
  TSmartPtr<CTerrainCacheItem> inOlder = Load(older, cell);
  CountedDemArray olderArray(cell);
  TSmartPtr<CountedDemContext> olderContext = new CountedDemContext(cell, 0);
  olderContext->m_array = &olderArray;
  inOlder->m_pDemArrayContext = olderContext.Get();
  TSmartPtr<CountedTexture> coarseTexture = new CountedTexture(QMID(150, 100, 9));
  inOlder->SetPrimaryTexture(coarseTexture.Get());

  EXPECT_EQ(CTerrainCache::FindDemArray(cell), &olderArray);
  // A texture of an ancestor cell drawn here is not this cell's own.
  EXPECT_EQ(CTerrainCache::FindPrimaryTexture(cell), nullptr);
  {
    CTerrainCache newer;
    newer.SetRadius(2.0f);
    newer.SetCenter(Corner(300, 200, 10));
    TSmartPtr<CTerrainCacheItem> inNewer = Load(newer, cell);
    CountedDemArray newerArray(cell);
    TSmartPtr<CountedDemContext> newerContext = new CountedDemContext(cell, 0);
    newerContext->m_array = &newerArray;
    inNewer->m_pDemArrayContext = newerContext.Get();
    TSmartPtr<CountedTexture> ownTexture = new CountedTexture(cell);
    inNewer->SetPrimaryTexture(ownTexture.Get());
    EXPECT_EQ(CTerrainCache::FindDemArray(cell), &newerArray);
    EXPECT_EQ(CTerrainCache::FindPrimaryTexture(cell), ownTexture.Get());
    // An array keyed to another cell does not answer.
    CountedDemArray stray(QMID(301, 200, 10));
    newerContext->m_array = &stray;
    EXPECT_EQ(CTerrainCache::FindDemArray(cell), &olderArray);
    EXPECT_EQ(CTerrainCache::FindDemArray(QMID(300, 200, 16)), nullptr);
  }
  // The destroyed cache left the list.
  EXPECT_EQ(CTerrainCache::FindDemArray(cell), &olderArray);
}

TEST(CTerrainCache, DestructionCutsTheChildLinksSoEveryItemGoes) {
  TSmartPtr<CTerrainCacheItem> parent, child;
  CTerrainCacheItem* childSeen = nullptr;
  {
    CTerrainCache cache;
    cache.SetRadius(2.0f);
    cache.SetCenter(Corner(40, 20, 12));
    parent = Load(cache, QMID(20, 10, 11));
    child = Load(cache, QMID(40, 20, 12));
    parent->SetChild(0, child.Get());
    child->SetChild(0, nullptr);
    childSeen = child.Get();
    EXPECT_EQ(child->m_cRef.load(), 3);  // cache, parent, test
  }
  EXPECT_EQ(parent->GetChild(0), nullptr);
  EXPECT_EQ(childSeen->m_cRef.load(), 1);
}

}  // namespace
