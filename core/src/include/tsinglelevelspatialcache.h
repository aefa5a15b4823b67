// TSingleLevelSpatialCache: one item per quad-mesh cell of one level for the
// cells around a moving centre. Cells that leave the window hand their items
// to an outgoing queue; cells that come into scope wait, INCOMING, until
// their owner loads an item and sets it.
//
// The window is a torus of W x W entries with moving origin offsets, so a
// move of the centre by one cell touches one row or column and shifts no
// entries. Columns wrap around the earth; rows stop at the poles, and window
// rows beyond them hold entries that are never used.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/src/api/debugr.h"
#include "core/src/include/tringbuffer.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"
#include "core/src/libraries/qmid/qmid.h"

enum SCOPESTATE : std::uint32_t {
  SCOPESTATE_IN = 1,        // the cell has its item
  SCOPESTATE_OUT = 2,       // not in scope
  SCOPESTATE_INCOMING = 4,  // in scope, item awaited
};

namespace spatialcache_detail {

// Columns and rows of the grid at a level: one cell at levels 0 and 1, then
// three columns for every two rows, doubling per level.
constexpr std::uint32_t GridColumns(std::uint32_t level) { return level < 2 ? 1u : 3u << (level - 2); }
constexpr std::uint32_t GridRows(std::uint32_t level) { return level < 2 ? 1u : 1u << (level - 1); }

// Inside [min, max], where a range with min above max wraps past the end.
constexpr bool IsInside(std::uint32_t x, std::uint32_t min, std::uint32_t max) {
  return min <= max ? (x >= min && x <= max) : (x >= min || x <= max);
}

}  // namespace spatialcache_detail

template <class ItemType>
class TSingleLevelSpatialCache {
 public:
  static constexpr std::uint32_t MAX_LEVEL = 29;
  static constexpr std::uint32_t OUTGOING_INITIAL_CAPACITY = 256;

  class Entry {
   public:
    SCOPESTATE GetState() const { return m_state; }
    ItemType* GetItem() const { return m_pItem.Get(); }

   private:
    friend class TSingleLevelSpatialCache;
    SCOPESTATE m_state = SCOPESTATE_OUT;
    TSmartPtr<ItemType> m_pItem;
  };

  struct OutgoingItemInfo {
    QMID cell;
    TSmartPtr<ItemType> item;
  };

  // An entry lifted out during an east-west move, on its way to the array
  // position its cell has in the moved window.
  struct MoveEastWestInfo {
    std::uint32_t u = 0;
    std::uint32_t v = 0;
    Entry entry;
  };

  explicit TSingleLevelSpatialCache(std::uint32_t level) : m_outgoing(OUTGOING_INITIAL_CAPACITY, true) {
    if (level > MAX_LEVEL) {
      OZV_ASSERT_MSG(false, "TSingleLevelSpatialCache: level must be less than 32");
      level = MAX_LEVEL;
    }
    m_uLevel = level;
    m_uColumns = spatialcache_detail::GridColumns(level);
    m_uRows = spatialcache_detail::GridRows(level);
    // Radius 0.5: the centre cell alone.
    m_entries.SetSize(1);
    m_scopeMap.SetSize(1);
    m_scopeMap[0] = 1;
    SetBounds();
  }

  TSingleLevelSpatialCache(const TSingleLevelSpatialCache&) = delete;
  TSingleLevelSpatialCache& operator=(const TSingleLevelSpatialCache&) = delete;

  virtual ~TSingleLevelSpatialCache() = default;

  // --- radius ------------------------------------------------------------

  // Radius in cells. A new half width rebuilds the window: entries of cells
  // still inside keep their state and item, the others leave scope. Every
  // cell's scope is then brought up to date. A radius that is not a positive
  // finite number is refused and changes nothing.
  bool SetRadius(float radius) {
    radius = AdjustRadius(radius);
    if (!(radius > 0.0f) || !std::isfinite(radius)) return false;
    // A window must never reach round the earth onto itself.
    if (radius >= static_cast<float>(m_uColumns) * 0.5f)
      radius = static_cast<float>(m_uColumns) * 0.5f * 0.999f;
    const std::uint32_t halfWidth = static_cast<std::uint32_t>(std::floor(radius));
    if (halfWidth != m_uHalfWidth && !Rebuild(halfWidth)) return false;
    m_fRadius = radius;
    m_fRadiusSquared = radius * radius;
    BuildScopeMap();
    UpdateAllScopes();
    return true;
  }

