#include "core/src/terrain/terraincache.h"

#include <algorithm>

namespace {

// Newest first; primary thread only.
CTerrainCache* g_pTerrainCaches = nullptr;

}  // namespace

CTerrainCache::CTerrainCache() {
  m_pNextCache = g_pTerrainCaches;
  g_pTerrainCaches = this;
}

CTerrainCache::~CTerrainCache() {
  for (CTerrainCache** link = &g_pTerrainCaches; *link; link = &(*link)->m_pNextCache)
    if (*link == this) {
      *link = m_pNextCache;
      break;
    }
  // Parents hold their children: cut the links so no item outlives the
  // cache through a chain of children.
  for (std::uint32_t level = GetMaxLevel(); level > GetMinLevel(); --level) {
    Iterator it;
    TSmartPtr<CTerrainCacheItem> item;
    for (bool ok = GetFirstItem(&it, SCOPESTATE_IN, level, level, nullptr, &item); ok;
         ok = GetNextItem(&it, nullptr, &item))
      if (item)
        for (std::uint32_t branch = 0; branch < 4; ++branch) item->SetChild(branch, nullptr);
  }
}

bool CTerrainCache::SetMinLevel(std::uint32_t level) {
  if (level < MIN_LEVEL_FLOOR || level > LEVEL_CEILING) return false;
  return TMultiLevelSpatialCache::SetMinLevel(level);
}

bool CTerrainCache::SetMaxLevel(std::uint32_t level) {
  if (level < MAX_LEVEL_FLOOR || level > LEVEL_CEILING) return false;
  return TMultiLevelSpatialCache::SetMaxLevel(level);
}

float CTerrainCache::ValidateRadius(std::uint32_t /*level*/, float radius) {
  return radius < MIN_RADIUS ? MIN_RADIUS : radius;
}

template <class T, class Take>
T* CTerrainCache::FindNearest(const QMID& qmid, std::uint32_t levelsUp, Take take) const {
  if (qmid.GetLevel() < 0 || qmid.GetAdjU() < 0 || qmid.GetAdjV() < 0) return nullptr;
  std::int64_t level = qmid.GetLevel();
  std::uint32_t u = static_cast<std::uint32_t>(qmid.GetAdjU());
  std::uint32_t v = static_cast<std::uint32_t>(qmid.GetAdjV());
  if (level > GetMaxLevel()) {
    const std::int64_t shift = level - GetMaxLevel();
    u = shift < 32 ? u >> shift : 0;
    v = shift < 32 ? v >> shift : 0;
    level = GetMaxLevel();
  }
  if (level < GetMinLevel()) return nullptr;
  const std::int64_t lowest = std::max<std::int64_t>(GetMinLevel(), level - std::int64_t{levelsUp});
  QMID cell(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), static_cast<std::int32_t>(level));
  for (;;) {
    TSmartPtr<CTerrainCacheItem> item;
    if (FindNearestEnclosingItem(cell, &item) == SCOPESTATE_OUT || !item) return nullptr;
    const QMID at = item->GetQmid();
    if (at.GetLevel() < lowest) return nullptr;
    if (T* found = take(*item)) return found;
    if (at.GetLevel() == lowest) return nullptr;
    cell = at.GetParent();
  }
}

CTerrainDemArrayContext* CTerrainCache::FindNearestDemArrayContext(const QMID& qmid, std::uint32_t levelsUp) const {
  return FindNearest<CTerrainDemArrayContext>(qmid, levelsUp, [](CTerrainCacheItem& item) -> CTerrainDemArrayContext* {
    CTerrainDemArrayContext* context = item.m_pDemArrayContext.Get();
    return context && context->GetResourceState() != TerrainResource::STATE_LOADING ? context : nullptr;
  });
}

CompositeTexture* CTerrainCache::FindNearestPrimaryTexture(const QMID& qmid) const {
  return FindNearest<CompositeTexture>(qmid, 30,
                                       [](CTerrainCacheItem& item) { return item.GetPrimaryTexture(); });
}

CTerrainCacheItem* CTerrainCache::FindOwnItem(const QMID& qmid) const {
  if (qmid.GetLevel() < static_cast<std::int32_t>(GetMinLevel()) ||
      qmid.GetLevel() > static_cast<std::int32_t>(GetMaxLevel()))
    return nullptr;
  TSmartPtr<CTerrainCacheItem> item;
  if (FindItem(qmid, &item) == SCOPESTATE_OUT) return nullptr;
  // The cache entry keeps the item alive.
  return item.Get();
}

TerrainDemArray* CTerrainCache::FindDemArray(const QMID& qmid) {
  for (const CTerrainCache* cache = g_pTerrainCaches; cache; cache = cache->m_pNextCache) {
    const CTerrainCacheItem* item = cache->FindOwnItem(qmid);
    TerrainDemArray* array = item && item->m_pDemArrayContext ? item->m_pDemArrayContext->GetDemArray() : nullptr;
    if (array && array->GetKey() == qmid) return array;
  }
  return nullptr;
}

CompositeTexture* CTerrainCache::FindPrimaryTexture(const QMID& qmid) {
  for (const CTerrainCache* cache = g_pTerrainCaches; cache; cache = cache->m_pNextCache) {
    const CTerrainCacheItem* item = cache->FindOwnItem(qmid);
    CompositeTexture* texture = item ? item->GetPrimaryTexture() : nullptr;
    if (texture && texture->GetKey() == qmid) return texture;
  }
  return nullptr;
}
