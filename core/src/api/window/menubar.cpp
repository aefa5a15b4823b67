#include "core/src/api/window/menubar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/platform/sys/textconv.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/windowlist_iface.h"
#include "xuipc/tools/xui_mainmenu_iface.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

constexpr char kHostProperty[] = "MenuHostWindow";
constexpr char16_t kBarClass[] = u"ReZOvuvUru";
constexpr char16_t kBarBaseClass[] = u"XuiMenu";
constexpr char16_t kBarVisual[] = u"XuiMenuBar";
constexpr char16_t kBarItemVisual[] = u"XuiMenuBarItem";
constexpr int kMaxBarPopups = 10;
constexpr int kMaxItemText = 259;
// Menu windows are never moved by the re-stacking: those with a vertical
// alignment of their own.
constexpr std::uint32_t kRestackSkipFlag = 0x02000000;
constexpr std::int32_t kRestackKind = 1;

CXuiMenuWindow* s_mainHost = nullptr;
bool s_barShown = true;
int s_state = MENUBARSTATE_NOT_VISIBLE;
bool s_keyboardMenu = false;
HXUICLASS s_hClass = nullptr;
// The live bar made by the last bar-level creation (items of the bar use
// the bar-item visual).
HXUIOBJ s_barMenu = 0;
WCHAR s_choiceText[MENU_CHOICE_TEXT_MAX] = {};

struct POPUP_CALLBACK_DATA {
  CXuiMenuWindow* host;
  AWIND* target;
};

// The bar's control instance.
struct ReZOvuvUru {
  HXUIOBJ hObj;
  CXuiMenuWindow* host;
  AWIND* target;
  HWND hwndTarget;
  int nMenuPopups;
};

HWND MainWindow() {
  HWND main = nullptr;
  application_handles_get(&main, nullptr);
  return main;
}

HWND WindowOfRecord(AWIND* window) {
  return window && window->pWndData && window->pWndData->child ? window->pWndData->child : MainWindow();
}

// UTF-8 to UTF-16, at most max units, never ending on half a pair.
std::u16string Widen(const char* text, int max) {
  std::u16string out;
  if (!text || !*text) return out;
  const int need = plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, text, -1, nullptr, 0);
  if (need <= 1) return out;
  out.resize(static_cast<std::size_t>(need));
  plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, text, -1, out.data(), need);
  out.resize(static_cast<std::size_t>(need - 1));
  if (static_cast<int>(out.size()) > max) {
    std::size_t n = static_cast<std::size_t>(max);
    if (out[n - 1] >= 0xD800 && out[n - 1] <= 0xDBFF) --n;
    out.resize(n);
  }
  return out;
}

// prefix then the text, cut to the buffer.
void ChoiceText(const char16_t* prefix, const char16_t* text) {
  std::size_t n = 0;
  for (const char16_t* p = prefix; *p && n + 1 < MENU_CHOICE_TEXT_MAX; ++p) s_choiceText[n++] = *p;
  for (const char16_t* p = text; p && *p && n + 1 < MENU_CHOICE_TEXT_MAX; ++p) s_choiceText[n++] = *p;
  if (n > 0 && n + 1 == MENU_CHOICE_TEXT_MAX && s_choiceText[n - 1] >= 0xD800 && s_choiceText[n - 1] <= 0xDBFF) --n;
  s_choiceText[n] = 0;
}

const char16_t* ItemText(HXUIOBJ item) {
  if (!item || !g_XuiServices.XuiSendMessage) return nullptr;
  XUIMessageGetText data = {nullptr};
  XUIMessage message = {sizeof(XUIMessage), XM_GET_TEXT, FALSE, sizeof data, &data};
  return SUCCEEDED(g_XuiServices.XuiSendMessage(item, &message)) ? data.szText : nullptr;
}

void SendChoice() { chain_broadcast(MENU_CHOICE_CHAIN, MENU_CHOICE_CODE, s_choiceText); }

bool PopupOpen() { return g_XuiServices.XuiMenuStackSize && g_XuiServices.XuiMenuStackSize() > 0; }

HXUIOBJ MainBar() {
  HXUIOBJ bar = 0;
  if (s_mainHost) s_mainHost->GetMenuBar(&bar);
  return bar;
}

// 0 when a mnemonic of the menu took the key.
bool MnemonicTakes(HXUIOBJ menu, UINT key) {
  return menu && g_XuiServices.XuiMenuHandleKey && g_XuiServices.XuiMenuHandleKey(menu, key) == 0;
}

void BarShowState(HXUIOBJ bar, bool show) {
  if (!bar || !g_XuiServices.XuiSendMessage) return;
  XUIMessageShowstate data = {show ? TRUE : FALSE};
  XUIMessage message = {sizeof(XUIMessage), XM_SHOW_STATE, FALSE, sizeof data, &data};
  g_XuiServices.XuiSendMessage(bar, &message);
}

