// The C-style door to the background thread "BGChain": start, post, suspend
// and stop. Started by chain_init and stopped by chain_deinit.
#pragma once

#include "core/src/api/chain/backgroundthread.h"

// 0; -1 when called while a thread runs or when the queue cannot be made.
int chain_start_background_thread();
// Queues pfn(arg1, arg2) for the background thread: 0 when queued; -1 when
// refused or when the thread is not running.
int chain_insert_background_thread(BACKGROUND_FUNCTION pfn, void* arg1, void* arg2);
// The thread holds before its next entry until resumed.
void chain_suspend_background_thread();
void chain_resume_background_thread();
// Lets the running entry finish, drops the waiting ones and ends the
// thread. 0.
int chain_stop_background_thread();

// For the debug window: the number of entries (0 without a thread) and the
// text of one row, formatted into one shared 256-character buffer.
DWORD chain_background_thread_entry_count();
const char* chain_background_thread_row_text(int row);

// "Chain Background Thread" of the first debug menu: a parameter window
// with the queue's length and its first 20 entries, read every refresh.
void BackgroundThreadDebugMenu();
