// What the terrain's raster cells (terrain image, land-water mask,
// elevation array, composite texture, weather raster) tell about the part of
// the quad mesh they cover. Each such raster class answers both queries;
// the raster index helpers of the math library read them.
#pragma once

#include <concepts>
#include <cstdint>

// The quad-mesh cell a raster covers.
struct QMC_RASTER_CELL {
  uint32_t x;      // column
  uint32_t y;      // row
  uint32_t level;  // 0 .. 30
};

// The raster's grid: columns and rows of samples across the cell.
struct QMC_RASTER_SIZE {
  uint32_t width;
  uint32_t height;
};

template <class T>
concept QmcRaster = requires(const T& raster) {
  { raster.GetCell() } -> std::convertible_to<QMC_RASTER_CELL>;
  { raster.GetGridSize() } -> std::convertible_to<QMC_RASTER_SIZE>;
};
