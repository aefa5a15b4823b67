// What the application shell calls of the XUI runtime once per frame: its
// timers and its animations. The runtime fills the slots when it starts;
// while they are empty there is nothing to run.
#pragma once

// xui_timers_tick: runs the due XUI timers and frees deleted ones.
inline void (*g_pfnXuiTimersTick)() = nullptr;
// xui_animation_step (milliseconds, not negative): advances every timeline.
inline void (*g_pfnXuiAnimationStep)(float milliseconds) = nullptr;
