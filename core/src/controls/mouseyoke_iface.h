// What the window procedures need of controls and input: the developer key
// handler and the key-mapping dispatcher that see every key message of the
// main window, and the mouse-yoke device that the mouse drives while the
// user flies with the mouse as a yoke. Filled when controls start; while a
// entry is empty no key is taken and the mouse drives no yoke.
#pragma once

#include <cstdint>

#include "core/src/controls/controls_services.h"
#include "core/src/platform/sys/wintypes.h"

// Buttons of the mouse-yoke device and entries of the mouse-sense table.
// The device's button places are those of the controller's state words:
// controller button b sits at MOUSE_YOKE_BUTTON_BASE + b.
constexpr int MOUSE_YOKE_BUTTON_BASE = 10;
constexpr int MOUSE_YOKE_BUTTON_LEFT = 10;
constexpr int MOUSE_YOKE_BUTTON_MIDDLE = 12;
constexpr int MOUSE_YOKE_BUTTON_X1 = 13;
constexpr int MOUSE_YOKE_BUTTON_X2 = 14;
constexpr int MOUSE_YOKE_BUTTON_WHEEL_FORWARD = 16;
constexpr int MOUSE_YOKE_BUTTON_WHEEL_BACKWARD = 17;
constexpr int MOUSE_SENSE_LEFT = 0;
constexpr int MOUSE_SENSE_MIDDLE = 2;
constexpr int MOUSE_SENSE_X1 = 3;
constexpr int MOUSE_SENSE_X2 = 4;
constexpr int MOUSE_SENSE_WHEEL_FORWARD = 6;
constexpr int MOUSE_SENSE_WHEEL_BACKWARD = 7;
constexpr int MOUSE_YOKE_BUTTONS = 32;
constexpr int MOUSE_SENSE_ENTRIES = 8;

// The mouse-yoke joystick device's state as the controls read it when they
// poll their devices.
struct MOUSE_YOKE_DEVICE {
  float x;  // -1 .. 1 across the main window's game area; scaled by 32768 when polled
  float y;
  std::uint8_t buttons[MOUSE_YOKE_BUTTONS];
  std::int32_t buttonValues[MOUSE_YOKE_BUTTONS];  // the device's input record
  std::int32_t wheelForward;   // notches
  std::int32_t wheelBackward;  // notches
};

// The mouse-yoke state of the controls.
struct MOUSE_YOKE_STATE {
  // The index of the mouse-yoke joystick device; -1 when the mouse drives
  // no yoke.
  int device;
  // True while the user assigns a mouse button to a control.
  bool senseMode;
  std::uint8_t sense[MOUSE_SENSE_ENTRIES];
};
