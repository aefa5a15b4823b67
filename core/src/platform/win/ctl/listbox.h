// The list box ("ListBox"): a list of texts, each with a pointer-sized item
// value, one of them selected. With LBS_NOTIFY a selection the user makes
// is told to the parent with WM_COMMAND (LBN_SELCHANGE, LBN_DBLCLK);
// LBS_SORT keeps added texts in order (ASCII case folded).
//
// What differs from the system: one selection only (LBS_MULTIPLESEL and
// LBS_EXTENDEDSEL are not supported) and no owner-drawn items.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

inline constexpr char WC_LISTBOXA[] = "ListBox";

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

bool listbox_register_class();

}  // namespace plat::win::ctl
