// The machine's performance class, 1 (weakest) to 5, from which the settings
// take their default presets: a processor speed figure, the physical memory
// and the video memory. The speed figure is estimated once per process and
// kept in [MAIN] ProcSpeed; the class that followed from an estimate in
// [MAIN] PerfBucket. Main thread only.
#pragma once

#include "core/src/platform/sys/cpuspeed.h"
#include "core/src/platform/sys/wintypes.h"

// `use_configured_speed` non-zero honours a configured [MAIN] ProcSpeed
// (the start-up preset choice); zero always uses the estimate and writes
// both keys back (the reset actions).
DWORD performance_bucket_get(int use_configured_speed);

// The speed figure from an assessment processor score (score x 700).
DWORD processor_speed_from_score(float score);
// The speed figure from the processor key's values: "~MHz" times a factor
// by vendor, family, model and stepping (or an AMD model rating).
DWORD processor_speed_from_identity(const plat::sys::PROCESSOR_IDENTITY& identity);
// The class from S (speed + 100), physical and video memory (video + 1024,
// or 0), capped at the display devices' maximum class.
DWORD performance_class_compute(DWORD speed, ULONGLONG physical, ULONGLONG video, DWORD maxClass);

// Where the figures come from; each may be replaced (tests). Null restores
// this machine's sources.
struct PERFORMANCE_SOURCES {
  DWORD (*assessment)();  // the assessment's figure, 0 when none
  DWORD (*registry)();    // the processor key's figure, 0 when none
  ULONGLONG (*physicalMemory)();
};
void performance_sources_set(const PERFORMANCE_SOURCES* sources);
// Forgets the process-wide estimate (tests).
void performance_estimate_reset();
