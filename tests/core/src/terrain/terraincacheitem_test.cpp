#include "core/src/terrain/terraincacheitem.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/terrain/texturing/texturing_services.h"
#include "tests/core/src/terrain/terraincache_doubles.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::CountedDemContext;
using ozv_test::CountedGeometry;
using ozv_test::CountedTexture;
using ozv_test::CountedVersion;

using Item = TSmartPtr<CTerrainCacheItem>;

// An item at (u, v, level) with its four children.
struct Family {
  Item parent;
  Item children[4];
  explicit Family(QMID q) : parent(CTerrainCacheItem::CreateCacheItem(q)) {
    for (int b = 0; b < 4; ++b) {
      children[b] = CTerrainCacheItem::CreateCacheItem(
          QMID(q.GetAdjU() * 2 + (b & 1), q.GetAdjV() * 2 + (b >> 1), q.GetLevel() + 1));
      parent->SetChild(static_cast<std::uint32_t>(b), children[b].Get());
    }
  }
};

TEST(CTerrainCacheItem, ChildLinksAreCheckedAgainstTheCellAndStoredAnyway) {
  Item parent = CTerrainCacheItem::CreateCacheItem(QMID(5, 3, 8));
  Item eastChild = CTerrainCacheItem::CreateCacheItem(QMID(11, 6, 9));
  Item other = CTerrainCacheItem::CreateCacheItem(QMID(11, 7, 9));
  parent->SetChild(3, other.Get());
  Item south = CTerrainCacheItem::CreateCacheItem(QMID(10, 7, 9));
  parent->SetChild(2, south.Get());
  struct Step {
    std::uint32_t branch;
    CTerrainCacheItem* child;
    int reports;
  } const steps[] = {{1, eastChild.Get(), 0}, {0, eastChild.Get(), 1}, {2, nullptr, 0}};
  for (const Step& s : steps) {
    ozv_test::ReportCapture capture;
    parent->SetChild(s.branch, s.child);
    EXPECT_EQ(parent->GetChild(s.branch), s.child) << s.branch;
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "GetBranch"), s.reports) << s.branch;
  }
  // Clearing branch 2 left the others alone.
  EXPECT_EQ(parent->GetChild(0), eastChild.Get());
  EXPECT_EQ(parent->GetChild(1), eastChild.Get());
  EXPECT_EQ(parent->GetChild(3), other.Get());
  EXPECT_EQ(other->m_cRef.load(), 2);
  EXPECT_EQ(south->m_cRef.load(), 1);
}

TEST(CTerrainCacheItem, FinerTextureShieldsItsSubtree) {
  Family f(QMID(100, 50, 10));
  Item grandchild = CTerrainCacheItem::CreateCacheItem(QMID(400, 200, 12));
  f.children[0]->SetChild(0, grandchild.Get());
  TSmartPtr<CountedTexture> level12 = new CountedTexture(QMID(200, 100, 11 + 1));
  TSmartPtr<CountedTexture> level10 = new CountedTexture(QMID(100, 50, 10));
  TSmartPtr<CountedTexture> coarse = new CountedTexture(QMID(25, 12, 8));
  f.children[0]->m_textureWorkState = CTerrainCacheItem::TEXTURE_WORK_REQUESTED;
  f.children[0]->SetPrimaryTexture(level12.Get());
  EXPECT_EQ(f.children[0]->m_textureWorkState, static_cast<std::uint32_t>(CTerrainCacheItem::TEXTURE_WORK_SETTLED));
  EXPECT_EQ(grandchild->GetPrimaryTexture(), level12.Get());
  f.parent->SetPrimaryTexture(level10.Get());
  EXPECT_EQ(f.parent->GetPrimaryTexture(), level10.Get());
  EXPECT_EQ(f.children[0]->GetPrimaryTexture(), level12.Get());
  EXPECT_EQ(grandchild->GetPrimaryTexture(), level12.Get());
  for (int b = 1; b < 4; ++b) EXPECT_EQ(f.children[b]->GetPrimaryTexture(), level10.Get()) << b;
  // Coarser than what the parent holds: nothing changes.
  f.parent->SetPrimaryTexture(coarse.Get());
  EXPECT_EQ(f.parent->GetPrimaryTexture(), level10.Get());
  EXPECT_EQ(coarse->m_cRef.load(), 1);
}

