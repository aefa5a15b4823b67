// Virtual controllers on SDL's virtual joystick driver, for tests,
// benchmarks and tools that need a controller without hardware. A
// controller attached here shows in enumeration like a real one; values set
// are seen at the next read. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

namespace plat::input {

struct VirtualJoystickDesc {
  int axes = 2;
  int buttons = 4;
  int hats = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  const char* name = "Virtual Joystick";
  // A game controller (an XInput pad when vendor and product say so).
  bool gamepad = false;
  // Rumble requests (low, high motor), or null.
  void (*rumble)(void* user, std::uint16_t low, std::uint16_t high) = nullptr;
  void* user = nullptr;
};

// Starts the controller subsystems; false when they cannot start.
bool VirtualJoystickStart();
// The controller's handle, or -1.
int VirtualJoystickAttach(const VirtualJoystickDesc& desc);
bool VirtualJoystickDetach(int handle);
void VirtualJoystickAxis(int handle, int axis, std::int16_t value);
void VirtualJoystickButton(int handle, int button, bool pressed);
// Hundredths of a degree in steps of 4500, or 0xFFFFFFFF centred.
void VirtualJoystickHat(int handle, int hat, DWORD hundredths);
// Detaches every controller attached here.
void VirtualJoystickDetachAll();

}  // namespace plat::input
