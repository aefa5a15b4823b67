// A terrain view as the engine drives it: one per 3-D window. The view
// itself comes with its own module; until then the engine creates none
// (its creation entry is empty) and these operations are what the engine,
// the C API and their tests rely on.
#pragma once

#include <cstdint>

#include "core/src/libraries/qmid/qmid.h"

struct MATRIXF32;

// The view's renderer.
class CTerrainRenderer {
 public:
  virtual void SetDetailLevels(std::uint32_t detailTexture, std::uint32_t waterEffects) = 0;
  virtual void RenderWaterLayer(std::int32_t pass) = 0;
  // The switch that draws precipitation on water.
  virtual void SetPrecipitationWater(std::int32_t on) = 0;

 protected:
  ~CTerrainRenderer() = default;
};

class TerrainView {
 public:
  virtual ~TerrainView() = default;

  // Its cache: the radius in cells of every level, the deepest level.
  virtual void SetRadius(float radius) = 0;
  virtual void SetMaxLevel(std::uint32_t level) = 0;
  virtual void SetMeshComplexity(std::uint32_t complexity) = 0;
  // The deepest elevation level.
  virtual void SetMeshResolution(std::uint32_t maxElevationLevel) = 0;
  virtual void SetMaxTextureLevel(std::uint32_t level) = 0;
  virtual void SetObjectShadows(std::uint32_t on) = 0;
  virtual std::uint32_t GetTextureSizeExp() = 0;
  // Null when the view draws nothing.
  virtual CTerrainRenderer* GetRenderer() = 0;

  virtual void Flush() = 0;
  virtual void CancelJobs() = 0;
  virtual std::uint32_t QueryWorkRemaining() = 0;
  virtual void FullLoad() = 0;
  virtual void IncrementalLoad() = 0;
  virtual void QuickInitNewView() = 0;
  virtual void FlagTexturesToBeRebuilt() = 0;

  // Point of view: latitude and longitude in radians, altitude in metres.
  virtual void SetPOV(double lat, double lon, double alt, const MATRIXF32* view) = 0;
  virtual void ComputeVisibility() = 0;
  virtual void Render() = 0;
  // The level-30 point under the centre of the point of view.
  virtual QMIC GetPovCenter() = 0;

  std::uint8_t m_bPovValid = 0;
  std::uint8_t m_bEnableWork = 0;
  std::uint8_t m_bLoading = 0;
  std::uint8_t m_bNeedsQuickInit = 0;
  std::uint8_t m_bRender = 0;
};
