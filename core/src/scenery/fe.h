// The scenery front end as the core services and the shell call it: its
// start-up and shutdown.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Debug set-up and the texture loader.
void module_init_FE();
// Stops the front end's wait and timer and removes its handlers from
// chains 8, 11, 16 and 36.
void module_deinit_FE();

// The texture loader, whose reads the file API's asynchronous reads report
// to, is in frontend/textureload.h.
