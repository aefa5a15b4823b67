// Thread names for debuggers and short-lived helper threads.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// Names the calling thread for debuggers and system tools. The system keeps
// 15 bytes; a longer name is cut there without splitting a UTF-8 sequence.
void SetCurrentThreadName(const char* name);
// The calling thread's name as the system holds it ("" when unknown).
void GetCurrentThreadName(char* buffer, DWORD size);

using THREAD_ROUTINE = DWORD (*)(void* parameter);

// Runs `routine` on a new thread and waits for it to end; `exitCode` gets
// its result. FALSE (exit code untouched) when no thread could be made.
BOOL RunThreadAndWait(THREAD_ROUTINE routine, void* parameter, DWORD* exitCode);

}  // namespace plat::sys
