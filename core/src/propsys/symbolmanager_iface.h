// What the application shell needs of the property-set system at start-up
// and shutdown: the symbol manager. Filled when the shell links it; while a
// slot is null there is no symbol manager to start.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// symbol_manager_init: COM for its own use and the symbol manager.
inline void (*g_pfnSymbolManagerInit)() = nullptr;
// symbol_manager_free.
inline void (*g_pfnSymbolManagerFree)() = nullptr;
