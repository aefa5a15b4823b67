// The render step of the window module (windows_render) as the executive
// calls it once per frame. The view module fills the entry at its start-up;
// while it is empty nothing is drawn.
#pragma once

#include "core/src/window/window_services.h"

inline void windows_render(int renderFlag) {
  if (g_WindowServices.WindowsRender) g_WindowServices.WindowsRender(renderFlag);
}
