// What the application shell needs of the panels at start-up and shutdown.
// Filled when the panels are built into the program; while a slot is null
// there are no panels.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// module_init_PANELS: [PANELS] IMAGE_QUALITY and HUD_COLOR.
inline void (*g_pfnModuleInitPanels)() = nullptr;
// module_deinit_PANELS.
inline void (*g_pfnModuleDeinitPanels)() = nullptr;
