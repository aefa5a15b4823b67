// Making and ending the UI manager, as the start-up callback (panel UI) and
// the shutdown callback do. Filled when the UI manager is built into the
// program; while a slot is null there is no UI manager.
#pragma once

// UIManager::create: creates the singleton when absent (flight set-up,
// panel registry), creates the kit, loads the panels and inserts its chain
// handlers. False when there is none afterwards.
inline bool (*g_pfnUIManagerCreate)() = nullptr;
// Destroys it; its destructor removes its chain handlers.
inline void (*g_pfnUIManagerDestroy)() = nullptr;
