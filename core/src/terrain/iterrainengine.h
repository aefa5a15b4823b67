// The terrain engine as every other subsystem calls it: the settings
// record and the engine's interface (its operations in slot order).
#pragma once

#include <cstdint>

#include "core/src/libraries/qmid/qmid.h"
#include "core/src/platform/com/comtypes.h"

struct AWIND;
struct LATLONALT;
class IGeoid;
class IRasterQuadManager;
class IElevationQueryManager;
class TextureNameLookUp;
class TerrainView;
class VectorDataBag;
class ClassificationRaster;
class WeatherRasterVersion;
class ITerrainImage;

// The class values of a point, in this order, with the defaults a query
// that does not complete leaves in place.
struct CLASS_VALUES {
  std::int32_t landClass = 0;
  std::int32_t landClassDirectory = 1;
  std::int32_t waterClass = 54;
  std::int32_t waterClassDirectory = 1;
  std::int32_t season = 3;
  std::int32_t region = 17;
};
// The class values at the four corners of a cell: 0 (u, v), 1 (u + 1, v),
// 2 (u, v + 1), 3 (u + 1, v + 1).
struct BLOCK_CORNER_VALUES {
  QMID cell;
  CLASS_VALUES corners[4];
};

// Answers of RequestTerrainImage besides 0 and -1.
constexpr std::int32_t ERR_PENDING = 0x40001;

// The terrain settings, in the order the scenery settings dialog keeps them.
struct TERRAIN_SETTINGS {
  double lodRadius;             // [TERRAIN] LOD_RADIUS, cells of every level around a view
  std::uint32_t meshComplexity; // [TERRAIN] MESH_COMPLEXITY
  std::uint32_t meshResolution; // [TERRAIN] MESH_RESOLUTION, finest elevation level
  std::uint32_t textureResolution;  // [TERRAIN] TEXTURE_RESOLUTION, finest texture level
  std::uint32_t autogenDensity; // [TERRAIN] AUTOGEN_DENSITY
  std::uint32_t autogenEffects; // [GRAPHICS] EFFECTS_QUALITY != 0
  std::uint32_t detailTexture;  // [TERRAIN] DETAIL_TEXTURE
  std::uint32_t groundShadows;  // [GRAPHICS] GROUND_SHADOWS != 0
  std::uint32_t waterEffects;   // [TERRAIN] WATER_EFFECTS
};

// Completion of an autogen object request (request, user data, objects).
using TERRAIN_AUTOGEN_CALLBACK = void (*)(void* request, void* userData, void* objectData);

class ITerrainEngine {
 public:
  // Engines are deleted through their interface (the C API, test doubles).
  virtual ~ITerrainEngine() = default;

  // Detaches every data source and attaches them again when they were
  // attached.
  virtual void ReattachDataSources() = 0;
  // With at least one view: cancels all work, then asks the loading screen
  // for the terrain loading state unless loading requests are held back.
  virtual void CancelWorkAndRequestReload() = 0;
  virtual void CancelAllWork() = 0;
  virtual std::uint32_t QueryWorkRemaining() = 0;
  virtual IGeoid* GetEllipsoid() = 0;
  // Round-world helpers: points are (latitude, longitude in degrees,
  // altitude in metres); the matrix is 16 floats, row-major. 0, or -1 after
  // a report for bad parameters.
  virtual std::int32_t ComputeRoundWorldMatrix(const double* pointA, const double* pointB, float* matrix) = 0;
  virtual std::int32_t ComputeRelativeRotation(const double* pointA, const double* pointB, float* vector) = 0;
  virtual std::int32_t ConvertGeodeticPoints(const double* reference, void* vertices, std::uint32_t count,
                                             std::uint32_t stride, bool yield) = 0;
  virtual IRasterQuadManager* GetRasterQuadManager() = 0;
  virtual TextureNameLookUp* GetTextureNameLookUp() = 0;
  virtual IElevationQueryManager* GetElevationQueryManager() = 0;
  // Point queries on level-30 positions: 0 done, 2 no data loaded there yet,
  // other values failures.
  virtual std::int32_t GetGroundElevation(const QMIC* point, std::int32_t kind, double* elevation,
                                          std::uint32_t* surfaceType, double* normal, std::int32_t* inShadow) = 0;
  virtual std::int32_t GetSurfaceConditions(const QMIC* point, std::int32_t* condition) = 0;
  virtual std::int32_t GetSeasonForLocation(const QMIC* point, std::int32_t* season) = 0;
  // 0 when the polygon was applied or queued, -1 when it could not be made.
  virtual std::int32_t EnqueueFlatteningPolygon(VectorDataBag* bag, std::int32_t kind, std::uint32_t count,
                                                const LATLONALT* points) = 0;
  virtual std::int32_t GetRegionForLocation(const QMIC* point, std::uint32_t* region) = 0;
  virtual std::int32_t GetClassValuesForLocation(const QMIC* point, ClassificationRaster* raster, bool weather,
                                                 WeatherRasterVersion* weatherVersion, CLASS_VALUES* out) = 0;
  virtual std::int32_t GetClassValuesForLocation(const QMIC* point, bool weather, CLASS_VALUES* out) = 0;
  virtual std::int32_t GetClassCornerValuesForBlock(const QMID* cell, ClassificationRaster* raster, bool weather,
                                                    WeatherRasterVersion* weatherVersion,
                                                    BLOCK_CORNER_VALUES* out) = 0;
  virtual std::int32_t GetClassCornerValuesForBlock(const QMID* cell, bool weather, BLOCK_CORNER_VALUES* out) = 0;
  // The terrain image of a cell, stored in `image` (which gives up what it
  // held): 0 ready, ERR_PENDING still being made, -1 otherwise.
  virtual std::int32_t RequestTerrainImage(const QMID* cell, std::uint32_t kind, ITerrainImage** image) = 0;
  // A terrain view for a 3-D window, or null; freed on the primary thread.
  virtual TerrainView* CreateView(AWIND* window) = 0;
  virtual void FreeView(TerrainView* view) = 0;
  virtual TerrainView* GetMainWindowView() = 0;
  virtual std::uint32_t GetAutogenDensityPercent() = 0;
  virtual std::int32_t GetCurrentMonthIndex() = 0;
  virtual std::uint32_t GetTerrainTextureSizeExpMin() = 0;
  virtual std::uint32_t GetTerrainTextureSizeExpMax() = 0;
  virtual std::uint32_t GetTerrainTextureSizeExp() = 0;
  virtual void SetSettings(const TERRAIN_SETTINGS* settings, std::int32_t force) = 0;
  virtual void GetSettings(TERRAIN_SETTINGS* settings) = 0;
  virtual std::uint32_t GetGroundShadows() = 0;
  // An autogen request id; 0 when autogen is off or the request is refused.
  virtual std::uint32_t GetAutogenObjects(const QMID* cell, TERRAIN_AUTOGEN_CALLBACK callback, void* userData) = 0;
  virtual void PurgeAutogenRequest(std::uint32_t id, std::uint32_t flag) = 0;
  // The shape value of an object's vector shape property (its 16-byte GUID,
  // as the object reported it); 0 for none.
  virtual std::uint32_t LookUpShapePropertiesForObject(const GUID* shapeProperty) = 0;
  virtual void RefreshTextures() = 0;
  virtual void CreateDebugWindow(void* parent) = 0;
  // Run once by the start-up code right after creation; 1 when the data
  // sources attached.
  virtual std::int32_t PostCreationInit() = 0;
};
