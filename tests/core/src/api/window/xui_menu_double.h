// A recording stand-in for the XUI runtime's menus, elements, focus and
// popup stack: enough state to answer the menu bar, and a log of every call
// the tests can compare. Install() fills the runtime entries; the destructor
// puts the table back as it was.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/src/include/tservicetable.h"
#include "xuipc/tools/xui_menu_iface.h"

namespace xui_double {

struct Item {
  HXUIOBJ control;
  bool separator;
  std::u16string text;
  UINT id;
  void* data;
  HXUIOBJ sub;
  bool enabled = true;
  bool checked = false;
  std::u16string visual;
};

struct Element {
  std::u16string visual;
  std::u16string className;
  bool menu = false;
  bool bar = false;
  std::vector<HXUIOBJ> children;
  float width = 0;
  float height = 0;
  bool shown = true;
  int curSel = -1;
  std::vector<Item> items;
  void* instance = nullptr;  // the registered class's instance
  std::set<UINT> mnemonics;  // keys that some item takes
};

class Xui {
  // First member: the table comes back as it was after everything else is
  // gone.
  TScopedServices<XuiServices> m_services{g_XuiServices};

 public:
  static Xui*& Current() {
    static Xui* current = nullptr;
    return current;
  }

  Xui() { Current() = this; }
  ~Xui() {
    for (auto& [handle, element] : elements)
      if (element.instance && cls.pfnDestroy) cls.pfnDestroy(element.instance);
    Current() = nullptr;
  }

  // A root element of the given size.
  HXUIOBJ NewRoot(float width, float height) {
    const HXUIOBJ h = next++;
    elements[h].width = width;
    elements[h].height = height;
    return h;
  }

