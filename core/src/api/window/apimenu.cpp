#include "core/src/api/window/apimenu.h"

#include <cstdlib>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/text/utf8string.h"
#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/shell/debugmenu_iface.h"
#include "xuipc/tools/xui_mainmenu_iface.h"

OZV_DBG_OBJ(0);

namespace {

constexpr MENU_ITEM_DEF kEnd = {0, IDM_DUMMY, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr MENU_ITEM_DEF Item(std::uint16_t id, std::uint32_t stringId, MENU_ITEM_DEF* sub = nullptr) {
  return {0, id, stringId, 0, sub, nullptr, nullptr, nullptr};
}
constexpr MENU_ITEM_DEF kSep = {0, IDM_SEPARATOR, 0, 0, nullptr, nullptr, nullptr, nullptr};

// Definition tables: the copies made from them get their ParentIDs filled.
MENU_ITEM_DEF s_file[] = {Item(0x1102, 70), Item(0x1103, 71), Item(0x1104, 72), kSep, Item(0x110E, 75),
                          Item(0x110A, 76), kEnd};
MENU_ITEM_DEF s_flight[] = {Item(0x1201, 77), kSep, Item(0x1512, 3730), Item(0x1513, 3731), kSep,
                            Item(0x1202, 78), kEnd};
MENU_ITEM_DEF s_world[] = {Item(0x1301, 85), Item(0x1304, 87), Item(0x1306, 88), Item(0x1303, 86), kEnd};
MENU_ITEM_DEF s_aircraftSub[] = {Item(0x1423, 129), Item(0x1424, 130), Item(0x1425, 131), Item(0x1426, 132),
                                 kEnd};
MENU_ITEM_DEF s_optionsSub[] = {Item(0x1481, 138), Item(0x1483, 139), Item(0x1486, 140), kSep,
                                Item(0x1480, 137), Item(0x1484, 141), Item(0x1488, 142), kEnd};
MENU_ITEM_DEF s_menu4[] = {Item(0x1401, 91), Item(0x1402, 92, s_aircraftSub), Item(0x1408, 96),
                           Item(0x140C, 100, s_optionsSub), kEnd};
MENU_ITEM_DEF s_menu4Reduced[] = {Item(0x1401, 91), Item(0x1402, 92, s_aircraftSub), Item(0x1408, 96), kEnd};
MENU_ITEM_DEF s_axisSub[] = {Item(0x1558, 146), kSep, Item(0x1559, 147), Item(0x155A, 148), Item(0x155B, 149),
                             kEnd};
MENU_ITEM_DEF s_mapSub[] = {Item(0x150C, 150), Item(0x150D, 151), Item(0x150E, 152), kEnd};
MENU_ITEM_DEF s_menu5[] = {Item(0x1501, 101), kSep, Item(0x150F, 144), Item(0x1503, 103), Item(0x1504, 107),
                           kSep, Item(0x1510, 3732), Item(0x1511, 3733), kSep, Item(0x1505, 108),
                           Item(0x1507, 109), Item(0x1508, 110), kSep, Item(0x1509, 111),
                           Item(0x150A, 112, s_axisSub), Item(0x150B, 113, s_mapSub), kSep, kEnd};
MENU_ITEM_DEF s_menu5Reduced[] = {Item(0x1501, 101), kSep, Item(0x150F, 144), Item(0x1503, 103),
                                  Item(0x1504, 107), kSep, Item(0x1505, 108), Item(0x1507, 109),
                                  Item(0x1508, 110), kSep, Item(0x1509, 111), Item(0x150A, 112, s_axisSub),
                                  Item(0x150B, 113, s_mapSub), kSep, kEnd};
MENU_ITEM_DEF s_full[] = {Item(0x1001, IDS_MENU_FILE, s_file),       Item(0x1002, IDS_MENU_AIRCRAFT, s_flight),
                          Item(0x1003, IDS_MENU_WORLD, s_world),     Item(0x1004, IDS_MENU_OPTIONS, s_menu4),
                          Item(0x1005, IDS_MENU_VIEWS, s_menu5),     kEnd};
MENU_ITEM_DEF s_reduced[] = {Item(0x1004, IDS_MENU_OPTIONS, s_menu4Reduced), Item(0x1005, IDS_MENU_VIEWS, s_menu5Reduced),
                             kEnd};

MENU_ITEM_DEF menuMain[2] = {{0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr}, kEnd};

constexpr int kParkSize = 255;
MENU_ITEM_DEF Debug1MenuItems[kParkSize];
MENU_ITEM_DEF Debug2MenuItems[kParkSize];
int s_debug1Count = 0;
int s_debug2Count = 0;

bool s_treeExists = false;
MENU_STATE s_state = MENU_STATE_BUILT;
bool s_barDisabled = false;
std::uint32_t s_callbackCount = 0;
IParamEdit* s_debugWindow = nullptr;
CDynamicId s_dynamicIds;
MENU_BAR_START s_barStart;

MENU_ITEM_DEF* AllocItems(std::uint32_t count) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, count * static_cast<std::uint32_t>(sizeof(MENU_ITEM_DEF)), &block, 1);
  return static_cast<MENU_ITEM_DEF*>(block);
}

