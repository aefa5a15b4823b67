// What the application shell needs of the sky and time subsystem beyond the
// effects system: the simulation date and time that key events set, the
// light values with the night-lighting flag, the flight-file section of
// date, time and season, and the lighting debug window. The subsystem fills
// the entries at its start-up; while one is empty the shell skips that step.
#pragma once

#include "core/src/visualfx/visualfx_services.h"

// CTimeInfo: the global simulation date and time.
class CTimeInfo {
 public:
  virtual void SetZuluYear(int year) = 0;
  virtual void SetZuluDayOfYear(int day) = 0;
  // 0 to 23; another value is refused with the assertion "Invalid hour".
  virtual void SetZuluHour(int hour) = 0;
  // 0 to 59; another value is refused with the assertion "Invalid Minute".
  virtual void SetZuluMinute(int minute) = 0;
  virtual void SetLocalHour(int hour) = 0;
  virtual void SetLocalMinute(int minute) = 0;
  // Moves the time by a number of seconds (negative: back).
  virtual void AddSeconds(double seconds) = 0;
  // Sets the seconds of the minute to 0.
  virtual void ZeroSeconds() = 0;

 protected:
  ~CTimeInfo() = default;
};

inline CTimeInfo* g_pTimeInfo = nullptr;

// The night-lighting flag as the light-value update computes it, and its
// copy that the executive takes once per frame for the renderers.
inline int g_bNightLighting = 0;
inline int g_bNightLightingFrame = 0;
