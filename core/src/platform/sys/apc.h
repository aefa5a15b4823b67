// Asynchronous procedure calls: each thread has a queue of calls that run on
// that thread only during its alertable waits (SleepEx, and
// WaitForSingleObjectEx with `alertable` set). The completion routines of
// ReadFileEx and WriteFileEx arrive this way, from the file I/O thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

using PAPCFUNC = void (*)(ULONG_PTR parameter);

struct ApcQueue;
using ApcQueueRef = std::shared_ptr<ApcQueue>;

// The calling thread's queue; the queue outlives the thread while others
// hold it (calls queued after the thread ended are dropped unrun).
ApcQueueRef ApcQueueOfCurrentThread();
// Queues `routine(parameter)` and wakes the thread when it waits alertably.
void ApcQueuePost(const ApcQueueRef& queue, PAPCFUNC routine, ULONG_PTR parameter);
// The same for a completion routine with its three arguments.
void ApcQueuePostCompletion(const ApcQueueRef& queue, LPOVERLAPPED_COMPLETION_ROUTINE routine, DWORD error,
                            DWORD bytes, OVERLAPPED* overlapped);

// Queues a call to the calling thread itself.
DWORD QueueUserAPCToSelf(PAPCFUNC routine, ULONG_PTR parameter);

// Runs every call queued to the calling thread; the number run.
int ApcRunPending();
// True when calls wait for the calling thread (no lock taken).
bool ApcPendingNow();

// WAIT_IO_COMPLETION when calls ran (alertable only), else 0 after the time.
DWORD SleepEx(DWORD milliseconds, BOOL alertable);

// For the waits of sync.cpp: while an alertable wait on an object is under
// way, a queued call also notifies the object's condition so the wait can
// end. Begin before taking `lock`, end after releasing it.
void ApcWaitBegin(std::mutex* lock, std::condition_variable* wake);
void ApcWaitEnd();

}  // namespace plat::sys
