// The program-wide environment variables: the simulation date and time in
// zulu and local form, the time zone, the time of day, the tooltip units,
// the simulation rate and the units of measure, found by name and read as
// doubles in a requested unit. Main thread only.
#pragma once

// Tooltip units ([PANELS] UNITS_OF_MEASURE).
constexpr int TOOLTIP_UNITS_TYPE_DEFAULT = 0;
constexpr int TOOLTIP_UNITS_TYPE_METRIC = 1;
constexpr int TOOLTIP_UNITS_TYPE_US = 2;

constexpr int ENVIRONMENT_VAR_COUNT = 18;

enum {
  ENV_ABSOLUTE_TIME = 1,
  ENV_ZULU_TIME,
  ENV_ZULU_DAY_OF_WEEK,
  ENV_ZULU_DAY_OF_MONTH,
  ENV_ZULU_MONTH_OF_YEAR,
  ENV_ZULU_DAY_OF_YEAR,
  ENV_ZULU_YEAR,
  ENV_LOCAL_TIME,
  ENV_LOCAL_DAY_OF_WEEK,
  ENV_LOCAL_DAY_OF_MONTH,
  ENV_LOCAL_MONTH_OF_YEAR,
  ENV_LOCAL_DAY_OF_YEAR,
  ENV_LOCAL_YEAR,
  ENV_TIME_ZONE_OFFSET,
  ENV_TIME_OF_DAY,
  ENV_TOOLTIP_UNITS,
  ENV_SIMULATION_RATE,
  ENV_UNITS_OF_MEASURE,
};
static_assert(ENV_UNITS_OF_MEASURE == ENVIRONMENT_VAR_COUNT);

// The id 1 to 18 of a name (case-insensitive), 0 for null or unknown.
int environment_var_lookup(const char* name);
// 0 and the value in `unit` through `out` (when not null); -1 and nothing
// written for an id outside 1 to 18.
int environment_var_get(int id, int unit, double* out);

// The tooltip units: with a value, stores it; either way returns the units
// in force. A value other than the three types is reported and kept.
int tooltip_units_getset(const int* value);
