// Terrain images as the engine hands them out: a raster of one kind of
// terrain data for one cell, filled in the background and polled by its
// holder. The terrain image manager makes them.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"
#include "core/src/include/tsmartptr.h"

struct TerrainImageKey {
  std::int32_t u;
  std::int32_t v;
  std::int32_t level;
  std::int32_t type;
};

class ITerrainImage : public IRefCount {
 public:
  enum ImageType : std::uint32_t {
    ImageType_Invalid = 0,
    ImageType_LandWaterMask = 1,
    ImageType_PopulationDensity = 2,
    ImageType_Elevation = 3,
    ImageType_Season = 4,
    ImageType_Region = 5,
    ImageType_LandClass = 6,
    ImageType_WaterClass = 7,
  };
  enum ImageStatus : std::int32_t {
    Status_None = 0,
    Status_Pending = 1,
    Status_Ready = 2,
    Status_Failed = 3,
    Status_Detached = 4,
  };

  virtual TerrainImageKey GetKey() = 0;
  // Meaningful at Status_Ready only.
  virtual const IMAGE* GetImage() = 0;
  // Null for kinds without a coverage mask.
  virtual const IMAGE* GetMask() = 0;
  virtual std::uint32_t GetImageType() = 0;
  virtual std::int32_t GetImageStatus() = 0;
};