  float GetRadius() const { return m_fRadius; }
  float GetRadiusSquared() const { return m_fRadiusSquared; }

  // --- moves ---------------------------------------------------------------

  void MoveNorth(std::uint32_t uRows) {
    OZV_ASSERT(uRows > 0);
    const std::uint32_t center = m_uCenterV >= uRows ? m_uCenterV - uRows : 0;
    MoveRows(center);
  }

  // Beyond the last row the centre stops at it.
  void MoveSouth(std::uint32_t uRows) {
    OZV_ASSERT(uRows > 0);
    const std::uint64_t center = std::uint64_t{m_uCenterV} + uRows;
    MoveRows(center >= m_uRows ? m_uRows - 1 : static_cast<std::uint32_t>(center));
  }

  void MoveEastWest(bool eastward, std::uint32_t uColumns) {
    OZV_ASSERT(uColumns > 0);
    if (uColumns == 0) return;
    const std::uint32_t shift = uColumns % m_uColumns;
    const std::uint32_t center = eastward ? (m_uCenterU + shift) % m_uColumns
                                          : (m_uCenterU + m_uColumns - shift) % m_uColumns;
    if (uColumns > m_uWidth) {
      RemoveAllEntriesFromScope();
      m_uCenterU = center;
      m_uOriginU = m_uOriginV = 0;
      SetBounds();
      return;
    }
    const std::uint32_t newMinU = eastward ? (m_uMinU + shift) % m_uColumns
                                           : (m_uMinU + m_uColumns - shift) % m_uColumns;
    // The columns that leave by position: the western ones going east, the
    // eastern ones going west. A window that nearly rounds the earth meets
    // some of them again on its other side; those are carried over.
    const std::uint32_t first = eastward ? 0 : m_uWidth - uColumns;
    m_moveEastWest.Clear();
    for (std::uint32_t i = first; i < first + uColumns; ++i) {
      const std::uint32_t u = (m_uMinU + i) % m_uColumns;
      const bool stays = (u + m_uColumns - newMinU) % m_uColumns < m_uWidth;
      for (std::uint32_t v = m_uMinV; v <= m_uMaxV; ++v) {
        Entry& entry = EntryAt(UVToArrayIndex(u, v));
        if (entry.m_state == SCOPESTATE_OUT) continue;
        if (stays) {
          MoveEastWestInfo info;
          info.u = u;
          info.v = v;
          info.entry.m_state = entry.m_state;
          info.entry.m_pItem = std::move(entry.m_pItem);
          entry.m_state = SCOPESTATE_OUT;
          if (!m_moveEastWest.PushBack(info)) LeaveScope(info.entry, u, v);
        } else {
          LeaveScope(entry, u, v);
        }
      }
    }
    m_uCenterU = center;
    m_uOriginU = eastward ? (m_uOriginU + uColumns) % m_uWidth : (m_uOriginU + m_uWidth - uColumns) % m_uWidth;
    SetBounds();
    for (MoveEastWestInfo& info : m_moveEastWest) {
      Entry& entry = EntryAt(UVToArrayIndex(info.u, info.v));
      OZV_ASSERT(entry.GetState() == SCOPESTATE_OUT);
      if (entry.GetState() != SCOPESTATE_OUT) {
        // Two cells on one position: the newcomer leaves rather than
        // overwrite the other.
        LeaveScope(info.entry, info.u, info.v);
        continue;
      }
      entry.m_state = info.entry.m_state;
      entry.m_pItem = std::move(info.entry.m_pItem);
    }
    m_moveEastWest.Clear();
  }

