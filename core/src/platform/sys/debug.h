// Debugger output, debugger presence and process exit.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// Debugger output goes to standard error (and to an attached debugger's view
// of it).
void OutputDebugStringA(const char* text);
// True when a tracer is attached (TracerPid in /proc/self/status).
BOOL IsDebuggerPresent();
// Raises SIGTRAP only when a debugger is attached; otherwise nothing.
void DebugBreak();
DWORD GetCurrentThreadId();
// The process's id, which is also its main thread's.
DWORD GetCurrentProcessId();
// For a process copy made without fork's handlers (_Fork): it has new ids,
// which the next calls ask the kernel for.
void ForgetIdsInForkedCopy();
// Ends the process at once: no destructors, no atexit handlers.
[[noreturn]] void ExitProcessNow(UINT code);

}  // namespace plat::sys
