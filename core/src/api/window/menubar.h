// The XUI menu bar and the menu host windows: the hosts that own the live
// XUI menus (one for the main menu bar, more for the popup menus of child
// windows), the bridge that turns the menu records into live menus, the
// menu bar's control class that turns a chosen item into a command, the
// keyboard state machine that shows and hides the bar with the Alt key and
// the re-stacking of windows when the bar comes and goes. The XUI runtime
// and its in-game windows sit behind slots. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"
#include "xuipc/tools/xui_menu_iface.h"

struct AWIND;
struct MENU_ITEM_DEF;

// The menu bar's keyboard states.
enum MENUBARSTATE : int {
  MENUBARSTATE_NOT_VISIBLE = 0,
  MENUBARSTATE_VISIBLE_NO_FOCUS = 1,
  MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS = 2,
  MENUBARSTATE_VISIBLE_GAINING_FOCUS = 3,
  MENUBARSTATE_VISIBLE_WITH_FOCUS = 4,
  MENUBARSTATE_POPUP_VISIBLE_WITH_FOCUS = 5,
  MENUBARSTATE_Count = 6,
};

// Win32 menu flags the host operations take.
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;

// Callback chain 29 gets code 437 with the UTF-16 text of each chosen item
// ("M:" from the bar, "C:" from a popup).
constexpr int MENU_CHOICE_CHAIN = 29;
constexpr DWORD MENU_CHOICE_CODE = 437;
// Program events sent when the first popup below the bar opens and when the
// last one closes.
constexpr DWORD MENU_EVENT_POPUPS_OPEN = 0x20000;
constexpr DWORD MENU_EVENT_POPUPS_CLOSED = 0x20001;
constexpr int MENU_BAR_HEIGHT = 20;
constexpr int MENU_CHOICE_TEXT_MAX = 260;

// A host's window record: visible, transparent, needing a valid device, no
// context menu, snapped size, aligned top-left; in the topmost layer.
constexpr DWORD MENU_HOST_WINDOW_FLAGS = 0x830E4000;
constexpr DWORD MENU_HOST_LAYER = 0x6000;

enum MENU_HOST_KIND : int { MENU_HOST_COMMON = 0, MENU_HOST_MAIN, MENU_HOST_FLOAT, MENU_HOST_DEVICE };

// A menu host window: owns the live XUI menus of one window tree under its
// root element. The in-game XUI window it wraps does the window work.
class CXuiMenuWindow {
 public:
  CXuiMenuWindow(MENU_HOST_KIND kind, ISimXUIWindow* base, HWND hwnd, HWND hwndParent, HXUIOBJ root);
  ~CXuiMenuWindow();
  CXuiMenuWindow(const CXuiMenuWindow&) = delete;
  CXuiMenuWindow& operator=(const CXuiMenuWindow&) = delete;

  // Items are addressed by position with MF_BYPOSITION, else by command id
  // below the menu (or the root when the menu is 0). E_FAIL when the menu or
  // the item is not found.
  HRESULT CreateMenu(HXUIOBJ* menu);
  HRESULT DestroyMenu(HXUIOBJ menu);
  HRESULT DeleteMenu(HXUIOBJ menu, UINT item, UINT flags);
  HRESULT CheckMenuItem(HXUIOBJ menu, UINT item, UINT flags);
  HRESULT EnableMenuItem(HXUIOBJ menu, UINT item, UINT flags);
  HRESULT SetMenuItemData(HXUIOBJ menu, UINT item, BOOL byPosition, void* data);
  HRESULT SetMenuItemText(HXUIOBJ menu, UINT item, BOOL byPosition, const char* text);
  HRESULT SetMenuItemText(HXUIOBJ menu, UINT item, BOOL byPosition, const WCHAR* text);
  HRESULT AppendMenu(HXUIOBJ menu, UINT flags, UINT_PTR idOrSubMenu, const char* text);
  HRESULT TrackPopupMenu(HXUIOBJ menu, AWIND* target, int x, int y);
  HRESULT CloseMenus();
  // The bar element: the first child of the root that is a menu bar control.
  HRESULT GetMenuBar(HXUIOBJ* bar);

  // The host window's messages before the wrapped window sees them: true
  // when answered here (with *result), false to pass them on.
  bool SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Key pre-translation: non-zero when a menu took the key.
  int PreTranslateMessage(const MSG* msg);
  // CHAIN_MESSAGE handler of the host.
  void OnChainMessage(DWORD code, void* data);

