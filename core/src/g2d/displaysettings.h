// The graphics settings reader as the core services call it: the settings of
// a display device (its DISPLAY section or built-in defaults) and the list of
// its display modes. The graphics subsystem fills the slots at its start-up;
// while they are empty nothing is read and no mode is listed.
#pragma once

#include <cstdint>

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

// get_hardware_settings (settings, defaults): fills the record from the
// DISPLAY section of the device that `settings->szDevice` names, or with
// built-in defaults when `defaults` is non-zero.
using GET_HARDWARE_SETTINGS = void (*)(DISPLAY_SETTINGS* settings, int defaults);
inline GET_HARDWARE_SETTINGS g_pfnGetHardwareSettings = nullptr;

// get_hardware_mode_list (settings, modes, capacity): the mode texts of the
// device that `settings->szDevice` names, as private-heap copies the caller
// frees, in `modes` ended by a null entry; at most `capacity` entries in
// all, the null included. `settings->uOptions` carries the list flags.
using GET_HARDWARE_MODE_LIST = void (*)(const DISPLAY_SETTINGS* settings, char** modes, std::uint32_t capacity);
inline GET_HARDWARE_MODE_LIST g_pfnGetHardwareModeList = nullptr;