// ---- the keyboard states ----------------------------------------------------
bool IsRepeat(const MSG* msg) { return (static_cast<std::uintptr_t>(msg->lParam) & 0x40000000u) != 0; }
bool KeyHeld(int key) { return (win::GetKeyState(key) & 0x8000) != 0; }
bool IsNavigationKey(UINT key) { return key == static_cast<UINT>(VK_RETURN) || (key >= 33 && key <= 40); }
bool IsAlphanumericKey(UINT key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

void Hide(bool restack) {
  XuiMainMenu_Show(false);
  s_state = MENUBARSTATE_NOT_VISIBLE;
  if (restack) menu_bar_restack_windows();
}

// Offers the key to the menu's mnemonics.
void MnemonicStep(HXUIOBJ menu, UINT key) {
  if (!MnemonicTakes(menu, key)) OZV_TRACE(4, "menu bar: no mnemonic for key %u\n", key);
}

using KEY_HANDLER = int (*)(CXuiMenuWindow* host, const MSG* msg);

int NotVisible_OnKeyDown(CXuiMenuWindow*, const MSG* msg) {
  if (msg->wParam != VK_MENU || IsRepeat(msg)) return 0;
  XuiMainMenu_Show(true);
  s_state = MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS;
  menu_bar_restack_windows();
  return 1;
}

int VisibleNoFocus_OnKeyDown(CXuiMenuWindow*, const MSG* msg) {
  if (msg->wParam != VK_MENU) return 0;
  if (IsRepeat(msg))
    Hide(true);
  else
    s_state = MENUBARSTATE_VISIBLE_GAINING_FOCUS;
  return 1;
}

int GainingVisibleAndFocus_OnKeyDown(CXuiMenuWindow*, const MSG* msg) {
  const UINT key = static_cast<UINT>(msg->wParam);
  if (KeyHeld(VK_MENU) && IsAlphanumericKey(key)) {
    if (IsRepeat(msg)) return 0;
    if ((key > 40 || key <= 32) && key != static_cast<UINT>(VK_RETURN) && key != static_cast<UINT>(VK_MENU) &&
        key != static_cast<UINT>(VK_ESCAPE)) {
      MnemonicStep(MainBar(), key);
      return 1;
    }
  }
  if (s_state == MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS) {
    Hide(true);
  } else {
    OZV_ASSERT(s_state == MENUBARSTATE_VISIBLE_GAINING_FOCUS);
    s_state = MENUBARSTATE_VISIBLE_NO_FOCUS;
  }
  return 0;
}

int VisibleGainingFocus_OnKeyDown(CXuiMenuWindow* host, const MSG* msg) {
  if (msg->wParam == VK_MENU && IsRepeat(msg)) {
    Hide(true);
    return 1;
  }
  return GainingVisibleAndFocus_OnKeyDown(host, msg);
}

int VisibleGainingFocus_OnKeyUp(CXuiMenuWindow*, const MSG* msg) {
  const bool tabHeld = KeyHeld(VK_TAB);
  if (msg->wParam == VK_MENU && !tabHeld) {
    const HXUIOBJ top = g_XuiServices.XuiMenuStackTop ? g_XuiServices.XuiMenuStackTop() : 0;
    OZV_ASSERT(top == 0);
    const HXUIOBJ bar = MainBar();
    OZV_ASSERT(bar != 0);
    if (bar && g_XuiServices.XuiSendMessage) {
      XUIMessageSetCurSel data = {0};
      XUIMessage message = {sizeof(XUIMessage), XM_SET_CURSEL, FALSE, sizeof data, &data};
      g_XuiServices.XuiSendMessage(bar, &message);
    }
    if (bar && g_XuiServices.XuiElementSetFocus) g_XuiServices.XuiElementSetFocus(bar, XUSER_INDEX_ANY);
    s_state = MENUBARSTATE_VISIBLE_WITH_FOCUS;
    return 1;
  }
  if (tabHeld || msg->wParam == VK_TAB) {
    if (s_state == MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS) {
      Hide(false);
    } else {
      OZV_ASSERT(s_state == MENUBARSTATE_VISIBLE_GAINING_FOCUS);
      s_state = MENUBARSTATE_VISIBLE_NO_FOCUS;
    }
  }
  return 0;
}

int VisibleWithFocus_OnKeyDown(CXuiMenuWindow* host, const MSG* msg) {
  const UINT key = static_cast<UINT>(msg->wParam);
  if (IsRepeat(msg)) {
    if (key == static_cast<UINT>(VK_MENU)) Hide(false);
    return 0;
  }
  if (IsNavigationKey(key)) return 0;
  if (key != static_cast<UINT>(VK_MENU) && key != static_cast<UINT>(VK_ESCAPE) && MnemonicTakes(MainBar(), key))
    return 1;
  if (g_XuiServices.XuiElementSetFocus) g_XuiServices.XuiElementSetFocus(0, XUSER_INDEX_ANY);
  if (host && host->GetParentHWND()) win::SetFocus(host->GetParentHWND());
  s_state = MENUBARSTATE_VISIBLE_NO_FOCUS;
  return 1;
}

int PopupVisibleWithFocus_OnKeyDown(CXuiMenuWindow*, const MSG* msg) {
  const UINT key = static_cast<UINT>(msg->wParam);
  if (IsRepeat(msg)) return 0;
  if (key == static_cast<UINT>(VK_MENU)) {
    if (g_XuiServices.XuiMenuStackCloseAll) g_XuiServices.XuiMenuStackCloseAll();
    s_state = MENUBARSTATE_VISIBLE_NO_FOCUS;
    return 1;
  }
  if (key == static_cast<UINT>(VK_ESCAPE)) {
    if (g_XuiServices.XuiMenuPop) g_XuiServices.XuiMenuPop();
    return 1;
  }
  if (IsNavigationKey(key)) return 0;
  MnemonicStep(g_XuiServices.XuiMenuStackTop ? g_XuiServices.XuiMenuStackTop() : 0, key);
  return 1;
}

struct CMenuBarState {
  const char* name;
  KEY_HANDLER onKeyDown;
  KEY_HANDLER onKeyUp;
};

const CMenuBarState kStates[MENUBARSTATE_Count] = {
    {"MENUBARSTATE_NOT_VISIBLE", &NotVisible_OnKeyDown, nullptr},
    {"MENUBARSTATE_VISIBLE_NO_FOCUS", &VisibleNoFocus_OnKeyDown, nullptr},
    {"MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS", &GainingVisibleAndFocus_OnKeyDown, &VisibleGainingFocus_OnKeyUp},
    {"MENUBARSTATE_VISIBLE_GAINING_FOCUS", &VisibleGainingFocus_OnKeyDown, &VisibleGainingFocus_OnKeyUp},
    {"MENUBARSTATE_VISIBLE_WITH_FOCUS", &VisibleWithFocus_OnKeyDown, nullptr},
    {"MENUBARSTATE_POPUP_VISIBLE_WITH_FOCUS", &PopupVisibleWithFocus_OnKeyDown, nullptr},
};

int RecomputeState() {
  const HXUIOBJ bar = MainBar();
  if (menu_bar_disabled() || !bar || !s_barShown) return MENUBARSTATE_NOT_VISIBLE;
  if (PopupOpen()) return MENUBARSTATE_POPUP_VISIBLE_WITH_FOCUS;
  if (g_XuiServices.XuiElementTreeHasFocus && g_XuiServices.XuiElementTreeHasFocus(bar))
    return MENUBARSTATE_VISIBLE_WITH_FOCUS;
  if (s_state == MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS || s_state == MENUBARSTATE_VISIBLE_GAINING_FOCUS)
    return s_state;
  return MENUBARSTATE_VISIBLE_NO_FOCUS;
}

// ---- the bar's control class --------------------------------------------------
void OnMenuEvent(ReZOvuvUru* self, XUIMessage* message) {
  const auto* event = static_cast<const XUIMessageMenuEvent*>(message->pvData);
  if (!event) return;
  if (event->dwKind == 1) {
    const int was = self->nMenuPopups++;
    OZV_ASSERT(self->nMenuPopups <= kMaxBarPopups);
    if (was == 0) {
      SafeEventProc(MENU_EVENT_POPUPS_OPEN, 0);
      message->bHandled = TRUE;
    }
  } else if (event->dwKind == 2) {
    --self->nMenuPopups;
    OZV_ASSERT(self->nMenuPopups >= 0);
    // An unmatched close would leave the count below zero and swallow the
    // next first-open event.
    if (self->nMenuPopups < 0) self->nMenuPopups = 0;
    else if (self->nMenuPopups == 0) {
      SafeEventProc(MENU_EVENT_POPUPS_CLOSED, 0);
      message->bHandled = TRUE;
    }
  }
}

void OnMenuItemClick(ReZOvuvUru* self, XUIMessage* message) {
  s_keyboardMenu = false;
  const auto* click = static_cast<const XUIMessageMenuItemClick*>(message->pvData);
  if (click && click->hItem) {
    ChoiceText(u"M:", ItemText(click->hItem));
    const UINT id = click->dwCommandId;
    void* data = g_XuiServices.XuiMenuItemGetData ? g_XuiServices.XuiMenuItemGetData(click->hItem) : nullptr;
    if (id >= IDM_DYNAMIC_FIRST && id <= IDM_DYNAMIC_END) {
      if (data) reinterpret_cast<MENU_DYNAMIC_CALLBACK>(data)(id);
    } else if (id >= IDM_CALLBACK_FIRST && id <= 0x7FFF) {
      if (data) reinterpret_cast<MENU_CALLBACK>(data)();
    } else {
      win::PostMessageA(self->hwndTarget, WM_COMMAND, id, 0);
    }
  } else {
    ChoiceText(u"M:", nullptr);
  }
  message->bHandled = TRUE;
  SendChoice();
}

HRESULT BarCreate(HXUIOBJ object, void** instance) {
  auto* self = new ReZOvuvUru{object, nullptr, nullptr, nullptr, 0};
  *instance = self;
  return S_OK;
}

HRESULT BarDestroy(void* instance) {
  delete static_cast<ReZOvuvUru*>(instance);
  return S_OK;
}

HRESULT BarMessage(void* instance, XUIMessage* message) {
  auto* self = static_cast<ReZOvuvUru*>(instance);
  if (!self || !message) return E_FAIL;
  switch (message->dwMessage) {
    case XM_WANT_FOCUS:
      if (message->pvData) *static_cast<BOOL*>(message->pvData) = TRUE;
      message->bHandled = TRUE;
      break;
    case XM_INIT: {
      const auto* init = static_cast<const XUIMessageInit*>(message->pvData);
      const auto* data = init ? static_cast<const XUI_MENU_CREATE_DATA*>(init->pvInitData) : nullptr;
      self->host = data ? static_cast<CXuiMenuWindow*>(data->pHost) : nullptr;
      self->target = data ? data->pTarget : nullptr;
      self->hwndTarget = WindowOfRecord(self->target);
      OZV_ASSERT(win::IsWindow(self->hwndTarget));
      break;
    }
    case XM_MENU_EVENT:
      OnMenuEvent(self, message);
      break;
    case XM_MENU_ITEM_CLICK:
      OnMenuItemClick(self, message);
      break;
    default:
      break;
  }
  return S_OK;
}

// ---- the bridge entries ----------------------------------------------------------
HXUIOBJ MenuHandle(void* menu) { return static_cast<HXUIOBJ>(reinterpret_cast<std::uintptr_t>(menu)); }
void* MenuPointer(HXUIOBJ menu) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(menu)); }

