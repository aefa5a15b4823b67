// The input-method key filter of the skinned-control kit, asked last by the
// message loop. Filled when the kit starts; empty until then.
#pragma once

#include "core/src/platform/win/winuser.h"

// Non-zero when the filter took the message.
inline int (*g_pfnImeFilterMessage)(MSG* message) = nullptr;
