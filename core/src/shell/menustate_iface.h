// A slot for the menu module's item states (menu_attribute_set: command id,
// flags 1 checked, 2 greyed), for callers that take the no-menu path while
// it is empty.
#pragma once

#include "core/src/platform/sys/wintypes.h"

inline int (*g_pfnMenuAttributeSet)(UINT command, UINT flags) = nullptr;
