// The style tables and the conversions between style words and style
// properties.
#include "core/src/propsys/windowstyles.h"

#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/windowstyleids.h"

namespace {

// Generated from the list of style flags; each row's property is defined in
// the window-control definitions.
const StyleRow kStyles_dialog[] = {
    {&SPID_STYLE_DS_ABSALIGN, 0x1, 0, 0x0, "DS_ABSALIGN"},
    {&SPID_STYLE_DS_SYSMODAL, 0x2, 0, 0x0, "DS_SYSMODAL"},
    {&SPID_STYLE_DS_LOCALEDIT, 0x20, 0, 0x0, "DS_LOCALEDIT"},
    {&SPID_STYLE_DS_SETFONT, 0x40, 0, 0x0, "DS_SETFONT"},
    {&SPID_STYLE_DS_MODALFRAME, 0x80, 0, 0x0, "DS_MODALFRAME"},
    {&SPID_STYLE_DS_NOIDLEMSG, 0x100, 0, 0x0, "DS_NOIDLEMSG"},
    {&SPID_STYLE_DS_SETFOREGROUND, 0x200, 0, 0x0, "DS_SETFOREGROUND"},
};
const StyleRow kStyles_button[] = {
    {&SPID_STYLE_BS_LEFTTEXT, 0x20, 0, 0x0, "BS_LEFTTEXT"},
    {&SPID_STYLE_BS_TEXT, 0x0, 0, 0x0, "BS_TEXT"},
    {&SPID_STYLE_BS_ICON, 0x40, 0, 0x0, "BS_ICON"},
    {&SPID_STYLE_BS_BITMAP, 0x80, 0, 0x0, "BS_BITMAP"},
    {&SPID_STYLE_BS_LEFT, 0x100, 0, 0x300, "BS_LEFT"},
    {&SPID_STYLE_BS_RIGHT, 0x200, 0, 0x300, "BS_RIGHT"},
    {&SPID_STYLE_BS_CENTER, 0x300, 0, 0x300, "BS_CENTER"},
    {&SPID_STYLE_BS_TOP, 0x400, 0, 0x0, "BS_TOP"},
    {&SPID_STYLE_BS_BOTTOM, 0x800, 0, 0x0, "BS_BOTTOM"},
    {&SPID_STYLE_BS_VCENTER, 0xC00, 0, 0x0, "BS_VCENTER"},
    {&SPID_STYLE_BS_PUSHLIKE, 0x1000, 0, 0x0, "BS_PUSHLIKE"},
    {&SPID_STYLE_BS_MULTILINE, 0x2000, 0, 0x0, "BS_MULTILINE"},
    {&SPID_STYLE_BS_NOTIFY, 0x4000, 0, 0x0, "BS_NOTIFY"},
    {&SPID_STYLE_BS_FLAT, 0x8000, 0, 0x0, "BS_FLAT"},
    {&SPID_STYLE_BS_RIGHTBUTTON, 0x20, 0, 0x0, "BS_RIGHTBUTTON"},
};
const StyleRow kStyles_edit[] = {
    {&SPID_STYLE_ES_LEFT, 0x0, 0, 0x0, "ES_LEFT"},
    {&SPID_STYLE_ES_CENTER, 0x1, 0, 0x0, "ES_CENTER"},
    {&SPID_STYLE_ES_RIGHT, 0x2, 0, 0x0, "ES_RIGHT"},
    {&SPID_STYLE_ES_MULTILINE, 0x4, 0, 0x0, "ES_MULTILINE"},
    {&SPID_STYLE_ES_UPPERCASE, 0x8, 0, 0x0, "ES_UPPERCASE"},
    {&SPID_STYLE_ES_LOWERCASE, 0x10, 0, 0x0, "ES_LOWERCASE"},
    {&SPID_STYLE_ES_PASSWORD, 0x20, 0, 0x0, "ES_PASSWORD"},
    {&SPID_STYLE_ES_AUTOVSCROLL, 0x40, 0, 0x0, "ES_AUTOVSCROLL"},
    {&SPID_STYLE_ES_AUTOHSCROLL, 0x80, 0, 0x0, "ES_AUTOHSCROLL"},
    {&SPID_STYLE_ES_NOHIDESEL, 0x100, 0, 0x0, "ES_NOHIDESEL"},
    {&SPID_STYLE_ES_OEMCONVERT, 0x400, 0, 0x0, "ES_OEMCONVERT"},
    {&SPID_STYLE_ES_READONLY, 0x800, 0, 0x0, "ES_READONLY"},
    {&SPID_STYLE_ES_WANTRETURN, 0x1000, 0, 0x0, "ES_WANTRETURN"},
    {&SPID_STYLE_ES_NUMBER, 0x2000, 0, 0x0, "ES_NUMBER"},
};
const StyleRow kStyles_listbox[] = {
    {&SPID_STYLE_LBS_NOTIFY, 0x1, 0, 0x0, "LBS_NOTIFY"},
    {&SPID_STYLE_LBS_SORT, 0x2, 0, 0x0, "LBS_SORT"},
    {&SPID_STYLE_LBS_NOREDRAW, 0x4, 0, 0x0, "LBS_NOREDRAW"},
    {&SPID_STYLE_LBS_MULTIPLESEL, 0x8, 0, 0x0, "LBS_MULTIPLESEL"},
    {&SPID_STYLE_LBS_OWNERDRAWFIXED, 0x10, 0, 0x0, "LBS_OWNERDRAWFIXED"},
    {&SPID_STYLE_LBS_OWNERDRAWVARIABLE, 0x20, 0, 0x0, "LBS_OWNERDRAWVARIABLE"},
    {&SPID_STYLE_LBS_HASSTRINGS, 0x40, 0, 0x0, "LBS_HASSTRINGS"},
    {&SPID_STYLE_LBS_USETABSTOPS, 0x80, 0, 0x0, "LBS_USETABSTOPS"},
    {&SPID_STYLE_LBS_NOINTEGRALHEIGHT, 0x100, 0, 0x0, "LBS_NOINTEGRALHEIGHT"},
    {&SPID_STYLE_LBS_MULTICOLUMN, 0x200, 0, 0x0, "LBS_MULTICOLUMN"},
    {&SPID_STYLE_LBS_WANTKEYBOARDINPUT, 0x400, 0, 0x0, "LBS_WANTKEYBOARDINPUT"},
    {&SPID_STYLE_LBS_EXTENDEDSEL, 0x800, 0, 0x0, "LBS_EXTENDEDSEL"},
    {&SPID_STYLE_LBS_DISABLENOSCROLL, 0x1000, 0, 0x0, "LBS_DISABLENOSCROLL"},
    {&SPID_STYLE_LBS_NODATA, 0x2000, 0, 0x0, "LBS_NODATA"},
    {&SPID_STYLE_LBS_NOSEL, 0x4000, 0, 0x0, "LBS_NOSEL"},
    {&SPID_STYLE_LBS_COMBOBOX, 0x8000, 0, 0x0, "LBS_COMBOBOX"},
};
const StyleRow kStyles_combobox[] = {
    {&SPID_STYLE_CBS_SIMPLE, 0x1, 0, 0x3, "CBS_SIMPLE"},
    {&SPID_STYLE_CBS_DROPDOWN, 0x2, 0, 0x3, "CBS_DROPDOWN"},
    {&SPID_STYLE_CBS_DROPDOWNLIST, 0x3, 0, 0x3, "CBS_DROPDOWNLIST"},
    {&SPID_STYLE_CBS_OWNERDRAWFIXED, 0x10, 0, 0x0, "CBS_OWNERDRAWFIXED"},
    {&SPID_STYLE_CBS_OWNERDRAWVARIABLE, 0x20, 0, 0x0, "CBS_OWNERDRAWVARIABLE"},
    {&SPID_STYLE_CBS_AUTOHSCROLL, 0x40, 0, 0x0, "CBS_AUTOHSCROLL"},
    {&SPID_STYLE_CBS_OEMCONVERT, 0x80, 0, 0x0, "CBS_OEMCONVERT"},
    {&SPID_STYLE_CBS_SORT, 0x100, 0, 0x0, "CBS_SORT"},
    {&SPID_STYLE_CBS_HASSTRINGS, 0x200, 0, 0x0, "CBS_HASSTRINGS"},
    {&SPID_STYLE_CBS_NOINTEGRALHEIGHT, 0x400, 0, 0x0, "CBS_NOINTEGRALHEIGHT"},
    {&SPID_STYLE_CBS_DISABLENOSCROLL, 0x800, 0, 0x0, "CBS_DISABLENOSCROLL"},
    {&SPID_STYLE_CBS_UPPERCASE, 0x2000, 0, 0x0, "CBS_UPPERCASE"},
    {&SPID_STYLE_CBS_LOWERCASE, 0x4000, 0, 0x0, "CBS_LOWERCASE"},
};
const StyleRow kStyles_static[] = {
    {&SPID_STYLE_SS_LEFT, 0x0, 0, 0xF, "SS_LEFT"},
    {&SPID_STYLE_SS_CENTER, 0x1, 0, 0xF, "SS_CENTER"},
    {&SPID_STYLE_SS_RIGHT, 0x2, 0, 0xF, "SS_RIGHT"},
    {&SPID_STYLE_SS_ICON, 0x3, 0, 0xF, "SS_ICON"},
    {&SPID_STYLE_SS_GRAYFRAME, 0x8, 0, 0xF, "SS_GRAYFRAME"},
    {&SPID_STYLE_SS_NOPREFIX, 0x80, 0, 0x0, "SS_NOPREFIX"},
    {&SPID_STYLE_SS_NOTIFY, 0x100, 0, 0x0, "SS_NOTIFY"},
    {&SPID_STYLE_SS_CENTERIMAGE, 0x200, 0, 0x0, "SS_CENTERIMAGE"},
    {&SPID_STYLE_SS_RIGHTJUST, 0x400, 0, 0x0, "SS_RIGHTJUST"},
    {&SPID_STYLE_SS_REALSIZEIMAGE, 0x800, 0, 0x0, "SS_REALSIZEIMAGE"},
    {&SPID_STYLE_SS_SUNKEN, 0x1000, 0, 0x0, "SS_SUNKEN"},
    {&SPID_STYLE_SS_EDITCONTROL, 0x2000, 0, 0x0, "SS_EDITCONTROL"},
    {&SPID_STYLE_SS_ENDELLIPSIS, 0x4000, 0, 0x0, "SS_ENDELLIPSIS"},
    {&SPID_STYLE_SS_PATHELLIPSIS, 0x8000, 0, 0x0, "SS_PATHELLIPSIS"},
    {&SPID_STYLE_SS_WORDELLIPSIS, 0xC000, 0, 0x0, "SS_WORDELLIPSIS"},
};
const StyleRow kStyles_scrollbar[] = {
    {&SPID_STYLE_SBS_HORZ, 0x0, 0, 0x0, "SBS_HORZ"},
    {&SPID_STYLE_SBS_VERT, 0x1, 0, 0x0, "SBS_VERT"},
    {&SPID_STYLE_SBS_TOPALIGN, 0x2, 0, 0x0, "SBS_TOPALIGN"},
    {&SPID_STYLE_SBS_LEFTALIGN, 0x2, 0, 0x0, "SBS_LEFTALIGN"},
    {&SPID_STYLE_SBS_BOTTOMALIGN, 0x4, 0, 0x0, "SBS_BOTTOMALIGN"},
    {&SPID_STYLE_SBS_RIGHTALIGN, 0x4, 0, 0x0, "SBS_RIGHTALIGN"},
    {&SPID_STYLE_SBS_SIZEBOXTOPLEFTALIGN, 0x2, 0, 0x0, "SBS_SIZEBOXTOPLEFTALIGN"},
    {&SPID_STYLE_SBS_SIZEBOXBOTTOMRIGHTALIGN, 0x4, 0, 0x0, "SBS_SIZEBOXBOTTOMRIGHTALIGN"},
    {&SPID_STYLE_SBS_SIZEBOX, 0x8, 0, 0x0, "SBS_SIZEBOX"},
    {&SPID_STYLE_SBS_SIZEGRIP, 0x10, 0, 0x0, "SBS_SIZEGRIP"},
};
const StyleRow kStyles_listview[] = {
    {&SPID_STYLE_LVS_ICON, 0x0, 0, 0x3, "LVS_ICON"},
    {&SPID_STYLE_LVS_REPORT, 0x1, 0, 0x3, "LVS_REPORT"},
    {&SPID_STYLE_LVS_SMALLICON, 0x2, 0, 0x3, "LVS_SMALLICON"},
    {&SPID_STYLE_LVS_LIST, 0x3, 0, 0x3, "LVS_LIST"},
    {&SPID_STYLE_LVS_SINGLESEL, 0x4, 0, 0x0, "LVS_SINGLESEL"},
    {&SPID_STYLE_LVS_SHOWSELALWAYS, 0x8, 0, 0x0, "LVS_SHOWSELALWAYS"},
    {&SPID_STYLE_LVS_SORTASCENDING, 0x10, 0, 0x0, "LVS_SORTASCENDING"},
    {&SPID_STYLE_LVS_SORTDESCENDING, 0x20, 0, 0x0, "LVS_SORTDESCENDING"},
    {&SPID_STYLE_LVS_SHAREIMAGELISTS, 0x40, 0, 0x0, "LVS_SHAREIMAGELISTS"},
    {&SPID_STYLE_LVS_NOLABELWRAP, 0x80, 0, 0x0, "LVS_NOLABELWRAP"},
    {&SPID_STYLE_LVS_AUTOARRANGE, 0x100, 0, 0x0, "LVS_AUTOARRANGE"},
    {&SPID_STYLE_LVS_EDITLABELS, 0x200, 0, 0x0, "LVS_EDITLABELS"},
    {&SPID_STYLE_LVS_OWNERDATA, 0x1000, 0, 0x0, "LVS_OWNERDATA"},
    {&SPID_STYLE_LVS_NOSCROLL, 0x2000, 0, 0x0, "LVS_NOSCROLL"},
    {&SPID_STYLE_LVS_OWNERDRAWFIXED, 0x400, 0, 0x0, "LVS_OWNERDRAWFIXED"},
    {&SPID_STYLE_LVS_NOCOLUMNHEADER, 0x4000, 0, 0x0, "LVS_NOCOLUMNHEADER"},
    {&SPID_STYLE_LVS_NOSORTHEADER, 0x8000, 0, 0x0, "LVS_NOSORTHEADER"},
};
const StyleRow kStyles_trackbar[] = {
    {&SPID_STYLE_TBS_HORZ, 0x0, 0, 0x0, "TBS_HORZ"},
    {&SPID_STYLE_TBS_VERT, 0x2, 0, 0x0, "TBS_VERT"},
    {&SPID_STYLE_TBS_AUTOTICKS, 0x1, 0, 0x0, "TBS_AUTOTICKS"},
    {&SPID_STYLE_TBS_BOTH, 0x8, 0, 0x0, "TBS_BOTH"},
    {&SPID_STYLE_TBS_TOP, 0x4, 0, 0x0, "TBS_TOP"},
    {&SPID_STYLE_TBS_BOTTOM, 0x0, 0, 0x0, "TBS_BOTTOM"},
    {&SPID_STYLE_TBS_LEFT, 0x4, 0, 0x0, "TBS_LEFT"},
    {&SPID_STYLE_TBS_RIGHT, 0x0, 0, 0x0, "TBS_RIGHT"},
    {&SPID_STYLE_TBS_NOTICKS, 0x10, 0, 0x0, "TBS_NOTICKS"},
    {&SPID_STYLE_TBS_NOTHUMB, 0x80, 0, 0x0, "TBS_NOTHUMB"},
    {&SPID_STYLE_TBS_REVERSED, 0x200, 0, 0x0, "TBS_REVERSED"},
    {&SPID_STYLE_TBS_ENABLESELRANGE, 0x20, 0, 0x0, "TBS_ENABLESELRANGE"},
    {&SPID_STYLE_TBS_FIXEDLENGTH, 0x40, 0, 0x0, "TBS_FIXEDLENGTH"},
};
const StyleRow kStyles_updown[] = {
    {&SPID_STYLE_UDS_WRAP, 0x1, 0, 0x0, "UDS_WRAP"},
    {&SPID_STYLE_UDS_SETBUDDYINT, 0x2, 0, 0x0, "UDS_SETBUDDYINT"},
    {&SPID_STYLE_UDS_ALIGNLEFT, 0x8, 0, 0x0, "UDS_ALIGNLEFT"},
    {&SPID_STYLE_UDS_ALIGNRIGHT, 0x4, 0, 0x0, "UDS_ALIGNRIGHT"},
    {&SPID_STYLE_UDS_AUTOBUDDY, 0x10, 0, 0x0, "UDS_AUTOBUDDY"},
    {&SPID_STYLE_UDS_ARROWKEYS, 0x20, 0, 0x0, "UDS_ARROWKEYS"},
    {&SPID_STYLE_UDS_HORZ, 0x40, 0, 0x0, "UDS_HORZ"},
    {&SPID_STYLE_UDS_NOTHOUSANDS, 0x80, 0, 0x0, "UDS_NOTHOUSANDS"},
    {&SPID_STYLE_UDS_HOTTRACK, 0x100, 0, 0x0, "UDS_HOTTRACK"},
};
const StyleRow kStyles_general[] = {
    {&SPID_STYLE_WS_OVERLAPPED, 0x0, 0, 0x0, "WS_OVERLAPPED"},
    {&SPID_STYLE_WS_POPUP, 0x80000000, 0, 0x0, "WS_POPUP"},
    {&SPID_STYLE_WS_CHILD, 0x40000000, 0, 0x0, "WS_CHILD"},
    {&SPID_STYLE_WS_MINIMIZE, 0x20000000, 0, 0x0, "WS_MINIMIZE"},
    {&SPID_STYLE_WS_VISIBLE, 0x10000000, 0, 0x0, "WS_VISIBLE"},
    {&SPID_STYLE_WS_DISABLED, 0x8000000, 0, 0x0, "WS_DISABLED"},
    {&SPID_STYLE_WS_CLIPSIBLINGS, 0x4000000, 0, 0x0, "WS_CLIPSIBLINGS"},
    {&SPID_STYLE_WS_CLIPCHILDREN, 0x2000000, 0, 0x0, "WS_CLIPCHILDREN"},
    {&SPID_STYLE_WS_MAXIMIZE, 0x1000000, 0, 0x0, "WS_MAXIMIZE"},
    {&SPID_STYLE_WS_CAPTION, 0xC00000, 0, 0x0, "WS_CAPTION"},
    {&SPID_STYLE_WS_BORDER, 0x800000, 0, 0x0, "WS_BORDER"},
    {&SPID_STYLE_WS_DLGFRAME, 0x400000, 0, 0x0, "WS_DLGFRAME"},
    {&SPID_STYLE_WS_VSCROLL, 0x200000, 0, 0x0, "WS_VSCROLL"},
    {&SPID_STYLE_WS_HSCROLL, 0x100000, 0, 0x0, "WS_HSCROLL"},
    {&SPID_STYLE_WS_SYSMENU, 0x80000, 0, 0x0, "WS_SYSMENU"},
    {&SPID_STYLE_WS_THICKFRAME, 0x40000, 0, 0x0, "WS_THICKFRAME"},
    {&SPID_STYLE_WS_GROUP, 0x20000, 0, 0x0, "WS_GROUP"},
    {&SPID_STYLE_WS_TABSTOP, 0x10000, 0, 0x0, "WS_TABSTOP"},
    {&SPID_STYLE_WS_MINIMIZEBOX, 0x20000, 0, 0x0, "WS_MINIMIZEBOX"},
    {&SPID_STYLE_WS_MAXIMIZEBOX, 0x10000, 0, 0x0, "WS_MAXIMIZEBOX"},
};
const StyleRow kStyles_generalex[] = {
    {&SPID_STYLE_WS_EX_DLGMODALFRAME, 0x1, 1, 0x0, "WS_EX_DLGMODALFRAME"},
    {&SPID_STYLE_WS_EX_NOPARENTNOTIFY, 0x4, 1, 0x0, "WS_EX_NOPARENTNOTIFY"},
    {&SPID_STYLE_WS_EX_TOPMOST, 0x8, 1, 0x0, "WS_EX_TOPMOST"},
    {&SPID_STYLE_WS_EX_ACCEPTFILES, 0x10, 1, 0x0, "WS_EX_ACCEPTFILES"},
    {&SPID_STYLE_WS_EX_TRANSPARENT, 0x20, 1, 0x0, "WS_EX_TRANSPARENT"},
    {&SPID_STYLE_WS_EX_MDICHILD, 0x40, 1, 0x0, "WS_EX_MDICHILD"},
    {&SPID_STYLE_WS_EX_TOOLWINDOW, 0x80, 1, 0x0, "WS_EX_TOOLWINDOW"},
    {&SPID_STYLE_WS_EX_WINDOWEDGE, 0x100, 1, 0x0, "WS_EX_WINDOWEDGE"},
    {&SPID_STYLE_WS_EX_CLIENTEDGE, 0x200, 1, 0x0, "WS_EX_CLIENTEDGE"},
    {&SPID_STYLE_WS_EX_CONTEXTHELP, 0x400, 1, 0x0, "WS_EX_CONTEXTHELP"},
    {&SPID_STYLE_WS_EX_RIGHT, 0x1000, 1, 0x0, "WS_EX_RIGHT"},
    {&SPID_STYLE_WS_EX_LEFT, 0x0, 1, 0x0, "WS_EX_LEFT"},
    {&SPID_STYLE_WS_EX_RTLREADING, 0x2000, 1, 0x0, "WS_EX_RTLREADING"},
    {&SPID_STYLE_WS_EX_LTRREADING, 0x0, 1, 0x0, "WS_EX_LTRREADING"},
    {&SPID_STYLE_WS_EX_LEFTSCROLLBAR, 0x4000, 1, 0x0, "WS_EX_LEFTSCROLLBAR"},
    {&SPID_STYLE_WS_EX_RIGHTSCROLLBAR, 0x0, 1, 0x0, "WS_EX_RIGHTSCROLLBAR"},
    {&SPID_STYLE_WS_EX_CONTROLPARENT, 0x10000, 1, 0x0, "WS_EX_CONTROLPARENT"},
    {&SPID_STYLE_WS_EX_STATICEDGE, 0x20000, 1, 0x0, "WS_EX_STATICEDGE"},
    {&SPID_STYLE_WS_EX_APPWINDOW, 0x40000, 1, 0x0, "WS_EX_APPWINDOW"},
    {&SPID_STYLE_WS_EX_LAYERED, 0x80000, 1, 0x0, "WS_EX_LAYERED"},
    {&SPID_STYLE_WS_EX_NOINHERITLAYOUT, 0x100000, 1, 0x0, "WS_EX_NOINHERITLAYOUT"},
    {&SPID_STYLE_WS_EX_LAYOUTRTL, 0x400000, 1, 0x0, "WS_EX_LAYOUTRTL"},
    {&SPID_STYLE_WS_EX_COMPOSITED, 0x2000000, 1, 0x0, "WS_EX_COMPOSITED"},
    {&SPID_STYLE_WS_EX_NOACTIVATE, 0x8000000, 1, 0x0, "WS_EX_NOACTIVATE"},
};

template <int N>
constexpr int CountOf(const StyleRow (&)[N]) {
  return N;
}

#define STYLE_CLASS(ssid, table, value, mask) \
  { &ssid, table, CountOf(table), value, mask }
const StyleClassRow kClasses[] = {
    STYLE_CLASS(SSID_DIALOG, kStyles_dialog, 0, 0),
    STYLE_CLASS(SSID_CTL_PUSHBUTTON, kStyles_button, 0, 0),
    STYLE_CLASS(SSID_CTL_DEFPUSHBUTTON, kStyles_button, 0x1, 0xF),
    STYLE_CLASS(SSID_CTL_CHECKBOX, kStyles_button, 0x3, 0xF),
    STYLE_CLASS(SSID_CTL_EDIT, kStyles_edit, 0, 0),
    STYLE_CLASS(SSID_CTL_PASSWORD, kStyles_edit, 0, 0),
    STYLE_CLASS(SSID_CTL_RICHEDIT, kStyles_edit, 0, 0),
    STYLE_CLASS(SSID_CTL_LISTBOX, kStyles_listbox, 0, 0),
    STYLE_CLASS(SSID_CTL_COMBOBOX, kStyles_combobox, 0, 0),
    STYLE_CLASS(SSID_CTL_GROUPBOX, kStyles_button, 0x7, 0xF),
    STYLE_CLASS(SSID_CTL_RADIOBUTTON, kStyles_button, 0x9, 0xF),
    STYLE_CLASS(SSID_CTL_LABEL, kStyles_static, 0x0, 0x1F),
    STYLE_CLASS(SSID_CTL_IMAGE, kStyles_static, 0xE, 0x1F),
    STYLE_CLASS(SSID_CTL_HSCROLLBAR, kStyles_scrollbar, 0, 0),
    STYLE_CLASS(SSID_CTL_VSCROLLBAR, kStyles_scrollbar, 0, 0),
    STYLE_CLASS(SSID_CTL_LISTVIEW, kStyles_listview, 0x1, 0x3),
    STYLE_CLASS(SSID_CTL_ICONLISTVIEW, kStyles_listview, 0x0, 0x3),
    STYLE_CLASS(SSID_CTL_SLIDER, kStyles_trackbar, 0, 0),
    STYLE_CLASS(SSID_CTL_SPIN, kStyles_updown, 0, 0),
};
#undef STYLE_CLASS

struct TableRef {
  const StyleRow* rows;
  int count;
};
const TableRef kAllTables[] = {
    {kStyles_dialog, CountOf(kStyles_dialog)},       {kStyles_button, CountOf(kStyles_button)},
    {kStyles_edit, CountOf(kStyles_edit)},           {kStyles_listbox, CountOf(kStyles_listbox)},
    {kStyles_combobox, CountOf(kStyles_combobox)},   {kStyles_static, CountOf(kStyles_static)},
    {kStyles_scrollbar, CountOf(kStyles_scrollbar)}, {kStyles_listview, CountOf(kStyles_listview)},
    {kStyles_trackbar, CountOf(kStyles_trackbar)},   {kStyles_updown, CountOf(kStyles_updown)},
    {kStyles_general, CountOf(kStyles_general)},     {kStyles_generalex, CountOf(kStyles_generalex)},
};

const StyleRow* FindIn(const StyleRow* table, int count, const _SIMID* spid) {
  for (int i = 0; i < count; ++i)
    if (SimIdEqual(table[i].id, spid)) return &table[i];
  return nullptr;
}

bool BoolValue(const SimProperty* property) {
  if (!SimProperty_IsType(property, &STID_BOOL)) return false;
  LONG value = 0;
  SimProperty_GetBool(property, &value);
  return value != 0;
}

constexpr DWORD kCaption = 0x00C00000;
constexpr DWORD kDlgFrame = 0x00400000;
// Two names share each of these bits (WS_GROUP/WS_MINIMIZEBOX and
// WS_TABSTOP/WS_MAXIMIZEBOX): a false one must not clear what the other set.
constexpr DWORD kSharedBits = 0x00030000;

}  // namespace

