// The application callbacks that the executive's start-up stores besides
// its own frame function and the event procedure: the start-up and shutdown
// callbacks. Their module fills these slots when built; while a slot is
// empty the application runs without that callback.
#pragma once

#include "core/src/api/apiapp.h"
#include "core/src/platform/sys/wintypes.h"

// qz_startup and qz_shutdown.
inline APPLICATION_STARTUP g_pfnQzStartup = nullptr;
inline APPLICATION_SHUTDOWN g_pfnQzShutdown = nullptr;

// Set once by the start-up callback, just before it posts the client-service
// command; never cleared. The client-protocol server serves no queued
// request before it is set; the launch list and the panels read it at
// shutdown.
inline BYTE g_bStartupComplete = 0;
