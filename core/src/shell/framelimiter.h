// The frame-rate limiters: how much of each frame the main thread's fiber
// jobs may have. One limiter paces simulation frames (capped by the
// hardware settings' upper frame-rate limit), the other paces frames while
// a UI panel is shown (24 frames per second).
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct FrameRateLimiter {
  double frameStart;        // real time the current frame was stamped (s)
  double deadline;          // real time until which fiber jobs may run (s)
  DWORD fpsLimit;           // 0: no cap
  double desiredFrameLen;   // 1 / fpsLimit, or 0 (s)
  double averageRenderLen;  // stamp-to-query time, averaged, in [0.01, 0.1] s
  BYTE frameOpen;           // stamped and the deadline not computed yet
  BYTE stampedThisPass;     // stamped in this reduced frame
  double fiberFraction;     // share of averageRenderLen granted to jobs
  // Shown and edited in the debug window only; the slice ignores them.
  double minFiberTime;
  double maxFiberTime;
};

FrameRateLimiter& exec_sim_limiter();
FrameRateLimiter& exec_ui_limiter();

// Back to the initial values: frameOpen 1, fiberFraction 0.2, fiber times
// 0.001 and 0.1 s, everything else 0.
void exec_limiter_reset(FrameRateLimiter& limiter);
// frameStart = now; frameOpen = stampedThisPass = 1.
void exec_limiter_stamp(FrameRateLimiter& limiter);
// Microseconds of fiber time left in this frame (0 when none).
int exec_limiter_time_left(FrameRateLimiter& limiter);
// The cap: fpsLimit = max(0, limit); desiredFrameLen = 1 / limit, or 0
// when the limit is below 1 (CHardwareSettings::Apply, the debug window).
void exec_limiter_set_fps(FrameRateLimiter& limiter, int limit);

// Reads [MAIN] FIBER_FRAME_TIME_FRACTION, MIN_FIBER_TIME_SEC and
// MAX_FIBER_TIME_SEC into both limiters (a missing key keeps the value).
void exec_limiter_config_read();
// Appends "Frame Rate Limiter" to the debug menu.
void exec_limiter_menu_append();
// That entry: the parameter editor over the simulation limiter.
void exec_limiter_window_open();