void FreeItems(MENU_ITEM_DEF* items) {
  void* block = items;
  if (block) memory_free(&block);
}

// Every record in the tree or a parking array owns a copy of its text
// (string_duplicate): add-ons free theirs whenever they like.
void FreeText(const char*& text) {
  void* block = const_cast<char*>(text);
  if (block) memory_free(&block);
  text = nullptr;
}

void CreateLiveItems(MENU_ITEM_DEF* parent, bool barLevel);

// Copies an array and every array below it; live handles are not copied.
MENU_ITEM_DEF* DeepCopy(const MENU_ITEM_DEF* src, std::uint16_t parentId) {
  const std::uint32_t count = CountMenuItems(src);
  MENU_ITEM_DEF* copy = AllocItems(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    copy[i] = src[i];
    copy[i].hMenu = nullptr;
    if (copy[i].MenuID == IDM_DUMMY) break;
    copy[i].ParentID = parentId;
    copy[i].pString = string_duplicate(src[i].pString);
    if (src[i].prgSubItems) copy[i].prgSubItems = DeepCopy(src[i].prgSubItems, src[i].MenuID);
  }
  return copy;
}

void DestroyLive(MENU_ITEM_DEF* item) {
  if (item->hMenu && g_XuiServices.XuiMenuDestroy) g_XuiServices.XuiMenuDestroy(item->hMenu);
  item->hMenu = nullptr;
  for (MENU_ITEM_DEF* p = item->prgSubItems; p && p->MenuID != IDM_DUMMY; ++p) DestroyLive(p);
}

// Releases the dynamic ids of an array and everything below it and frees
// the arrays.
void ReleaseSubTree(MENU_ITEM_DEF* items) {
  if (!items) return;
  for (MENU_ITEM_DEF* p = items; p->MenuID != IDM_DUMMY; ++p) {
    ReleaseSubTree(p->prgSubItems);
    p->prgSubItems = nullptr;
    FreeText(p->pString);
    s_dynamicIds.ReleaseId(p->MenuID);
  }
  FreeItems(items);
}

void FreeSubTree(MENU_ITEM_DEF* items) {
  if (!items) return;
  for (MENU_ITEM_DEF* p = items; p->MenuID != IDM_DUMMY; ++p) {
    FreeSubTree(p->prgSubItems);
    FreeText(p->pString);
  }
  FreeItems(items);
}

// Builds a new array for parent with count records inserted before the
// first record whose id is beforeId (IDM_DUMMY appends); returns the
// insertion index.
std::uint32_t AddMenuItems(MENU_ITEM_DEF* parent, std::uint32_t count, const MENU_ITEM_DEF* records,
                           UINT beforeId) {
  const MENU_ITEM_DEF* old = parent->prgSubItems;
  if (!old) {
    OZV_ASSERT(menuMain[1].MenuID == IDM_DUMMY);
    old = &menuMain[1];
    OZV_ASSERT(1 == CountMenuItems(old));
  }
  const std::uint32_t oldCount = CountMenuItems(old);
  MENU_ITEM_DEF* items = AllocItems(oldCount + count);
  std::uint32_t at = 0;
  while (old[at].MenuID != IDM_DUMMY && old[at].MenuID != beforeId) ++at;
  for (std::uint32_t i = 0; i < at; ++i) items[i] = old[i];
  for (std::uint32_t i = 0; i < count; ++i) {
    MENU_ITEM_DEF& r = items[at + i];
    r = records[i];
    r.ParentID = parent->MenuID;
    r.hMenu = nullptr;
    r.pString = string_duplicate(records[i].pString);
    if (records[i].prgSubItems) r.prgSubItems = DeepCopy(records[i].prgSubItems, r.MenuID);
  }
  for (std::uint32_t i = at; i < oldCount; ++i) items[count + i] = old[i];
  if (parent->prgSubItems) FreeItems(parent->prgSubItems);
  parent->prgSubItems = items;
  if (menuMain[0].hMenu) {
    for (std::uint32_t i = 0; i < count; ++i)
      if (items[at + i].prgSubItems) CreateLiveItems(&items[at + i], false);
  }
  return at;
}

