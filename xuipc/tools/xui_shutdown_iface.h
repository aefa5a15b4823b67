// What shutdown calls of the XUI runtime: the registered visuals and the
// runtime's own end. Filled when the runtime starts; empty until then.
#pragma once

#include "xuipc/tools/xui_menu_iface.h"

class CXuiObjectData;

// Set once visuals were registered.
inline int g_bXuiVisualsRegistered = 0;
