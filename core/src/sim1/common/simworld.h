// The world information block of a simulated object: the surface, weather
// and collision facts around it. Until the world-information module is
// built the block knows no surface: its update finds nothing and the
// surface stays invalid at elevation 0, at rest, with no magnetic
// variation and an empty weather record.
#pragma once

#include "core/src/api/latlonalt.h"

class ModuleSim;

// The weather service's record of the air at the object.
struct WeatherData {
  XYZF64 windMetresPerSecond{};
  float windSpeedMetresPerSecond = 0.0f;
  float windDirectionDegrees = 0.0f;
  float ambientPressureMb = 0.0f;
  float seaLevelPressureMb = 0.0f;
  float degcTemperature = 0.0f;
  float visibilityMetres = 0.0f;
  int precipitationFirst = 0;
  int precipitationSecond = 0;
  int inCloud = 0;
};

// An artificial surface removed by ARTIFICIAL GROUND ELEVATION.
constexpr double kNoArtificialElevation = -9999999999.0;

struct World {
  int m_bValidSurface = 0;
  double m_dSurfaceElevation = 0.0;      // feet
  int m_nSurfaceType = 0;
  int m_nSurfaceCondition = 0;
  // 0 none; 1 a fixed surface at m_dSurfaceElevation.
  int m_nArtificialKind = 0;
  XYZF64 m_vSurfaceVelocity{};           // world axes, feet per second
  XYZF64 m_vSurfaceRotationVelocity{};   // world axes, radians per second
  // The object's body-to-world matrix, rows padded to four floats.
  float m_matBodyToWorld[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  float m_fMagVarRadians = 0.0f;
  WeatherData m_WeatherData;
  double m_dDensity = 0.0;               // slugs per cubic foot
  XYZF64 m_vWindFeetPerSecond{};

  void Init(ModuleSim*) {}
  void Update(double) {}
  // A fixed surface at an elevation in feet; the surface is known from then.
  void SetArtificialSurface(double elevationFeet) {
    m_nArtificialKind = 1;
    m_bValidSurface = 1;
    m_dSurfaceElevation = elevationFeet;
  }
  // Back to what the surface query finds, which is nothing until it exists.
  void ClearArtificialSurface() {
    m_nArtificialKind = 0;
    m_bValidSurface = 0;
  }
};
