// The render step of the window module (windows_render) as the executive
// calls it once per frame. The view module fills the slot at its start-up;
// while it is empty nothing is drawn.
#pragma once

// Draws while a loading is under way, else only when the main window can
// render and frames run continuously: camera update, chain 21, every window
// layer (each handed the flag), chain 22.
inline void (*g_pfnWindowsRender)(int renderFlag) = nullptr;

inline void windows_render(int renderFlag) {
  if (g_pfnWindowsRender) g_pfnWindowsRender(renderFlag);
}
