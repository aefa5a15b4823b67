// What the application shell, the views and the simulated objects need of
// the 3D engine core. Filled when the engine is built into the program; while
// an entry is null each caller takes its no-3D path.
#pragma once

#include <cstdint>

#include "core/src/g3d/surfaceinfo_iface.h"
#include "core/src/libraries/math/matrix.h"

struct AWIND;
class IG2D;

// The current object as the display lists' variables see it: the scale
// state (1 in range and visible, 3 beyond its range, 4 outside the view),
// its distance from the eye in metres, its position and the viewer vector
// (the eye in the object's frame times the current scale, four floats).
struct G3D_BGL_OBJECT {
  int scaleState;
  float distance;
  LATLONALT position;
  float viewer[4];
};

struct G3dServices {
  // The current object frame of the scenery drawing: its scale and the eye
  // position in it. Empty, or false: no object frame, and the display
  // lists' REJECT rejects nothing.
  bool (*BglObjectFrame)(float* scale, float eye[3]) = nullptr;
  // The current object of the scenery drawing. Empty: no object (state 0,
  // distance 0, position and viewer vector zero).
  void (*BglObjectState)(G3D_BGL_OBJECT* object) = nullptr;
  // module_init_G3D.
  void (*ModuleInitG3D)() = nullptr;
  // AnimationMgr::ModuleShutdown: the 3D module's shutdown.
  void (*AnimationMgrModuleShutdown)() = nullptr;
  // model_viewer_load (model path, texture path).
  void (*ModelViewerLoad)(const char* modelPath, const char* texturePath) = nullptr;
  // What the views' extra passes use: the global shadow switch (0 off), and
  // the per-pass switch they set to 0 while they draw (returns the old
  // value). Empty: no shadows, nothing to switch.
  int (*ShadowSwitchGet)() = nullptr;
  int (*PassSwitchExchange)(int value) = nullptr;
  // get_surface_info (position, record out, flags): non-zero when a surface
  // was found. Empty: no surface anywhere.
  int (*GetSurfaceInfo)(const LATLONALT* position, SURFACE_INFO* info, unsigned flags) = nullptr;

  // ---- what the cameras and the views' scene pass use ------------------------
  // The ground elevation under a point (flags 0x10009): non-zero with the
  // elevation in metres. Empty: unknown, the caller keeps its cached value.
  int (*GroundElevationQuery)(const LATLONALT* position, unsigned flags, double* elevation) = nullptr;
  // g3d_get_nearest_control_tower (position in degrees and metres, name of
  // at most 10 characters): 1 when a tower is known. Empty: no tower.
  int (*NearestControlTower)(LLAF64* position, char name[11]) = nullptr;
  // The light-point pool's frame start; the 3-D scene of a window drawn and
  // the light-point frame ended.
  void (*FrameStartPoints)() = nullptr;
  // The scene's drawing answers the nearest distance it met (empty: 1e10).
  float (*SceneDraw)(AWIND* window) = nullptr;
  // g3d_scale (device, position, radius): 0 when not visible. Empty: visible.
  int (*Scale)(IG2D* device, const LATLONALT* position, float radius) = nullptr;
  // g3d_set_matrix (device, which, matrix or null).
  void (*SetMatrix)(IG2D* device, int which, const MATRIXF32* matrix) = nullptr;
  // Volume shadows: queued shadows of a type, their drawing, the manager's
  // begin and end for a window and type. Empty: none queued.
  int (*VolumeShadowNeedRender)(int type) = nullptr;
  void (*VolumeShadowRender)(IG2D* device, int type) = nullptr;
  void (*VolumeShadowBegin)(AWIND* window, int type) = nullptr;
  void (*VolumeShadowEnd)(AWIND* window, int type) = nullptr;
  // The Shadow Intensity values Base, Max and Overcast of the volume-shadow
  // debug window. Empty: 0.0, 0.7 and 0.5.
  void (*ShadowIntensityValues)(float* base, float* max, float* overcast) = nullptr;
  // The pass word the scene pass sets to 0 at its start and the frame-state
  // word it resets at its end.
  void (*PassWordSet)(std::uint16_t value) = nullptr;
  void (*FrameStateReset)() = nullptr;
};
inline G3dServices g_G3dServices;
