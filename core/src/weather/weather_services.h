// What the rest of the program calls in the weather. The weather module fills
// the table at its start-up and empties it at shutdown; while an entry is
// empty that part is not built or not started, and each caller takes the
// absent path its own code defines.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct WeatherServices {
  // Weather_RefreshVisuals: re-seeds the sky after a weather change.
  void (*WeatherRefreshVisuals)() = nullptr;
  // What the application shell needs of the weather at start-up and
  // shutdown. Filled when the weather is built into the program; while an entry
  // is null there is no weather system.
  // weather_init: reads and writes back [Weather], starts the system.
  void (*WeatherInit)() = nullptr;
  // TManagedSingleton<SkyCacheSetManager>::Destroy.
  void (*SkyCacheSetManagerDestroy)() = nullptr;
};
inline WeatherServices g_WeatherServices;
