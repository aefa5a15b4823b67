// The camera system of a view as the model viewer sets it. Filled when the
// view module is built into the program; while the entry is null the view
// keeps its camera.
#pragma once

#include "core/src/window/window_services.h"

struct AWIND;
