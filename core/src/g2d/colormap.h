// Legacy colour codes of scenery display lists, point lists, roads and the
// performance markers as 32-bit colours (0xAARRGGBB).
#pragma once

#include <cstdint>

std::uint32_t colormap(std::uint32_t code);
