// What the application shell needs of the flights and the mission runtime:
// loading and saving flights, the temporary flight, the flight type, the
// mission's realism overrides and the replay and demo playback flags. The
// flight module fills the entries at its start-up; while an entry is empty there
// is no flight module: loads and saves fail, nothing is deleted and every
// flag reads as clear.
#pragma once

#include <cstdint>

#include "core/src/api/config/configitem.h"
#include "core/src/flight/flight_services.h"
#include "core/src/platform/sys/wintypes.h"

// Flight types (flight_get_type).
constexpr int FLIGHT_TYPE_NORMAL = 0;

// The flight descriptor: file type and path.
struct FlightFileInfo {
  std::int32_t type;
  char path[MAX_PATH];
  std::uint32_t missionCrc;  // set by a multiplayer mission load
};

// The calls with their no-flight-module answers.
inline int flight_load_internal(FlightFileInfo* flight, int loadKind, int multiplayerMission) {
  return g_FlightServices.FlightLoadInternal ? g_FlightServices.FlightLoadInternal(flight, loadKind, multiplayerMission)
                                             : -1;
}
inline int flight_save_by_name(FlightFileInfo* flight, int flags, const char* name, const char* description, int kind,
                               const void* extra, int extraLength) {
  return g_FlightServices.FlightSaveByName
             ? g_FlightServices.FlightSaveByName(flight, flags, name, description, kind, extra, extraLength)
             : -1;
}
inline void flight_save_temporary() {
  if (g_FlightServices.FlightSaveTemporary) g_FlightServices.FlightSaveTemporary();
}
inline void flight_delete_temporary_files() {
  if (g_FlightServices.FlightDeleteTemporaryFiles) g_FlightServices.FlightDeleteTemporaryFiles();
}
inline int flight_get_type() {
  return g_FlightServices.FlightGetType ? g_FlightServices.FlightGetType() : FLIGHT_TYPE_NORMAL;
}

inline int flight_items_read(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  auto* fn = g_FlightServices.ItemsRead;
  return fn ? fn(section, items, base, flight) : -1;
}
inline int flight_write(const char* section, const char* key, const void* value, std::uint32_t type,
                        CONFIG_VAR_TYPE_DATA parameter) {
  auto* fn = g_FlightServices.Write;
  return fn ? fn(section, key, value, type, parameter) : -1;
}