void CreateLiveItems(MENU_ITEM_DEF* parent, bool barLevel) {
  if (!g_XuiServices.XuiMenuCreate || !g_XuiServices.XuiMenuInsertItem) return;
  for (MENU_ITEM_DEF* p = parent->prgSubItems; p && p->MenuID != IDM_DUMMY; ++p)
    if (p->prgSubItems && !p->hMenu) CreateLiveItems(p, false);
  void* menu = g_XuiServices.XuiMenuCreate(barLevel);
  if (!menu) return;
  std::uint32_t i = 0;
  for (MENU_ITEM_DEF* p = parent->prgSubItems; p && p->MenuID != IDM_DUMMY; ++p, ++i)
    g_XuiServices.XuiMenuInsertItem(menu, i, p);
  parent->hMenu = menu;
}

void menu_item_create_live(MENU_ITEM_DEF* grandparent, std::uint32_t parentIndex, MENU_ITEM_DEF* parent,
                           std::uint32_t index) {
  if (s_state != MENU_STATE_LIVE) return;
  if (parent->hMenu) {
    if (g_XuiServices.XuiMenuInsertItem)
      g_XuiServices.XuiMenuInsertItem(parent->hMenu, index, &parent->prgSubItems[index]);
    return;
  }
  CreateLiveItems(parent, parent == &menuMain[0]);
  if (parent->hMenu && grandparent && grandparent->hMenu && g_XuiServices.XuiDynamicMenuSetChildMenu)
    g_XuiServices.XuiDynamicMenuSetChildMenu(grandparent->hMenu, parentIndex, parent->hMenu);
}

// Inserts records under the parent with that id and keeps the live menus in
// step: -1 when the parent is absent.
std::uint32_t InsertInto(UINT parentId, std::uint32_t count, const MENU_ITEM_DEF* records, UINT beforeId) {
  MENU_ITEM_DEF* grandparent = nullptr;
  std::uint32_t parentIndex = MENU_FAIL;
  MENU_ITEM_DEF* parent = menu_tree_find(menuMain, parentId, &grandparent, &parentIndex);
  if (!parent) return MENU_FAIL;
  const bool hadLiveMenu = parent->hMenu != nullptr;
  const std::uint32_t at = AddMenuItems(parent, count, records, beforeId);
  // A new live menu already holds every item; an existing one gets each.
  if (hadLiveMenu) {
    for (std::uint32_t i = 0; i < count; ++i) menu_item_create_live(grandparent, parentIndex, parent, at + i);
  } else if (count > 0) {
    menu_item_create_live(grandparent, parentIndex, parent, at);
  }
  menu_rebuild(0);
  return 0;
}

void menu_item_remove_at(MENU_ITEM_DEF* record, MENU_ITEM_DEF* parent, std::uint32_t index) {
  const std::uint32_t id = record->MenuID;
  MENU_ITEM_DEF* old = parent->prgSubItems;
  const std::uint32_t oldCount = CountMenuItems(old);
  MENU_ITEM_DEF* items = nullptr;
  if (oldCount > 2) {
    items = AllocItems(oldCount - 1);
    for (std::uint32_t i = 0, j = 0; i < oldCount; ++i)
      if (i != index) items[j++] = old[i];
  }
  s_dynamicIds.ReleaseId(id);
  FreeText(old[index].pString);
  FreeItems(old);
  parent->prgSubItems = items;
  if (s_state == MENU_STATE_LIVE) {
    if (parent->hMenu && g_XuiServices.XuiMenuDeleteItem) g_XuiServices.XuiMenuDeleteItem(parent->hMenu, index, 0x400);
  } else {
    menu_rebuild(0);
  }
  if (!items) {
    if (parent->hMenu && g_XuiServices.XuiMenuDestroy) g_XuiServices.XuiMenuDestroy(parent->hMenu);
    parent->hMenu = nullptr;
  }
  menu_dump(menuMain);
}

