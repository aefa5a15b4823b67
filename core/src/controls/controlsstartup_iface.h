// Loading and dropping the keyboard maps, as the application shell's
// start-up and shutdown callbacks call them. Filled when controls are built
// into the program; while a slot is null there are no maps.
#pragma once

// controls_startup: loads the main and slew keyboard maps.
inline void (*g_pfnControlsStartup)() = nullptr;
// controls_shutdown: stops the head tracker, destroys both keyboard maps.
inline void (*g_pfnControlsShutdown)() = nullptr;