void* SlotMainHost() { return s_mainHost; }

void SlotInitialState(bool visible) {
  XuiMainMenu_Show(visible);
  s_state = visible ? MENUBARSTATE_VISIBLE_NO_FOCUS : MENUBARSTATE_NOT_VISIBLE;
}

void SlotCloseHost() {
  if (s_mainHost) XuiMenu_DestroyHostWindow(s_mainHost);
}

void SlotCloseAll() {
  if (g_XuiServices.XuiMenuStackCloseAll) g_XuiServices.XuiMenuStackCloseAll();
}

void SlotDestroy(void* menu) {
  if (s_mainHost) s_mainHost->DestroyMenu(MenuHandle(menu));
  if (MenuHandle(menu) == s_barMenu) s_barMenu = 0;
}

void* SlotCreate(bool barLevel) {
  MENU_ITEM_DEF level = {};
  if (!menu_level_create_live(&level, barLevel, 1)) return nullptr;
  return level.hMenu;
}

void SlotInsertItem(void* menu, std::uint32_t index, const MENU_ITEM_DEF* item) {
  if (!menu || !item || !g_XuiServices.XuiDynamicMenuInsertItem) return;
  const HXUIOBJ handle = MenuHandle(menu);
  const char16_t* visual = handle == s_barMenu ? kBarItemVisual : nullptr;
  const int position = static_cast<int>(index);
  HRESULT hr;
  if (item->MenuID == IDM_SEPARATOR) {
    hr = g_XuiServices.XuiDynamicMenuInsertItem(handle, visual, position, TRUE, nullptr, 0, nullptr, 0);
  } else {
    char16_t text[MENU_TEXT_MAX];
    menu_item_text(item, text);
    void* data = item->prgSubItems ? nullptr : reinterpret_cast<void*>(item->pfnCallback);
    hr = g_XuiServices.XuiDynamicMenuInsertItem(handle, visual, position, FALSE, text, item->MenuID, data,
                                                MenuHandle(item->hMenu));
  }
  if (!SUCCEEDED(hr)) return;
  if ((item->Flags & MENU_FLAG_GRAYED) && g_XuiServices.XuiControlSetEnable && g_XuiServices.XuiDynamicMenuGetItem)
    g_XuiServices.XuiControlSetEnable(g_XuiServices.XuiDynamicMenuGetItem(handle, position), FALSE);
  if ((item->Flags & MENU_FLAG_CHECKED) && g_XuiServices.XuiMenuItemSetCheck)
    g_XuiServices.XuiMenuItemSetCheck(handle, position, TRUE);
  if (menu_state_get() == MENU_STATE_LIVE && g_XuiServices.XuiDynamicMenuLayout)
    g_XuiServices.XuiDynamicMenuLayout(handle);
}

void SlotSetChildMenu(void* menu, std::uint32_t index, void* child) {
  if (g_XuiServices.XuiDynamicMenuAttachChild)
    g_XuiServices.XuiDynamicMenuAttachChild(MenuHandle(menu), static_cast<int>(index), MenuHandle(child));
}

void SlotEnable(void* menu, std::uint32_t index, std::uint32_t flags) {
  if (s_mainHost) s_mainHost->EnableMenuItem(MenuHandle(menu), index, flags);
}

