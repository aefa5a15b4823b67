// What the loading screen needs of the world registry. The world puts
// itself in the slot while it exists.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class WorldLoading {
 public:
  // WorldImpl::UpdateViewCenters.
  virtual void UpdateViewCenters() = 0;
  // WorldImpl::GetPendingLoadCount.
  virtual DWORD GetPendingLoadCount() = 0;

 protected:
  ~WorldLoading() = default;
};

inline WorldLoading* g_pWorldLoading = nullptr;
