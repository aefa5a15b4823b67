// What shutdown calls of the map display. Filled when the map display
// starts; empty until then.
#pragma once

struct SymmapServices {
  // map_water_buffers_free: frees the map display's water-area buffers.
  void (*MapWaterBuffersFree)() = nullptr;
};
inline SymmapServices g_SymmapServices;
