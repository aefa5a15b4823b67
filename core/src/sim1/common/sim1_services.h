// What the rest of the program calls in the simulation of the user's aircraft.
// The simulation module fills the table at its start-up and empties it at
// shutdown; while an entry is empty that part is not built or not started, and
// each caller takes the absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"

class ISim;

struct Sim1Services {
  // UserSimGet: the simulation of the world's user container while it is
  // alive, else null. Callers outside the framework see it through ISim.
  ISim* (*UserSimGet)() = nullptr;
  // What the application shell needs of the simulation object framework: the
  // simulation module's start-up and shutdown and the user's object. Filled
  // when the framework is built into the program; while an entry is null the
  // shell takes its no-simulation path.
  // module_init_SIM1: its message chain handler and the user key processor.
  void (*ModuleInitSim1)() = nullptr;
  // module_deinit_SIM1: removes its handlers from chains 9 and 16.
  void (*ModuleDeinitSim1)() = nullptr;
  // The object id of the user's aircraft (0 before there is one).
  DWORD (*UserObjectIdGet)() = nullptr;
};
inline Sim1Services g_Sim1Services;