void SlotCheck(void* menu, std::uint32_t index, std::uint32_t flags) {
  if (s_mainHost) s_mainHost->CheckMenuItem(MenuHandle(menu), index, flags);
}

void SlotDelete(void* menu, std::uint32_t index, std::uint32_t flags) {
  if (s_mainHost) s_mainHost->DeleteMenu(MenuHandle(menu), index, flags);
}

bool SlotSetText(void* menu, std::uint32_t index, const char16_t* text) {
  return s_mainHost && SUCCEEDED(s_mainHost->SetMenuItemText(MenuHandle(menu), index, TRUE, text));
}

// Builds the live menus of a record's sub-tree, deepest first, then its own.
void BuildLevel(MENU_ITEM_DEF* level, bool isBar) {
  for (MENU_ITEM_DEF* p = level->prgSubItems; p && p->MenuID != IDM_DUMMY; ++p)
    if (p->prgSubItems) BuildLevel(p, false);
  if (!menu_level_create_live(level, isBar, 1)) return;
  std::uint32_t i = 0;
  for (MENU_ITEM_DEF* p = level->prgSubItems; p && p->MenuID != IDM_DUMMY; ++p, ++i)
    SlotInsertItem(level->hMenu, i, p);
}

void SlotBuildAll(MENU_ITEM_DEF* root) {
  if (root) BuildLevel(root, true);
}

int KeyFilterSlot(MSG* msg) { return menu_bar_key_filter(msg); }
void HostCreateSlot() { XuiMainMenu_CreateHostWindow(); }
int AttributeSetSlot(UINT command, UINT flags) { return static_cast<int>(menu_attribute_set(command, flags)); }

void HostChainMessage(DWORD code, void* data, void* userData, ULONGLONG) {
  if (userData) static_cast<CXuiMenuWindow*>(userData)->OnChainMessage(code, data);
}

}  // namespace

// ---- the host --------------------------------------------------------------------
CXuiMenuWindow::CXuiMenuWindow(MENU_HOST_KIND kind, ISimXUIWindow* base, HWND hwnd, HWND hwndParent, HXUIOBJ root)
    : _pBase(base), m_hRoot(root), m_kind(kind), m_hWnd(hwnd), m_hWndParent(hwndParent) {}

CXuiMenuWindow::~CXuiMenuWindow() { OZV_ASSERT(_pBase == nullptr); }

HRESULT CXuiMenuWindow::Locate(HXUIOBJ menu, UINT item, UINT flags, HXUIOBJ* own, int* position) {
  if (flags & MF_BYPOSITION) {
    if (!menu) return E_FAIL;
    *own = menu;
    *position = static_cast<int>(item);
    return S_OK;
  }
  if (!g_XuiServices.XuiDynamicMenuFindItem) return E_FAIL;
  HXUIOBJ found = 0;
  int at = -1;
  const HRESULT hr = g_XuiServices.XuiDynamicMenuFindItem(menu ? menu : m_hRoot, item, &found, &at);
  if (!SUCCEEDED(hr) || !found) return E_FAIL;
  *own = found;
  *position = at;
  return S_OK;
}

HRESULT CXuiMenuWindow::CreateMenu(HXUIOBJ* menu) {
  if (menu) *menu = 0;
  if (!m_hRoot || !menu || !g_XuiServices.XuiDynamicMenuCreate) return E_FAIL;
  const XUI_MENU_CREATE_DATA data = {this, nullptr};
  HXUIOBJ created = 0;
  HRESULT hr = g_XuiServices.XuiDynamicMenuCreate(nullptr, FALSE, nullptr, &data, &created);
  if (!SUCCEEDED(hr) || !created) return E_FAIL;
  hr = g_XuiServices.XuiElementAddChild ? g_XuiServices.XuiElementAddChild(m_hRoot, created) : E_FAIL;
  OZV_ASSERT(SUCCEEDED(hr));
  *menu = created;
  return S_OK;
}

HRESULT CXuiMenuWindow::DestroyMenu(HXUIOBJ menu) {
  if (!menu || !g_XuiServices.XuiDynamicMenuDestroy) return E_FAIL;
  return g_XuiServices.XuiDynamicMenuDestroy(menu);
}

HRESULT CXuiMenuWindow::DeleteMenu(HXUIOBJ menu, UINT item, UINT flags) {
  HXUIOBJ own = 0;
  int at = 0;
  if (!SUCCEEDED(Locate(menu, item, flags, &own, &at)) || !g_XuiServices.XuiDynamicMenuRemoveItem) return E_FAIL;
  return g_XuiServices.XuiDynamicMenuRemoveItem(own, at);
}

HRESULT CXuiMenuWindow::CheckMenuItem(HXUIOBJ menu, UINT item, UINT flags) {
  HXUIOBJ own = 0;
  int at = 0;
  if (!SUCCEEDED(Locate(menu, item, flags, &own, &at)) || !g_XuiServices.XuiMenuItemSetCheck) return E_FAIL;
  return g_XuiServices.XuiMenuItemSetCheck(own, at, (flags & MF_CHECKED) ? TRUE : FALSE);
}

HRESULT CXuiMenuWindow::EnableMenuItem(HXUIOBJ menu, UINT item, UINT flags) {
  HXUIOBJ own = 0;
  int at = 0;
  if (!SUCCEEDED(Locate(menu, item, flags, &own, &at)) || !g_XuiServices.XuiDynamicMenuGetItem ||
      !g_XuiServices.XuiControlSetEnable)
    return E_FAIL;
  const HXUIOBJ control = g_XuiServices.XuiDynamicMenuGetItem(own, at);
  if (!control) return E_FAIL;
  return g_XuiServices.XuiControlSetEnable(control, (flags & MF_GRAYED) ? FALSE : TRUE);
}

HRESULT CXuiMenuWindow::SetMenuItemData(HXUIOBJ menu, UINT item, BOOL byPosition, void* data) {
  HXUIOBJ own = 0;
  int at = 0;
  if (!SUCCEEDED(Locate(menu, item, byPosition ? MF_BYPOSITION : 0, &own, &at)) || !g_XuiServices.XuiMenuItemSetData)
    return E_FAIL;
  return g_XuiServices.XuiMenuItemSetData(own, at, data);
}

HRESULT CXuiMenuWindow::SetMenuItemText(HXUIOBJ menu, UINT item, BOOL byPosition, const char* text) {
  const std::u16string wide = Widen(text, kMaxItemText);
  return SetMenuItemText(menu, item, byPosition, wide.c_str());
}

