// TMultiLevelSpatialCache: one TSingleLevelSpatialCache per quad-mesh level
// between a minimum and a maximum, sharing one centre and one radius. Each
// level judges its own cells; no level gates another. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/include/tsinglelevelspatialcache.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/libraries/qmid/qmid.h"

template <class ItemType>
class TMultiLevelSpatialCache {
 public:
  using SingleLevelCache = TSingleLevelSpatialCache<ItemType>;
  static constexpr std::uint32_t MAX_LEVEL = SingleLevelCache::MAX_LEVEL;
  static constexpr float DEFAULT_RADIUS = 0.5f;

  // A walk over the entries of some states between two levels; it ends as
  // soon as the centre, the radius or the level range has changed.
  struct Iterator {
    std::uint32_t changeCount = 0;
    std::uint32_t stateMask = 0;
    std::uint32_t level = 0;
    std::uint32_t lastLevel = 0;
    std::uint32_t index = 0;
  };

  static constexpr std::uint32_t DEFAULT_MIN_LEVEL = 2;
  static constexpr std::uint32_t DEFAULT_MAX_LEVEL = 15;
  // Every level of the range holds its centre cell's entry, OUT until a
  // radius or a centre is set.
  TMultiLevelSpatialCache() : TMultiLevelSpatialCache(DEFAULT_MIN_LEVEL, DEFAULT_MAX_LEVEL) {}

  TMultiLevelSpatialCache(std::uint32_t minLevel, std::uint32_t maxLevel) {
    if (maxLevel > MAX_LEVEL || minLevel > maxLevel) {
      OZV_ASSERT(maxLevel <= MAX_LEVEL && minLevel <= maxLevel);
      if (maxLevel > MAX_LEVEL) maxLevel = MAX_LEVEL;
      if (minLevel > maxLevel) minLevel = maxLevel;
    }
    m_uMinLevel = minLevel;
    m_uMaxLevel = maxLevel;
    for (std::uint32_t level = minLevel; level <= maxLevel; ++level) m_levels[level] = new Level(this, level);
  }

  TMultiLevelSpatialCache(const TMultiLevelSpatialCache&) = delete;
  TMultiLevelSpatialCache& operator=(const TMultiLevelSpatialCache&) = delete;

  virtual ~TMultiLevelSpatialCache() {
    // Finest first: no level outlives its parent.
    for (std::uint32_t level = MAX_LEVEL + 1; level-- > 0;) delete m_levels[level];
  }

  // --- levels --------------------------------------------------------------

  // Levels that go drop their items without outgoing records.
  virtual bool SetMinLevel(std::uint32_t level) {
    CheckThread();
    if (level > MAX_LEVEL || level > m_uMaxLevel) {
      OZV_ASSERT_MSG(false, "TMultiLevelSpatialCache::SetMinLevel: level out of range");
      return false;
    }
    if (level == m_uMinLevel) return true;
    for (std::uint32_t l = m_uMinLevel; l < level; ++l) DestroyLevel(l);
    const std::uint32_t oldMin = m_uMinLevel;
    m_uMinLevel = level;
    for (std::uint32_t l = level; l < oldMin; ++l) CreateLevel(l);
    LevelRangeChanged();
    return true;
  }

  virtual bool SetMaxLevel(std::uint32_t level) {
    CheckThread();
    if (level > MAX_LEVEL || level < m_uMinLevel) {
      OZV_ASSERT_MSG(false, "TMultiLevelSpatialCache::SetMaxLevel: level out of range");
      return false;
    }
    if (level == m_uMaxLevel) return true;
    for (std::uint32_t l = level + 1; l <= m_uMaxLevel; ++l) DestroyLevel(l);
    const std::uint32_t oldMax = m_uMaxLevel;
    m_uMaxLevel = level;
    for (std::uint32_t l = oldMax + 1; l <= level; ++l) CreateLevel(l);
    LevelRangeChanged();
    return true;
  }

  std::uint32_t GetMinLevel() const { return m_uMinLevel; }
  std::uint32_t GetMaxLevel() const { return m_uMaxLevel; }

  // --- radius --------------------------------------------------------------

  // What a level makes of a radius before using it.
  virtual float ValidateRadius(std::uint32_t /*level*/, float radius) { return radius; }

