// What the application shell, the views and the simulated objects need of
// the 3D engine core. Filled when the engine is built into the program; while
// an entry is null each caller takes its no-3D path.
#pragma once

#include "core/src/g3d/surfaceinfo_iface.h"

struct G3dServices {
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
};
inline G3dServices g_G3dServices;
