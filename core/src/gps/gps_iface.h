// What the application shell needs of flight plans and the GPS at start-up
// and shutdown. Filled when they are built into the program; while an entry
// is null there is no GPS.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct GpsServices {
  // gps_engine_init: the GPS engine and its chain callbacks.
  void (*GpsEngineInit)() = nullptr;
  // gps_engine_deinit.
  void (*GpsEngineDeinit)() = nullptr;
  // module_init_GPS: the GPS panel service.
  void (*ModuleInitGps)() = nullptr;
  // The point-of-interest system's handler, for chain 16.
  void (*PointOfInterestMessageHandler)(DWORD code, void* data) = nullptr;
};
inline GpsServices g_GpsServices;