  // --- scope ---------------------------------------------------------------

  // An entry is in scope when the disc holds it and its parent cell (when a
  // parent cache is set) is not OUT.
  void UpdateCellScope(std::uint32_t u, std::uint32_t v) {
    if (!IsCellInWindow(u, v)) {
      OZV_ASSERT(IsCellInWindow(u, v));
      return;
    }
    Entry& entry = EntryAt(UVToArrayIndex(u, v));
    bool wanted = m_scopeMap[static_cast<int>(UVToScopeMapIndex(u, v))] != 0;
    if (wanted && m_pParentCache) wanted = m_pParentCache->GetParentState(u / 2, v / 2) != SCOPESTATE_OUT;
    if (entry.m_state == SCOPESTATE_OUT) {
      if (wanted) {
        entry.m_state = SCOPESTATE_INCOMING;
        ++m_numIncoming;
      }
    } else if (!wanted) {
      LeaveScope(entry, u, v);
    }
  }

  // Every cell of the window, row by row, with the parent cache set for the
  // duration.
  void UpdateAllScopes() {
    m_pParentCache = GetParentCache();
    for (std::uint32_t v = m_uMinV; v <= m_uMaxV; ++v)
      for (std::uint32_t i = 0; i < m_uWidth; ++i) UpdateCellScope((m_uMinU + i) % m_uColumns, v);
    m_pParentCache = nullptr;
  }

  void RemoveAllEntriesFromScope() {
    for (std::uint32_t index = 0; index < m_uWidth2; ++index) {
      Entry& entry = EntryAt(index);
      if (entry.m_state == SCOPESTATE_OUT) continue;
      std::uint32_t u = 0, v = 0;
      ArrayIndexToUV(index, &u, &v);
      LeaveScope(entry, u, v);
    }
    OZV_ASSERT(m_numIncoming == 0);
    OZV_ASSERT(m_numInScope == 0);
  }