HRESULT CXuiMenuWindow::SetMenuItemText(HXUIOBJ menu, UINT item, BOOL byPosition, const WCHAR* text) {
  HXUIOBJ own = 0;
  int at = 0;
  if (!SUCCEEDED(Locate(menu, item, byPosition ? MF_BYPOSITION : 0, &own, &at)) ||
      !g_XuiServices.XuiDynamicMenuGetItem || !g_XuiServices.XuiControlSetSourceText)
    return E_FAIL;
  const HXUIOBJ control = g_XuiServices.XuiDynamicMenuGetItem(own, at);
  if (!control) return E_FAIL;
  return g_XuiServices.XuiControlSetSourceText(control, text ? text : u"");
}

HRESULT CXuiMenuWindow::AppendMenu(HXUIOBJ menu, UINT flags, UINT_PTR idOrSubMenu, const char* text) {
  if (!menu || !g_XuiServices.XuiDynamicMenuInsertItem) return E_FAIL;
  HRESULT hr;
  if (flags & MF_SEPARATOR) {
    hr = g_XuiServices.XuiDynamicMenuInsertItem(menu, nullptr, -1, TRUE, nullptr, 0, nullptr, 0);
  } else {
    const std::u16string wide = Widen(text, kMaxItemText);
    const bool popup = (flags & MF_POPUP) != 0;
    const HXUIOBJ sub = popup ? static_cast<HXUIOBJ>(idOrSubMenu) : 0;
    const UINT id = popup ? 0 : static_cast<UINT>(idOrSubMenu);
    hr = g_XuiServices.XuiDynamicMenuInsertItem(menu, nullptr, -1, FALSE, wide.c_str(), id, nullptr, sub);
  }
  if (!SUCCEEDED(hr)) return hr;
  if ((flags & (MF_GRAYED | MF_DISABLED)) && g_XuiServices.XuiDynamicMenuGetItem && g_XuiServices.XuiControlSetEnable)
    g_XuiServices.XuiControlSetEnable(g_XuiServices.XuiDynamicMenuGetItem(menu, -1), FALSE);
  if ((flags & MF_CHECKED) && g_XuiServices.XuiMenuItemSetCheck) g_XuiServices.XuiMenuItemSetCheck(menu, -1, TRUE);
  return hr;
}

HRESULT CXuiMenuWindow::TrackPopupMenu(HXUIOBJ menu, AWIND* target, int x, int y) {
  if (!menu || !g_XuiServices.XuiMenuTrackPopup) return E_FAIL;
  POINT point = {x, y};
  if (target && !(target->window_flags & WF_UNDOCKED)) {
    point.x += target->pixel.x;
    point.y += target->pixel.y;
  }
  auto* data = new POPUP_CALLBACK_DATA{this, target};
  const HRESULT hr = g_XuiServices.XuiMenuTrackPopup(menu, point, &CXuiMenuWindow::XuiMenuEventCB, data);
  if (!SUCCEEDED(hr)) delete data;
  return hr;
}

HRESULT CXuiMenuWindow::CloseMenus() {
  if (PopupOpen() && g_XuiServices.XuiMenuStackCloseAll) g_XuiServices.XuiMenuStackCloseAll();
  return S_OK;
}

HRESULT CXuiMenuWindow::GetMenuBar(HXUIOBJ* bar) {
  if (bar) *bar = 0;
  if (m_kind != MENU_HOST_MAIN || !bar || !m_hRoot || !s_hClass || !g_XuiServices.XuiElementGetFirstChild ||
      !g_XuiServices.XuiDynamicCast)
    return E_FAIL;
  for (HXUIOBJ child = g_XuiServices.XuiElementGetFirstChild(m_hRoot); child;
       child = g_XuiServices.XuiElementGetNext ? g_XuiServices.XuiElementGetNext(child) : 0) {
    if (g_XuiServices.XuiDynamicCast(child, s_hClass)) {
      *bar = child;
      return S_OK;
    }
  }
  return E_FAIL;
}

bool CXuiMenuWindow::SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_SIZE:
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) && HIWORD(static_cast<std::uintptr_t>(lParam)) && m_hRoot &&
          g_XuiServices.XuiElementSetBounds)
        g_XuiServices.XuiElementSetBounds(m_hRoot, LOWORD(static_cast<std::uintptr_t>(lParam)),
                                          HIWORD(static_cast<std::uintptr_t>(lParam)));
      return false;
    case WM_KILLFOCUS:
      CloseMenus();
      return false;
    case WM_PAINT: {
      // Drawing is done once per frame by Draw.
      PAINTSTRUCT paint;
      win::BeginPaint(hwnd, &paint);
      win::EndPaint(hwnd, &paint);
      return true;
    }
    case WM_NCHITTEST: {
      POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT rect = {};
      win::GetWindowRect(hwnd, &rect);
      if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) return false;
      win::ScreenToClient(hwnd, &point);
      LRESULT code = HTTRANSPARENT;
      const HXUIOBJ hit =
          m_hRoot && g_XuiServices.XuiElementHitTest ? g_XuiServices.XuiElementHitTest(m_hRoot, point, &code) : 0;
      *result = hit ? code : HTTRANSPARENT;
      return true;
    }
    case WM_GETOBJECT:
      return m_kind == MENU_HOST_MAIN;
    default:
      break;
  }
  if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) return wParam == static_cast<WPARAM>(HTCLIENT);
  const bool buttonDown = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
  const bool mouse = message == WM_MOUSEMOVE || buttonDown || message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
                     message == WM_MBUTTONUP || message == WM_MOUSELEAVE;
  if (!mouse) return false;
  const LONG countdown = cursor_hide_countdown;
  cursor_hide_countdown = 100;
  if (countdown == -1)
    win::SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, static_cast<int>(message)));
  if (!m_hRoot) return false;
  MSG msg = {};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  if (message == WM_MOUSELEAVE) {
    if (g_DialogsServices.SimXUIWindowSynthesizeMouseMoveEvent)
      g_DialogsServices.SimXUIWindowSynthesizeMouseMoveEvent(hwnd, &msg);
    m_bTrackLeave = true;
  } else if (m_bTrackLeave) {
    TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    win::TrackMouseEvent(&track);
    m_bTrackLeave = false;
  }
  if (g_DialogsServices.SimXUIWindowProcessMouse && g_DialogsServices.SimXUIWindowProcessMouse(m_hRoot, &msg))
    return true;
  if (buttonDown) {
    CloseMenus();
    if (g_XuiServices.XuiElementGetFocus && g_XuiServices.XuiFindClass && g_XuiServices.XuiDynamicCast &&
        g_XuiServices.XuiElementSetFocus) {
      const HXUIOBJ focus = g_XuiServices.XuiElementGetFocus();
      const HXUICLASS itemClass = g_XuiServices.XuiFindClass(u"XuiMenuItem");
      if (focus && itemClass && g_XuiServices.XuiDynamicCast(focus, itemClass))
        g_XuiServices.XuiElementSetFocus(0, XUSER_INDEX_ANY);
    }
    // The click was meant for the window beneath the menus.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    win::ClientToScreen(hwnd, &point);
    const HWND beneath = win::WindowFromPoint(point);
    if (beneath && beneath != hwnd && win::IsWindow(beneath)) {
      win::ScreenToClient(beneath, &point);
      win::SendMessageA(beneath, message, wParam, MAKELPARAM(point.x, point.y));
    }
    return true;
  }
  return message == WM_RBUTTONUP;
}

