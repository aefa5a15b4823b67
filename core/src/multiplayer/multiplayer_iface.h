// What the application shell needs of multiplayer at start-up and
// shutdown. Filled when its module start is built into the program; while a
// slot is null there is no handler to insert.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// module_init_MULTIPLAYER: its CHAIN_MESSAGE handler.
inline void (*g_pfnModuleInitMultiplayer)() = nullptr;
// module_deinit_MULTIPLAYER.
inline void (*g_pfnModuleDeinitMultiplayer)() = nullptr;
