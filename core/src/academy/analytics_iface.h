// What the application shell needs of the pilot records for start-up and
// shutdown: the usage telemetry provider. Filled when the pilot records are
// built into the program; while an entry is null there is no provider.
#pragma once

#include "core/src/academy/academy_services.h"
#include "core/src/platform/sys/wintypes.h"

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
