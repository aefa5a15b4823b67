// Per-thread message queues in the shape of the system's.
//
// A thread gets its queue with its first call into this layer. Retrieval
// order: messages sent from other threads are delivered first (inside the
// call, never returned); then posted messages and input in arrival order;
// then WM_QUIT once PostQuitMessage was called and no posted message is
// left; then WM_PAINT for a window with something to paint; then WM_TIMER.
// Every wait here (GetMessage, WaitMessage, MsgWaitForMultipleObjects, and
// SendMessage while it waits for another thread) delivers sent messages, so
// two threads that send to each other do not deadlock. On the main thread
// these waits also pump the display's events and serve the work that other
// threads hand to it (message boxes, see msgbox.h).
//
// What differs from the system: MsgWaitForMultipleObjects reports any
// waiting message (as with MWMO_INPUTAVAILABLE), not only those that came
// since the last look; waiting for all handles at once is not supported;
// printable characters reach WM_CHAR from the display's text input rather
// than from TranslateMessage, which makes WM_CHAR only for Backspace, Tab,
// Enter, Escape and Ctrl+letter (and WM_SYSCHAR for Alt+letter).
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue.
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window's procedure on its thread and waits for the result; 0
// for a window that does not exist or whose thread has ended meanwhile.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Like SendMessage without waiting when the window is another thread's.
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE while the current message was sent from another thread.
BOOL InSendMessage();

// 0 for WM_QUIT, -1 for a window filter that is not a window, else TRUE.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
DWORD GetMessageTime();
DWORD GetMessagePos();
// The queue's pending kinds as QS_* bits (high word: all pending).
DWORD GetQueueStatus(UINT flags);

// Waits for one of `handles` (sys handles: events, semaphores, threads) or
// for a message of `wakeMask`: WAIT_OBJECT_0 + index, WAIT_OBJECT_0 + count
// for a message, WAIT_TIMEOUT, or WAIT_FAILED (bad arguments, waitAll).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags);

// Hooks: WH_KEYBOARD (called for each key message of the input as it is
// retrieved: HC_ACTION when removed, HC_NOREMOVE when only peeked; a
// non-zero answer discards it) and WH_FOREGROUNDIDLE (called when the
// thread is about to wait for a message). Thread 0 hooks every thread.
HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// TRUE on the process's initial thread, which owns the display.
BOOL IsMainThread();

}  // namespace plat::win
