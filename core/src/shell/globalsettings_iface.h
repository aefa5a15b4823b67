// The program's global settings record as the core reads it. The shell's
// global-settings loader fills it at start-up from the main configuration
// file; until then every field keeps its initial value. The record lives at
// one fixed address for the life of the process, so configuration item
// tables can address its fields by offset.
#pragma once

#include <cstdint>

// Units of measure ([INTERNATIONAL] MEASURE).
constexpr std::uint16_t MEASURE_US = 0;               // feet, inHg, Fahrenheit
constexpr std::uint16_t MEASURE_METRIC_FEET = 1;      // metric, altitudes in feet
constexpr std::uint16_t MEASURE_METRIC_METERS = 2;    // metric, altitudes in metres

struct GLOBAL_SETTINGS {
  std::uint16_t MEASURE;
};

inline GLOBAL_SETTINGS GlobalSettings{MEASURE_US};
