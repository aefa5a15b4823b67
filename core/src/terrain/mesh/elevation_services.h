// What the terrain engine calls in the terrain elevation and raster
// database: the pipeline's two-way lock pool, the palettised normals, the
// raster quad manager, the elevation and lighting producers and the
// elevation query manager. The subsystem fills the table when it is built;
// while an entry is empty the engine takes the absent path: no lock pool
// (Init fails), no producers to cancel, and point queries answer 2 (no
// elevation loaded there).
#pragma once

#include <cstdint>

#include "core/src/terrain/mesh/rasterquad.h"

struct QMIC;
class ILegacyTmfIO;

// RasterDB::RasterQuadManager: producer of raster quads.
class IRasterQuadManager {
 public:
  virtual void SetDataSource(ILegacyTmfIO* source) = 0;
  virtual void CancelAllRequests() = 0;
  // Clears its LRU cache of raster quads under its own lock.
  virtual void ClearCache() = 0;
  virtual void Release() = 0;
  // RasterDB::RasterQuadManager::RequestRasterQuad: the request of the key
  // (an outstanding or completed one when there is one); it calls the
  // callback's OnCompletion on the main thread when resolved. Null when no
  // request can be made.
  virtual TSmartPtr<RasterDB::RasterQuadRequest> RequestRasterQuad(
      const RasterDB::RasterQuadKey& key, RasterDB::RasterQuadRequest::ICompletionCallback* callback) = 0;

 protected:
  ~IRasterQuadManager() = default;
};

// The elevation producer (TerrainDemProducer) and the lighting producer
// (DemLightingProducer) as the engine holds them.
class ITerrainDemProducer {
 public:
  virtual void CancelAllRequests() = 0;
  virtual void Release() = 0;

 protected:
  ~ITerrainDemProducer() = default;
};

class IDemLightingProducer {
 public:
  virtual void CancelAllRequests() = 0;
  virtual void Release() = 0;

 protected:
  ~IDemLightingProducer() = default;
};

// Query kinds the elevation query manager accepts; others pass through.
constexpr std::int32_t EQT_SURFACE = 0;
constexpr std::int32_t EQT_SURFACE_AVG = 1;

class IElevationQueryManager {
 public:
  // 0 done; 2 when no elevation block is loaded at the point (elevation 0,
  // normal up, no shadow); other values are failures. Locks internally.
  virtual int QueryElevation(const QMIC* point, std::int32_t kind, double* elevation, double* normal,
                             std::int32_t* inShadow) = 0;
  virtual void Clear() = 0;
  // Primary thread.
  virtual void SendGlobalChangeNotification() = 0;
  virtual void Release() = 0;

 protected:
  ~IElevationQueryManager() = default;
};

struct TerrainElevationServices {
  // Pipeline::TwoWayLock::Init: the global pool of 64 two-way locks;
  // non-zero on success. Its destruction at the engine's end.
  int (*TwoWayLockInit)() = nullptr;
  void (*TwoWayLockDeinit)() = nullptr;
  // PalettizedNormal::InitializeLookupTables.
  void (*PalettizedNormalInitializeLookupTables)() = nullptr;
  IRasterQuadManager* (*RasterQuadManagerCreate)() = nullptr;
  ITerrainDemProducer* (*TerrainDemProducerCreate)() = nullptr;
  IDemLightingProducer* (*DemLightingProducerCreate)() = nullptr;
  IElevationQueryManager* (*ElevationQueryManagerCreate)() = nullptr;
  // THeapCache<0>::Flush of the elevation code.
  void (*ElevationHeapCacheFlush)() = nullptr;
  // Checks that no elevation array is left ("ms_instanceIndex.Size() == 0")
  // and clears the array index.
  void (*DemArrayIndexDeinit)() = nullptr;
};
inline TerrainElevationServices g_TerrainElevationServices;

// The "Water Error Factor Bias": added to the error of water-flagged mesh
// cells; the engine sets it from the water effects setting.
inline float g_fWaterErrorFactorBias = 0.0f;
