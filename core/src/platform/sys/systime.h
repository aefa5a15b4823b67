// Time in the shape of the system's calls: the millisecond tick count and
// the high-resolution performance counter, both on the monotonic clock so
// that setting the wall clock never moves them.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// Milliseconds since an arbitrary start; wraps at 32 bits (about 49.7 days)
// as the system's does, so callers compare with unsigned differences.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Counts of the monotonic clock and their number per second (fixed for the
// life of the process). Both FALSE only for a null argument.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

}  // namespace plat::sys
