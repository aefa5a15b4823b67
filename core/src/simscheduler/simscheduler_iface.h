// What the application shell needs of the simulation scheduler: its start
// and its end. The program fills the table at start-up when the scheduler
// is built in; while an entry is empty there is no scheduler to start or
// stop, and the shell traces the step as absent.
#pragma once

struct SimSchedulerServices {
  // module_init_SIMSCHEDULER: inserts its handlers on CHAIN_PRE_FRAME (32)
  // and CHAIN_MESSAGE (16) and records the stage "CoreSimReady".
  void (*ModuleInit)() = nullptr;
  // Removes both handlers; called right after the simulation module's
  // shutdown.
  void (*ModuleDeinit)() = nullptr;
};
inline SimSchedulerServices g_SimSchedulerServices;
