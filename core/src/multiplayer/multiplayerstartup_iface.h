// What the start-up and shutdown callbacks need of multiplayer beyond the
// session object's frame calls: the command-line session start and the
// front-end driver. Filled when they are built into the program; while a
// entry is null no session starts and there is no driver.
#pragma once

#include "core/src/multiplayer/multiplayer_services.h"

// MultiplayerCore, the front-end driver (panel UI only).
class MultiplayerCore;
