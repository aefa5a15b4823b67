// What the loading screen needs of the weather subsystem. It fills the entry
// at start-up; while it is empty there is nothing to refresh.
#pragma once

#include "core/src/weather/weather_services.h"

inline void Weather_RefreshVisuals() {
  if (g_WeatherServices.WeatherRefreshVisuals) g_WeatherServices.WeatherRefreshVisuals();
}
