// What the loading screen needs of the graphics subsystems: the texture
// manager's per-frame update requests and the scenery database loader's
// work step. They fill the entries at start-up; while an entry is empty the
// step is skipped (the scenery database counts as absent).
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/sys/wintypes.h"

inline void texture_manager_request_updates() {
  if (g_G2dServices.TextureManagerRequestUpdates) g_G2dServices.TextureManagerRequestUpdates();
}

inline DWORD scenedb_work() {
  if (g_G2dServices.ScenedbWork) return g_G2dServices.ScenedbWork();
  OZV_ASSERT_MSG(false, "g_pSCENERY");
  return 0;
}
