// The font manager of the XUI integration as the window layer calls it:
// its pending work, processed once per composition pass. The manager fills
// the slot when it is created; while it is empty there is nothing to do.
#pragma once

// FontManager::Update on the process-wide font manager.
inline void (*g_pfnFontManagerUpdate)() = nullptr;
