// What the application shell needs of the AI objects: the AI player's
// message handler. Filled when the AI objects are built into the program;
// while the entry is null there is no handler to insert.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct AiPlayerServices {
  // ChainMessageHandlerAIP, for CHAIN_MESSAGE (16).
  void (*ChainMessageHandlerAIP)(DWORD code, void* data) = nullptr;
};
inline AiPlayerServices g_AiPlayerServices;
