// What the menu records need of the XUI menu bar and its host window: the
// host, the live menus and their items by position. The menu bar fills the
// entries when it is built; while an entry is empty no live menu exists and the
// records alone are kept.
#pragma once

#include <cstdint>

#include "xuipc/tools/xui_menu_iface.h"

struct MENU_ITEM_DEF;