MENU_ITEM_DEF* ParkingArray(UINT id, int** count) {
  if (id == IDM_DEBUG1) {
    *count = &s_debug1Count;
    return Debug1MenuItems;
  }
  *count = &s_debug2Count;
  return Debug2MenuItems;
}

void ParamButton(void* userData, int, void*) {
  if (userData) reinterpret_cast<MENU_CALLBACK>(userData)();
}

void AddDebugButton(const MENU_ITEM_DEF& item) {
  // A button without a callback would have nothing to call.
  if (!item.pfnCallback) return;
  if (!s_debugWindow && g_ShellServices.ParamEditCreate) s_debugWindow = g_ShellServices.ParamEditCreate("Debug", 2);
  if (!s_debugWindow) return;
  s_debugWindow->AddParam(PARAM_KIND_BUTTON, item.pString ? item.pString : "",
                          reinterpret_cast<void*>(&ParamButton), 0, 0, 0, 0, 0,
                          reinterpret_cast<void*>(item.pfnCallback));
}

int CompareMenuItems(const void* a, const void* b) {
  const auto* pItem1 = static_cast<const MENU_ITEM_DEF*>(a);
  const auto* pItem2 = static_cast<const MENU_ITEM_DEF*>(b);
  OZV_ASSERT(pItem1 && pItem1->pString);
  OZV_ASSERT(pItem2 && pItem2->pString);
  const char* s1 = pItem1->pString ? pItem1->pString : "";
  const char* s2 = pItem2->pString ? pItem2->pString : "";
  const int c = std::strcmp(s1, s2);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void SortParked(MENU_ITEM_DEF* items, int count) {
  int start = 0;
  for (int i = 0; i <= count; ++i) {
    if (i == count || items[i].MenuID == IDM_SEPARATOR) {
      if (i - start >= 2) std::qsort(items + start, static_cast<std::size_t>(i - start), sizeof(MENU_ITEM_DEF),
                                     CompareMenuItems);
      start = i + 1;
    }
  }
}

void EnsureDebugMenu(UINT id) {
  if (menu_tree_find(menuMain, id, nullptr, nullptr)) return;
  MENU_ITEM_DEF menu = {0, static_cast<std::uint16_t>(id), 0, 0, nullptr,
                        id == IDM_DEBUG1 ? "&Debug1" : "Debug&2", nullptr, nullptr};
  InsertInto(0, 1, &menu, IDM_DUMMY);
}

bool IsDebugMenu(UINT id) { return id == IDM_DEBUG1 || id == IDM_DEBUG2; }

void DumpItems(const MENU_ITEM_DEF* items, int depth) {
  for (const MENU_ITEM_DEF* p = items; p && p->MenuID != IDM_DUMMY; ++p) {
    OZV_TRACE(4, "%*sid %04X  parent id %04X  flags %08X  ", depth, "", p->MenuID, p->ParentID, p->Flags);
    if (p->StringID) OZV_TRACE(4, "Str id %04X", p->StringID);
    if (p->pString) OZV_TRACE(4, "Str id %8p \"%s\"", static_cast<const void*>(p->pString), p->pString);
    OZV_TRACE(4, "\n");
    DumpItems(p->prgSubItems, depth + 1);
  }
}

}  // namespace

std::uint32_t CDynamicId::GetId() {
  const int n = m_free.GetCount();
  if (n > 0) {
    const std::uint32_t id = m_free[n - 1];
    m_free.Remove(n - 1);
    return id;
  }
  if (m_next >= IDM_DYNAMIC_END) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Ran out of dynamic menu IDs");
    return 0;
  }
  return m_next++;
}

void CDynamicId::ReleaseId(std::uint32_t id) {
  if (IsDynamic(id)) m_free.PushBack(id);
}

void CDynamicId::Clear() { m_free.Clear(); }

CDynamicId& menu_dynamic_ids() { return s_dynamicIds; }

const MENU_ITEM_DEF* menu_definition_full() { return s_full; }
const MENU_ITEM_DEF* menu_definition_reduced() { return s_reduced; }
const MENU_ITEM_DEF* menu_definition_for_command_line() {
  const bool oldUi = command_line_arg_state(CL_OLDUI) > 0;
  const bool flight = command_line_arg_state(CL_FLT) == 2;
  return oldUi || flight ? s_full : s_reduced;
}

