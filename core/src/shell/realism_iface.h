// The global realism settings as the executive's key events change them.
// The settings module fills the slot when built; while it is empty the key
// event does nothing.
#pragma once

// Toggles the auto-coordination flag of the global realism settings and
// applies them again (SetGlobalRealism).
inline void (*g_pfnRealismToggleAutoCoordination)() = nullptr;
