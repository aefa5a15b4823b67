// What the application shell needs of the AI objects: the AI player's
// message handler. Filled when the AI objects are built into the program;
// while the entry is null there is no handler to insert.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class IObjectAI;
struct ISimPropertySet;

struct AiPlayerServices {
  // ChainMessageHandlerAIP, for CHAIN_MESSAGE (16).
  void (*ChainMessageHandlerAIP)(DWORD code, void* data) = nullptr;
  // CObjectAI::NewFromPropertySet: the pilot a mission set asks for (one
  // reference for the caller), or null; empty: no pilot.
  IObjectAI* (*ObjectAINewFromPropertySet)(ISimPropertySet* set) = nullptr;
};
inline AiPlayerServices g_AiPlayerServices;
