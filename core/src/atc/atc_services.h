// What the shell calls in air traffic control.
// The ATC module fills the table at its start-up and empties it at shutdown; while an
// entry is empty that part is not built or not started, and each caller takes
// the absent path its own code defines.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct AtcServices {
  // ATC_Server::ForceLoad: registers the user aircraft with ATC and loads the
  // facility cache around the user position.
  void (*AtcServerForceLoad)() = nullptr;
  // What the application shell needs of the airports and ATC core at start-up
  // and shutdown. Filled when they are built into the program; while an entry
  // is null there is no ATC server.
  // ATC_Server::SingleplayerATCCreate.
  void (*SingleplayerATCCreate)() = nullptr;
  // ATC_Server::ATCShutdown: 0 when there is no server.
  int (*ATCShutdown)() = nullptr;
  // CAirport::KeyPressHandler, for chain 9.
  void (*AirportKeyPressHandler)(DWORD code, void* data) = nullptr;
};
inline AtcServices g_AtcServices;
