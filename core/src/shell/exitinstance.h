// The program's shutdown after the message loop has ended: the remaining
// jobs run, the schedulers stop, the modules go in the reverse of their
// start, and the private heap goes last.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

// Always 0.
int _ExitInstance();
// Releases what InitSystems created; nothing when it never ran.
void DeinitSystems();
// Releases what ApplicationInit created.
void ApplicationDeinit();

// The steps of the shutdown, in their order. A null step belongs to a
// module that is not there and is skipped. Tests put recorders in.
struct EXIT_INSTANCE_SERVICES {
  void (*removeCabinetIdleRelease)();  // off chain 6
  void (*runRemainingJobs)();          // the calling thread's fiber jobs, budget 1000000
  void (*stopSchedulers)();
  void (*addonLaunchShutdown)();
  void (*removeLivePositionReport)();  // off chain 6
  void (*sceneryObjectsRelease)();
  void (*deinitSystems)();
  void (*displayDeviceManagerDestroy)();  // its shutdown, then the singleton
  void (*xuiRelease)();                   // registered visuals, then the runtime
  void (*comUninitialize)();
  void (*freeRuntimeTables)();  // modeless dialogs, strings, pending deletions, buffers
  void (*applicationDeinit)();
  void (*configurationFree)();  // flush and free the configuration cache
  void (*fileSystemShutdown)();
  void (*fileCacheDestroy)();
  void (*cabinetsRelease)();
  void (*fileTypesFree)();
  void (*heapCacheFlush)();
  void (*fileMappingsReport)();
  void (*chainsFree)();  // chains, job scheduler, background thread
  void (*applicationDelete)();
  void (*debugReportEnd)(int keepOutputs);
  // Drops one user of the private heap; true when it was the last and the
  // heap is gone.
  bool (*privateHeapRelease)();
};
// Null restores the program's own.
void exit_instance_services_set(const EXIT_INSTANCE_SERVICES* services);
