// Mouse rectangles: the clickable areas that panels, gauges and views
// install in an application window as MOUSERECT tables. Each mouse message
// of the window becomes the events or handler calls that the hit entry asks
// for, with mouse capture for drags and auto-repeat for held buttons; the
// layer chooses the cursor and shows the entry's tooltip through one tooltip
// control per window. Main thread only; the capture, repeat and tooltip
// state is global.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"
#include "core/src/window/awind.h"

// Entry kinds (MOUSERECT::type).
constexpr std::int32_t MOUSE_RECT_EOL = 0;
constexpr std::int32_t MOUSE_RECT_PARENT = 1;
constexpr std::int32_t MOUSE_RECT_CHILD = 2;
constexpr std::int32_t MOUSE_RECT_END_PARENT = 3;
constexpr std::int32_t MOUSE_RECT_USER = 4;  // placeholder, ignored

// Cursor kinds (MOUSERECT::cursor).
constexpr std::int32_t CURSOR_NONE = 0;
constexpr std::int32_t CURSOR_UPARROW = 1;     // hand with plus
constexpr std::int32_t CURSOR_DOWNARROW = 2;   // hand with minus
constexpr std::int32_t CURSOR_LEFTARROW = 3;   // hand with minus
constexpr std::int32_t CURSOR_RIGHTARROW = 4;  // hand with plus
constexpr std::int32_t CURSOR_HAND = 5;        // pointing hand, grabbing while dragged
constexpr std::int32_t CURSOR_CROSSHAIR = 6;   // pointing hand
constexpr std::int32_t CURSOR_GRAB = 7;        // grabbing hand

// The program's cursor resources that the kinds map to.
constexpr WORD IDC_MOUSE_HAND = 102;
constexpr WORD IDC_MOUSE_HAND_PLUS = 103;
constexpr WORD IDC_MOUSE_HAND_MINUS = 104;
constexpr WORD IDC_MOUSE_GRAB = 105;

// mouse_flags.
constexpr std::uint32_t MOUSE_RIGHTSINGLE = 0x80000000;
constexpr std::uint32_t MOUSE_MIDDLESINGLE = 0x40000000;
constexpr std::uint32_t MOUSE_LEFTSINGLE = 0x20000000;
constexpr std::uint32_t MOUSE_RIGHTDOUBLE = 0x10000000;
constexpr std::uint32_t MOUSE_MIDDLEDOUBLE = 0x08000000;
constexpr std::uint32_t MOUSE_LEFTDOUBLE = 0x04000000;
constexpr std::uint32_t MOUSE_RIGHTDRAG = 0x02000000;
constexpr std::uint32_t MOUSE_MIDDLEDRAG = 0x01000000;
constexpr std::uint32_t MOUSE_LEFTDRAG = 0x00800000;
constexpr std::uint32_t MOUSE_MOVE = 0x00400000;
constexpr std::uint32_t MOUSE_DOWN_REPEAT = 0x00200000;
constexpr std::uint32_t MOUSE_KEYBOARD = 0x00100000;
constexpr std::uint32_t MOUSE_RIGHTRELEASE = 0x00080000;
constexpr std::uint32_t MOUSE_MIDDLERELEASE = 0x00040000;
constexpr std::uint32_t MOUSE_LEFTRELEASE = 0x00020000;
constexpr std::uint32_t MOUSE_WHEEL_FLIP = 0x00010000;
constexpr std::uint32_t MOUSE_WHEEL_NEXT = 0x00008000;
constexpr std::uint32_t MOUSE_WHEEL_UP = 0x00004000;
constexpr std::uint32_t MOUSE_WHEEL_DOWN = 0x00002000;
constexpr std::uint32_t MOUSE_MOVE_REPEAT = 0x00001000;
constexpr std::uint32_t MOUSE_LEAVE = 0x00000800;
constexpr std::uint32_t MOUSE_RAW = 0x00000400;

// mouse_state_get's keyboard bits.
constexpr std::uint32_t MOUSE_STATE_SHIFT = 0x200;
constexpr std::uint32_t MOUSE_STATE_CONTROL = 0x100;

// The key sent as a pseudo mouse message (virtual-key code as x, 32766 as y).
constexpr UINT WM_L_MOUSEKEY = WM_USER + 104;

// Event sources handed to the event procedure.
constexpr DWORD MOUSE_SOURCE_KEYBOARD = 1;
constexpr DWORD MOUSE_SOURCE_BUTTON = 2;
constexpr DWORD MOUSE_SOURCE_MOVE = 3;

// Results of mouse_event_from_cursor and mouse_state_get.
constexpr DWORD MOUSE_EVENT_NOT_TAKEN = 0x20001;
constexpr DWORD MOUSE_EVENT_CAPTURED = 0x20002;
constexpr DWORD MOUSE_STATE_OTHER_WINDOW = 0x30001;
constexpr DWORD MOUSE_STATE_CURSOR_HIDDEN = 0x30002;

// The program event that activates a docked window.
constexpr DWORD MOUSE_EVENT_ACTIVATE_WINDOW = 0x20007;

// The tool id of the one tool of each window's tooltip control.
constexpr UINT_PTR MOUSE_TOOLTIP_ID = 0xEB1BABA;
constexpr int MOUSE_TOOLTIP_MAX = 80;

// Tables from gauge modules carry no length: a walk stops after this many
// entries or this nesting depth and the table is refused.
constexpr std::size_t MOUSE_RECTS_MAX_ENTRIES = 4096;
constexpr int MOUSE_RECTS_MAX_DEPTH = 32;

struct MOUSERECT;

