// A terrain engine that answers every operation as an engine without data:
// nothing attached, no views, queries fail. Tests derive from it and
// override what they watch.
#pragma once

#include "core/src/terrain/iterrainengine.h"

namespace ozv_test {

class TerrainEngineDouble : public ITerrainEngine {
 public:
  void ReattachDataSources() override {}
  void CancelWorkAndRequestReload() override {}
  void CancelAllWork() override {}
  std::uint32_t QueryWorkRemaining() override { return 0; }
  IGeoid* GetEllipsoid() override { return nullptr; }
  std::int32_t ComputeRoundWorldMatrix(const double*, const double*, float*) override { return -1; }
  std::int32_t ComputeRelativeRotation(const double*, const double*, float*) override { return -1; }
  std::int32_t ConvertGeodeticPoints(const double*, void*, std::uint32_t, std::uint32_t, bool) override { return -1; }
  IRasterQuadManager* GetRasterQuadManager() override { return nullptr; }
  TextureNameLookUp* GetTextureNameLookUp() override { return nullptr; }
  IElevationQueryManager* GetElevationQueryManager() override { return nullptr; }
  std::int32_t GetGroundElevation(const QMIC*, std::int32_t, double*, std::uint32_t*, double*,
                                  std::int32_t*) override {
    return -1;
  }
  std::int32_t GetSurfaceConditions(const QMIC*, std::int32_t*) override { return -1; }
  std::int32_t GetSeasonForLocation(const QMIC*, std::int32_t*) override { return -1; }
  std::int32_t EnqueueFlatteningPolygon(VectorDataBag*, std::int32_t, std::uint32_t, const LATLONALT*) override {
    return -1;
  }
  std::int32_t GetRegionForLocation(const QMIC*, std::uint32_t*) override { return -1; }
  std::int32_t GetClassValuesForLocation(const QMIC*, ClassificationRaster*, bool, WeatherRasterVersion*,
                                         CLASS_VALUES*) override {
    return -1;
  }
  std::int32_t GetClassValuesForLocation(const QMIC*, bool, CLASS_VALUES*) override { return -1; }
  std::int32_t GetClassCornerValuesForBlock(const QMID*, ClassificationRaster*, bool, WeatherRasterVersion*,
                                            BLOCK_CORNER_VALUES*) override {
    return -1;
  }
  std::int32_t GetClassCornerValuesForBlock(const QMID*, bool, BLOCK_CORNER_VALUES*) override { return -1; }
  std::int32_t RequestTerrainImage(const QMID*, std::uint32_t, ITerrainImage**) override { return -1; }
  TerrainView* CreateView(AWIND*) override { return nullptr; }
  void FreeView(TerrainView*) override {}
  TerrainView* GetMainWindowView() override { return nullptr; }
  std::uint32_t GetAutogenDensityPercent() override { return 0; }
  std::int32_t GetCurrentMonthIndex() override { return 0; }
  std::uint32_t GetTerrainTextureSizeExpMin() override { return 6; }
  std::uint32_t GetTerrainTextureSizeExpMax() override { return 8; }
  std::uint32_t GetTerrainTextureSizeExp() override { return 8; }
  void SetSettings(const TERRAIN_SETTINGS*, std::int32_t) override {}
  void GetSettings(TERRAIN_SETTINGS*) override {}
  std::uint32_t GetGroundShadows() override { return 0; }
  std::uint32_t GetAutogenObjects(const QMID*, TERRAIN_AUTOGEN_CALLBACK, void*) override { return 0; }
  void PurgeAutogenRequest(std::uint32_t, std::uint32_t) override {}
  std::uint32_t LookUpShapePropertiesForObject(const GUID*) override { return 0; }
  void RefreshTextures() override {}
  void CreateDebugWindow(void*) override {}
  std::int32_t PostCreationInit() override { return 0; }
};

}  // namespace ozv_test
