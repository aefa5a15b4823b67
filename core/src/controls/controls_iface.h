// What the application shell needs of controls and input at start-up and
// shutdown. Filled when they are built into the program; while a slot is
// null there are no controls to start.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// module_init_CONTROLS: event, handler and alias tables; chain 8 handler.
inline void (*g_pfnModuleInitControls)() = nullptr;
// module_deinit_CONTROLS.
inline void (*g_pfnModuleDeinitControls)() = nullptr;
