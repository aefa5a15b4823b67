// What the rest of the program calls in multiplayer: the module, its command
// line, the core object and the session's flags. The multiplayer module fills
// the table at its start-up and empties it at shutdown; while an entry is
// empty that part is not built or not started, and each caller takes the
// absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class MultiplayerCore;

struct MultiplayerServices {
  // What the application shell needs of multiplayer at start-up and
  // shutdown. Filled when its module start is built into the program; while a
  // entry is null there is no handler to insert.
  // module_init_MULTIPLAYER: its CHAIN_MESSAGE handler.
  void (*ModuleInitMultiplayer)() = nullptr;
  // module_deinit_MULTIPLAYER.
  void (*ModuleDeinitMultiplayer)() = nullptr;
  // The session object's command-line operation: the NET text (or null) with
  // the [MULTIPLAYER] settings; true when a session runs.
  bool (*MultiCommandLine)(const char* netText) = nullptr;
  MultiplayerCore* (*MultiplayerCoreCreate)() = nullptr;
  void (*MultiplayerCoreDestroy)(MultiplayerCore* core) = nullptr;
  std::uint32_t (*MultiSessionDescFlagsGet)() = nullptr;
  // Multi::InSession as the simulation asks it. Empty: no session runs.
  bool (*InSession)() = nullptr;
};
inline MultiplayerServices g_MultiplayerServices;
