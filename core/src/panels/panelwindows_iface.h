// What the application shell's event procedure needs of the panel windows.
// The panel module fills the entries at its start-up; while they are empty
// there are no panel windows and the calls do nothing.
#pragma once

#include <cstdint>

#include "core/src/panels/panels_services.h"

struct AWIND;
