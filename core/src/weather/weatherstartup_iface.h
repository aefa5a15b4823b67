// What the application shell needs of the weather at start-up and
// shutdown. Filled when the weather is built into the program; while a slot
// is null there is no weather system.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// weather_init: reads and writes back [Weather], starts the system.
inline void (*g_pfnWeatherInit)() = nullptr;
// TManagedSingleton<SkyCacheSetManager>::Destroy.
inline void (*g_pfnSkyCacheSetManagerDestroy)() = nullptr;
