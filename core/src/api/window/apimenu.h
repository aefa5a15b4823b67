// The menu records: every command of the menu bar as a tree of fixed-size
// item records, command ids (fixed, dynamic, callback), the debug menus and
// the items parked for them before the tree exists. The XUI menu bar shows
// the records; here they are kept and, in the LIVE state, pushed to it item
// by item. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"

constexpr std::uint16_t IDM_DUMMY = 0xFFFF;
constexpr std::uint16_t IDM_SEPARATOR = 1;
constexpr std::uint16_t IDM_DEBUG1 = 0x100F;
constexpr std::uint16_t IDM_ADDON = 0x1010;
constexpr std::uint16_t IDM_DEBUG2 = 0x1011;
constexpr std::uint16_t IDM_CALLBACK_FIRST = 0x7F00;
constexpr std::uint32_t IDM_CALLBACK_COUNT = 255;
constexpr std::uint32_t IDM_DYNAMIC_FIRST = 0x7801;
constexpr std::uint32_t IDM_DYNAMIC_END = 0x7EFF;  // 32511, never handed out

// The main menu's titles in the language table.
constexpr std::uint32_t IDS_MENU_FILE = 3690;
constexpr std::uint32_t IDS_MENU_AIRCRAFT = 3691;
constexpr std::uint32_t IDS_MENU_WORLD = 3692;
constexpr std::uint32_t IDS_MENU_OPTIONS = 3693;
constexpr std::uint32_t IDS_MENU_VIEWS = 3694;
constexpr std::uint32_t IDS_MENU_ADDON = 3695;

constexpr DWORD MENU_FLAG_CHECKED = 0x1;
constexpr DWORD MENU_FLAG_GRAYED = 0x2;

constexpr std::uint32_t MENU_FAIL = 0xFFFFFFFF;

// Items with a callback id are called with no argument; items with a
// dynamic id get their id (stored as MENU_CALLBACK, called as this type).
using MENU_CALLBACK = void (*)();
using MENU_DYNAMIC_CALLBACK = void (*)(UINT id);

struct MENU_ITEM_DEF {
  std::uint16_t ParentID;
  std::uint16_t MenuID;
  std::uint32_t StringID;
  std::uint32_t Flags;
  MENU_ITEM_DEF* prgSubItems;
  const char* pString;  // the tree keeps its own copy
  void* hMenu;
  MENU_CALLBACK pfnCallback;
};

enum MENU_STATE : int { MENU_STATE_UNBUILT = 0, MENU_STATE_BUILT = 1, MENU_STATE_LIVE = 2 };

class CDynamicId {
 public:
  // The most recently released id, else the next new one; 0 with a report
  // when the range is used up.
  std::uint32_t GetId();
  // Only ids handed out by this range go back onto the free list.
  void ReleaseId(std::uint32_t id);
  void Clear();
  bool IsDynamic(std::uint32_t id) const { return id >= IDM_DYNAMIC_FIRST && id < m_next; }

 private:
  std::uint32_t m_next = IDM_DYNAMIC_FIRST;
  TVector<std::uint32_t> m_free;
};

CDynamicId& menu_dynamic_ids();

// The built-in definitions: IDM_DUMMY-terminated arrays of top-level menus.
const MENU_ITEM_DEF* menu_definition_full();
const MENU_ITEM_DEF* menu_definition_reduced();
// The reduced one unless OLDUI is given or FLT names a flight.
const MENU_ITEM_DEF* menu_definition_for_command_line();

std::uint32_t menu_create(const MENU_ITEM_DEF* definition);
std::uint32_t menu_destroy();
std::uint32_t menu_append_common(MENU_ITEM_DEF* item);
std::uint32_t menu_append_text(UINT parentId, UINT id, const char* text, MENU_CALLBACK callback);
std::uint32_t menu_append_id(UINT parentId, UINT id, UINT stringId, DWORD flags);
std::uint32_t menu_append_items(UINT parentId, const MENU_ITEM_DEF* items);
UINT Api_Menu_Append(UINT parentId, UINT id, const char* text, MENU_CALLBACK callback);
UINT Api_Menu_Insert(UINT beforeId, UINT id, const char* text, MENU_CALLBACK callback);
std::uint32_t menu_attribute_set(UINT id, DWORD flags);
std::uint32_t menu_attribute_get(UINT id, DWORD* flags);
std::uint32_t menu_delete(UINT id);
std::uint32_t debug_menu_delete(const char* text);
std::uint32_t menu_replace_text(UINT id, const char* text);
bool MenuStaticItemFind(UINT id);
void menu_dump(const MENU_ITEM_DEF* start);
// The text a live item shows: none for separators, else the string id's
// text (module overrides first) or the item's own text, at most 259 UTF-16
// units; returns the count.
constexpr int MENU_TEXT_MAX = 260;
int menu_item_text(const MENU_ITEM_DEF* item, char16_t (&text)[MENU_TEXT_MAX]);
// Drops the live menus and, with force, builds them all again.
void menu_rebuild(int force);

// The record with that id anywhere below start (depth first), optionally
// the record whose array holds it and its index there.
MENU_ITEM_DEF* menu_tree_find(MENU_ITEM_DEF* start, UINT id, MENU_ITEM_DEF** parent, std::uint32_t* index);
// Records including the terminator.
std::uint32_t CountMenuItems(const MENU_ITEM_DEF* items);
// The root record (MenuID 0, the menu bar).
MENU_ITEM_DEF* menu_root();

// What decides whether the menu bar starts visible: the main window's
// full-screen state and the [MAIN] settings the shell reads at start-up.
// The shell gives them before menu_create.
struct MENU_BAR_START {
  bool fullScreen = false;
  int hideMenuNormal = 0;
  int hideMenuFullscreen = 1;
  int alwaysHideMenuFullscreen = 0;
};
void menu_bar_start_set(const MENU_BAR_START& start);
bool menu_bar_initially_visible(const MENU_BAR_START& start);

MENU_STATE menu_state_get();
void menu_state_set(MENU_STATE state);
bool menu_bar_disabled();

// Items parked for a debug menu before the tree exists.
std::uint32_t menu_parked_count(UINT debugMenuId);

// Frees the tree, the parked items and the ids, and starts counting ids
// afresh: for the unit tests.
void menu_reset_for_tests();
