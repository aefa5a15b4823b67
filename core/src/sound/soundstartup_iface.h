// What the application shell's start-up and shutdown callbacks need of the
// sound subsystem: starting and stopping it, and the map panel's
// geographic data cache. Filled when sound is built into the program; while
// an entry is null there is nothing to start or create.
#pragma once

#include "core/src/sound/sound_services.h"

// GeoDataCache: created with the panel UI, destroyed with its inner cache.
// Create gives null when it cannot be made.
class GeoDataCache;
