// Distances and directions between positions, rotation rates between body
// and world axes, and raster indices of quad-mesh cells.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/terrain/qmc_raster.h"

// Metres between two fixed-point positions (through their local offset).
double lla_distance_get(const LATLONALT* lla1, const LATLONALT* lla2);
double GetDistanceSquared(const LATLONALT* pPos1, const LATLONALT* pPos2);
// The unit vector from lla2 towards lla1 and the distance in metres.
void lla_vector_get(XYZF64* out, double* pDistance, const LATLONALT* lla1,
                    const LATLONALT* lla2);
// Positions as latitude and longitude in radians and altitude in feet: the
// unit vector from lla1 towards lla2 and the distance in feet.
void float_lla_vector_get(XYZF64* out, double* pDistance, const double lla1[3],
                          const double lla2[3]);

// Rate vectors: x about the lateral axis (pitch), y about the vertical
// (heading), z about the longitudinal (bank), radians per second.
void BodyToWorldRotationalVelocity(XYZF64* pWorldPBHVel, const XYZF64* pBodyPBHVel,
                                   double cosPitch, double sinPitch, double cosBank,
                                   double sinBank);
void WorldToBodyRotationalVelocity(XYZF64* pBodyPBHVel, const XYZF64* pWorldPBHVel,
                                   double cosPitch, double sinPitch, double cosBank,
                                   double sinBank);

// Raster index of a quad-mesh position (u = (lon + 180) / 480,
// v = (90 - lat) / 360) inside the raster of a cell: row in the upper 32
// bits, column in the lower; not clamped to the grid.
uint64_t qmc_raster_index_from_cell(const double uv[2], const QMC_RASTER_CELL& cell,
                                    const QMC_RASTER_SIZE& size);
// The quad-mesh position of a raster sample; index is (column, row).
void qmc_raster_position_from_cell(double uv[2], const int index[2], const QMC_RASTER_CELL& cell,
                                   const QMC_RASTER_SIZE& size);

template <QmcRaster Raster>
uint64_t qmc_raster_index_from_position(const double uv[2], const Raster& raster) {
  return qmc_raster_index_from_cell(uv, raster.GetCell(), raster.GetGridSize());
}

template <QmcRaster Raster>
void qmc_raster_position_from_index(double uv[2], const int index[2], const Raster& raster) {
  qmc_raster_position_from_cell(uv, index, raster.GetCell(), raster.GetGridSize());
}
