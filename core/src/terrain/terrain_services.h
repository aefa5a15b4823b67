// The terrain as the rest of the program calls it: the one engine and the
// C entry points around it. The terrain module fills the table when it is
// installed (terrain_services_install) and empties it at its end; while an
// entry is empty the program has no terrain and each wrapper gives the
// answer the entry point gives without an engine.
#pragma once

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/terrain/iterrainengine.h"

struct MATRIXF32;
struct LLAF64;
class CSceneryRegion;
class WaterController;

// The one engine and the one water controller; null when there is none.
inline ITerrainEngine* g_pTerrainEngine = nullptr;
inline WaterController* g_pWaterController = nullptr;

struct TerrainServices {
  // terrain_create_instance: a created and initialised engine, or null.
  ITerrainEngine* (*CreateInstance)() = nullptr;
  void (*DeleteInstance)() = nullptr;
  // terrain_get_engine: g_pTerrainEngine, reporting when it is null.
  ITerrainEngine* (*GetEngine)() = nullptr;
  std::int32_t (*QueryWorkRemaining)() = nullptr;
  // terrain_set_pov (view, latitude and longitude in radians, altitude in
  // metres, view matrix).
  void (*SetPov)(TerrainView* view, double lat, double lon, double alt, const MATRIXF32* matrix) = nullptr;
  std::int32_t (*WaterlayerDraw)(TerrainView* view, std::int32_t pass) = nullptr;
  std::int32_t (*Draw)(TerrainView* view) = nullptr;
  // LatLonToQmic (degrees): 0, or -1 with the output untouched.
  std::int32_t (*LatLonToQmic)(double latDeg, double lonDeg, QMIC* out) = nullptr;
  // terrain_get_ground_elevation (degrees, query kind, out surface type or
  // null, out elevation in metres, out normal or null, out in-shadow or
  // null): 0 done, 2 no elevation loaded there, -1 failure.
  std::int32_t (*GetGroundElevation)(double latDeg, double lonDeg, std::int32_t kind, std::uint32_t* surfaceType,
                                     double* elevation, double* normal, std::int32_t* inShadow) = nullptr;
  std::int32_t (*GetSurfaceConditions)(double latDeg, double lonDeg, std::int32_t* condition) = nullptr;
  std::int32_t (*GetSeason)(double latDeg, double lonDeg, std::int32_t* season) = nullptr;
  std::int32_t (*AddFlatteningPolygon)(VectorDataBag* bag, std::int32_t ignored, std::uint32_t count,
                                       const LATLONALT* points) = nullptr;
  void (*SetSettings)(const TERRAIN_SETTINGS* settings) = nullptr;
  void (*GetSettings)(TERRAIN_SETTINGS* settings) = nullptr;
  std::uint32_t (*AutogenGetObjects)(CSceneryRegion* region, void* userData) = nullptr;
  void (*AutogenPurgeRequest)(std::uint32_t id, std::uint32_t flag) = nullptr;
  // get_surface_info (position, out elevation in metres, flags): non-zero
  // when the ground elevation under a position is known.
  int (*GetSurfaceInfo)(const LATLONALT* position, double* elevation, std::uint32_t flags) = nullptr;
  // The engine's local vector from an eye to a target (degrees and metres):
  // 0 with east, up and north in metres. Empty: no engine, an error.
  int (*LocalVector)(const LLAF64* eye, const LLAF64* target, float* east, float* up, float* north) = nullptr;
};
inline TerrainServices g_TerrainServices;

inline ITerrainEngine* terrain_get_engine() {
  if (g_TerrainServices.GetEngine) return g_TerrainServices.GetEngine();
  OZV_ASSERT(g_pTerrainEngine != NULL);
  return g_pTerrainEngine;
}

inline std::int32_t terrain_query_work_remaining() {
  if (g_TerrainServices.QueryWorkRemaining) return g_TerrainServices.QueryWorkRemaining();
  OZV_ASSERT(g_pTerrainEngine);
  return 0;
}

inline void terrain_set_pov(TerrainView* view, double lat, double lon, double alt, const MATRIXF32* matrix) {
  if (g_TerrainServices.SetPov) g_TerrainServices.SetPov(view, lat, lon, alt, matrix);
}

inline std::int32_t terrain_get_ground_elevation(double latDeg, double lonDeg, std::int32_t kind,
                                                 std::uint32_t* surfaceType, double* elevation, double* normal,
                                                 std::int32_t* inShadow) {
  if (g_TerrainServices.GetGroundElevation)
    return g_TerrainServices.GetGroundElevation(latDeg, lonDeg, kind, surfaceType, elevation, normal, inShadow);
  return -1;
}

// Without the terrain the elevation is unknown.
inline int get_surface_info(const LATLONALT* position, double* elevation, std::uint32_t flags) {
  return g_TerrainServices.GetSurfaceInfo ? g_TerrainServices.GetSurfaceInfo(position, elevation, flags) : 0;
}
