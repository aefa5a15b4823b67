// The world information block of a simulated object: the surface, weather
// and collision facts around it. Until the world-information module is
// built the block knows no surface: its update finds nothing and the
// surface stays invalid at elevation 0, at rest.
#pragma once

#include "core/src/api/latlonalt.h"

class ModuleSim;

struct World {
  int m_bValidSurface = 0;
  double m_dSurfaceElevation = 0.0;      // feet
  XYZF64 m_vSurfaceVelocity{};           // world axes, feet per second
  XYZF64 m_vSurfaceRotationVelocity{};   // world axes, radians per second
  // The object's body-to-world matrix, rows padded to four floats.
  float m_matBodyToWorld[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  void Init(ModuleSim*) {}
  void Update(double) {}
};