  MENU_HOST_KIND Kind() const { return m_kind; }
  HWND GetHWND() const { return m_hWnd; }
  HWND GetParentHWND() const { return m_hWndParent; }
  HXUIOBJ GetRoot() const { return m_hRoot; }
  AWIND* GetWindowRecord() const { return _pBase ? _pBase->GetWindowRecord() : nullptr; }
  int OpenPopups() const { return m_nMenuPopups; }
  // The popup callback of menus shown with TrackPopupMenu.
  static void XuiMenuEventCB(void* data, XUIMessage* message);
  // Closes and frees the wrapped window.
  void ReleaseBase() {
    if (_pBase) _pBase->Destroy();
    _pBase = nullptr;
  }

 private:
  HRESULT Locate(HXUIOBJ menu, UINT item, UINT flags, HXUIOBJ* own, int* position);

  ISimXUIWindow* _pBase;
  HXUIOBJ m_hRoot;
  int m_nOne = 1;
  int m_nMenuPopups = 0;
  bool m_bTrackLeave = true;  // leave tracking to request with the next mouse message
  MENU_HOST_KIND m_kind;
  HWND m_hWnd;
  HWND m_hWndParent;
};

// ---- host creation and lookup --------------------------------------------
// Makes a host over the parent's client area (null: the main window), titled
// "Menu of " and the parent's title; null when the window cannot be made.
CXuiMenuWindow* XuiMenu_CreateHostWindow(MENU_HOST_KIND kind, HWND hwndParent);
// The main host, made once, registered on its root window.
CXuiMenuWindow* XuiMainMenu_CreateHostWindow();
// Registers host as the main host (and on its root window).
void XuiMainMenu_HostSet(CXuiMenuWindow* host);
// A host for a child window's popups; registered on the root window unless
// one is registered there already.
CXuiMenuWindow* XuiMenuCommon_CreateHostWindow(HWND hwndRoot, MENU_HOST_KIND kind);
// The host registered on the window's root window; null hwnd: the main host.
CXuiMenuWindow* XuiMenu_HostWindowFromHWND(HWND hwnd);
CXuiMenuWindow* XuiMainMenu_GetHostWindow();
// True when the XUI keyboard focus lies in the main menu host's tree.
bool XuiMainMenu_HasFocus();
// The window record of the popup-menu host serving the window's tree (not
// the main bar's), or null.
AWIND* XuiMenu_WindowOfHost(HWND hwnd);
// Destroys a host: its root element and its registration.
void XuiMenu_DestroyHostWindow(CXuiMenuWindow* host);
// The XUI focus moved: the main host's window follows its tree.
void XuiMenu_FocusChanged(HXUIOBJ oldFocus, HXUIOBJ newFocus);
// Registers the bar's control class with the XUI runtime.
void XuiMainMenu_RegisterClasses();

// ---- the bar --------------------------------------------------------------
void XuiMainMenu_Show(bool show);
bool XuiMainMenu_IsShown();
int menu_bar_state_get();
// Sets the state directly (the initial state from menu_create).
void menu_bar_state_set(int state);
bool menu_bar_keyboard_menu_get();
// The message loop's key filter: 1 when the message was consumed.
int menu_bar_key_filter(MSG* msg);
// Moves the docked windows below the bar, or back up when it is hidden.
void menu_bar_restack_windows();

// ---- the C-style functions of child windows (null window: main host) -----
HXUIOBJ xui_menu_create(AWIND* window);
int xui_menu_destroy(AWIND* window, HXUIOBJ menu);
int xui_menu_delete_item(AWIND* window, HXUIOBJ menu, UINT position);
int xui_menu_check_item(AWIND* window, HXUIOBJ menu, UINT item, UINT flags);
int xui_menu_enable_item(AWIND* window, HXUIOBJ menu, UINT item, UINT flags);
int xui_menu_set_item_data(AWIND* window, HXUIOBJ menu, UINT id, void* data);
int xui_menu_set_item_text(HXUIOBJ menu, UINT position, const char* text);
int xui_menu_append(AWIND* window, HXUIOBJ menu, UINT flags, UINT_PTR idOrSubMenu, const char* text);
int xui_menu_track_popup(AWIND* window, HXUIOBJ menu, int x, int y);
// Height of the bar in pixels; 0 without bar, or when shownOnly and hidden.
int xui_menu_bar_height(bool shownOnly);

// ---- the bridge from the menu records -------------------------------------
// Creates (or with create 0 forgets) the live menu of a record: the bar for
// the root, a popup menu otherwise. True when the record has a live menu.
bool menu_level_create_live(MENU_ITEM_DEF* level, bool isBar, int create);

// The UTF-16 text of the last choice, as sent on chain 29.
const WCHAR* menu_bar_choice_text();

// Fills the slots through which the menu records, the message loop and
// start-up reach the menu bar.
void menu_bar_module_init();
// Clears the bar's globals and the main host (not destroyed): for tests.
void menu_bar_reset_for_tests();
