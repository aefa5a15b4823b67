// The application callbacks that the executive's start-up stores besides
// its own frame function and the event procedure: the start-up and shutdown
// callbacks. Their module fills these slots when built; while a slot is
// empty the application runs without that callback.
#pragma once

#include "core/src/api/apiapp.h"

// qz_startup and qz_shutdown.
inline APPLICATION_STARTUP g_pfnQzStartup = nullptr;
inline APPLICATION_SHUTDOWN g_pfnQzShutdown = nullptr;
