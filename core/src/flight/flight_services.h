// What the rest of the program calls in the flights, the mission runtime and
// the flight recorder. The flight module fills the table at its start-up and
// empties it at shutdown; while an entry is empty there is no flight module.
#pragma once

#include <cstdint>

#include "core/src/api/config/configitem.h"
#include "core/src/platform/sys/wintypes.h"

struct FlightFileInfo;

struct FlightServices {
  // flight_load_internal (descriptor, load kind, multiplayer-mission flag):
  // 0 when the flight loaded.
  int (*FlightLoadInternal)(FlightFileInfo* flight, int loadKind, int multiplayerMission) = nullptr;
  // flight_save_by_name (descriptor, flags, name, description, kind, extra,
  // extra length): 0 when saved.
  int (*FlightSaveByName)(FlightFileInfo* flight, int flags, const char* name, const char* description, int kind,
                          const void* extra, int extraLength) = nullptr;
  void (*FlightSaveTemporary)() = nullptr;
  void (*FlightDeleteTemporaryFiles)() = nullptr;
  // flight_get_type: the current flight's type (0 a free flight).
  int (*FlightGetType)() = nullptr;
  // AdventureGlobalState: set while a mission's realism overrides are in force.
  bool (*MissionRealismOverridesValid)() = nullptr;
  // Whether a scenario's metadata property set is loaded (slew requests are
  // ignored then).
  bool (*ScenarioLoaded)() = nullptr;
  // The recorder's instant-replay flag and the demo playback flag.
  bool (*InstantReplayPlaying)() = nullptr;
  bool (*DemoPlaybackActive)() = nullptr;
  // What the main window needs of the flight recorder when the program ends
  // at once. Filled when the recorder starts; while empty there is no
  // recorder file to finish.
  // Closes the recorder's file and deletes it.
  void (*FlightRecorderFinish)() = nullptr;
  // The flight file's sections for the simulation's own state; while empty
  // every section reads as missing and nothing is written.
  // flight_items_read (section, item table, base, flight): the override
  // configuration first, then the flight file; 0 when the section exists
  // (absent keys leave their variables alone), -1 when it does not.
  int (*ItemsRead)(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) = nullptr;
  // flight_write (section, key, value, value type, parameter): one line
  // into the flight being saved; 0, or -1 when nothing was written.
  int (*Write)(const char* section, const char* key, const void* value, std::uint32_t type,
               CONFIG_VAR_TYPE_DATA parameter) = nullptr;
  // While a mission runs: resolves every unresolved goal with that
  // resolution type and marks the mission server for re-evaluation; false
  // when no mission runs.
  bool (*MissionGoalsResolveAll)(int resolutionType) = nullptr;
};
inline FlightServices g_FlightServices;
