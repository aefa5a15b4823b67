// The classification data of one level-7 cell: land class, water class,
// region and season rasters of 257 x 257 samples, each a raster quad of the
// raster database delivered asynchronously. One shared object per cell,
// found through a static index; a small LRU cache keeps the ten newest alive
// after their users let go.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/include/tmemorypool.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"
#include "core/src/libraries/lf/lf.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/terrain/mesh/rasterquad.h"

class IRasterQuadManager;

class ClassificationRaster final : public RasterDB::RasterQuadRequest::ICompletionCallback {
 public:
  // Layers.
  static constexpr std::uint32_t LAYER_LAND_CLASS = 0;
  static constexpr std::uint32_t LAYER_WATER_CLASS = 1;
  static constexpr std::uint32_t LAYER_REGION = 2;
  static constexpr std::uint32_t LAYER_SEASON = 3;
  static constexpr int LAYER_COUNT = 4;
  // Statuses.
  static constexpr std::int32_t STATUS_PENDING = 0;
  static constexpr std::int32_t STATUS_FAILED = 1;
  static constexpr std::int32_t STATUS_READY = 2;
  static constexpr std::int32_t STATUS_ABORTED = 3;
  // The level every raster lives at.
  static constexpr std::int32_t LEVEL = 7;
  // Rasters the cache keeps alive beyond their users.
  static constexpr std::uint32_t CACHE_CAPACITY = 10;

  ~ClassificationRaster() override;
  ClassificationRaster(const ClassificationRaster&) = delete;
  ClassificationRaster& operator=(const ClassificationRaster&) = delete;

  // A finished raster quad request, on the main thread.
  void OnCompletion(RasterDB::RasterQuadRequest* request) override;

  // Main thread, at the engine's start; false after "LFPoolCreate failed".
  static bool Init(IRasterQuadManager* manager);
  static void Deinit();
  // Drops the cached rasters; every other holder must have let go.
  static void FlushCache();
  // The raster of the level-7 cell that holds or starts `cell`, made and
  // requested when missing; null after a report.
  static TSmartPtr<ClassificationRaster> Request(const QMID& cell);
  // Month 0..11: re-requests the season of every live raster. Another
  // month is reported and refused.
  static void SetMonth(std::int32_t month);
  static std::int32_t GetMonth();
  // Rasters in the index and in the cache.
  static int GetIndexCount();
  static int GetCacheCount();

  // The sample of a layer at a level-30 position (both bounds inclusive),
  // and the pixel's directory id; false when there is none.
  bool GetSample(std::uint32_t layer, const QMIC& position, std::int32_t* value, std::int32_t* directoryId);
  std::int32_t GetStatus() const { return m_status.load(std::memory_order_acquire); }
  const QMID& GetKey() const { return m_key; }
  std::uint32_t GetInstanceId() const { return m_instanceId; }

 private:
  explicit ClassificationRaster(const QMID& key);

  // Issues the four layer requests.
  void Request();
  static void RequestSeason(ClassificationRaster* raster);
  bool ValidateQuad(const RasterDB::RasterQuad* quad);
  void Finish(std::int32_t status);
  bool AcquireLock(bool exclusive);
  bool ReleaseLock(bool exclusive);

  // The season layer is replaced by every month's delivery and read under
  // the raster's lock. The other layers come once and are read without it:
  // their quad is published after its scales, and a quad a later delivery
  // replaces stays alive with the raster, since a reader may still hold it.
  struct Layer {
    TSmartPtr<RasterDB::RasterQuad> quad;
    std::atomic<const RasterDB::RasterQuad*> published{nullptr};
    std::atomic<float> sx{0.0f};
    std::atomic<float> sy{0.0f};
  };

  // Reads a pixel of a layer's quad; false when there is none to read.
  bool ReadSample(const Layer& layer, const RasterDB::RasterQuad* quad, std::int64_t x, std::int64_t y,
                  std::int32_t* value, std::int32_t* directoryId);

  std::uint32_t m_instanceId = 0;
  QMID m_key;
  // The cell's bounds in level-30 units; wide enough for any key.
  std::int64_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  std::atomic<std::int32_t> m_status{STATUS_PENDING};
  Layer m_layers[LAYER_COUNT];
  TVector<TSmartPtr<RasterDB::RasterQuad>> m_retired;
  alignas(16) LFPoolObject m_lock{};
  bool m_bLockReady = false;

  friend struct ClassificationRasterModule;
  OZV_MEMORY_POOL(ClassificationRaster, 64, 21);
};

// Fills and empties the classification raster entries of
// g_TerrainModulesServices.
void classificationraster_services_install();
void classificationraster_services_remove();
