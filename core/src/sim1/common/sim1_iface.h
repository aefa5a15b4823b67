// What the application shell needs of the simulation object framework: the
// simulation module's start-up and shutdown and the user's object. Filled
// when the framework is built into the program; while a slot is null the
// shell takes its no-simulation path.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// module_init_SIM1: its message chain handler and the user key processor.
inline void (*g_pfnModuleInitSim1)() = nullptr;
// module_deinit_SIM1: removes its handlers from chains 9 and 16.
inline void (*g_pfnModuleDeinitSim1)() = nullptr;
// The object id of the user's aircraft (0 before there is one).
inline DWORD (*g_pfnUserObjectIdGet)() = nullptr;
