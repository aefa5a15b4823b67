// Processors in the shape of the system's calls: the process's affinity
// mask, pinning the calling thread to processors, the time-stamp counter,
// the processor's identification strings and the core topology.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// Pseudo handles for the calling process and thread.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// Bit n stands for logical processor n (processors from 64 on are not
// represented). `systemMask` gets the processors that are online. FALSE
// (last error set) for a handle other than the current process.
BOOL GetProcessAffinityMask(HANDLE process, ULONG_PTR* processMask, ULONG_PTR* systemMask);
// Only the calling thread (GetCurrentThread, or its own id's handle is not
// accepted). The previous mask, 0 on failure (last error set): a mask with
// no processor the process may use fails.
ULONG_PTR SetThreadAffinityMask(HANDLE thread, ULONG_PTR mask);
// A hint the system here does not act on; kept per thread so the previous
// value can be given back. (DWORD)-1 for a processor number of 64 or more.
DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor);
DWORD GetCurrentProcessorNumber();

// A fast, monotonic tick count: the processor's time-stamp counter where
// there is one, otherwise nanoseconds of the monotonic clock.
LONGLONG ReadTimeStampCounter();

// What CPUID tells about the processor. All zero (and FALSE) where the
// instruction does not exist.
struct CPUID_INFO {
  char vendor[13];
  char brand[49];            // leading blanks removed
  DWORD logicalPerPackage;   // leaf 1, EBX bits 16-23
  BOOL hyperThreadingFlag;   // leaf 1, EDX bit 28
};
BOOL ReadCpuidInfo(CPUID_INFO* info);

// Which core each online logical processor (0..63) belongs to. Cores are
// numbered 0, 1, ... in the order of their lowest logical processor.
constexpr BYTE PROCESSOR_ABSENT = 0xFF;
struct PROCESSOR_TOPOLOGY {
  BYTE coreOf[64];  // PROCESSOR_ABSENT for processors that are not online
  int logicalCount;
  int coreCount;
};
// From sysfs, else /proc/cpuinfo; FALSE when neither could be read.
BOOL ReadProcessorTopology(PROCESSOR_TOPOLOGY* topology);

}  // namespace plat::sys
