// What the application shell needs of the image-skinned controls and the
// legacy dialogs at start-up and shutdown. Filled when they are built into
// the program; while a slot is null there are no such controls.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// img_controls_init: the kit's control object and its custom controls.
inline void (*g_pfnImgControlsInit)() = nullptr;
// img_controls_unregister, then img_controls_release.
inline void (*g_pfnImgControlsUnregister)() = nullptr;
inline void (*g_pfnImgControlsRelease)() = nullptr;
// dizu_reru: the game-shell controls' start-up.
inline void (*g_pfnDizuReru)() = nullptr;
// gsqz_deinit: their release.
inline void (*g_pfnGsqzDeinit)() = nullptr;
