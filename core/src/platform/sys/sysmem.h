// The machine's memory in the shape of the system's call: totals and what
// is free, from sysinfo.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

struct MEMORYSTATUSEX {
  DWORD dwLength;  // set to sizeof(MEMORYSTATUSEX) by the caller
  DWORD dwMemoryLoad;
  ULONGLONG ullTotalPhys;
  ULONGLONG ullAvailPhys;
  ULONGLONG ullTotalPageFile;
  ULONGLONG ullAvailPageFile;
  ULONGLONG ullTotalVirtual;
  ULONGLONG ullAvailVirtual;
  ULONGLONG ullAvailExtendedVirtual;
};

// FALSE when the length is not set or the system cannot tell.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

}  // namespace plat::sys