int CXuiMenuWindow::PreTranslateMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message != WM_SYSKEYDOWN && !(msg->message == WM_KEYDOWN && s_keyboardMenu)) return 0;
  const UINT key = static_cast<UINT>(msg->wParam);
  if (PopupOpen()) {
    if (key == static_cast<UINT>(VK_ESCAPE)) {
      if (g_XuiServices.XuiMenuStackCloseAll) g_XuiServices.XuiMenuStackCloseAll();
      return 1;
    }
    return MnemonicTakes(g_XuiServices.XuiMenuStackTop ? g_XuiServices.XuiMenuStackTop() : 0, key) ? 1 : 0;
  }
  HXUIOBJ bar = 0;
  GetMenuBar(&bar);
  return MnemonicTakes(bar, key) ? 1 : 0;
}

void CXuiMenuWindow::OnChainMessage(DWORD code, void*) {
  switch (code) {
    case 32:
      menu_attribute_set(0x1005, MENU_FLAG_GRAYED);
      break;
    case 33:
      menu_attribute_set(0x1005, 0);
      break;
    case 64:
      s_keyboardMenu = true;
      break;
    case 439:
      if (menu_state_get() != MENU_STATE_LIVE) menu_state_set(MENU_STATE_UNBUILT);
      menu_rebuild(1);
      menu_state_set(MENU_STATE_LIVE);
      break;
    default:
      break;
  }
}

void CXuiMenuWindow::XuiMenuEventCB(void* data, XUIMessage* message) {
  auto* record = static_cast<POPUP_CALLBACK_DATA*>(data);
  if (!record || !message) return;
  CXuiMenuWindow* host = record->host;
  if (message->dwMessage == XM_MENU_EVENT) {
    const auto* event = static_cast<const XUIMessageMenuEvent*>(message->pvData);
    if (!event || !host) return;
    if (event->dwKind == 1) {
      ++host->m_nMenuPopups;
    } else if (event->dwKind == 2) {
      --host->m_nMenuPopups;
      if (host->m_nMenuPopups == 0) {
        win::PostMessageA(WindowOfRecord(record->target), WM_L_CONTEXTENDED, 0, 0);
        delete record;
      } else if (host->m_nMenuPopups < 0) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "menu popup count below zero");
        host->m_nMenuPopups = 0;
      }
    }
    return;
  }
  if (message->dwMessage == XM_MENU_ITEM_CLICK) {
    OZV_ASSERT(message->cbData == sizeof(XUIMessageMenuItemClick));
    OZV_ASSERT(record->target);
    const auto* click = static_cast<const XUIMessageMenuItemClick*>(message->pvData);
    if (message->cbData != sizeof(XUIMessageMenuItemClick) || !click) return;
    if (click->hItem) {
      ChoiceText(u"C:", ItemText(click->hItem));
      void* itemData = g_XuiServices.XuiMenuItemGetData ? g_XuiServices.XuiMenuItemGetData(click->hItem) : nullptr;
      win::PostMessageA(WindowOfRecord(record->target), WM_COMMAND, click->dwCommandId,
                        reinterpret_cast<LPARAM>(itemData));
    } else {
      ChoiceText(u"C:", nullptr);
    }
    SendChoice();
  }
}

// ---- host creation and lookup --------------------------------------------------
CXuiMenuWindow* XuiMenu_CreateHostWindow(MENU_HOST_KIND kind, HWND hwndParent) {
  char title[64] = "Menu of main window";
  if (hwndParent) {
    char parentTitle[42] = {};
    win::GetWindowTextA(hwndParent, parentTitle, static_cast<int>(sizeof parentTitle));
    std::snprintf(title, sizeof title, "Menu of %s", parentTitle);
  }
  if (!g_DialogsServices.SimXUIWindowCreate) return nullptr;
  SIMXUI_CREATE_PARAMS params = {SIMXUI_CREATE_MENU_HOST_MASK, title, hwndParent, MENU_HOST_WINDOW_FLAGS,
                                 MENU_HOST_LAYER};
  ISimXUIWindow* base = g_DialogsServices.SimXUIWindowCreate(&params);
  if (!base) {
    OZV_ASSERT(nullptr == base);
    return nullptr;
  }
  // The host lies over its parent's client area (or the main window's).
  const HWND hwndThis = base->GetHWND();
  OZV_ASSERT(win::IsWindow(hwndThis));
  const HWND hwndOwner = win::GetParent(hwndThis);
  OZV_ASSERT(win::IsWindow(hwndOwner));
  OZV_ASSERT(hwndOwner == hwndParent || hwndOwner == MainWindow());
  auto* host = new CXuiMenuWindow(kind, base, hwndThis, hwndParent ? hwndParent : MainWindow(),
                                  base->GetRootElement());
  chain_insert_with_data(CHAIN_MESSAGE, &HostChainMessage, host, 0);
  if (g_XuiServices.XuiSetFocusChangeCallback) g_XuiServices.XuiSetFocusChangeCallback(&XuiMenu_FocusChanged);
  return host;
}

namespace {

// The element lies in the main host's XUI tree.
bool in_main_host(HXUIOBJ element) {
  const HXUIOBJ root = s_mainHost ? s_mainHost->GetRoot() : 0;
  return root && element &&
         (element == root ||
          (g_XuiServices.XuiElementIsDescendant && g_XuiServices.XuiElementIsDescendant(element, root)));
}

}  // namespace

bool XuiMainMenu_HasFocus() {
  return g_XuiServices.XuiElementGetFocus && in_main_host(g_XuiServices.XuiElementGetFocus());
}

