// What the loading screen needs of the shell's menus: item states. The
// menu module fills the slot when built; while it is empty the step is
// skipped.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// menu_attribute_set (command id, flags: 1 checked, 2 greyed).
inline int (*g_pfnMenuAttributeSet)(UINT command, UINT flags) = nullptr;

inline void menu_attribute_set(UINT command, UINT flags) {
  if (g_pfnMenuAttributeSet) g_pfnMenuAttributeSet(command, flags);
}
