// What the application shell needs of the airports and ATC core at start-up
// and shutdown. Filled when they are built into the program; while a slot
// is null there is no ATC server.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// ATC_Server::SingleplayerATCCreate.
inline void (*g_pfnSingleplayerATCCreate)() = nullptr;
// ATC_Server::ATCShutdown: 0 when there is no server.
inline int (*g_pfnATCShutdown)() = nullptr;
// CAirport::KeyPressHandler, for chain 9.
inline void (*g_pfnAirportKeyPressHandler)(DWORD code, void* data) = nullptr;
