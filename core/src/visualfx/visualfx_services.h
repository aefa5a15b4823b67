// What the rest of the program calls in the visual effects: time of day, light
// values and the sim clock. The visual-effects module fills the table at its
// start-up and empties it at shutdown; while an entry is empty that part is
// not built or not started, and each caller takes the absent path its own code
// defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct XYZF64;
struct LATLONALT;
class RopeSimulation;
struct TIME_INFO_FIELDS;
struct TIME_OF_DAY_DATE;
struct SIM_ZULU_TIME;

// The launch description of a library effect attached to a simulated
// object (id code 0) at a body offset (metres; flags 512 place it there).
struct EFFECT_LAUNCH_DESC {
  std::uint32_t objectId;
  std::uint32_t idCode;
  const void* position;  // null: the owner's own position and attitude
  const double* offset;  // three doubles, metres
  std::uint32_t flags;
  float start;
};
constexpr std::uint32_t EFFECT_ATTACH_AT_OFFSET = 512;

struct VisualFxServices {
  // The time module's handlers that the application shell's start-up puts on
  // the chains (the clock start is in timeofday_iface.h). Filled when the sky and time subsystem is
  // built into the program; while an entry is null that step is skipped.
  // sim_clock_advance_handler (chain 2, 18 Hz) and time_zone_handler
  // (CHAIN_1HZ_SYNC).
  void (*SimClockAdvanceHandler)(DWORD code, void* data) = nullptr;
  void (*TimeZoneHandler)(DWORD code, void* data) = nullptr;
  // UpdateLightValues: recomputes the light values for the user position and
  // the zulu time, and with them the night-lighting flag.
  void (*UpdateLightValues)() = nullptr;
  // timedateseason_flight_load and its writing twin: the "DateTimeSeason"
  // section of the flight file that CHAIN_MESSAGE 36 and 38 carry.
  void (*TimeDateSeasonFlightLoad)(void* flight) = nullptr;
  void (*TimeDateSeasonFlightSave)(void* flight) = nullptr;
  // lighting_debug_window_open: the "Lighting Debug Window" menu entry.
  void (*LightingDebugWindowOpen)() = nullptr;
  // The global CTimeInfo's fields; false when there is no simulation time.
  bool (*TimeInfoFieldsGet)(TIME_INFO_FIELDS* out) = nullptr;
  // 1 day, 2 dawn or dusk (*dusk set to 1 at dusk), 4 night.
  int (*TimeOfDayFromDateAndTime)(const TIME_OF_DAY_DATE* date, int* dusk) = nullptr;
  // CTimeInfo::SetLocalFromSystemClock of the global time.
  void (*TimeSetLocalFromSystemClock)() = nullptr;
  // module_init_VISUALFX: creates the visual effects system (AnimationSystem).
  void (*ModuleInitVisualFx)() = nullptr;
  // module_deinit_VISUALFX: deletes it.
  void (*ModuleDeinitVisualFx)() = nullptr;
  // AnimationSystem::RemoveAnimationByOwner: removes the effect element whose
  // owner key is given; 0 on success. Absent: nothing to remove.
  int (*RemoveAnimationByOwner)(void* owner) = nullptr;
  // AnimationSystem::CLoadLibraryEffect (name, description, active effect
  // out, flag): the effect's launch number, or -1 when it cannot be loaded.
  // Absent: no effect is shown (callers try again on their next step).
  int (*LoadLibraryEffect)(const char* name, const EFFECT_LAUNCH_DESC* desc, void** effect, int flag) = nullptr;
  // The rope effect's creation (start, end offset in metres, mass in
  // kilograms, length in metres, ground height in metres, rope out): 0 on
  // success. Absent: no rope is made.
  int (*RopeSimulationCreate)(const LATLONALT* start, const float* endOffset, float massKg, float lengthMetres,
                              float groundHeight, RopeSimulation** rope) = nullptr;
  // RemoveAnimation (active effect): stops and deletes one running effect.
  int (*RemoveAnimation)(void* effect) = nullptr;
  // A debug axis marker (kind, flags, the lengths of the x, y and z lines in
  // feet, position, heading as a 32-bit angle) added to the animation
  // system, which owns it; null when none was made. Absent: no marker.
  void* (*MarkerAdd)(int kind, std::uint32_t flags, const float lengths[3], const LATLONALT* position,
                     std::uint32_t heading) = nullptr;
  // False while the simulation has no time.
  bool (*SimZuluTimeGet)(SIM_ZULU_TIME* out) = nullptr;
  // The effects animation system's end of a water-reflection pass.
  void (*EffectsReflectionDone)() = nullptr;
  // What the views' scene pass draws and reads of the sky: the sky of a
  // window (empty: there is no sky), the sun's lens flare, the sun-height
  // light value (empty: 1, day) and the light direction (false: none).
  void (*SkyDraw)(AWIND* window) = nullptr;
  void (*LensFlareDraw)(AWIND* window) = nullptr;
  float (*SunHeight)() = nullptr;
  bool (*LightDirection)(XYZF64* direction) = nullptr;
};
inline VisualFxServices g_VisualFxServices;
