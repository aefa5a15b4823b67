// The trackbar: a horizontal slider with a thumb over a range of integer
// positions. It tells its parent of every move by the user with WM_HSCROLL
// (low word of wParam a TB_* code, high word the position for TB_THUMBTRACK
// and TB_THUMBPOSITION, lParam the trackbar's window); moves made by
// messages are not told. Vertical trackbars, tooltips, buddies and the
// selection range are not made here.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

inline constexpr const char* TRACKBAR_CLASSA = "msctls_trackbar32";

// Styles.
constexpr DWORD TBS_AUTOTICKS = 0x0001;  // a tick at every tick-frequency step of the range
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;  // the thumb length is TBM_SETTHUMBLENGTH's, not the height's
constexpr DWORD TBS_NOTHUMB = 0x0080;

// Messages.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;        // wParam redraw, lParam position (kept in the range)
constexpr UINT TBM_SETRANGE = WM_USER + 6;      // wParam redraw, lParam MAKELONG(min, max)
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;   // wParam redraw, lParam minimum
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;   // wParam redraw, lParam maximum
constexpr UINT TBM_GETNUMTICS = WM_USER + 16;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;   // wParam frequency
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;  // lParam size; returns the previous one
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;  // lParam size; returns the previous one
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;    // lParam RECT*
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;  // lParam RECT*
constexpr UINT TBM_SETTHUMBLENGTH = WM_USER + 27;  // wParam length (with TBS_FIXEDLENGTH)
constexpr UINT TBM_GETTHUMBLENGTH = WM_USER + 28;

// Notification codes of WM_HSCROLL.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Registers the class (a global class); true when it is registered, also
// when it already was.
bool trackbar_register_class();

}  // namespace plat::win::ctl
