// What the loading screen needs of the graphics subsystems: the texture
// manager's per-frame update requests and the scenery database loader's
// work step. They fill the slots at start-up; while a slot is empty the
// step is skipped (the scenery database counts as absent).
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/wintypes.h"

// CTextureManager::BeginFrame's four update counters set to 1: the next
// frames update pending device textures.
inline void (*g_pfnTextureManagerRequestUpdates)() = nullptr;

inline void texture_manager_request_updates() {
  if (g_pfnTextureManagerRequestUpdates) g_pfnTextureManagerRequestUpdates();
}

// scenedb_work: one work step of the scenery database loader; the work
// still pending.
inline DWORD (*g_pfnScenedbWork)() = nullptr;

inline DWORD scenedb_work() {
  if (g_pfnScenedbWork) return g_pfnScenedbWork();
  OZV_ASSERT_MSG(false, "g_pSCENERY");
  return 0;
}
