// The terrain's cache of cells, one per terrain view: a multi-level
// spatial cache of terrain cache items with the terrain's limits on levels
// and radius. Every terrain cache is listed, so cached elevation arrays and
// composited textures can be found across all views. Primary thread only.
#pragma once

#include <cstdint>

#include "core/src/include/tmultilevelspatialcache.h"
#include "core/src/terrain/terraincacheitem.h"

class CTerrainCache final : public TMultiLevelSpatialCache<CTerrainCacheItem> {
 public:
  static constexpr std::uint32_t MIN_LEVEL_FLOOR = 2;
  static constexpr std::uint32_t MAX_LEVEL_FLOOR = 7;
  static constexpr std::uint32_t LEVEL_CEILING = 29;
  static constexpr float MIN_RADIUS = 2.0f;

  CTerrainCache();
  ~CTerrainCache() override;

  // Levels 2 to 29 for the coarsest, 7 to 29 for the finest.
  bool SetMinLevel(std::uint32_t level) override;
  bool SetMaxLevel(std::uint32_t level) override;
  // At least two cells.
  float ValidateRadius(std::uint32_t level, float radius) override;

  // The elevation context of the cell or its nearest enclosing cell, at
  // most `levelsUp` levels coarser, skipping contexts still loading.
  CTerrainDemArrayContext* FindNearestDemArrayContext(const QMID& qmid, std::uint32_t levelsUp) const;
  // The primary texture of the cell or its nearest enclosing cell.
  CompositeTexture* FindNearestPrimaryTexture(const QMID& qmid) const;

  // The cell's own elevation array or composited texture in any terrain
  // cache, newest cache first; null when none holds one of that very cell.
  static TerrainDemArray* FindDemArray(const QMID& qmid);
  static CompositeTexture* FindPrimaryTexture(const QMID& qmid);

 private:
  // Walks enclosing items from the cell up to `levelsUp` levels coarser;
  // `take` answers what an item offers, or null to go one level up.
  template <class T, class Take>
  T* FindNearest(const QMID& qmid, std::uint32_t levelsUp, Take take) const;
  // The item of exactly this cell, when the cache holds one.
  CTerrainCacheItem* FindOwnItem(const QMID& qmid) const;

  CTerrainCache* m_pNextCache = nullptr;
};
