// What the settings dialogs learn about the display hardware: the list of
// display devices, a device's default settings and its display modes, all
// taken from the graphics subsystem's device manager and settings reader.
#pragma once

#include <cstdint>

// Fills `list` (room for `capacity` entries) with private-heap copies of the
// names of the display devices in their order, ended by a null entry; the
// caller frees each name with memory_free. Devices beyond the room are left
// out. 0, or -1 for a null list.
int get_hardware_device_list(char** list, int capacity);

// The default settings of the device `szDevice` names (a buffer of 128
// bytes), or of the first display device when it is empty; its name then
// comes back in szDevice. szMode takes 40 bytes. *pfHardware tells whether it
// is a hardware device; the options come back without that bit. *pValue
// takes the mip bias; pValue may be null.
void display_default_settings_get(bool* pfHardware, char* szDevice, char* szMode, std::uint64_t* puOptions,
                                  std::uint32_t* pValue);

// The display modes of a device: private-heap texts (freed by the caller)
// in `modes`, room for `capacity` entries, ended by a null entry; *count is
// the number before the null. `flag` 0 asks the reader with its flags at 1.
void display_device_modes_get(int flag, const char* szDevice, char** modes, std::uint32_t capacity,
                              std::uint32_t* count);
