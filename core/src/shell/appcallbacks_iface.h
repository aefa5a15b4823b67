// What other subsystems read of the application's start-up callback: the
// startup-complete flag. (The executive's start-up stores the start-up and
// shutdown callbacks themselves directly.)
#pragma once

#include "core/src/api/apiapp.h"
#include "core/src/platform/sys/wintypes.h"

// Set once by the start-up callback, just before it posts the client-service
// command; never cleared. The client-protocol server serves no queued
// request before it is set; the launch list and the panels read it at
// shutdown.
inline BYTE g_bStartupComplete = 0;
