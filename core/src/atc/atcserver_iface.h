// What the loading screen needs of the ATC server. The server fills the
// entry while it exists; without it the load reports the missing instance
// as the server's accessor does.
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/atc/atc_services.h"

inline void atc_server_force_load() {
  if (g_AtcServices.AtcServerForceLoad) {
    g_AtcServices.AtcServerForceLoad();
    return;
  }
  OZV_ASSERT_MSG(false, "m_pInstance");
}
