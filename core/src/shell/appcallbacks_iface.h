// The application callbacks that the executive's start-up stores besides
// its own frame function: the start-up and shutdown callbacks and the
// central event procedure. Their modules fill these slots when built; while
// a slot is empty the application runs without that callback.
#pragma once

#include "core/src/api/apiapp.h"

// qz_startup and qz_shutdown.
inline APPLICATION_STARTUP g_pfnQzStartup = nullptr;
inline APPLICATION_SHUTDOWN g_pfnQzShutdown = nullptr;
// event_proc.
inline APPLICATION_EVENT_PROC g_pfnEventProc = nullptr;
