// What the application shell needs of the pilot records for start-up and
// shutdown: the usage telemetry provider. Filled when the pilot records are
// built into the program; while a slot is null there is no provider.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// analytics_provider_create: the first step of InitSystems.
inline void (*g_pfnAnalyticsProviderCreate)() = nullptr;
// analytics_provider_destroy: the last step of DeinitSystems.
inline void (*g_pfnAnalyticsProviderDestroy)() = nullptr;
