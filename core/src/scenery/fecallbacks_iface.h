// The scenery front end's completion callbacks as the executive and the
// loading screen run them on the main thread. The front end fills the slots
// at its start-up; while they are empty no request is pending.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// callback_process: runs the queued completion callbacks, waiting for the
// queue event first when asked.
inline void (*g_pfnCallbackProcess)(int wait) = nullptr;
// fe_process_all_requests: waits on the front-end event and runs the
// callbacks of finished requests until none are left.
inline void (*g_pfnFeProcessAllRequests)(DWORD waitMilliseconds, int flag) = nullptr;

inline void callback_process(int wait) {
  if (g_pfnCallbackProcess) g_pfnCallbackProcess(wait);
}

inline void fe_process_all_requests(DWORD waitMilliseconds, int flag) {
  if (g_pfnFeProcessAllRequests) g_pfnFeProcessAllRequests(waitMilliseconds, flag);
}
