// Timers: WM_TIMER for a window, or for the thread (no window, a new id per
// timer), made when the queue has nothing else to give. A timer that falls
// behind gives one WM_TIMER, not one for each period missed. Periods below
// 10 ms count as 10 ms.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// The window must be one of the calling thread's. Setting a timer again with
// the same window and id restarts it. 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Tests: the timers' clock in milliseconds (null restores the tick count).
// A wait for messages still sleeps by the real clock, so tests that use a
// clock of their own look with PeekMessage.
void TimerSetClockForTest(DWORD (*now)());

}  // namespace plat::win
