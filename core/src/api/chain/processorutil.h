// The logical processors the job scheduler runs on: one scheduler per set
// bit of the usable mask, the lowest being the main thread's.
#pragma once

#include "core/src/platform/sys/processor.h"
#include "core/src/platform/sys/wintypes.h"

// [JobScheduler] of the main configuration file.
struct PROCESSOR_MASK_SETTINGS {
  LONGLONG affinityMask = -1;        // 0 and -1: automatic
  LONGLONG disableHyperthreads = 0;  // non-zero: one logical processor per core
};

// What the examination of the processor found (cores and logical
// processors are 1 until it has run).
struct PROCESSOR_INFO {
  int cpuidLogicalCount;
  int cores;
  int logical;
  bool hyperThreading;
  char vendor[13];
  char brand[49];
};
const PROCESSOR_INFO& processor_info_get();

// The decision itself, from the settings, the process's affinity mask and
// the processor topology (null when it is not known: the process mask is
// then the answer). Fills processor_info_get's counts from the topology.
ULONGLONG ComputeUsableProcessorMask(const PROCESSOR_MASK_SETTINGS& settings, ULONGLONG processMask,
                                     const plat::sys::PROCESSOR_TOPOLOGY* topology);

// Reads the settings, the process mask and the topology, decides, writes
// "Processor AffinityMask=%08X" to the debugger output and returns the mask.
ULONGLONG GetUsableProcessorMask();

// Reads [JobScheduler] AffinityMask and DisableHyperthreads.
void processor_mask_settings_read(PROCESSOR_MASK_SETTINGS* settings);
