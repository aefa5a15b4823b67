// The graphics settings reader as the core services call it: the settings of
// a display device (its DISPLAY section or built-in defaults) and the list of
// its display modes. The graphics subsystem fills the entries at its start-up;
// while they are empty nothing is read and no mode is listed.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2d_services.h"

// Buffer sizes, terminator included.
constexpr int DISPLAY_DEVICE_NAME_CHARS = 128;
constexpr int DISPLAY_MODE_CHARS = 40;

// Option bit: the device is not a hardware device.
constexpr std::uint64_t DISPLAY_OPTION_NOT_HARDWARE = 1;

struct DISPLAY_SETTINGS {
  char szDevice[DISPLAY_DEVICE_NAME_CHARS];
  char szMode[DISPLAY_MODE_CHARS];
  std::uint64_t uOptions;
  std::uint32_t dwValue;  // handed back to callers as it is
};
