// What the application shell needs of flight plans and the GPS at start-up
// and shutdown. Filled when they are built into the program; while a slot
// is null there is no GPS.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// gps_engine_init: the GPS engine and its chain callbacks.
inline void (*g_pfnGpsEngineInit)() = nullptr;
// gps_engine_deinit.
inline void (*g_pfnGpsEngineDeinit)() = nullptr;
// module_init_GPS: the GPS panel service.
inline void (*g_pfnModuleInitGps)() = nullptr;
// The point-of-interest system's handler, for chain 16.
inline void (*g_pfnPointOfInterestMessageHandler)(DWORD code, void* data) = nullptr;
