// What the loading screen needs of the terrain engine: the pending work of
// the loading state and the cancellation of all work. The engine fills the
// entries when it exists; while they are empty there is no engine and the
// calls report it as the engine's own accessors do.
#pragma once

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/platform/sys/wintypes.h"

struct TerrainServices {
  // terrain_query_work_remaining: in loading state 2 every terrain view's
  // pending work, in state 3 the engine's data queue, otherwise 0.
  DWORD (*TerrainQueryWorkRemaining)() = nullptr;
  // TerrainEngine::CancelAllWork.
  void (*TerrainCancelAllWork)() = nullptr;
  // get_surface_info (position, out elevation in metres, flags): the ground
  // elevation under a position; non-zero when it is known.
  int (*GetSurfaceInfo)(const LATLONALT* position, double* elevation, std::uint32_t flags) = nullptr;
};
inline TerrainServices g_TerrainServices;

inline DWORD terrain_query_work_remaining() {
  if (g_TerrainServices.TerrainQueryWorkRemaining) return g_TerrainServices.TerrainQueryWorkRemaining();
  OZV_ASSERT_MSG(false, "g_pTerrainEngine");
  return 0;
}

inline void terrain_cancel_all_work() {
  if (g_TerrainServices.TerrainCancelAllWork) {
    g_TerrainServices.TerrainCancelAllWork();
    return;
  }
  OZV_ASSERT_MSG(false, "g_pTerrainEngine != NULL");
}

// Without the terrain engine the elevation is unknown.
inline int get_surface_info(const LATLONALT* position, double* elevation, std::uint32_t flags) {
  return g_TerrainServices.GetSurfaceInfo ? g_TerrainServices.GetSurfaceInfo(position, elevation, flags) : 0;
}
