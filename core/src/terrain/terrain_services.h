// What the views call in the terrain engine: a terrain view per 3-D view,
// its point of view each frame, and the ground under a point. The engine
// fills the table when it exists; while an entry is empty views have no
// terrain view and the ground lookup fails.
#pragma once

#include "core/src/libraries/math/matrix.h"

struct AWIND;
class TerrainView;

struct TerrainServices {
  TerrainView* (*ViewCreate)(AWIND* window) = nullptr;
  void (*ViewDelete)(TerrainView* view) = nullptr;
  // terrain_set_pov (view, eye latitude and longitude in radians, altitude
  // in metres, view matrix), then the view's update.
  void (*SetPov)(TerrainView* view, double lat, double lon, double alt, const MATRIXF32* matrix) = nullptr;
  // terrain_get_ground_elevation (degrees): 0 with the elevation in metres
  // and the surface type (2 water).
  int (*GroundElevationGet)(double latDegrees, double lonDegrees, double* elevation, int* surface) = nullptr;
};
inline TerrainServices g_TerrainServices;
