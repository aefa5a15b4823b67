// The one terrain engine: it owns what the terrain needs beyond a single
// view (producers, compositor, query managers, the views and the settings),
// attaches and detaches the terrain data sources, runs the worker job that
// loads every view and reacts to settings, date, weather, loading-screen and
// scenery-reset changes.
#pragma once

#include <cstdint>

#include "core/src/api/chain/jobtemplate.h"
#include "core/src/api/latlonalt.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/terrain/iterrainengine.h"
#include "core/src/terrain/legacytmfio/wgs84ellipsoid.h"

class IAutogenManager;
class ILegacyTmfIO;
class ITerrainDemProducer;
class IDemLightingProducer;
class ITextureCompositor;
class ITextureFileManager;
class IWeatherRasterProducer;

// The texture size exponents a cell texture may have: 64 to 1024 pixels.
constexpr std::uint32_t G_TERRAIN_TEXTURE_SIZE_EXP_MIN = 6;
constexpr std::uint32_t G_TERRAIN_TEXTURE_SIZE_EXP_MAX = 10;
// Priorities of the engine's scenery-reset callbacks.
constexpr std::int32_t FE_RESET_START_PRIORITY_TERRAIN = 80000;
constexpr std::int32_t FE_RESET_COMPLETE_PRIORITY_TERRAIN = 20001;
// The chain code the engine broadcasts when its data sources go away.
constexpr DWORD TERRAIN_MSG_DATA_DETACHING = 448;
// The largest LOD radius the engine takes: each view's cache window holds
// (2r + 1)^2 cells a level.
constexpr double TERRAIN_LOD_RADIUS_MAX = 8.0;

class TerrainEngine final : public ITerrainEngine {
 public:
  TerrainEngine();
  ~TerrainEngine() override;
  TerrainEngine(const TerrainEngine&) = delete;
  TerrainEngine& operator=(const TerrainEngine&) = delete;

  // ITerrainEngine, in slot order.
  void ReattachDataSources() override;
  void CancelWorkAndRequestReload() override;
  void CancelAllWork() override;
  std::uint32_t QueryWorkRemaining() override;
  IGeoid* GetEllipsoid() override { return &m_ellipsoid; }
  std::int32_t ComputeRoundWorldMatrix(const double* pointA, const double* pointB, float* matrix) override;
  std::int32_t ComputeRelativeRotation(const double* pointA, const double* pointB, float* vector) override;
  std::int32_t ConvertGeodeticPoints(const double* reference, void* vertices, std::uint32_t count,
                                     std::uint32_t stride, bool yield) override;
  IRasterQuadManager* GetRasterQuadManager() override { return m_pRasterQuads; }
  TextureNameLookUp* GetTextureNameLookUp() override { return m_pNameLookUp; }
  IElevationQueryManager* GetElevationQueryManager() override { return m_pElevationQueries; }
  std::int32_t GetGroundElevation(const QMIC* point, std::int32_t kind, double* elevation, std::uint32_t* surfaceType,
                                  double* normal, std::int32_t* inShadow) override;
  std::int32_t GetSurfaceConditions(const QMIC* point, std::int32_t* condition) override;
  std::int32_t GetSeasonForLocation(const QMIC* point, std::int32_t* season) override;
  std::int32_t EnqueueFlatteningPolygon(VectorDataBag* bag, std::int32_t kind, std::uint32_t count,
                                        const LATLONALT* points) override;
  std::int32_t GetRegionForLocation(const QMIC* point, std::uint32_t* region) override;
  std::int32_t GetClassValuesForLocation(const QMIC* point, ClassificationRaster* raster, bool weather,
                                         WeatherRasterVersion* weatherVersion, CLASS_VALUES* out) override;
  std::int32_t GetClassValuesForLocation(const QMIC* point, bool weather, CLASS_VALUES* out) override;
  std::int32_t GetClassCornerValuesForBlock(const QMID* cell, ClassificationRaster* raster, bool weather,
                                            WeatherRasterVersion* weatherVersion, BLOCK_CORNER_VALUES* out) override;
  std::int32_t GetClassCornerValuesForBlock(const QMID* cell, bool weather, BLOCK_CORNER_VALUES* out) override;
  std::int32_t RequestTerrainImage(const QMID* cell, std::uint32_t kind, ITerrainImage** image) override;
  TerrainView* CreateView(AWIND* window) override;
  void FreeView(TerrainView* view) override;
  TerrainView* GetMainWindowView() override;
  std::uint32_t GetAutogenDensityPercent() override;
  std::int32_t GetCurrentMonthIndex() override { return m_iMonthIndex; }
  std::uint32_t GetTerrainTextureSizeExpMin() override { return G_TERRAIN_TEXTURE_SIZE_EXP_MIN; }
  std::uint32_t GetTerrainTextureSizeExpMax() override;
  std::uint32_t GetTerrainTextureSizeExp() override { return GetTerrainTextureSizeExpMax(); }
  void SetSettings(const TERRAIN_SETTINGS* settings, std::int32_t force) override;
  void GetSettings(TERRAIN_SETTINGS* settings) override;
  std::uint32_t GetGroundShadows() override { return m_settings.groundShadows; }
  std::uint32_t GetAutogenObjects(const QMID* cell, TERRAIN_AUTOGEN_CALLBACK callback, void* userData) override;
  void PurgeAutogenRequest(std::uint32_t id, std::uint32_t flag) override;
  std::uint32_t LookUpShapePropertiesForObject(const GUID* shapeProperty) override;
  void RefreshTextures() override;
  void CreateDebugWindow(void* parent) override;
  std::int32_t PostCreationInit() override;

