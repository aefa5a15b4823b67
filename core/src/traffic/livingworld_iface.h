// What the application shell needs of the traffic manager and the living
// world at start-up and shutdown. Filled when they are built into the
// program; while a slot is null there is no traffic.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// living_world_init.
inline void (*g_pfnLivingWorldInit)() = nullptr;
// living_world_deinit.
inline void (*g_pfnLivingWorldDeinit)() = nullptr;
// Constructs the program-wide CTrafficManager.
inline void (*g_pfnTrafficManagerCreate)() = nullptr;
// traffic_init: the "ITrafficInfo" panel service and its handlers.
inline void (*g_pfnTrafficInit)() = nullptr;
// traffic_deinit.
inline void (*g_pfnTrafficDeinit)() = nullptr;
