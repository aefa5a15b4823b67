// The drawing state of the scenery display-list interpreter that the
// graphics layer reads: plain values the interpreter sets and clears.
#pragma once

#include <cstdint>

// While not 0, colormap answers the override colour of this index instead
// of decoding a colour code.
inline std::uint32_t g_uColormapOverride = 0;
