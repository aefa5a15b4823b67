// What the environment variables and the start-up flight read of the
// simulation's date and time: the fields of the global CTimeInfo, the
// time-of-day question and the computer-clock start. The time module fills
// the entries at its start-up; while they are empty the date and time read as
// all zero, the time of day is unknown and the computer clock is not
// applied.
#pragma once

#include <cstdint>

#include "core/src/visualfx/visualfx_services.h"

struct TIME_INFO_FIELDS {
  std::int32_t zuluYear;
  std::int32_t zuluMonth;
  std::int32_t zuluDayOfMonth;
  std::int32_t zuluDayOfYear;  // 1-based
  std::int32_t zuluHour;
  std::int32_t zuluMinute;
  float zuluSeconds;
  std::int32_t localYear;
  std::int32_t localMonth;
  std::int32_t localDayOfMonth;
  std::int32_t localDayOfYear;  // 1-based
  std::int32_t localHour;
  std::int32_t localMinute;
  float localSeconds;
  std::int32_t timeZoneOffsetMinutes;
  std::int32_t localSeason;  // 0 winter, 1 spring, 2 summer, 3 autumn
};

// The date and time TimeOfDayFromDateAndTime takes.
struct TIME_OF_DAY_DATE {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  std::int32_t hour;
  std::int32_t minute;
  std::int32_t second;
};
constexpr int TIME_OF_DAY_DAY = 1;
constexpr int TIME_OF_DAY_DAWN_DUSK = 2;
constexpr int TIME_OF_DAY_NIGHT = 4;
constexpr int TIME_OF_DAY_UNKNOWN = 0xFFFF;