TEST(CTerrainCacheItem, WholeSubtreeVisibilityGoesDownPartlyVisibleStays) {
  Family f(QMID(6, 4, 5));
  Item grandchild = CTerrainCacheItem::CreateCacheItem(QMID(24, 16, 7));
  f.children[0]->SetChild(0, grandchild.Get());
  EXPECT_EQ(grandchild->GetVisibility(), static_cast<std::uint32_t>(CTerrainCacheItem::VISIBILITY_NONE));
  f.parent->SetVisibility(CTerrainCacheItem::VISIBILITY_PARTLY);
  EXPECT_EQ(f.parent->GetVisibility(), static_cast<std::uint32_t>(CTerrainCacheItem::VISIBILITY_PARTLY));
  for (const Item& c : f.children) EXPECT_EQ(c->GetVisibility(), static_cast<std::uint32_t>(CTerrainCacheItem::VISIBILITY_NONE));
  f.parent->SetVisibility(CTerrainCacheItem::VISIBILITY_INSIDE);
  for (const Item& c : f.children) EXPECT_EQ(c->GetVisibility(), static_cast<std::uint32_t>(CTerrainCacheItem::VISIBILITY_INSIDE));
  EXPECT_EQ(grandchild->GetVisibility(), static_cast<std::uint32_t>(CTerrainCacheItem::VISIBILITY_INSIDE));
  // A new child takes its parent's visibility.
  Item late = CTerrainCacheItem::CreateCacheItem(QMID(13, 8, 6));
  f.parent->SetChild(1, late.Get());
  EXPECT_EQ(late->GetVisibility(), static_cast<std::uint32_t>(CTerrainCacheItem::VISIBILITY_INSIDE));
}

TEST(CTerrainCacheItem, NeedsUpdateWhenTextureOrElevationMovedOn) {
  const QMID cell(40, 20, 9);
  struct Case {
    const char* name;
    bool dem, texture, pending, pendingKeyMatches, geometry, pendingGeometry;
    std::uint32_t geometryCount;
    bool expected;
  } const cases[] = {
      {"no elevation, no geometry", false, false, false, true, false, false, 0, false},
      {"no geometry", true, false, false, true, false, false, 0, true},
      {"geometry up to date", true, false, false, true, true, false, 7, false},
      {"geometry behind the elevation", true, false, false, true, true, false, 6, true},
      {"pending geometry up to date", true, false, false, true, true, true, 7, false},
      {"texture not yet taken", true, true, false, true, true, false, 7, true},
      {"texture taken", true, true, true, true, true, false, 7, false},
      {"taken version of another cell", true, true, true, false, true, false, 7, true},
  };
  for (const Case& c : cases) {
    Item item = CTerrainCacheItem::CreateCacheItem(cell);
    if (c.dem) item->m_pDemArrayContext = new CountedDemContext(cell, 7);
    TSmartPtr<CountedTexture> texture = new CountedTexture(QMID(20, 10, 8));
    texture->m_version = new CountedVersion(c.pendingKeyMatches ? QMID(20, 10, 8) : QMID(21, 10, 8));
    if (c.texture) item->SetPrimaryTexture(texture.Get());
    if (c.pending) item->SetPrimaryTextureToPending();
    if (c.geometry) item->m_pGeometry = new CountedGeometry(cell, c.pendingGeometry ? 1 : c.geometryCount);
    if (c.pendingGeometry) item->m_pPendingGeometry = new CountedGeometry(cell, c.geometryCount);
    EXPECT_EQ(item->NeedsUpdate(), c.expected) << c.name;
  }
  EXPECT_EQ(CountedVersion::s_live, 0);
}

TEST(CTerrainCacheItem, TextureHandOverTakesAndReleasesVersions) {
  ozv_test::ReportCapture capture;
  {
    Item item = CTerrainCacheItem::CreateCacheItem(QMID(1, 1, 3));
    item->SetPrimaryTextureToPending();
    item->SetPendingTextureToActive();
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "m_pPrimaryTexture != NULL"), 1);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "m_pPendingTexture != NULL"), 1);
    EXPECT_EQ(item->GetPendingTexture(), nullptr);
    EXPECT_EQ(item->GetActiveTexture(), nullptr);
    TSmartPtr<CountedTexture> texture = new CountedTexture(QMID(1, 1, 3));
    texture->m_version = new CountedVersion(QMID(1, 1, 3));
    item->SetPrimaryTexture(texture.Get());
    item->SetPrimaryTextureToPending();
    item->SetPendingTextureToActive();
    EXPECT_EQ(item->GetActiveTexture(), item->GetPendingTexture());
    // The texture's own reference, the pending one and the active one.
    EXPECT_EQ(texture->m_version->m_refs, 3);
    item->SetPrimaryTextureToPending();
    EXPECT_EQ(texture->m_version->m_refs, 3);
  }
  EXPECT_EQ(CountedVersion::s_live, 0);
  EXPECT_EQ(CountedTexture::s_live, 0);
}

TEST(CTerrainCacheItem, ItemsOutliveOnePoolPageAndLetGoOfOutgoingChildren) {
  std::vector<Item> items;
  for (std::int32_t i = 0; i < 300; ++i) items.push_back(CTerrainCacheItem::CreateCacheItem(QMID(i, 0, 12)));
  ASSERT_NE(items.back().Get(), nullptr);
  EXPECT_EQ(items[299]->GetQmid(), QMID(299, 0, 12));
  Family f(QMID(3, 3, 4));
  f.children[2]->m_bOutgoing = 1;
  f.parent->ReleaseOutgoingChildren();
  EXPECT_EQ(f.parent->GetChild(2), nullptr);
  EXPECT_EQ(f.parent->GetChild(3), f.children[3].Get());
  EXPECT_EQ(f.children[2]->m_cRef.load(), 1);
}

}  // namespace
