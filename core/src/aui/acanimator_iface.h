// The aircraft-preview window of the front end as the Zvk viewer uses it.
// Filled when the front-end panels are built into the program; while the
// entry is null no preview window can be made.
#pragma once

#include <cstdint>

#include "core/src/aui/aui_services.h"
#include "core/src/platform/sys/wintypes.h"

// The preview window's camera block.
struct ACANIMATOR_CAMERA {
  float heading;
  float pitch;
  float pitchMin;
  float pitchMax;
  float orbitHeight;
  float distanceMin;
  float distanceMax;
  float distance;
  float distanceStep;
  float lowestCameraHeight;
  std::uint8_t flags;
};
inline constexpr ACANIMATOR_CAMERA ACANIMATOR_CAMERA_DEFAULTS = {
    0.0f, 0.0f, -0.5235988f, 1.4835298f, 2.0f, 1.0f, 500.0f, 100.0f, 5.0f, 1.0f, 1};

class CACAnimator {
 public:
  virtual void LoadModelFile(const char* path, std::uint32_t textureFolder) = 0;
  virtual void LoadAircraftByTitle(const char* title) = 0;
  virtual void DrawAircraft(int draw) = 0;
  virtual void SetHdrOverride(int on) = 0;
  virtual void SetAutoRotate(int on) = 0;
  virtual void SetLightDirection(float yaw, float pitch) = 0;
  virtual void SetLightColour(int red, int green, int blue) = 0;
  virtual void SetAmbientColour(int red, int green, int blue) = 0;
  virtual void SetBackgroundColour(int red, int green, int blue) = 0;
  // Closes its window, releases its aircraft and texture folder, and
  // deletes it.
  virtual void Release() = 0;

 protected:
  ~CACAnimator() = default;
};
