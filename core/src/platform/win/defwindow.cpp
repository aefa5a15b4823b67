// The default window procedure and the modal move and size loop.
#include <algorithm>
#include <cstring>

#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace detail {
namespace {

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

LRESULT default_hit(const WndPtr& w, POINT pt) {
  Lock lk(S().lock);
  const RECT wr = window_rect_screen(w.get());
  const RECT cr = client_rect_screen(w.get());
  if (!contains(wr, pt)) return HTNOWHERE;
  if (contains(cr, pt)) return HTCLIENT;
  const DWORD style = w->style, ex = w->exStyle;
  if (style & WS_MINIMIZE) return HTCAPTION;
  const RECT in = nc_insets(style, ex, false);
  const LONG b = in.left;
  if ((style & WS_THICKFRAME) && b > 0) {
    const bool l = pt.x < wr.left + b, r = pt.x >= wr.right - b;
    const bool t = pt.y < wr.top + b, bo = pt.y >= wr.bottom - b;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (bo && l) return HTBOTTOMLEFT;
    if (bo && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (bo) return HTBOTTOM;
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const LONG top = wr.top + b;
    const LONG height = GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (pt.y >= top && pt.y < top + height) {
      if ((style & WS_SYSMENU) && pt.x >= wr.right - b - height) return HTCLOSE;
      return HTCAPTION;
    }
  }
  return HTBORDER;
}

LPCSTR sizing_cursor(LRESULT ht) {
  switch (ht) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

WPARAM size_kind(const Wnd* w) {
  return (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

MINMAXINFO default_minmax() {
  MINMAXINFO mmi{};
  mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return mmi;
}

}  // namespace

void run_move_size(const WndPtr& w, WPARAM command, LPARAM where) {
  if (!w || w->thread != this_thread()) return;
  const HWND h = w->handle;
  const bool moving = (command & 0xFFF0) == SC_MOVE;
  int edge = moving ? 0 : static_cast<int>(command & 0xF);
  if (!moving && (edge < 1 || edge > 8)) edge = 8;  // from the keyboard: the bottom-right corner
  const bool left = edge == 1 || edge == 4 || edge == 7, right = edge == 2 || edge == 5 || edge == 8;
  const bool top = edge == 3 || edge == 4 || edge == 5, bottom = edge == 6 || edge == 7 || edge == 8;
  RECT start;
  {
    Lock lk(S().lock);
    start = w->rect;
  }
  // A drag starts where the button went down; from the keyboard, where the
  // cursor is.
  POINT origin;
  if (where) origin = POINT{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  else GetCursorPos(&origin);
  MINMAXINFO mmi = default_minmax();
  if (!(w->style & WS_CHILD)) SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  else mmi.ptMinTrackSize = POINT{0, 0};
  SendMessageA(h, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(h);
  bool cancelled = false;
  MSG m;
  for (;;) {
    if (!IsWindow(h) || GetCapture() != h) break;
    const BOOL r = GetMessageA(&m, nullptr, 0, 0);
    if (r == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loop that called us
      break;
    }
    if (r < 0) break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      const LONG dx = m.pt.x - origin.x, dy = m.pt.y - origin.y;
      RECT n = start;
      if (moving) {
        n = RECT{start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
      } else {
        if (left) n.left += dx;
        if (right) n.right += dx;
        if (top) n.top += dy;
        if (bottom) n.bottom += dy;
        auto limit = [](LONG& lo, LONG& hi, bool fromLo, LONG minimum, LONG maximum) {
          LONG size = hi - lo;
          LONG want = std::max(minimum, maximum > 0 ? std::min(size, maximum) : size);
          if (want == size) return;
          if (fromLo) lo = hi - want;
          else hi = lo + want;
        };
        limit(n.left, n.right, left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
        limit(n.top, n.bottom, top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
      }
      SetWindowPos(h, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top, SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) break;
    if ((m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) || m.message == WM_RBUTTONDOWN) {
      cancelled = true;
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (cancelled && IsWindow(h))
    SetWindowPos(h, nullptr, start.left, start.top, start.right - start.left, start.bottom - start.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetCapture() == h) ReleaseCapture();
  if (IsWindow(h)) SendMessageA(h, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace detail

using namespace detail;

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) return 0;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      DWORD style, ex;
      bool menu;
      {
        Lock lk(S().lock);
        style = w->style;
        ex = w->exStyle;
        menu = w->id != 0 && !(style & WS_CHILD);
      }
      if (style & WS_MINIMIZE) {
        r->right = r->left;
        r->bottom = r->top;
        return 0;
      }
      const RECT in = nc_insets(style, ex, menu);
      r->left += in.left;
      r->top += in.top;
      r->right = std::max(r->left, r->right - in.right);
      r->bottom = std::max(r->top, r->bottom - in.bottom);
      return 0;
    }
    case WM_NCHITTEST: return default_hit(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR: {
      HWND parent = (w->style & WS_CHILD) ? GetParent(hwnd) : nullptr;
      if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      const LRESULT ht = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      if (ht == HTCLIENT) {
        HCURSOR c;
        {
          Lock lk(S().lock);
          c = w->cls ? w->cls->cursor : nullptr;
        }
        if (!c) return FALSE;
        SetCursor(c);
        return TRUE;
      }
      SetCursor(LoadCursorA(nullptr, sizing_cursor(ht)));
      return TRUE;
    }
    case WM_MOUSEACTIVATE: {
      HWND parent = (w->style & WS_CHILD) ? GetParent(hwnd) : nullptr;
      if (parent) {
        LRESULT r = SendMessageA(parent, msg, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: run_move_size(w, wParam, lParam); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | 2, lParam);
      } else if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT) &&
                 (w->style & WS_THICKFRAME)) {
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + 1), lParam);
      }
      return 0;
    case WM_NCLBUTTONUP:
      if (wParam == static_cast<WPARAM>(HTCLOSE)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(HTCAPTION) && (w->style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & KF_ALTDOWN_BIT))
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND focus = GetFocus();
        if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* p = reinterpret_cast<WINDOWPOS*>(lParam);
      const bool sizable = !(w->style & WS_CHILD) && (w->style & (WS_THICKFRAME | WS_CAPTION)) &&
                           !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
      if (p && !(p->flags & SWP_NOSIZE) && sizable) {
        MINMAXINFO mmi = default_minmax();
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        p->cx = std::clamp<int>(p->cx, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x), mmi.ptMaxTrackSize.x);
        p->cy = std::clamp<int>(p->cy, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y), mmi.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* p = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!p) return 0;
      RECT c;
      WPARAM kind;
      {
        Lock lk(S().lock);
        c = w->client;
        kind = size_kind(w.get());
      }
      if (!(p->flags & SWP_NOMOVE)) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
      if (!(p->flags & SWP_NOSIZE) || (p->flags & SWP_FRAMECHANGED))
        SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
      return 0;
    }
    case WM_SETTEXT: {
      Lock lk(S().lock);
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (is_top_level(w.get())) video_request_l(w.get());
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      Lock lk(S().lock);
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      Lock lk(S().lock);
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return erase_background(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_NCACTIVATE: return TRUE;
    case WM_MOUSEWHEEL: {
      HWND parent = (w->style & WS_CHILD) ? GetParent(hwnd) : nullptr;
      return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return 0;
  }
}

}  // namespace plat::win
