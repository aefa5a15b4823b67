// The font manager of the XUI integration as the core calls it: its
// pending work, processed once per composition pass, and its creation and
// destruction at early start-up and late shutdown. The XUI integration
// fills the slots; while they are empty there is no font manager.
#pragma once

// FontManager::Update on the process-wide font manager.
inline void (*g_pfnFontManagerUpdate)() = nullptr;

class FontManager;
// FontManager::Create: makes the process-wide font manager (asserting
// `ms_instance == nullptr` when one exists).
inline FontManager* (*g_pfnFontManagerCreate)() = nullptr;
// FontManager::LoadFontsRef: reads the font list "fonts/fonts.json" and loads
// the fonts it names; reports "Cannot load json file fonts.json" when the
// list cannot be read.
inline void (*g_pfnFontManagerLoadFontsRef)(FontManager* manager) = nullptr;
// FontManager::Destroy (asserting `ms_instance != nullptr` when there is none).
inline void (*g_pfnFontManagerDestroy)() = nullptr;
