// The multimedia timer in the shape of the system's calls: periodic
// callbacks on a timer thread of their own, paced on the monotonic clock.
#pragma once

#include "core/src/platform/sys/wintypes.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr UINT TIME_ONESHOT = 0;
constexpr UINT TIME_PERIODIC = 1;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

namespace plat::sys {

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// The system keeps its own pace; these only check their argument.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// The timer's id, 0 on failure. The callback runs on the timer's thread.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Stops the timer and waits for a callback in progress (not when called
// from the callback itself).
MMRESULT timeKillEvent(UINT timerId);

// Tests: the capabilities timeGetDevCaps reports (null: the real ones),
// and whether it fails.
void MmTimerSetCapsForTest(const TIMECAPS* caps, bool fail);

}  // namespace plat::sys
