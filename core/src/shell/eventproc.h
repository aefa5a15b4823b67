// The application's event procedure: every menu command, key event and
// window event reaches it with a code, a user-data value and a source. It
// turns the older menu commands into key events, refuses commands while the
// loading display holds the menu lock, runs the settings dialogs, sets the
// simulation rate, switches full screen, handles window events and alerts,
// and hands the rest to the controls or to chain 8. The same module keeps
// the menu state. Main thread only.
#pragma once

#include "core/src/controls/eventids.h"

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/mainwindow_iface.h"

// Window and application events.
constexpr DWORD EVENT_UI_FIRST = 0x20000;  // to 0x20005: CHAIN_MESSAGE 64 to 69
constexpr DWORD EVENT_UI_LAST = 0x20005;
constexpr DWORD EVENT_CHAINS_36_7 = 0x20006;
constexpr DWORD EVENT_WINDOW_SHOW = 0x20007;
constexpr DWORD EVENT_WINDOW_DOCK_TOGGLE = 0x20009;
constexpr DWORD EVENT_WINDOW_CLOSE = 0x2000A;
constexpr DWORD EVENT_ACTIVATE = 0x2000B;
constexpr DWORD EVENT_ALERT = 0x20012;
constexpr DWORD EVENT_USER_OBJECT = 0x20013;
constexpr DWORD EVENT_WINDOW_PAUSE = 0x20022;
constexpr DWORD EVENT_BEFORE_RESET = 0x20025;
constexpr DWORD EVENT_AFTER_RESET = 0x20026;
constexpr DWORD EVENT_LOAD_FLIGHT = 0x20028;

// Menu commands with names.
constexpr DWORD IDM_WINDOW_UNDOCK = 0x1507;
constexpr DWORD IDM_EXIT = 0x110A;


// An alert record as EVENT_ALERT carries it (heap block; the event
// procedure frees it once shown). Type bit 3 (8) offers the exit choice.
struct ALERT_RECORD {
  std::uint32_t typeFlags;
  std::uint32_t reserved;
  std::uint32_t exitFlag;  // non-zero: exit once the alert is closed
  char text[1];            // zero-terminated, as long as needed
};
// A new record on the private heap (null without text); tests and callers.
ALERT_RECORD* alert_record_create(std::uint32_t typeFlags, std::uint32_t exitFlag, const char* text);

int event_proc(DWORD code, UINT_PTR userData, DWORD source);
void update_menus();
void event_chain_message_handler(DWORD code, void* data);
void copy_text_to_clipboard(const char* text);

// The menu lock: set by the loading display while it runs.
void event_menu_lock_set(int locked);
int event_menu_lock_get();

// Tests: the module as it starts (no lock, no alert pending).
void event_proc_reset_for_tests();
