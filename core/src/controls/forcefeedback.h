// Force feedback: stick force, stall shaker, wheel bumps, ground roll and
// crash effects on the first force-feedback joystick, and rumble on the
// gamepad of XInput slot 0. The simulation asks through one entry point;
// chain callbacks time the rumble, tidy finished effects and suspend
// everything while paused or slewing. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/input/dinput.h"

// Kinds of force_feedback_play.
constexpr int FORCE_SETTINGS_GET = 1;  // FORCE_SETTINGS* out
constexpr int FORCE_SETTINGS_SET = 2;  // FORCE_SETTINGS* in
constexpr int FORCE_STICK = 3;         // double[2] x, y
constexpr int FORCE_STICK_SHAKER = 4;  // 0 or 1, as the pointer's value
constexpr int FORCE_GEAR_NOSE = 5;     // double* or null
constexpr int FORCE_GEAR_LEFT = 6;
constexpr int FORCE_GEAR_RIGHT = 7;
constexpr int FORCE_CRASH = 8;         // 1 or 0, as the pointer's value
constexpr int FORCE_GROUND_BUMPS = 9;  // FORCE_GROUND_ROLL*

// The record exchanged with the forces dialog.
struct FORCE_SETTINGS {
  std::int32_t active;  // read only
  std::int32_t master;
  std::int32_t stick;
  std::int32_t shaker;
  std::int32_t crash;
  std::int32_t ground;
  std::int32_t gear;
};

struct FORCE_GROUND_ROLL {
  std::int32_t on;
  std::int32_t surface;
  std::int32_t speed;  // ground speed in m/s times 65535
};

// Effect parameters of the [forcefeedback] section.
struct FORCE_AIRCRAFT_SETTINGS {
  std::int32_t stick_shaker_magnitude, stick_shaker_direction, stick_shaker_period;
  std::int32_t gear_bump_nose_magnitude, gear_bump_nose_direction, gear_bump_nose_duration;
  std::int32_t gear_bump_left_magnitude, gear_bump_left_direction, gear_bump_left_duration;
  std::int32_t gear_bump_right_magnitude, gear_bump_right_direction, gear_bump_right_duration;
  std::int32_t ground_bumps_magnitude1, ground_bumps_angle1;
  double ground_bumps_intercept1, ground_bumps_slope1;
  std::int32_t ground_bumps_magnitude2, ground_bumps_angle2;
  double ground_bumps_intercept2, ground_bumps_slope2;
  std::int32_t crash_magnitude1, crash_direction1;
  std::int32_t crash_magnitude2, crash_direction2, crash_period2, crash_duration2;
};
FORCE_AIRCRAFT_SETTINGS force_aircraft_defaults();
// The section's keys present in the file over the defaults; magnitudes,
// directions and times are brought into their ranges.
FORCE_AIRCRAFT_SETTINGS force_aircraft_settings_parse(const char* cfgPath);

void force_feedback_play(int kind, void* argument);
void dx5force_init();
void dx5force_shutdown();
bool force_feedback_device_held();
bool force_feedback_device_is(const plat::input::IDirectInputDevice7* device);
// The master switch (0 off, 1 on; 43 before the settings are read).
std::int32_t force_master_get();

// The stick-force effect's magnitude and direction for (x, y).
void force_stick_polar(double x, double y, std::int32_t* magnitude, std::int32_t* direction);
// A ground-bump period in microseconds; 0 when no effect can be made.
std::uint32_t force_ground_period(double slope, double intercept, std::int32_t speedWord);
// Magnitude scale of a surface type.
double force_surface_scale(std::int32_t surface);

// The chain callbacks (per frame, CHAIN_MESSAGE, 1 Hz, 6 Hz).
void force_frame(DWORD code, void* data);
void force_message(DWORD code, void* data);
void force_tick_1hz(DWORD code, void* data);
void force_tick_6hz(DWORD code, void* data);
// The world listener's notice of a registered object.
void force_object_registered(bool userObject);

// Tests: the device source (null: the controllers' first force-feedback
// device) and the millisecond clock of the rumble timers.
void force_device_source_set_for_tests(plat::input::IDirectInputDevice7* (*source)());
void force_tick_set_for_tests(DWORD (*tick)());
void force_reset_for_tests();
