// The combo box ("ComboBox"): a list of texts with item values whose
// selection shows in the control; a click opens the list below it (a
// popup list box) and a choice there closes it. With CBS_DROPDOWN and
// CBS_SIMPLE the shown text is an edit the user may type into. The parent
// hears of choices with WM_COMMAND (CBN_SELCHANGE) and of typing with
// CBN_EDITCHANGE.
//
// What differs from the system: CBS_SIMPLE shows its list only while open,
// as CBS_DROPDOWN does; no owner-drawn items.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

inline constexpr char WC_COMBOBOXA[] = "ComboBox";

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_TYPEMASK = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

constexpr LRESULT CB_ERR = -1;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;

bool combobox_register_class();

}  // namespace plat::win::ctl