void XuiMenu_FocusChanged(HXUIOBJ oldFocus, HXUIOBJ newFocus) {
  if (!s_mainHost || !s_mainHost->GetRoot()) return;
  auto inside = [](HXUIOBJ element) { return in_main_host(element); };
  const HWND hwnd = s_mainHost->GetHWND();
  if (inside(newFocus)) {
    if (hwnd) win::SetFocus(hwnd);
  } else if (!newFocus && inside(oldFocus) && hwnd && win::GetFocus() == hwnd) {
    win::SetFocus(nullptr);
    win::SetFocus(s_mainHost->GetParentHWND());
  }
}

void XuiMainMenu_HostSet(CXuiMenuWindow* host) {
  s_mainHost = host;
  if (!host) return;
  const HWND root = host->GetHWND() ? win::GetAncestor(host->GetHWND(), GA_ROOT) : nullptr;
  if (root) win::SetPropA(root, kHostProperty, host);
}

CXuiMenuWindow* XuiMainMenu_CreateHostWindow() {
  if (s_mainHost) return s_mainHost;
  CXuiMenuWindow* host = XuiMenu_CreateHostWindow(MENU_HOST_MAIN, nullptr);
  if (!host) {
    OZV_TRACE(3, "XuiMainMenu_CreateHostWindow: no XUI window for the menu bar\n");
    return nullptr;
  }
  XuiMainMenu_HostSet(host);
  return host;
}

CXuiMenuWindow* XuiMenuCommon_CreateHostWindow(HWND hwndRoot, MENU_HOST_KIND kind) {
  CXuiMenuWindow* host = XuiMenu_CreateHostWindow(kind, hwndRoot);
  if (host && hwndRoot && !win::GetPropA(hwndRoot, kHostProperty)) win::SetPropA(hwndRoot, kHostProperty, host);
  return host;
}

CXuiMenuWindow* XuiMainMenu_GetHostWindow() { return s_mainHost; }

AWIND* XuiMenu_WindowOfHost(HWND hwnd) {
  if (!hwnd) return nullptr;
  CXuiMenuWindow* host = XuiMenu_HostWindowFromHWND(hwnd);
  return host && host != s_mainHost ? host->GetWindowRecord() : nullptr;
}

CXuiMenuWindow* XuiMenu_HostWindowFromHWND(HWND hwnd) {
  if (!hwnd) return s_mainHost;
  const HWND root = win::GetAncestor(hwnd, GA_ROOT);
  return static_cast<CXuiMenuWindow*>(win::GetPropA(root ? root : hwnd, kHostProperty));
}

void XuiMenu_DestroyHostWindow(CXuiMenuWindow* host) {
  if (!host) return;
  chain_delete_with_data(CHAIN_MESSAGE, &HostChainMessage, host, 0);
  if (host->GetRoot() && g_XuiServices.XuiDestroyObject) g_XuiServices.XuiDestroyObject(host->GetRoot());
  const HWND root = host->GetHWND() ? win::GetAncestor(host->GetHWND(), GA_ROOT) : nullptr;
  if (root && win::GetPropA(root, kHostProperty) == host) win::RemovePropA(root, kHostProperty);
  if (host == s_mainHost) {
    s_mainHost = nullptr;
    s_barMenu = 0;
    if (g_XuiServices.XuiUnregisterClass) g_XuiServices.XuiUnregisterClass(kBarClass);
    s_hClass = nullptr;
  }
  host->ReleaseBase();
  delete host;
}

void XuiMainMenu_RegisterClasses() {
  if (!g_XuiServices.XuiRegisterClass) return;
  static const XUIClass description = {kBarClass, kBarBaseClass, &BarCreate, &BarDestroy, &BarMessage};
  g_XuiServices.XuiRegisterClass(&description, &s_hClass);
  if (g_XuiServices.XuiFindClass) s_hClass = g_XuiServices.XuiFindClass(kBarClass);
  OZV_ASSERT(s_hClass != nullptr);
}

// ---- the bar ------------------------------------------------------------------
void XuiMainMenu_Show(bool show) {
  s_barShown = show;
  OZV_TRACE(3, show ? "XuiMainMenu_Show TRUE\n" : "XuiMainMenu_Show FALSE\n");
  BarShowState(MainBar(), show);
}

bool XuiMainMenu_IsShown() { return s_barShown; }
int menu_bar_state_get() { return s_state; }
void menu_bar_state_set(int state) { s_state = state; }
bool menu_bar_keyboard_menu_get() { return s_keyboardMenu; }

int menu_bar_key_filter(MSG* msg) {
  if (!s_mainHost || !msg) return 0;
  const UINT kind = msg->message;
  const bool down = kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN;
  const bool up = kind == WM_KEYUP || kind == WM_SYSKEYUP;
  if (!down && !up) return 0;
  s_state = RecomputeState();
  OZV_ASSERT_MSG(s_state < MENUBARSTATE_Count, "state < MENUBARSTATE_Count");
  int result = 0;
  // A disabled bar stays out of the way: Alt neither shows nor focuses it.
  if (!menu_bar_disabled() && s_state >= 0 && s_state < MENUBARSTATE_Count) {
    CXuiMenuWindow* host = XuiMenu_HostWindowFromHWND(msg->hwnd);
    if (!host) host = s_mainHost;
    const CMenuBarState& state = kStates[s_state];
    const KEY_HANDLER handler = down ? state.onKeyDown : state.onKeyUp;
    if (handler) result = handler(host, msg);
  }
  if (kind == WM_SYSKEYDOWN && msg->wParam == VK_MENU) result = 1;
  return result;
}

void menu_bar_restack_windows() {
  if (!g_WindowServices.WindowListGet) return;
  AWIND* windows[MAX_WINDOWS] = {};
  const int count = g_WindowServices.WindowListGet(windows, MAX_WINDOWS);
  const int height = xui_menu_bar_height(false);
  for (int i = 0; i < count && i < MAX_WINDOWS; ++i) {
    AWIND* window = windows[i];
    if (!window || window->type != kRestackKind || (window->window_flags & (WF_UNDOCKED | kRestackSkipFlag)))
      continue;
    int top;
    if (s_state != MENUBARSTATE_NOT_VISIBLE) {
      if (window->pixel.y >= height) continue;
      top = height;
    } else {
      if (window->pixel.y != height) continue;
      top = 0;
    }
    window->pixel.y = top;
    if (window->pWndData && window->pWndData->child)
      win::SetWindowPos(window->pWndData->child, nullptr, window->pixel.x, top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(window->window_flags & WF_CHILD_3D)) {
      const POINT pixel = {window->pixel.x, window->pixel.y};
      POINT unipix = {window->unipix.x, window->unipix.y};
      if (app_window_unipix_from_pixels(window, &pixel, &unipix) == 0) {
        window->unipix.x = unipix.x;
        window->unipix.y = unipix.y;
      }
    }
  }
}