MENU_ITEM_DEF* menu_root() { return &menuMain[0]; }
MENU_STATE menu_state_get() { return s_state; }
void menu_state_set(MENU_STATE state) { s_state = state; }
bool menu_bar_disabled() { return s_barDisabled; }

std::uint32_t CountMenuItems(const MENU_ITEM_DEF* items) {
  std::uint32_t n = 0;
  while (items[n].MenuID != IDM_DUMMY) ++n;
  return n + 1;
}

MENU_ITEM_DEF* menu_tree_find(MENU_ITEM_DEF* start, UINT id, MENU_ITEM_DEF** parent, std::uint32_t* index) {
  for (MENU_ITEM_DEF* p = start; p && p->MenuID != IDM_DUMMY; ++p) {
    if (p->MenuID == id) {
      if (parent) *parent = nullptr;
      if (index) *index = MENU_FAIL;
      return p;
    }
    if (p->prgSubItems) {
      MENU_ITEM_DEF* found = menu_tree_find(p->prgSubItems, id, parent, index);
      if (found) {
        if (parent && !*parent) {
          *parent = p;
          if (index) *index = static_cast<std::uint32_t>(found - p->prgSubItems);
        }
        return found;
      }
    }
  }
  if (parent) *parent = nullptr;
  if (index) *index = MENU_FAIL;
  return nullptr;
}

bool MenuStaticItemFind(UINT id) { return menu_tree_find(menuMain, id, nullptr, nullptr) != nullptr; }

std::uint32_t menu_parked_count(UINT debugMenuId) {
  if (debugMenuId == IDM_DEBUG1) return static_cast<std::uint32_t>(s_debug1Count);
  if (debugMenuId == IDM_DEBUG2) return static_cast<std::uint32_t>(s_debug2Count);
  return 0;
}

void menu_rebuild(int force) {
  if (!force && (s_state == MENU_STATE_BUILT || s_state == MENU_STATE_LIVE)) return;
  if (g_XuiServices.XuiMenuCloseAll) g_XuiServices.XuiMenuCloseAll();
  DestroyLive(&menuMain[0]);
  if (force && g_XuiServices.XuiMenuBuildAll) g_XuiServices.XuiMenuBuildAll(&menuMain[0]);
  if (s_state != MENU_STATE_LIVE) s_state = MENU_STATE_BUILT;
}

std::uint32_t menu_create(const MENU_ITEM_DEF* definition) {
  if (s_treeExists) return MENU_FAIL;
  if (g_XuiServices.XuiMainMenuRegisterClasses) g_XuiServices.XuiMainMenuRegisterClasses();
  // Without the XUI windows there is no host to expect: the records alone
  // are kept.
  if (g_DialogsServices.SimXUIWindowCreate)
    OZV_ASSERT(g_XuiServices.XuiMainMenuGetHostWindow && g_XuiServices.XuiMainMenuGetHostWindow() != nullptr);
  s_treeExists = true;
  if (definition && definition[0].MenuID != IDM_DUMMY)
    AddMenuItems(&menuMain[0], CountMenuItems(definition) - 1, definition, IDM_DUMMY);
  if (s_debug1Count > 0 || s_debug2Count > 0) {
    EnsureDebugMenu(IDM_DEBUG1);
    EnsureDebugMenu(IDM_DEBUG2);
    const bool debugUi = command_line_arg_state(CL_DEBUG_UI) > 0;
    for (UINT menuId : {static_cast<UINT>(IDM_DEBUG1), static_cast<UINT>(IDM_DEBUG2)}) {
      int* count = nullptr;
      MENU_ITEM_DEF* parked = ParkingArray(menuId, &count);
      if (*count == 0) continue;
      SortParked(parked, *count);
      parked[*count] = kEnd;
      menu_append_items(menuId, parked);
      if (debugUi)
        for (int i = 0; i < *count; ++i)
          if (parked[i].MenuID >= IDM_CALLBACK_FIRST) AddDebugButton(parked[i]);
      for (int i = 0; i < *count; ++i) FreeText(parked[i].pString);
      std::memset(parked, 0, sizeof(MENU_ITEM_DEF) * kParkSize);
      *count = 0;
    }
  }
  if (g_XuiServices.XuiMainMenuInitialStateSet)
    g_XuiServices.XuiMainMenuInitialStateSet(menu_bar_initially_visible(s_barStart));
  menu_dump(menuMain);
  return 0;
}

