// The tooltip control ("tooltips_class32"): a top-most pop-up that shows the
// text of the tool under the mouse. Mouse messages reach it through
// TTM_RELAYEVENT; the tip shows after the initial delay while the mouse rests
// in a tool's rectangle, and goes on a button press, when the mouse leaves
// the rectangle, or with TTM_POP. Tools are kept by (window, id); texts are
// copied. Main thread only.
#pragma once

#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/winuser.h"

namespace plat::win::ctl {

inline constexpr char TOOLTIPS_CLASSA[] = "tooltips_class32";

// Styles.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

// Tool flags.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;

// A tool: `rect` is in the client coordinates of `hwnd`; `lpszText` is
// copied (null: an empty text).
struct TOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
};

// Messages.
constexpr UINT TTM_ACTIVATE = WM_USER + 1;        // wParam: TRUE shows tips, FALSE never
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;    // wParam TTDT_*, lParam ms (-1 default)
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;        // lParam TOOLINFOA*; TRUE when added
constexpr UINT TTM_DELTOOLA = WM_USER + 5;        // lParam TOOLINFOA* (hwnd, uId)
constexpr UINT TTM_NEWTOOLRECTA = WM_USER + 6;    // lParam TOOLINFOA* (hwnd, uId, rect)
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;      // lParam MSG*
constexpr UINT TTM_GETTEXTA = WM_USER + 11;       // wParam buffer size, lParam TOOLINFOA* (lpszText out)
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12; // lParam TOOLINFOA* (hwnd, uId, lpszText)
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_POP = WM_USER + 28;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

// Notifications (WM_NOTIFY to the tool's window, NMHDR.idFrom the tool id).
constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_SHOW = TTN_FIRST - 1U;
constexpr UINT TTN_POP = TTN_FIRST - 2U;

// The timer ids the control uses on its own window.
constexpr UINT_PTR TOOLTIP_TIMER_SHOW = 1;
constexpr UINT_PTR TOOLTIP_TIMER_POP = 2;

// Registers the class; true when it is registered (also when it already was).
bool tooltip_register_class();

}  // namespace plat::win::ctl
