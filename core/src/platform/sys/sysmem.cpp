#include "core/src/platform/sys/sysmem.h"

#include <sys/sysinfo.h>

#include <cstring>

namespace plat::sys {

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) return FALSE;
  struct sysinfo info;
  if (sysinfo(&info) != 0) return FALSE;
  const ULONGLONG unit = info.mem_unit ? info.mem_unit : 1;
  const DWORD length = status->dwLength;
  std::memset(status, 0, sizeof(*status));
  status->dwLength = length;
  status->ullTotalPhys = static_cast<ULONGLONG>(info.totalram) * unit;
  status->ullAvailPhys = static_cast<ULONGLONG>(info.freeram + info.bufferram) * unit;
  status->ullTotalPageFile = status->ullTotalPhys + static_cast<ULONGLONG>(info.totalswap) * unit;
  status->ullAvailPageFile = status->ullAvailPhys + static_cast<ULONGLONG>(info.freeswap) * unit;
  status->ullTotalVirtual = 0x7FFFFFFEFFFFull;  // a 47-bit user address space
  status->ullAvailVirtual = status->ullTotalVirtual;
  if (status->ullTotalPhys)
    status->dwMemoryLoad =
        static_cast<DWORD>(100 - (status->ullAvailPhys * 100 / status->ullTotalPhys));
  return TRUE;
}

}  // namespace plat::sys
