// The sky brightness level (0 to 65535) that the time-and-season code
// derives from the sun and the lighting code reads; the Zvk viewer
// overwrites it on every update.
#pragma once

#include <cstdint>

inline std::uint16_t g_SkyBrightnessLevel = 0;
