// The time module's handlers that the application shell's start-up puts on
// the chains (the clock start is in timeofday_iface.h). Filled when the sky and time subsystem is
// built into the program; while a slot is null that step is skipped.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// sim_clock_advance_handler (chain 2, 18 Hz) and time_zone_handler
// (CHAIN_1HZ_SYNC).
inline void (*g_pfnSimClockAdvanceHandler)(DWORD code, void* data) = nullptr;
inline void (*g_pfnTimeZoneHandler)(DWORD code, void* data) = nullptr;
