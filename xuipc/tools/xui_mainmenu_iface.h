// What the menu records need of the XUI menu bar and its host window: the
// host, the live menus and their items by position. The menu bar fills the
// slots when it is built; while a slot is empty no live menu exists and the
// records alone are kept.
#pragma once

#include <cstdint>

struct MENU_ITEM_DEF;

// Registers the menu bar's XUI classes.
inline void (*g_pfnXuiMainMenuRegisterClasses)() = nullptr;
// The main menu host window, or null when none exists.
inline void* (*g_pfnXuiMainMenuGetHostWindow)() = nullptr;
// Puts the menu bar's state machine into its visible or not-visible state.
inline void (*g_pfnXuiMainMenuInitialStateSet)(bool visible) = nullptr;
// Closes the main menu host window.
inline void (*g_pfnXuiMainMenuCloseHost)() = nullptr;
// Closes every open menu.
inline void (*g_pfnXuiMenuCloseAll)() = nullptr;
// Destroys one live menu.
inline void (*g_pfnXuiMenuDestroy)(void* menu) = nullptr;
// Builds the live menu bar and every live menu below the root, storing the
// handles in the records.
inline void (*g_pfnXuiMenuBuildAll)(MENU_ITEM_DEF* root) = nullptr;
// A new empty live menu (bar level when barLevel), or null.
inline void* (*g_pfnXuiMenuCreate)(bool barLevel) = nullptr;
// Creates the live item for a record at a position of a live menu.
inline void (*g_pfnXuiMenuInsertItem)(void* menu, std::uint32_t index, const MENU_ITEM_DEF* item) = nullptr;
// Attaches a live sub-menu to the item at a position.
inline void (*g_pfnXuiDynamicMenuSetChildMenu)(void* menu, std::uint32_t index, void* child) = nullptr;
// Enable (0x401 grayed / 0x400) and check (0x408 checked / 0x400) state by
// position.
inline void (*g_pfnXuiMenuEnableItem)(void* menu, std::uint32_t index, std::uint32_t flags) = nullptr;
inline void (*g_pfnXuiMenuCheckItem)(void* menu, std::uint32_t index, std::uint32_t flags) = nullptr;
// Deletes the live item by position (0x400).
inline void (*g_pfnXuiMenuDeleteItem)(void* menu, std::uint32_t index, std::uint32_t flags) = nullptr;
// Sets the text of the live item by position; false when refused.
inline bool (*g_pfnXuiMenuSetItemText)(void* menu, std::uint32_t index, const char16_t* text) = nullptr;