struct PIXBOX {
  std::int32_t x;
  std::int32_t y;
  std::int32_t size_x;  // 0x7FFF: unbounded (only for validation)
  std::int32_t size_y;
};
constexpr std::int32_t PIXBOX_UNBOUNDED = 0x7FFF;

// The mouse message as the window hands it in; x and y in client pixels.
struct MOUSE_MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::int32_t x;
  std::int32_t y;
};

// The copy of the message that handlers see.
struct MOUSE_WIN32_MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct MOUSE_EVENT_REC {
  std::int32_t x;  // relative to the entry's absolute top-left
  std::int32_t y;
  void* user_data;
  MOUSERECT* entry;
  std::int32_t client_x;
  std::int32_t client_y;
  MOUSE_WIN32_MSG* msg;
};

// (event, the flag that fired); the result is not used.
using MOUSE_FUNCTION = BOOL (*)(MOUSE_EVENT_REC* event, std::uint32_t flag);

// Owned by this layer while the table is installed.
struct MOUSERECT_RUNTIME {
  RECT abs;  // window client pixels; right and bottom one beyond the box
  std::int32_t origin_x;
  std::int32_t origin_y;
  void* user_data;
  char* tooltip;  // heap, at most MOUSE_TOOLTIP_MAX characters, or null
};
static_assert(sizeof(MOUSERECT_RUNTIME) == 40);

// One table entry; its layout is shared with gauge modules.
#pragma pack(push, 4)
struct MOUSERECT {
  std::int32_t type;
  PIXBOX relative_box;
  std::int32_t cursor;
  std::uint32_t help_id;  // tooltip string id
  std::uint32_t mouse_flags;
  std::uint32_t event_id;
  MOUSE_FUNCTION mouse_function;
  MOUSERECT_RUNTIME* runtime;
};
#pragma pack(pop)
static_assert(sizeof(MOUSERECT) == 52);
static_assert(offsetof(MOUSERECT, mouse_function) == 36);
static_assert(offsetof(MOUSERECT, runtime) == 44);

// One entry of API_WINDOW_DATA::installations.
struct MOUSE_INSTALLATION {
  RECT bound;
  MOUSERECT* table;
};
static_assert(sizeof(MOUSE_INSTALLATION) == 24);

// ---- tables ----------------------------------------------------------------
// The number of entries up to and including the terminator, or -1 when the
// table has an unknown kind, an end entry without its parent, parents
// nested deeper than MOUSE_RECTS_MAX_DEPTH, or no terminator within
// `capacity` entries. Reads nothing beyond `capacity` entries.
int mouse_rects_table_check(const MOUSERECT* table, std::size_t capacity);
// Whether every child box fits its parent's width and height; the first
// misfit is traced and ends the check. The table must pass the check above.
BOOL mouse_rects_validate(const MOUSERECT* table);

// 0, or -1 (no window data, already installed / not installed for a
// refresh, or a table that fails mouse_rects_table_check).
int mouse_rects_install(AWIND* window, MOUSERECT* table, std::int32_t x, std::int32_t y, void* user_data,
                        BOOL refresh);
int mouse_rects_remove(AWIND* window, MOUSERECT* table);
// 0 when nothing changes, 1 when it did, -1 for a missing window, entry or
// runtime record. Null text removes the tooltip.
int mouse_rect_tooltip_set(AWIND* window, MOUSERECT* entry, const char* text);

// ---- dispatch --------------------------------------------------------------
BOOL mouse_window_event(AWIND* window, AWIND* under, MOUSE_MSG* msg, MOUSERECT* forced);
// Without a message a WM_MOUSEMOVE is made from `position` (a packed screen
// point as GetMessagePos gives it; 0xFFFFFFFF: the cursor position) over
// `under`. `tooltip` (may be null) is the tooltip entry when the hit test
// finds none; `context` is the user data of entries without runtime record.
DWORD mouse_event_from_cursor(MOUSE_MSG* msg, AWIND* window, AWIND* under, DWORD position, MOUSERECT* forced,
                              MOUSERECT* tooltip, void* context);
BOOL MouseHitTest(MOUSE_INSTALLATION* installation, MOUSE_MSG* msg);
BOOL MouseRectClickCheck(MOUSERECT* entry, std::uint32_t wanted, std::uint32_t drag, MOUSE_EVENT_REC* event,
                         BOOL repeat, DWORD source);

// On every WM_L_MOUSEREPEAT of the main window.
void mouse_tick();
// Ends a capture whose window lost the capture (or, with `release_check`,
// whose buttons are all up) and an auto-repeat whose button is up.
void mouse_buttons_poll(BOOL release_check);
// True while a capture or an auto-repeat needs the 50 ms ticks.
bool mouse_repeat_active();
DWORD mouse_state_get(AWIND* window, POINT* point, std::uint32_t* flags);
// The Win32 mouse-key bits (MK_*) of the buttons and keys held now.
WPARAM mouse_buttons_state();

// The cursor that the last event chose for `window`: sets it and returns 1,
// else leaves the choice to the full-screen hit-test cursors.
int mouse_cursor_set(AWIND* window, int hit_test);
// The cursor kind chosen by the last event (CURSOR_*).
std::int32_t mouse_cursor_kind();

// The window layer tells the layer a window closes: its installations go,
// with its tooltip control and any capture or repeat on it.
void mouse_rects_window_closed(AWIND* window);

// Tests: whether the mouse buttons count as swapped (null: the system's).
void mouse_swap_query_set_for_test(bool (*swapped)());
// Tests: forgets the capture, repeat and tooltip state.
void mouse_rects_reset_for_test();
