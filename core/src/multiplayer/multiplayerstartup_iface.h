// What the start-up and shutdown callbacks need of multiplayer beyond the
// session object's frame calls: the command-line session start and the
// front-end driver. Filled when they are built into the program; while a
// slot is null no session starts and there is no driver.
#pragma once

// The session object's command-line operation: the NET text (or null) with
// the [MULTIPLAYER] settings; true when a session runs.
inline bool (*g_pfnMultiCommandLine)(const char* netText) = nullptr;

// MultiplayerCore, the front-end driver (panel UI only).
class MultiplayerCore;
inline MultiplayerCore* (*g_pfnMultiplayerCoreCreate)() = nullptr;
inline void (*g_pfnMultiplayerCoreDestroy)(MultiplayerCore* core) = nullptr;
