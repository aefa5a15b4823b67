// Slew mode: the user (or a client through key events) carries an object
// along its own axes and turns it at commanded rates, with no physics. The
// commands set six rates; while slew is on the object's step turns them
// into body velocity and rotation rates for its transform. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class ModuleSim;

// Axis numbers of the operations.
enum SlewAxis {
  SLEW_AXIS_LATERAL = 0,  // positive to the right
  SLEW_AXIS_VERTICAL = 1,  // positive up
  SLEW_AXIS_AHEAD = 2,     // positive forward
  SLEW_AXIS_PITCH = 3,
  SLEW_AXIS_BANK = 4,
  SLEW_AXIS_HEADING = 5,
};

// Input kinds of SlewSystem::SlewInput.
enum SlewInputKind {
  SLEW_INPUT_ANALOG = 0,
  SLEW_INPUT_STEP_UP = 1,
  SLEW_INPUT_STEP_DOWN = 2,
  SLEW_INPUT_FIXED_FAST_UP = 3,
  SLEW_INPUT_FIXED_FAST_DOWN = 4,
  SLEW_INPUT_FIXED_SLOW_UP = 5,
  SLEW_INPUT_FIXED_SLOW_DOWN = 6,
  SLEW_INPUT_STOP = 7,
};

// Step kinds of IncrementSlewAxis: 1 adds a step, 2 takes one away, 0 and
// 8 clear the state.
constexpr int SLEW_STEP_CLEAR = 0;
constexpr int SLEW_STEP_UP = 1;
constexpr int SLEW_STEP_DOWN = 2;
constexpr int SLEW_STEP_STOP = 8;

// Process-wide limits from [Slew] of the main configuration, read again at
// each slew system's construction: feet per second for the movements,
// radians per second for the turns.
struct SlewLimits {
  float MaxLateralRate;  // lateral and ahead
  float MaxVerticalRate;
  float MaxPitchRate;
  float MaxBankRate;
  float MaxHeadingRate;
  int AllowBelowGround;
};
SlewLimits& slew_limits();
// Reads [Slew] into the limits; a missing key, or a value that is not a
// finite number, keeps its default.
void slew_limits_read();

// The shaped fraction of an axis's stepped state; changes the state.
float IncrementSlewAxis(float* state, float step, const void* curve, std::size_t curveBytes, int stepKind);
// The shaped value of an analog input v (about -1 to 1) on an axis.
float SlewAxisInput(int axis, float v);

class SlewSystem {
 public:
  explicit SlewSystem(ModuleSim* sim);

  // 1 when the event is a slew command.
  int EventProcess(int event, DWORD data);
  void SlewInput(int axis, int kind, float v, int data);
  float SlewIncInput(int axis, int stepKind);
  void Reset();

  // State and rate of an axis by its axis number.
  float GetIncrement(int axis) const;
  float GetRate(int axis) const;

  ModuleSim* m_pSim;
  // Lateral, vertical, ahead, pitch, heading, bank.
  float m_afIncrement[6] = {};
  float m_afRate[6] = {};
};

// Entry from the object's event processing: makes the slew system on the
// first toggle, on or set command; 1 when slew handled the event.
int SlewEventProcess(ModuleSim* sim, int event, DWORD data);