  // Every level's radius. A level whose radius differs from the one given
  // (a clamped level always does) counts a change; false when a radius is
  // refused or a level failed.
  bool SetRadius(float radius) {
    CheckThread();
    if (!(radius > 0.0f) || !std::isfinite(radius)) return false;
    bool ok = true;
    for (std::uint32_t level = m_uMinLevel; level <= m_uMaxLevel; ++level) {
      Level* cache = m_levels[level];
      if (!cache) {
        ok = false;
        continue;
      }
      if (cache->GetRadius() != radius) ++m_uChangeCount;
      ok = cache->SetRadius(radius) && ok;
    }
    if (m_fRadius != radius) ++m_uChangeCount;
    m_fRadius = radius;
    return ok;
  }

  // One level's radius; false for a level outside the range or a refused
  // radius.
  bool SetRadius(std::uint32_t level, float radius) {
    CheckThread();
    Level* cache = LevelOf(level);
    if (!cache || !(radius > 0.0f) || !std::isfinite(radius)) return false;
    if (cache->GetRadius() != radius) ++m_uChangeCount;
    return cache->SetRadius(radius);
  }

  // The radius last given for all levels.
  float GetRadius() const {
    CheckThread();
    return m_fRadius;
  }

  // A level's radius as clamped to its grid; 0 outside the range.
  float GetRadius(std::uint32_t level) const {
    CheckThread();
    const Level* cache = LevelOf(level);
    return cache ? cache->GetRadius() : 0.0f;
  }

  // --- centre --------------------------------------------------------------

  // Moves every level's window to the cell that holds a level-30 position,
  // the shorter way round the earth (a tie goes east).
  void SetCenter(const QMIC& position) {
    CheckThread();
    m_center = position.Normalized();
    for (std::uint32_t level = m_uMinLevel; level <= m_uMaxLevel; ++level) {
      Level* cache = m_levels[level];
      if (!cache) continue;
      cache->m_bChanged = MoveLevel(*cache, m_center);
      if (cache->m_bChanged) {
        cache->UpdateAllScopes();
        ++m_uChangeCount;
      }
    }
  }

  // Whether the last SetCenter moved the level's window.
  bool CenterHasChanged(std::uint32_t level) const {
    CheckThread();
    const Level* cache = LevelOf(level);
    if (!cache) OZV_ASSERT_MSG(false, "m_paLevels[uLevel]");
    return cache && cache->m_bChanged;
  }

  // --- lookups -------------------------------------------------------------

  SCOPESTATE FindItem(const QMID& cell, TSmartPtr<ItemType>* item) const {
    CheckThread();
    if (item) *item = nullptr;
    const typename SingleLevelCache::Entry* entry = EntryOf(cell);
    if (!entry) return SCOPESTATE_OUT;
    if (item) *item = entry->GetItem();
    return entry->GetState();
  }

  // The cell's own entry or that of the nearest enclosing cell, at the
  // cell's level or coarser, that is in scope and, when an item is asked
  // for, has one.
  SCOPESTATE FindNearestEnclosingItem(const QMID& cell, TSmartPtr<ItemType>* item) const {
    CheckThread();
    if (item) *item = nullptr;
    if (cell.GetAdjU() < 0 || cell.GetAdjV() < 0 || cell.GetLevel() < static_cast<std::int32_t>(m_uMinLevel))
      return SCOPESTATE_OUT;
    std::uint32_t u = static_cast<std::uint32_t>(cell.GetAdjU());
    std::uint32_t v = static_cast<std::uint32_t>(cell.GetAdjV());
    std::uint32_t level = static_cast<std::uint32_t>(cell.GetLevel());
    if (level > m_uMaxLevel) {
      const std::uint32_t shift = level - m_uMaxLevel;
      u = shift < 32 ? u >> shift : 0;
      v = shift < 32 ? v >> shift : 0;
      level = m_uMaxLevel;
    }
    for (;; --level, u /= 2, v /= 2) {
      if (const Level* cache = m_levels[level]) {
        // Level 1 has a single column under the two halves of level 2.
        const typename SingleLevelCache::Entry* entry = cache->GetEntry(u % cache->GetNumColumns(), v);
        if (entry && entry->GetState() != SCOPESTATE_OUT && (!item || entry->GetItem())) {
          if (item) *item = entry->GetItem();
          return entry->GetState();
        }
      }
      if (level == m_uMinLevel) break;
    }
    return SCOPESTATE_OUT;
  }

