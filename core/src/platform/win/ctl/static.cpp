#include "core/src/platform/win/ctl/static.h"

#include <string>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

// The font lives in the window's extra bytes; the text is the window's own.
HFONT font_of(HWND hwnd) { return reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, 0)); }

void paint(HWND hwnd, HDC dc) {
  using namespace plat::gdi;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const bool enabled = IsWindowEnabled(hwnd) != 0;
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  HBRUSH back = reinterpret_cast<HBRUSH>(
      SendMessageA(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  FillRect(dc, &rc, back ? back : GetSysColorBrush(COLOR_BTNFACE));
  const int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), length + 1);
  const DWORD style = control_style(hwnd);
  UINT format = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    default: format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  const int saved = SaveDC(dc);
  HFONT font = font_of(hwnd);
  SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), -1, &rc, format);
  RestoreDC(dc, saved);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return paint_client(hwnd, msg, wParam, [hwnd](HDC dc) { paint(hwnd, dc); });
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      SetWindowLongPtrA(hwnd, 0, static_cast<LONG_PTR>(wParam));
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_of(hwnd));
    case WM_NCHITTEST:
      if (!(control_style(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return HTCLIENT;
    case WM_LBUTTONDOWN:
      if (control_style(hwnd) & SS_NOTIFY) notify_parent_command(hwnd, STN_CLICKED);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool static_register_class() {
  return register_control_class(WC_STATICA, &proc, sizeof(void*), CS_HREDRAW | CS_VREDRAW);
}

}  // namespace plat::win::ctl
