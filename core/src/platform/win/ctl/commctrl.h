// Common controls: the shared notification record and the registration of
// every control class. Each control lives in its own file pair with its class
// name, messages, styles and a `<name>_register_class` function; the
// registration here calls them all, so a program registers once.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

// Sent with WM_NOTIFY; each control's own records start with this one.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// Generic notification codes (negative, as unsigned).
constexpr UINT NM_FIRST = 0U;
constexpr UINT NM_CLICK = NM_FIRST - 2U;
constexpr UINT NM_DBLCLK = NM_FIRST - 3U;
constexpr UINT NM_RETURN = NM_FIRST - 4U;
constexpr UINT NM_RCLICK = NM_FIRST - 5U;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7U;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8U;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12U;

// Registers every control class for this process; true when all are there
// (registering twice is not an error).
bool InitCommonControls();

}  // namespace plat::win::ctl
