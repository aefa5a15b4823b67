// The "Static" class: a line or block of text (a label) drawn in the
// parent's static colours. It takes no input: the mouse goes through it to
// what lies below unless SS_NOTIFY is set, which makes clicks reach the
// parent as WM_COMMAND (STN_CLICKED).
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

inline constexpr char WC_STATICA[] = "Static";

// Styles.
constexpr DWORD SS_LEFT = 0x0000;  // wraps at word breaks
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;  // '&' is shown, not an underline mark
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;  // one line, centred vertically

constexpr WORD STN_CLICKED = 0;

// Registers the class (a global class); true when it is registered, also
// when it already was.
bool static_register_class();

}  // namespace plat::win::ctl
