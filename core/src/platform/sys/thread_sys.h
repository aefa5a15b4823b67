// Threads with handles in the shape of the system's: a thread handle is
// waitable with WaitForSingleObject (signalled once the routine has
// returned) and closed with CloseHandle, both in sync.h; closing the handle
// of a running thread lets it run on to its end.
#pragma once

#include "core/src/platform/sys/thread.h"
#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// With this flag `stackSize` is the stack's reserve; without it, it is the
// initial commit, which this system does not separate from the default
// reserve, so it leaves the default size.
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;
// GetExitCodeThread's answer while the thread runs.
constexpr DWORD STILL_ACTIVE = 259;

// Null when no thread could be made. Security attributes are not supported:
// pass null. `threadId` (optional) gets the new thread's id.
HANDLE CreateThread(void* attributes, SIZE_T stackSize, THREAD_ROUTINE routine, void* parameter,
                    DWORD flags, DWORD* threadId);
// The routine's result once it has returned, STILL_ACTIVE before.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// 0 for a handle that is not a thread.
DWORD GetThreadId(HANDLE thread);

// For sync.cpp: the thread side of WaitForSingleObjectEx and CloseHandle.
// WAIT_FAILED / FALSE when `handle` is not a thread handle.
DWORD ThreadHandleWait(HANDLE handle, DWORD milliseconds);
BOOL ThreadHandleClose(HANDLE handle);

}  // namespace plat::sys
