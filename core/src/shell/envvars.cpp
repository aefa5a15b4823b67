// The environment variables: names, the hashed lookup table and the values.
#include "core/src/shell/envvars.h"

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/shell/globalsettings_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/visualfx/timeofday_iface.h"

namespace {

constexpr int LOOKUP_SLOTS = 64;

const char* const ENV_NAMES[ENVIRONMENT_VAR_COUNT] = {
    "ABSOLUTE TIME",      "ZULU TIME",          "ZULU DAY OF WEEK",  "ZULU DAY OF MONTH", "ZULU MONTH OF YEAR",
    "ZULU DAY OF YEAR",   "ZULU YEAR",          "LOCAL TIME",        "LOCAL DAY OF WEEK", "LOCAL DAY OF MONTH",
    "LOCAL MONTH OF YEAR", "LOCAL DAY OF YEAR", "LOCAL YEAR",        "TIME ZONE OFFSET",  "TIME OF DAY",
    "TOOLTIP UNITS",      "SIMULATION RATE",    "UNITS OF MEASURE",
};

struct EnvState {
  bool built = false;
  std::uint32_t slots[LOOKUP_SLOTS] = {};
};
EnvState& state() {
  static EnvState s;
  return s;
}

std::uint32_t name_hash(const char* name) {
  std::uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = h * 34 + (*p & 0x1F);
  return h;
}

void lookup_build() {
  EnvState& s = state();
  if (s.built) return;
  for (std::uint32_t id = 1; id <= ENVIRONMENT_VAR_COUNT; ++id) {
    std::uint32_t slot = name_hash(ENV_NAMES[id - 1]) & (LOOKUP_SLOTS - 1);
    while (s.slots[slot]) slot = (slot + 1) & (LOOKUP_SLOTS - 1);
    s.slots[slot] = id;
  }
  s.built = true;
}

// 0 is Sunday; year and day of year as stored, in unsigned arithmetic.
double day_of_week(std::int32_t year, std::int32_t dayOfYear) {
  const std::uint32_t y = static_cast<std::uint32_t>(year) - 1;
  return static_cast<double>((y + y / 4 - y / 100 + y / 400 + static_cast<std::uint32_t>(dayOfYear)) % 7);
}

// (hours x 60 + minutes) x 60 + seconds, the last addition in single precision.
double time_of_day_seconds(std::int32_t hour, std::int32_t minute, float seconds) {
  return static_cast<double>(static_cast<float>((hour * 60 + minute) * 60) + seconds);
}

// CTimeInfo::GetZuluTimeInSeconds over the record's fields.
double zulu_seconds_since_year_one(const TIME_INFO_FIELDS& t) {
  const std::int64_t y = static_cast<std::int64_t>(t.zuluYear) - 1;
  const std::int64_t days = 365 * y + y / 4 - y / 100 + y / 400 + t.zuluDayOfYear - 1;
  return static_cast<double>(days) * 86400.0 + t.zuluHour * 3600.0 + t.zuluMinute * 60.0 + t.zuluSeconds;
}

int time_of_day(const TIME_INFO_FIELDS& t) {
  TIME_OF_DAY_DATE date = {t.localYear, t.localMonth, t.localDayOfMonth,
                           t.localHour, t.localMinute, static_cast<std::int32_t>(t.localSeconds)};
  int dusk = 0;
  const int result = g_VisualFxServices.TimeOfDayFromDateAndTime
                         ? g_VisualFxServices.TimeOfDayFromDateAndTime(&date, &dusk)
                         : TIME_OF_DAY_UNKNOWN;
  if (result == TIME_OF_DAY_DAY) return 1;
  if (result == TIME_OF_DAY_NIGHT) return 3;
  return dusk ? 2 : 0;
}

}  // namespace

int tooltip_units_getset(const int* value) {
  if (value) g_UserSettings.tooltipUnits = *value;
  const int units = g_UserSettings.tooltipUnits;
  OZV_ASSERT(units == TOOLTIP_UNITS_TYPE_DEFAULT || units == TOOLTIP_UNITS_TYPE_METRIC ||
             units == TOOLTIP_UNITS_TYPE_US);
  return units;
}

int environment_var_lookup(const char* name) {
  if (!name) return 0;
  lookup_build();
  const EnvState& s = state();
  std::uint32_t slot = name_hash(name) & (LOOKUP_SLOTS - 1);
  // The table is never full, so an empty slot always ends the walk.
  while (const std::uint32_t id = s.slots[slot]) {
    if (string_compare_ignore_case(ENV_NAMES[id - 1], name) == 0) return static_cast<int>(id);
    slot = (slot + 1) & (LOOKUP_SLOTS - 1);
  }
  return 0;
}

int environment_var_get(int id, int unit, double* out) {
  if (id < 1 || id > ENVIRONMENT_VAR_COUNT) return -1;
  TIME_INFO_FIELDS t = {};
  if (g_VisualFxServices.TimeInfoFieldsGet && !g_VisualFxServices.TimeInfoFieldsGet(&t)) t = TIME_INFO_FIELDS{};
  double value = 0.0;
  int native = UNITS_NUMBER;
  switch (id) {
    case ENV_ABSOLUTE_TIME:
      value = zulu_seconds_since_year_one(t);
      native = UNITS_SECONDS;
      break;
    case ENV_ZULU_TIME:
      value = time_of_day_seconds(t.zuluHour, t.zuluMinute, t.zuluSeconds);
      native = UNITS_SECONDS;
      break;
    case ENV_ZULU_DAY_OF_WEEK: value = day_of_week(t.zuluYear, t.zuluDayOfYear); break;
    case ENV_ZULU_DAY_OF_MONTH: value = t.zuluDayOfMonth; break;
    case ENV_ZULU_MONTH_OF_YEAR: value = t.zuluMonth; break;
    case ENV_ZULU_DAY_OF_YEAR: value = t.zuluDayOfYear; break;
    case ENV_ZULU_YEAR: value = t.zuluYear; break;
    case ENV_LOCAL_TIME:
      value = time_of_day_seconds(t.localHour, t.localMinute, t.localSeconds);
      native = UNITS_SECONDS;
      break;
    case ENV_LOCAL_DAY_OF_WEEK: value = day_of_week(t.localYear, t.localDayOfYear); break;
    case ENV_LOCAL_DAY_OF_MONTH: value = t.localDayOfMonth; break;
    case ENV_LOCAL_MONTH_OF_YEAR: value = t.localMonth; break;
    case ENV_LOCAL_DAY_OF_YEAR: value = t.localDayOfYear - 1; break;
    case ENV_LOCAL_YEAR: value = t.localYear; break;
    case ENV_TIME_ZONE_OFFSET:
      value = t.timeZoneOffsetMinutes * 60.0;
      native = UNITS_SECONDS;
      break;
    case ENV_TIME_OF_DAY:
      value = time_of_day(t);
      native = UNITS_ENUM;
      break;
    case ENV_TOOLTIP_UNITS:
      value = tooltip_units_getset(nullptr);
      native = UNITS_ENUM;
      break;
    case ENV_SIMULATION_RATE: {
      value = g_SimScheduler.GetSimSpeed() / 256.0;
      break;
    }
    case ENV_UNITS_OF_MEASURE:
      value = GlobalSettings.MEASURE;
      native = UNITS_ENUM;
      break;
  }
  if (unit != native) value = units_convert(value, unit, native);
  if (out) *out = value;
  return 0;
}