// ---- the C-style functions -----------------------------------------------------
namespace {
CXuiMenuWindow* HostOf(AWIND* window) {
  return XuiMenu_HostWindowFromHWND(window ? WindowOfRecord(window) : nullptr);
}
}  // namespace

HXUIOBJ xui_menu_create(AWIND* window) {
  CXuiMenuWindow* host = HostOf(window);
  HXUIOBJ menu = 0;
  if (host) host->CreateMenu(&menu);
  return menu;
}

int xui_menu_destroy(AWIND* window, HXUIOBJ menu) {
  if (!menu) return 1;
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->DestroyMenu(menu)) ? 1 : 0;
}

int xui_menu_delete_item(AWIND* window, HXUIOBJ menu, UINT position) {
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->DeleteMenu(menu, position, MF_BYPOSITION)) ? 1 : 0;
}

int xui_menu_check_item(AWIND* window, HXUIOBJ menu, UINT item, UINT flags) {
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->CheckMenuItem(menu, item, flags)) ? 1 : 0;
}

int xui_menu_enable_item(AWIND* window, HXUIOBJ menu, UINT item, UINT flags) {
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->EnableMenuItem(menu, item, flags)) ? 1 : 0;
}

int xui_menu_set_item_data(AWIND* window, HXUIOBJ menu, UINT id, void* data) {
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->SetMenuItemData(menu, id, FALSE, data)) ? 1 : 0;
}

int xui_menu_set_item_text(HXUIOBJ menu, UINT position, const char* text) {
  return s_mainHost && SUCCEEDED(s_mainHost->SetMenuItemText(menu, position, TRUE, text)) ? 1 : 0;
}

int xui_menu_append(AWIND* window, HXUIOBJ menu, UINT flags, UINT_PTR idOrSubMenu, const char* text) {
  if (!menu) return 0;
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->AppendMenu(menu, flags, idOrSubMenu, text)) ? 1 : 0;
}

int xui_menu_track_popup(AWIND* window, HXUIOBJ menu, int x, int y) {
  if (!menu) return 0;
  CXuiMenuWindow* host = HostOf(window);
  return host && SUCCEEDED(host->TrackPopupMenu(menu, window, x, y)) ? 1 : 0;
}

int xui_menu_bar_height(bool shownOnly) {
  const HXUIOBJ bar = MainBar();
  if (!bar || (shownOnly && !s_barShown) || !g_XuiServices.XuiSendMessage) return 0;
  XUIMessageGetBounds bounds = {0.0f, 0.0f};
  XUIMessage message = {sizeof(XUIMessage), XM_GET_BOUNDS, FALSE, sizeof bounds, &bounds};
  if (!SUCCEEDED(g_XuiServices.XuiSendMessage(bar, &message))) return 0;
  return static_cast<int>(bounds.fHeight);
}

// ---- the bridge ------------------------------------------------------------------
bool menu_level_create_live(MENU_ITEM_DEF* level, bool isBar, int create) {
  if (!level) return false;
  if (!create) {
    level->hMenu = nullptr;
    return false;
  }
  if (!s_mainHost) return false;
  HXUIOBJ menu = 0;
  if (isBar) {
    const HXUIOBJ root = s_mainHost->GetRoot();
    if (!root || !g_XuiServices.XuiDynamicMenuCreate) return false;
    const XUI_MENU_CREATE_DATA data = {s_mainHost, nullptr};
    if (!SUCCEEDED(g_XuiServices.XuiDynamicMenuCreate(kBarVisual, TRUE, kBarClass, &data, &menu)) || !menu)
      return false;
    float width = 0.0f;
    if (g_XuiServices.XuiSendMessage) {
      XUIMessageGetBounds bounds = {0.0f, 0.0f};
      XUIMessage message = {sizeof(XUIMessage), XM_GET_BOUNDS, FALSE, sizeof bounds, &bounds};
      if (SUCCEEDED(g_XuiServices.XuiSendMessage(root, &message))) width = bounds.fWidth;
    }
    if (g_XuiServices.XuiElementSetBounds)
      g_XuiServices.XuiElementSetBounds(menu, width, static_cast<float>(MENU_BAR_HEIGHT));
    if (g_XuiServices.XuiElementAddChild) g_XuiServices.XuiElementAddChild(root, menu);
    s_barMenu = menu;
  } else {
    s_mainHost->CreateMenu(&menu);
  }
  level->hMenu = MenuPointer(menu);
  return menu != 0;
}

const WCHAR* menu_bar_choice_text() { return s_choiceText; }

void menu_bar_module_init() {
  g_XuiServices.XuiMainMenuRegisterClasses = &XuiMainMenu_RegisterClasses;
  g_XuiServices.XuiMainMenuGetHostWindow = &SlotMainHost;
  g_XuiServices.XuiMainMenuInitialStateSet = &SlotInitialState;
  g_XuiServices.XuiMainMenuCloseHost = &SlotCloseHost;
  g_XuiServices.XuiMenuCloseAll = &SlotCloseAll;
  g_XuiServices.XuiMenuDestroy = &SlotDestroy;
  g_XuiServices.XuiMenuBuildAll = &SlotBuildAll;
  g_XuiServices.XuiMenuCreate = &SlotCreate;
  g_XuiServices.XuiMenuInsertItem = &SlotInsertItem;
  g_XuiServices.XuiDynamicMenuSetChildMenu = &SlotSetChildMenu;
  g_XuiServices.XuiMenuEnableItem = &SlotEnable;
  g_XuiServices.XuiMenuCheckItem = &SlotCheck;
  g_XuiServices.XuiMenuDeleteItem = &SlotDelete;
  g_XuiServices.XuiMenuSetItemText = &SlotSetText;
  g_ShellServices.MenuBarPreTranslate = &KeyFilterSlot;
  g_ShellServices.XuiMainMenuHostCreate = &HostCreateSlot;
  g_ShellServices.MenuAttributeSet = &AttributeSetSlot;
  g_AppWindowServices.XuiMenuWindowOfHost = &XuiMenu_WindowOfHost;
}

void menu_bar_reset_for_tests() {
  s_mainHost = nullptr;
  s_barShown = true;
  s_state = MENUBARSTATE_NOT_VISIBLE;
  s_keyboardMenu = false;
  s_hClass = nullptr;
  s_barMenu = 0;
  s_choiceText[0] = 0;
}