void menu_bar_start_set(const MENU_BAR_START& start) { s_barStart = start; }

bool menu_bar_initially_visible(const MENU_BAR_START& start) {
  if (!start.fullScreen) return start.hideMenuNormal == 0;
  return start.hideMenuFullscreen == 0 && start.alwaysHideMenuFullscreen == 0;
}

std::uint32_t menu_destroy() {
  if (!s_treeExists) return MENU_FAIL;
  DestroyLive(&menuMain[0]);
  FreeSubTree(menuMain[0].prgSubItems);
  menuMain[0].prgSubItems = nullptr;
  if (g_XuiServices.XuiMainMenuCloseHost) g_XuiServices.XuiMainMenuCloseHost();
  s_dynamicIds.Clear();
  s_treeExists = false;
  return 0;
}

std::uint32_t menu_append_common(MENU_ITEM_DEF* item) {
  if (!item) return MENU_FAIL;
  bool callbackAssigned = false;
  if (item->MenuID == IDM_CALLBACK_FIRST) {
    const std::uint32_t iCallbackID = s_callbackCount;
    OZV_ASSERT(iCallbackID < IDM_CALLBACK_COUNT);
    // Past the range the id would run into fixed ids: the item is dropped.
    if (iCallbackID >= IDM_CALLBACK_COUNT) return MENU_FAIL;
    ++s_callbackCount;
    item->MenuID = static_cast<std::uint16_t>(IDM_CALLBACK_FIRST + iCallbackID);
    callbackAssigned = true;
  }
  if (!s_treeExists && IsDebugMenu(item->ParentID)) {
    int* count = nullptr;
    MENU_ITEM_DEF* parked = ParkingArray(item->ParentID, &count);
    const int i = *count;
    OZV_ASSERT(i + 1 < static_cast<int>(sizeof(Debug1MenuItems) / sizeof(Debug1MenuItems[0])));
    if (i + 1 >= kParkSize) return MENU_FAIL;
    parked[i] = *item;
    parked[i].pString = string_duplicate(item->pString);
    parked[i + 1] = kEnd;
    *count = i + 1;
    return 0;
  }
  if (IsDebugMenu(item->ParentID)) {
    EnsureDebugMenu(item->ParentID);
    if (callbackAssigned && command_line_arg_state(CL_DEBUG_UI) > 0) AddDebugButton(*item);
  }
  return InsertInto(item->ParentID, 1, item, IDM_DUMMY);
}

std::uint32_t menu_append_text(UINT parentId, UINT id, const char* text, MENU_CALLBACK callback) {
  MENU_ITEM_DEF item = {static_cast<std::uint16_t>(parentId), static_cast<std::uint16_t>(id), 0, 0, nullptr,
                        text, nullptr, callback};
  return menu_append_common(&item);
}

std::uint32_t menu_append_id(UINT parentId, UINT id, UINT stringId, DWORD flags) {
  MENU_ITEM_DEF item = {static_cast<std::uint16_t>(parentId), static_cast<std::uint16_t>(id), stringId, flags,
                        nullptr, nullptr, nullptr, nullptr};
  return menu_append_common(&item);
}

std::uint32_t menu_append_items(UINT parentId, const MENU_ITEM_DEF* items) {
  if (!items) return MENU_FAIL;
  const std::uint32_t count = CountMenuItems(items) - 1;
  if (count == 0) return 0;
  return InsertInto(parentId, count, items, IDM_DUMMY);
}

UINT Api_Menu_Append(UINT parentId, UINT id, const char* text, MENU_CALLBACK callback) {
  if (!menu_tree_find(menuMain, parentId, nullptr, nullptr)) {
    OZV_ASSERT_MSG(false, "Did not find parentID");
    return 0;
  }
  if (!text) {
    OZV_ASSERT_MSG(false, "Missing menu string");
    return 0;
  }
  if (id == 0) {
    id = s_dynamicIds.GetId();
    if (id == 0) {
      OZV_ASSERT_MSG(false, "Did not get a dynamic ID");
      return 0;
    }
  }
  MENU_ITEM_DEF item = {static_cast<std::uint16_t>(parentId), static_cast<std::uint16_t>(id), 0, 0, nullptr,
                        text, nullptr, callback};
  InsertInto(parentId, 1, &item, IDM_DUMMY);
  OZV_TRACE(3, "\nAppend %04X  String %s", id, text);
  return id;
}

