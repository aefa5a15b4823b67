// Processor time used, in the shape of the system's calls: by the whole
// machine (idle, kernel and user, summed over processors), by this process
// and by one of its threads. Times are FILETIME counts of 100 ns; kernel
// time of the machine includes its idle time, as the system counts it.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

BOOL GetSystemTimes(FILETIME* idle, FILETIME* kernel, FILETIME* user);
// Only the current process (its pseudo handle). Creation is when the
// process started; exit stays zero while it runs.
BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);
// The calling thread (its pseudo handle) or a thread handle of this
// process; FALSE (last error set) for anything else or a thread that ended.
BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);

}  // namespace plat::sys
