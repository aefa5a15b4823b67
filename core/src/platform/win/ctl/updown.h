// The up-down control ("msctls_updown32"): a pair of arrows that step a
// position inside a range, optionally shown as decimal text in a buddy
// window. A step first asks the parent (UDN_DELTAPOS, which may refuse it),
// then tells it with WM_VSCROLL (WM_HSCROLL for UDS_HORZ) SB_THUMBPOSITION.
//
// What differs from the system: the buddy's text never has thousands
// separators.
#pragma once

#include "core/src/platform/win/ctl/commctrl.h"

namespace plat::win::ctl {

inline constexpr char UPDOWN_CLASSA[] = "msctls_updown32";

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

constexpr UINT UDM_SETRANGE = WM_USER + 101;  // lParam MAKELONG(upper, lower)
constexpr UINT UDM_GETRANGE = WM_USER + 102;  // MAKELONG(upper, lower)
constexpr UINT UDM_SETPOS = WM_USER + 103;    // lParam position (16 bits); the old one
constexpr UINT UDM_GETPOS = WM_USER + 104;    // position in the low word, high word non-zero on error
constexpr UINT UDM_SETBUDDY = WM_USER + 105;  // wParam window; the old buddy
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam lower, lParam upper
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam int* lower, lParam int* upper
constexpr UINT UDM_SETPOS32 = WM_USER + 113;    // lParam position; the old one
constexpr UINT UDM_GETPOS32 = WM_USER + 114;    // lParam BOOL* error (may be null)

constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};

constexpr WORD SB_THUMBPOSITION = 4;

bool updown_register_class();

}  // namespace plat::win::ctl
