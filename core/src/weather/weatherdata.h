// The weather record the weather's query fills for a position, as the
// simulated objects keep it.
#pragma once

#include "core/src/api/latlonalt.h"

struct WeatherData {
  XYZF64 windMetresPerSecond{};
  float windSpeedMetresPerSecond = 0.0f;
  float windDirectionDegrees = 0.0f;
  float ambientPressureMb = 0.0f;
  float seaLevelPressureMb = 0.0f;
  float degcTemperature = 0.0f;
  float visibilityMetres = 0.0f;
  int turbulence = 0;
  // The two components the direction of the air's motion is taken from.
  float directionComponents[2] = {};
  int precipitationFirst = 0;
  int precipitationSecond = 0;
  int inCloud = 0;
};
