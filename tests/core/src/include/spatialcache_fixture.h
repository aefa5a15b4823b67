// Counted test items for the spatial caches: each knows the cell it was
// made for, and the live count shows leaks and double releases.
#pragma once

#include <cstdint>

#include "core/src/include/tsinglelevelspatialcache.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/libraries/qmid/qmid.h"

namespace ozv_test {

struct CellItem : IRefCount {
  explicit CellItem(const QMID& c) : cell(c) { ++s_live; }
  ~CellItem() override { --s_live; }
  QMID cell;
  static inline int s_live = 0;
};

using CellCache = TSingleLevelSpatialCache<CellItem>;

// Gives every INCOMING cell of the window its own item; the cache holds
// the only reference.
inline void LoadIncoming(CellCache& cache) {
  for (std::uint32_t v = cache.GetMinV(); v <= cache.GetMaxV(); ++v)
    for (std::uint32_t i = 0; i < cache.GetWidth(); ++i) {
      const std::uint32_t u = (cache.GetMinU() + i) % cache.GetNumColumns();
      if (cache.GetState(u, v) != SCOPESTATE_INCOMING) continue;
      const QMID cell(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v),
                      static_cast<std::int32_t>(cache.GetLevel()));
      cache.SetItem(cell, new CellItem(cell), SCOPESTATE_IN);
    }
}

}  // namespace ozv_test
