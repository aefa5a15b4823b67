// The multiplayer module's start and end in the program.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// CHAIN_MESSAGE codes the module acts on.
constexpr DWORD MULTI_MSG_INITIALIZE = 54;
constexpr DWORD MULTI_MSG_DEINITIALIZE = 55;

// Inserts MultiMessageHandler into CHAIN_MESSAGE.
void module_init_MULTIPLAYER();
// Removes it.
void module_deinit_MULTIPLAYER();
// 54: Multi::Initialize; 55: Multi::DeInitialize; other codes are ignored.
void MultiMessageHandler(DWORD code, void* data);

// Fills the module's start and end in the multiplayer service table.
void multiplayer_services_install();
