// The time module's handlers that the application shell's start-up puts on
// the chains, and the clock start. Filled when the sky and time subsystem is
// built into the program; while a slot is null that step is skipped.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// CTimeInfo::SetLocalFromSystemClock on the simulation's time: local date
// and time from the computer clock, with day of year, season and zulu time.
inline void (*g_pfnTimeSetLocalFromSystemClock)() = nullptr;
// sim_clock_advance_handler (chain 2, 18 Hz) and time_zone_handler
// (CHAIN_1HZ_SYNC).
inline void (*g_pfnSimClockAdvanceHandler)(DWORD code, void* data) = nullptr;
inline void (*g_pfnTimeZoneHandler)(DWORD code, void* data) = nullptr;
