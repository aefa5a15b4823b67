// What the performance class reads of the display device manager: its video
// memory and the highest performance class its devices allow. The graphics
// back end fills the slots; while they are empty there is no device.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// The smallest video memory among the display devices, in bytes; 0 when
// there are none.
inline ULONGLONG (*g_pfnDisplayVideoMemory)() = nullptr;
// The smallest maximum performance class among the devices (a Direct3D
// device allows 6); 6 when there are none.
inline DWORD (*g_pfnDisplayMaxPerformanceClass)() = nullptr;
