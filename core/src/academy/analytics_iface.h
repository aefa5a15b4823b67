// What the application shell needs of the pilot records for start-up and
// shutdown: the usage telemetry provider. Filled when the pilot records are
// built into the program; while a slot is null there is no provider.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// analytics_provider_create: the first step of InitSystems.
inline void (*g_pfnAnalyticsProviderCreate)() = nullptr;
// analytics_provider_destroy: the last step of DeinitSystems.
inline void (*g_pfnAnalyticsProviderDestroy)() = nullptr;

// One key/value text pair of a usage-analytics event.
struct ANALYTICS_PAIR {
  const char* key;
  const char* value;
};

// The usage telemetry provider.
class IAnalyticsProvider {
 public:
  virtual ~IAnalyticsProvider() = default;
  // Queues an event with `count` key/value pairs; the texts are copied.
  virtual void SendEvent(const char* name, const ANALYTICS_PAIR* pairs, int count) = 0;
};

// The provider between its creation and its destruction, else null.
inline IAnalyticsProvider* (*g_pfnAnalyticsProviderInstance)() = nullptr;