  // False after its report when a part the engine cannot run without is
  // missing; the caller then deletes the engine.
  bool Init();
  std::int32_t AttachDataSources();
  // Primary thread. `final` at the engine's end.
  void DetachDataSources(int final);
  static void FeAttachDataSources(void* engine);
  static void FeDetachDataSources(void* engine);
  void StartWorkerFiber();
  void StopWorkerFiber();
  // The worker job's function: one pass per yield until it is cancelled.
  int Work();
  // Primary thread; `force` applies the month and reloads whatever changed.
  void UpdateTime(int force);
  static void HandleChainMessage(DWORD code, void* data, void* engine, ULONGLONG argument);
  void SetWaterDetailType();
  // The surface type of a land class: 0..24, 254 pending, 255 undefined.
  static std::uint32_t SurfaceTypeForLandClass(std::int32_t landClass);
  // 0, 2 when the class data or the water test is not there yet, -1 for a
  // null output.
  std::int32_t DetermineSurfaceType(const QMIC* point, std::uint32_t* surfaceType);
  // Whether the composited texture of the point shows water: 0 with the
  // answer, 0x40002 while its pixel is not available, -1 without one.
  std::int32_t IsInWater(const QMIC* point, bool* water);
  // Primary thread: whether it snows at the point.
  static bool IsSnowing(const QMIC* point);
  // A level-30 point as a position at altitude 0.
  static LATLONALT QmicToLatLonAlt(const QMIC& point);
  void SetViewMaxLevel(std::uint32_t level);

  // What the tests and the debug window read.
  std::int32_t IsAttached() const { return m_bAttached; }
  std::uint32_t GetViewMaxLevel() const { return m_uViewMaxLevel; }
  std::int32_t IsEnabled() const { return m_bEnabled; }
  bool HasWorkerJob() const { return m_pWorkerFiber.Get() != nullptr; }
  TerrainView* GetCurrentWorkerView() const { return m_pCurrentWorkerView; }
  int GetViewCount() const { return m_aTerrainViews.GetCount(); }

 private:
  // Gives every view the maximum elevation level of an effective mesh
  // resolution.
  void ApplyMeshResolution(std::uint32_t resolution);
  // Runs one view's load step for the worker.
  void ProcessView(TerrainView* view, bool loadingComplete);
  // The loading screen's current state, or -1 without one.
  static int LoadingState();
  static bool LoadingComplete();

  IAutogenManager* m_pAutogen = nullptr;
  WGS84Ellipsoid m_ellipsoid;
  IRasterQuadManager* m_pRasterQuads = nullptr;
  ITerrainDemProducer* m_pDemProducer = nullptr;
  ITextureFileManager* m_pTextureFiles = nullptr;
  TextureNameLookUp* m_pNameLookUp = nullptr;
  IDemLightingProducer* m_pLighting = nullptr;
  IElevationQueryManager* m_pElevationQueries = nullptr;
  ITextureCompositor* m_pCompositor = nullptr;
  IWeatherRasterProducer* m_pWeatherRasters = nullptr;
  ILegacyTmfIO* m_pLegacyTmfIO = nullptr;
  TSmartPtr<GenericJob<TerrainEngine>> m_pWorkerFiber;
  TVector<TerrainView*> m_aTerrainViews;
  TerrainView* m_pCurrentWorkerView = nullptr;
  TERRAIN_SETTINGS m_settings{2.5, 25, 20, 25, 1, 1, 1, 1, 7};
  // The mesh complexity and the effective mesh resolution last asked for,
  // before they were clamped.
  std::uint32_t m_uMeshComplexityRequested = 25;
  std::uint32_t m_uMeshResolutionRequested = 0;
  std::uint32_t m_uViewMaxLevel = 15;
  std::uint32_t m_uTextureSizeExp = 8;
  std::int32_t m_iMonthIndex = 0;
  std::int32_t m_iLastZuluYear = 0;
  std::int32_t m_iLastZuluDay = 0;
  std::int32_t m_iLastZuluHour = 0;
  std::int32_t m_iLastZuluMinute = 0;
  std::int32_t m_bAttached = 0;
  std::uint8_t m_bShuttingDown = 0;
  std::int32_t m_bEnabled = 1;
  bool m_bTwoWayLocks = false;
  bool m_bChainInserted = false;
};
