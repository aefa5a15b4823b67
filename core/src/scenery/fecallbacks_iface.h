// The scenery front end's completion callbacks as the executive and the
// loading screen run them on the main thread. The front end fills the entries
// at its start-up; while they are empty no request is pending.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/scenery/scenery_services.h"

inline void callback_process(int wait) {
  if (g_SceneryServices.CallbackProcess) g_SceneryServices.CallbackProcess(wait);
}

inline void fe_process_all_requests(DWORD waitMilliseconds, int flag) {
  if (g_SceneryServices.FeProcessAllRequests) g_SceneryServices.FeProcessAllRequests(waitMilliseconds, flag);
}
