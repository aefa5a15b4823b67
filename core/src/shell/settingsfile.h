// The user's settings file: ini_read loads the global settings once at
// start-up and ini_write writes them back at shutdown and when the settings
// menu closes. The realism settings form one record, held globally and
// handed to the user simulation, read from and written to [REALISM].
// Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

// STRUCT REALISM VARS (simulation variable 683). GyroDrift precedes
// ManualLights here although [REALISM] lists ManualLights first.
struct REALISM_VARS {
  double PFactor;
  double Torque;
  double GyroEffect;
  double CrashTolerance;
  double General;
  std::int32_t UnlimitedFuel;
  std::int32_t AllowEngineDamage;
  std::int32_t TrueAirspeed;
  std::int32_t AutoCoord;
  std::int32_t RealMixture;
  std::int32_t StressDamage;
  std::int32_t GEffect;
  std::int32_t GyroDrift;
  std::int32_t ManualLights;
  std::int32_t CrashWithDyn;
  std::int32_t CrashDetection;
  std::int32_t reserved[3];
  std::int32_t AutoTrim;
  std::int32_t RandomFlightFailure;
};
static_assert(sizeof(REALISM_VARS) == 104);

// The defaults, shared with the mission overrides.
inline constexpr REALISM_VARS REALISM_DEFAULTS = {0.0, 0.0, 0.0, 0.0, 0.0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}, 0, 0};

// The global realism record; every change goes through SetGlobalRealism.
inline REALISM_VARS g_GlobalRealism = REALISM_DEFAULTS;

// The single keys of the settings file (widths as the keys have them).
// Units of measure live in GlobalSettings.MEASURE.
struct USER_SETTINGS {
  std::int32_t aslat;  // [INTERNATIONAL] ASLAT
  std::int32_t aslon;  // [INTERNATIONAL] ASLON
  std::int16_t kbdAil;  // [CONTROLS] keyboard sensitivities
  std::int16_t kbdElev;
  std::int16_t kbdRud;
  std::int32_t panelMasking;  // [PANELS]
  std::int32_t panelStretching;
  std::int32_t tooltipUnits;  // [PANELS] UNITS_OF_MEASURE, TOOLTIP_UNITS_TYPE_...
  std::int32_t pauseOnLostFocus;  // [USERINTERFACE]
  char situation[MAX_PATH];       // the flight to start with
  std::int32_t promptOnExit;
  std::int32_t sound;  // [SOUND] SOUND: sound on at start
  std::int32_t showOpeningScreen;  // [STARTUP]
  char startupDemo[MAX_PATH];
  std::int32_t demo;
  std::int16_t sysClock;  // [SIM] SYSCLOCK and its two companions
  std::int16_t sysClockDate;
  std::int16_t sysClockTime;
  std::int16_t textureQuality;  // [GRAPHICS]
  std::int16_t imageQuality;
  std::int32_t soundLod;  // [SOUND] SOUND_LOD
};

inline USER_SETTINGS g_UserSettings = {2, 1, 64, 64, 64, 1, 1, 0, 0, "", 1, 1, 1, "", 0, 1, 1, 1, 3, 0, 1};

// The display group as read ([GRAPHICS], [PANELS]) and what applying it
// stored.
struct DISPLAY_GROUP {
  std::int32_t cockpitHighLod;
  std::int32_t aircraftReflections;
  std::int32_t aircraftShadows;
  std::int32_t acSelfShadow;
  std::int32_t landingLights;
  std::int32_t quickTips;
  std::int32_t panelOpacity;  // percent
  std::int32_t indexTest;
};
struct USER_DISPLAY_SETTINGS {
  DISPLAY_GROUP group;
  std::int32_t reflectionLevel;  // 2 with reflections, else 1
  std::int16_t aircraftShadows;
  std::uint8_t landingLights;
  bool acSelfShadow;
  std::int32_t quickTips;
  std::int32_t quickTipsWorking;
  float panelOpacity;  // 0..1
  std::int32_t displayPresetIndex;
};
inline USER_DISPLAY_SETTINGS g_DisplaySettings = {{0, 0, 0, 0, 0, 0, 100, 0}, 1, 0, 0, false, 0, 0, 1.0f, 0};

// ---- the operations ------------------------------------------------------
int ini_read();
int ini_write();
// A null record is reported and not copied; the user simulation gets the
// global record either way.
void SetGlobalRealism(const REALISM_VARS* realism);
void realism_read();
void realism_write();
void realism_chain_message_handler(DWORD code, void* data);
// AUTORUDDER_TOGGLE: auto-coordination of the global record inverted and
// applied again.
void realism_toggle_auto_coordination();

// Chain message code of the realism auto-coordination check.
constexpr DWORD CHAIN_MESSAGE_REALISM_AUTOCOORD = 341;

// Parses a LabelColor text: hexadecimal digits, an optional 0x, blanks
// before; false (and *color untouched) when it does not scan or overflows
// 32 bits.
bool label_color_parse(const char* text, std::uint32_t* color);
