// What the application shell's start-up, shutdown and model viewer need of
// the world and the scenery front end: the library-object list, the
// texture-directory table and removing an object from the world. Filled
// when they are built into the program; while an entry is null the step is
// skipped (no folder is registered: id 0).
#pragma once

#include <cstdint>

#include "core/src/scenery/scenery_services.h"

// WorldImpl::RemoveObject: removes a world object (here the user's
// container) and fires the object-removed event.
class CAircraftContainer;
