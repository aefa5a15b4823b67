#include "core/src/multiplayer/multiplayer_module.h"

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/multiplayer/multiplayer_services.h"

void MultiMessageHandler(DWORD code, void*) {
  switch (code) {
    case MULTI_MSG_INITIALIZE:
      if (!g_Multi.Initialize()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Multi::Initialize failed");
      break;
    case MULTI_MSG_DEINITIALIZE:
      g_Multi.DeInitialize();
      break;
    default:
      break;
  }
}

void module_init_MULTIPLAYER() {
  const int result = chain_insert(CHAIN_MESSAGE, MultiMessageHandler);
  OZV_ASSERT_MSG(result == 0, "chain_insert(CHAIN_MESSAGE, MultiMessageHandler) == 0x00000000");
}

void module_deinit_MULTIPLAYER() { chain_delete(CHAIN_MESSAGE, MultiMessageHandler); }

void multiplayer_services_install() {
  g_MultiplayerServices.ModuleInitMultiplayer = &module_init_MULTIPLAYER;
  g_MultiplayerServices.ModuleDeinitMultiplayer = &module_deinit_MULTIPLAYER;
  g_MultiplayerServices.InSession = [] { return InSession(); };
}