  // Every loaded cell must be loaded again: IN entries queue their items as
  // outgoing and wait INCOMING; no entry keeps an item.
  void Flush() {
    for (std::uint32_t index = 0; index < m_uWidth2; ++index) {
      Entry& entry = EntryAt(index);
      std::uint32_t u = 0, v = 0;
      if (!ArrayIndexToUV(index, &u, &v)) continue;
      if (entry.m_state == SCOPESTATE_IN) {
        if (entry.m_pItem) {
          OutgoingItemInfo info;
          info.cell = QMID(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), static_cast<std::int32_t>(m_uLevel));
          info.item = std::move(entry.m_pItem);
          m_outgoing.Add(info);
        }
        entry.m_state = SCOPESTATE_INCOMING;
        --m_numInScope;
        ++m_numIncoming;
      }
      entry.m_pItem = nullptr;
    }
    OZV_ASSERT(m_numInScope == 0);
  }

  // --- items ---------------------------------------------------------------

  // Stores the item of an IN or INCOMING cell of the window; false for any
  // other cell.
  bool SetItem(const QMID& cell, ItemType* item, SCOPESTATE state) {
    if (state != SCOPESTATE_IN && state != SCOPESTATE_INCOMING) {
      OZV_ASSERT_MSG(false,
                     "TSingleLevelSpatialCache<ItemType>::SetItem: state must be SCOPESTATE_IN or "
                     "SCOPESTATE_INCOMING");
      return false;
    }
    if (cell.GetLevel() != static_cast<std::int32_t>(m_uLevel) || cell.GetAdjU() < 0 || cell.GetAdjV() < 0)
      return false;
    const std::uint32_t u = static_cast<std::uint32_t>(cell.GetAdjU());
    const std::uint32_t v = static_cast<std::uint32_t>(cell.GetAdjV());
    if (!IsCellInWindow(u, v)) return false;
    Entry& entry = EntryAt(UVToArrayIndex(u, v));
    if (entry.m_state == SCOPESTATE_OUT) return false;
    entry.m_pItem = item;
    if (entry.m_state != state) {
      if (state == SCOPESTATE_IN) {
        --m_numIncoming;
        ++m_numInScope;
      } else {
        --m_numInScope;
        ++m_numIncoming;
      }
      entry.m_state = state;
    }
    return true;
  }

  // The entry of a cell of the window; null for any other cell.
  const Entry* GetEntry(std::uint32_t u, std::uint32_t v) const {
    if (!IsCellInWindow(u, v)) return nullptr;
    return &const_cast<TSingleLevelSpatialCache*>(this)->EntryAt(UVToArrayIndex(u, v));
  }

  // The state of a cell, OUT outside the window.
  SCOPESTATE GetState(std::uint32_t u, std::uint32_t v) const {
    const Entry* entry = GetEntry(u, v);
    return entry ? entry->GetState() : SCOPESTATE_OUT;
  }

  // --- index helpers -------------------------------------------------------

  std::uint32_t UVToArrayIndex(std::uint32_t u, std::uint32_t v) const {
    OZV_ASSERT(IsInside(u, m_uMinU, m_uMaxU) && IsInside(v, m_uMinV, m_uMaxV));
    const std::uint32_t column = ((u + m_uColumns - m_uMinU) % m_uColumns + m_uOriginU) % m_uWidth;
    const std::uint32_t row = (v + m_uHalfWidth + m_uOriginV + m_uWidth - m_uCenterV % m_uWidth) % m_uWidth;
    const std::uint32_t i = column + m_uWidth * row;
    OZV_ASSERT(i < m_uWidth2);
    return i;
  }

  std::uint32_t UVToScopeMapIndex(std::uint32_t u, std::uint32_t v) const {
    return (u + m_uColumns - m_uMinU) % m_uColumns + m_uWidth * (v + m_uHalfWidth - m_uCenterV);
  }

  // The cell at an array position; false when its row lies beyond a pole.
  bool ArrayIndexToUV(std::uint32_t index, std::uint32_t* pu, std::uint32_t* pv) const {
    const std::uint32_t i = (index % m_uWidth + m_uWidth - m_uOriginU) % m_uWidth;
    const std::uint32_t j = (index / m_uWidth + m_uWidth - m_uOriginV) % m_uWidth;
    const std::int64_t v = std::int64_t{m_uCenterV} - m_uHalfWidth + j;
    if (pu) *pu = (m_uMinU + i) % m_uColumns;
    if (pv) *pv = v < 0 ? 0 : static_cast<std::uint32_t>(v);
    return v >= 0 && v < m_uRows;
  }

  // A cell of the grid inside the window.
  bool IsCellInWindow(std::uint32_t u, std::uint32_t v) const {
    return u < m_uColumns && v < m_uRows && IsInside(u, m_uMinU, m_uMaxU) && IsInside(v, m_uMinV, m_uMaxV);
  }

  // --- counts and queue ----------------------------------------------------

  std::uint32_t GetLevel() const { return m_uLevel; }
  std::uint32_t GetNumColumns() const { return m_uColumns; }
  std::uint32_t GetNumRows() const { return m_uRows; }
  std::uint32_t GetHalfWidth() const { return m_uHalfWidth; }
  std::uint32_t GetWidth() const { return m_uWidth; }
  std::uint32_t GetCenterU() const { return m_uCenterU; }
  std::uint32_t GetCenterV() const { return m_uCenterV; }
  std::uint32_t GetMinU() const { return m_uMinU; }
  std::uint32_t GetMaxU() const { return m_uMaxU; }
  std::uint32_t GetMinV() const { return m_uMinV; }
  std::uint32_t GetMaxV() const { return m_uMaxV; }
  std::uint32_t GetNumInScope() const { return m_numInScope; }
  std::uint32_t GetNumIncoming() const { return m_numIncoming; }
  bool IsInScopeMap(std::uint32_t i, std::uint32_t j) const {
    return i < m_uWidth && j < m_uWidth && m_scopeMap[static_cast<int>(i + m_uWidth * j)] != 0;
  }

  std::uint32_t GetNumOutgoing() const { return m_outgoing.GetCount(); }
  // Takes the oldest outgoing item; false when there is none.
  bool GetOutgoingItem(QMID* cell, TSmartPtr<ItemType>* item) {
    if (m_outgoing.GetCount() == 0) return false;
    OutgoingItemInfo& info = m_outgoing.At(0);
    if (cell) *cell = info.cell;
    if (item) *item = std::move(info.item);
    m_outgoing.RemoveAt(0);
    return true;
  }

 protected:
  // What a level makes of a radius before using it.
  virtual float AdjustRadius(float radius) { return radius; }
  // The next coarser level whose cells gate this level's cells, if any.
  virtual TSingleLevelSpatialCache* GetParentCache() { return nullptr; }

 private:
  static constexpr bool IsInside(std::uint32_t x, std::uint32_t min, std::uint32_t max) {
    return spatialcache_detail::IsInside(x, min, max);
  }

  // The state of a parent cell asked by a finer level: its column wraps,
  // since the one cell of level 1 is the parent of every level-2 column.
  SCOPESTATE GetParentState(std::uint32_t u, std::uint32_t v) const { return GetState(u % m_uColumns, v); }

  Entry& EntryAt(std::uint32_t index) { return m_entries[static_cast<int>(index)]; }

  void SetBounds() {
    const std::uint32_t r = m_uHalfWidth;
    m_uMinU = (m_uCenterU + m_uColumns - r % m_uColumns) % m_uColumns;
    m_uMaxU = (m_uCenterU + r) % m_uColumns;
    m_uMinV = m_uCenterV > r ? m_uCenterV - r : 0;
    const std::uint64_t maxV = std::uint64_t{m_uCenterV} + r;
    m_uMaxV = maxV >= m_uRows ? m_uRows - 1 : static_cast<std::uint32_t>(maxV);
  }

  void LeaveScope(Entry& entry, std::uint32_t u, std::uint32_t v) {
    switch (entry.m_state) {
      case SCOPESTATE_IN: {
        OutgoingItemInfo info;
        info.cell = QMID(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), static_cast<std::int32_t>(m_uLevel));
        info.item = std::move(entry.m_pItem);
        m_outgoing.Add(info);
        entry.m_state = SCOPESTATE_OUT;
        --m_numInScope;
        break;
      }
      case SCOPESTATE_INCOMING:
        entry.m_pItem = nullptr;
        entry.m_state = SCOPESTATE_OUT;
        --m_numIncoming;
        break;
      default:
        break;
    }
  }

  // Moves the centre to another row. The rows that leave are taken out of
  // scope; their array rows become the ones that enter.
  void MoveRows(std::uint32_t center) {
    if (center == m_uCenterV) return;
    const bool south = center > m_uCenterV;
    const std::uint32_t rows = south ? center - m_uCenterV : m_uCenterV - center;
    if (rows > m_uWidth) {
      RemoveAllEntriesFromScope();
      m_uCenterV = center;
      m_uOriginU = m_uOriginV = 0;
      SetBounds();
      return;
    }
    const std::int64_t top = std::int64_t{m_uCenterV} - m_uHalfWidth;
    const std::int64_t first = south ? top : top + m_uWidth - rows;
    for (std::int64_t v = first; v < first + rows; ++v) {
      if (v < 0 || v >= m_uRows) continue;
      for (std::uint32_t i = 0; i < m_uWidth; ++i) {
        const std::uint32_t u = (m_uMinU + i) % m_uColumns;
        LeaveScope(EntryAt(UVToArrayIndex(u, static_cast<std::uint32_t>(v))), u, static_cast<std::uint32_t>(v));
      }
    }
    m_uCenterV = center;
    m_uOriginV = south ? (m_uOriginV + rows) % m_uWidth : (m_uOriginV + m_uWidth - rows) % m_uWidth;
    SetBounds();
  }

  // A window of another half width around the same centre.
  bool Rebuild(std::uint32_t halfWidth) {
    const std::uint64_t width = 2ull * halfWidth + 1;
    if (width * width > static_cast<std::uint64_t>(TVector<Entry>::MAX_ELEMENT_COUNT)) {
      OZV_ASSERT_MSG(false, "TSingleLevelSpatialCache::SetRadius: radius too large for the window");
      return false;
    }
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    TVector<Entry> fresh;
    TVector<std::uint8_t> freshMap;
    if (fresh.SetSize(static_cast<int>(w * w)) != static_cast<int>(w * w) ||
        freshMap.SetSize(static_cast<int>(w * w)) != static_cast<int>(w * w))
      return false;

    const std::uint32_t r = halfWidth;
    const std::uint32_t minU = (m_uCenterU + m_uColumns - r % m_uColumns) % m_uColumns;
    const std::uint32_t maxU = (m_uCenterU + r) % m_uColumns;
    const std::uint32_t minV = m_uCenterV > r ? m_uCenterV - r : 0;
    const std::uint32_t maxV = std::uint64_t{m_uCenterV} + r >= m_uRows ? m_uRows - 1 : m_uCenterV + r;
    for (std::uint32_t index = 0; index < m_uWidth2; ++index) {
      Entry& entry = EntryAt(index);
      if (entry.m_state == SCOPESTATE_OUT) continue;
      std::uint32_t u = 0, v = 0;
      if (ArrayIndexToUV(index, &u, &v) && IsInside(u, minU, maxU) && IsInside(v, minV, maxV)) {
        // Origin 0 in the new window.
        Entry& target = fresh[static_cast<int>((u + m_uColumns - minU) % m_uColumns + w * (v + r - m_uCenterV))];
        target.m_state = entry.m_state;
        target.m_pItem = std::move(entry.m_pItem);
        entry.m_state = SCOPESTATE_OUT;
      } else {
        LeaveScope(entry, u, v);
      }
    }
    m_entries.Clear();
    m_entries.TakeOwnership(fresh);
    m_scopeMap.Clear();
    m_scopeMap.TakeOwnership(freshMap);
    m_uHalfWidth = r;
    m_uWidth = w;
    m_uWidth2 = w * w;
    m_uOriginU = m_uOriginV = 0;
    SetBounds();
    return true;
  }

  // The disc: offsets (i, j) from the window corner within the radius of
  // the centre (r, r).
  void BuildScopeMap() {
    const std::int64_t r = m_uHalfWidth;
    for (std::uint32_t j = 0; j < m_uWidth; ++j)
      for (std::uint32_t i = 0; i < m_uWidth; ++i) {
        const std::int64_t di = std::int64_t{i} - r, dj = std::int64_t{j} - r;
        m_scopeMap[static_cast<int>(i + m_uWidth * j)] =
            static_cast<double>(m_fRadiusSquared) >= static_cast<double>(di * di + dj * dj) ? 1 : 0;
      }
  }

  std::uint32_t m_uLevel = 0;
  float m_fRadius = 0.5f;
  float m_fRadiusSquared = 0.25f;
  std::uint32_t m_uHalfWidth = 0;
  std::uint32_t m_uWidth = 1;
  std::uint32_t m_uWidth2 = 1;
  TVector<Entry> m_entries;
  TVector<std::uint8_t> m_scopeMap;
  std::uint32_t m_uCenterU = 0;
  std::uint32_t m_uCenterV = 0;
  std::uint32_t m_uMinU = 0;
  std::uint32_t m_uMaxU = 0;
  std::uint32_t m_uMinV = 0;
  std::uint32_t m_uMaxV = 0;
  std::uint32_t m_uOriginU = 0;
  std::uint32_t m_uOriginV = 0;
  std::uint32_t m_uColumns = 1;
  std::uint32_t m_uRows = 1;
  TVector<MoveEastWestInfo> m_moveEastWest;
  TRingBuffer<OutgoingItemInfo> m_outgoing;
  std::uint32_t m_numInScope = 0;
  std::uint32_t m_numIncoming = 0;
  TSingleLevelSpatialCache* m_pParentCache = nullptr;
};
