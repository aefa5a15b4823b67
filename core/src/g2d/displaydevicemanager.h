// The display devices as the core services see them: the ordered list that
// the graphics back end builds (one device per output), each device with
// its name, and the graphics start-up failure. The back end fills the entries
// at its start-up; while they are empty there is no display device.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/g2d/g2d_services.h"

// One display device (an output of a graphics adapter).
class DisplayDevice {
 public:
  // Copies the device's name text into `name` (terminated, cut to `size`
  // bytes); false when the name cannot be read, with whatever was known
  // left in the buffer.
  virtual bool GetName(char* name, int size) = 0;

 protected:
  ~DisplayDevice() = default;
};

// A captured picture: RGB, 3 bytes a pixel, rows top-down.
struct FRONT_BUFFER_IMAGE {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The display device manager: the devices in their enumeration order.
class DisplayDeviceManager {
 public:
  virtual int GetNumDevices() = 0;
  // The device at a position of the list (0 first); null outside it.
  virtual DisplayDevice* GetDevice(int index) = 0;
  // The main window's front buffer; false when it cannot be captured (a
  // back end without capture answers so).
  virtual bool GetFrontBufferImage(FRONT_BUFFER_IMAGE* /*image*/) { return false; }

 protected:
  ~DisplayDeviceManager() = default;
};

// The manager; null until the graphics back end creates it.
inline DisplayDeviceManager* g_pDisplayDeviceManager = nullptr;

// The graphics start-up failure code that application start-up raises.
constexpr int DISPLAY_FATAL_STARTUP = 1;
