// What the shell calls in the academy: the analytics provider, the logbook
// and reward systems and the training scheme.
// The academy fills the table at its start-up and empties it at shutdown; while an
// entry is empty that part is not built or not started, and each caller takes
// the absent path its own code defines.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class IAnalyticsProvider;
class TrainingScheme;

struct AcademyServices {
  // analytics_provider_create: the first step of InitSystems.
  void (*AnalyticsProviderCreate)() = nullptr;
  // analytics_provider_destroy: the last step of DeinitSystems.
  void (*AnalyticsProviderDestroy)() = nullptr;
  // The provider between its creation and its destruction, else null.
  IAnalyticsProvider* (*AnalyticsProviderInstance)() = nullptr;
  void (*LogbookSystemInit)() = nullptr;
  void (*LogbookSystemDeinit)() = nullptr;
  void (*RewardSystemInit)() = nullptr;
  void (*RewardSystemDeinit)() = nullptr;
  TrainingScheme* (*TrainingSchemeCreate)() = nullptr;
  void (*TrainingSchemeDestroy)(TrainingScheme* scheme) = nullptr;
  // The provider's statistics reset: every statistic and achievement of the
  // user reset and stored. Only while the provider exists.
  void (*AnalyticsResetStatistics)() = nullptr;
};
inline AcademyServices g_AcademyServices;