UINT Api_Menu_Insert(UINT beforeId, UINT id, const char* text, MENU_CALLBACK callback) {
  if (beforeId == 0) {
    OZV_ASSERT_MSG(false, "Cannot insert before menu bar");
    return 0;
  }
  if (!text) {
    OZV_ASSERT_MSG(false, "Missing menu string");
    return 0;
  }
  MENU_ITEM_DEF* parent = nullptr;
  MENU_ITEM_DEF* before = menu_tree_find(menuMain, beforeId, &parent, nullptr);
  if (!before || !parent) {
    OZV_ASSERT_MSG(false, before ? "Did not find parentID" : "Did not find Menu to insert before");
    // The caller still owns an id it passed in; only a refused insert
    // gives nothing back.
    return 0;
  }
  if (id == 0) {
    id = s_dynamicIds.GetId();
    if (id == 0) {
      OZV_ASSERT_MSG(false, "Did not get a dynamic ID");
      return 0;
    }
  }
  MENU_ITEM_DEF item = {parent->MenuID, static_cast<std::uint16_t>(id), 0, 0, nullptr, text, nullptr, callback};
  InsertInto(parent->MenuID, 1, &item, beforeId);
  OZV_TRACE(3, "\nInsert %04X  String %s", id, text);
  return id;
}

std::uint32_t menu_attribute_set(UINT id, DWORD flags) {
  if (id == 0) {
    s_barDisabled = (flags & MENU_FLAG_GRAYED) != 0;
    return 0;
  }
  MENU_ITEM_DEF* parent = nullptr;
  std::uint32_t menuindex = MENU_FAIL;
  MENU_ITEM_DEF* item = menu_tree_find(menuMain, id, &parent, &menuindex);
  if (!item) return MENU_FAIL;
  OZV_ASSERT(menuindex != 0xffffffff);
  if (menuindex == 0xffffffff || !parent) return MENU_FAIL;
  item->Flags = (item->Flags & ~(MENU_FLAG_GRAYED | MENU_FLAG_CHECKED)) |
                (flags & (MENU_FLAG_GRAYED | MENU_FLAG_CHECKED));
  if (parent->hMenu) {
    if (g_XuiServices.XuiMenuEnableItem)
      g_XuiServices.XuiMenuEnableItem(parent->hMenu, menuindex, (flags & MENU_FLAG_GRAYED) ? 0x401 : 0x400);
    if (g_XuiServices.XuiMenuCheckItem)
      g_XuiServices.XuiMenuCheckItem(parent->hMenu, menuindex, (flags & MENU_FLAG_CHECKED) ? 0x408 : 0x400);
  }
  if (s_state == MENU_STATE_UNBUILT && (parent == &menuMain[0] || parent->ParentID == 0)) menu_rebuild(0);
  menu_dump(parent);
  return 0;
}

std::uint32_t menu_attribute_get(UINT id, DWORD* flags) {
  if (id == 0) {
    if (flags) *flags = s_barDisabled ? MENU_FLAG_GRAYED : 0;
    return 0;
  }
  const MENU_ITEM_DEF* item = menu_tree_find(menuMain, id, nullptr, nullptr);
  if (flags) *flags = item ? item->Flags : 0;
  return item ? 0 : MENU_FAIL;
}

std::uint32_t menu_delete(UINT id) {
  MENU_ITEM_DEF* parent = nullptr;
  std::uint32_t index = MENU_FAIL;
  MENU_ITEM_DEF* item = menu_tree_find(menuMain, id, &parent, &index);
  if (!item) return MENU_FAIL;
  OZV_ASSERT(index != 0xffffffff);
  if (index == 0xffffffff || !parent) return MENU_FAIL;
  DestroyLive(item);
  ReleaseSubTree(item->prgSubItems);
  item->prgSubItems = nullptr;
  menu_item_remove_at(item, parent, index);
  return 0;
}