const StyleClassRow* WindowStyle_FindClass(const _SIMID* ssid) {
  for (const StyleClassRow& row : kClasses)
    if (SimIdEqual(row.ssid, ssid)) return &row;
  return nullptr;
}

const StyleRow* WindowStyle_FindClassRow(const _SIMID* ssid, const _SIMID* spid) {
  const StyleClassRow* cls = WindowStyle_FindClass(ssid);
  if (!cls) return nullptr;
  SIMPROP_ASSERT_MSG(cls->table, "prgTable");
  SIMPROP_ASSERT_MSG(cls->count > 0, "cTableEntries > 0");
  if (!cls->table || cls->count <= 0) return nullptr;
  return FindIn(cls->table, cls->count, spid);
}

const StyleRow* WindowStyle_FindGeneralRow(const _SIMID* spid) {
  if (const StyleRow* row = FindIn(kStyles_general, CountOf(kStyles_general), spid)) return row;
  return FindIn(kStyles_generalex, CountOf(kStyles_generalex), spid);
}

int WindowStyle_RowCount() {
  int n = 0;
  for (const TableRef& t : kAllTables) n += t.count;
  return n;
}

const StyleRow* WindowStyle_Row(int index) {
  for (const TableRef& t : kAllTables) {
    if (index < t.count) return index >= 0 ? &t.rows[index] : nullptr;
    index -= t.count;
  }
  return nullptr;
}

