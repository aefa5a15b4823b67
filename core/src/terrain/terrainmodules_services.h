// The terrain engine's own modules that come with their own work: views,
// water, classification rasters, texture names, terrain images, flattening
// and the debug window. Each module fills its entries when it is built;
// while an entry is empty the engine takes the absent path written beside
// it.
#pragma once

#include <cstdint>

struct AWIND;
struct LATLONALT;
class IGeoid;
class ITerrainImage;
class QMID;
class ITerrainEngine;
class ITerrainDemProducer;
class IDemLightingProducer;
class IElevationQueryManager;
class IRasterQuadManager;
class ITextureCompositor;
class IWeatherRasterProducer;
class TerrainView;
class VectorDataBag;
class WaterController;

// Land-class texture names by region and season.
class TextureNameLookUp {
 public:
  // False when its data could not be attached.
  virtual bool AttachDataSources() = 0;
  virtual void DetachDataSources() = 0;
  virtual void Release() = 0;

 protected:
  ~TextureNameLookUp() = default;
};

// What a new view is made with.
struct TERRAIN_VIEW_CREATE {
  AWIND* window;
  IGeoid* ellipsoid;
  ITerrainDemProducer* demProducer;
  ITextureCompositor* compositor;
  IWeatherRasterProducer* weatherRasters;
  IRasterQuadManager* rasterQuads;
  IDemLightingProducer* lighting;
  IElevationQueryManager* elevationQueries;
  std::uint32_t textureSizeExp;
};

struct TerrainModulesServices {
  // A new view, or null. Empty: no views.
  TerrainView* (*TerrainViewCreate)(const TERRAIN_VIEW_CREATE* params) = nullptr;
  // The water controller. Empty: none (the water layer is not drawn).
  WaterController* (*WaterControllerCreate)() = nullptr;
  void (*WaterControllerDelete)(WaterController* controller) = nullptr;
  std::uint32_t (*WaterControllerReflectionDetail)(WaterController* controller) = nullptr;
  void (*GlobalWaterSetReflectionDetail)(std::uint32_t detail) = nullptr;
  // ClassificationRaster::Init (raster quad manager): false after its
  // report. Empty: nothing to set up, Init goes on.
  bool (*ClassificationRasterInit)(IRasterQuadManager* rasterQuads) = nullptr;
  void (*ClassificationRasterSetMonth)(std::int32_t monthIndex) = nullptr;
  void (*ClassificationRasterFlushCache)() = nullptr;
  void (*ClassificationRasterDeinit)() = nullptr;
  // The texture name lookup. Empty: none, nothing to attach.
  TextureNameLookUp* (*TextureNameLookUpCreate)() = nullptr;
  // TerrainImageManager::Init (raster quad manager, compositor), its
  // shutdown and its teardown.
  void (*TerrainImageManagerInit)(IRasterQuadManager* rasterQuads, ITextureCompositor* compositor) = nullptr;
  void (*TerrainImageManagerShutdown)() = nullptr;
  void (*TerrainImageManagerTeardown)() = nullptr;
  // TerrainImageManager::RequestTerrainImage (cell, image type): the image,
  // as a reference the caller releases, or null. Any thread. Empty: no
  // images.
  ITerrainImage* (*TerrainImageManagerRequest)(const QMID* cell, std::uint32_t type) = nullptr;
  // Flattening polygons: queued from any thread (0 queued or applied, -1
  // when none could be made), applied by the engine's worker, dropped on
  // detach. Empty: nothing is flattened (-1).
  std::int32_t (*FlatteningEnqueue)(ITerrainEngine* engine, VectorDataBag* bag, std::int32_t kind,
                                    std::uint32_t count, const LATLONALT* points) = nullptr;
  void (*FlatteningProcess)(ITerrainEngine* engine) = nullptr;
  void (*FlatteningQueueClear)() = nullptr;
  // The engine's debug window (parent page or null). Empty: none.
  void (*DebugWindowCreate)(ITerrainEngine* engine, void* parent) = nullptr;
};
inline TerrainModulesServices g_TerrainModulesServices;
