// What the model viewer and the Zvk tools need of the graphics device, the
// materials and the Direct3D back end: the model-viewer shim, the HDR
// day/night override with the device's thresholds, the override clip
// planes, the global environment textures and the debug windows. Filled
// when those subsystems are built into the program; while a slot is null
// the viewer skips that step.
#pragma once

#include <cstdint>

// CModelViewerShim: the current shim is released and a new one made and
// made current; CreateObject (model path, texture path) false on failure,
// after its own report.
inline void (*g_pfnReleaseModelViewerShim)() = nullptr;
inline bool (*g_pfnModelViewerShimCreate)() = nullptr;
inline bool (*g_pfnModelViewerShimCreateObject)(const char* modelPath, const char* texturePath) = nullptr;

// HighDynamicRangeLighting::SetOverrideDayNightRatio (0..1, -1 off).
inline void (*g_pfnHdrSetOverrideDayNightRatio)(float ratio) = nullptr;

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

// The global environment and image-based-lighting texture names (null: the
// defaults "GlobalEnvTest.dds" and "GlobalIBL.dds").
inline void (*g_pfnGlobalEnvTextureNameSet)(const char* name) = nullptr;
inline void (*g_pfnGlobalIblTextureNameSet)(const char* name) = nullptr;

// Debug windows, each opened by a call without arguments: the back end's
// (shader, light scattering 1 to 4, PBR, IBL) and the shader layer's (post
// processing general, HDR day, HDR night, SSAO, texture, performance,
// wireframe).
enum ZVK_DEBUG_WINDOW {
  DEBUG_WINDOW_SHADER,
  DEBUG_WINDOW_LIGHT_SCATTERING1,
  DEBUG_WINDOW_LIGHT_SCATTERING2,
  DEBUG_WINDOW_LIGHT_SCATTERING3,
  DEBUG_WINDOW_LIGHT_SCATTERING4,
  DEBUG_WINDOW_PBR,
  DEBUG_WINDOW_IBL,
  DEBUG_WINDOW_POST_GENERAL,
  DEBUG_WINDOW_POST_HDR_DAY,
  DEBUG_WINDOW_POST_HDR_NIGHT,
  DEBUG_WINDOW_POST_SSAO,
  DEBUG_WINDOW_TEXTURE,
  DEBUG_WINDOW_PERFORMANCE,
  DEBUG_WINDOW_WIREFRAME,
  DEBUG_WINDOW_COUNT
};
inline void (*g_pfnDebugWindowOpen[DEBUG_WINDOW_COUNT])() = {};
