// What the application shell needs of the view and window module: its
// start-up and shutdown, the UI flag of every window and the main 3-D view.
// Filled when the module is built into the program; while an entry is null
// the shell takes its no-views path.
#pragma once

#include <cstdint>

#include "core/src/window/window_services.h"

struct AWIND;
