// What the application shell needs of the sky, time and visual effects
// subsystem: the effects system's start-up and shutdown, and the
// simulation's zulu date and time that the crash-report text shows. The
// subsystem fills these entries when it is built into the program; while a
// entry is null the shell takes its no-effects path.
#pragma once

#include "core/src/visualfx/visualfx_services.h"

// CTimeInfo of the simulation: its zulu date and time of day.
struct SIM_ZULU_TIME {
  int day;
  int month;
  int year;
  double secondsOfDay;
};
