// The mouse as a game controller: the mouse mode (yoke, look or none), the
// position and buttons of the two mouse pseudo-controllers, and the sensed
// input that the assignment dialogs' detection reads. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/controls/mouseyoke_iface.h"

constexpr int MOUSE_MODE_NONE = -1;
constexpr int MOUSE_MODE_YOKE = 0;
constexpr int MOUSE_MODE_LOOK = 1;

// mode 0 yoke or 1 look; action 0 toggle, 1 on, 2 off.
void mouse_mode_set(int mode, int action);
int mouse_mode_get();
// x and y across the client area, -1..1.
void mouse_position_set(float x, float y);
// Controller button numbers: left 0, middle 2, extra 3 and 4.
void mouse_button_set(int button, bool pressed);
// Positive: wheel up (button 6), else down (button 7); 120 a notch.
void mouse_wheel_set(int delta);

// Detection's sensing of the mouse.
void mouse_sense_set(bool on);
std::int32_t mouse_sense_axis(int axis);
// The wheel's sensed presses are read once.
void mouse_sense_wheel_clear();

// The state and the pseudo-controller records the window procedures feed.
MOUSE_YOKE_STATE* mouse_yoke_state();
MOUSE_YOKE_DEVICE* mouse_yoke_device(int index);

void mouse_reset_for_tests();
