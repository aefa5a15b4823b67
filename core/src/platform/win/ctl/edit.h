// The edit control: a single-line (or simple multi-line) text field with a
// caret, a selection, keyboard and mouse editing, the clipboard and one
// step of undo. The parent hears of changes through WM_COMMAND with the
// control's id in the low word and an EN_* code in the high word.
//
// Text is UTF-8; positions and lengths in the EM_* messages count bytes,
// but the caret and the selection never stop inside a character. In a
// multi-line control lines end with "\r\n" (as the text is given and read
// back); the caret steps over the pair as one.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

// Class name.
inline constexpr const char* WC_EDITA = "Edit";

// Styles (the low word of the window style).
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Messages.
constexpr UINT EM_GETSEL = 0x00B0;         // wParam DWORD* start, lParam DWORD* end; MAKELONG(start, end)
constexpr UINT EM_SETSEL = 0x00B1;         // wParam start (-1: none), lParam end (-1: to the end)
constexpr UINT EM_GETRECT = 0x00B2;        // lParam RECT*: the formatting rectangle
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;      // wParam flag
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;      // wParam line (-1: the caret's); -1 past the last
constexpr UINT EM_LINELENGTH = 0x00C1;     // wParam a position on the line
constexpr UINT EM_REPLACESEL = 0x00C2;     // wParam can undo, lParam const char*
constexpr UINT EM_GETLINE = 0x00C4;        // wParam line, lParam buffer whose first WORD is its size; not terminated
constexpr UINT EM_LIMITTEXT = 0x00C5;      // wParam bytes (0: the largest)
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;   // wParam position (-1: the caret's line)
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;    // wParam flag
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Notifications (the high word of WM_COMMAND's wParam).
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
// After the text changed: by the user, EM_REPLACESEL, EM_UNDO, the clipboard
// commands, and WM_SETTEXT of a single-line control (not of a multi-line one).
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;  // before the changed text is drawn
constexpr WORD EN_MAXTEXT = 0x0501;  // an insertion was cut at the limit

// The default limit of the text, in bytes.
constexpr DWORD EDIT_DEFAULT_LIMIT = 30000;

// Registers the class (a global class); true when it is registered, also
// when it already was.
bool edit_register_class();

}  // namespace plat::win::ctl