int ApplyPropertyToStyles(const _SIMID* ssid, const SimProperty* property, StyleWords words) {
  if (!property || !property->hSymbol) return 1;
  const _SIMID* spid = SimProperty_GetID(property);
  const bool value = BoolValue(property);
  if (const StyleRow* row = WindowStyle_FindClassRow(ssid, spid)) {
    DWORD& w = words[row->word];
    if (value)
      w |= row->bits;
    else if (!row->mask || (w & row->mask) == row->bits)
      w &= ~row->bits;
    return 0;
  }
  const StyleRow* row = WindowStyle_FindGeneralRow(spid);
  if (!row) return 1;
  SIMPROP_ASSERT(SimProperty_IsType(property, &STID_BOOL));
  const DWORD before[2] = {words[0], words[1]};
  DWORD& w = words[row->word];
  if (value) {
    w |= row->bits;
  } else if (row->word == 0 && row->bits == kCaption) {
    w &= ~kDlgFrame;  // a caption is border plus dialog frame; the border stays
  } else if (row->word == 0 && (row->bits & kSharedBits) == row->bits) {
    // left as it is: the bit may belong to the other name
  } else {
    w &= ~row->bits;
  }
  return before[0] == words[0] && before[1] == words[1] ? 1 : 0;
}

int ApplyStylesToProperty(const StyleWords words, SimProperty* property) {
  if (!property || !property->hSymbol) return 1;
  const StyleRow* row = WindowStyle_FindGeneralRow(SimProperty_GetID(property));
  if (!row) return 1;
  SIMPROP_ASSERT(SimProperty_IsType(property, &STID_BOOL));
  const bool old = BoolValue(property);
  bool now;
  if (row->word == 0 && row->bits == kCaption)
    now = ((words[0] >> 22) & 3) == 3;
  else
    now = (words[row->word] & row->bits) != 0;
  SimProperty_SetBool(property, now ? 1 : 0);
  return now == old ? 1 : 0;
}

void ApplyClassStylesToProperty(const StyleRow* row, const StyleWords words, SimProperty* property) {
  if (!row || !property) return;
  const DWORD w = words[row->word];
  // A choice of a field is on when the field holds exactly its value (a
  // centred label, 1, is not an icon, 3); a flag when all its bits are set.
  // A flag without bits (ES_LEFT, BS_TEXT...) is the absence of others and
  // cannot be read back from the words.
  bool on;
  if (row->mask)
    on = (w & row->mask) == row->bits;
  else if (row->bits)
    on = (w & row->bits) == row->bits;
  else
    return;
  SimProperty_SetBool(property, on ? 1 : 0);
}

HRESULT CreateClassStyleProperties(const _SIMID* ssid, ISimPropertySet* set) {
  const StyleClassRow* cls = WindowStyle_FindClass(ssid);
  if (!cls || !set) return S_OK;
  for (int i = 0; i < cls->count; ++i) {
    SimProperty* property = nullptr;
    const HRESULT hr = set->CreateProperty(0x26, cls->table[i].id, nullptr, nullptr, &property);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
