// What the loading screen needs of the ATC server. The server fills the
// slot while it exists; without it the load reports the missing instance
// as the server's accessor does.
#pragma once

#include "core/src/api/debugr.h"

// ATC_Server::ForceLoad: registers the user aircraft with ATC and loads the
// facility cache around the user position.
inline void (*g_pfnAtcServerForceLoad)() = nullptr;

inline void atc_server_force_load() {
  if (g_pfnAtcServerForceLoad) {
    g_pfnAtcServerForceLoad();
    return;
  }
  OZV_ASSERT_MSG(false, "m_pInstance");
}
