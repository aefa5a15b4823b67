// What the application shell needs of the facilities database at start-up
// and shutdown. Filled when it is built into the program; while a slot is
// null there are no facilities.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// facilities_init.
inline void (*g_pfnFacilitiesInit)() = nullptr;
// facilities_deinit.
inline void (*g_pfnFacilitiesDeinit)() = nullptr;