  SCOPESTATE GetScopeState(const QMID& cell) const {
    CheckThread();
    const typename SingleLevelCache::Entry* entry = EntryOf(cell);
    return entry ? entry->GetState() : SCOPESTATE_OUT;
  }

  bool SetItem(const QMID& cell, ItemType* item, SCOPESTATE state) {
    CheckThread();
    Level* cache = cell.GetLevel() < 0 ? nullptr : LevelOf(static_cast<std::uint32_t>(cell.GetLevel()));
    if (!cache) {
      if (state != SCOPESTATE_IN && state != SCOPESTATE_INCOMING)
        OZV_ASSERT_MSG(false,
                       "TSingleLevelSpatialCache<ItemType>::SetItem: state must be SCOPESTATE_IN or "
                       "SCOPESTATE_INCOMING");
      return false;
    }
    return cache->SetItem(cell, item, state);
  }

  // --- walks ---------------------------------------------------------------

  // The first entry whose state is one of `stateMask` between two levels
  // (coarse to fine, each level in array order); false when there is none.
  // ALL_LEVELS as either bound stands for that end of the range.
  static constexpr std::uint32_t ALL_LEVELS = 0xFFFFFFFFu;
  bool GetFirstItem(Iterator* it, std::uint32_t stateMask, std::uint32_t fromLevel, std::uint32_t toLevel,
                    QMID* cell, TSmartPtr<ItemType>* item) const {
    CheckThread();
    if (!it) {
      OZV_ASSERT(it);
      return false;
    }
    it->changeCount = m_uChangeCount;
    it->stateMask = stateMask;
    it->level = fromLevel == ALL_LEVELS || fromLevel < m_uMinLevel ? m_uMinLevel : fromLevel;
    it->lastLevel = toLevel > m_uMaxLevel ? m_uMaxLevel : toLevel;
    it->index = 0;
    return Walk(it, cell, item);
  }

  bool GetNextItem(Iterator* it, QMID* cell, TSmartPtr<ItemType>* item) const {
    CheckThread();
    if (!it) {
      OZV_ASSERT(it);
      return false;
    }
    ++it->index;
    return Walk(it, cell, item);
  }

  // --- counts and outgoing items ------------------------------------------

  std::uint32_t GetNumInScopeItems() const {
    CheckThread();
    std::uint32_t n = 0;
    for (std::uint32_t level = m_uMinLevel; level <= m_uMaxLevel; ++level)
      if (m_levels[level]) n += m_levels[level]->GetNumInScope();
    return n;
  }

  std::uint32_t GetNumIncomingItems() const {
    CheckThread();
    std::uint32_t n = 0;
    for (std::uint32_t level = m_uMinLevel; level <= m_uMaxLevel; ++level)
      if (m_levels[level]) n += m_levels[level]->GetNumIncoming();
    return n;
  }

  bool HasIncomingItems() const { return GetNumIncomingItems() != 0; }

  std::uint32_t GetNumOutgoingItems() const {
    CheckThread();
    std::uint32_t n = 0;
    for (std::uint32_t level = m_uMinLevel; level <= m_uMaxLevel; ++level)
      if (m_levels[level]) n += m_levels[level]->GetNumOutgoing();
    return n;
  }

  // The next outgoing item of the finest level that has one.
  bool GetOutgoingItem(QMID* cell, TSmartPtr<ItemType>* item) {
    CheckThread();
    for (std::uint32_t level = m_uMaxLevel + 1; level-- > m_uMinLevel;)
      if (m_levels[level] && m_levels[level]->GetOutgoingItem(cell, item)) return true;
    return false;
  }

  // Every level's loaded items go to the outgoing queues and their cells
  // wait to be loaded again; finest level first.
  void Flush() {
    CheckThread();
    for (std::uint32_t level = m_uMaxLevel + 1; level-- > m_uMinLevel;)
      if (m_levels[level]) m_levels[level]->Flush();
  }

  std::uint32_t GetChangeCount() const { return m_uChangeCount; }

