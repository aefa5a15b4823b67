#include "core/src/api/chain/processorutil.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/debug.h"

namespace {

PROCESSOR_INFO g_info = {0, 1, 1, false, "", ""};

// How many cores the one-per-core choice takes, by the core count: the
// first core stays free for the rest of the system.
int cores_wanted(int cores) {
  if (cores <= 2) return 1;
  if (cores <= 4) return 3;
  if (cores <= 6) return 5;
  return 7;
}

// Processor 0 is left to the rest of the system unless it is all there is.
ULONGLONG automatic_mask(ULONGLONG processMask) {
  const ULONGLONG others = processMask & ~ULONGLONG{1};
  return others ? others : processMask;
}

}  // namespace

const PROCESSOR_INFO& processor_info_get() { return g_info; }

ULONGLONG ComputeUsableProcessorMask(const PROCESSOR_MASK_SETTINGS& settings, ULONGLONG processMask,
                                     const plat::sys::PROCESSOR_TOPOLOGY* topology) {
  if (settings.affinityMask != 0 && settings.affinityMask != -1)
    return static_cast<ULONGLONG>(settings.affinityMask) & processMask;

  if (!topology || topology->logicalCount <= 0 || topology->coreCount <= 0) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Processor topology could not be read\n");
    return processMask;
  }
  g_info.cores = topology->coreCount;
  g_info.logical = topology->logicalCount;
  g_info.hyperThreading = g_info.cores < g_info.logical;

  if (settings.disableHyperthreads != 0) {
    // One logical processor per core, cores taken in order after the first,
    // each by its lowest processor the process may use. The processors of a
    // core are numbered differently from system to system, so the choice
    // follows the real topology rather than a fixed pattern.
    const int wanted = cores_wanted(topology->coreCount);
    ULONGLONG mask = 0;
    for (int core = 1; core <= wanted && core < topology->coreCount; ++core) {
      for (int cpu = 0; cpu < 64; ++cpu) {
        if (topology->coreOf[cpu] == core && (processMask & (ULONGLONG{1} << cpu))) {
          mask |= ULONGLONG{1} << cpu;
          break;
        }
      }
    }
    if (mask) return mask;
  }
  return automatic_mask(processMask);
}

ULONGLONG GetUsableProcessorMask() {
  ULONG_PTR processMask = 0, systemMask = 0;
  if (!plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &processMask, &systemMask)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "GetProcessAffinityMask failed\n");
    return 1;
  }
  PROCESSOR_MASK_SETTINGS settings;
  processor_mask_settings_read(&settings);
  if (settings.affinityMask != 0 && settings.affinityMask != -1)
    return ComputeUsableProcessorMask(settings, processMask, nullptr);

  plat::sys::CPUID_INFO cpuid;
  if (plat::sys::ReadCpuidInfo(&cpuid)) {
    g_info.cpuidLogicalCount = static_cast<int>(cpuid.logicalPerPackage);
    std::memcpy(g_info.vendor, cpuid.vendor, sizeof g_info.vendor);
    std::memcpy(g_info.brand, cpuid.brand, sizeof g_info.brand);
  }
  plat::sys::PROCESSOR_TOPOLOGY topology;
  const bool known = plat::sys::ReadProcessorTopology(&topology);
  const ULONGLONG mask = ComputeUsableProcessorMask(settings, processMask, known ? &topology : nullptr);

  char text[64];
  std::snprintf(text, sizeof text, "Processor AffinityMask=%08llX\r\n", static_cast<unsigned long long>(mask));
  plat::sys::OutputDebugStringA(text);
  return mask;
}
