// What the application shell's start-up and shutdown callbacks need of the
// sound subsystem: starting and stopping it, and the map panel's
// geographic data cache. Filled when sound is built into the program; while
// a slot is null there is nothing to start or create.
#pragma once

// sound_startup: chain handlers and sound sets; sound_shutdown stops them.
inline void (*g_pfnSoundStartup)() = nullptr;
inline void (*g_pfnSoundShutdown)() = nullptr;

// GeoDataCache: created with the panel UI, destroyed with its inner cache.
// Create gives null when it cannot be made.
class GeoDataCache;
inline GeoDataCache* (*g_pfnGeoDataCacheCreate)() = nullptr;
inline void (*g_pfnGeoDataCacheDestroy)(GeoDataCache* cache) = nullptr;
