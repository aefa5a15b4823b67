// Small services the simulated vehicles share: on-screen messages, tables
// of numeric settings read with defaults, the pilot's head movement, the
// speed constants of simple vehicles, placing one object relative to
// another and the object of an attachment. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"

class ModuleSim;

// Shows a string-table text for `seconds` of simulated time: the message
// window's answer, 0 when there is no text, or the network mode of an
// object other than the user's whose mode is not 1.
int sim_message(ModuleSim* sim, std::uint32_t stringId, float seconds);

// Unit conversions and value types of a default-settings item.
constexpr int CONFIG_UNIT_NONE = 0;
constexpr int CONFIG_UNIT_DEGREES_TO_RADIANS = 1;
constexpr int CONFIG_UNIT_DIVIDE_BY_60 = 2;
constexpr int CONFIG_DEFAULT_INT32 = 5;
constexpr int CONFIG_DEFAULT_BOOL32 = 8;
constexpr int CONFIG_DEFAULT_FLOAT = 18;

// One numeric setting; tables end with a null key.
struct CONFIG_DEFAULT_ITEM {
  const char* key;
  double defaultValue;
  void* target;
  int unitConvert;
  int valueType;
};

// Reads each item from `section` of `file` (null: the main configuration);
// a missing key takes its default, written back when `writeDefaults` is
// set. A value that is no finite number takes the default and the file
// keeps its text.
void ConfigItemsReadOrWriteDefault(const char* section, const CONFIG_DEFAULT_ITEM* table, const char* file,
                                   int writeDefaults);

// The pilot's head follows the aircraft's accelerations.
class CDynamicHeadMovement {
 public:
  CDynamicHeadMovement() { LoadSettings(); }
  // [DynamicHeadMovement] of the main configuration; missing keys are added.
  void LoadSettings();
  void Update(ModuleSim* aircraft, double dt);

  float LonAccelOnHeadLon = 0.0f;
  float LonAccelOnHeadPitch = 0.0f;
  float RollAccelOnHeadLat = 0.0f;
  float YawAccelOnHeadLat = 0.0f;
  float RollAccelOnHeadRoll = 0.0f;
  float MaxHeadAngle = 0.0f;  // radians
  float MaxHeadOffset = 0.0f;
  float HeadMoveTimeConstant = 0.0f;
  float m_afHeadOffset[3] = {};  // lateral, 0, longitudinal
  float m_afHeadAngle[3] = {};   // pitch, 0, roll
};

// Acceleration and deceleration constants of the simple vehicles.
struct CSimpleSpeedControl {
  void Load(const char* section, const char* cfgFile);
  float m_fAccelTimeConstant = 0.0f;
  float m_fDecelTimeConstant = 0.0f;
  float m_fAccelLimit = 0.0f;
  float m_fDecelLimit = 0.0f;
};

// Places `sim` at `offset` (feet: right, up, forward in the reference's
// heading frame) from `reference`, with `attitude`; `reset` and
// `placeOnGround` go to the position setter as its last two arguments.
void PositionSimRelativeToSim(ModuleSim* sim, ModuleSim* reference, const XYZF64* offset, const XYZF64* attitude,
                              int reset, int placeOnGround, int copyVelocity);

// An object attached by its container id.
struct CAttachedObject {
  // The attached object's simulation, or null.
  ModuleSim* GetAttachedSim() const;
  std::uint32_t m_idContainer = 0;
};
