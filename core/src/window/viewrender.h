// The render step of the views, once per frame: every visible window drawn
// in layer order, 3-D views with their camera, the cockpit shadow map, the
// water reflection, the scene and the g-effect tint; the sound listener
// follows the camera. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/window/awind.h"

// The eye point of the view being drawn; terrain, weather and sound read it.
inline LATLONALTPBH g_EyePosition{};

// Render-target formats and names of the extra passes.
constexpr int SHADOW_MAP_FORMAT_32 = 15;
constexpr int SHADOW_MAP_FORMAT_16 = 16;
constexpr int SHADOW_MAP_RETRY_SIZE = 2048;
constexpr int REFLECTION_TARGET_SIZE = 256;
constexpr int REFLECTION_TARGET_FORMAT = 6;
// The horizon is never nearer than 80 miles.
constexpr double HORIZON_MIN_METERS = 128747.52;

// Render chains the step broadcasts.
constexpr int CHAIN_RENDER_BEGIN = 21;
constexpr int CHAIN_RENDER_END = 22;
constexpr int CHAIN_WINDOW_DRAW_BEGIN = 17;
constexpr int CHAIN_WINDOW_DRAW_END = 18;
constexpr int CHAIN_WINDOW_PRESENT_BEGIN = 19;
constexpr int CHAIN_WINDOW_PRESENT_END = 20;

struct VIEW_RENDER_STATE {
  float blackout = -1.0f;
  float redout = -1.0f;
  bool cloudFlag = false;
  bool tintGiven = false;
  bool inGen3d = false;
  std::uint32_t lastGFrame = 0xFFFFFFFF;
  double shadowMs = 0, reflectionMs = 0, mainMs = 0;
};
VIEW_RENDER_STATE& view_render_state();

void views_render_frame(int present);
void view_render_window(AWIND* window, std::int32_t* present);
int gen3d(std::uint32_t reason, AWIND* window, std::uintptr_t parameter, RECT* rect);
void SetupViewPort(AWIND* window);
void view_camera_apply(AWIND* window);
void view_visibility_update(AWIND* window);
std::uint32_t calc_sun_glare_and_g_effects(AWIND* window);
void SetEars(AWIND* window);
void window_view_camera_set(AWIND* window, const LATLONALT* eye, const PBH32* attitude, float zoom);
void views_message_handler(DWORD code, void* data);

// The time source of the render step's pass times, in milliseconds; tests
// inject their own.
void view_render_clock_set(double (*clock)());
// The frame counter and simulated frame step the g-effects follow (null:
// the executive's counter and the global clock's step).
void view_render_frame_clock_set(std::uint32_t (*counter)(), double (*step)());
