// Whether a window cut scene is running: view windows keep their size and
// position while one is. Filled by the view module; while empty no cut
// scene runs.
#pragma once

inline bool (*g_pfnWindowCutSceneActive)() = nullptr;
