// What shutdown calls of the map display. Filled when the map display
// starts; empty until then.
#pragma once

// map_water_buffers_free: frees the map display's water-area buffers.
inline void (*g_pfnMapWaterBuffersFree)() = nullptr;
