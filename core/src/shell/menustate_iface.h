// What the loading screen needs of the shell's menus: item states and the
// event dispatch's menu lock. The modules fill the slots when built; while
// a slot is empty the step is skipped.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// menu_attribute_set (command id, flags: 1 checked, 2 greyed).
inline int (*g_pfnMenuAttributeSet)(UINT command, UINT flags) = nullptr;
// The event dispatch's menu lock.
inline void (*g_pfnMenuLockSet)(int locked) = nullptr;

inline void menu_attribute_set(UINT command, UINT flags) {
  if (g_pfnMenuAttributeSet) g_pfnMenuAttributeSet(command, flags);
}
inline void menu_lock_set(int locked) {
  if (g_pfnMenuLockSet) g_pfnMenuLockSet(locked);
}
