// The drawing state of the scenery display-list interpreter that the
// graphics layer reads: plain values the interpreter sets and clears.
#pragma once

#include <cstdint>

// While not 0, colormap answers the override colour of this index instead
// of decoding a colour code.
inline std::uint32_t g_uColormapOverride = 0;

// The colour key of the texture record being drawn; 0 for none. Palette
// textures follow it when their copies are asked for.
inline std::uint16_t g_uBglColorKey = 0;
