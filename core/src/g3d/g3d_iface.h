// What the application shell needs of the 3D engine core. Filled when the
// engine is built into the program; while a slot is null the shell takes
// its no-3D path.
#pragma once

// module_init_G3D.
inline void (*g_pfnModuleInitG3D)() = nullptr;
// AnimationMgr::ModuleShutdown: the 3D module's shutdown.
inline void (*g_pfnAnimationMgrModuleShutdown)() = nullptr;
// model_viewer_load (model path, texture path).
inline void (*g_pfnModelViewerLoad)(const char* modelPath, const char* texturePath) = nullptr;
