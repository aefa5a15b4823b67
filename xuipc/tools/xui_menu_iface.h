// What the menu bar and its host windows call of the XUI runtime: object
// handles and messages, the element tree and its focus, control texts and
// states, class registration, the dynamic menus and the stack of open
// popups. The runtime fills the slots when it starts; while they are empty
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

// XuiSendMessage (object, message): to the object's class handlers, most
// derived first, until one marks the message handled.
inline HRESULT (*g_pfnXuiSendMessage)(HXUIOBJ object, XUIMessage* message) = nullptr;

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
inline HRESULT (*g_pfnXuiRegisterClass)(const XUIClass* description, HXUICLASS* out) = nullptr;
inline HRESULT (*g_pfnXuiUnregisterClass)(const char16_t* className) = nullptr;
inline HXUICLASS (*g_pfnXuiFindClass)(const char16_t* className) = nullptr;
// XuiDynamicCast: the part of the object that belongs to the class, 0 when
// the object is no instance of it.
inline HXUIOBJ (*g_pfnXuiDynamicCast)(HXUIOBJ object, HXUICLASS cls) = nullptr;
// XuiGetClassObject: the instance data of that class inside the object.
inline void* (*g_pfnXuiGetClassObject)(HXUIOBJ object, HXUICLASS cls) = nullptr;
inline HRESULT (*g_pfnXuiDestroyObject)(HXUIOBJ object) = nullptr;

// ---- elements and focus ---------------------------------------------------
inline HRESULT (*g_pfnXuiElementAddChild)(HXUIOBJ parent, HXUIOBJ child) = nullptr;
inline HRESULT (*g_pfnXuiElementSetBounds)(HXUIOBJ element, float width, float height) = nullptr;
inline HXUIOBJ (*g_pfnXuiElementGetFirstChild)(HXUIOBJ element) = nullptr;
inline HXUIOBJ (*g_pfnXuiElementGetNext)(HXUIOBJ element) = nullptr;
// XuiElementSetFocus (element or 0, user 0-3 or 255 for all users).
constexpr BYTE XUSER_INDEX_ANY = 255;
inline HRESULT (*g_pfnXuiElementSetFocus)(HXUIOBJ element, BYTE user) = nullptr;
// True when any user's focus lies in the element's tree.
inline BOOL (*g_pfnXuiElementTreeHasFocus)(HXUIOBJ element) = nullptr;
// The element under a point of the root (client pixels) and its hit code;
// 0 when none is hit.
inline HXUIOBJ (*g_pfnXuiElementHitTest)(HXUIOBJ root, POINT point, LRESULT* hitCode) = nullptr;
// The element with the global focus, 0 for none.
inline HXUIOBJ (*g_pfnXuiElementGetFocus)() = nullptr;
inline BOOL (*g_pfnXuiElementIsDescendant)(HXUIOBJ element, HXUIOBJ ancestor) = nullptr;
// The focus-change callback (old focus, new focus); installing returns the
// one it replaces.
using XUI_FOCUS_CALLBACK = void (*)(HXUIOBJ oldFocus, HXUIOBJ newFocus);
inline XUI_FOCUS_CALLBACK (*g_pfnXuiSetFocusChangeCallback)(XUI_FOCUS_CALLBACK callback) = nullptr;
inline HRESULT (*g_pfnXuiControlSetSourceText)(HXUIOBJ control, const char16_t* text) = nullptr;
inline HRESULT (*g_pfnXuiControlSetEnable)(HXUIOBJ control, BOOL enable) = nullptr;

// ---- dynamic menus --------------------------------------------------------
// The creation data a menu element's class receives at initialisation.
struct AWIND;
struct XUI_MENU_CREATE_DATA {
  void* pHost;     // the menu host window
  AWIND* pTarget;  // the window record served; null for the main bar
};
// XuiDynamicMenuCreate (visual or null, is-menu-bar, class or null,
// creation data, out menu).
inline HRESULT (*g_pfnXuiDynamicMenuCreate)(const char16_t* visual, BOOL menuBar, const char16_t* className,
                                            const XUI_MENU_CREATE_DATA* data, HXUIOBJ* out) = nullptr;
// _XuiDynamicMenuInsertItem (menu, visual or null, position or -1 for the
// end, separator, text, command id, item data, sub-menu).
inline HRESULT (*g_pfnXuiDynamicMenuInsertItem)(HXUIOBJ menu, const char16_t* visual, int position, BOOL separator,
                                                const char16_t* text, UINT commandId, void* data,
                                                HXUIOBJ subMenu) = nullptr;
inline HRESULT (*g_pfnXuiDynamicMenuRemoveItem)(HXUIOBJ menu, int position) = nullptr;
// XuiDynamicMenuSetChildMenu.
inline HRESULT (*g_pfnXuiDynamicMenuAttachChild)(HXUIOBJ menu, int position, HXUIOBJ subMenu) = nullptr;
inline HRESULT (*g_pfnXuiDynamicMenuDestroy)(HXUIOBJ menu) = nullptr;
inline HRESULT (*g_pfnXuiDynamicMenuLayout)(HXUIOBJ menu) = nullptr;
// Position -1 is the last item.
inline HRESULT (*g_pfnXuiMenuItemSetCheck)(HXUIOBJ menu, int position, BOOL checked) = nullptr;
inline HRESULT (*g_pfnXuiMenuItemSetData)(HXUIOBJ menu, int position, void* data) = nullptr;
// The item's control, 0 when none.
inline HXUIOBJ (*g_pfnXuiDynamicMenuGetItem)(HXUIOBJ menu, int position) = nullptr;
inline void* (*g_pfnXuiMenuItemGetData)(HXUIOBJ item) = nullptr;
// Finds an item by command id below a menu (or a root element): its own
// menu and position.
inline HRESULT (*g_pfnXuiDynamicMenuFindItem)(HXUIOBJ menuOrRoot, UINT commandId, HXUIOBJ* menu,
                                              int* position) = nullptr;

// ---- open popups ----------------------------------------------------------
// gs_MenuStack: the number of open popups and the innermost one.
inline int (*g_pfnXuiMenuStackSize)() = nullptr;
inline HXUIOBJ (*g_pfnXuiMenuStackTop)() = nullptr;
// XuiMenuCloseAll.
inline void (*g_pfnXuiMenuStackCloseAll)() = nullptr;
// Closes the innermost open popup.
inline void (*g_pfnXuiMenuPop)() = nullptr;
// XuiMenuHandleKey (menu, virtual key): 0 when an item took the key.
inline int (*g_pfnXuiMenuHandleKey)(HXUIOBJ menu, UINT key) = nullptr;
// The popup callback gets the menu events (5000, 5020) of a tracked popup.
using XUI_MENU_CALLBACK = void (*)(void* data, XUIMessage* message);
// XuiMenuTrackPopup (menu, point, callback, data): closes open popups and
// opens the menu at the point.
inline HRESULT (*g_pfnXuiMenuTrackPopup)(HXUIOBJ menu, POINT point, XUI_MENU_CALLBACK callback,
                                         void* data) = nullptr;