  // The single-level cache of a level in the range, else null.
  const SingleLevelCache* GetLevelCache(std::uint32_t level) const { return LevelOf(level); }

 private:
  // The table slot of a level: its cache, told its parent (the next coarser
  // level in the range) and whether the last centre moved it.
  class Level : public SingleLevelCache {
   public:
    Level(TMultiLevelSpatialCache* owner, std::uint32_t level) : SingleLevelCache(level), m_pOwner(owner) {}
    bool m_bChanged = false;

   protected:
    float AdjustRadius(float radius) override { return m_pOwner->ValidateRadius(this->GetLevel(), radius); }

   private:
    TMultiLevelSpatialCache* m_pOwner;
  };

  void CheckThread() const {
    if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  }

  Level* LevelOf(std::uint32_t level) const {
    return level >= m_uMinLevel && level <= m_uMaxLevel ? m_levels[level] : nullptr;
  }

  const typename SingleLevelCache::Entry* EntryOf(const QMID& cell) const {
    if (cell.GetLevel() < 0 || cell.GetAdjU() < 0 || cell.GetAdjV() < 0) return nullptr;
    const Level* cache = LevelOf(static_cast<std::uint32_t>(cell.GetLevel()));
    return cache ? cache->GetEntry(static_cast<std::uint32_t>(cell.GetAdjU()),
                                   static_cast<std::uint32_t>(cell.GetAdjV()))
                 : nullptr;
  }

  // Moves a level's window to the cell of a normalised position; false when
  // it is there already.
  static bool MoveLevel(Level& cache, const QMIC& position) {
    const std::uint32_t shift = 30 - cache.GetLevel();
    const std::uint32_t columns = cache.GetNumColumns();
    // Level 1 halves the earth by shifting, yet it is a single column.
    const std::uint32_t u = (static_cast<std::uint32_t>(position.m_iU) >> shift) % columns;
    const std::uint32_t v = static_cast<std::uint32_t>(position.m_iV) >> shift;
    if (u == cache.GetCenterU() && v == cache.GetCenterV()) return false;
    const std::uint32_t east = (u + columns - cache.GetCenterU()) % columns;
    const std::uint32_t west = (cache.GetCenterU() + columns - u) % columns;
    if (east != 0 || west != 0) {
      if (east <= west)
        cache.MoveEastWest(true, east);
      else
        cache.MoveEastWest(false, west);
    }
    if (v > cache.GetCenterV())
      cache.MoveSouth(v - cache.GetCenterV());
    else if (v < cache.GetCenterV())
      cache.MoveNorth(cache.GetCenterV() - v);
    return true;
  }

  // A new level at the current centre and radius.
  void CreateLevel(std::uint32_t level) {
    Level* cache = new Level(this, level);
    m_levels[level] = cache;
    MoveLevel(*cache, m_center);
    cache->SetRadius(m_fRadius);
  }

  void DestroyLevel(std::uint32_t level) {
    delete m_levels[level];
    m_levels[level] = nullptr;
  }

  void LevelRangeChanged() { ++m_uChangeCount; }

  bool Walk(Iterator* it, QMID* cell, TSmartPtr<ItemType>* item) const {
    if (it->changeCount != m_uChangeCount) return false;
    for (; it->level <= it->lastLevel; ++it->level, it->index = 0) {
      const Level* cache = LevelOf(it->level);
      if (!cache) continue;
      const std::uint32_t count = cache->GetWidth() * cache->GetWidth();
      for (; it->index < count; ++it->index) {
        std::uint32_t u = 0, v = 0;
        if (!cache->ArrayIndexToUV(it->index, &u, &v)) continue;
        const typename SingleLevelCache::Entry* entry = cache->GetEntry(u, v);
        if (!entry || !(entry->GetState() & it->stateMask)) continue;
        if (cell) *cell = QMID(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), static_cast<std::int32_t>(it->level));
        if (item) *item = entry->GetItem();
        return true;
      }
    }
    return false;
  }

  std::uint32_t m_uMinLevel = 0;
  std::uint32_t m_uMaxLevel = 0;
  Level* m_levels[MAX_LEVEL + 1] = {};
  float m_fRadius = DEFAULT_RADIUS;
  QMIC m_center;
  std::uint32_t m_uChangeCount = 0;
};
