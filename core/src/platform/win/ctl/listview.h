// The list view ("SysListView32"): rows of texts with sub-items under
// columns (shown as a table in LVS_REPORT, as a plain column of the first
// texts otherwise), an item value per row, and a selection. Key presses are
// told to the parent first (LVN_KEYDOWN), then move the selection; selection
// changes are told with LVN_ITEMCHANGED and clicks with NM_CLICK/NM_DBLCLK.
//
// What differs from the system: one selected item at most (as with
// LVS_SINGLESEL), no images, no label editing, no sorting.
#pragma once

#include "core/src/platform/win/ctl/commctrl.h"

namespace plat::win::ctl {

inline constexpr char WC_LISTVIEWA[] = "SysListView32";

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;

struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};

struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;     // lParam LVITEMA*
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;     // lParam const LVITEMA*
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;  // lParam const LVITEMA*; the index or -1
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;   // wParam index
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;    // wParam start (-1: from the first), lParam LVNI_*
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;  // wParam index
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;  // wParam index, lParam const LVCOLUMNA*
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;   // wParam index (-1: all), lParam const LVITEMA*
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;   // wParam index, lParam mask
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;   // wParam index, lParam LVITEMA* (iSubItem, buffer)
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;   // wParam index, lParam const LVITEMA* (iSubItem, text)

constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};

bool listview_register_class();

}  // namespace plat::win::ctl
