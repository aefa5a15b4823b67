// Processes for the crash report: a copy of the program that does the
// report's work outside the fault handler, the programs it starts, and the
// objects it shares with them. Cross-process objects are inheritable
// descriptors; a descriptor's number is the handle value handed on.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// Runs body(context) in a copy of this process (the fork of the calling
// thread) and waits at most `timeoutMs` (INFINITE: no bound) for it to end.
// The copy's exit code (body's result, 0 to 255), or -1 when it could not be
// made, died of a signal, or was killed at the bound. The calling side only
// makes async-signal-safe calls, so a fault filter may use it.
int RunInChildProcess(int (*body)(void* context), void* context, DWORD timeoutMs);

// Zero-filled shared memory of `size` bytes; -1 on failure.
int SharedMemoryCreate(SIZE_T size);
void* SharedMemoryMap(int memory, SIZE_T size);
void SharedMemoryUnmap(void* view, SIZE_T size);

// Auto-reset events: a successful wait consumes the signal.
int CrossEventCreate();
BOOL CrossEventSet(int event);
// WAIT_OBJECT_0 or WAIT_TIMEOUT (WAIT_FAILED for a bad descriptor).
DWORD CrossEventWait(int event, DWORD timeoutMs);

// A mutex that outlives a holder that dies: the next wait gets it with
// WAIT_ABANDONED.
int CrossMutexCreate();
// WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED.
DWORD CrossMutexWait(int mutex, DWORD timeoutMs);
void CrossMutexRelease(int mutex);

// A descriptor that refers to the process `pid` (-1 when none can be had).
int ProcessHandleOpen(DWORD pid);
DWORD GetCurrentProcessIdValue();
void CrossHandleClose(int handle);

// Starts a command line (blank-separated words, double quotes group them;
// the program is looked up on PATH). Without `inheritHandles` the program
// gets only the standard descriptors. FALSE when it cannot be started.
BOOL ProcessStart(const char* commandLine, BOOL inheritHandles, int* pid);
// WAIT_OBJECT_0 once it has ended (and is reaped), WAIT_TIMEOUT while it
// runs; `exitCode` (optional) gets its code, 0x100 + the signal when a
// signal ended it.
DWORD ProcessWait(int pid, DWORD timeoutMs, DWORD* exitCode);

}  // namespace plat::sys