  void Install() {
    g_XuiServices.XuiSendMessage = &SendMessage;
    g_XuiServices.XuiRegisterClass = [](const XUIClass* c, HXUICLASS* out) -> HRESULT {
      X().cls = *c;
      X().classRegistered = true;
      if (out) *out = &X().cls;
      X().Log("RegisterClass");
      return S_OK;
    };
    g_XuiServices.XuiUnregisterClass = [](const char16_t*) -> HRESULT {
      X().classRegistered = false;
      X().Log("UnregisterClass");
      return S_OK;
    };
    g_XuiServices.XuiFindClass = [](const char16_t*) -> HXUICLASS { return X().classRegistered ? &X().cls : nullptr; };
    g_XuiServices.XuiDynamicCast = [](HXUIOBJ object, HXUICLASS cls) -> HXUIOBJ {
      auto it = X().elements.find(object);
      return it != X().elements.end() && cls == &X().cls && it->second.instance ? object : 0;
    };
    g_XuiServices.XuiDestroyObject = [](HXUIOBJ object) -> HRESULT {
      X().Log("DestroyObject " + std::to_string(object));
      return S_OK;
    };
    g_XuiServices.XuiElementAddChild = [](HXUIOBJ parent, HXUIOBJ child) -> HRESULT {
      X().elements[parent].children.push_back(child);
      return S_OK;
    };
    g_XuiServices.XuiElementSetBounds = [](HXUIOBJ element, float w, float h) -> HRESULT {
      X().elements[element].width = w;
      X().elements[element].height = h;
      return S_OK;
    };
    g_XuiServices.XuiElementGetFirstChild = [](HXUIOBJ element) -> HXUIOBJ {
      auto& c = X().elements[element].children;
      return c.empty() ? 0 : c.front();
    };
    g_XuiServices.XuiElementGetNext = [](HXUIOBJ element) -> HXUIOBJ {
      for (auto& [h, e] : X().elements)
        for (std::size_t i = 0; i < e.children.size(); ++i)
          if (e.children[i] == element) return i + 1 < e.children.size() ? e.children[i + 1] : 0;
      return 0;
    };
    g_XuiServices.XuiElementSetFocus = [](HXUIOBJ element, BYTE) -> HRESULT {
      X().focus = element;
      X().Log("SetFocus " + std::to_string(element));
      return S_OK;
    };
    g_XuiServices.XuiElementTreeHasFocus = [](HXUIOBJ element) -> BOOL { return X().focus && X().focus == element; };
    g_XuiServices.XuiElementHitTest = [](HXUIOBJ, POINT point, LRESULT* code) -> HXUIOBJ {
      X().hitPoint = point;
      *code = X().hitCode;
      return X().hitElement;
    };
    g_XuiServices.XuiElementGetFocus = []() -> HXUIOBJ { return X().focus; };
    g_XuiServices.XuiElementIsDescendant = [](HXUIOBJ element, HXUIOBJ ancestor) -> BOOL {
      return X().Below(ancestor, element);
    };
    g_XuiServices.XuiControlSetSourceText = [](HXUIOBJ control, const char16_t* text) -> HRESULT {
      Item* item = X().ItemOf(control);
      if (!item) return E_FAIL;
      item->text = text;
      return S_OK;
    };
    g_XuiServices.XuiControlSetEnable = [](HXUIOBJ control, BOOL enable) -> HRESULT {
      Item* item = X().ItemOf(control);
      if (!item) return E_FAIL;
      item->enabled = enable != FALSE;
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuCreate = [](const char16_t* visual, BOOL bar, const char16_t* className,
                                            const XUI_MENU_CREATE_DATA* data, HXUIOBJ* out) -> HRESULT {
      Xui& x = X();
      if (x.failCreate) return E_FAIL;
      const HXUIOBJ h = x.next++;
      Element& e = x.elements[h];
      e.menu = true;
      e.bar = bar != FALSE;
      e.visual = visual ? visual : u"XuiMenu";
      e.className = className ? className : u"";
      x.Log(std::string("MenuCreate ") + (bar ? "bar" : "popup"));
      if (className && x.classRegistered && e.className == x.cls.szClassName) {
        x.cls.pfnCreate(h, &e.instance);
        XUIMessageInit init = {const_cast<XUI_MENU_CREATE_DATA*>(data)};
        XUIMessage message = {sizeof(XUIMessage), XM_INIT, FALSE, sizeof init, &init};
        x.cls.pfnMessage(e.instance, &message);
      }
      *out = h;
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuInsertItem = [](HXUIOBJ menu, const char16_t* visual, int position, BOOL separator,
                                                const char16_t* text, UINT id, void* data, HXUIOBJ sub) -> HRESULT {
      Xui& x = X();
      auto it = x.elements.find(menu);
      if (it == x.elements.end() || !it->second.menu) return E_FAIL;
      auto& items = it->second.items;
      Item item{x.next++, separator != FALSE, text ? text : u"", id, data, sub, true, false,
                visual ? visual : u"XuiMenuItem"};
      if (position < 0 || position > static_cast<int>(items.size())) position = static_cast<int>(items.size());
      items.insert(items.begin() + position, item);
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuRemoveItem = [](HXUIOBJ menu, int position) -> HRESULT {
      auto& items = X().elements[menu].items;
      if (position < 0 || position >= static_cast<int>(items.size())) return E_FAIL;
      items.erase(items.begin() + position);
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuAttachChild = [](HXUIOBJ menu, int position, HXUIOBJ sub) -> HRESULT {
      Item* item = X().At(menu, position);
      if (!item) return E_FAIL;
      item->sub = sub;
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuDestroy = [](HXUIOBJ menu) -> HRESULT {
      X().destroyed.push_back(menu);
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuLayout = [](HXUIOBJ menu) -> HRESULT {
      X().Log("Layout " + std::to_string(menu));
      return S_OK;
    };
    g_XuiServices.XuiMenuItemSetCheck = [](HXUIOBJ menu, int position, BOOL checked) -> HRESULT {
      Item* item = X().At(menu, position);
      if (!item) return E_FAIL;
      item->checked = checked != FALSE;
      return S_OK;
    };
    g_XuiServices.XuiMenuItemSetData = [](HXUIOBJ menu, int position, void* data) -> HRESULT {
      Item* item = X().At(menu, position);
      if (!item) return E_FAIL;
      item->data = data;
      return S_OK;
    };
    g_XuiServices.XuiDynamicMenuGetItem = [](HXUIOBJ menu, int position) -> HXUIOBJ {
      Item* item = X().At(menu, position);
      return item ? item->control : 0;
    };
    g_XuiServices.XuiMenuItemGetData = [](HXUIOBJ control) -> void* {
      Item* item = X().ItemOf(control);
      return item ? item->data : nullptr;
    };
    g_XuiServices.XuiDynamicMenuFindItem = [](HXUIOBJ root, UINT id, HXUIOBJ* menu, int* position) -> HRESULT {
      return X().Find(root, id, menu, position) ? S_OK : E_FAIL;
    };
    g_XuiServices.XuiMenuStackSize = []() { return static_cast<int>(X().stack.size()); };
    g_XuiServices.XuiMenuStackTop = []() -> HXUIOBJ { return X().stack.empty() ? 0 : X().stack.back(); };
    g_XuiServices.XuiMenuStackCloseAll = []() {
      X().Log("CloseAll");
      X().stack.clear();
    };
    g_XuiServices.XuiMenuPop = []() {
      X().Log("Pop");
      if (!X().stack.empty()) X().stack.pop_back();
    };
    g_XuiServices.XuiMenuHandleKey = [](HXUIOBJ menu, UINT key) -> int {
      char line[64];
      std::snprintf(line, sizeof line, "Key %u to %u", key, menu);
      X().Log(line);
      return X().elements[menu].mnemonics.count(key) ? 0 : 1;
    };
    g_XuiServices.XuiMenuTrackPopup = [](HXUIOBJ menu, POINT point, XUI_MENU_CALLBACK callback, void* data) -> HRESULT {
      Xui& x = X();
      if (x.failTrack) return E_FAIL;
      x.trackedPoint = point;
      x.popupCallback = callback;
      x.popupData = data;
      x.Log("TrackPopup " + std::to_string(menu));
      return S_OK;
    };
  }

  // Sends a message to a class instance the way the runtime dispatches.
  HRESULT Deliver(HXUIOBJ object, DWORD id, void* payload, DWORD size) {
    XUIMessage message = {sizeof(XUIMessage), id, FALSE, size, payload};
    auto it = elements.find(object);
    if (it == elements.end() || !it->second.instance) return E_FAIL;
    return cls.pfnMessage(it->second.instance, &message);
  }
  // Sends a menu event to the tracked popup's callback.
  void Popup(DWORD id, void* payload, DWORD size) {
    XUIMessage message = {sizeof(XUIMessage), id, FALSE, size, payload};
    popupCallback(popupData, &message);
  }

  Item* At(HXUIOBJ menu, int position) {
    auto it = elements.find(menu);
    if (it == elements.end()) return nullptr;
    auto& items = it->second.items;
    if (position == -1) return items.empty() ? nullptr : &items.back();
    return position >= 0 && position < static_cast<int>(items.size()) ? &items[position] : nullptr;
  }
  Item* ItemOf(HXUIOBJ control) {
    for (auto& [h, e] : elements)
      for (Item& item : e.items)
        if (item.control == control) return &item;
    return nullptr;
  }
  bool Find(HXUIOBJ under, UINT id, HXUIOBJ* menu, int* position) {
    Element& e = elements[under];
    for (std::size_t i = 0; i < e.items.size(); ++i) {
      if (!e.items[i].separator && e.items[i].id == id) {
        *menu = under;
        *position = static_cast<int>(i);
        return true;
      }
      if (e.items[i].sub && Find(e.items[i].sub, id, menu, position)) return true;
    }
    for (HXUIOBJ child : e.children)
      if (Find(child, id, menu, position)) return true;
    return false;
  }
  std::vector<std::string> Texts(HXUIOBJ menu) {
    std::vector<std::string> out;
    for (const Item& item : elements[menu].items) {
      if (item.separator) {
        out.push_back("-");
        continue;
      }
      std::string narrow;
      for (char16_t c : item.text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      out.push_back(narrow);
    }
    return out;
  }
  void Log(const std::string& line) { calls.push_back(line); }
  // True when element lies below ancestor (children, items and their menus).
  bool Below(HXUIOBJ ancestor, HXUIOBJ element) {
    auto it = elements.find(ancestor);
    if (it == elements.end()) return false;
    for (HXUIOBJ child : it->second.children)
      if (child == element || Below(child, element)) return true;
    for (const Item& item : it->second.items)
      if (item.control == element || (item.sub && (item.sub == element || Below(item.sub, element)))) return true;
    return false;
  }

  std::map<HXUIOBJ, Element> elements;
  std::vector<HXUIOBJ> stack;
  std::vector<HXUIOBJ> destroyed;
  std::vector<std::string> calls;
  HXUIOBJ focus = 0;
  HXUIOBJ hitElement = 0;
  LRESULT hitCode = 0;
  POINT hitPoint = {0, 0};
  XUIClass cls = {};
  bool classRegistered = false;
  bool failCreate = false;
  bool failTrack = false;
  POINT trackedPoint = {0, 0};
  XUI_MENU_CALLBACK popupCallback = nullptr;
  void* popupData = nullptr;
  HXUIOBJ next = 0x100;

 private:
  static Xui& X() { return *Current(); }

  static HRESULT SendMessage(HXUIOBJ object, XUIMessage* message) {
    Xui& x = X();
    auto it = x.elements.find(object);
    Item* item = it == x.elements.end() ? x.ItemOf(object) : nullptr;
    if (it == x.elements.end() && !item) return static_cast<HRESULT>(0x8030000Au);
    switch (message->dwMessage) {
      case XM_GET_BOUNDS: {
        auto* b = static_cast<XUIMessageGetBounds*>(message->pvData);
        b->fWidth = it->second.width;
        b->fHeight = it->second.height;
        return S_OK;
      }
      case XM_SHOW_STATE:
        it->second.shown = static_cast<XUIMessageShowstate*>(message->pvData)->bShow != FALSE;
        return S_OK;
      case XM_SET_CURSEL:
        it->second.curSel = static_cast<XUIMessageSetCurSel*>(message->pvData)->iItem;
        return S_OK;
      case XM_GET_TEXT:
        if (!item) return E_FAIL;
        static_cast<XUIMessageGetText*>(message->pvData)->szText = item->text.c_str();
        return S_OK;
      default:
        return E_FAIL;
    }
  }
};

}  // namespace xui_double
