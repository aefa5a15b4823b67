// What the loading screen needs of the traffic manager and the living
// world. Each fills its entry while it exists.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/traffic/traffic_services.h"

class TrafficLoading {
 public:
  // CTrafficDatabaseManager::Load.
  virtual void Load() = 0;
  // Traffic_QueryLoadItemsRemaining.
  virtual DWORD QueryLoadItemsRemaining() = 0;
  // CTrafficManager::GetLoadItemsRemaining.
  virtual DWORD GetLoadItemsRemaining() = 0;

 protected:
  ~TrafficLoading() = default;
};

// The traffic manager; null when there is none.
inline TrafficLoading* g_pTrafficLoading = nullptr;
