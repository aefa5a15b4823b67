// What the menu bar and its host windows call of the XUI runtime: object
// handles and messages, the element tree and its focus, control texts and
// states, class registration, the dynamic menus and the stack of open
// popups. The runtime fills the entries when it starts; while they are empty
// no XUI menu exists and every caller takes its no-menu path.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

// An XUI object: index into the runtime's handle table in the low 16 bits,
// generation in the high 16 bits; 0 is no object.
using HXUIOBJ = std::uint32_t;
using HXUICLASS = void*;

// ---- messages -------------------------------------------------------------
struct XUIMessage {
  DWORD cbSize;  // sizeof(XUIMessage)
  DWORD dwMessage;
  BOOL bHandled;
  DWORD cbData;
  void* pvData;
};

constexpr DWORD XM_GET_BOUNDS = 6;
constexpr DWORD XM_WANT_FOCUS = 11;
constexpr DWORD XM_SHOW_STATE = 18;
constexpr DWORD XM_INIT = 19;
constexpr DWORD XM_SET_CURSEL = 2008;
constexpr DWORD XM_GET_TEXT = 2015;
// Menus: a popup opened (kind 1) or closed (kind 2); an item chosen.
constexpr DWORD XM_MENU_EVENT = 5000;
constexpr DWORD XM_MENU_ITEM_CLICK = 5020;

struct XUIMessageGetBounds {
  float fWidth;
  float fHeight;
};
struct XUIMessageShowstate {
  BOOL bShow;
};
struct XUIMessageInit {
  void* pvInitData;
};
struct XUIMessageSetCurSel {
  int iItem;
};
struct XUIMessageGetText {
  const char16_t* szText;  // the control's own text, valid until it changes
};
struct XUIMessageMenuEvent {
  DWORD dwKind;  // 1 opened, 2 closed
};
struct XUIMessageMenuItemClick {
  HXUIOBJ hItem;  // 0 when the menu was dismissed
  DWORD dwCommandId;
  DWORD dwReserved[2];
};
static_assert(sizeof(XUIMessageMenuItemClick) == 16, "the runtime checks this size");

// ---- classes --------------------------------------------------------------
// Create allocates the instance and stores the object's handle in its first
// field; destroy frees it; the handler gets every message of the class.
struct XUIClass {
  const char16_t* szClassName;
  const char16_t* szBaseClassName;
  HRESULT (*pfnCreate)(HXUIOBJ object, void** instance);
  HRESULT (*pfnDestroy)(void* instance);
  HRESULT (*pfnMessage)(void* instance, XUIMessage* message);
};

// XuiElementSetFocus (element or 0, user 0-3 or 255 for all users).
constexpr BYTE XUSER_INDEX_ANY = 255;
// The focus-change callback (old focus, new focus); installing returns the
// one it replaces.
using XUI_FOCUS_CALLBACK = void (*)(HXUIOBJ oldFocus, HXUIOBJ newFocus);

// ---- dynamic menus --------------------------------------------------------
// The creation data a menu element's class receives at initialisation.
struct AWIND;
struct XUI_MENU_CREATE_DATA {
  void* pHost;     // the menu host window
  AWIND* pTarget;  // the window record served; null for the main bar
};

// The popup callback gets the menu events (5000, 5020) of a tracked popup.
using XUI_MENU_CALLBACK = void (*)(void* data, XUIMessage* message);

struct MENU_ITEM_DEF;
class CXuiObjectData;

