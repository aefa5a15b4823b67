// What the application shell needs of the flights and the mission runtime:
// loading and saving flights, the temporary flight, the flight type, the
// mission's realism overrides and the replay and demo playback flags. The
// flight module fills the slots at its start-up; while a slot is empty there
// is no flight module: loads and saves fail, nothing is deleted and every
// flag reads as clear.
#pragma once

#include <cstdint>

#include "core/src/api/configitem.h"
#include "core/src/platform/sys/wintypes.h"

// Flight types (flight_get_type).
constexpr int FLIGHT_TYPE_NORMAL = 0;

// The flight descriptor: file type and path.
struct FlightFileInfo {
  std::int32_t type;
  char path[MAX_PATH];
  std::uint32_t missionCrc;  // set by a multiplayer mission load
};

// flight_load_internal (descriptor, load kind, multiplayer-mission flag):
// 0 when the flight loaded.
inline int (*g_pfnFlightLoadInternal)(FlightFileInfo* flight, int loadKind, int multiplayerMission) = nullptr;
// flight_save_by_name (descriptor, flags, name, description, kind, extra,
// extra length): 0 when saved.
inline int (*g_pfnFlightSaveByName)(FlightFileInfo* flight, int flags, const char* name, const char* description,
                                    int kind, const void* extra, int extraLength) = nullptr;
inline void (*g_pfnFlightSaveTemporary)() = nullptr;
inline void (*g_pfnFlightDeleteTemporaryFiles)() = nullptr;
// flight_get_type: the current flight's type (0 a free flight).
inline int (*g_pfnFlightGetType)() = nullptr;
// AdventureGlobalState: set while a mission's realism overrides are in force.
inline bool (*g_pfnMissionRealismOverridesValid)() = nullptr;
// The recorder's instant-replay flag and the demo playback flag.
inline bool (*g_pfnInstantReplayPlaying)() = nullptr;
inline bool (*g_pfnDemoPlaybackActive)() = nullptr;

// The calls with their no-flight-module answers.
inline int flight_load_internal(FlightFileInfo* flight, int loadKind, int multiplayerMission) {
  return g_pfnFlightLoadInternal ? g_pfnFlightLoadInternal(flight, loadKind, multiplayerMission) : -1;
}
inline int flight_save_by_name(FlightFileInfo* flight, int flags, const char* name, const char* description, int kind,
                               const void* extra, int extraLength) {
  return g_pfnFlightSaveByName ? g_pfnFlightSaveByName(flight, flags, name, description, kind, extra, extraLength)
                               : -1;
}
inline void flight_save_temporary() {
  if (g_pfnFlightSaveTemporary) g_pfnFlightSaveTemporary();
}
inline void flight_delete_temporary_files() {
  if (g_pfnFlightDeleteTemporaryFiles) g_pfnFlightDeleteTemporaryFiles();
}
inline int flight_get_type() { return g_pfnFlightGetType ? g_pfnFlightGetType() : FLIGHT_TYPE_NORMAL; }

// The flight file's sections for the simulation's own state. Empty while
// there is no flight module: every section reads as missing and nothing is
// written.
struct FlightServices {
  // flight_items_read (section, item table, base, flight): the override
  // configuration first, then the flight file; 0 when the section exists
  // (absent keys leave their variables alone), -1 when it does not.
  int (*ItemsRead)(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) = nullptr;
  // flight_write (section, key, value, value type, parameter): one line
  // into the flight being saved; 0, or -1 when nothing was written.
  int (*Write)(const char* section, const char* key, const void* value, std::uint32_t type,
               CONFIG_VAR_TYPE_DATA parameter) = nullptr;
};
inline FlightServices g_FlightServices;

inline int flight_items_read(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  auto* fn = g_FlightServices.ItemsRead;
  return fn ? fn(section, items, base, flight) : -1;
}
inline int flight_write(const char* section, const char* key, const void* value, std::uint32_t type,
                        CONFIG_VAR_TYPE_DATA parameter) {
  auto* fn = g_FlightServices.Write;
  return fn ? fn(section, key, value, type, parameter) : -1;
}
