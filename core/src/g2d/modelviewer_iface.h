// What the model viewer and the Zvk tools need of the graphics device, the
// materials and the Direct3D back end: the model-viewer shim, the HDR
// day/night override with the device's thresholds, the override clip
// planes, the global environment textures and the debug windows. Filled
// when those subsystems are built into the program; while an entry is null
// the viewer skips that step.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2d_services.h"

// The device's day and night thresholds ([GRAPHICS] DAY_THRESHOLD and
// NIGHT_THRESHOLD as the device read them).
inline std::int32_t g_DayThreshold = 32768;
inline std::int32_t g_NightThreshold = 4096;

// The clip-plane override: while on, views use these near and far planes.
struct CLIP_PLANE_OVERRIDE {
  bool enabled;
  float nearPlane;
  float farPlane;
};
inline CLIP_PLANE_OVERRIDE g_ClipPlaneOverride = {false, 0.5f, 500.0f};
