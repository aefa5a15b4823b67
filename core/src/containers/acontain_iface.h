// What the application shell needs of the sim object containers: their
// start-up and shutdown, and making an aircraft the user's object (a
// model-view hand-over). Filled when the containers are built into the
// program; while a slot is null the shell takes its no-containers path.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// module_init_ACONTAIN: reads [Main] PanelRequiredForUser and
// AllObjectsSelectable, inserts its chain 13 handler, adds its debug menu
// entries.
inline void (*g_pfnModuleInitAContain)() = nullptr;
// module_deinit_ACONTAIN: removes its handler and frees the containers.
inline void (*g_pfnModuleDeinitAContain)() = nullptr;
// aircraft_create_user_objid (aircraft path, current user object id).
inline void (*g_pfnAircraftCreateUserObjId)(const char* path, DWORD userObjectId) = nullptr;
