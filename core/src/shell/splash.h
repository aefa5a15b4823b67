// The splash window: a 720 x 720 picture with the version text that stays
// on screen while start-up runs, painting on a thread of its own. Without
// the picture there is no splash and start-up goes on without one.
#pragma once

#include "core/src/platform/win/winuser.h"

constexpr int SPLASH_WIDTH = 720;
constexpr int SPLASH_HEIGHT = 720;
inline constexpr char SPLASH_CLASS[] = "DirizorSplash";
inline constexpr char SPLASH_PICTURE[] = "uires\\dlgsplashozv.bmp";

// The splash window, or null when there is none.
HWND splash_create();
// Without `show`: splash_destroy. With it: moves the splash to the monitor
// nearest `rect` (when given), centred, and shows it without activating it.
void splash_show(int show, const RECT* rect);
// Closes the splash and waits for its thread; unregisters its class.
void splash_destroy();
// The 720 x 720 rectangle centred on the splash's monitor.
void SplashGetDisplayRect(RECT* rect);
// The monitor the splash belongs to (null without a splash).
HMONITOR splash_monitor();
