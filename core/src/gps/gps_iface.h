// What the application shell needs of flight plans and the GPS at start-up
// and shutdown, and what the user's object asks of the GPS for its
// variables. Filled when they are built into the program; while an entry
// is null there is no GPS.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class ModuleSim;

struct GpsServices {
  // gps_engine_init: the GPS engine and its chain callbacks.
  void (*GpsEngineInit)() = nullptr;
  // gps_engine_deinit.
  void (*GpsEngineDeinit)() = nullptr;
  // module_init_GPS: the GPS panel service.
  void (*ModuleInitGps)() = nullptr;
  // The point-of-interest system's handler, for chain 16.
  void (*PointOfInterestMessageHandler)(DWORD code, void* data) = nullptr;
  // GpsVarGet (object, id, value out, unit out): 0 with the value in its own
  // unit, -1 for an id the GPS does not answer.
  int (*GpsVarGet)(ModuleSim* sim, int id, double* value, int* units) = nullptr;
  // The text form: 0 when the whole text fitted, -1 otherwise.
  int (*GpsTextGet)(ModuleSim* sim, int id, char* text, int size) = nullptr;
};
inline GpsServices g_GpsServices;
