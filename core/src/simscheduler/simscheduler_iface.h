// What the application shell needs of the simulation scheduler. Filled when
// the scheduler is built into the program; while the slot is null there is
// no scheduler to start.
#pragma once

// module_init_SIMSCHEDULER: inserts its handlers on CHAIN_PRE_FRAME (32)
// and CHAIN_MESSAGE (16) and sets the named event "CoreSimReady".
inline void (*g_pfnModuleInitSimScheduler)() = nullptr;