struct XuiServices {
  // XuiSendMessage (object, message): to the object's class handlers, most
  // derived first, until one marks the message handled.
  HRESULT (*XuiSendMessage)(HXUIOBJ object, XUIMessage* message) = nullptr;
  HRESULT (*XuiRegisterClass)(const XUIClass* description, HXUICLASS* out) = nullptr;
  HRESULT (*XuiUnregisterClass)(const char16_t* className) = nullptr;
  HXUICLASS (*XuiFindClass)(const char16_t* className) = nullptr;
  // XuiDynamicCast: the part of the object that belongs to the class, 0 when
  // the object is no instance of it.
  HXUIOBJ (*XuiDynamicCast)(HXUIOBJ object, HXUICLASS cls) = nullptr;
  // XuiGetClassObject: the instance data of that class inside the object.
  void* (*XuiGetClassObject)(HXUIOBJ object, HXUICLASS cls) = nullptr;
  HRESULT (*XuiDestroyObject)(HXUIOBJ object) = nullptr;
  // ---- elements and focus ---------------------------------------------------
  HRESULT (*XuiElementAddChild)(HXUIOBJ parent, HXUIOBJ child) = nullptr;
  HRESULT (*XuiElementSetBounds)(HXUIOBJ element, float width, float height) = nullptr;
  HXUIOBJ (*XuiElementGetFirstChild)(HXUIOBJ element) = nullptr;
  HXUIOBJ (*XuiElementGetNext)(HXUIOBJ element) = nullptr;
  HRESULT (*XuiElementSetFocus)(HXUIOBJ element, BYTE user) = nullptr;
  // True when any user's focus lies in the element's tree.
  BOOL (*XuiElementTreeHasFocus)(HXUIOBJ element) = nullptr;
  // The element under a point of the root (client pixels) and its hit code;
  // 0 when none is hit.
  HXUIOBJ (*XuiElementHitTest)(HXUIOBJ root, POINT point, LRESULT* hitCode) = nullptr;
  // The element with the global focus, 0 for none.
  HXUIOBJ (*XuiElementGetFocus)() = nullptr;
  BOOL (*XuiElementIsDescendant)(HXUIOBJ element, HXUIOBJ ancestor) = nullptr;
  XUI_FOCUS_CALLBACK (*XuiSetFocusChangeCallback)(XUI_FOCUS_CALLBACK callback) = nullptr;
  HRESULT (*XuiControlSetSourceText)(HXUIOBJ control, const char16_t* text) = nullptr;
  HRESULT (*XuiControlSetEnable)(HXUIOBJ control, BOOL enable) = nullptr;
  // XuiDynamicMenuCreate (visual or null, is-menu-bar, class or null,
  // creation data, out menu).
  HRESULT (*XuiDynamicMenuCreate)
  (const char16_t* visual, BOOL menuBar, const char16_t* className, const XUI_MENU_CREATE_DATA* data,
   HXUIOBJ* out) = nullptr;
  // _XuiDynamicMenuInsertItem (menu, visual or null, position or -1 for the
  // end, separator, text, command id, item data, sub-menu).
  HRESULT (*XuiDynamicMenuInsertItem)
  (HXUIOBJ menu, const char16_t* visual, int position, BOOL separator, const char16_t* text, UINT commandId, void* data,
   HXUIOBJ subMenu) = nullptr;
  HRESULT (*XuiDynamicMenuRemoveItem)(HXUIOBJ menu, int position) = nullptr;
  // XuiDynamicMenuSetChildMenu.
  HRESULT (*XuiDynamicMenuAttachChild)(HXUIOBJ menu, int position, HXUIOBJ subMenu) = nullptr;
  HRESULT (*XuiDynamicMenuDestroy)(HXUIOBJ menu) = nullptr;
  HRESULT (*XuiDynamicMenuLayout)(HXUIOBJ menu) = nullptr;
  // Position -1 is the last item.
  HRESULT (*XuiMenuItemSetCheck)(HXUIOBJ menu, int position, BOOL checked) = nullptr;
  HRESULT (*XuiMenuItemSetData)(HXUIOBJ menu, int position, void* data) = nullptr;
  // The item's control, 0 when none.
  HXUIOBJ (*XuiDynamicMenuGetItem)(HXUIOBJ menu, int position) = nullptr;
  void* (*XuiMenuItemGetData)(HXUIOBJ item) = nullptr;
  // Finds an item by command id below a menu (or a root element): its own
  // menu and position.
  HRESULT (*XuiDynamicMenuFindItem)(HXUIOBJ menuOrRoot, UINT commandId, HXUIOBJ* menu, int* position) = nullptr;
  // ---- open popups ----------------------------------------------------------
  // gs_MenuStack: the number of open popups and the innermost one.
  int (*XuiMenuStackSize)() = nullptr;
  HXUIOBJ (*XuiMenuStackTop)() = nullptr;
  // XuiMenuCloseAll.
  void (*XuiMenuStackCloseAll)() = nullptr;
  // Closes the innermost open popup.
  void (*XuiMenuPop)() = nullptr;
  // XuiMenuHandleKey (menu, virtual key): 0 when an item took the key.
  int (*XuiMenuHandleKey)(HXUIOBJ menu, UINT key) = nullptr;
  // XuiMenuTrackPopup (menu, point, callback, data): closes open popups and
  // opens the menu at the point.
  HRESULT (*XuiMenuTrackPopup)(HXUIOBJ menu, POINT point, XUI_MENU_CALLBACK callback, void* data) = nullptr;
  // Registers the menu bar's XUI classes.
  void (*XuiMainMenuRegisterClasses)() = nullptr;
  // The main menu host window, or null when none exists.
  void* (*XuiMainMenuGetHostWindow)() = nullptr;
  // Puts the menu bar's state machine into its visible or not-visible state.
  void (*XuiMainMenuInitialStateSet)(bool visible) = nullptr;
  // Closes the main menu host window.
  void (*XuiMainMenuCloseHost)() = nullptr;
  // Closes every open menu.
  void (*XuiMenuCloseAll)() = nullptr;
  // Destroys one live menu.
  void (*XuiMenuDestroy)(void* menu) = nullptr;
  // Builds the live menu bar and every live menu below the root, storing the
  // handles in the records.
  void (*XuiMenuBuildAll)(MENU_ITEM_DEF* root) = nullptr;
  // A new empty live menu (bar level when barLevel), or null.
  void* (*XuiMenuCreate)(bool barLevel) = nullptr;
  // Creates the live item for a record at a position of a live menu.
  void (*XuiMenuInsertItem)(void* menu, std::uint32_t index, const MENU_ITEM_DEF* item) = nullptr;
  // Attaches a live sub-menu to the item at a position.
  void (*XuiDynamicMenuSetChildMenu)(void* menu, std::uint32_t index, void* child) = nullptr;
  // Enable (0x401 grayed / 0x400) and check (0x408 checked / 0x400) state by
  // position.
  void (*XuiMenuEnableItem)(void* menu, std::uint32_t index, std::uint32_t flags) = nullptr;
  void (*XuiMenuCheckItem)(void* menu, std::uint32_t index, std::uint32_t flags) = nullptr;
  // Deletes the live item by position (0x400).
  void (*XuiMenuDeleteItem)(void* menu, std::uint32_t index, std::uint32_t flags) = nullptr;
  // Sets the text of the live item by position; false when refused.
  bool (*XuiMenuSetItemText)(void* menu, std::uint32_t index, const char16_t* text) = nullptr;
  // What the application shell calls of the XUI runtime once per frame: its
  // timers and its animations. The runtime fills the entries when it starts;
  // while they are empty there is nothing to run.
  // xui_timers_tick: runs the due XUI timers and frees deleted ones.
  void (*XuiTimersTick)() = nullptr;
  // xui_animation_step (milliseconds, not negative): advances every timeline.
  void (*XuiAnimationStep)(float milliseconds) = nullptr;
  // XuiVisualRegistryAt (index): the registered visual's object data, null
  // past the end.
  CXuiObjectData* (*XuiVisualRegistryAt)(int index) = nullptr;
  // CXuiObjectData::Release.
  void (*XuiObjectDataRelease)(CXuiObjectData* data) = nullptr;
  // XuiVisualRegistryFree.
  void (*XuiVisualRegistryFree)() = nullptr;
  // xui_shutdown: unregisters the message-box button class, uninitialises
  // the runtime, releases its font renderer and device objects.
  void (*XuiShutdown)() = nullptr;
};
inline XuiServices g_XuiServices;