std::uint32_t debug_menu_delete(const char* text) {
  MENU_ITEM_DEF* pDelete = nullptr;
  MENU_ITEM_DEF* parent = nullptr;
  std::uint32_t index = 0;
  for (UINT menuId : {static_cast<UINT>(IDM_DEBUG1), static_cast<UINT>(IDM_DEBUG2)}) {
    MENU_ITEM_DEF* menu = menu_tree_find(menuMain, menuId, nullptr, nullptr);
    if (!menu || !text) continue;
    index = 0;
    for (MENU_ITEM_DEF* p = menu->prgSubItems; p && p->MenuID != IDM_DUMMY; ++p, ++index) {
      if (p->pString && std::strcmp(p->pString, text) == 0) {
        pDelete = p;
        parent = menu;
        break;
      }
    }
    if (pDelete) break;
  }
  OZV_ASSERT(pDelete);
  if (!pDelete) return MENU_FAIL;
  DestroyLive(pDelete);
  ReleaseSubTree(pDelete->prgSubItems);
  pDelete->prgSubItems = nullptr;
  menu_item_remove_at(pDelete, parent, index);
  return 0;
}

std::uint32_t menu_replace_text(UINT id, const char* text) {
  MENU_ITEM_DEF* parent = nullptr;
  std::uint32_t index = MENU_FAIL;
  MENU_ITEM_DEF* item = menu_tree_find(menuMain, id, &parent, &index);
  if (!item) return MENU_FAIL;
  // Copied like every other text: the caller's buffer may go away.
  const char* copy = string_duplicate(text);  // before the free: text may be the item's own
  FreeText(item->pString);
  item->pString = copy;
  item->StringID = 0;
  if (s_state != MENU_STATE_LIVE) {
    menu_rebuild(0);
    return 0;
  }
  if (!parent) {
    OZV_ASSERT(0);
    return MENU_FAIL;
  }
  char16_t wide[MENU_TEXT_MAX] = {};
  menu_item_text(item, wide);
  if (!parent->hMenu || !g_XuiServices.XuiMenuSetItemText) return MENU_FAIL;
  return g_XuiServices.XuiMenuSetItemText(parent->hMenu, index, wide) ? 0 : MENU_FAIL;
}

int menu_item_text(const MENU_ITEM_DEF* item, char16_t (&text)[MENU_TEXT_MAX]) {
  text[0] = 0;
  if (!item || item->MenuID == IDM_SEPARATOR) return 0;
  char utf8[MENU_TEXT_MAX] = {};
  if (item->StringID) {
    resource_string_get(item->StringID, utf8, sizeof utf8);
  } else if (item->pString) {
    std::strncpy(utf8, item->pString, sizeof utf8 - 1);
  }
  const auto* bytes = reinterpret_cast<const BYTE*>(utf8);
  const std::uint32_t size = static_cast<std::uint32_t>(std::strlen(utf8));
  int n = 0;
  for (std::uint32_t at = 0; at < size;) {
    std::uint32_t length = 1;
    const std::uint32_t cp = utf8_decode(bytes + at, size - at, &length);
    at += length ? length : 1;
    if (cp > 0xFFFF) {
      // A pair is never split at the end of the room.
      if (n + 2 > MENU_TEXT_MAX - 1) break;
      text[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      text[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      if (n + 1 > MENU_TEXT_MAX - 1) break;
      text[n++] = static_cast<char16_t>(cp);
    }
  }
  text[n] = 0;
  return n;
}

void menu_dump(const MENU_ITEM_DEF* start) {
  if (s_dbgObj.level == 0 || !start) return;
  OZV_TRACE(4, "\n==========================\n");
  DumpItems(start, 0);
  OZV_TRACE(4, "\n==========================\n");
}

void menu_reset_for_tests() {
  if (s_treeExists) menu_destroy();
  FreeSubTree(menuMain[0].prgSubItems);
  menuMain[0].prgSubItems = nullptr;
  menuMain[0].hMenu = nullptr;
  s_treeExists = false;
  for (int i = 0; i < s_debug1Count; ++i) FreeText(Debug1MenuItems[i].pString);
  for (int i = 0; i < s_debug2Count; ++i) FreeText(Debug2MenuItems[i].pString);
  std::memset(Debug1MenuItems, 0, sizeof Debug1MenuItems);
  std::memset(Debug2MenuItems, 0, sizeof Debug2MenuItems);
  s_debug1Count = s_debug2Count = 0;
  s_state = MENU_STATE_BUILT;
  s_barDisabled = false;
  s_callbackCount = 0;
  s_debugWindow = nullptr;
  s_dynamicIds = CDynamicId();
  s_barStart = MENU_BAR_START();
}
